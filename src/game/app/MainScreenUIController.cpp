#include "game/app/MainScreenUIController.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/app/MenuCharacter.h"
#include "game/app/MenuMusic.h"
#include "game/app/ShellHooks.h"
#include "game/control/CharacterControlType.h"
#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SharedTypes.h"
#include "game/core/SortingLayers.h"
#include "game/core/StorageKeys.h"
#include "game/core/Version.h"
#include "game/daily/DailyRewardsDialogUIController.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/DailyUi.h"
#include "game/daily/GlobalEnergyDialogUIController.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/daily/RewardedVideoHook.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/LevelExperienceView.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/InternetConnectionChecker.h"
#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

namespace sky {

namespace {

using dailyui::Localize;
using eng::Color;
using eng::Vec2;

constexpr float GROUND_Y = -295.0f;
constexpr float COIN_COUNT_SECONDS = 0.8f;

bool HasScene(const char* scene) {
    return eng::Engine::Instance().Scenes().Has(scene);
}

void Event(const char* name) {
    Analytics::Instance().Event(name);
}

}  // namespace

MainScreenUIController::MainScreenUIController(eng::SceneObject& owner) : BaseUIController(owner) {}

void MainScreenUIController::Start() {
    ProfileManager& profiles = ProfileManager::Instance();
    const std::optional<Profile> profile = profiles.GetProfile();
    if (profile) Analytics::Instance().SetUserId(profile->id);
    Analytics::Instance().Screen("screen_main");

    MenuMusic::Instance().ApplySetting();

    const ShellHooks& hooks = ShellHooks::Instance();
    const std::int64_t now = TimeUtils::GetCurrentTimeInMillis();
    profiles.SetLastOnline(now);
    if (hooks.setOnlineLastOnline) hooks.setOnlineLastOnline(now);
    if (profiles.GetLastAppVersion() != Version()) {
        profiles.SetLastAppVersion();
        if (hooks.setOnlineAppVersion) hooks.setOnlineAppVersion();
    }

    RefreshBalances();
    const RemoteConfigManger& settings = RemoteConfigManger::Instance();
    if (energyDrinksPill) energyDrinksPill->SetActive(settings.IsGlobalEnergyEnabled());
    if (freeCoinsButton) freeCoinsButton->gameObject().SetActive(settings.IsAdRewardedEnabled());

    const bool rewardWaits = DailyRewardsDialogUIController::IsDailyRewardsNewDay();
    if (dailyRewardsBadge) dailyRewardsBadge->SetActive(rewardWaits);
    if (dailyTasksBadge) dailyTasksBadge->SetActive(DailyTasksManager::Instance().IsNeedToShowBadge());
    if (rewardWaits) {
        isDialogShowing_ = true;
        eng::Sched().AfterReal(this, DAILY_REWARDS_DELAY, [this] { OpenDailyRewards(); });
    }
    eng::Sched().AfterReal(this, CONTROL_DIALOG_DELAY, [this] { TryShowControlTypeDialog(); });
    eng::Sched().AfterReal(this, REVIEW_DIALOG_DELAY, [this] { TryShowReviewDialog(); });

    ScreenTransferData& transfer = ScreenTransferData::Instance();
    if (character) {
        if (transfer.lastOpenedScreen == TEAM_SCENE)
            character->StandAt(CHARACTER_X);
        else
            character->EnterTo(CHARACTER_X, CHARACTER_WALK_SECONDS);
    }
    transfer.lastOpenedScreen = SCENE;

    if (auto* checker = gameObject().GetComponent<InternetConnectionChecker>())
        checker->CheckInternetConnection([](bool connected) {
            if (connected && ShellHooks::Instance().checkLeagueReward)
                ShellHooks::Instance().checkLeagueReward();
        });
}

void MainScreenUIController::Update() {
    BaseUIController::Update();
    if (shownCoins_ < 0.0 || !coinsText) return;
    shownCoins_ =
        std::min(coinsTarget_, shownCoins_ + coinsStep_ * eng::Engine::Instance().Time().UnscaledDeltaTime());
    coinsText->text = CurrencyManager::GetFormattedCurrency(static_cast<std::int64_t>(shownCoins_), true);
    if (shownCoins_ >= coinsTarget_) shownCoins_ = -1.0;
}

void MainScreenUIController::RefreshBalances() {
    const ProfileManager& profiles = ProfileManager::Instance();
    if (coinsText && shownCoins_ < 0.0)
        coinsText->text = CurrencyManager::GetFormattedCurrency(profiles.GetCoins(), true);
    if (crystalsText)
        crystalsText->text = CurrencyManager::GetFormattedCurrency(profiles.GetCrystals(), true);
    if (energyDrinksText)
        energyDrinksText->text = CurrencyManager::GetFormattedCurrency(profiles.GetEnergyDrinks(), true);
    if (fansText) fansText->text = CurrencyManager::GetFormattedCurrency(profiles.GetFans(), true);
    if (nameText) nameText->text = profiles.GetUserName();
    if (levelView) levelView->ShowProfile();
    if (freeCoinsText)
        freeCoinsText->text = "+" + CurrencyManager::GetFormattedCurrency(FreeCoinsReward(), true);
}

int MainScreenUIController::FreeCoinsReward() {
    return ProfileManager::Instance().GetLevel() *
           RemoteConfigManger::Instance().GetMainScreenCoinsByLevelMultiplier();
}

void MainScreenUIController::CountCoinsUp(int from, int to) {
    if (!coinsText || to <= from) {
        RefreshBalances();
        return;
    }
    shownCoins_ = from;
    coinsTarget_ = to;
    coinsStep_ = (to - from) / COIN_COUNT_SECONDS;
}

// --- dialogs on entry --------------------------------------------------------------------------

void MainScreenUIController::OpenDailyRewards() {
    isDialogShowing_ = true;
    DailyRewardsDialogUIController::Open([this] {
        isDialogShowing_ = false;
        if (dailyRewardsBadge) dailyRewardsBadge->SetActive(false);
        RefreshBalances();
    });
}

void MainScreenUIController::TryShowControlTypeDialog() {
    const int points = ProfileManager::Instance().GetProfileStats().GetTotalPoints();
    if (isDialogShowing_ || leaving_ || !CharacterControlType::ShouldOfferSwipeControlDialog(points)) return;
    isDialogShowing_ = true;
    CharacterControlType::SetControlTypeDialogWasShownThisSession(true);
    auto clear = [this] { isDialogShowing_ = false; };
    // The tutorial is offered only by a game that has one.
    const std::string tutorialText =
        HasScene(TUTORIAL_SCENE) ? Localize("string_tutorial_button") : std::string();
    eng::Dialog* dialog = DialogHelper::ShowDialog(
        Localize("string_swipe_control_title"), Localize("string_dialog_swipe_control_message"), {},
        tutorialText,
        [this] {
            isDialogShowing_ = false;
            CharacterControlType::StartSwipeTutorial(CharacterControlType::FROM_DIALOG);
            OpenScene(TUTORIAL_SCENE);
        },
        Localize("string_dialog_swipe_control_set_button"), {},
        [this] {
            isDialogShowing_ = false;
            CharacterControlType::SetSwipeControlFromDialog();
        },
        {}, {}, true, clear);
    if (dialog)
        dialog->hideOnOutsideClick = false;
    else
        isDialogShowing_ = false;
}

bool MainScreenUIController::IsReviewStart(int count, int first, int step) {
    if (count == first) return true;
    return count > first && step != 0 && (count - first) % step == 0;
}

void MainScreenUIController::TryShowReviewDialog() {
    if (!PlayerPrefExtension::GetBool(keys::KEY_IS_NEED_TO_ASK_REVIEW, true)) return;
    if (isDialogShowing_ || leaving_) return;
    if (PlayerPrefExtension::GetBool(keys::KEY_IS_SHOW_REVIEW_DIALOG_ON_CURRENT_SESSION, false)) return;
    const RemoteConfigManger& settings = RemoteConfigManger::Instance();
    const int count = PlayerPrefExtension::GetInt(keys::KEY_START_SESSION_COUNT, 0);
    if (!IsReviewStart(count, settings.GetStartSessionCountFirstReviewDialog(),
                       settings.GetStartSessionCountStepReviewDialog()))
        return;
    PlayerPrefExtension::SetBool(keys::KEY_IS_SHOW_REVIEW_DIALOG_ON_CURRENT_SESSION, true);
    Event("event_do_you_like_dialog_appear");
    eng::Sched().AfterReal(this, REVIEW_STEP_DELAY, [this] { ShowReviewQuestion(); });
}

void MainScreenUIController::ShowReviewQuestion() {
    DialogHelper::ShowDialog(
        Localize("string_do_you_like_dialog_title"), Localize("string_do_you_like_dialog_message"), {},
        Localize("string_no_button"),
        [this] {
            Event("event_do_you_like_dialog_no_click");
            eng::Sched().AfterReal(this, REVIEW_STEP_DELAY, [this] { ShowFeedbackDialog(); });
        },
        Localize("string_yes_button"), {},
        [this] {
            Event("event_do_you_like_dialog_yes_click");
            eng::Sched().AfterReal(this, REVIEW_STEP_DELAY, [this] { ShowReviewStoreDialog(); });
        });
}

void MainScreenUIController::ShowReviewStoreDialog() {
    DialogHelper::ShowDialog(
        Localize("string_review_dialog_title"), Localize("string_review_dialog_message"), {},
        Localize("string_no_button"), [] { Event("event_review_dialog_no_click"); },
        Localize("string_yes_button"), {},
        [this] {
            Event("event_review_dialog_yes_click");
            PlayerPrefExtension::SetBool(keys::KEY_IS_NEED_TO_ASK_REVIEW, false);
            eng::Sched().AfterReal(this, REVIEW_STEP_DELAY, [] {
                Event("try_to_show_review_dialog");
                eng::Engine::Instance().Services().Links().OpenUrl(STORE_PAGE_URL);
            });
        });
}

void MainScreenUIController::ShowFeedbackDialog() {
    DialogHelper::ShowDialog(
        Localize("string_feedback_dialog_title"), Localize("string_feedback_dialog_message"), {},
        Localize("string_no_button"), [] { Event("event_feedback_dialog_no_click"); },
        Localize("string_feedback_dialog_write"), {},
        [] {
            Event("event_feedback_dialog_yes_click");
            // The opener encodes the subject, so whatever the name holds stays inside it.
            const std::string subject = "User " + ProfileManager::Instance().GetUserName() + " Feedback";
            eng::Engine::Instance().Services().Links().OpenMail(SUPPORT_EMAIL, subject, {});
        });
}

void MainScreenUIController::OnHardwareBackClick() {
    if (exitDialog_ || leaving_) return;
    exitDialog_ =
        DialogHelper::ShowDialog(Localize("string_exit_game_title"), Localize("string_exit_game_message"), {},
                                 Localize("string_no_button"), {}, Localize("string_yes_button"), {},
                                 [] { eng::Engine::Instance().RequestQuit(); });
    if (exitDialog_) exitDialog_->onHidden = [this] { exitDialog_ = nullptr; };
}

// --- buttons -----------------------------------------------------------------------------------

void MainScreenUIController::OpenScene(const char* scene) {
    auto& scenes = eng::Engine::Instance().Scenes();
    if (!scenes.Has(scene)) {
        spdlog::info("Main: the game has no \"{}\" screen yet", scene);
        return;
    }
    scenes.LoadScene(scene);
}

void MainScreenUIController::OnPlayClicked() {
    if (Ignore()) return;
    if (HasScene(PRE_MATCH_SCENE)) {
        if (transition) transition->OpenMatchmaking();
        return;
    }
    // What the pre-match screen will do: below the match cost the energy dialog comes instead.
    if (!GlobalEnergyManager::Instance().CanStartMatch()) {
        GlobalEnergyDialogUIController::Open(GlobalEnergyManager::GetCurrentCharacterId(),
                                             [this] { RefreshBalances(); });
        return;
    }
    OpenScene(GAMEPLAY_SCENE);
}

void MainScreenUIController::OnTeamClicked() {
    if (Ignore() || !HasScene(TEAM_SCENE)) return;
    leaving_ = true;
    if (character) character->WalkTo(CHARACTER_TEAM_X, CHARACTER_WALK_SECONDS);
    MainSceneTransitionHandler* handler = transition;
    if (handler && interfaceRoot)
        handler->PlayLeave(*interfaceRoot, LEAVE_SECONDS, [handler] { handler->OpenPlayerScreen(); });
    else if (handler)
        handler->OpenPlayerScreen();
}

void MainScreenUIController::OnShopClicked() {
    if (Ignore() || !HasScene(SHOP_SCENE)) return;
    Analytics::Instance().Event("open_shop", {{"from", FROM}});
    OpenScene(SHOP_SCENE);
}

void MainScreenUIController::OnPlusClicked(const std::string& tab) {
    if (Ignore() || !HasScene(SHOP_SCENE)) return;
    ScreenTransferData& transfer = ScreenTransferData::Instance();
    transfer.shopScreenInitTab = tab;
    transfer.sceneNameToLoadOnShopBackPressed = SCENE;
    Analytics::Instance().Event("open_shop",
                                {{"from", tab == "energy_drink" ? std::string("energetics") : tab}});
    OpenScene(SHOP_SCENE);
}

void MainScreenUIController::OnSettingsClicked() {
    if (!Ignore()) OpenScene(SETTINGS_SCENE);
}

void MainScreenUIController::OnLeaderboardClicked() {
    if (!Ignore()) OpenScene(LEADERBOARD_SCENE);
}

void MainScreenUIController::OnLeagueClicked() {
    if (Ignore()) return;
    auto* checker = gameObject().GetComponent<InternetConnectionChecker>();
    if (!checker) return;
    checker->CheckInternetConnection([this](bool connected) {
        if (connected)
            OpenScene(LEAGUE_SCENE);
        else
            DialogHelper::ShowNoConnectionDialog();
    });
}

void MainScreenUIController::OnDailyRewardsClicked() {
    if (!Ignore()) OpenDailyRewards();
}

void MainScreenUIController::OnDailyTasksClicked() {
    if (!Ignore()) OpenScene(DAILY_TASKS_SCENE);
}

void MainScreenUIController::OnTutorialClicked() {
    if (Ignore() || !HasScene(TUTORIAL_SCENE)) return;
    CharacterControlType::SetTutorialType(CharacterControlType::GetCurrentType());
    OpenScene(TUTORIAL_SCENE);
}

void MainScreenUIController::OnFreeCoinsClicked() {
    if (Ignore()) return;
    Analytics::Instance().Event("rewarded_click", {{"from", FROM}});
    RewardedVideoHook::ShowRewardedVideo(
        FROM,
        [this] {
            DailyTasksManager::Instance().TryToAddProgressToDailyTask(DailyTaskType::WATCH_VIDEO, 1);
            const int reward = FreeCoinsReward();
            Analytics::Instance().Event("rewarded_completed", {{"from", FROM}});
            // The coins are the player's once the video has run: closing the dialog beside its
            // button pays them too.
            auto pay = [this, reward] {
                ProfileManager& profiles = ProfileManager::Instance();
                const int before = profiles.GetCoins();
                profiles.ChangeCoins(reward);
                if (ShellHooks::Instance().saveOnlineCoins) ShellHooks::Instance().saveOnlineCoins();
                CountCoinsUp(before, profiles.GetCoins());
                RefreshBalances();
            };
            DialogHelper::ShowDialog(Localize("string_dialog_ad_reward_title"),
                                     Localize("string_dialog_ad_reward_message") + " " +
                                         std::to_string(reward) + " " + Localize("string_reward_coins"),
                                     "UI/Shop/coins/1", {}, {}, {}, {}, {}, Localize("string_cool_button"),
                                     pay, false, {}, pay);
        },
        [](const std::string& errorCode) {
            DialogHelper::ShowSmthWentWrongDialog(DialogHelper::GetMessageRewardedFailed(errorCode));
            AnalyticsParams params{{"from", FROM}};
            if (!errorCode.empty()) params.emplace_back("error_code", errorCode);
            Analytics::Instance().Event("rewarded_failed", params);
        });
}

// --- transitions -------------------------------------------------------------------------------

MainSceneTransitionHandler::MainSceneTransitionHandler(eng::SceneObject& owner) : eng::Component(owner) {}

void MainSceneTransitionHandler::OpenPlayerScreen() {
    ScreenTransferData::Instance().playerBackSceneName = MainScreenUIController::SCENE;
    auto& scenes = eng::Engine::Instance().Scenes();
    if (scenes.Has(MainScreenUIController::TEAM_SCENE)) scenes.LoadScene(MainScreenUIController::TEAM_SCENE);
}

void MainSceneTransitionHandler::OpenMatchmaking() {
    auto& scenes = eng::Engine::Instance().Scenes();
    if (scenes.Has(MainScreenUIController::PRE_MATCH_SCENE))
        scenes.LoadScene(MainScreenUIController::PRE_MATCH_SCENE);
}

void MainSceneTransitionHandler::PlayLeave(eng::SceneObject& root, float seconds,
                                           std::function<void()> atEnd) {
    eng::TweenAlpha(root, 0.0f, seconds, eng::TweenOptions().Eased(eng::Ease::QuadIn).Then(std::move(atEnd)));
}

}  // namespace sky
