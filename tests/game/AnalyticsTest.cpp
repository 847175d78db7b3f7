// Analytics as the game sends it: typed values as text, one JSON line per event in the data
// directory, the log of every event, the send switch, and the rewarded-video milestones.
#include <gtest/gtest.h>

#include <fstream>

#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using sky::Analytics;
using sky::AnalyticsImpl;

// Returns the lines without their line ends. A file that cannot be opened gives an empty list, and
// the newline after the last event adds no extra entry.
std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The reporter is shared by the whole process, so it is reset on both sides of each test; a
// replacement or its state would otherwise leak into the next one.
class AnalyticsTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Analytics::ResetInstance();
    }
    void TearDown() override {
        Analytics::ResetInstance();
        EngineFixture::TearDown();
    }
    // Swaps the platform's backend, beneath the game's reporter, so what it records has already
    // passed through the game's conversion to text. The engine owns it, and the reference is good
    // only until the backend or the engine is replaced.
    eng::RecordingAnalytics& Record() {
        return static_cast<eng::RecordingAnalytics&>(
            Engine().Services().SetAnalytics(std::make_unique<eng::RecordingAnalytics>()));
    }
};

TEST(AnalyticsParamTest, TypedValuesBecomeTextTheSameWayEverywhere) {
    // Each value picks a conversion by its type: 9'000'000'000 does not fit in 32 bits, 3.0f loses
    // its fraction, and a string literal must not take C++'s built-in pointer-to-bool conversion,
    // which would turn "Skyrally" into "true".
    const sky::AnalyticsParams params = {
        {"flag_on", true},         {"flag_off", false},  {"int", -3},
        {"wide", 9'000'000'000LL}, {"half", 0.5f},       {"three", 3.0f},
        {"third", 1.0 / 3},        {"text", "Skyrally"}, {"name", std::string("Player 12")},
    };
    std::vector<std::string> values;
    for (const auto& p : params) values.push_back(p.value);
    EXPECT_EQ(values, (std::vector<std::string>{"true", "false", "-3", "9000000000", "0.5", "3",
                                                "0.3333333333333333", "Skyrally", "Player 12"}));
}

TEST_F(AnalyticsTest, EventsAreWrittenAsJsonLinesInTheDataDirectory) {
    test::TempDir dir;
    eng::OnlineServicesConfig config;
    config.dataDir = dir.Path();
    Engine().Services().Configure(config);

    // Parameters are written as an array of pairs, not as an object, which keeps them in the order
    // of the call.
    Analytics::Instance().Event("g_match_end", {{"duration", 45}, {"is_win", true}, {"bot", "MASTER"}});
    Analytics::Instance().Screen("screen_main");
    // The quotes and the line break must be escaped. A raw line break would split the event over
    // two lines and break the rule of one event per line. In the raw string expected below, \n is
    // a backslash and an n.
    Analytics::Instance().Event("name with \"quotes\"", {{"k", "line\nbreak"}});
    Analytics::Instance().SetUserId("user-1");  // not an event: no line

    EXPECT_EQ(ReadLines(dir / "analytics.jsonl"),
              (std::vector<std::string>{
                  R"({"name":"g_match_end","params":[["duration","45"],["is_win","true"],["bot","MASTER"]]})",
                  R"({"name":"screen_main","params":[]})",
                  R"({"name":"name with \"quotes\"","params":[["k","line\nbreak"]]})",
              }));

    // A later run appends.
    ResetEngine();
    // The new engine knows nothing of the earlier configuration, so the data directory has to be
    // given again.
    Engine().Services().Configure(config);
    Analytics::Instance().Event("t_stg_1");
    // Three lines from the first run plus one from this run; a file opened for overwriting would
    // hold only 1.
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl").size(), 4u);
}

