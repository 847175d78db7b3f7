// Remote settings as the game reads them: defaults on an offline first run, server values from
// a file or an address, bad values falling back with one log line, values kept for the next
// run, and the few values the getters refuse because they would break the game.
#include <gtest/gtest.h>

#include <fstream>

#include "game/settings/RemoteConfigManger.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "support/TempDir.h"
#include "support/TinyHttpServer.h"

namespace {

using sky::RemoteConfigManger;
// Start of the line a getter logs when it cannot convert a value; the tests count by this prefix.
// A number that converts but lies outside its range gets a different line, "Remote config value
// ... cannot be used", so a count of 0 here does not mean that all values were accepted.
constexpr const char* UNABLE = "Unable to get remote config value. Exception: ";

// The usual order in a test is ServeFile() first, then InitAndWait(), because Init() starts the
// fetch from whatever source is configured by then. A LogCapture goes before InitAndWait() to see
// the lines of the fetch, or after it to see the getters' lines alone.
class RemoteConfigTest : public test::EngineFixture {
protected:
    // Asks for the instance on each call instead of keeping a reference: ResetEngine() takes the
    // manager away, and the next Instance() makes another.
    RemoteConfigManger& Config() { return RemoteConfigManger::Instance(); }

    /// Points the remote settings at a file holding `json` (or at no file when empty).
    void ServeFile(const std::string& json) {
        // Starts from a fresh config, so only the file is set here; the tests that fetch from an
        // address set only remoteSettingsUrl in the same way.
        eng::OnlineServicesConfig config;
        config.remoteSettingsFile = dir_ / "remote_settings.json";
        // Clears what an earlier call in the same test wrote. ActivatedValuesAreKeptForTheNextRun
        // needs this: with the first file still there, its second run would simply fetch 90 again.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(config.remoteSettingsFile);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the services learn the path. With empty text the path is still configured but
        // leads to no file, and the fetch fails.
        if (!json.empty()) std::ofstream(config.remoteSettingsFile) << json;
        Engine().Services().Configure(config);
    }

    /// Init(), then frames until the fetch has ended.
    void InitAndWait() {
        // Ready means that the fetch has ended, well or badly, so tests of failing fetches use
        // this helper too. A failed ASSERT_TRUE leaves only this helper; the calling test goes on
        // to its own checks.
        Config().Init();
        ASSERT_TRUE(test::PumpFramesUntil([&] { return Config().IsRemoteConfigReady(); }));
    }

