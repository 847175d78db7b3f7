#pragma once
// Watches one match from the outside: the rallies (server, winner, kicks, frames and clock), the
// per-frame state hash, and the end of the match. It reads the match objects and chains onto the
// ball's events; it never changes what the match does.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/core/SharedTypes.h"

namespace sky {
class Gameplay;
}

namespace sky::headless {

/// The kinds of strike a rally counts; a powerful jump kick is a bicycle kick.
enum class Strike { SERVE = 0, BASE_KICK = 1, BASE_JUMP_KICK = 2, BICYCLE_KICK = 3, BLOCK = 4 };
constexpr int STRIKE_KINDS = 5;
std::string_view ToString(Strike strike);

struct RallyRecord {
    Side server = Side::UNKNOWN;
    Side winner = Side::UNKNOWN;
    int kicks = 0;
    std::int64_t startFrame = 0;
    std::int64_t endFrame = 0;
    int clockStart = 0;
    int clockEnd = 0;
    /// The point was given for a ball beyond the far end of the side that won it.
    bool out = false;
    /// Strikes that met the ball, by side (left, right) and kind.
    std::array<std::array<int, STRIKE_KINDS>, 2> strikes{};
};

class MatchProbe {
public:
    /// Call after every frame of the match; `frame` counts from 1 at the match scene's first frame.
    void AfterFrame(std::int64_t frame);

    /// The match controller, once the scene has one.
    Gameplay* Game() const { return game_; }
    /// The result has been handed to the result screen.
    bool Finished() const;
    const std::vector<RallyRecord>& Rallies() const { return rallies_; }

    /// Hash of the match state now: ball, characters, score, clock and status.
    std::uint64_t StateHash() const;

private:
    void Hook();
    void OnStatus(GameplayStatus status, std::int64_t frame);
    int Clock() const;

    Gameplay* game_ = nullptr;
    bool hooked_ = false;
    GameplayStatus last_ = GameplayStatus::UNKHOWN;
    bool inRally_ = false;
    RallyRecord current_;
    Side pendingServer_ = Side::UNKNOWN;
    Side pendingWinner_ = Side::UNKNOWN;
    bool pendingOut_ = false;
    int kicks_ = 0;
    std::array<std::array<int, STRIKE_KINDS>, 2> strikes_{};
    std::vector<RallyRecord> rallies_;
};

}  // namespace sky::headless
