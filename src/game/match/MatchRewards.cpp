/*
 * Works out a match's rewards from its result, the remote settings and the player's state. Compute
 * picks the base amounts for the result, scales experience by level, adds level and fan parts to
 * the coins, and lets one setting switch crystals on or off. It only calculates: nothing is stored
 * or paid here. Fractional amounts go through ToInt, which keeps them within int.
 */
#include "game/match/MatchRewards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "game/profile/CurrencyManager.h"
#include "game/settings/RemoteConfigManger.h"

namespace sky {

namespace {

struct Bases {
    int experience;
    int coins;
    int crystals;
    int fans;
};

Bases BasesFor(MatchResultStatus result, const RemoteConfigManger& config) {
    switch (result) {
        case MatchResultStatus::WIN:
            return {config.GetMatchWinExpBaseReward(), config.GetMatchWinCoinsBaseReward(),
                    config.GetMatchWinCrystalsReward(), config.GetMatchWinFansBaseReward()};
        case MatchResultStatus::DRAW:
            return {config.GetMatchDrawExpBaseReward(), config.GetMatchDrawCoinsBaseReward(),
                    config.GetMatchDrawCrystalsBaseReward(), config.GetMatchDrawFansBaseReward()};
        case MatchResultStatus::LOSE:
            return {config.GetMatchLoseExpBaseReward(), config.GetMatchLoseCoinsBaseReward(),
                    config.GetMatchLoseCrystalsBaseReward(), config.GetMatchLoseFansBaseReward()};
        case MatchResultStatus::TECHNICAL_LOSE:
            return {config.GetMatchTechnicalLoseExpBaseReward(),
                    config.GetMatchTechnicalLoseCoinsBaseReward(),
                    config.GetMatchTechnicalLoseCrystalsBaseReward(),
                    config.GetMatchTechnicalLoseFansBaseReward()};
    }
    // Reached only by a value that matches none of the cases, such as a number cast to the enum.
    throw std::invalid_argument("Unknown MatchResultStatus");
}

// Casting a double outside int's range is undefined, so the value is clamped first: 3e9 becomes
// 2147483647. NaN and infinity give 0, and fractions are cut toward zero, 2.9 to 2 and -2.9 to -2.
int ToInt(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

int MatchRewards::PointsFor(MatchResultStatus result) {
    switch (result) {
        case MatchResultStatus::WIN:
            return 3;
        case MatchResultStatus::DRAW:
            return 1;
        case MatchResultStatus::LOSE:
        case MatchResultStatus::TECHNICAL_LOSE:
            return 0;
    }
    throw std::invalid_argument("Unknown MatchResultStatus");
}

MatchRewards MatchRewards::Compute(MatchResultStatus result, int fans, int level, float charismaPercent) {
    const RemoteConfigManger& config = RemoteConfigManger::Instance();
    const Bases bases = BasesFor(result, config);
    // The map's at() throws for a missing key, so level 0 reads the entry of level 1 and level 200
    // that of MAX_LEVEL.
    const int levelInTable = std::clamp(level, 1, CurrencyManager::MAX_LEVEL);

    MatchRewards rewards;
    rewards.points = PointsFor(result);
    // Truncated toward zero, as the float product is.
    rewards.experience = ToInt(static_cast<double>(CurrencyManager::levelToExpMultiplierMap.at(levelInTable) *
                                                   static_cast<float>(bases.experience)));

    // Fans times charisma, then times the multiplier, all in single precision; ties to even.
    float byFans = static_cast<float>(fans) * charismaPercent;
    byFans *= static_cast<float>(config.GetCoinsByFansMultiplier());
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The minimum applies after
    // rounding, so a player with no fans or no charisma still gets it.
    const int fansPart = std::max(CurrencyManager::MIN_COINS_BY_FANS_REWARD, ToInt(std::nearbyint(byFans)));
    // Summed in double, so a huge total is capped by ToInt instead of overflowing int.
    rewards.coins =
        ToInt(static_cast<double>(bases.coins) +
              static_cast<double>(level) * config.GetMatchOverCoinsByLevelMultiplier() + fansPart);

    // The win setting is the switch for the other results too: while it is 0, a draw with a
    // crystals base of 1 pays none.
    rewards.crystalsOn = config.GetMatchWinCrystalsReward() != 0;
    rewards.crystals = rewards.crystalsOn ? bases.crystals : 0;
    rewards.fans = bases.fans;
    return rewards;
}

}  // namespace sky
