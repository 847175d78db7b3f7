// Daily tasks: what a new set holds under each setting, the period and its renewal on the
// protected clock, progress from every source, the wins in a row, the badge, collecting and paying
// each reward, and stored sets that are damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/DailyFixture.h"
#include "game/core/StorageKeys.h"
#include "game/core/StoredRecord.h"
#include "game/daily/DailyScenes.h"
#include "game/daily/DailyTaskItemUiController.h"
#include "game/daily/DailyTasksCombinator.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/DailyTasksUIController.h"
#include "game/daily/DailyUi.h"
#include "game/profile/CurrencyManager.h"
#include "platform/core/Random.h"
#include "platform/ui/Dialog.h"
#include "support/LogCapture.h"

namespace {

using sky::DailyTask;
using sky::DailyTasksCombinator;
using sky::DailyTasksManager;
using sky::DailyTaskType;
using sky::RewardType;
using test::Utc;

DailyTasksManager& Tasks() {
    return DailyTasksManager::Instance();
}

// Builds a task by hand with tier set to id - 1, the same pairing the generated sets use: id 1 is
// tier 0, and id 5 is tier 4, the place of the main task. Progress and the collected flag keep
// their defaults, so a test that needs a finished task sets the progress itself.
DailyTask Task(int id, DailyTaskType type, int target, RewardType reward = RewardType::COINS,
               int amount = 200) {
    DailyTask task;
    task.taskId = id;
    task.tier = id - 1;
    task.taskType = static_cast<int>(type);
    task.taskAmount = target;
    task.rewardType = static_cast<int>(reward);
    task.rewardAmount = amount;
    return task;
}

// Returns the first match as a pointer into the caller's list, so the list must outlive it. A
// temporary list is fine only while the result is used within the same expression, as in a
// comparison with nullptr.
const DailyTask* Find(const std::vector<DailyTask>& list, DailyTaskType type) {
    for (const DailyTask& t : list)
        if (t.GetTaskType() == type) return &t;
    return nullptr;
}

// Reads the set afresh from the manager on each call, so it sees what the last action stored. A
// missing task gives -1, which keeps it apart from a task that is there with no progress.
int Progress(DailyTaskType type) {
    const auto list = Tasks().GetDailyTasks();
    const DailyTask* task = Find(list, type);
    return task ? task->currentProgressAmount : -1;
}

class DailyTasksTest : public test::DailyFixture {};

// --- a new set -----------------------------------------------------------------------------------

TEST_F(DailyTasksTest, ANewSetHasFourDifferentTasksAndTheMainTask) {
    // Four maps for five tiers: the main task has no drawn target, so the loop below must leave a
    // round at tier 4 before it indexes this array.
    const std::map<DailyTaskType, int>* targets[] = {
        &DailyTasksCombinator::tier1Tasks, &DailyTasksCombinator::tier2Tasks,
        &DailyTasksCombinator::tier3Tasks, &DailyTasksCombinator::tier4Tasks};
    // Tier -> reward type -> amount with the default settings.
    const std::map<RewardType, int> amounts[] = {
        {{RewardType::COINS, 200},
         {RewardType::CRYSTALS, 10},
         {RewardType::EXPERIENCE, 100},
         {RewardType::FANS, 1}},
        {{RewardType::COINS, 400},
         {RewardType::CRYSTALS, 20},
         {RewardType::EXPERIENCE, 200},
         {RewardType::FANS, 2}},
        {{RewardType::COINS, 800},
         {RewardType::CRYSTALS, 40},
         {RewardType::EXPERIENCE, 400},
         {RewardType::FANS, 4}},
        {{RewardType::COINS, 2000},
         {RewardType::CRYSTALS, 100},
         {RewardType::EXPERIENCE, 1000},
         {RewardType::FANS, 10},
         {RewardType::ENERGETIC, 1}},
        {{RewardType::COINS, 4000},
         {RewardType::CRYSTALS, 200},
         {RewardType::EXPERIENCE, 2000},
         {RewardType::FANS, 20},
         {RewardType::ENERGETIC, 3}},
    };
    // Collected over all the draws, unlike the sets inside the loop, which start empty for each
    // draw.
    std::set<int> typesSeen;
    // A fixed seed lets a failing draw be repeated.
    eng::Random random(99);
    for (int draw = 0; draw < 300; ++draw) {
        const std::vector<DailyTask> set = DailyTasksCombinator::GenerateDailyTasks(random);
        // Stops the test here on a wrong size, because the loop below indexes five elements
        // without checking.
        ASSERT_EQ(set.size(), 5u);
        std::set<int> types, rewards;
        for (int tier = 0; tier < 5; ++tier) {
            const DailyTask& task = set[static_cast<std::size_t>(tier)];
            EXPECT_EQ(task.taskId, tier + 1);
            EXPECT_EQ(task.tier, tier);
            EXPECT_EQ(task.currentProgressAmount, 0);
            EXPECT_FALSE(task.isCollected);
            rewards.insert(task.rewardType);
            // The amounts are the tier 1 amounts times 1, 2, 4, 10 and 20, so coins go 200, 400,
            // 800, 2000, 4000; energy drinks have their own amounts, 1 and 3. at() throws for a
            // reward type the tier doesn't list, so a reward in the wrong tier fails here too.
            EXPECT_EQ(task.rewardAmount, amounts[tier].at(task.GetRewardType())) << "tier " << tier + 1;
            if (tier == 4) {
                EXPECT_EQ(task.GetTaskType(), DailyTaskType::COMPLETE_ALL_TASKS);
                // The target is 4 because each of the other four tasks adds one when its reward is
                // collected.
                EXPECT_EQ(task.taskAmount, 4);
                // Skips the checks for ordinary tasks: there is no targets[4], and the main task
                // must not be counted among the four different types.
                continue;
            }
            EXPECT_FALSE(DailyTasksCombinator::IsInExcluded(task.taskType)) << task.taskType;
            EXPECT_EQ(task.taskAmount, targets[tier]->at(task.GetTaskType()));
            types.insert(task.taskType);
            typesSeen.insert(task.taskType);
        }
        // A set drops duplicates, so a size of 4 after four inserts proves that no type was drawn
        // twice.
        EXPECT_EQ(types.size(), 4u) << "four different ordinary tasks";
        EXPECT_EQ(rewards.size(), 5u) << "with energy on, the five tasks pay the five rewards once each";
        // The amounts table lists energy drinks for tiers 4 and 5 only. As each set must also pay
        // all five rewards, the one energy reward always falls to one of those two tasks.
        EXPECT_NE(set[0].GetRewardType(), RewardType::ENERGETIC);
        EXPECT_NE(set[2].GetRewardType(), RewardType::ENERGETIC);
    }
    // Compares the union of 300 draws with the list of drawable types. Each type was checked above
    // against the excluded ones, so a type that is listed but can never be drawn makes the sizes
    // differ.
    EXPECT_EQ(typesSeen.size(), sky::DailyTaskTypeLists::types.size()) << "every drawable type comes up";
    EXPECT_TRUE(typesSeen.count(static_cast<int>(DailyTaskType::WATCH_VIDEO)));
}

TEST_F(DailyTasksTest, SettingsChangeWhatASetMayHoldAndPay) {
    UseSettings({{"is_ad_rewarded_enabled", "false"},
                 {"global_energy", "false"},
                 {"dt_reward_base_coins", "300"},
                 {"dt_reward_tier3_multiplier", "5"}});
    eng::Random random(3);
    // A multiset keeps duplicates, so count() below tells how often each reward came up and not
    // just whether it did.
    std::multiset<int> rewardKinds;
    for (int draw = 0; draw < 300; ++draw) {
        // With energy off, only four kinds of reward are left for five tasks, so a set must repeat
        // one. That is why this test doesn't ask for five different rewards.
        for (const DailyTask& task : DailyTasksCombinator::GenerateDailyTasks(random)) {
            EXPECT_NE(task.GetTaskType(), DailyTaskType::WATCH_VIDEO) << "no videos to watch without ads";
            EXPECT_NE(task.GetRewardType(), RewardType::ENERGETIC) << "no energy drinks while energy is off";
            rewardKinds.insert(task.rewardType);
        }
    }
    EXPECT_EQ(DailyTasksCombinator::tier1Rewards.at(RewardType::COINS), 300);
    // Base times multiplier: 300 * 5 = 1500 coins, and below it the untouched crystal base, 10 * 5
    // = 50. Tier 5 keeps its default multiplier of 20, so it pays 300 * 20 = 6000.
    EXPECT_EQ(DailyTasksCombinator::tier3Rewards.at(RewardType::COINS), 1500);
    EXPECT_EQ(DailyTasksCombinator::tier3Rewards.at(RewardType::CRYSTALS), 50);
    EXPECT_EQ(DailyTasksCombinator::tier5Rewards.at(RewardType::COINS), 6000);
    // 300 draws of five tasks give 1500 rewards, about 375 for each of the four kinds if they are
    // shared evenly. The bound of 100 is far below that, so it catches a kind that has nearly
    // dropped out without depending on exact chances.
    for (RewardType type :
         {RewardType::COINS, RewardType::CRYSTALS, RewardType::EXPERIENCE, RewardType::FANS})
        EXPECT_GT(rewardKinds.count(static_cast<int>(type)), 100u);
}

TEST_F(DailyTasksTest, StartUpMakesASetOnlyWhenNoneOrAnExcludedOneIsStored) {
    // A row left over from an earlier set, so that the 0 expected below can only come from the
    // reset.
    sky::PlayerPrefExtension::SetInt(sky::keys::KEY_DAILY_TASKS_WINS_ROW, 3);
    EXPECT_TRUE(Tasks().GenerateDailyTasksIfNeeded());
    const auto first = Tasks().GetDailyTasks();
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(Tasks().GetWinsRow(), 0) << "a new set counts wins in a row afresh";
    // The second call finds a usable set and must leave it alone; otherwise each start would wipe
    // the player's progress.
    EXPECT_FALSE(Tasks().GenerateDailyTasksIfNeeded());
    EXPECT_EQ(Tasks().GetDailyTasks(), first);

    // A set from a time when videos were on is replaced once they are off.
    Tasks().SaveDailyTasks({Task(1, DailyTaskType::WATCH_VIDEO, 1), Task(2, DailyTaskType::PLAY_MATCH, 7)});
    // Videos are still on here, so the stored set passes although it holds only two tasks. It is
    // the setting changed next that makes it unusable.
    EXPECT_FALSE(Tasks().GenerateDailyTasksIfNeeded());
    UseSettings({{"is_ad_rewarded_enabled", "false"}});
    // One excluded task is enough to replace the whole set, including the match task that could
    // still be done.
    EXPECT_TRUE(Tasks().GenerateDailyTasksIfNeeded());
    EXPECT_EQ(Find(Tasks().GetDailyTasks(), DailyTaskType::WATCH_VIDEO), nullptr);
}

TEST_F(DailyTasksTest, AStoredSetThatCannotBeReadIsKeptAsideAndReplaced) {
    // Three ways to be unusable: text that isn't JSON, JSON whose top level is an array, and a
    // well-formed object with no tasks in it.
    for (const char* bad : {"{not json", "[1,2]", "{\"list\":[]}"}) {
        sky::PlayerPrefExtension::SetString(sky::keys::KEY_DAILY_TASKS, bad);
        EXPECT_TRUE(Tasks().GenerateDailyTasksIfNeeded()) << bad;
        EXPECT_EQ(Tasks().GetDailyTasks().size(), 5u) << bad;
    }
    // The backup holds the second value and not the last. "[1,2]" took the place of the first
    // broken text, while the empty list could be read and so was replaced without being kept
    // aside.
    EXPECT_EQ(sky::PlayerPrefExtension::GetString(sky::UnreadableBackupKey(sky::keys::KEY_DAILY_TASKS)),
              "[1,2]");

    // A field of the wrong type reads as its default and the task stays.
    sky::PlayerPrefExtension::SetString(
        sky::keys::KEY_DAILY_TASKS,
        R"({"list":[{"taskId":1,"taskType":2,"tier":0,"taskAmount":"many","rewardType":0,"rewardAmount":200}]})");
    const auto list = Tasks().GetDailyTasks();
    // The list must hold its one task before list[0] is read.
    ASSERT_EQ(list.size(), 1u);
    // "many" isn't a number, so the target reads as 0, while taskType 2 beside it still reads as
    // GET_COINS.
    EXPECT_EQ(list[0].taskAmount, 0);
    EXPECT_EQ(list[0].GetTaskType(), DailyTaskType::GET_COINS);
}

// --- the period ----------------------------------------------------------------------------------

TEST_F(DailyTasksTest, PeriodsStartAtLocalMidnightAndEveryPeriodAfterIt) {
    // All times in a case are local. The loop turns them into UTC for the clock and for the
    // expected start.
    struct Case {
        const char* name;
        int hour, minute;
        std::int64_t utcOffsetHours;
        const char* periodHours;
        int startHour, startMinute;  // local
    };
    // The start is local midnight plus the whole periods that have gone by. 09:30 holds two 4-hour
    // periods, giving 08:00; 23:10 holds four 5-hour periods, giving 20:00; 17:00 holds no 48-hour
    // period, giving midnight.
    const Case cases[] = {
        {"09:30 in 4-hour periods", 9, 30, 0, "4", 8, 0},
        {"midnight itself", 0, 0, 0, "4", 0, 0},
        {"a second before the next", 11, 59, 0, "4", 8, 0},
        {"5-hour periods", 23, 10, 0, "5", 20, 0},
        {"a zone 3 hours east", 9, 30, 3, "4", 8, 0},
        {"a period of 0 falls back to 4 hours", 9, 30, 0, "0", 8, 0},
        {"a negative period falls back to 4 hours", 13, 0, 0, "-6", 12, 0},
        {"longer than a day", 17, 0, 0, "48", 0, 0},
    };
    for (const Case& c : cases) {
        UseSettings({{"dt_update_period_hours", c.periodHours}});
        // The offset is in seconds while At() takes milliseconds, hence the extra factor of 1000
        // in the call that follows.
        DeviceClock().SetUtcOffset(c.utcOffsetHours * 3600);
        // The local wall-clock time c.hour:c.minute on 2026-06-10.
        At(Utc(2026, 6, 10, c.hour, c.minute) - c.utcOffsetHours * 3600 * 1000);
        Tasks().SaveDailyTasksStartTime();
        // The stored start is in seconds of UTC. In the eastern zone, 09:30 local is 06:30 UTC and
        // the expected start is 08:00 local, or 05:00 UTC. Counting from UTC midnight would give
        // 04:00 UTC instead, so this case shows that the local day is used.
        const std::int64_t expected =
            (Utc(2026, 6, 10, c.startHour, c.startMinute) / 1000) - c.utcOffsetHours * 3600;
        EXPECT_EQ(Tasks().GetDailyTasksStartTime(), expected) << c.name;
    }
}

TEST_F(DailyTasksTest, TheSetIsRenewedWhenThePeriodHasRunOutAndNotBefore) {
    // Inside the period from 08:00 to 12:00, which leaves the 2 hours 30 minutes checked below.
    At(Utc(2026, 6, 10, 9, 30));
    Tasks().SaveDailyTasks(
        {Task(1, DailyTaskType::GET_COINS, 500), Task(5, DailyTaskType::COMPLETE_ALL_TASKS, 4)});
    Tasks().SaveDailyTasksStartTime();
    sky::ProfileManager::Instance().ChangeCoins(100);
    EXPECT_EQ(Tasks().GetTimeToNextUpdateInSec(), 2 * 3600 + 30 * 60);

    At(Utc(2026, 6, 10, 11, 59, 59));
    EXPECT_FALSE(Tasks().IsDailyTasksPeriodPassed());
    EXPECT_FALSE(Tasks().UpdateDailyTasksIfPeriodPassed());
    EXPECT_EQ(Progress(DailyTaskType::GET_COINS), 100) << "the old set keeps its progress";
    EXPECT_EQ(Tasks().GetTimeToNextUpdateInSec(), 1);

    // The end belongs to the next period: at exactly 12:00:00 the old one has passed, while one
    // second earlier it had not.
    At(Utc(2026, 6, 10, 12, 0, 0));
    EXPECT_TRUE(Tasks().IsDailyTasksPeriodPassed());
    // Progress after the period still goes to the old set until the screen asks.
    sky::ProfileManager::Instance().ChangeCoins(50);
    // 100 + 50: reporting progress doesn't check the period, so a late report neither renews the
    // set nor gets lost. Only the update call swaps the set.
    EXPECT_EQ(Progress(DailyTaskType::GET_COINS), 150);
    EXPECT_TRUE(Tasks().UpdateDailyTasksIfPeriodPassed());
    const auto renewed = Tasks().GetDailyTasks();
    EXPECT_EQ(renewed.size(), 5u);
    for (const DailyTask& task : renewed) EXPECT_EQ(task.currentProgressAmount, 0);
    EXPECT_EQ(Tasks().GetDailyTasksStartTime(), Utc(2026, 6, 10, 12) / 1000);
    EXPECT_FALSE(Tasks().IsDailyTasksPeriodPassed());
}

TEST_F(DailyTasksTest, AClockMovedBackNeverBringsANewSetEarly) {
    At(Utc(2026, 6, 10, 9, 30));
    Tasks().GenerateNewDailyTasks();
    const auto set = Tasks().GetDailyTasks();
    // Two days back puts the clock before the start of the stored period. That must read as a
    // period still running, so the set stays as it is.
    At(Utc(2026, 6, 8, 9, 30));
    EXPECT_FALSE(Tasks().IsDailyTasksPeriodPassed());
    EXPECT_FALSE(Tasks().UpdateDailyTasksIfPeriodPassed());
    EXPECT_EQ(Tasks().GetDailyTasks(), set);

    // A start no period has: the period is long over.
    sky::PlayerPrefExtension::SetLong(sky::keys::KEY_DAILY_TASKS_START_TIME, INT64_MIN);
    EXPECT_TRUE(Tasks().IsDailyTasksPeriodPassed());
}

// --- progress ------------------------------------------------------------------------------------

TEST_F(DailyTasksTest, EachSourceReportsItsTaskType) {
    // Each case names one task, the action that should move it and the progress expected after
    // that single action.
    struct Case {
        DailyTaskType type;
        int target;
        std::function<void()> play;
        int expected;
    };
    auto& profiles = sky::ProfileManager::Instance();
    // Spending arrives as a negative change and counts by its size, so -300 coins is progress of
    // 300. Losing fans is no progress for GET_FANS. The match calls pass the result, the goals and
    // the bicycle goals: 7 and 2 give 2 for the bicycle task. Goals count in a lost match too, and
    // a draw counts as played but not as won.
    const Case cases[] = {
        {DailyTaskType::SPEND_COINS, 1000, [&] { profiles.ChangeCoins(-300); }, 300},
        {DailyTaskType::GET_COINS, 500, [&] { profiles.ChangeCoins(450); }, 450},
        {DailyTaskType::SPEND_CRYSTALS, 50, [&] { profiles.ChangeCrystals(-20); }, 20},
        {DailyTaskType::GET_CRYSTALS, 20, [&] { profiles.ChangeCrystals(7); }, 7},
        {DailyTaskType::USE_ENERGETIC, 2, [&] { profiles.ChangeEnergyDrinks(-1); }, 1},
        {DailyTaskType::GET_FANS, 5, [&] { profiles.ChangeFans(3); }, 3},
        {DailyTaskType::GET_FANS, 5, [&] { profiles.ChangeFans(-3); }, 0},
        {DailyTaskType::SCORE_GOAL, 10,
         [&] { Tasks().HandleMatchProgress(sky::MatchResultStatus::LOSE, 6, 0); }, 6},
        {DailyTaskType::SCORE_GOAL_BICYCLE, 5,
         [&] { Tasks().HandleMatchProgress(sky::MatchResultStatus::WIN, 7, 2); }, 2},
        {DailyTaskType::PLAY_MATCH, 5,
         [&] { Tasks().HandleMatchProgress(sky::MatchResultStatus::DRAW, 2, 0); }, 1},
        {DailyTaskType::WIN_MATCH, 3, [&] { Tasks().HandleMatchProgress(sky::MatchResultStatus::WIN, 5, 0); },
         1},
        {DailyTaskType::WIN_MATCH, 3,
         [&] { Tasks().HandleMatchProgress(sky::MatchResultStatus::DRAW, 5, 5); }, 0},
        {DailyTaskType::WATCH_VIDEO, 1,
         [&] { Tasks().TryToAddProgressToDailyTask(DailyTaskType::WATCH_VIDEO, 1); }, 1},
    };
    for (const Case& c : cases) {
        // Every case starts from the same balances, large enough to cover the amounts it spends.
        SetBalances(1000, 100, 2);
        // Saving a new set also clears the progress of the case before, which matters for the
        // types that appear twice.
        Tasks().SaveDailyTasks({Task(1, c.type, c.target), Task(5, DailyTaskType::COMPLETE_ALL_TASKS, 4)});
        c.play();
        EXPECT_EQ(Progress(c.type), c.expected) << sky::ToString(c.type);
    }
}

TEST_F(DailyTasksTest, ProgressPassesTheTargetOnceAndSetsTheBadge) {
    Tasks().SaveDailyTasks(
        {Task(1, DailyTaskType::GET_COINS, 500), Task(2, DailyTaskType::SPEND_COINS, 1000)});
    auto& profiles = sky::ProfileManager::Instance();
    profiles.ChangeCoins(300);
    // 300 of 500 is not finished, so there is no badge yet.
    EXPECT_FALSE(Tasks().IsNeedToShowBadge());
    EXPECT_EQ(Tasks().GetDailyTasks().back().GetTaskType(), DailyTaskType::GET_COINS)
        << "the task that moved goes to the end of the stored list";
    profiles.ChangeCoins(300);
    // The progress isn't cut down to the target: 300 + 300 stays 600 out of 500. The next 300 are
    // ignored because the task was already finished before they came.
    EXPECT_EQ(Progress(DailyTaskType::GET_COINS), 600);
    EXPECT_TRUE(Tasks().IsNeedToShowBadge());
    profiles.ChangeCoins(300);
    EXPECT_EQ(Progress(DailyTaskType::GET_COINS), 600) << "a finished task takes no more";
    // Removing the badge doesn't depend on collecting: the finished task is still waiting for its
    // reward.
    Tasks().RemoveBadge();
    EXPECT_FALSE(Tasks().IsNeedToShowBadge());

    // Progress kept in range whatever a report says.
    Tasks().SaveDailyTasks({Task(1, DailyTaskType::GET_FANS, 5)});
    // 4 of 5 keeps the task unfinished, so it still accepts the next report. Adding 2147483647 to
    // 4 would overflow an int, and the result must stop at the largest int instead.
    Tasks().TryToAddProgressToDailyTask(DailyTaskType::GET_FANS, 4);
    Tasks().TryToAddProgressToDailyTask(DailyTaskType::GET_FANS, 2147483647);
    EXPECT_EQ(Progress(DailyTaskType::GET_FANS), 2147483647);
}

TEST_F(DailyTasksTest, WinsInARowCountAcrossMatchesAndADrawStartsAgain) {
    // The manager keeps the row of wins apart from the task's progress. A win writes the new row
    // length into the task, while a match that isn't won sets the row to 0 and leaves the task
    // alone.
    Tasks().SaveDailyTasks({Task(1, DailyTaskType::WIN_MATCH_ROW, 3)});
    Tasks().HandleMatchProgress(sky::MatchResultStatus::WIN, 5, 0);
    EXPECT_EQ(Progress(DailyTaskType::WIN_MATCH_ROW), 1);
    Tasks().HandleMatchProgress(sky::MatchResultStatus::DRAW, 3, 0);
    EXPECT_EQ(Tasks().GetWinsRow(), 0);
    EXPECT_EQ(Progress(DailyTaskType::WIN_MATCH_ROW), 1) << "a draw leaves the task's progress";
    // The count is the row, not progress + 1.
    Tasks().HandleMatchProgress(sky::MatchResultStatus::WIN, 5, 0);
    // The draw set the row to 0, so this win makes it 1 and the task is set to 1 again. Adding to
    // the old progress would have given 2.
    EXPECT_EQ(Progress(DailyTaskType::WIN_MATCH_ROW), 1);
    Tasks().HandleMatchProgress(sky::MatchResultStatus::WIN, 5, 0);
    EXPECT_EQ(Progress(DailyTaskType::WIN_MATCH_ROW), 2);
    // A broken row starts the task's count again too.
    Tasks().HandleMatchProgress(sky::MatchResultStatus::TECHNICAL_LOSE, 0, 0);
    Tasks().HandleMatchProgress(sky::MatchResultStatus::WIN, 5, 0);
    // Progress can go down: it was 2 before the technical loss, and the first win of the new row
    // writes 1 over it.
    EXPECT_EQ(Progress(DailyTaskType::WIN_MATCH_ROW), 1);
    Tasks().HandleMatchProgress(sky::MatchResultStatus::WIN, 5, 0);
    Tasks().HandleMatchProgress(sky::MatchResultStatus::WIN, 5, 0);
    EXPECT_EQ(Progress(DailyTaskType::WIN_MATCH_ROW), 3);
    EXPECT_TRUE(Tasks().IsNeedToShowBadge());
    EXPECT_EQ(Tasks().GetWinsRow(), 3) << "a finished task no longer counts the row";
}

// --- collecting ----------------------------------------------------------------------------------

TEST_F(DailyTasksTest, EachRewardIsPaidToItsBalanceAndMirrored) {
    // Lists every balance after the payment and not just the one paid, so a reward that lands in
    // the wrong place fails as well.
    struct Case {
        RewardType reward;
        int amount;
        int coins, crystals, drinks, fans, level;
        const char* mirrored;
    };
    // The starting point is no coins or crystals, 1 energy drink, 50 fans and level 1. So 3 drinks
    // give 1 + 3 = 4 and 4 fans give 54.
    const Case cases[] = {
        {RewardType::COINS, 400, 400, 0, 1, 50, 1, "coins"},
        {RewardType::CRYSTALS, 20, 0, 20, 1, 50, 1, "crystals"},
        {RewardType::FANS, 4, 0, 0, 1, 54, 1, "fans"},
        {RewardType::ENERGETIC, 3, 0, 0, 4, 50, 1, "energy_drinks"},
        // Level 3: the new levels' 100 + 200 coins come with the experience.
        {RewardType::EXPERIENCE, 350, 300, 0, 1, 50, 3, "experience"},
    };
    for (const Case& c : cases) {
        SetBalances(0, 0, 1);
        sky::Profile p = Profile();
        p.fans = 50;
        p.level = 1;
        p.experience = 0;
        sky::ProfileManager::Instance().SaveProfile(p);
        // Cleared after the profile is prepared, so that a name found later comes from collecting
        // and not from the set-up.
        mirrored.clear();
        DailyTask task = Task(1, DailyTaskType::PLAY_MATCH, 5, c.reward, c.amount);
        task.currentProgressAmount = 5;
        // The main task is stored as well, because collecting reports one step to it, which is
        // checked below.
        Tasks().SaveDailyTasks({task, Task(5, DailyTaskType::COMPLETE_ALL_TASKS, 4)});

        const sky::DailyTaskReward paid = Tasks().CollectDailyTaskReward(1);
        const sky::Profile after = Profile();
        const std::string name(sky::ToString(c.reward));
        EXPECT_TRUE(paid.collected) << name;
        EXPECT_EQ(after.coins, c.coins) << name;
        EXPECT_EQ(after.crystals, c.crystals) << name;
        EXPECT_EQ(after.energy_drinks, c.drinks) << name;
        EXPECT_EQ(after.fans, c.fans) << name;
        EXPECT_EQ(after.level, c.level) << name;
        EXPECT_NE(std::find(mirrored.begin(), mirrored.end(), c.mirrored), mirrored.end()) << name;
        EXPECT_EQ(paid.levelBonus, c.reward == RewardType::EXPERIENCE ? 300 : 0) << name;
        // The new-level dialog has those coins to tell of until it is closed.
        EXPECT_EQ(DailyTasksManager::GetLevelBonusNotShown(), paid.levelBonus) << name;
        EXPECT_EQ(Progress(DailyTaskType::COMPLETE_ALL_TASKS), 1) << name;
        DailyTasksManager::MarkLevelBonusShown();
        EXPECT_EQ(DailyTasksManager::GetLevelBonusNotShown(), 0);
    }
}

TEST_F(DailyTasksTest, ARewardIsCollectedOnceAndOnlyWhenFinished) {
    DailyTask task = Task(1, DailyTaskType::GET_FANS, 5, RewardType::COINS, 200);
    task.currentProgressAmount = 4;
    Tasks().SaveDailyTasks({task, Task(5, DailyTaskType::COMPLETE_ALL_TASKS, 4)});
    // 4 of 5: a refused collection must pay nothing and must leave the task open, since it is
    // finished and collected just below.
    EXPECT_FALSE(Tasks().CollectDailyTaskReward(1).collected);
    EXPECT_EQ(Profile().coins, 0);

    Tasks().TryToAddProgressToDailyTask(DailyTaskType::GET_FANS, 1);
    EXPECT_TRUE(Tasks().CollectDailyTaskReward(1).collected);
    EXPECT_FALSE(Tasks().CollectDailyTaskReward(1).collected) << "a second tap pays nothing";
    EXPECT_EQ(Profile().coins, 200);
    const auto list = Tasks().GetDailyTasks();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(Find(list, DailyTaskType::GET_FANS)->isCollected);
    // The report of fans moved that task behind the main task; collecting it then reported to the
    // main task, which moved to the end in turn.
    EXPECT_EQ(list.back().GetTaskType(), DailyTaskType::COMPLETE_ALL_TASKS)
        << "the task reported last goes last";
    // An id that isn't in the set is answered with collected == false, like a task that isn't
    // finished.
    EXPECT_FALSE(Tasks().CollectDailyTaskReward(42).collected);
}

TEST_F(DailyTasksTest, CollectingTheFourRewardsFinishesTheMainTask) {
    std::vector<DailyTask> set;
    const DailyTaskType types[] = {DailyTaskType::PLAY_MATCH, DailyTaskType::WIN_MATCH,
                                   DailyTaskType::GET_FANS, DailyTaskType::SCORE_GOAL};
    for (int i = 0; i < 4; ++i) {
        DailyTask task = Task(i + 1, types[i], 3, RewardType::CRYSTALS, 10);
        task.currentProgressAmount = 3;
        set.push_back(task);
    }
    set.push_back(Task(5, DailyTaskType::COMPLETE_ALL_TASKS, 4, RewardType::ENERGETIC, 3));
    Tasks().SaveDailyTasks(set);

    EXPECT_FALSE(Tasks().CollectDailyTaskReward(5).collected) << "the main task waits for the other four";
    // The main task counts collected rewards, not finished tasks: all four were finished from the
    // start, yet it was still refused above.
    for (int id = 1; id <= 4; ++id) ASSERT_TRUE(Tasks().CollectDailyTaskReward(id).collected);
    EXPECT_EQ(Progress(DailyTaskType::COMPLETE_ALL_TASKS), 4);
    EXPECT_TRUE(Tasks().CollectDailyTaskReward(5).collected);
    // One drink from the starting profile plus the reward of 3.
    EXPECT_EQ(Profile().energy_drinks, 1 + 3);
    EXPECT_EQ(Profile().crystals, 40);
}

TEST_F(DailyTasksTest, ARewardTypeThatCannotOccurIsLoggedAndPaysNothing) {
    // Must exist before the reward is collected, so that the message is captured.
    test::LogCapture log;
    DailyTask task = Task(1, DailyTaskType::PLAY_MATCH, 1, static_cast<RewardType>(9), 500);
    task.currentProgressAmount = 1;
    Tasks().SaveDailyTasks({task});
    // The task still counts as collected although nothing is paid, so a broken reward type doesn't
    // leave it waiting forever.
    EXPECT_TRUE(Tasks().CollectDailyTaskReward(1).collected);
    EXPECT_TRUE(log.Contains("Unexpected Reward Type"));
    const sky::Profile after = Profile();
    EXPECT_EQ(after.coins + after.crystals + after.experience, 0);
}

}  // namespace

