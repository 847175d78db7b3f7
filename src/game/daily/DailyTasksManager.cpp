/*
 * Keeps the player's daily tasks in the key-value store: renews them by period, adds progress and
 * pays rewards. Each change loads the whole list, alters one task and saves the list again, so a
 * list obtained earlier is a snapshot that does not follow later changes. Progress arrives from
 * match results and through a profile hook; a completed task raises the badge, and collecting it
 * pays the reward and advances the main task. Periods are aligned to local midnight of the
 * protected clock, not to the moment a set was made.
 */
#include "game/daily/DailyTasksManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>

#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/core/StoredRecord.h"
#include "game/daily/DailyTasksCombinator.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace sky {

namespace {

constexpr std::int64_t SECONDS_PER_HOUR = 3600;

// Passes on the name of a profile field that has just changed. Does nothing while no hook is set.
void Mirror(const char* field) {
    const auto& mirror = ProfileManager::Instance().hooks.mirrorToOnlineRecord;
    if (mirror) mirror({field});
}

/// Whole seconds since local midnight of the protected clock.
std::int64_t SecondsSinceMidnight() {
    const CalendarDateTime now = TimeUtils::GetProtectedDateTime();
    return now.hour * SECONDS_PER_HOUR + now.minute * 60 + now.second;
}

/// a + b without leaving the int range (stored amounts and reports can be anything).
int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

DailyTasksManager& DailyTasksManager::Instance() {
    static DailyTasksManager manager;
    return manager;
}

// --- the stored set ------------------------------------------------------------------------------

std::vector<DailyTask> DailyTasksManager::GetDailyTasks() const {
    const auto stored = ReadStoredRecord<DailyTasksList>(keys::KEY_DAILY_TASKS);
    // No readable record gives an empty list. The result is a copy, so changes count only after
    // SaveDailyTasks.
    return stored ? stored->list : std::vector<DailyTask>{};
}

void DailyTasksManager::SaveDailyTasks(const std::vector<DailyTask>& list) {
    WriteStoredRecord(keys::KEY_DAILY_TASKS, DailyTasksList{list});
}

bool DailyTasksManager::IsDailyTasksEmpty() const {
    // Looks at the raw text, so a stored record whose list has no tasks does not count as empty
    // here.
    return PlayerPrefExtension::GetString(keys::KEY_DAILY_TASKS).empty();
}

void DailyTasksManager::TryToAddProgressToDailyTask(DailyTaskType type, int amount) {
    std::vector<DailyTask> list = GetDailyTasks();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [type](const DailyTask& task) { return task.GetTaskType() == type; });
    // Nothing is counted for a type outside today's set or for a task that has reached its target.
    // That holds for the run of wins too, which grows only while its task is open.
    if (it == list.end() || it->IsCompleted()) return;

    DailyTask task = *it;
    // The progress is replaced by the current run instead of being added to, and amount is
    // ignored. After two wins and a loss, the next win sets it to 1, not 3.
    if (type == DailyTaskType::WIN_MATCH_ROW) {
        const int row = SaturatingAdd(GetWinsRow(), 1);
        task.currentProgressAmount = row;
        SetWinsRow(row);
    } else {
        task.currentProgressAmount = SaturatingAdd(task.currentProgressAmount, amount);
    }
    // Raised once per task, because a completed task returns early at the top.
    if (task.IsCompleted()) PlayerPrefExtension::SetBool(keys::KEY_DAILY_TASKS_SHOW_BADGE, true);

    // The changed task moves to the end, so the stored order is not the tier order. Readers have
    // to find tasks by id, type or tier, not by position.
    list.erase(it);
    list.push_back(task);
    SaveDailyTasks(list);
}

// Marks the task as collected and leaves its progress alone. It does not check that the target was
// reached; CollectDailyTaskReward does so before calling.
void DailyTasksManager::SetDailyTaskCompleted(int taskId) {
    std::vector<DailyTask> list = GetDailyTasks();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [taskId](const DailyTask& task) { return task.taskId == taskId; });
    if (it == list.end()) return;
    DailyTask task = *it;
    task.isCollected = true;
    list.erase(it);
    list.push_back(task);
    SaveDailyTasks(list);
}

int DailyTasksManager::GetWinsRow() const {
    return PlayerPrefExtension::GetInt(keys::KEY_DAILY_TASKS_WINS_ROW, 0);
}

void DailyTasksManager::SetWinsRow(int n) {
    PlayerPrefExtension::SetInt(keys::KEY_DAILY_TASKS_WINS_ROW, n);
}

// --- the period ----------------------------------------------------------------------------------

