#pragma once
// Headless runs: whole matches as fast as the CPU allows, with the autopilot playing the player's
// character through the real control layer and the bot on the other side; one JSON line per match
// on standard output, a summary on standard error; recording and replaying the inputs.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "frontend/headless/Script.h"
#include "game/app/Game.h"

namespace sky::headless {

struct HeadlessOptions {
    GameOptions game;
    int matches = 1;
    std::uint64_t seed = 1;
    /// "swipe" or "buttons".
    std::string control = "swipe";
    /// 0 (clumsy) .. 1 (strong).
    float autopilotSkill = 0.6f;
    /// Bot level name to start from (stored before the first match); empty keeps the stored one.
    std::string botLevel;
    /// Write the inputs of the (first) match here.
    std::string recordFile;
    /// Play this recording back instead of the autopilot.
    std::string replayFile;
    /// Device clock at the start of the first match; each match goes on from where the last ended.
    std::int64_t startTimeMillis = DEFAULT_START_TIME_MILLIS;
    /// Safety limit per match in frames.
    std::int64_t maxFramesPerMatch = 60 * 60 * 10;
};

/// Runs the matches; returns the process exit code (0 on success).
int RunMatches(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sky::headless