// --- the screen ----------------------------------------------------------------------------------

class DailyTasksScreenTest : public test::DailyFixture {
protected:
    // The base set-up runs first; the scenes are then registered so that OpenScreen can load the
    // screen by name.
    void SetUp() override {
        DailyFixture::SetUp();
        sky::RegisterDailyScenes();
    }
    // Loads the scene anew on each call and runs two frames before handing out its controller. The
    // tests go on with the newest reference after opening it again.
    sky::DailyTasksUIController& OpenScreen() {
        eng::Scene& scene = Engine().Scenes().LoadSceneNow(sky::DAILY_TASKS_SCENE);
        Frames(2);
        return *scene.Find("DailyTasksCanvas")->GetComponent<sky::DailyTasksUIController>();
    }
    // Takes the task by value and returns the copy with its progress exactly at the target.
    static DailyTask Done(DailyTask task) {
        task.currentProgressAmount = task.taskAmount;
        return task;
    }
};

TEST_F(DailyTasksScreenTest, OpeningRenewsAnOldSetClearsTheBadgeAndCountsDown) {
    At(Utc(2026, 6, 10, 9, 30));
    Tasks().GenerateNewDailyTasks();
    sky::PlayerPrefExtension::SetBool(sky::keys::KEY_DAILY_TASKS_SHOW_BADGE, true);
    // 13:15 lies in the period from 12:00 to 16:00, so the set made at 09:30 is out of date and 2
    // hours 45 minutes are left.
    At(Utc(2026, 6, 10, 13, 15));
    sky::DailyTasksUIController& screen = OpenScreen();
    EXPECT_EQ(Tasks().GetDailyTasksStartTime(), Utc(2026, 6, 10, 12) / 1000) << "a new period began at 12:00";
    EXPECT_FALSE(Tasks().IsNeedToShowBadge());
    EXPECT_NE(FindEvent("screen_daily_tasks"), nullptr);
    EXPECT_EQ(sky::ScreenTransferData::Instance().lastOpenedScreen, "DailyTasks");
    EXPECT_EQ(screen.countdown->text, "Update: 2h 45m");
    ASSERT_EQ(screen.rows.size(), 4u);
    // The stored order changes with progress, so the rows are checked by tier and not by their
    // place in the stored list.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(screen.rows[static_cast<std::size_t>(i)]->Task().tier, i);
    EXPECT_TRUE(screen.mainTask->Task().IsMainTask());

    // The period ends while the screen is open: the screen checks again.
    At(Utc(2026, 6, 10, 15, 50));
    sky::DailyTasksUIController& later = OpenScreen();
    EXPECT_EQ(later.countdown->text, "Update: 0h 10m");
    // Ten minutes to 16:00 and half a second to get beyond it. The open screen has to renew the
    // set by itself, without being loaded again.
    Seconds(600.5f);
    EXPECT_EQ(Tasks().GetDailyTasksStartTime(), Utc(2026, 6, 10, 16) / 1000);
    EXPECT_EQ(later.countdown->text, "Update: 4h 0m");
}