    // gtest builds a new fixture object for each test, so files are not shared between tests.
    // Within one test the directory survives ResetEngine(), which lets a second run find the first
    // run's store.
    test::TempDir dir_;
};

// One row of the defaults table. The name only labels a failure, since the loop over the table
// would otherwise not tell which getter was wrong.
struct IntGetterCase {
    const char* name;
    // A pointer to a const member function, called as (Config().*c.getter)(). It needs no object
    // until the call, so the table can be built before there is an engine or a manager.
    int (RemoteConfigManger::*getter)() const;
    int expected;
};

// Every integer getter with its default.
const IntGetterCase INT_DEFAULTS[] = {
    {"GetTypeControl", &RemoteConfigManger::GetTypeControl, 1},
    {"GetMatchDuration", &RemoteConfigManger::GetMatchDuration, 45},
    {"GetGlobalEnergyRestoreType", &RemoteConfigManger::GetGlobalEnergyRestoreType, 1},
    {"GetGlobalEnergyRestoreCrystalsAmount", &RemoteConfigManger::GetGlobalEnergyRestoreCrystalsAmount, 20},
    {"GetSkinItemsCostMultiplier", &RemoteConfigManger::GetSkinItemsCostMultiplier, 1},
    {"GetSkillUpgradeBaseCost", &RemoteConfigManger::GetSkillUpgradeBaseCost, 50},
    {"GetSkillsResetCost", &RemoteConfigManger::GetSkillsResetCost, 1000},
    {"GetInitFansAmount", &RemoteConfigManger::GetInitFansAmount, 50},
    {"GetCoinsByFansMultiplier", &RemoteConfigManger::GetCoinsByFansMultiplier, 2},
    {"GetMatchOverCoinsByLevelMultiplier", &RemoteConfigManger::GetMatchOverCoinsByLevelMultiplier, 10},
    {"GetMainScreenCoinsByLevelMultiplier", &RemoteConfigManger::GetMainScreenCoinsByLevelMultiplier, 40},
    {"GetMatchWinCrystalsReward", &RemoteConfigManger::GetMatchWinCrystalsReward, 3},
    {"GetMatchOverAdRewardsMultiplier", &RemoteConfigManger::GetMatchOverAdRewardsMultiplier, 2},
    {"GetLeagueSeasonDuration", &RemoteConfigManger::GetLeagueSeasonDuration, 10080},
    {"GetMatchesBeforeFirstInterstitial", &RemoteConfigManger::GetMatchesBeforeFirstInterstitial, 0},
    {"GetInterstitialMatchPeriod", &RemoteConfigManger::GetInterstitialMatchPeriod, 2},
    {"GetStartSessionCountFirstReviewDialog", &RemoteConfigManger::GetStartSessionCountFirstReviewDialog, 3},
    {"GetStartSessionCountStepReviewDialog", &RemoteConfigManger::GetStartSessionCountStepReviewDialog, 2},
    {"GetStartSessionCountStepControlDialog", &RemoteConfigManger::GetStartSessionCountStepControlDialog, 5},
    {"GetPointsCountReviewDialog", &RemoteConfigManger::GetPointsCountReviewDialog, 6},
    {"GetMatchWinCoinsBaseReward", &RemoteConfigManger::GetMatchWinCoinsBaseReward, 150},
    {"GetMatchWinFansBaseReward", &RemoteConfigManger::GetMatchWinFansBaseReward, 3},
    {"GetMatchWinExpBaseReward", &RemoteConfigManger::GetMatchWinExpBaseReward, 150},
    {"GetMatchDrawCoinsBaseReward", &RemoteConfigManger::GetMatchDrawCoinsBaseReward, 50},
    {"GetMatchDrawCrystalsBaseReward", &RemoteConfigManger::GetMatchDrawCrystalsBaseReward, 1},
    {"GetMatchDrawFansBaseReward", &RemoteConfigManger::GetMatchDrawFansBaseReward, 1},
    {"GetMatchDrawExpBaseReward", &RemoteConfigManger::GetMatchDrawExpBaseReward, 70},
    {"GetMatchLoseCoinsBaseReward", &RemoteConfigManger::GetMatchLoseCoinsBaseReward, 20},
    {"GetMatchLoseCrystalsBaseReward", &RemoteConfigManger::GetMatchLoseCrystalsBaseReward, 0},
    {"GetMatchLoseFansBaseReward", &RemoteConfigManger::GetMatchLoseFansBaseReward, -1},
    {"GetMatchLoseExpBaseReward", &RemoteConfigManger::GetMatchLoseExpBaseReward, 30},
    {"GetMatchTechnicalLoseCoinsBaseReward", &RemoteConfigManger::GetMatchTechnicalLoseCoinsBaseReward, 10},
    {"GetMatchTechnicalLoseCrystalsBaseReward", &RemoteConfigManger::GetMatchTechnicalLoseCrystalsBaseReward,
     0},
    {"GetMatchTechnicalLoseFansBaseReward", &RemoteConfigManger::GetMatchTechnicalLoseFansBaseReward, -2},
    {"GetMatchTechnicalLoseExpBaseReward", &RemoteConfigManger::GetMatchTechnicalLoseExpBaseReward, 10},
    {"GetDRDay1Coins", &RemoteConfigManger::GetDRDay1Coins, 500},
    {"GetDRDay2Crystals", &RemoteConfigManger::GetDRDay2Crystals, 20},
    {"GetDRDay3Energetics", &RemoteConfigManger::GetDRDay3Energetics, 1},
    {"GetDRDay3Coins", &RemoteConfigManger::GetDRDay3Coins, 1000},
    {"GetDRDay4Crystals", &RemoteConfigManger::GetDRDay4Crystals, 40},
    {"GetDRDay5Energetics", &RemoteConfigManger::GetDRDay5Energetics, 2},
    {"GetDRDay5Coins", &RemoteConfigManger::GetDRDay5Coins, 2000},
    {"GetDRDay6Coins", &RemoteConfigManger::GetDRDay6Coins, 3000},
    {"GetDRDay7Crystals", &RemoteConfigManger::GetDRDay7Crystals, 100},
    {"GetDTUpdatePeriodHours", &RemoteConfigManger::GetDTUpdatePeriodHours, 4},
    {"GetDTRewardBaseCoins", &RemoteConfigManger::GetDTRewardBaseCoins, 200},
    {"GetDTRewardBaseCrystals", &RemoteConfigManger::GetDTRewardBaseCrystals, 10},
    {"GetDTRewardBaseExp", &RemoteConfigManger::GetDTRewardBaseExp, 100},
    {"GetDTRewardBaseFans", &RemoteConfigManger::GetDTRewardBaseFans, 1},
    {"GetDTRewardEnergeticsTier1", &RemoteConfigManger::GetDTRewardEnergeticsTier1, 0},
    {"GetDTRewardEnergeticsTier2", &RemoteConfigManger::GetDTRewardEnergeticsTier2, 0},
    {"GetDTRewardEnergeticsTier3", &RemoteConfigManger::GetDTRewardEnergeticsTier3, 0},
    {"GetDTRewardEnergeticsTier4", &RemoteConfigManger::GetDTRewardEnergeticsTier4, 1},
    {"GetDTRewardEnergeticsTier5", &RemoteConfigManger::GetDTRewardEnergeticsTier5, 3},
    {"GetDTRewardTier2Multiplier", &RemoteConfigManger::GetDTRewardTier2Multiplier, 2},
    {"GetDTRewardTier3Multiplier", &RemoteConfigManger::GetDTRewardTier3Multiplier, 4},
    {"GetDTRewardTier4Multiplier", &RemoteConfigManger::GetDTRewardTier4Multiplier, 10},
    {"GetDTRewardTier5Multiplier", &RemoteConfigManger::GetDTRewardTier5Multiplier, 20},
    {"GetLeague1RewardCoins", &RemoteConfigManger::GetLeague1RewardCoins, 400000},
    {"GetLeague2RewardCoins", &RemoteConfigManger::GetLeague2RewardCoins, 300000},
    {"GetLeague3RewardCoins", &RemoteConfigManger::GetLeague3RewardCoins, 250000},
    {"GetLeague4RewardCoins", &RemoteConfigManger::GetLeague4RewardCoins, 200000},
    {"GetLeague5RewardCoins", &RemoteConfigManger::GetLeague5RewardCoins, 160000},
    {"GetLeague6RewardCoins", &RemoteConfigManger::GetLeague6RewardCoins, 130000},
    {"GetLeague7RewardCoins", &RemoteConfigManger::GetLeague7RewardCoins, 100000},
    {"GetLeague8RewardCoins", &RemoteConfigManger::GetLeague8RewardCoins, 70000},
    {"GetLeague9RewardCoins", &RemoteConfigManger::GetLeague9RewardCoins, 50000},
    {"GetLeague10RewardCoins", &RemoteConfigManger::GetLeague10RewardCoins, 30000},
    {"GetLeague11RewardCoins", &RemoteConfigManger::GetLeague11RewardCoins, 15000},
    {"GetLeague12RewardCoins", &RemoteConfigManger::GetLeague12RewardCoins, 5000},
    {"GetLeague1RewardCrystals", &RemoteConfigManger::GetLeague1RewardCrystals, 2500},
    {"GetLeague2RewardCrystals", &RemoteConfigManger::GetLeague2RewardCrystals, 2200},
    {"GetLeague3RewardCrystals", &RemoteConfigManger::GetLeague3RewardCrystals, 2000},
    {"GetLeague4RewardCrystals", &RemoteConfigManger::GetLeague4RewardCrystals, 1800},
    {"GetLeague5RewardCrystals", &RemoteConfigManger::GetLeague5RewardCrystals, 1600},
    {"GetLeague6RewardCrystals", &RemoteConfigManger::GetLeague6RewardCrystals, 1400},
    {"GetLeague7RewardCrystals", &RemoteConfigManger::GetLeague7RewardCrystals, 1200},
    {"GetLeague8RewardCrystals", &RemoteConfigManger::GetLeague8RewardCrystals, 1000},
    {"GetLeague9RewardCrystals", &RemoteConfigManger::GetLeague9RewardCrystals, 700},
    {"GetLeague10RewardCrystals", &RemoteConfigManger::GetLeague10RewardCrystals, 500},
    {"GetLeague11RewardCrystals", &RemoteConfigManger::GetLeague11RewardCrystals, 300},
    {"GetLeague12RewardCrystals", &RemoteConfigManger::GetLeague12RewardCrystals, 100},
    {"GetStaminaCostLightKick", &RemoteConfigManger::GetStaminaCostLightKick, 170},
    {"GetStaminaCostKick", &RemoteConfigManger::GetStaminaCostKick, 170},
    {"GetStaminaCostJumpKick", &RemoteConfigManger::GetStaminaCostJumpKick, 220},
    {"GetStaminaCostBicycleKick", &RemoteConfigManger::GetStaminaCostBicycleKick, 330},
    {"GetStaminaCostBlockKick", &RemoteConfigManger::GetStaminaCostBlockKick, 220},
    {"GetBotLevelJumpKickOrBlockProbabilityFirst",
     &RemoteConfigManger::GetBotLevelJumpKickOrBlockProbabilityFirst, 20},
    {"GetBotLevelJumpKickOrBlockProbabilitySecond",
     &RemoteConfigManger::GetBotLevelJumpKickOrBlockProbabilitySecond, 100},
    {"GetBotLevelKickTimeProbabilityFirst", &RemoteConfigManger::GetBotLevelKickTimeProbabilityFirst, 30},
    {"GetBotLevelKickTimeProbabilitySecond", &RemoteConfigManger::GetBotLevelKickTimeProbabilitySecond, 0},
    {"GetBotLevelPredictionProbabilityFirst", &RemoteConfigManger::GetBotLevelPredictionProbabilityFirst, 20},
    {"GetBotLevelPredictionProbabilitySecond", &RemoteConfigManger::GetBotLevelPredictionProbabilitySecond,
     100},
    {"GetBotLevelKickProbabilityFirst", &RemoteConfigManger::GetBotLevelKickProbabilityFirst, 30},
    {"GetBotLevelKickProbabilitySecond", &RemoteConfigManger::GetBotLevelKickProbabilitySecond, 0},
    {"GetBotLevelTriggerDelayFirst", &RemoteConfigManger::GetBotLevelTriggerDelayFirst, 500},
    {"GetBotLevelTriggerDelaySecond", &RemoteConfigManger::GetBotLevelTriggerDelaySecond, 0},
};

// With no file the fetch fails, yet the manager still becomes ready and each getter gives its
// default. A failed fetch must not keep the game waiting.
TEST_F(RemoteConfigTest, AnOfflineFirstRunStartsWithEveryDefault) {
    ServeFile("");  // nothing to fetch
    // Created before Init(), since the lines of the fetch itself are counted below.
    test::LogCapture log;
    Config().Init();
    // Even with nothing to fetch, the end is not reported inside Init(). Callers have to let
    // frames run before they ask again.
    EXPECT_FALSE(Config().IsRemoteConfigReady());
    ASSERT_TRUE(test::PumpFramesUntil([&] { return Config().IsRemoteConfigReady(); }));

    // One line of each kind: the set-up, the start of the fetch, its failed end, and the reason. A
    // second Init() or a repeated completion would raise one of these counts.
    EXPECT_EQ(log.CountEqual("RemoteConfig configured and ready!"), 1);
    EXPECT_EQ(log.CountEqual("Fetching remote config data..."), 1);
    EXPECT_EQ(log.CountEqual("Fetch encountered an error."), 1);
    EXPECT_EQ(log.CountEqual("Error"), 1);
    const auto& info = Engine().Services().RemoteSettings().Info();
    // The reason separates a plain error from a throttled fetch, which
    // AThrottledFetchReportsWhenItMayTryAgain covers.
    EXPECT_EQ(info.status, eng::LastFetchStatus::Failure);
    EXPECT_EQ(info.reason, eng::FetchFailureReason::Error);
    // The time-out in milliseconds that IsNotReadyWhileTheFetchIsPending relies on to end a fetch
    // whose answer does not come.
    EXPECT_EQ(Engine().Services().RemoteSettings().Options().fetchTimeoutMs, 3000);

    // The pointer to member is applied to the current manager; the extra parentheses are needed
    // because a call binds tighter than .* does.
    for (const auto& c : INT_DEFAULTS) EXPECT_EQ((Config().*c.getter)(), c.expected) << c.name;
    EXPECT_TRUE(Config().IsNewBot());
    EXPECT_TRUE(Config().IsAdaptivePowerEnabled());
    EXPECT_TRUE(Config().IsGlobalEnergyEnabled());
    EXPECT_FALSE(Config().IsMatchOverCrystalsAdRewardsEnabled());
    EXPECT_TRUE(Config().IsAdInterstitialEnabled());
    EXPECT_TRUE(Config().IsAdRewardedEnabled());
    // Float getters are compared with a tolerance of a few representable steps, because values
    // such as 0.8 and 0.7 have no exact binary form.
    EXPECT_FLOAT_EQ(Config().GetStaminaRestorePerFrameIdle(), 3.0f);
    EXPECT_FLOAT_EQ(Config().GetStaminaCostPerFrameMove(), 2.5f);
    EXPECT_FLOAT_EQ(Config().GetStaminaCostBotCoefficient(), 0.8f);
    EXPECT_FLOAT_EQ(Config().GetStaminaMoveBackCoefficient(), 0.7f);
    // The per-league helpers take the league's number, counted from 1: 12 gives the same 5000 as
    // GetLeague12RewardCoins(). A number past the last league, such as 13, gives 0 rather than the
    // reward of a neighbour.
    EXPECT_EQ(Config().GetLeagueRewardCoins(12), 5000);
    EXPECT_EQ(Config().GetLeagueRewardCrystals(1), 2500);
    EXPECT_EQ(Config().GetLeagueRewardCoins(13), 0);
}

// BuildDefaults() can be called without a manager and returns a map from key to text. The size
// check catches a getter that was added without a registered key, or a key without a row: 97 rows
// less the initial fans, plus 6 booleans and 4 floats, make 106.
TEST_F(RemoteConfigTest, OnlyTheInitialFansAreLeftOutOfTheRegisteredDefaults) {
    const auto defaults = RemoteConfigManger::BuildDefaults();
    // The getter still gives 50 when nothing was fetched, as the offline test shows, so this
    // default has to come from the getter and not from the map.
    EXPECT_EQ(defaults.count("init_fans_amount"), 0u);
    // The other integer getters (the two per-league helpers aside) each have a registered key.
    EXPECT_EQ(defaults.size(), std::size(INT_DEFAULTS) - 1 + 6 + 4);
    // All defaults are stored as text, in the forms the getters can read back: a sign for negative
    // numbers, lower-case words for booleans, a point for fractions.
    EXPECT_EQ(defaults.at("match_lose_fans_base_reward"), "-1");
    EXPECT_EQ(defaults.at("is_new_bot"), "true");
    EXPECT_EQ(defaults.at("match_over_crystals_ad_rewards"), "false");
    EXPECT_EQ(defaults.at("stamina_cost_bot_coefficient"), "0.8");
    // Keys are matched letter for letter, so this one must keep the spelling "probabiblty". For a
    // key that is not in the map, at() throws std::out_of_range and the test fails.
    EXPECT_EQ(defaults.at("bot_level_jump_kick_or_block_probabiblty_first"), "20");
}

// The server may send a value as a JSON number, a JSON boolean or quoted text, and the getters
// read each of these forms.
TEST_F(RemoteConfigTest, ServerValuesFromAFileReplaceTheDefaults) {
    // The mix is deliberate: a bare number and a quoted one, a boolean in capitals, 0 for false, a
    // real JSON false, a whole number for a float, and a number with spaces around it. The last
    // entry is a valid integer that is too large for its setting.
    ServeFile(R"({
        "match_duration": 60,
        "match_lose_fans_base_reward": "-7",
        "is_new_bot": "FALSE",
        "global_energy": 0,
        "is_ad_rewarded_enabled": false,
        "stamina_cost_per_frame_move": "1.25",
        "stamina_restore_per_frame_idle": 4,
        "init_fans_amount": "75",
        "league_3_reward_coins": " 12345 ",
        "skills_reset_cost": 4294968296
    })");
    // Has to exist before the fetch starts, or the two success lines below would be missed.
    test::LogCapture log;
    InitAndWait();
    EXPECT_EQ(log.CountEqual("Fetch completed successfully!"), 1);
    EXPECT_EQ(log.CountEqual("Latest Fetch call success."), 1);

