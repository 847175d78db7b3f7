#pragma once
// What a finished match is worth: league points, experience, coins, crystals and fans, from the
// result, the remote settings and the player as the match ended.
//
//   experience = trunc(levelToExpMultiplierMap[level] x experience base)        (single precision)
//   coins      = coins base + level x "match_over_coins_by_level_multipliyer"
//                + max(1, round-half-even(fans x charisma% x "coins_by_fans_multiplier"))
//   crystals   = the result's crystals, none at all while "match_win_crystals_reward" is 0
//   fans       = the result's fans base (negative after a loss; the profile never goes below 0)
//
// With the defaults a win at level 1 with 50 fans and charisma 0 pays 150 + 10 + 1 = 161 coins,
// 150 experience, 3 fans and 3 crystals.

#include "game/core/SharedTypes.h"

namespace sky {

struct MatchRewards {
    int points = 0;
    int experience = 0;
    int coins = 0;
    int crystals = 0;
    int fans = 0;
    /// "match_win_crystals_reward" is not 0: crystals are paid and their row is shown.
    bool crystalsOn = false;

    bool operator==(const MatchRewards&) const = default;

    /// 3 for a win, 1 for a draw, 0 for a loss and a technical loss.
    static int PointsFor(MatchResultStatus result);
    /// `fans` as the player had them before this match paid anything, `level` the level then
    /// (outside 1..130 it counts as the nearest end), `charismaPercent` the worn character's total
    /// charisma / 100. A value outside the four results throws std::invalid_argument("Unknown
    /// MatchResultStatus").
    static MatchRewards Compute(MatchResultStatus result, int fans, int level, float charismaPercent);
};

}  // namespace sky
