#pragma once
// Draws a day's set of five daily tasks: four ordinary ones of rising difficulty, each of another
// type, and the main task that the other four complete.
//
// Targets per tier are fixed tables; rewards come from the remote settings and are read again by
// InitTasksAndRewards() before every draw. With per-character energy on, the five tasks pay the
// five reward types once each (energy drinks only at tier 4 or 5); with it off, any of coins,
// crystals, experience and fans, repeats allowed.
//
// The draws use a random source of their own (seeded from the engine's seed and the protected
// clock), so making a set never shifts the random sequence a match plays with, and a seeded
// headless run at a fixed start time makes the same set every time.

#include <map>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/daily/DailyTask.h"

namespace eng {
class Random;
}

namespace sky {

class DailyTasksCombinator {
public:
    /// The main task's target: the four ordinary tasks.
    static constexpr int COMPLETE_ALL_TASKS_AMOUNT = 4;

    /// Task type -> target, per tier.
    static const std::map<DailyTaskType, int> tier1Tasks;
    static const std::map<DailyTaskType, int> tier2Tasks;
    static const std::map<DailyTaskType, int> tier3Tasks;
    static const std::map<DailyTaskType, int> tier4Tasks;

    /// Reward type -> amount, per tier, as InitTasksAndRewards() last read them from the settings.
    static std::map<RewardType, int> tier1Rewards;
    static std::map<RewardType, int> tier2Rewards;
    static std::map<RewardType, int> tier3Rewards;
    static std::map<RewardType, int> tier4Rewards;
    static std::map<RewardType, int> tier5Rewards;

    /// A new set of five tasks (ids 1 to 5, tiers 1 to 5, no progress, not collected). Reads the
    /// rewards from the settings and sets the wins in a row back to 0.
    static std::vector<DailyTask> GenerateDailyTasks();
    static std::vector<DailyTask> GenerateDailyTasks(eng::Random& random);

    /// Fills the reward tables from the current settings.
    static void InitTasksAndRewards();
    /// The types of tiers 1 to 5: four different drawn types that are not excluded, then
    /// COMPLETE_ALL_TASKS.
    static std::vector<DailyTaskType> GenerateTasksTypesByTiers(eng::Random& random);
    /// The reward types of tiers 1 to 5 (see the top of this file).
    static std::vector<RewardType> GenerateRewardsTypesByTiers(eng::Random& random);
    /// Whether a type is kept out of new sets under the current rewarded-ads setting.
    static bool IsInExcluded(DailyTaskType type);
    static bool IsInExcluded(int taskType) { return IsInExcluded(static_cast<DailyTaskType>(taskType)); }
};

}  // namespace sky
