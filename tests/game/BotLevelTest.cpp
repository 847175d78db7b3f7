// The bot's level: the stored index, its adaptation to the player's results, and the five values
// each level reads from the remote settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bot/BotControl.h"
#include "game/bot/BotLevelManager.h"
#include "game/core/PlayerPrefExtension.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RemoteSettings.h"
#include "support/EngineFixture.h"

namespace {

using sky::BotLevel;
using sky::BotLevelManager;
using sky::MatchResultStatus;

// Puts the raw index under the manager's own key without any range check, so a test can also plant
// values such as -7 or 99 that name no level.
void StoreLevel(int index) {
    sky::PlayerPrefExtension::SetInt(BotLevelManager::KEY_BOT_LEVEL, index);
}
// The fallback of -100 matches no index these tests expect, so a key that was never written fails
// the comparison instead of passing for level 0.
int StoredLevel() {
    return sky::PlayerPrefExtension::GetInt(BotLevelManager::KEY_BOT_LEVEL, -100);
}

class BotLevelTest : public test::EngineFixture {};

// One expected row per stored index. Between neighbouring rows each value moves by a fixed step:
// +20, -7, +20, -7 and -125.
struct LevelRow {
    int index;
    int jumpKickOrBlock;
    int failKickTime;
    int prediction;
    int failKick;
    float triggerDelay;
};

TEST_F(BotLevelTest, EachLevelReadsItsValuesFromTheDefaultSettings) {
    const std::vector<LevelRow> table = {
        {0, 20, 30, 20, 30, 500.0f}, {1, 40, 23, 40, 23, 375.0f}, {2, 60, 16, 60, 16, 250.0f},
        {3, 80, 9, 80, 9, 125.0f},   {4, 100, 2, 100, 2, 0.0f},
    };
    for (const LevelRow& row : table) {
        SCOPED_TRACE("stored level " + std::to_string(row.index));
        // The index is stored before the manager is built, so the manager starts from this row's
        // level and not from the previous row's.
        StoreLevel(row.index);
        const BotLevelManager levels;
        EXPECT_EQ(levels.GetLevel(), static_cast<BotLevel>(row.index));
        EXPECT_EQ(levels.GetProbabilityJumpKickOrBlock(), row.jumpKickOrBlock);
        EXPECT_EQ(levels.GetProbabilityFailKickTime(), row.failKickTime);
        EXPECT_EQ(levels.GetProbabilityPrediction(), row.prediction);
        EXPECT_EQ(levels.GetProbabilityFailKick(), row.failKick);
        EXPECT_FLOAT_EQ(levels.GetTriggerDelay(), row.triggerDelay);
    }
}

TEST_F(BotLevelTest, ServerValuesReplaceTheDefaultsAndAreReadOnEveryCall) {
    StoreLevel(2);
    const BotLevelManager levels;
    // This read under the default settings comes first on purpose: the same manager must give 5
    // after the swap below, which a value cached here or at construction would not.
    EXPECT_EQ(levels.GetProbabilityPrediction(), 60);

    // Each value comes from its own pair of keys; mixing two pairs up would show here.
    eng::Engine::Instance().Services().RemoteSettings().SetDefaults(
        {
            {"bot_level_jump_kick_or_block_probabiblty_first", "0"},
            {"bot_level_jump_kick_or_block_probabiblty_second", "40"},
            {"bot_level_fail_kick_time_probability_first", "50"},
            {"bot_level_fail_kick_time_probability_second", "10"},
            {"bot_level_prediction_probability_first", "1"},
            {"bot_level_prediction_probability_second", "9"},
            {"bot_level_fail_kick_probability_first", "-8"},
            {"bot_level_fail_kick_probability_second", "0"},
            {"bot_level_trigger_delay_first", "1000"},
            {"bot_level_trigger_delay_second", "200"},
        },
        {});
    // At level 2 a value is the first setting plus two quarter steps. Here that is 0 + 2 * (40 -
    // 0) / 4 = 20, and for the fail kick time 50 + 2 * (10 - 50) / 4 = 30. The five results all
    // differ, so a getter that read another pair's keys would fail.
    EXPECT_EQ(levels.GetProbabilityJumpKickOrBlock(), 20);
    EXPECT_EQ(levels.GetProbabilityFailKickTime(), 30);
    EXPECT_EQ(levels.GetProbabilityPrediction(), 5);
    // A negative setting passes through without being clamped to zero: -8 + 2 * 2 = -4.
    EXPECT_EQ(levels.GetProbabilityFailKick(), -4);
    EXPECT_FLOAT_EQ(levels.GetTriggerDelay(), 600.0f);
}

// The range is split into four steps, and the division drops its fraction before it is multiplied
// by the level. For 30 to 0 the step is -30 / 4 = -7, so the top level gets 30 - 28 = 2 and never
// quite reaches the second value.
TEST_F(BotLevelTest, ValueByLevelStepsInWholeNumbersTowardZero) {
    struct Row {
        BotLevel level;
        int down;  // 30 -> 0: a step of -7, so the top keeps 2
        int up;    // 20 -> 100: a step of 20
        int odd;   // 0 -> -5: a step of -1 (not -2)
    };
    // UNDEFINED gives 0 for each range, not the range's first value.
    const std::vector<Row> table = {
        {BotLevel::BEGGINER, 30, 20, 0},      {BotLevel::MASTER, 23, 40, -1},
        {BotLevel::PROFESSIONAL, 16, 60, -2}, {BotLevel::EXPERT, 9, 80, -3},
        {BotLevel::LEGENDARY, 2, 100, -4},    {BotLevel::UNDEFINED, 0, 0, 0},
    };
    BotLevelManager levels;
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(sky::ToString(row.level)));
        // Sets the field directly, leaving the stored index alone, so only the arithmetic is under
        // test.
        levels.level = row.level;
        EXPECT_EQ(levels.GetValueByLevel(30, 0), row.down);
        EXPECT_EQ(levels.GetValueByLevel(20, 100), row.up);
        EXPECT_EQ(levels.GetValueByLevel(0, -5), row.odd);
    }
}

