// The match screen's pieces on their own: crowd flashes, the start countdown, the point and
// match-is-over banners, the settings panel and its controller, the gates, and the pace of
// interstitials.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/InterstitialManager.h"
#include "game/core/Analytics.h"
#include "game/core/LocalizationManager.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SharedTypes.h"
#include "game/match/FlashesGenerator.h"
#include "game/match/GameSettings.h"
#include "game/match/GameplaySceneTransitionHandler.h"
#include "game/match/GameplayUIController.h"
#include "game/match/GoalImageController.h"
#include "game/match/MatchIsOverUIController.h"
#include "game/match/MatchStartCountdown.h"
#include "game/match/Scoreboard.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Haptics.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RemoteSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

// Common ground of the match-screen tests: an engine with no remote setting overridden, haptics
// that only record, and analytics that write event names into `events`.
class MatchScreens : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseSettings({});
        // The engine takes ownership on SetHaptics, so the bare pointer is taken first; after the
        // move `haptics` is empty. `vibrations` is good only as long as the engine keeps this
        // object.
        auto haptics = std::make_unique<eng::NullHaptics>();
        vibrations = haptics.get();
        Engine().SetHaptics(std::move(haptics));
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
        sky::ScreenTransferData::Reset();
    }
    // The engine shuts down first, so its objects can still reach the recording analytics while
    // they go. The recorder is then dropped before `events`, which it writes to, is destroyed with
    // the fixture.
    void TearDown() override {
        eng::Engine::Shutdown();
        sky::Analytics::ResetInstance();
        sky::ScreenTransferData::Reset();
    }
    // Each call installs a whole new set, so overrides from an earlier call do not carry over.
    void UseSettings(const eng::RemoteValueMap& overrides) {
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>(overrides));
    }

    eng::NullHaptics* vibrations = nullptr;
    std::vector<std::string> events;
};

// --- flashes -------------------------------------------------------------------------------------

struct FlashRecord {
    double time;
    eng::Vec2 position;
};

/// Runs a generator for `seconds` and records every flash of each stand as it appears.
std::vector<std::vector<FlashRecord>> RecordFlashes(sky::FlashesGenerator& generator, float seconds,
                                                    int& mostAtOnce) {
    // Stands are numbered 0 left, 1 right, 2 top here, and the boxes of the position test use the
    // same order.
    std::vector<std::vector<FlashRecord>> stands(3);
    eng::SceneObject* previous[3] = {nullptr, nullptr, nullptr};
    mostAtOnce = 0;
    // Sixty frames to the second: 300 s is 18000 frames, and a flash of 0.05 s is in view for
    // about three of them.
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int i = 0; i < frames; ++i) {
        eng::FrameLoop::RunFrame();
        eng::SceneObject* current[3] = {generator.flashLeftTribuneGO, generator.flashRightTribuneGO,
                                        generator.flashTopTribuneGO};
        for (int s = 0; s < 3; ++s) {
            // A flash is new when the stand's pointer is set and differs from the frame before, so
            // one that lasts several frames is recorded once, at the first frame that shows it.
            if (current[s] && current[s] != previous[s])
                stands[s].push_back({eng::Time().Time(), current[s]->WorldPosition()});
            previous[s] = current[s];
        }
        int live = 0;
        for (const auto& child : generator.gameObject().Children())
            if (!child->IsDestroyed()) ++live;
        mostAtOnce = std::max(mostAtOnce, live);
    }
    return stands;
}

