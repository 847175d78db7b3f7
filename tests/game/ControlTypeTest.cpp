// The stored control type: its defaults and fallbacks, the first-start choice from the remote
// settings, the settings switch and the recommendation dialog, and what each reports.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/control/CharacterControlType.h"
#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RemoteSettings.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using sky::CharacterControlType;
using sky::PlayerPrefExtension;

/// Remote settings whose server values a test sets directly.

class ControlTypeTest : public test::EngineFixture {
protected:
    // The base runs first because Engine() is used right after it. The analytics singleton is
    // reset and both services are replaced before a test body runs, so the events a test counts
    // are its own.
    void SetUp() override {
        EngineFixture::SetUp();
        sky::Analytics::ResetInstance();
        auto& services = Engine().Services();
        // The service takes ownership of the recorder and hands back a reference to its base type.
        // The cast recovers the concrete type, whose event list the tests read.
        analytics_ = dynamic_cast<eng::RecordingAnalytics*>(
            &services.SetAnalytics(std::make_unique<eng::RecordingAnalytics>()));
        remote_ = dynamic_cast<test::FixedRemoteSettings*>(
            &services.SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>()));
    }
    // Undoes the setup in reverse: the analytics singleton is dropped while the engine still
    // exists, then the base tears the engine down.
    void TearDown() override {
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }

    using Params = std::vector<std::pair<std::string, std::string>>;
    /// The one event recorded, or a failure.
    std::pair<std::string, Params> OnlyEvent() const {
        // ASSERT macros only work in functions returning void, so the failure is added by hand.
        // Returning an empty pair avoids indexing an empty list, and the caller's comparison goes
        // on to fail without a crash.
        if (analytics_->events.size() != 1) {
            ADD_FAILURE() << analytics_->events.size() << " events recorded";
            return {};
        }
        return {analytics_->events[0].name, analytics_->events[0].params};
    }

    // Neither pointer owns its object: the engine's services do, so both are good only until the
    // services are replaced or torn down.
    eng::RecordingAnalytics* analytics_ = nullptr;
    test::FixedRemoteSettings* remote_ = nullptr;
};

// An empty optional leaves that key unwritten, which is a different case from storing an unknown
// number.
struct StoredCase {
    const char* name;
    std::optional<int> storedDefault, storedCurrent, storedTutorial;
    int expectedDefault, expectedCurrent, expectedTutorial;
};
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredTypes : public ControlTypeTest, public ::testing::WithParamInterface<StoredCase> {};

// The values go straight into the store, past the type setters, so that numbers such as 7 or -1
// can be there to read. The getters form a chain: an absent or unknown tutorial type reads as the
// current type, that one as the default, and the default as 1. With 2 stored as default and 7 as
// current, all three read 2; with current 0 and tutorial 3, they read 1, 0 and 0.
TEST_P(StoredTypes, ReadWithTheirFallbacks) {
    const StoredCase& c = GetParam();
    if (c.storedDefault)
        PlayerPrefExtension::SetInt(CharacterControlType::KEY_DEFAULT_CONTROL_TYPE, *c.storedDefault);
    if (c.storedCurrent)
        PlayerPrefExtension::SetInt(CharacterControlType::KEY_CONTROL_TYPE, *c.storedCurrent);
    if (c.storedTutorial)
        PlayerPrefExtension::SetInt(CharacterControlType::KEY_TUTORIAL_CONTROL_TYPE, *c.storedTutorial);
    EXPECT_EQ(CharacterControlType::GetDefaultType(), c.expectedDefault);
    EXPECT_EQ(CharacterControlType::GetCurrentType(), c.expectedCurrent);
    EXPECT_EQ(CharacterControlType::GetTutorialCurrentType(), c.expectedTutorial);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoredTypes,
    ::testing::Values(StoredCase{"NothingStored", {}, {}, {}, 1, 1, 1},
                      StoredCase{"CurrentFollowsTheDefault", 2, {}, {}, 2, 2, 2},
                      StoredCase{"CurrentOwnValue", 0, 2, {}, 0, 2, 2},
                      StoredCase{"TutorialOwnValue", {}, 0, 2, 1, 0, 2},
                      StoredCase{"UnknownCurrentFallsBackToDefault", 2, 7, {}, 2, 2, 2},
                      StoredCase{"NegativeCurrentFallsBackToDefault", 0, -1, {}, 0, 0, 0},
                      StoredCase{"UnknownDefaultReadsAsPowerButton", 9, {}, {}, 1, 1, 1},
                      StoredCase{"UnknownTutorialFallsBackToCurrent", {}, 0, 3, 1, 0, 0}),
    [](const ::testing::TestParamInfo<StoredCase>& p) { return std::string(p.param.name); });

