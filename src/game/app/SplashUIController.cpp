/*
 * Runs the start-up as two independent waits that meet in one gate. Start() launches the services
 * and a real-time timer, while Update() polls each frame for the sign-in and the remote settings
 * until both are there or the wait runs out. Either way FinishSignIn() does the work that needs
 * settings, and both it and the timer call TryToOpenMainScreen(), where the later of the two opens
 * the next scene. Steps owned by other systems go through ShellHooks, with a local fallback for
 * some of them when the hook is unset.
 */
#include "game/app/SplashUIController.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <string>

#include "game/ads/AdsSettings.h"
#include "game/app/Game.h"
#include "game/app/NotificationsController.h"
#include "game/app/ShellHooks.h"
#include "game/control/CharacterControlType.h"
#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SortingLayers.h"
#include "game/core/StorageKeys.h"
#include "game/core/Version.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/DailyUi.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

using eng::Color;
using eng::Vec2;

/// The ball of the splash: it bounces while the game gets ready.
class SplashBall : public eng::Component {
public:
    // Takes the owner's position at construction as the lowest point of the bounce, so the object
    // must be placed before this component is added.
    explicit SplashBall(eng::SceneObject& owner) : eng::Component(owner), rest_(owner.LocalPosition()) {}
    void Update() override {
        t_ += eng::Engine::Instance().Time().UnscaledDeltaTime();
        // One bounce lasts 0.9 s and follows a parabola: phase 0 gives height 0, phase 0.25 gives
        // 4 * 0.25 * 0.75 * 90 = 67.5, and phase 0.5 gives the top, 90.
        const double phase = std::fmod(t_, 0.9) / 0.9;
        const float height = static_cast<float>(4.0 * phase * (1.0 - phase)) * 90.0f;
        gameObject().SetLocalPosition({rest_.x, rest_.y + height});
        gameObject().SetLocalRotation(static_cast<float>(-t_ * 240.0));
    }

private:
    Vec2 rest_;
    double t_ = 0.0;
};

}  // namespace

SplashUIController::SplashUIController(eng::SceneObject& owner) : BaseUIController(owner) {}

void SplashUIController::Start() {
    PlayerPrefExtension::SetBool(keys::KEY_IS_SHOW_REVIEW_DIALOG_ON_CURRENT_SESSION, false);
    CharacterControlType::SetControlTypeDialogWasShownThisSession(false);

    ShellHooks& hooks = ShellHooks::Instance();
    if (hooks.initAds)
        hooks.initAds();
    else
        AdsSettings::Instance().StartAdService();
    Analytics::Instance().Screen("screen_splash");
    // Signs in and then starts the remote settings by itself; without it the settings start here.
    if (hooks.startOnlineServices)
        hooks.startOnlineServices();
    else
        RemoteConfigManger::Instance().Init();
    // Real time keeps the minimum independent of the game's time scale. If the sign-in is still
    // open when this fires, the call returns without effect and FinishSignIn() makes the one that
    // counts.
    eng::Sched().AfterReal(this, MIN_SECONDS, [this] {
        timerDone_ = true;
        TryToOpenMainScreen();
    });
    CopyCatalogues();
    UpdateStartSessionCount();
    NotificationsController::Init();
}

// The hook's answer wins whenever it is set, even if a profile is stored; the stored profile
// counts only without the hook.
bool SplashUIController::SignedIn() const {
    const ShellHooks& hooks = ShellHooks::Instance();
    if (hooks.isUserSignedIn) return hooks.isUserSignedIn();
    return ProfileManager::Instance().GetProfile().has_value();
}

void SplashUIController::Update() {
    BaseUIController::Update();
    // Once the sign-in is settled, by success or by giving up, polling ends, so FinishSignIn()
    // runs once.
    if (signInDone_) return;
    const ShellHooks& hooks = ShellHooks::Instance();
    RemoteConfigManger& settings = RemoteConfigManger::Instance();
    // Stands before the sign-in check so that the names can still be read in the frame that ends
    // the polling. The flag is set first, which limits the read to one attempt.
    if (!leaderboardRead_ && (!hooks.isServicesReady || hooks.isServicesReady())) {
        leaderboardRead_ = true;
        if (hooks.readLeaderboardNames) hooks.readLeaderboardNames();
    }
    // Without an online-services object a new player plays on a temporary profile, made once the
    // settings have answered: its first fans are a setting.
    if (!hooks.isUserSignedIn && settings.IsRemoteConfigReady()) EnsureProfile();
    // Both are needed, because the daily tasks and the default control type are set up from here.
    // A profile made just above can already count in this same frame.
    if (SignedIn() && settings.IsRemoteConfigReady()) {
        FinishSignIn();
        return;
    }
    waited_ += eng::Engine::Instance().Time().UnscaledDeltaTime();
    if (waited_ < SIGN_IN_WAIT_SECONDS) return;
    gaveUp_ = true;
    spdlog::warn("Splash: no {} after {} s; playing on without it",
                 SignedIn() ? "answer from the remote settings" : "sign-in", SIGN_IN_WAIT_SECONDS);
    // The wait can also end with the player signed in and only the settings unanswered; the
    // profile is then left alone. Otherwise the hook goes first, and EnsureProfile() follows
    // whether or not a hook was set.
    if (!SignedIn()) {
        if (hooks.continueWithoutSignIn) hooks.continueWithoutSignIn();
        EnsureProfile();
    }
    FinishSignIn();
}

void SplashUIController::FinishSignIn() {
    // Set before the call to TryToOpenMainScreen(), which would otherwise turn back at its own
    // check of this flag.
    signInDone_ = true;
    SetDataFromRemoteConfig();
    InitLeague();
    TryToOpenMainScreen();
}