TEST_F(MatchScreens, EachStandFlashesOnItsOwnAboutEveryOneAndAQuarterSeconds) {
    auto& generator = ActiveScene().CreateObject("Flashes").AddComponent<sky::FlashesGenerator>();
    int mostAtOnce = 0;
    // At 1.25 s a flash, 300 s should give about 240 for each stand; the floor of 200 below leaves
    // room for chance.
    const auto stands = RecordFlashes(generator, 300.0f, mostAtOnce);
    EXPECT_LE(mostAtOnce, 3) << "at most one flash per stand";

    struct Box {
        float xMin, xMax, yMin, yMax;
    };
    const Box boxes[3] = {{-10.0f, -1.2f, 2.2f, 4.3f}, {1.2f, 10.0f, 2.2f, 4.3f}, {-4.0f, 4.0f, 5.6f, 5.9f}};
    for (int s = 0; s < 3; ++s) {
        const auto& flashes = stands[s];
        ASSERT_GT(flashes.size(), 200u) << "stand " << s;
        double gaps = 0.0;
        double shortest = 1e9;
        for (std::size_t i = 1; i < flashes.size(); ++i) {
            const double gap = flashes[i].time - flashes[i - 1].time;
            gaps += gap;
            shortest = std::min(shortest, gap);
        }
        // n flashes have n - 1 gaps between them; the assertion on the count keeps the divisor
        // above zero.
        const double mean = gaps / static_cast<double>(flashes.size() - 1);
        // A pause of 0.4..2.0 s after each 0.05 s flash: 1.25 s on average, never under 0.45 s.
        EXPECT_NEAR(mean, 1.25, 0.08) << "stand " << s;
        // Times are taken at whole frames, so a gap may read up to one frame short: the limit is
        // 0.45 - 0.0167, about 0.433 s.
        EXPECT_GE(shortest, 0.45 - 1.0 / 60.0) << "stand " << s;
        for (const FlashRecord& f : flashes) {
            EXPECT_GE(f.position.x, boxes[s].xMin);
            EXPECT_LE(f.position.x, boxes[s].xMax);
            EXPECT_GE(f.position.y, boxes[s].yMin);
            EXPECT_LE(f.position.y, boxes[s].yMax);
        }
    }
}

TEST_F(MatchScreens, FlashesStopForGoodAndRepeatWithTheSeed) {
    auto run = [this](std::uint64_t seed) {
        // A newly seeded engine for each run, so the clock and the random numbers start over; only
        // the seed tells the runs apart.
        ResetEngine(seed);
        auto& generator = ActiveScene().CreateObject("Flashes").AddComponent<sky::FlashesGenerator>();
        int most = 0;
        auto stands = RecordFlashes(generator, 10.0f, most);
        generator.StopFlashes();
        EXPECT_EQ(generator.flashLeftTribuneGO, nullptr);
        // Here `after` receives the largest number of live flashes in any of 600 frames, so zero
        // means not one was lit.
        int after = 0;
        RecordFlashes(generator, 10.0f, after);
        EXPECT_EQ(after, 0) << "no flash after StopFlashes";
        EXPECT_FALSE(generator.IsFlashing());
        return stands;
    };
    const auto first = run(11);
    const auto again = run(11);
    const auto other = run(12);
    ASSERT_EQ(first[0].size(), again[0].size());
    for (std::size_t i = 0; i < first[0].size(); ++i) {
        // Times are compared exactly, without a tolerance: the same seed must give the very same
        // run.
        EXPECT_EQ(first[0][i].time, again[0][i].time);
        EXPECT_EQ(first[0][i].position, again[0][i].position);
    }
    EXPECT_NE(first[0].front().position, other[0].front().position);
}

// --- countdown and banners -----------------------------------------------------------------------

