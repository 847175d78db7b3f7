#pragma once
// The engine context: one per process, holding the frame loop's clocks, the scheduler, scenes,
// input, resources and the platform backends (device clock, random source, audio, haptics).
//
// Game code reaches it through eng::Engine::Instance() or the short helpers at the bottom.
// Tests and headless runs build a fresh one with Engine::Reset(config), so nothing leaks from
// one run into the next.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/loop/GameTime.h"
#include "platform/loop/MainThread.h"
#include "platform/loop/Scheduler.h"

namespace eng {

class SceneManager;
class Input;
class Resources;
class AudioBackend;
class Haptics;
class Screen;
class UiSystem;
class KeyValueStore;
struct OnlineServices;

struct EngineConfig {
    /// Seed of the random source.
    std::uint64_t seed = 1;
    /// Null: the system clock. Headless runs and tests pass a SimulatedDeviceClock.
    std::shared_ptr<DeviceClock> deviceClock;
    /// When true the loop advances a SimulatedDeviceClock by one frame of real time per frame.
    bool advanceSimulatedClock = true;
    /// Screen size in pixels (the window's drawable size; headless runs pick one).
    int screenWidth = 1920;
    int screenHeight = 1080;
    /// Data directory (store, analytics). Empty: no files are written.
    std::filesystem::path dataDir;
};

class Engine {
public:
    /// The current engine. Created with default settings on first use.
    static Engine& Instance();
    /// Replaces the current engine by a fresh one (tests, headless runs).
    static Engine& Reset(const EngineConfig& config = {});
    /// Destroys the current engine (end of a test or of the program).
    static void Shutdown();
    static bool Exists();

    explicit Engine(const EngineConfig& config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& Config() const { return config_; }

    GameTime& Time() { return time_; }
    Scheduler& Sched() { return scheduler_; }
    MainThreadQueue& MainThread() { return mainThread_; }
    Random& Rng() { return random_; }
    DeviceClock& Clock() { return *clock_; }
    /// The simulated device clock, or null when the system clock is in use.
    SimulatedDeviceClock* SimulatedClock() { return simulated_; }
    SceneManager& Scenes() { return *scenes_; }
    Input& InputState() { return *input_; }
    Resources& Res() { return *resources_; }
    Screen& ScreenInfo() { return *screen_; }
    UiSystem& Ui() { return *ui_; }
    AudioBackend& Audio() { return *audio_; }
    Haptics& Haptic() { return *haptics_; }
    /// The local key-value store (in memory until the application opens the file store).
    KeyValueStore& Store() { return *store_; }
    void SetStore(std::unique_ptr<KeyValueStore> store);
    /// Hands the store over (to carry it into the next engine); an empty in-memory one stays.
    std::unique_ptr<KeyValueStore> TakeStore();
    /// The online services (embedded local implementations unless replaced).
    OnlineServices& Services() { return *services_; }
    void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
    void SetHaptics(std::unique_ptr<Haptics> haptics);

    /// The game asks to be closed (its own "quit" button); the front-end ends the run after the
    /// frame. Frames may still run until it does.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    EngineConfig config_;
    GameTime time_;
    Random random_;
    std::shared_ptr<DeviceClock> clock_;
    SimulatedDeviceClock* simulated_ = nullptr;
    MainThreadQueue mainThread_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<OnlineServices> services_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Input> input_;
    Scheduler scheduler_;  // declared before the scenes: it outlives every component
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<SceneManager> scenes_;
    bool quitRequested_ = false;
};

// Short helpers for game code.
inline Scheduler& Sched() {
    return Engine::Instance().Sched();
}
inline GameTime& Time() {
    return Engine::Instance().Time();
}
inline Random& Rng() {
    return Engine::Instance().Rng();
}

}  // namespace eng
