#pragma once
// The player's daily tasks: the stored set, progress from play, the badge, the wins in a row,
// collecting rewards, and the period after which the daily tasks screen draws a new set.
//
// Stored (local key-value store, never cached: every call reads and writes the store):
// - "KEY_DAILY_TASKS"            the set, {"list":[DailyTask, ...]} (DailyTask.h);
// - "KEY_DAILY_TASKS_START_TIME" protected seconds since 1970 at which the current period began;
// - "KEY_DAILY_TASKS_SHOW_BADGE" set when a task reaches its target, cleared by the screen;
// - "KEY_DAILY_TASKS_WINS_ROW"   wins in a row, counted for WIN_MATCH_ROW;
// - "KEY_DAILY_TASKS_LEVEL_BONUS_NOT_SHOWN" new-level coins paid whose dialog is still to be
//   closed (the screen shows it again when the game was closed first).
//
// Periods ("dt_update_period_hours", 4 by default) are aligned to local midnight on the protected
// clock: with 4 hours they start at 00:00, 04:00, 08:00, ... A clock moved back before the start
// of the current period counts as no time passed, so it never brings a new set early.
//
// Who reports what (all through TryToAddProgressToDailyTask):
// - the profile, for every coins, crystals, energy drinks and fans change, once
//   InstallProfileHooks() has run (the game's start-up calls it);
// - the match result, through HandleMatchProgress;
// - every completed rewarded video, with WATCH_VIDEO 1 (the two dialogs of this folder do it);
// - applying skill points, with the UPGRADE_* types;
// - collecting a reward of tiers 1 to 4, with COMPLETE_ALL_TASKS 1 (CollectDailyTaskReward).
//
//   auto& tasks = sky::DailyTasksManager::Instance();
//   tasks.GenerateDailyTasksIfNeeded();                             // start-up
//   tasks.HandleMatchProgress(sky::MatchResultStatus::WIN, 7, 1);   // the result screen

#include <cstdint>
#include <optional>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/daily/DailyTask.h"

namespace sky {

/// What collecting a reward paid.
struct DailyTaskReward {
    /// False when nothing happened (no such task, already collected, or not finished).
    bool collected = false;
    int rewardType = 0;
    int rewardAmount = 0;
    /// Coins the experience award gave for the levels it reached, paid with the reward; the
    /// caller shows the new-level dialog, whose closing marks them shown (MarkLevelBonusShown).
    int levelBonus = 0;
};

class DailyTasksManager {
public:
    static constexpr int DEFAULT_UPDATE_PERIOD_HOURS = 4;
    static constexpr const char* UNEXPECTED_REWARD_TYPE = "Unexpected Reward Type";

    static DailyTasksManager& Instance();

    // --- the stored set -----------------------------------------------------------------------

    /// The stored list in stored order; empty when nothing (or nothing readable) is stored.
    std::vector<DailyTask> GetDailyTasks() const;
    void SaveDailyTasks(const std::vector<DailyTask>& list);
    /// "KEY_DAILY_TASKS" is absent or empty text.
    bool IsDailyTasksEmpty() const;

    /// Adds progress to the first stored task of that type, unless it has reached its target
    /// already. WIN_MATCH_ROW counts the wins in a row instead (amount unused). A task that reaches
    /// its target sets the badge. The task moves to the end of the stored list.
    void TryToAddProgressToDailyTask(DailyTaskType type, int amount);
    /// Marks the task collected; it moves to the end of the stored list.
    void SetDailyTaskCompleted(int taskId);

    int GetWinsRow() const;
    void SetWinsRow(int n);

    // --- the period ---------------------------------------------------------------------------

    /// "dt_update_period_hours" x 3600; a period that is not above 0 counts as the default.
    std::int64_t GetUpdatePeriodSec() const;
    /// Stores the start of the period that holds the protected now (see the top of this file).
    void SaveDailyTasksStartTime();
    std::int64_t GetDailyTasksStartTime() const;
    /// Protected now - stored start >= the period (a start in the future counts as 0 passed).
    bool IsDailyTasksPeriodPassed() const;
    /// Seconds from the protected now to the next period start: period - (since midnight mod
    /// period).
    std::int64_t GetTimeToNextUpdateInSec() const;

    bool IsNeedToShowBadge() const;
    void RemoveBadge();

    // --- when a new set is made ---------------------------------------------------------------

    /// Draws a new set, stores it and starts a period.
    void GenerateNewDailyTasks();
    /// Start-up, once the remote settings are ready: a new set when none is stored (or the stored
    /// one cannot be read or holds no task), or when one holds a type that new sets now leave
    /// out. True when it made one.
    bool GenerateDailyTasksIfNeeded();
    /// The daily tasks screen opens: a new set when the period has passed. True when it made one.
    bool UpdateDailyTasksIfPeriodPassed();

    // --- progress from elsewhere --------------------------------------------------------------

    /// Makes the profile report its currency, energy drink and fans changes here
    /// (ProfileManager::hooks.dailyTaskProgress).
    void InstallProfileHooks();
    /// A finished match, as the result screen reports it: SCORE_GOAL with the player's goals,
    /// SCORE_GOAL_BICYCLE with the bicycle goals, PLAY_MATCH 1; then a win reports WIN_MATCH 1 and
    /// WIN_MATCH_ROW 1, any other result sets the wins in a row to 0.
    void HandleMatchProgress(MatchResultStatus result, int playerGoals, int bicycleGoals);

    // --- collecting ---------------------------------------------------------------------------

    /// The reward of a finished task: marks it collected (SetDailyTaskCompleted), reports
    /// COMPLETE_ALL_TASKS 1 for tiers 1 to 4, and pays it (PayDailyTaskReward), with the coins of
    /// any new level, all in one store write; the new levels' coins are also kept as still to be
    /// shown ("KEY_DAILY_TASKS_LEVEL_BONUS_NOT_SHOWN"). Nothing happens to a task that is not
    /// finished or already collected.
    DailyTaskReward CollectDailyTaskReward(int taskId);
    /// Pays a reward: coins, crystals, fans and energy drinks to the profile (each mirrored to
    /// the online record); experience through the experience award, whose level bonus is
    /// returned. Any other type logs "Unexpected Reward Type" and pays nothing.
    static int PayDailyTaskReward(int rewardType, int amount);
    /// New-level coins paid whose dialog the player has not closed yet.
    static int GetLevelBonusNotShown();
    /// The new-level dialog was closed: its coins no longer wait to be shown.
    static void MarkLevelBonusShown();

private:
    DailyTasksManager() = default;
};

}  // namespace sky
