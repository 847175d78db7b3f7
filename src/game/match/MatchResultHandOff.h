#pragma once
// Where a finished match is reported beyond the profile and the daily tasks: the league and the
// leaderboard. Those systems are not part of the game yet; they are wired in when they come
// (src/game/app/Game.cpp). Each field is a single callback, skipped while unset, so the result
// screen works without any of them.
//
// The result screen (MatchIsOver) calls them when the match is over, in this order:
//   addMatchResultToLeague(result), updateGoalDifference(own - opponent's points), then (after
//   the profile's statistics) tryToUpdateLeaderboard(); and on the screen, updateBonusPoints with
//   the extra league points of a watched points video.
//
// The daily tasks hear the match straight from the screen (DailyTasksManager::HandleMatchProgress,
// with the bicycle goals counted in "KEY_BICYCLE_GOAL_COUNT", which is then set to 0; WATCH_VIDEO
// for each watched video); coins, crystals and fans report GET_COINS, GET_CRYSTALS and GET_FANS
// through ProfileHooks::dailyTaskProgress; the online copies of the profile's changed fields,
// the statistics' one included ("statistics.wins" and so on), go through
// ProfileHooks::mirrorToOnlineRecord.

#include <functional>

#include "game/core/SharedTypes.h"

namespace sky {

struct MatchResultHandOff {
    /// LeagueManager.AddMatchResultToLeague(result): a win, draw or loss in the player's table.
    std::function<void(MatchResultStatus result)> addMatchResultToLeague;
    /// LeagueManager.UpdateGoalDifference(difference), right after the result.
    std::function<void(int goalDifference)> updateGoalDifference;
    /// LeagueManager.UpdateBonusPoints(points): extra league points from the rewarded video.
    std::function<void(int bonusPoints)> updateBonusPoints;
    /// LeaderboardManager.TryToUpdateLeaderboard: the leaderboard takes the profile's statistics
    /// as they are now (its answer changes nothing here).
    std::function<void()> tryToUpdateLeaderboard;

    /// The process-wide record (it outlives scenes and engine resets, as those systems do).
    static MatchResultHandOff& Instance();
    /// Every field unset again (tests).
    static void Reset();
};

}  // namespace sky