std::int64_t DailyTasksManager::GetUpdatePeriodSec() const {
    int hours = RemoteConfigManger::Instance().GetDTUpdatePeriodHours();
    // The getter already refuses such a value; a period of no length would renew the set on every
    // opening and divide by zero below.
    if (hours <= 0) {
        spdlog::warn("DailyTasksManager: update period of {} hours; using {}", hours,
                     DEFAULT_UPDATE_PERIOD_HOURS);
        hours = DEFAULT_UPDATE_PERIOD_HOURS;
    }
    return hours * SECONDS_PER_HOUR;
}

void DailyTasksManager::SaveDailyTasksStartTime() {
    // Goes back to the start of the current period, counted from midnight. With 6 hours (21600 s)
    // at 14:30, 52200 seconds have passed, the remainder is 9000, and the start becomes 12:00.
    const std::int64_t start =
        TimeUtils::GetProtectedCurrentTimeInSec() - SecondsSinceMidnight() % GetUpdatePeriodSec();
    PlayerPrefExtension::SetLong(keys::KEY_DAILY_TASKS_START_TIME, start);
}

std::int64_t DailyTasksManager::GetDailyTasksStartTime() const {
    // With nothing stored the start is 0, which makes the period look long over, so a first set is
    // due.
    const std::int64_t start = PlayerPrefExtension::GetLong(keys::KEY_DAILY_TASKS_START_TIME, 0);
    if (start >= 0) return start;
    // No period starts before 1970, and "now minus it" would not fit in 64 bits: a period long over.
    spdlog::error("DailyTasksManager: period start {} stored; reading it as 0", start);
    return 0;
}

bool DailyTasksManager::IsDailyTasksPeriodPassed() const {
    // A clock set back to before the start would give a negative span; it counts as no time
    // passed, and the set stays.
    const std::int64_t passed =
        std::max<std::int64_t>(0, TimeUtils::GetProtectedCurrentTimeInSec() - GetDailyTasksStartTime());
    return passed >= GetUpdatePeriodSec();
}

std::int64_t DailyTasksManager::GetTimeToNextUpdateInSec() const {
    const std::int64_t period = GetUpdatePeriodSec();
    // Uses the same midnight grid as the saved start. At 14:30 with 6 hours, 21600 - 9000 leaves
    // 12600 seconds, until 18:00. Exactly on a boundary the result is a whole period, not 0.
    return period - SecondsSinceMidnight() % period;
}

bool DailyTasksManager::IsNeedToShowBadge() const {
    return PlayerPrefExtension::GetBool(keys::KEY_DAILY_TASKS_SHOW_BADGE, false);
}

void DailyTasksManager::RemoveBadge() {
    PlayerPrefExtension::SetBool(keys::KEY_DAILY_TASKS_SHOW_BADGE, false);
}

// --- when a new set is made ------------------------------------------------------------------------

void DailyTasksManager::GenerateNewDailyTasks() {
    // The draw also sets the run of wins back to 0, and saving replaces the old set together with
    // its progress and any uncollected rewards.
    SaveDailyTasks(DailyTasksCombinator::GenerateDailyTasks());
    SaveDailyTasksStartTime();
}

bool DailyTasksManager::GenerateDailyTasksIfNeeded() {
    // Read first: a text that cannot be read is moved aside and leaves the key empty.
    const std::vector<DailyTask> list = GetDailyTasks();
    // Turning rewarded ads off makes a stored video task impossible to draw, so the whole set is
    // replaced, not just that task.
    const bool excluded = std::any_of(list.begin(), list.end(), [](const DailyTask& task) {
        return DailyTasksCombinator::IsInExcluded(task.taskType);
    });
    // Both tests are needed: the first sees a missing or moved-aside text, the second a readable
    // record without tasks.
    if (!IsDailyTasksEmpty() && !list.empty() && !excluded) return false;
    GenerateNewDailyTasks();
    return true;
}

bool DailyTasksManager::UpdateDailyTasksIfPeriodPassed() {
    if (!IsDailyTasksPeriodPassed()) return false;
    GenerateNewDailyTasks();
    return true;
}

// --- progress from elsewhere ---------------------------------------------------------------------

void DailyTasksManager::InstallProfileHooks() {
    // Captures nothing and asks for the manager on each call. The hook is assigned, so installing
    // it again replaces it and does not count progress twice.
    ProfileManager::Instance().hooks.dailyTaskProgress = [](DailyTaskType type, int amount) {
        DailyTasksManager::Instance().TryToAddProgressToDailyTask(type, amount);
    };
}