    EXPECT_EQ(Config().GetMatchDuration(), 60);
    EXPECT_EQ(Config().GetMatchLoseFansBaseReward(), -7);  // negative losses pass through
    // "FALSE" in capitals, the number 0 and the JSON literal false all read as false.
    EXPECT_FALSE(Config().IsNewBot());
    EXPECT_FALSE(Config().IsGlobalEnergyEnabled());
    EXPECT_FALSE(Config().IsAdRewardedEnabled());
    EXPECT_FLOAT_EQ(Config().GetStaminaCostPerFrameMove(), 1.25f);
    EXPECT_FLOAT_EQ(Config().GetStaminaRestorePerFrameIdle(), 4.0f);
    // A key without a registered default still takes the server's value.
    EXPECT_EQ(Config().GetInitFansAmount(), 75);
    // The spaces on both sides of " 12345 " are ignored, while a fraction or letters in an integer
    // are refused, as BAD_VALUES shows.
    EXPECT_EQ(Config().GetLeague3RewardCoins(), 12345);
    EXPECT_EQ(Config().GetSkillsResetCost(), 1000);  // 2^32 + 1000 is far beyond its range
    // Keys the server left out keep their defaults.
    EXPECT_EQ(Config().GetSkillUpgradeBaseCost(), 50);
    // The refused skills_reset_cost adds nothing here: it converts without trouble and fails only
    // the range check, which logs its own line.
    EXPECT_EQ(log.CountStartingWith(UNABLE), 0);
}