TEST_F(DailyTasksScreenTest, AFinishedTaskIsCollectedFromItsButton) {
    Tasks().SaveDailyTasks({Task(1, DailyTaskType::GET_FANS, 5, RewardType::COINS, 200),
                            Done(Task(2, DailyTaskType::PLAY_MATCH, 7, RewardType::EXPERIENCE, 350)),
                            Task(3, DailyTaskType::SPEND_COINS, 3000, RewardType::CRYSTALS, 40),
                            Task(4, DailyTaskType::WIN_MATCH, 10, RewardType::FANS, 10),
                            Task(5, DailyTaskType::COMPLETE_ALL_TASKS, 4, RewardType::ENERGETIC, 3)});
    // Opening the screen replaces a set whose period has passed, so the start must be current or
    // the prepared tasks would be lost.
    Tasks().SaveDailyTasksStartTime();
    sky::DailyTasksUIController& screen = OpenScreen();
    sky::DailyTaskItemUiController& row = *screen.rows[1];
    ASSERT_EQ(row.Task().taskId, 2);
    EXPECT_EQ(row.title->text, "Play <size=40><color=#FFCA00>7</color></size> matches");
    EXPECT_EQ(row.progressText->text, "7 / 7");
    // The button has three states here: GET for a finished task, GO for one still to be done, and
    // the count for the main task.
    EXPECT_EQ(TextOf(&row.button->gameObject()), "GET");
    EXPECT_TRUE(row.buttonPulse->IsPulsing());
    EXPECT_EQ(TextOf(&screen.rows[0]->button->gameObject()), "GO");
    EXPECT_EQ(TextOf(&screen.mainTask->button->gameObject()), "Progress\n0 / 4");

    row.button->Click();
    Seconds(0.5f);
    EXPECT_EQ(Profile().level, 3) << "350 experience from level 1";
    // Collecting reorders the rows, so from here on the task is looked up through screen.rows and
    // no longer through the row reference.
    EXPECT_EQ(screen.rows.back()->Task().taskId, 2) << "the collected task goes last";
    EXPECT_TRUE(screen.rows.back()->checkMark->ActiveSelf());
    EXPECT_FALSE(screen.rows.back()->button->gameObject().ActiveSelf());
    EXPECT_EQ(TextOf(&screen.mainTask->button->gameObject()), "Progress\n1 / 4");

    // The new levels' coins are paid with the experience; their dialog only tells of them, and
    // the shown coins count them in once it is closed, however it is closed.
    const std::string message = "You reached a new level! Your bonus: 300 coins";
    eng::SceneObject* dialog = Engine().Scenes().Find("DialogPrefab2");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog->FindDescendant("Message")), message);
    EXPECT_EQ(Profile().coins, 300);
    // The profile already has the 300 coins, but the shown balance holds them back until the
    // dialog has told of them.
    EXPECT_EQ(screen.balances->Shown(RewardType::COINS), 0);

    // The screen opened again before the dialog was closed (the game was closed): the dialog
    // comes again, and nothing more is paid.
    sky::DailyTasksUIController& again = OpenScreen();
    Seconds(0.5f);
    dialog = Engine().Scenes().Find("DialogPrefab2");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog->FindDescendant("Message")), message);
    EXPECT_EQ(Profile().coins, 300);
    EXPECT_EQ(again.balances->Shown(RewardType::COINS), 0);
    // Closes the dialog without its button, which must count as having seen the bonus just the
    // same.
    dialog->GetComponent<eng::Dialog>()->OnOutsideClick();
    // Gives the shown balance time to reach 300; the profile itself doesn't change, because the
    // coins were paid earlier.
    Seconds(2.0f);
    EXPECT_EQ(Profile().coins, 300);
    EXPECT_EQ(again.balances->Shown(RewardType::COINS), 300);
    // Closed once, it does not come again.
    OpenScreen();
    Seconds(0.5f);
    EXPECT_EQ(Engine().Scenes().Find("DialogPrefab2"), nullptr);
    EXPECT_EQ(Profile().coins, 300);
}

