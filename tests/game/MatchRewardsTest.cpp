// What a match pays by result, level, fans and charisma, in the single-precision arithmetic the
// reward formulas are written in (the expected values were worked out in 32-bit floats by hand).

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "game/match/MatchRewards.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using sky::MatchResultStatus;
using sky::MatchRewards;

struct RewardCase {
    const char* name;
    MatchResultStatus result;
    int fans;
    int level;
    int charisma;  ///< total charisma level; the formula takes charisma / 100
    int experience;
    int coins;
    int crystals;
    int fansReward;
    int points;
};

class Rewards : public test::EngineFixture, public ::testing::WithParamInterface<RewardCase> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
    }
};

TEST_P(Rewards, ByResultLevelFansCharisma) {
    const RewardCase& c = GetParam();
    const MatchRewards r =
        MatchRewards::Compute(c.result, c.fans, c.level, static_cast<float>(c.charisma) / 100.0f);
    EXPECT_EQ(r.experience, c.experience);
    EXPECT_EQ(r.coins, c.coins);
    EXPECT_EQ(r.crystals, c.crystals);
    EXPECT_EQ(r.fans, c.fansReward);
    EXPECT_EQ(r.points, c.points);
    EXPECT_TRUE(r.crystalsOn);
}

// Coins = base + level x 10 + max(1, round-half-even(fans x charisma% x 2)); experience = the
// level's multiplier (1.0 + 0.2 per ten levels, 3.4 at 130) x base, truncated.
INSTANTIATE_TEST_SUITE_P(
    Table, Rewards,
    ::testing::Values(
        // A fresh profile: level 1, the first fans, the starting characters' charisma.
        RewardCase{"FreshWinNoCharisma", MatchResultStatus::WIN, 50, 1, 0, 150, 161, 3, 3, 3},
        RewardCase{"FreshWin", MatchResultStatus::WIN, 50, 1, 12, 150, 172, 3, 3, 3},
        RewardCase{"FreshDrawNoFans", MatchResultStatus::DRAW, 0, 1, 0, 70, 61, 1, 1, 1},
        RewardCase{"FreshTechnicalLoss", MatchResultStatus::TECHNICAL_LOSE, 50, 1, 12, 10, 32, 0, -2, 0},
        // Higher levels: the level's coins and the experience multiplier grow.
        RewardCase{"LossAtLevel5", MatchResultStatus::LOSE, 200, 5, 10, 30, 110, 0, -1, 0},
        RewardCase{"WinAtLevel10", MatchResultStatus::WIN, 1000, 10, 20, 180, 650, 3, 3, 3},
        RewardCase{"DrawAtLevel25", MatchResultStatus::DRAW, 333, 25, 7, 98, 347, 1, 1, 1},
        RewardCase{"TechnicalLossAtLevel57", MatchResultStatus::TECHNICAL_LOSE, 80, 57, 33, 20, 633, 0, -2,
                   0},
        RewardCase{"DrawAtLevel99", MatchResultStatus::DRAW, 49, 99, 12, 196, 1052, 1, 1, 1},
        RewardCase{"WinAtTheLastLevel", MatchResultStatus::WIN, 0, 130, 0, 510, 1451, 3, 3, 3},
        // The fans' coins round half to even: 1.25 x 2 = 2.5 gives 2, 1.75 x 2 = 3.5 gives 4.
        RewardCase{"FansCoinsTieRoundsDown", MatchResultStatus::LOSE, 125, 1, 1, 30, 32, 0, -1, 0},
        RewardCase{"FansCoinsTieRoundsUp", MatchResultStatus::LOSE, 175, 1, 1, 30, 34, 0, -1, 0}),
    [](const auto& test) { return std::string(test.param.name); });

class MatchRewardsSettings : public test::EngineFixture {
protected:
    void Use(const eng::RemoteValueMap& overrides) {
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>(overrides));
    }
};

TEST_F(MatchRewardsSettings, NoWinCrystalsMeansNoCrystalsForAnyResult) {
    Use({{"match_win_crystals_reward", "0"}, {"match_draw_crystals_base_reward", "1"}});
    for (MatchResultStatus result : {MatchResultStatus::WIN, MatchResultStatus::DRAW, MatchResultStatus::LOSE,
                                     MatchResultStatus::TECHNICAL_LOSE}) {
        const MatchRewards r = MatchRewards::Compute(result, 50, 1, 0.0f);
        EXPECT_EQ(r.crystals, 0) << sky::ToString(result);
        EXPECT_FALSE(r.crystalsOn);
    }
}

TEST_F(MatchRewardsSettings, EveryBaseAndMultiplierComesFromTheSettings) {
    Use({{"match_lose_coins_base_reward", "40"},
         {"match_lose_exp_base_reward", "50"},
         {"match_lose_fans_base_reward", "-4"},
         {"match_lose_crystals_base_reward", "2"},
         {"match_over_coins_by_level_multipliyer", "7"},
         {"coins_by_fans_multiplier", "3"}});
    // 40 + 12 x 7 + round(100 x 0.5 x 3) = 274; 1.2 x 50 = 60.
    const MatchRewards r = MatchRewards::Compute(MatchResultStatus::LOSE, 100, 12, 0.5f);
    EXPECT_EQ(r, (MatchRewards{0, 60, 274, 2, -4, true}));
}

TEST_F(MatchRewardsSettings, AResultOutsideTheFourIsRefused) {
    Use({});
    EXPECT_THROW(MatchRewards::Compute(static_cast<MatchResultStatus>(7), 0, 1, 0.0f), std::invalid_argument);
}

}  // namespace