// A server value whose text cannot be converted to the type of its getter.
struct BadValueCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    const char* json;
    // A plain function pointer that returns int, so integer, boolean and float getters fit in one
    // table. The lambdas below convert to it because they capture nothing.
    int (*read)();
    // The registered default of the setting, in the same int form that read() returns.
    int expected;
};
// gtest finds this through the argument's type, so it has to stay in the namespace of the struct.
// Without it a failure would print the raw bytes of the case, pointers included.
void PrintTo(const BadValueCase& c, std::ostream* os) {
    *os << c.name;
}

// Each row breaks the conversion in its own way: wrong characters, a fraction where an integer
// belongs, too many digits, an unknown word, a decimal comma, a float overflow, and no text at
// all.
const BadValueCase BAD_VALUES[] = {
    {"letters_in_an_integer", R"({"match_duration":"abc"})",
     [] { return RemoteConfigManger::Instance().GetMatchDuration(); }, 45},
    {"a_fraction_in_an_integer", R"({"skill_upgrade_base_cost":"2.5"})",
     [] { return RemoteConfigManger::Instance().GetSkillUpgradeBaseCost(); }, 50},
    {"beyond_64_bits", R"({"skills_reset_cost":"99999999999999999999"})",
     [] { return RemoteConfigManger::Instance().GetSkillsResetCost(); }, 1000},
    {"a_word_for_a_boolean", R"({"is_new_bot":"yes please"})",
     [] { return int{RemoteConfigManger::Instance().IsNewBot()}; }, 1},
    {"text_for_a_float", R"({"stamina_cost_bot_coefficient":"0,8"})",
     [] {
         // Tenths as an int: 0.8 x 10 + 0.5 is 8.5, cut to 8. The added half keeps a product just
         // under 8 from becoming 7. Reading "0,8" only as far as the comma would give 0 and fail
         // the case.
         return static_cast<int>(RemoteConfigManger::Instance().GetStaminaCostBotCoefficient() * 10 + 0.5f);
     },
     8},
    {"infinity_for_a_float", R"({"stamina_cost_bot_coefficient":"1e400"})",
     [] {
         // 1e400 is past the largest double, about 1.8e308, so the conversion itself fails.
         // Compare 1e30 in AValueOutOfRangeIsLoggedAsTheServerSentIt, which converts and is then
         // refused by the range check with the other log line.
         return static_cast<int>(RemoteConfigManger::Instance().GetStaminaCostBotCoefficient() * 10 + 0.5f);
     },
     8},
    {"empty_text", R"({"dr_day_1_coins":""})", [] { return RemoteConfigManger::Instance().GetDRDay1Coins(); },
     500},
};

