/*
 * Draws a new set of five daily tasks. GenerateDailyTasks first refreshes the reward tables from
 * the settings and clears the run of wins, then draws one task type and one reward type per tier,
 * and finally looks up the target and amount for each pair. The position in the drawn lists is the
 * tier, which ties the two lists and the tables together. The reward tables are shared static
 * state and are empty until InitTasksAndRewards has run.
 */
#include "game/daily/DailyTasksCombinator.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/daily/DailyTasksManager.h"
#include "game/profile/CurrencyManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace sky {

using T = DailyTaskType;

// Every type in DailyTaskTypeLists::types needs an entry in each of the four target tables:
// GenerateDailyTasks reads them with at(), which throws for a missing key.
const std::map<DailyTaskType, int> DailyTasksCombinator::tier1Tasks{
    {T::SPEND_COINS, 1000}, {T::SPEND_CRYSTALS, 50},    {T::GET_COINS, 500}, {T::GET_CRYSTALS, 20},
    {T::SCORE_GOAL, 10},    {T::SCORE_GOAL_BICYCLE, 5}, {T::WATCH_VIDEO, 1}, {T::PLAY_MATCH, 5},
    {T::WIN_MATCH, 3},      {T::WIN_MATCH_ROW, 2},      {T::GET_FANS, 5},
};
const std::map<DailyTaskType, int> DailyTasksCombinator::tier2Tasks{
    {T::SPEND_COINS, 2000}, {T::SPEND_CRYSTALS, 100},    {T::GET_COINS, 1000}, {T::GET_CRYSTALS, 40},
    {T::SCORE_GOAL, 30},    {T::SCORE_GOAL_BICYCLE, 10}, {T::WATCH_VIDEO, 2},  {T::PLAY_MATCH, 7},
    {T::WIN_MATCH, 5},      {T::WIN_MATCH_ROW, 3},       {T::GET_FANS, 10},
};
const std::map<DailyTaskType, int> DailyTasksCombinator::tier3Tasks{
    {T::SPEND_COINS, 3000}, {T::SPEND_CRYSTALS, 200},    {T::GET_COINS, 2000}, {T::GET_CRYSTALS, 100},
    {T::SCORE_GOAL, 50},    {T::SCORE_GOAL_BICYCLE, 20}, {T::WATCH_VIDEO, 3},  {T::PLAY_MATCH, 10},
    {T::WIN_MATCH, 7},      {T::WIN_MATCH_ROW, 4},       {T::GET_FANS, 15},
};
const std::map<DailyTaskType, int> DailyTasksCombinator::tier4Tasks{
    {T::SPEND_COINS, 5000}, {T::SPEND_CRYSTALS, 300},    {T::GET_COINS, 4000}, {T::GET_CRYSTALS, 200},
    {T::SCORE_GOAL, 100},   {T::SCORE_GOAL_BICYCLE, 40}, {T::WATCH_VIDEO, 4},  {T::PLAY_MATCH, 15},
    {T::WIN_MATCH, 10},     {T::WIN_MATCH_ROW, 5},       {T::GET_FANS, 20},
};

std::map<RewardType, int> DailyTasksCombinator::tier1Rewards;
std::map<RewardType, int> DailyTasksCombinator::tier2Rewards;
std::map<RewardType, int> DailyTasksCombinator::tier3Rewards;
std::map<RewardType, int> DailyTasksCombinator::tier4Rewards;
std::map<RewardType, int> DailyTasksCombinator::tier5Rewards;