TEST_F(MatchScreens, TheStartCountdownCountsThreeTwoOneThenStartsOnce) {
    auto& countdown = sky::MatchStartCountdown::Create(ActiveScene(), nullptr);
    int started = 0;
    countdown.StartCountdown([&] { ++started; });
    std::vector<int> shown;
    for (int i = 0; i < 60 * 5; ++i) {
        Frames(1);
        const int n = countdown.ShownNumber();
        // Zero means no number is up. Repeats of the last number are skipped, so 3, 3, 3, 2, 2, 1
        // becomes 3, 2, 1, while a number that came back would still show.
        if (n != 0 && (shown.empty() || shown.back() != n)) shown.push_back(n);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(countdown.IsShown());
}

TEST_F(MatchScreens, AStoppedCountdownNeverStartsTheMatch) {
    auto& countdown = sky::MatchStartCountdown::Create(ActiveScene(), nullptr);
    int started = 0;
    countdown.StartCountdown([&] { ++started; });
    Seconds(1.5f);
    countdown.StopCoutdown();
    EXPECT_FALSE(countdown.IsShown());
    // With the 1.5 s before the stop this makes 5.5 s, longer than the five in which the test
    // above sees a full countdown end.
    Seconds(4.0f);
    EXPECT_EQ(started, 0);
    // Its display finishing late (or twice) finds nothing armed.
    countdown.OnCountdownFinish();
    EXPECT_EQ(started, 0);
}

TEST_F(MatchScreens, PointBannerShowsTheWinnerAndGoesByItself) {
    auto& banner = sky::GoalImageController::Create(ActiveScene(), nullptr);
    eng::Sprite* picture = ActiveScene().Find("Banner")->GetComponent<eng::Sprite>();
    for (const bool playerGoal : {true, false}) {
        const int vibrationsBefore = vibrations->count;
        banner.Show(playerGoal);
        EXPECT_EQ(vibrations->count, vibrationsBefore + 1);
        EXPECT_EQ(vibrations->last, 100);
        // Three frames are 0.05 s, still inside the wait; the 0.1 s after them makes 0.15 s and
        // carries the banner past it.
        Frames(3);
        EXPECT_FALSE(banner.IsShown()) << "it waits 0.1 s";
        Seconds(0.1f);
        ASSERT_TRUE(banner.IsShown());
        EXPECT_EQ(picture->picture, playerGoal ? "ui/Gameplay/goal" : "ui/Gameplay/goal_fall");
        EXPECT_TRUE(picture->gameObject().ActiveSelf());
        Seconds(sky::GoalImageController::BANNER_SECONDS + 0.1f);
        EXPECT_FALSE(banner.IsShown());
        EXPECT_FALSE(picture->gameObject().ActiveSelf());
    }
}

TEST_F(MatchScreens, TheMatchIsOverBannerVibratesShowsAndHides) {
    auto& banner = sky::MatchIsOverUIController::Create(ActiveScene(), nullptr);
    eng::SceneObject* shownPart = ActiveScene().Find("Banner");
    EXPECT_FALSE(shownPart->ActiveSelf());
    banner.Show();
    EXPECT_EQ(vibrations->last, 100);
    EXPECT_TRUE(banner.IsShown());
    EXPECT_TRUE(banner.Anim().GetBool("isShow"));
    Seconds(3.0f);
    EXPECT_TRUE(banner.IsShown()) << "it stays until told";
    // The hide is delayed: 0.3 s later the banner is still up, and at 0.6 s the 0.5 s are over.
    banner.Hide(0.5f);
    Seconds(0.3f);
    EXPECT_TRUE(banner.IsShown());
    Seconds(0.3f);
    EXPECT_FALSE(banner.IsShown());
    EXPECT_FALSE(shownPart->ActiveSelf());
}

TEST_F(MatchScreens, TheMatchIsOverBannerCarriesTheFinalScoreWhereThePointBannersStand) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{1920, 1080}, Case{1080, 1920}}) {
        // Each shape gets an engine of its own size, so the scoreboard and both banners are
        // created anew on every pass.
        ResetEngine(7, c.width, c.height);
        auto& board = sky::Scoreboard::Create(ActiveScene(), nullptr);
        board.Init("Ann", "Rival");
        board.score = {3, 5};
        auto& over = sky::MatchIsOverUIController::Create(ActiveScene(), nullptr);
        // The score line takes names and score from this board, so it has to be linked and filled
        // before Show.
        over.scoreboard = &board;
        auto& point = sky::GoalImageController::Create(ActiveScene(), nullptr);
        over.Show();
        ASSERT_NE(over.scoreLine, nullptr);
        EXPECT_TRUE(over.scoreLine->gameObject().ActiveInHierarchy());
        EXPECT_EQ(over.scoreLine->text, "Ann   3 : 5   Rival") << "the scoreboard has gone by now";
        point.Show(true);
        Seconds(0.2f);
        // One place for every banner, over the middle of the court on any screen.
        EXPECT_EQ(point.gameObject().LocalPosition(), over.gameObject().LocalPosition()) << c.width;
    }
}

TEST_F(MatchScreens, NoVibrationWhenThePlayerSwitchedItOff) {
    // Stored before either banner exists, so the outcome does not hang on whether the switch is
    // read at creation or at Show. With it on, both would vibrate, as the tests above show.
    sky::PlayerPrefExtension::SetBool("KEY_SETTINGS_VIBRO", false);
    sky::MatchIsOverUIController::Create(ActiveScene(), nullptr).Show();
    sky::GoalImageController::Create(ActiveScene(), nullptr).Show(true);
    EXPECT_EQ(vibrations->count, 0);
}

// --- settings panel, its controller and the gates ------------------------------------------------