void SplashUIController::InitLeague() {
    if (ShellHooks::Instance().initLeague) ShellHooks::Instance().initLeague();
}

void SplashUIController::TryToOpenMainScreen() {
    // With a sign-in after 0.5 s the call from FinishSignIn() stops here on timerDone_, and the
    // timer opens the screen at 2 s; with a sign-in after 5 s it is the other way round. opened_
    // keeps further calls from loading a second scene.
    if (!timerDone_ || !signInDone_ || opened_) return;
    opened_ = true;
    SendFirstStartUserProperty();
    StartNextScreen();
}

void SplashUIController::StartNextScreen() {
    auto& scenes = eng::Engine::Instance().Scenes();
    // Read before the next line overwrites it. The mark is set even when no tutorial scene is
    // registered, so a tutorial added later does not open for such an installation.
    const bool firstStart = !PlayerPrefExtension::GetBool(keys::KEY_IS_FIRST_OPEN_APP_TUTORIAL_SHOWED, false);
    PlayerPrefExtension::SetBool(keys::KEY_IS_FIRST_OPEN_APP_TUTORIAL_SHOWED, true);
    if (firstStart && scenes.Has(TUTORIAL_SCENE)) {
        // The default control type has been applied by now (SetDataFromRemoteConfig), so the
        // tutorial teaches the controls the player will really have.
        CharacterControlType::SetTutorialType(CharacterControlType::GetCurrentType());
        scenes.LoadScene(TUTORIAL_SCENE);
        return;
    }
    scenes.LoadScene(MAIN_SCENE);
}

// --- start-up steps ---------------------------------------------------------------------------

void SplashUIController::CopyCatalogues() {
    CopyShippedCatalogues();
}

int SplashUIController::UpdateStartSessionCount() {
    // Nothing stored counts as 0, so the first run reports 1.
    const int count = PlayerPrefExtension::GetInt(keys::KEY_START_SESSION_COUNT, 0) + 1;
    PlayerPrefExtension::SetInt(keys::KEY_START_SESSION_COUNT, count);
    Analytics::Instance().Event("event_start_session_count", {{"count", count}});
    return count;
}

void SplashUIController::SendFirstStartUserProperty() {
    // Despite the key's name, true means that the first start has already been reported; a missing
    // value means it has not.
    if (PlayerPrefExtension::GetBool(keys::KEY_IS_FIRST_START, false)) return;
    Analytics::Instance().SetUserProperty("first_start_timestamp",
                                          std::to_string(TimeUtils::GetProtectedCurrentTimeInSec()));
    PlayerPrefExtension::SetBool(keys::KEY_IS_FIRST_START, true);
}

bool SplashUIController::GenerateDailyTasksIfEmptyOrHasExcluded() {
    DailyTasksManager& tasks = DailyTasksManager::Instance();
    // Installed on every start, before the tasks are looked at, and not only when a new set is
    // made.
    tasks.InstallProfileHooks();
    return tasks.GenerateDailyTasksIfNeeded();
}

// Also runs after the wait was given up, so it must work with settings that never answered.
void SplashUIController::SetDataFromRemoteConfig() {
    GenerateDailyTasksIfEmptyOrHasExcluded();
    CharacterControlType::ApplyDefaultControlType();
}

// --- building ---------------------------------------------------------------------------------

SplashUIController& SplashUIController::Build(eng::Scene& scene) {
    using namespace dailyui;
    eng::SceneObject& canvas = scene.CreateObject("SplashCanvas");
    canvas.sortingLayer = layers::UI;
    canvas.AddComponent<eng::Canvas>();
    canvas.tag = DialogHelper::DIALOG_CANVAS_TAG;
    auto& splash = canvas.AddComponent<SplashUIController>();

    Picture(scene, &canvas, "Sky", {}, "Court/OpenSky", {2400.0f, 1400.0f});
    Picture(scene, &canvas, "Shade", {}, "UI/Common/Panel", {4000.0f, 4000.0f}, Color::Hex(0x0B1120, 0.55f));
    Picture(scene, &canvas, "Glow", {0.0f, 60.0f}, "UI/Common/Circle", {900.0f, 900.0f},
            Color::Hex(0x3D8BFF, 0.10f));
    // The ball rests with its lower edge at -10 - 75 = -85, within the shadow drawn around -95.
    // The shadow is a child of the canvas and not of the ball, so it stays put while the ball
    // bounces and spins.
    eng::SceneObject& ball = Child(scene, &canvas, "Ball", {0.0f, -10.0f});
    ball.AddComponent<eng::Sprite>("Ball/Ball", Vec2{150.0f, 150.0f});
    ball.AddComponent<SplashBall>();
    Picture(scene, &canvas, "BallShadow", {0.0f, -95.0f}, "Ball/Shadow", {150.0f, 30.0f});
    Label(scene, &canvas, "Title", {0.0f, 250.0f}, 150.0f, "SKYRALLY", GOLD);
    Label(scene, &canvas, "Tagline", {0.0f, 150.0f}, 38.0f, Localize("string_splash_tagline"), TEXT_DIM);
    splash.status = &Label(scene, &canvas, "Status", {0.0f, -250.0f}, 34.0f,
                           Localize("string_splash_getting_ready"), TEXT_DIM);
    Label(scene, &canvas, "Version", {0.0f, -480.0f}, 26.0f,
          Localize("string_settings_version") + " " + Version(), TEXT_DIM);
    return splash;
}

}  // namespace sky