namespace {

/// base x multiplier, kept inside the int range whatever the settings say.
int Times(int base, int multiplier) {
    // Widened before multiplying, since an int product could overflow first. 100000 times 50000
    // gives 5000000000, which is then cut to 2147483647.
    const std::int64_t product = static_cast<std::int64_t>(base) * multiplier;
    return static_cast<int>(
        std::clamp<std::int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Builds one tier's table with an entry for each of the five payable rewards. Four of them scale,
// so a coin base of 100 with multiplier 3 pays 300; energy drinks come as a ready count per tier.
std::map<RewardType, int> Rewards(int multiplier, int energetics) {
    const RemoteConfigManger& config = RemoteConfigManger::Instance();
    return {
        {RewardType::COINS, Times(config.GetDTRewardBaseCoins(), multiplier)},
        {RewardType::CRYSTALS, Times(config.GetDTRewardBaseCrystals(), multiplier)},
        {RewardType::EXPERIENCE, Times(config.GetDTRewardBaseExp(), multiplier)},
        {RewardType::FANS, Times(config.GetDTRewardBaseFans(), multiplier)},
        {RewardType::ENERGETIC, energetics},
    };
}

template <class V>
V Draw(eng::Random& random, const std::vector<V>& from) {
    // The list must not be empty. The size is passed as the upper bound, so the index is valid
    // only because Range leaves that bound out.
    return from[static_cast<std::size_t>(random.Range(0, static_cast<int>(from.size())))];
}

template <class V>
bool Contains(const std::vector<V>& list, V value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

/// A seed of its own for every draw: the run's seed mixed with the moment (splitmix64).
std::uint64_t DrawSeed() {
    // Unsigned arithmetic, so the overflow simply wraps. The same seed at the same millisecond
    // gives the same result, which keeps seeded runs repeatable.
    std::uint64_t z = eng::Engine::Instance().Config().seed * 0x9E3779B97F4A7C15ULL +
                      static_cast<std::uint64_t>(TimeUtils::GetProtectedCurrentTimeInMillis());
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

void DailyTasksCombinator::InitTasksAndRewards() {
    const RemoteConfigManger& config = RemoteConfigManger::Instance();
    // Tier 1 is the base itself, hence the fixed multiplier of 1.
    tier1Rewards = Rewards(1, config.GetDTRewardEnergeticsTier1());
    tier2Rewards = Rewards(config.GetDTRewardTier2Multiplier(), config.GetDTRewardEnergeticsTier2());
    tier3Rewards = Rewards(config.GetDTRewardTier3Multiplier(), config.GetDTRewardEnergeticsTier3());
    tier4Rewards = Rewards(config.GetDTRewardTier4Multiplier(), config.GetDTRewardEnergeticsTier4());
    tier5Rewards = Rewards(config.GetDTRewardTier5Multiplier(), config.GetDTRewardEnergeticsTier5());
}

bool DailyTasksCombinator::IsInExcluded(DailyTaskType type) {
    // The setting is read on each call, so a type that was allowed when a set was drawn can count
    // as excluded later. DailyTasksManager uses this to replace such a set.
    const bool ads = RemoteConfigManger::Instance().IsAdRewardedEnabled();
    return Contains(ads ? DailyTaskTypeLists::typesExcluded : DailyTaskTypeLists::typesExcludedNoAds, type);
}

std::vector<DailyTaskType> DailyTasksCombinator::GenerateTasksTypesByTiers(eng::Random& random) {
    std::vector<DailyTaskType> tiers;
    for (int tier = 0; tier < 4; ++tier) {
        DailyTaskType type;
        // Draws again until the type is allowed and new to the set. This comes to an end because
        // at least ten types are allowed and at most three are already taken.
        do {
            type = Draw(random, DailyTaskTypeLists::types);
        } while (IsInExcluded(type) || Contains(tiers, type));
        tiers.push_back(type);
    }
    // Added by hand as the fifth entry, since it is not among the types that can be drawn.
    tiers.push_back(DailyTaskType::COMPLETE_ALL_TASKS);
    return tiers;
}

std::vector<RewardType> DailyTasksCombinator::GenerateRewardsTypesByTiers(eng::Random& random) {
    std::vector<RewardType> tiers;
    // Without energy one list serves all five tiers and nothing is compared with earlier draws, so
    // a reward may repeat.
    if (!RemoteConfigManger::Instance().IsGlobalEnergyEnabled()) {
        for (int tier = 0; tier < 5; ++tier)
            tiers.push_back(Draw(random, RewardTypeInfo::dailyTasksRewardTypesWithoutEnergetics));
        return tiers;
    }
    const std::vector<RewardType>* lists[] = {
        &RewardTypeInfo::dailyTasksRewardTypesTier1, &RewardTypeInfo::dailyTasksRewardTypesTier2,
        &RewardTypeInfo::dailyTasksRewardTypesTier3, &RewardTypeInfo::dailyTasksRewardTypesTier4,
        &RewardTypeInfo::dailyTasksRewardTypesTier5};
    // No reward may repeat here, so each tier's list must still offer a type that the tiers before
    // it have not taken; otherwise the inner loop would not end.
    for (const std::vector<RewardType>* list : lists) {
        RewardType type;
        do {
            type = Draw(random, *list);
        } while (Contains(tiers, type));
        tiers.push_back(type);
    }
    return tiers;
}

std::vector<DailyTask> DailyTasksCombinator::GenerateDailyTasks() {
    eng::Random random(DrawSeed());
    return GenerateDailyTasks(random);
}

std::vector<DailyTask> DailyTasksCombinator::GenerateDailyTasks(eng::Random& random) {
    // Has to come before the amounts are read below, which would otherwise be missing or follow
    // older settings.
    InitTasksAndRewards();
    // Wins from before this set must not count towards a new win-in-a-row task.
    DailyTasksManager::Instance().SetWinsRow(0);

    // Types are drawn before rewards from the same source. Swapping the two lines would change the
    // set that a given seed produces.
    const std::vector<DailyTaskType> types = GenerateTasksTypesByTiers(random);
    const std::vector<RewardType> rewards = GenerateRewardsTypesByTiers(random);
    const std::map<DailyTaskType, int>* targets[] = {&tier1Tasks, &tier2Tasks, &tier3Tasks, &tier4Tasks};
    const std::map<RewardType, int>* amounts[] = {&tier1Rewards, &tier2Rewards, &tier3Rewards, &tier4Rewards,
                                                  &tier5Rewards};
    std::vector<DailyTask> tasks;
    for (int tier = 0; tier < 5; ++tier) {
        DailyTask task;
        task.taskId = tier + 1;
        task.taskType = static_cast<int>(types[static_cast<std::size_t>(tier)]);
        task.tier = tier;
        // There are only four target tables, so the fifth tier must not index them. For example,
        // WIN_MATCH at tier index 1 reads tier2Tasks and gets 5.
        task.taskAmount =
            tier < 4 ? targets[tier]->at(types[static_cast<std::size_t>(tier)]) : COMPLETE_ALL_TASKS_AMOUNT;
        task.rewardType = static_cast<int>(rewards[static_cast<std::size_t>(tier)]);
        task.rewardAmount = amounts[tier]->at(rewards[static_cast<std::size_t>(tier)]);
        tasks.push_back(task);
    }
    return tasks;
}

}  // namespace sky
