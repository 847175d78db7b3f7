#pragma once
// Where a finished match is reported beyond the profile: the daily tasks, the league, the
// leaderboard, and the per-character energy dialog of "play again". Those systems live above or
// beside the match and are wired in when they exist (src/game/app/Game.cpp); each field is a
// single callback, skipped while unset, so the result screen works without any of them.
//
// The result screen (MatchIsOver) calls them when the match is over, in this order:
//   addMatchResultToLeague(result), updateGoalDifference(own - opponent's points),
//   tryToUpdateLeaderboard(), then the daily tasks: SCORE_GOAL (own points), SCORE_GOAL_BICYCLE
//   (the bicycle goals counted in "KEY_BICYCLE_GOAL_COUNT", which is then set to 0),
//   PLAY_MATCH 1, and after a win WIN_MATCH 1 and WIN_MATCH_ROW 1, otherwise setWinsRow(0).
// Later, on the screen: WATCH_VIDEO 1 for each completed rewarded video, updateBonusPoints for
// the extra league points of the points video, and showGlobalEnergyDialog when "play again"
// finds the worn character without the energy of a match.
//
// Coins, crystals and fans earned through ProfileManager also report GET_COINS, GET_CRYSTALS and
// GET_FANS through ProfileHooks::dailyTaskProgress; the online copies of the profile's changed
// fields go through ProfileHooks::mirrorToOnlineRecord.

#include <functional>

#include "game/core/SharedTypes.h"

namespace sky {

struct MatchResultHandOff {
    /// DailyTasksManager.TryToAddProgressToDailyTask(type, amount).
    std::function<void(DailyTaskType type, int amount)> tryToAddProgressToDailyTask;
    /// DailyTasksManager.SetWinsRow(n): the wins-in-a-row count starts again after anything but a win.
    std::function<void(int winsRow)> setWinsRow;
    /// LeagueManager.AddMatchResultToLeague(result): a win, draw or loss in the player's table.
    std::function<void(MatchResultStatus result)> addMatchResultToLeague;
    /// LeagueManager.UpdateGoalDifference(difference), right after the result.
    std::function<void(int goalDifference)> updateGoalDifference;
    /// LeagueManager.UpdateBonusPoints(points): extra league points from the rewarded video.
    std::function<void(int bonusPoints)> updateBonusPoints;
    /// LeaderboardManager.TryToUpdateLeaderboard: the leaderboard takes the profile's statistics
    /// as they are now (its answer changes nothing here).
    std::function<void()> tryToUpdateLeaderboard;
    /// The per-character energy dialog for the worn character; `closed` runs when it has gone.
    /// Unset, "play again" goes on to the next match.
    std::function<void(std::function<void()> closed)> showGlobalEnergyDialog;

    /// The process-wide record (it outlives scenes and engine resets, as those systems do).
    static MatchResultHandOff& Instance();
    /// Every field unset again (tests).
    static void Reset();
};

}  // namespace sky