// Joins the fixture's helpers with GetParam(), so each row of BAD_VALUES runs as a test with an
// engine set-up of its own.
class RemoteConfigBadValueTest : public RemoteConfigTest,
                                 public ::testing::WithParamInterface<BadValueCase> {};

// The fetch itself succeeds here; the value is found bad only when a getter reads it, and the
// getter then falls back.
TEST_P(RemoteConfigBadValueTest, GivesTheFallbackAndOneLogLine) {
    ServeFile(GetParam().json);
    InitAndWait();
    // Made after the fetch, so the count below holds what the reads write and nothing else.
    test::LogCapture log;
    EXPECT_EQ(GetParam().read(), GetParam().expected);
    EXPECT_EQ(log.CountStartingWith(UNABLE), 1);
    // A per-frame reader does not write the line again for the same value.
    for (int i = 0; i < 100; ++i) GetParam().read();
    // 101 reads in total and still one line. Without this memory, a getter asked in each frame
    // would flood the log.
    EXPECT_EQ(log.CountStartingWith(UNABLE), 1);
}

// The generator turns the row's name into the test name, so a failure can be found and run again
// by name.
INSTANTIATE_TEST_SUITE_P(Values, RemoteConfigBadValueTest, ::testing::ValuesIn(BAD_VALUES),
                         [](const auto& param) { return std::string(param.param.name); });