class MatchScreensPanel : public MatchScreens {
protected:
    // Builds by hand the part of the match screen that the controller works with. The button
    // carries the tag the controller looks for and is created before it; panel, gates and
    // controller are then linked, and one frame runs with all of them in place.
    void SetUp() override {
        MatchScreens::SetUp();
        settings = &sky::GameSettings::Create(ActiveScene(), nullptr);
        eng::Button& button = eng::Button::Create(ActiveScene(), nullptr, "BtnSettings", {100.0f, 100.0f});
        button.gameObject().tag = "BtnSettings";
        button.Icon("UI/Gameplay/ic_settings", {60.0f, 60.0f});
        gates = &sky::GameplaySceneTransitionHandler::Create(ActiveScene(), nullptr);
        controller =
            &ActiveScene().CreateObject("GameplayUIController").AddComponent<sky::GameplayUIController>();
        controller->gameSettings = settings;
        controller->transition = gates;
        gates->gameplayUIController = controller;
        controller->soundToggleAction = [this] { ++soundToggles; };
        controller->exitAction = [this] { ++exits; };
        Frames(1);
    }
    std::string SettingsIcon() const {
        return controller->settingsButton->gameObject()
            .FindChild("Icon")
            ->GetComponent<eng::Sprite>()
            ->picture;
    }

    sky::GameSettings* settings = nullptr;
    sky::GameplaySceneTransitionHandler* gates = nullptr;
    sky::GameplayUIController* controller = nullptr;
    int soundToggles = 0;
    int exits = 0;
};

TEST_F(MatchScreensPanel, TheSettingsButtonTogglesThePanelAndItsIcon) {
    // The base SetUp cleared the transfer data, so this name was set while the screen was put
    // together.
    EXPECT_EQ(sky::ScreenTransferData::Instance().lastOpenedScreen, "Gameplay");
    ASSERT_NE(controller->settingsButton, nullptr) << "found by its tag";
    controller->settingsButton->Click();
    EXPECT_TRUE(settings->IsShown());
    EXPECT_EQ(SettingsIcon(), "UI/Gameplay/ic_close");
    controller->settingsButton->Click();
    EXPECT_FALSE(settings->IsShown());
    EXPECT_EQ(SettingsIcon(), "UI/Gameplay/ic_settings");
    controller->settingsButton->Click();
    // Closing by this call rather than the button must reset the flag and the icon as well, or the
    // next click would act on a stale state.
    controller->OnSettingsHide();
    EXPECT_FALSE(settings->IsShown());
    EXPECT_FALSE(controller->isShowSettings);
    EXPECT_EQ(SettingsIcon(), "UI/Gameplay/ic_settings");
}

TEST_F(MatchScreensPanel, SwitchesReadSettingsOnceAndStoreEachFlip) {
    // Stored after the panel was created and before it first opens: the off icon below shows that
    // the switches are read on opening.
    sky::PlayerPrefExtension::SetBool("KEY_SETTINGS_SOUND", false);
    controller->OnSettingsClick();
    EXPECT_FALSE(settings->isSoundOn);
    EXPECT_TRUE(settings->isVibroOn);
    EXPECT_EQ(settings->soundIcon->picture, "UI/Gameplay/ic_sounds_off");
    EXPECT_EQ(settings->vibroIcon->picture, "UI/Gameplay/ic_vibro_on");

    settings->soundButton->Click();
    // The fallback is the opposite of what is expected, so a missing value would fail; the
    // vibration check below does the same with true.
    EXPECT_TRUE(sky::PlayerPrefExtension::GetBool("KEY_SETTINGS_SOUND", false));
    EXPECT_EQ(settings->soundIcon->picture, "UI/Gameplay/ic_sounds_on");
    EXPECT_EQ(soundToggles, 1) << "the match hears the switch";
    settings->vibroButton->Click();
    EXPECT_FALSE(sky::PlayerPrefExtension::GetBool("KEY_SETTINGS_VIBRO", true));
    EXPECT_EQ(settings->vibroIcon->picture, "UI/Gameplay/ic_vibro_off");

    // Reopening keeps the panel's own state instead of rereading.
    controller->OnSettingsHide();
    // Changed behind the panel's back: the switch was flipped off above, and a reread on opening
    // would turn it on again.
    sky::PlayerPrefExtension::SetBool("KEY_SETTINGS_VIBRO", true);
    controller->OnSettingsClick();
    EXPECT_FALSE(settings->isVibroOn);
}