TEST_F(BotLevelTest, LevelFollowsARunOfResultsWithinItsBounds) {
    struct Step {
        MatchResultStatus result;
        int expected;
    };
    // A win adds one and a loss takes one, while a draw or a technical loss changes nothing.
    // Results at a bound are not saved up: after two extra wins at 4, the first loss already gives
    // 3.
    const std::vector<Step> run = {
        {MatchResultStatus::WIN, 1},
        {MatchResultStatus::DRAW, 1},
        {MatchResultStatus::WIN, 2},
        {MatchResultStatus::WIN, 3},
        {MatchResultStatus::TECHNICAL_LOSE, 3},
        {MatchResultStatus::WIN, 4},
        {MatchResultStatus::WIN, 4},
        {MatchResultStatus::WIN, 4},
        {MatchResultStatus::LOSE, 3},
        {MatchResultStatus::LOSE, 2},
        {MatchResultStatus::DRAW, 2},
        {MatchResultStatus::LOSE, 1},
        {MatchResultStatus::LOSE, 0},
        {MatchResultStatus::LOSE, 0},
        {MatchResultStatus::TECHNICAL_LOSE, 0},
        {MatchResultStatus::WIN, 1},
    };
    // One manager lives through the whole run, so each expected level builds on the step before it
    // and the order of the rows matters.
    BotLevelManager levels;
    ASSERT_EQ(levels.GetLevel(), BotLevel::BEGGINER);  // nothing stored yet
    for (std::size_t i = 0; i < run.size(); ++i) {
        SCOPED_TRACE("result #" + std::to_string(i));
        levels.UpdateLevel(run[i].result);
        EXPECT_EQ(levels.GetLevel(), static_cast<BotLevel>(run[i].expected));
        EXPECT_EQ(StoredLevel(), run[i].expected);
        // A new match reads what the last one stored.
        EXPECT_EQ(BotLevelManager().GetLevel(), static_cast<BotLevel>(run[i].expected));
    }
}

TEST_F(BotLevelTest, StoredLevelOutsideTheKnownLevelsReadsAsTheNearestOne) {
    struct Row {
        int stored;
        BotLevel read;
        MatchResultStatus result;
        int storedAfter;
    };
    // The stored index is brought into range before the result counts: -7 becomes 0 and a win
    // makes it 1, while 99 becomes 4 and a loss makes it 3. The draw row shows that the corrected
    // level is written back even when the result itself changes nothing, as 12 is stored as 4.
    const std::vector<Row> table = {
        {-1, BotLevel::BEGGINER, MatchResultStatus::LOSE, 0},
        {-7, BotLevel::BEGGINER, MatchResultStatus::WIN, 1},
        {5, BotLevel::LEGENDARY, MatchResultStatus::WIN, 4},
        {99, BotLevel::LEGENDARY, MatchResultStatus::LOSE, 3},
        {12, BotLevel::LEGENDARY, MatchResultStatus::DRAW, 4},
    };
    for (const Row& row : table) {
        SCOPED_TRACE("stored " + std::to_string(row.stored));
        StoreLevel(row.stored);
        BotLevelManager levels;
        EXPECT_EQ(levels.GetLevel(), row.read);
        // A broken level must never index past the level values.
        EXPECT_GE(levels.GetProbabilityJumpKickOrBlock(), 20);
        // 20 and 100 are this value's results at the lowest and the highest level under the
        // default settings.
        EXPECT_LE(levels.GetProbabilityJumpKickOrBlock(), 100);
        levels.UpdateLevel(row.result);
        EXPECT_EQ(StoredLevel(), row.storedAfter);
    }
}

TEST_F(BotLevelTest, DriverReportsAndAdaptsTheStoredLevel) {
    StoreLevel(3);
    eng::SceneObject& object = ActiveScene().CreateObject("BotControl");
    auto& driver = object.AddComponent<sky::BotControl>();
    // Character, opponent and ball are all null here: reporting and adapting the level must work
    // without them.
    driver.Init(nullptr, nullptr, nullptr, sky::AIControlMode::GAMEPLAY);
    EXPECT_EQ(driver.GetBotLevel(), BotLevel::EXPERT);
    // The win has to show both in the driver's own answer and in the stored index, which go from 3
    // to 4 together.
    driver.UpdateBotLevel(MatchResultStatus::WIN);
    EXPECT_EQ(driver.GetBotLevel(), BotLevel::LEGENDARY);
    EXPECT_EQ(StoredLevel(), 4);
    EXPECT_EQ(driver.GetAILevelListener(), nullptr);
}

}  // namespace