// The remote value is text, and nullopt means the server sent none. The type is the one expected
// under both the default and the current key.
struct FirstStartCase {
    const char* name;
    std::optional<std::string> remote;
    int type;
    const char* event;
};
void PrintTo(const FirstStartCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstStart : public ControlTypeTest, public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStart, StoresTheRemoteDefaultOnceAndNamesIt) {
    const FirstStartCase& c = GetParam();
    if (c.remote) remote_->Set("default_control_type", *c.remote);
    EXPECT_TRUE(CharacterControlType::ApplyDefaultControlType());
    // Read from the store with -100, which is no control type, as the fallback. GetDefaultType()
    // would return 1 for a missing key and so hide a value that was never written.
    EXPECT_EQ(PlayerPrefExtension::GetInt(CharacterControlType::KEY_DEFAULT_CONTROL_TYPE, -100), c.type);
    EXPECT_EQ(PlayerPrefExtension::GetInt(CharacterControlType::KEY_CONTROL_TYPE, -100), c.type);
    EXPECT_EQ(OnlyEvent().first, c.event);

    // Later start-ups keep the player's type, whatever the remote value says by then.
    PlayerPrefExtension::SetInt(CharacterControlType::KEY_CONTROL_TYPE, 0);
    // The player now has 0 and the remote says 2. The second call must return false, leave 0 in
    // place and record nothing, so the event count stays at one.
    remote_->Set("default_control_type", "2");
    EXPECT_FALSE(CharacterControlType::ApplyDefaultControlType());
    EXPECT_EQ(CharacterControlType::GetCurrentType(), 0);
    EXPECT_EQ(analytics_->events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Remote, FirstStart,
    ::testing::Values(FirstStartCase{"Swipe", "0", 0, "start_control_type_swipe"},
                      FirstStartCase{"PowerButton", "1", 1, "start_control_type_power_button"},
                      FirstStartCase{"Button", "2", 2, "start_control_type_button"},
                      FirstStartCase{"NoRemoteValue", std::nullopt, 1, "start_control_type_power_button"},
                      FirstStartCase{"UnknownRemoteValue", "5", 1, "start_control_type_power_button"}),
    [](const ::testing::TestParamInfo<FirstStartCase>& p) { return std::string(p.param.name); });

// Leaving swipe leads back to the stored default, here 2, so the current type goes 2, 0, 2.
TEST_F(ControlTypeTest, SwitchTogglesSwipeAndTheDefaultAndReportsIt) {
    CharacterControlType::SetDefaultType(2);
    CharacterControlType::SetCurrentType(2);
    // Storing types through the setters does not count as a change; the toggle below is what
    // raises the flag.
    EXPECT_FALSE(CharacterControlType::WasChangedControlType());

    EXPECT_EQ(CharacterControlType::ToggleSwipeControl(), 0);
    EXPECT_EQ(CharacterControlType::GetCurrentType(), 0);
    EXPECT_TRUE(CharacterControlType::WasChangedControlType());
    EXPECT_EQ(CharacterControlType::ToggleSwipeControl(), 2);
    EXPECT_EQ(CharacterControlType::GetCurrentType(), 2);

    ASSERT_EQ(analytics_->events.size(), 2u);
    // Parameters are compared as an ordered list of text pairs, so their order matters as well as
    // their values.
    const Params toSwipe{{"from", "settings"}, {"control_type_old", "2"}, {"control_type_new", "0"}};
    const Params back{{"from", "settings"}, {"control_type_old", "0"}, {"control_type_new", "2"}};
    EXPECT_EQ(analytics_->events[0].name, "change_control_type");
    EXPECT_EQ(analytics_->events[0].params, toSwipe);
    EXPECT_EQ(analytics_->events[1].params, back);
}

// With swipe as the default type the switch used to lead from swipe back to swipe and stick.
TEST_F(ControlTypeTest, SwitchLetsGoOfSwipeWhenSwipeIsTheDefault) {
    // The default cannot serve as the way out of swipe when it is swipe itself, so the toggle goes
    // to 1 instead. The sequence is 0, 1, 0, 1, with one event for each of the three switches.
    CharacterControlType::SetDefaultType(0);
    CharacterControlType::SetCurrentType(0);
    EXPECT_EQ(CharacterControlType::ToggleSwipeControl(), 1);
    EXPECT_EQ(CharacterControlType::GetCurrentType(), 1);
    EXPECT_EQ(CharacterControlType::ToggleSwipeControl(), 0);
    EXPECT_EQ(CharacterControlType::ToggleSwipeControl(), 1);
    ASSERT_EQ(analytics_->events.size(), 3u);
    const Params away{{"from", "settings"}, {"control_type_old", "0"}, {"control_type_new", "1"}};
    EXPECT_EQ(analytics_->events[0].params, away);
}

TEST_F(ControlTypeTest, DialogAndTutorialEntriesStoreSwipe) {
    CharacterControlType::SetCurrentType(1);
    // Starting the tutorial writes only the tutorial type. That type would otherwise follow the
    // current one and read 1; now it reads 0 while the player's own choice stays 1 until the
    // dialog is accepted.
    CharacterControlType::StartSwipeTutorial("settings");
    EXPECT_EQ(CharacterControlType::GetTutorialCurrentType(), 0);
    EXPECT_EQ(CharacterControlType::GetCurrentType(), 1);
    CharacterControlType::SetSwipeControlFromDialog();
    EXPECT_EQ(CharacterControlType::GetCurrentType(), 0);
    EXPECT_TRUE(CharacterControlType::WasChangedControlType());

    ASSERT_EQ(analytics_->events.size(), 2u);
    EXPECT_EQ(analytics_->events[0].name, "start_tutorial_control_swipe");
    // The event carries the player's own type, 1, not the 0 just stored for the tutorial. The
    // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(analytics_->events[0].params, (Params{{"from", "settings"}, {"control_type_current", "1"}}));
    EXPECT_EQ(analytics_->events[1].name, "change_control_type");
    EXPECT_EQ(analytics_->events[1].params, (Params{{"from", "dialog_change_control_type"},
                                                    {"control_type_old", "1"},
                                                    {"control_type_new", "0"}}));
}

// The first row of the table meets every condition, and each other row breaks just one. In the
// last, 5 sessions is still a multiple of five, so the 5 points alone, one short of 6, decide the
// refusal.
struct DialogCase {
    const char* name;
    int current;
    bool shownThisSession;
    bool changed;
    int sessions;
    int points;
    bool offered;
};
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class SwipeDialog : public ControlTypeTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(SwipeDialog, OfferedOnlyWhenEveryConditionHolds) {
    const DialogCase& c = GetParam();
    CharacterControlType::SetCurrentType(c.current);
    // Set in every case, false included, so a value left behind by an earlier case cannot decide
    // this one.
    CharacterControlType::SetControlTypeDialogWasShownThisSession(c.shownThisSession);
    if (c.changed) CharacterControlType::SetWasChangedControlType();
    // The session count is written directly to the store in place of real start-ups: 10 falls on a
    // fifth start, 11 does not.
    PlayerPrefExtension::SetInt(CharacterControlType::KEY_START_SESSION_COUNT, c.sessions);
    EXPECT_EQ(CharacterControlType::ShouldOfferSwipeControlDialog(c.points), c.offered);
}

// Defaults: every 5th start, at 6 points or more.
INSTANTIATE_TEST_SUITE_P(Conditions, SwipeDialog,
                         ::testing::Values(DialogCase{"AllHold", 1, false, false, 10, 6, true},
                                           DialogCase{"AlreadySwipe", 0, false, false, 10, 6, false},
                                           DialogCase{"ShownThisSession", 1, true, false, 10, 6, false},
                                           DialogCase{"TypeWasChanged", 2, false, true, 10, 6, false},
                                           DialogCase{"NotAStepSession", 1, false, false, 11, 6, false},
                                           DialogCase{"TooFewPoints", 1, false, false, 5, 5, false}),
                         [](const ::testing::TestParamInfo<DialogCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