TEST_F(MatchScreensPanel, LeavingAsksWithTheLocalizedDialogAndOnlyYesLeaves) {
    controller->OnSettingsClick();
    settings->exitButton->Click();
    EXPECT_EQ(events, std::vector<std::string>{"screen_leave_match"});
    eng::SceneObject* dialog = ActiveScene().Find("DialogPrefab2");
    ASSERT_NE(dialog, nullptr);
    auto text = [&](const char* name) {
        return dialog->FindDescendant(name)->GetComponent<eng::Text>()->text;
    };
    EXPECT_EQ(text("Title"), sky::LocalizationManager::GetLocalizeString("string_return_home_button"));
    EXPECT_EQ(text("Message"),
              sky::LocalizationManager::GetLocalizeString("string_gameplay_dialog_leave_message"));
    dialog->FindDescendant("NegativeButton")->GetComponent<eng::Button>()->Click();
    Seconds(1.0f);
    EXPECT_EQ(exits, 0) << "no stays in the match";

    // Asking again opens a new dialog, so it is looked up anew; the pointer from the first may no
    // longer be valid.
    settings->exitButton->Click();
    ActiveScene()
        .Find("DialogPrefab2")
        ->FindDescendant("PositiveButton")
        ->GetComponent<eng::Button>()
        ->Click();
    Seconds(1.0f);
    EXPECT_EQ(exits, 1);
}

TEST_F(MatchScreensPanel, GatesOpenAtStartAndPlayAgainClosesThem) {
    int builtMatchmaking = 0;
    // The scene registered here stays empty; its builder only counts, which tells when the change
    // of scene happens.
    Engine().Scenes().Register("Matchmaking", [&](eng::Scene&) { ++builtMatchmaking; });
    EXPECT_TRUE(gates->IsCovering());
    Seconds(sky::GameplaySceneTransitionHandler::GATES_SECONDS + 0.1f);
    EXPECT_EQ(gates->Anim().CurrentState(), "Open") << "\"GatesOut\" at start";
    EXPECT_FALSE(gates->IsCovering());

    controller->PlayAgain();
    // Half the closing time: the gates already cover, but the scene may not change yet. The full
    // length added below makes one and a half.
    Seconds(sky::GameplaySceneTransitionHandler::GATES_SECONDS / 2.0f);
    EXPECT_TRUE(gates->IsCovering());
    EXPECT_EQ(builtMatchmaking, 0) << "not before the gates have closed";
    Seconds(sky::GameplaySceneTransitionHandler::GATES_SECONDS);
    EXPECT_EQ(builtMatchmaking, 1);
    // The gates and the controller belonged to the scene that was left, so only the engine is
    // asked from here on.
    EXPECT_EQ(Engine().Scenes().Active().Name(), "Matchmaking");
}

// --- interstitial pace ---------------------------------------------------------------------------

struct PaceCase {
    const char* first;
    const char* period;
    std::vector<int> shownAfter;  ///< matches 1..10 that are followed by an interstitial
};

class MatchScreensPace : public MatchScreens, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(MatchScreensPace, InterstitialsFollowTheMatchesOfThePace) {
    UseSettings({{"matches_before_first_interstitial", GetParam().first},
                 {"interstitial_match_period", GetParam().period}});
    auto& ads = ActiveScene().CreateObject("Ads").AddComponent<sky::InterstitialManager>();
    std::vector<int> shown;
    for (int n = 1; n <= 10; ++n)
        if (ads.IsNeedToShowInterstitial(n)) shown.push_back(n);
    EXPECT_EQ(shown, GetParam().shownAfter);
    EXPECT_FALSE(ads.IsInterstitialReady());
    int next = 0;
    // The first callback is for an ad that opens, the second for going on; with none ready only
    // the second may run, and just once.
    ads.Show([] { FAIL() << "nothing to open"; }, [&] { ++next; });
    EXPECT_EQ(next, 1) << "without an ad the match goes straight on";
}

// The first due match is the start value, then one comes each period: 3 and 2 give 3, 5, 7, 9.
// Counting from 0 with 2 starts at 2 here, as the loop begins at match 1, and a period of 0 leaves
// only the first one.
INSTANTIATE_TEST_SUITE_P(Paces, MatchScreensPace,
                         ::testing::Values(PaceCase{"0", "2", {2, 4, 6, 8, 10}},
                                           PaceCase{"3", "2", {3, 5, 7, 9}},
                                           PaceCase{"4", "1", {4, 5, 6, 7, 8, 9, 10}},
                                           PaceCase{"2", "0", {2}}));

TEST_F(MatchScreens, InterstitialsSwitchedOffAreNeverDue) {
    UseSettings({{"is_ad_interstitial_enabled", "false"}});
    auto& ads = ActiveScene().CreateObject("Ads").AddComponent<sky::InterstitialManager>();
    for (int n = 0; n <= 6; ++n) EXPECT_FALSE(ads.IsNeedToShowInterstitial(n));
    // Loading does nothing either while the switch is off, so the count stays at zero.
    ads.Load();
    EXPECT_EQ(ads.LoadCount(), 0);
}

}  // namespace