void DailyTasksManager::HandleMatchProgress(MatchResultStatus result, int playerGoals, int bicycleGoals) {
    TryToAddProgressToDailyTask(DailyTaskType::SCORE_GOAL, playerGoals);
    TryToAddProgressToDailyTask(DailyTaskType::SCORE_GOAL_BICYCLE, bicycleGoals);
    // Counts for every result, so it comes before the return for matches that were not won.
    TryToAddProgressToDailyTask(DailyTaskType::PLAY_MATCH, 1);
    if (result != MatchResultStatus::WIN) {
        // Any result other than a win, a draw included, breaks the run.
        SetWinsRow(0);
        return;
    }
    TryToAddProgressToDailyTask(DailyTaskType::WIN_MATCH, 1);
    TryToAddProgressToDailyTask(DailyTaskType::WIN_MATCH_ROW, 1);
}

// --- collecting ----------------------------------------------------------------------------------

DailyTaskReward DailyTasksManager::CollectDailyTaskReward(int taskId) {
    DailyTaskReward reward;
    const std::vector<DailyTask> list = GetDailyTasks();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [taskId](const DailyTask& task) { return task.taskId == taskId; });
    // A second tap on the same button (or a stale screen) must not pay twice.
    if (it == list.end() || it->isCollected || !it->IsCompleted()) return reward;

    // Taken from the snapshot before the calls below rewrite the stored list.
    const DailyTask task = *it;
    // The collected mark, the reward and a new level's coins together: a game closed in between
    // neither loses the reward nor pays it twice.
    eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
    // Saved before the main task's progress is added, because that call loads the list again and
    // would otherwise write back a copy without the mark.
    SetDailyTaskCompleted(taskId);
    // The main task counts collected tasks, not completed ones. The fourth collection takes it
    // from 3 to 4, which completes it and raises the badge again.
    if (!task.IsMainTask()) TryToAddProgressToDailyTask(DailyTaskType::COMPLETE_ALL_TASKS, 1);
    reward.collected = true;
    reward.rewardType = task.rewardType;
    reward.rewardAmount = task.rewardAmount;
    // More than 0 only for an experience reward that brings a level bonus; the other rewards
    // return 0.
    reward.levelBonus = PayDailyTaskReward(task.rewardType, task.rewardAmount);
    if (reward.levelBonus > 0) {
        // Owed with the levels, not offered by their dialog: closing it any way, or never
        // seeing it, loses nothing.
        ProfileManager::Instance().ChangeCoins(reward.levelBonus);
        Mirror("coins");
        // Adds up until MarkLevelBonusShown: bonuses of 200 and then 300 leave 500 to show. The
        // coins themselves are already paid, so this number is for display only.
        PlayerPrefExtension::SetInt(keys::KEY_DAILY_TASKS_LEVEL_BONUS_NOT_SHOWN,
                                    GetLevelBonusNotShown() + reward.levelBonus);
    }
    return reward;
}

// Pays one reward into the profile and returns the level bonus in coins that the caller still has
// to pay.
int DailyTasksManager::PayDailyTaskReward(int rewardType, int amount) {
    ProfileManager& profiles = ProfileManager::Instance();
    switch (static_cast<RewardType>(rewardType)) {
        case RewardType::COINS:
            profiles.ChangeCoins(amount);
            Mirror("coins");
            return 0;
        case RewardType::CRYSTALS:
            profiles.ChangeCrystals(amount);
            Mirror("crystals");
            return 0;
        case RewardType::FANS:
            profiles.ChangeFans(amount);
            Mirror("fans");
            return 0;
        case RewardType::ENERGETIC:
            profiles.ChangeEnergyDrinks(amount);
            Mirror("energy_drinks");
            return 0;
        case RewardType::EXPERIENCE:
            return CurrencyManager::SaveResultLevelAndExperience(amount);
        // Shares the error below with codes that match no case at all; neither changes the
        // profile.
        case RewardType::POINTS:
            break;
    }
    spdlog::error("{} ({})", UNEXPECTED_REWARD_TYPE, rewardType);
    return 0;
}

int DailyTasksManager::GetLevelBonusNotShown() {
    // A negative stored value reads as 0, so it cannot reduce the next bonus added to it.
    return std::max(0, PlayerPrefExtension::GetInt(keys::KEY_DAILY_TASKS_LEVEL_BONUS_NOT_SHOWN, 0));
}

void DailyTasksManager::MarkLevelBonusShown() {
    // Without the key the amount reads as 0 again, so the same bonus is not announced twice.
    PlayerPrefExtension::DeleteKey(keys::KEY_DAILY_TASKS_LEVEL_BONUS_NOT_SHOWN);
}

}  // namespace sky
