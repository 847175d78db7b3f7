/*
 * Builds, replaces and destroys the one engine that the rest of the program reaches through
 * Instance(). The constructor gives each subsystem a working default, such as silent audio and an
 * in-memory store, so the accessors can dereference their pointers without checks. The setters
 * keep that true by turning a null argument back into the default.
 */
#include "platform/core/Engine.h"

#include "platform/audio/Audio.h"
#include "platform/core/Haptics.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"

namespace eng {
namespace {
std::unique_ptr<Engine>& Current() {
    static std::unique_ptr<Engine> engine;
    return engine;
}
}  // namespace

Engine& Engine::Instance() {
    auto& e = Current();
    // A call after Shutdown() therefore builds a new engine with default settings; Exists() asks
    // without creating one.
    if (!e) e = std::make_unique<Engine>(EngineConfig{});
    return *e;
}

Engine& Engine::Reset(const EngineConfig& config) {
    auto& e = Current();
    e.reset();
    e = std::make_unique<Engine>(config);
    return *e;
}

void Engine::Shutdown() {
    Current().reset();
}

bool Engine::Exists() {
    return Current() != nullptr;
}

// Members are initialised in the order the class declares them: clock_ is ready before simulated_
// looks at it, and time_ before scheduler_ receives it. simulated_ owns nothing; it points into
// the object that clock_ keeps alive.
Engine::Engine(const EngineConfig& config)
    : config_(config),
      random_(config.seed),
      clock_(config.deviceClock ? config.deviceClock : std::make_shared<SystemDeviceClock>()),
      simulated_(dynamic_cast<SimulatedDeviceClock*>(clock_.get())),
      resources_(std::make_unique<Resources>(FindAssetDir())),
      audio_(std::make_unique<NullAudioBackend>()),
      haptics_(std::make_unique<NullHaptics>()),
      store_(std::make_unique<MemoryKeyValueStore>()),
      services_(std::make_unique<OnlineServices>()),
      screen_(std::make_unique<Screen>(config.screenWidth, config.screenHeight)),
      input_(std::make_unique<Input>()),
      scheduler_(time_),
      ui_(std::make_unique<UiSystem>()),
      scenes_(std::make_unique<SceneManager>()) {}

Engine::~Engine() {
    // Scenes first: their components stop their routines in the still-living scheduler.
    scenes_.reset();
    // The interface goes while the scheduler, input and backends still exist; those follow in
    // reverse order of declaration.
    ui_.reset();
}

std::unique_ptr<KeyValueStore> Engine::TakeStore() {
    auto store = std::move(store_);
    // The move left store_ null, and Store() dereferences it unchecked, so it is refilled at once.
    store_ = std::make_unique<MemoryKeyValueStore>();
    return store;
}

void Engine::SetStore(std::unique_ptr<KeyValueStore> store) {
    store_ = store ? std::move(store) : std::make_unique<MemoryKeyValueStore>();
}

void Engine::SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
    audio_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void Engine::SetHaptics(std::unique_ptr<Haptics> haptics) {
    haptics_ = haptics ? std::move(haptics) : std::make_unique<NullHaptics>();
}

}  // namespace eng