TEST_F(AnalyticsTest, WithoutADataDirectoryNothingIsWritten) {
    test::TempDir dir;
    // The test moves into the empty directory, so a file written to a relative path would land
    // there and be noticed. The old working directory is restored before the check and before the
    // temporary one is removed.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Analytics::Instance().Event("g_match_start");
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(AnalyticsTest, EveryEventAndParameterIsLoggedBeforeSending) {
    auto& rec = Record();
    // Has to exist before the event is sent in order to see its lines.
    test::LogCapture log;
    Analytics::Instance().Event("g_kick", {{"power", 7.5f}, {"side", "LEFT"}});
    EXPECT_TRUE(log.Contains("g_kick"));
    EXPECT_TRUE(log.Contains("power = 7.5"));
    EXPECT_TRUE(log.Contains("side = LEFT"));
    // Fatal, since the next line reads the first element. The backend receives the same text for
    // 7.5f as the log shows.
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].params, (eng::AnalyticsParams{{"power", "7.5"}, {"side", "LEFT"}}));
}

TEST_F(AnalyticsTest, TheSendSwitchStopsEventsButNotTheUserId) {
    auto& rec = Record();
    eng::OnlineServicesConfig config;
    config.sendAnalytics = false;
    // The switch stops the event before it reaches the backend, while the user id still goes
    // through and the log line is still written.
    Engine().Services().Configure(config);
    test::LogCapture log;
    Analytics::Instance().Event("g_match_end", {{"duration", 45}});
    Analytics::Instance().SetUserId("user-7");
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(rec.userId, "user-7");
    EXPECT_TRUE(log.Contains("g_match_end"));  // still logged
}

TEST_F(AnalyticsTest, RewardedCompletionsSendTheirMilestonesEveryTime) {
    auto& rec = Record();
    std::vector<std::vector<std::string>> perCompletion;
    for (int n = 1; n <= 11; ++n) {
        // Cleared before each completion, so every entry of `perCompletion` holds only the names
        // that this one completion sent.
        rec.events.clear();
        Analytics::Instance().Event("rewarded_completed", {{"placement", "match_over"}});
        perCompletion.push_back(rec.Names());
    }
    const std::vector<std::string> one = {"rewarded_completed"};
    const std::vector<std::string> three = {"rewarded_completed", "rewarded_completed_3"};
    const std::vector<std::string> five = {"rewarded_completed", "rewarded_completed_3",
                                           "rewarded_completed_5"};
    const std::vector<std::string> ten = {"rewarded_completed", "rewarded_completed_3",
                                          "rewarded_completed_5", "rewarded_completed_10"};
    // A milestone is sent from its threshold onwards, not just on reaching it. Completions 1 and 2
    // send the plain event, 3 and 4 add _3, 5 to 9 also add _5, and 10 and 11 add _10 as well.
    EXPECT_EQ(perCompletion, (std::vector<std::vector<std::string>>{one, one, three, three, five, five, five,
                                                                    five, five, ten, ten}));
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(AnalyticsImpl::KEY_REWARDED_COMPLETED), 11);

    // The count lives in the store: it goes on from there, and other events leave it alone.
    Analytics::Instance().Event("rewarded_started");
    // The name merely begins like the counted event; a match on the prefix would push the count to
    // 12.
    Analytics::Instance().Screen("rewarded_completed_screen");
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(AnalyticsImpl::KEY_REWARDED_COMPLETED), 11);
}

TEST_F(AnalyticsTest, TheReporterCanBeReplacedAndPutBack) {
    // Both Event overloads add to the same counter, so an event counts whichever way it is sent.
    struct Counting : Analytics {
        void Event(const std::string&) override { ++events; }
        void Event(const std::string&, const sky::AnalyticsParams&) override { ++events; }
        void Screen(const std::string&) override { ++events; }
        void SetUserId(const std::string&) override {}
        void SetUserProperty(const std::string&, const std::string&) override {}
        int events = 0;
    };
    auto counting = std::make_unique<Counting>();
    // Taken before the move, which empties `counting`. The pointer is valid only until
    // ResetInstance destroys the object, so the counter is read before that call.
    Counting* raw = counting.get();
    Analytics::SetInstance(std::move(counting));
    Analytics::Instance().Screen("screen_shop");
    EXPECT_EQ(raw->events, 1);
    Analytics::ResetInstance();
    // The pointer form of dynamic_cast gives null for any other type, so this proves that the
    // standard reporter is back.
    EXPECT_NE(dynamic_cast<AnalyticsImpl*>(&Analytics::Instance()), nullptr);
}

}  // namespace
