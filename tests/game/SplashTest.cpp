// The start-up on the splash screen: the two-second minimum, the first start going to the
// tutorial while the game has one (and every later start to the main screen), and a sign-in that
// never answers not holding the game on the splash for ever.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/Game.h"
#include "game/app/ShellHooks.h"
#include "game/app/SplashUIController.h"
#include "game/control/CharacterControlType.h"
#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using sky::SplashUIController;

class SplashTest : public test::EngineFixture {
protected:
    void TearDown() override {
        sky::ShellHooks::Reset();
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }
    /// A new application start on the same store.
    void Restart() {
        std::unique_ptr<eng::KeyValueStore> store = Engine().TakeStore();
        const std::int64_t now = DeviceClock().NowMillis();
        ResetEngine();
        DeviceClock().Set(now);
        Engine().SetStore(std::move(store));
        Start();
    }
    void Start() {
        events_.clear();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events_));
        sky::RegisterGame();
        if (withTutorial_) Engine().Scenes().Register("Tutorial", [](eng::Scene&) {});
        sky::GameOptions options;
        options.firstScene = "Splash";
        ASSERT_TRUE(sky::StartGame(options));
    }
    std::string SceneName() { return ActiveScene().Name(); }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events_) n += e == event;
        return n;
    }

    bool withTutorial_ = true;
    std::vector<std::string> events_;
};

TEST_F(SplashTest, FirstStartOpensTheTutorialAfterTwoSecondsAndLaterStartsTheMainScreen) {
    Start();
    Seconds(1.9f);
    EXPECT_EQ(SceneName(), "Splash");
    Seconds(0.2f);
    EXPECT_EQ(SceneName(), "Tutorial");
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::keys::KEY_START_SESSION_COUNT, 0), 1);
    EXPECT_EQ(Count("screen_splash"), 1);
    EXPECT_EQ(Count("event_app_open_by_regular_way"), 1);
    EXPECT_TRUE(sky::ProfileManager::Instance().GetProfile());

    // Even though the tutorial was left at once, the next start goes to the main screen.
    Restart();
    Seconds(2.1f);
    EXPECT_EQ(SceneName(), "Main");
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::keys::KEY_START_SESSION_COUNT, 0), 2);
}

TEST_F(SplashTest, ASchemeChosenBeforeTheFirstStartIsTheOneItAndItsTutorialPlayWith) {
    // As the window does with --control: chosen once the game has started, before any frame.
    Start();
    sky::CharacterControlType::ChooseType(sky::CharacterControlType::CONTROL_TYPE_SWIPE);
    Seconds(2.1f);
    ASSERT_EQ(SceneName(), "Tutorial");
    EXPECT_EQ(sky::CharacterControlType::GetCurrentType(), sky::CharacterControlType::CONTROL_TYPE_SWIPE)
        << "the first start's default does not undo the choice";
    EXPECT_EQ(sky::CharacterControlType::GetTutorialCurrentType(),
              sky::CharacterControlType::CONTROL_TYPE_SWIPE);
    // The switch still leads away from swipe to a button scheme.
    EXPECT_EQ(sky::CharacterControlType::GetSwitchOffType(), sky::CharacterControlType::DEFAULT_CONTROL_TYPE);
    Restart();
    Seconds(2.1f);
    EXPECT_EQ(sky::CharacterControlType::GetCurrentType(), sky::CharacterControlType::CONTROL_TYPE_SWIPE);
}

TEST_F(SplashTest, ASignInThatNeverAnswersEndsInABoundedWaitOnATemporaryProfile) {
    // Services whose sign-in never answers; the remote settings answer as usual.
    sky::ShellHooks::Instance().startOnlineServices = [] { sky::RemoteConfigManger::Instance().Init(); };
    sky::ShellHooks::Instance().isServicesReady = [] { return false; };
    sky::ShellHooks::Instance().isUserSignedIn = [] { return false; };
    bool gaveUp = false;
    sky::ShellHooks::Instance().continueWithoutSignIn = [&gaveUp] { gaveUp = true; };
    Start();
    Seconds(SplashUIController::SIGN_IN_WAIT_SECONDS - 0.5f);
    EXPECT_EQ(SceneName(), "Splash");
    Seconds(1.0f);
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(SceneName(), "Tutorial");
    const auto profile = sky::ProfileManager::Instance().GetProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->id.rfind(sky::ProfileManager::TEMPORARY_USER_ID_PREFIX, 0), 0u) << profile->id;
}

}  // namespace