TEST_F(DailyTasksScreenTest, GoOpensTheScreenWhereTheTaskIsDone) {
    using Item = sky::DailyTaskItemUiController;
    EXPECT_EQ(Item::GetSceneToDoTask(static_cast<int>(DailyTaskType::GET_COINS)), "Shop");
    EXPECT_EQ(Item::GetSceneToDoTask(static_cast<int>(DailyTaskType::WATCH_VIDEO)), "Shop");
    EXPECT_EQ(Item::GetSceneToDoTask(static_cast<int>(DailyTaskType::WIN_MATCH_ROW)), "PreMatch");
    EXPECT_EQ(Item::GetSceneToDoTask(static_cast<int>(DailyTaskType::GET_FANS)), "PreMatch");
    EXPECT_EQ(Item::GetSceneToDoTask(static_cast<int>(DailyTaskType::SPEND_COINS)), "Team");
    EXPECT_EQ(Item::GetSceneToDoTask(static_cast<int>(DailyTaskType::USE_ENERGETIC)), "Team");
    // Created only now, just before the call that should log the unknown type.
    test::LogCapture log;
    EXPECT_EQ(Item::GetSceneToDoTask(18), std::nullopt);
    EXPECT_TRUE(log.Contains("DailyTaskItemUiController -> Unknown task type"));

    bool shop = false;
    Engine().Scenes().Register("Shop", [&](eng::Scene&) { shop = true; });
    // Ids 1 and 2 give tiers 0 and 1, so the crystal task is rows[0] and the impossible type is
    // rows[1].
    Tasks().SaveDailyTasks({Task(1, DailyTaskType::GET_CRYSTALS, 20),
                            Task(2, static_cast<DailyTaskType>(42), 3),
                            Task(5, DailyTaskType::COMPLETE_ALL_TASKS, 4)});
    Tasks().SaveDailyTasksStartTime();
    sky::DailyTasksUIController& screen = OpenScreen();
    EXPECT_EQ(screen.rows[1]->title->text, "") << "a type that cannot occur shows no title";
    // A type with no scene must leave the player where they are. This click comes first because
    // the next one leaves the daily screen.
    screen.rows[1]->button->Click();
    Frames(1);
    EXPECT_FALSE(shop);
    screen.rows[0]->button->Click();
    Frames(1);
    EXPECT_TRUE(shop);
}