// The text breaks off after a complete entry. None of it may be used: match_duration stays 45 and
// does not become the 60 that stood before the break.
TEST_F(RemoteConfigTest, AFileThatDoesNotParseFailsTheFetchCleanly) {
    ServeFile(R"({"match_duration": 60, )");
    test::LogCapture log;
    InitAndWait();
    EXPECT_EQ(Engine().Services().RemoteSettings().Info().status, eng::LastFetchStatus::Failure);
    EXPECT_EQ(log.CountEqual("Fetch encountered an error."), 1);
    EXPECT_EQ(Config().GetMatchDuration(), 45);
}

// GetValue() can be called without an instance, and the type of the fallback decides how the text
// is read: int, bool or float. Nothing is served or fetched, and the keys are unknown to the
// defaults as well.
TEST_F(RemoteConfigTest, AKeyWithNoValueAtAllGivesTheFallbackWithTheLogLine) {
    test::LogCapture log;
    EXPECT_EQ(RemoteConfigManger::GetValue("no_such_key", 17), 17);
    EXPECT_TRUE(RemoteConfigManger::GetValue("no_such_key_either", true));
    EXPECT_FLOAT_EQ(RemoteConfigManger::GetValue("nor_this", 1.5f), 1.5f);
    // Three different keys, hence three lines; asking for the same key again would not add one.
    EXPECT_EQ(log.CountStartingWith(UNABLE), 3);
}

// A value that converts well but may lie outside what its getter accepts. Both sides of a limit
// are listed, so the table also guards against a check that is too strict.
struct MendCase {
    const char* key;
    const char* value;
    int (RemoteConfigManger::*getter)() const;
    // The setting's default for a refused value, the sent value itself for an accepted one.
    int expected;
    // True when the getter should refuse the value and say so. It is needed next to the expected
    // number, because a refused value and an accepted one can give the same result.
    bool logged;
};
// Prints a case as key=value, for example match_duration=-30, in place of the bytes of the struct.
void PrintTo(const MendCase& c, std::ostream* os) {
    *os << c.key << "=" << c.value;
}

// The limits differ from key to key. match_duration takes 1 and 600 but not 0;
// interstitial_match_period takes 0 but not -1; sessions_step_control_dialog refuses 0 but takes
// -3. For 4294967341, cutting to 32 bits would give 45, which is also the default, so only the
// logged flag tells a refusal from a silent cut.
const MendCase MENDS[] = {
    {"match_duration", "0", &RemoteConfigManger::GetMatchDuration, 45, true},
    {"match_duration", "-30", &RemoteConfigManger::GetMatchDuration, 45, true},
    {"match_duration", "1", &RemoteConfigManger::GetMatchDuration, 1, false},
    {"league_season_duration", "0", &RemoteConfigManger::GetLeagueSeasonDuration, 10080, true},
    {"league_season_duration", "-1", &RemoteConfigManger::GetLeagueSeasonDuration, 10080, true},
    {"dt_update_period_hours", "0", &RemoteConfigManger::GetDTUpdatePeriodHours, 4, true},
    {"dt_update_period_hours", "-4", &RemoteConfigManger::GetDTUpdatePeriodHours, 4, true},
    {"sessions_step_control_dialog", "0", &RemoteConfigManger::GetStartSessionCountStepControlDialog, 5,
     true},
    {"sessions_step_control_dialog", "-3", &RemoteConfigManger::GetStartSessionCountStepControlDialog, -3,
     false},
    {"start_session_count_step_review_dialog", "0", &RemoteConfigManger::GetStartSessionCountStepReviewDialog,
     2, true},
    {"interstitial_match_period", "-1", &RemoteConfigManger::GetInterstitialMatchPeriod, 2, true},
    {"interstitial_match_period", "0", &RemoteConfigManger::GetInterstitialMatchPeriod, 0, false},
    {"match_technical_lose_fans_base_reward", "-50", &RemoteConfigManger::GetMatchTechnicalLoseFansBaseReward,
     -50, false},
    // Beyond the range of what the game can play with.
    {"match_duration", "1000000000", &RemoteConfigManger::GetMatchDuration, 45, true},
    {"match_duration", "600", &RemoteConfigManger::GetMatchDuration, 600, false},
    {"match_duration", "4294967341", &RemoteConfigManger::GetMatchDuration, 45, true},  // 2^32 + 45
    {"bot_level_prediction_probability_first", "101",
     &RemoteConfigManger::GetBotLevelPredictionProbabilityFirst, 20, true},
    {"bot_level_trigger_delay_first", "-1", &RemoteConfigManger::GetBotLevelTriggerDelayFirst, 500, true},
    {"stamina_cost_kick", "100000", &RemoteConfigManger::GetStaminaCostKick, 170, true},
    {"default_control_type", "3", &RemoteConfigManger::GetTypeControl, 1, true},
    {"init_fans_amount", "-5", &RemoteConfigManger::GetInitFansAmount, 50, true},
    {"sessions_step_control_dialog", "1000001", &RemoteConfigManger::GetStartSessionCountStepControlDialog, 5,
     true},
};

