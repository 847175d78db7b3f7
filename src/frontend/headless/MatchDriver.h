#pragma once
// Drives one match frame by frame from the outside, in a headless run or in the window: before
// each frame it feeds the inputs (the autopilot's, or a replay's), after each frame it watches the
// match (rallies, state hashes every second, the end) and, when replaying, checks each hash
// against the recording.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frontend/headless/Autopilot.h"
#include "frontend/headless/MatchProbe.h"
#include "frontend/headless/Replay.h"
#include "frontend/headless/Script.h"
#include "game/app/Game.h"
#include "platform/store/KeyValueStore.h"

namespace sky::headless {

/// What a match starts from: enough to play it again exactly.
struct MatchSetup {
    std::uint64_t seed = 1;
    std::string control = "swipe";
    float skill = 0.6f;
    /// Store values at the start of the match.
    int botLevelIndex = 0;
    std::string profile;
    /// Server values of the remote settings in use (key -> text).
    nlohmann::json settings = nlohmann::json::object();
    /// Screen the inputs' positions were given on (a replay scales them to its own screen).
    int screenWidth = 1920;
    int screenHeight = 1080;
    /// Device clock at the start of the match (milliseconds since 1970-01-01 UTC).
    std::int64_t startTimeMillis = DEFAULT_START_TIME_MILLIS;

    nlohmann::json ToHeader() const;
    /// Nullopt (with `error`) when a field is missing or of the wrong type.
    static std::optional<MatchSetup> FromHeader(const nlohmann::json& header, std::string& error);
};

/// Control type stored for a control scheme name ("swipe", "buttons").
int ControlTypeFor(const std::string& control);

/// A fresh engine for one match with a simulated device clock starting at `startTimeMillis` and the
/// reference screen, keeping the given store (null: a new in-memory one).
void NewMatchEngine(std::uint64_t seed, std::unique_ptr<eng::KeyValueStore> store,
                    std::int64_t startTimeMillis = DEFAULT_START_TIME_MILLIS, int width = 1920,
                    int height = 1080);

/// Writes a replay's start values into the current engine's store, gives the engine's remote
/// settings the recorded server values (in memory: no file is read or written), and returns the
/// game options for the replay.
GameOptions PrepareReplay(const MatchSetup& setup, GameOptions base);

class MatchDriver {
public:
    /// The autopilot plays (or, with `autopilot` false, a person at the window); with `record`
    /// the inputs and hashes are kept there.
    MatchDriver(const MatchSetup& setup, ReplayData* record, bool autopilot = true);
    /// A recording is played back and checked.
    explicit MatchDriver(const ReplayData& replay);

    /// Feeds the inputs of the coming frame.
    void BeforeFrame();
    /// Watches the frame that has just run. False once the driver should stop: the match is
    /// closed, the replay has ended, or it diverged (see Error()). After that it does nothing.
    bool AfterFrame();
    bool Done() const { return done_; }

    std::int64_t Frames() const { return frame_; }
    const MatchProbe& Probe() const { return probe_; }
    /// The autopilot, when it plays.
    const Autopilot* Player() const { return autopilot_ ? &*autopilot_ : nullptr; }
    bool Diverged() const { return diverged_; }
    const std::string& Error() const { return error_; }
    const MatchSetup& Setup() const { return setup_; }

private:
    bool Watch();

    MatchSetup setup_;
    std::optional<Autopilot> autopilot_;
    const ReplayData* replay_ = nullptr;
    ReplayData* record_ = nullptr;
    MatchProbe probe_;
    std::int64_t frame_ = 0;
    bool diverged_ = false;
    bool done_ = false;
    std::string error_;
};

}  // namespace sky::headless