// The same fixture, run once for each row of MENDS.
class RemoteConfigMendTest : public RemoteConfigTest, public ::testing::WithParamInterface<MendCase> {};

// The name covers half of the table: rows that are not logged check that a usable value at or near
// a limit comes through unchanged.
TEST_P(RemoteConfigMendTest, BreakingValuesGiveTheDefault) {
    const auto& c = GetParam();
    // Builds a file with one quoted entry: key match_duration and value 0 give
    // {"match_duration":"0"}. Keys and values are put in without escaping, so a row must not
    // contain quotes or backslashes.
    ServeFile(std::string(R"({")") + c.key + R"(":")" + c.value + R"("})");
    InitAndWait();
    // The range check runs in the getter, not during the fetch, so the capture can start here.
    test::LogCapture log;
    EXPECT_EQ((Config().*c.getter)(), c.expected);
    // Compares two booleans, so it fails in both directions: a refusal without its line, and a
    // line for an accepted value. The quotes around the key keep it from matching inside a longer
    // one.
    EXPECT_EQ(log.Contains(std::string("\"") + c.key + "\" cannot be used"), c.logged);
}

// Names a test by key and value, since the same key stands in many rows and the same value under
// many keys. A minus sign is not allowed in a gtest name, so -30 becomes match_duration_m30.
INSTANTIATE_TEST_SUITE_P(Values, RemoteConfigMendTest, ::testing::ValuesIn(MENDS), [](const auto& param) {
    std::string v = param.param.value;
    for (char& ch : v)
        if (ch == '-') ch = 'm';
    return std::string(param.param.key) + "_" + v;
});

// The log line has to help whoever edits the server's values, so it carries the original text and
// not a converted or clamped number.
TEST_F(RemoteConfigTest, AValueOutOfRangeIsLoggedAsTheServerSentIt) {
    // Three forms that a conversion could easily change: an integer above 32 bits, text with an
    // exponent, and a negative fraction.
    ServeFile(R"({"skills_reset_cost": 4294968296, "stamina_cost_bot_coefficient": "1e30",
                  "stamina_restore_per_frame_idle": -0.5})");
    InitAndWait();
    test::LogCapture log;
    EXPECT_EQ(Config().GetSkillsResetCost(), 1000);
    EXPECT_FLOAT_EQ(Config().GetStaminaCostBotCoefficient(), 0.8f);
    EXPECT_FLOAT_EQ(Config().GetStaminaRestorePerFrameIdle(), 3.0f);
    // The whole line is compared, limits and default included. Cut to 32 bits, 4294968296 would be
    // 1000, the same as the default, so the result alone could not show that the range check ran.
    EXPECT_EQ(log.CountEqual("Remote config value 4294968296 of \"skills_reset_cost\" cannot be used: it is "
                             "outside 0..10000000; using the default 1000"),
              1);
    EXPECT_TRUE(log.Contains("Remote config value 1e30 of \"stamina_cost_bot_coefficient\" cannot be used"));
    EXPECT_TRUE(
        log.Contains("Remote config value -0.5 of \"stamina_restore_per_frame_idle\" cannot be used"));
    // Once per value, however often a per-frame reader asks.
    for (int i = 0; i < 50; ++i) Config().GetSkillsResetCost();
    // 51 reads of this key have written one line.
    EXPECT_EQ(log.CountStartingWith("Remote config value 4294968296 "), 1);
}

// Two engine runs share one store file. The first run fetches values and keeps them; the second
// has no source at all and must still answer with them.
TEST_F(RemoteConfigTest, ActivatedValuesAreKeptForTheNextRun) {
    const auto storeFile = dir_ / "store.db";
    // Set before the fetch, so that the activated values go to this file and not to the store the
    // fixture came with.
    Engine().SetStore(std::make_unique<eng::SqliteKeyValueStore>(storeFile));
    ServeFile(R"({"match_duration": 90, "dr_day_7_crystals": 250})");
    InitAndWait();
    ASSERT_EQ(Config().GetMatchDuration(), 90);

    // Next run: offline, no file.
    ResetEngine();
    // A new store object on the same file, so what is read below can only have come from disk.
    Engine().SetStore(std::make_unique<eng::SqliteKeyValueStore>(storeFile));
    ServeFile("");
    EXPECT_EQ(Config().GetMatchDuration(), 90);  // before any fetch
    InitAndWait();
    // A failed fetch leaves the kept values alone; it does not put the defaults back.
    EXPECT_EQ(Engine().Services().RemoteSettings().Info().status, eng::LastFetchStatus::Failure);
    EXPECT_EQ(Config().GetMatchDuration(), 90);
    EXPECT_EQ(Config().GetDRDay7Crystals(), 250);
    // This key was not in the served file, so it still gives its default: the store adds to the
    // defaults and does not replace them.
    EXPECT_EQ(Config().GetDRDay6Coins(), 3000);
}

// The same path through Init() and the getters as with a file, but over HTTP from a small local
// server.
TEST_F(RemoteConfigTest, FetchesFromAnAddressWhenOneIsConfigured) {
    test::TinyHttpServer server(200, R"({"match_duration":"33","is_ad_interstitial_enabled":"false"})");
    eng::OnlineServicesConfig config;
    config.remoteSettingsUrl = server.Url("/settings.json");
    Engine().Services().Configure(config);
    InitAndWait();
    EXPECT_EQ(Config().GetMatchDuration(), 33);
    EXPECT_FALSE(Config().IsAdInterstitialEnabled());
    // Checks that the path of the configured address is asked for as it stands. at(0) throws if no
    // request came, so the test cannot pass on values from elsewhere.
    EXPECT_EQ(server.RequestLines().at(0), "GET /settings.json HTTP/1.1");
}

// A 429 answer is a failure with a reason of its own, and its Retry-After header sets the time of
// the next allowed try.
TEST_F(RemoteConfigTest, AThrottledFetchReportsWhenItMayTryAgain) {
    test::TinyHttpServer server(429, "{}", "Retry-After: 120\r\n");
    eng::OnlineServicesConfig config;
    config.remoteSettingsUrl = server.Url();
    Engine().Services().Configure(config);
    test::LogCapture log;
    InitAndWait();
    const auto& info = Engine().Services().RemoteSettings().Info();
    EXPECT_EQ(info.status, eng::LastFetchStatus::Failure);
    EXPECT_EQ(info.reason, eng::FetchFailureReason::Throttled);
    // 120 seconds are 120'000 ms; the check asks for 119'000, which leaves a second for the time
    // between the answer and this line.
    EXPECT_GE(info.throttledEndTimeMillis, DeviceClock().NowMillis() + 119'000);
    EXPECT_EQ(log.CountStartingWith("Fetch throttled until "), 1);
    EXPECT_EQ(Config().GetMatchDuration(), 45);
}

// Ready must stay false for as long as the request is open, and the time-out has to end the wait
// even when the server says nothing.
TEST_F(RemoteConfigTest, IsNotReadyWhileTheFetchIsPending) {
    test::TinyHttpServer server;
    server.silent = true;  // the answer never comes: the 3000 ms time-out ends the fetch
    eng::OnlineServicesConfig config;
    config.remoteSettingsUrl = server.Url();
    Engine().Services().Configure(config);
    Config().Init();
    // A few frames give a wrongly early completion the chance to show; the fetch should still be
    // pending after them.
    Frames(3);
    EXPECT_EQ(Engine().Services().RemoteSettings().Info().status, eng::LastFetchStatus::Pending);
    EXPECT_FALSE(Config().IsRemoteConfigReady());
    // The wait gets a limit of its own, 8000, to leave room beyond the 3000 ms time-out.
    ASSERT_TRUE(test::PumpFramesUntil([&] { return Config().IsRemoteConfigReady(); }, 8000));
    EXPECT_EQ(Engine().Services().RemoteSettings().Info().status, eng::LastFetchStatus::Failure);
}

// The first manager stays the instance across scene loads, later ones give way to it, and an
// engine reset ends it.
TEST_F(RemoteConfigTest, FirstManagerOutlivesScenesNotTheEngine) {
    auto& scenes = Engine().Scenes();
    scenes.Register("A", [](eng::Scene&) {});
    // The builder runs on each load of the scene, so the second load below really does create
    // another manager.
    scenes.Register("WithManager", [](eng::Scene& s) {
        s.CreateObject("RemoteConfigManger").AddComponent<RemoteConfigManger>();
    });
    scenes.LoadSceneNow("WithManager");
    // Kept only to compare addresses. After ResetEngine() it points to a destroyed object and must
    // not be used.
    RemoteConfigManger* first = &RemoteConfigManger::Instance();
    Frames(1);  // Start moves it to the persistent scene
    EXPECT_EQ(&first->gameObject().GetScene(), &scenes.Persistent());

    scenes.LoadScene("WithManager");  // brings a second manager, which goes at once
    // LoadScene() takes effect as frames run, unlike LoadSceneNow() above, so the checks have to
    // wait for them.
    Frames(2);
    EXPECT_EQ(&RemoteConfigManger::Instance(), first);
    // The second manager's object must be gone as well, not merely lose its place as the instance.
    EXPECT_EQ(scenes.Active().Find("RemoteConfigManger"), nullptr);
    scenes.LoadScene("A");
    Frames(1);
    EXPECT_EQ(&RemoteConfigManger::Instance(), first);

    ResetEngine();
    // Has to be asked before Instance(), which would create a manager and make the answer true.
    EXPECT_FALSE(RemoteConfigManger::HasInstance());
    EXPECT_EQ(RemoteConfigManger::Instance().GetMatchDuration(), 45);
    // A manager made on demand is in the persistent scene at once; no frame has run since the
    // reset.
    EXPECT_EQ(&RemoteConfigManger::Instance().gameObject().GetScene(), &Engine().Scenes().Persistent());
}

}  // namespace
