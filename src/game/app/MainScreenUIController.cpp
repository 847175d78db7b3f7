/*
 * Runs the menu screen from entry to hand-over. Start stores the visit data and schedules the
 * entry dialogs on real-time timers; isDialogShowing_ is the shared mark by which the control and
 * review requests see that another dialog holds the screen and give way. The coin and crystal
 * labels show the stored balance less what a dialog has still to announce: RefreshBalances writes
 * that figure at once, CountBalancesUp starts a climb towards it, and Update moves the climb on
 * frame by frame. Button handlers first test leaving_, which the team hand-over sets, and then
 * load a scene or open a dialog.
 */
#include "game/app/MainScreenUIController.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/ads/RewardedVideoManager.h"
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
#include "platform/store/KeyValueStore.h"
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
// Length of a count-up whatever the amount: the speed is derived from the distance, so 10 coins
// and 10 000 coins take equally long.
constexpr float COIN_COUNT_SECONDS = 0.8f;
constexpr float AMOUNT_FONT = 36.0f;
/// Canvas units between a pill's icon and its plus button, and a digit's width per unit of size.
constexpr float AMOUNT_ROOM = 92.0f;
constexpr float DIGIT_WIDTH = 0.72f;

bool HasScene(const char* scene) {
    return eng::Engine::Instance().Scenes().Has(scene);
}

void Event(const char* name) {
    Analytics::Instance().Event(name);
}

}  // namespace

MainScreenUIController::MainScreenUIController(eng::SceneObject& owner) : BaseUIController(owner) {}

// The steps depend on their order: the hold on the league reward is set before the first refresh,
// the dialog mark is taken before the timers that test it can run, and the connection answer comes
// last because it may lift the hold.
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
    // The online copy of the version is written only when the stored one differs, so an ordinary
    // entry skips that call.
    if (profiles.GetLastAppVersion() != Version()) {
        profiles.SetLastAppVersion();
        if (hooks.setOnlineAppVersion) hooks.setOnlineAppVersion();
    }

    // A season reward is shown only with a connection, which is not known yet.
    leagueRewardMayShow_ = static_cast<bool>(hooks.checkLeagueReward);
    // Must follow the assignment above: CoinsNotShown and CrystalsNotShown read that flag, and
    // without it a reward would appear in the balance before its dialog had announced it.
    RefreshBalances();
    const RemoteConfigManger& settings = RemoteConfigManger::Instance();
    if (energyDrinksPill) energyDrinksPill->SetActive(settings.IsGlobalEnergyEnabled());
    if (freeCoinsButton) freeCoinsButton->gameObject().SetActive(RewardedVideoManager::IsRewardedEnabled());

    // Read once, so the badge and the delayed opening below act on the same answer even if the day
    // changes in between.
    const bool rewardWaits = DailyRewardsDialogUIController::IsDailyRewardsNewDay();
    if (dailyRewardsBadge) dailyRewardsBadge->SetActive(rewardWaits);
    if (dailyTasksBadge) dailyTasksBadge->SetActive(DailyTasksManager::Instance().IsNeedToShowBadge());
    if (const int coins = GetFreeCoinsNotShown(); coins > 0) {
        // Free coins paid last time whose dialog was never closed: it comes again first, and the
        // daily rewards after it.
        isDialogShowing_ = true;
        eng::Sched().AfterReal(this, FREE_COINS_AGAIN_DELAY, [this, coins, rewardWaits] {
            ShowFreeCoinsDialog(coins, [this, rewardWaits] {
                if (rewardWaits) OpenDailyRewards();
            });
        });
    } else if (rewardWaits) {
        // The mark is taken now and not when the dialog opens: the rewards come after 0.9 s, but
        // the control suggestion tests the mark at 0.7 s and would otherwise get in first.
        isDialogShowing_ = true;
        eng::Sched().AfterReal(this, DAILY_REWARDS_DELAY, [this] { OpenDailyRewards(); });
    }
    // Both timers are set unconditionally, and the conditions are tested when they fire. A dialog
    // closed before 1.1 s therefore still leaves room for the review request.
    eng::Sched().AfterReal(this, CONTROL_DIALOG_DELAY, [this] { TryShowControlTypeDialog(); });
    eng::Sched().AfterReal(this, REVIEW_DIALOG_DELAY, [this] { TryShowReviewDialog(); });

    ScreenTransferData& transfer = ScreenTransferData::Instance();
    if (character) {
        // Coming back from the team screen the character is placed at once; from elsewhere it
        // walks in.
        if (transfer.lastOpenedScreen == TEAM_SCENE)
            character->StandAt(CHARACTER_X);
        else
            character->EnterTo(CHARACTER_X, CHARACTER_WALK_SECONDS);
    }
    // Written only after the test above has read the previous screen's name.
    transfer.lastOpenedScreen = SCENE;

    auto* checker = gameObject().GetComponent<InternetConnectionChecker>();
    // With no checker the league can't be asked, so the hold is lifted and the labels are written
    // again with the full amounts.
    if (!checker) {
        leagueRewardMayShow_ = false;
        RefreshBalances();
        return;
    }
    // The weak pointer expires with the controller's own alive_. The callbacks test it before they
    // touch this, because the answer may arrive after the screen has been destroyed.
    const std::weak_ptr<bool> alive = alive_;
    checker->CheckInternetConnection([this, alive](bool connected) {
        if (!alive.lock()) return;
        const auto& offer = ShellHooks::Instance().checkLeagueReward;
        if (connected && offer) {
            offer([this, alive] {
                if (!alive.lock()) return;
                // Cleared before the count starts: CountBalancesUp subtracts what is still held,
                // so with the flag up the league's coins would stay left out.
                leagueRewardMayShow_ = false;
                CountBalancesUp();
            });
            return;
        }
        // No season reward this visit: the balances show all there is.
        leagueRewardMayShow_ = false;
        RefreshBalances();
    });
}

MainScreenUIController::~MainScreenUIController() = default;

void MainScreenUIController::Update() {
    BaseUIController::Update();
    // Unscaled time keeps the count running at its normal speed when game time is slowed or
    // stopped.
    const double seconds = eng::Engine::Instance().Time().UnscaledDeltaTime();
    // The pairs hold a pointer to each count-up, so the changes below reach the members and not
    // copies.
    for (auto [up, text] : {std::pair{&coinsUp_, coinsText}, std::pair{&crystalsUp_, crystalsText}}) {
        if (!up->Running()) continue;
        const bool more = up->Advance(seconds);
        // The fraction is cut off for display only; shown keeps it, so slow counts still move
        // forward between frames.
        ShowAmount(text, static_cast<long long>(up->shown));
        if (more) continue;
        // The final figure is kept as the label's resting value, from which the next count-up
        // starts; the negative value after it is what makes Running false.
        up->showing = static_cast<long long>(up->target);
        up->shown = -1.0;
    }
}

void MainScreenUIController::ShowAmount(eng::Text* text, long long amount) {
    if (!text) return;
    text->text = CurrencyManager::GetFormattedCurrency(amount, true);
    // A pill has room for three of the font's digits at full size: a longer amount ("2 500",
    // "99 999") gets a smaller size, so that it clears the plus button.
    const float length = static_cast<float>(std::max<std::size_t>(1, text->text.size()));
    // Three characters would allow 92 / (0.72 * 3) = 42.6, so the cap of 36 applies; "2 500" has
    // five and gets about 25.6, "99 999" has six and gets about 21.3.
    text->fontSize = std::min(AMOUNT_FONT, AMOUNT_ROOM / (DIGIT_WIDTH * length));
}

// From 100 to 500 the step is 400 / 0.8 = 500 units a second. The starting value must not be
// negative, because a negative shown means that no count is running.
void MainScreenUIController::CountUp::Start(long long from, long long to) {
    shown = static_cast<double>(from);
    target = static_cast<double>(to);
    step = (target - shown) / COIN_COUNT_SECONDS;
}

bool MainScreenUIController::CountUp::Advance(double seconds) {
    // Only upward counts work: min stops an overshoot at the target, but with a target below the
    // start it would jump there on the first frame. CountBalancesUp starts a count only when the
    // target is higher.
    shown = std::min(target, shown + step * seconds);
    return shown < target;
}

// Adds two independent holds. Unclosed free coins count regardless of the league flag, while the
// season reward counts only as long as the flag is up: 50 free coins and a reward of 200 give 250,
// and 50 once the flag has dropped. A negative reward counts as zero.
long long MainScreenUIController::CoinsNotShown() const {
    long long held = GetFreeCoinsNotShown();
    if (leagueRewardMayShow_)
        if (const auto profile = ProfileManager::Instance().GetProfile();
            profile && profile->league && profile->league->rewards)
            held += std::max(0, profile->league->rewards->coins);
    return held;
}

// Crystals are held back for the season reward alone, so with the flag down there is nothing to
// look up.
long long MainScreenUIController::CrystalsNotShown() const {
    if (!leagueRewardMayShow_) return 0;
    const auto profile = ProfileManager::Instance().GetProfile();
    if (!profile || !profile->league || !profile->league->rewards) return 0;
    return std::max(0, profile->league->rewards->crystals);
}

void MainScreenUIController::RefreshBalances() {
    const ProfileManager& profiles = ProfileManager::Instance();
    // What a dialog still to be closed will count in is left out until then.
    const auto show = [](eng::Text* text, CountUp& up, long long stored, long long held) {
        // A label in the middle of a count is left alone: Update would overwrite the text on its
        // next frame, and showing is set when the count ends.
        if (!text || up.Running()) return;
        // With 1000 stored and 250 held the label shows 750, which is also where a later count-up
        // begins. The floor covers a player who has spent part of the held amount already, since
        // the purchase lowers the stored balance but not the hold.
        up.showing = std::max(0LL, stored - held);
        ShowAmount(text, up.showing);
    };
    show(coinsText, coinsUp_, profiles.GetCoins(), CoinsNotShown());
    show(crystalsText, crystalsUp_, profiles.GetCrystals(), CrystalsNotShown());
    // Drinks and fans have no hold and no count-up, so they are shown exactly as stored.
    ShowAmount(energyDrinksText, profiles.GetEnergyDrinks());
    ShowAmount(fansText, profiles.GetFans());
    if (nameText) nameText->text = profiles.GetUserName();
    if (levelView) levelView->ShowProfile();
    if (freeCoinsText)
        freeCoinsText->text = "+" + CurrencyManager::GetFormattedCurrency(FreeCoinsReward(), true);
}

// Follows the current level on each call: level 4 with a multiplier of 25 gives 100. The button's
// label and the payout share it, so they use one formula.
int MainScreenUIController::FreeCoinsReward() {
    return ProfileManager::Instance().GetLevel() *
           RemoteConfigManger::Instance().GetMainScreenCoinsByLevelMultiplier();
}

int MainScreenUIController::GetFreeCoinsNotShown() {
    // A missing key reads as 0, which means no dialog is owed; a negative stored value is treated
    // the same way.
    return std::max(0, PlayerPrefExtension::GetInt(keys::KEY_MAIN_SCREEN_AD_COINS_NOT_SHOWN, 0));
}

void MainScreenUIController::CreditFreeCoins(int coins) {
    // The coins and the mark that their dialog is still to be closed go together: a game closed
    // after this write shows the dialog again and pays nothing more; one closed before it has
    // paid nothing.
    eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
    DailyTasksManager::Instance().TryToAddProgressToDailyTask(DailyTaskType::WATCH_VIDEO, 1);
    ProfileManager::Instance().ChangeCoins(coins);
    // Added to what is already marked, not written over it: with 50 still unannounced, a new
    // payout of 100 leaves 150 held back. Overwriting would let the older 50 slip into the balance
    // without a count.
    PlayerPrefExtension::SetInt(keys::KEY_MAIN_SCREEN_AD_COINS_NOT_SHOWN,
                                GetFreeCoinsNotShown() + std::max(0, coins));
}

void MainScreenUIController::CountBalancesUp() {
    // From what the labels show now up to what there is to show.
    const ProfileManager& profiles = ProfileManager::Instance();
    const long long coins = std::max(0LL, profiles.GetCoins() - CoinsNotShown());
    const long long crystals = std::max(0LL, profiles.GetCrystals() - CrystalsNotShown());
    // If a count is already running, the new one takes over from the figure on screen, so the
    // label doesn't jump back to where the earlier count began.
    const long long coinsFrom =
        coinsUp_.Running() ? static_cast<long long>(coinsUp_.shown) : coinsUp_.showing;
    const long long crystalsFrom =
        crystalsUp_.Running() ? static_cast<long long>(crystalsUp_.shown) : crystalsUp_.showing;
    // Both counts are stopped first. A label that gets no new count below would otherwise still
    // look busy, and RefreshBalances would pass over it.
    coinsUp_.shown = crystalsUp_.shown = -1.0;
    // From 750 to 1000 this climbs at 312.5 a second. An equal or lower target starts no count,
    // and the refresh below writes it directly.
    if (coinsText && coinsFrom < coins) coinsUp_.Start(coinsFrom, coins);
    if (crystalsText && crystalsFrom < crystals) crystalsUp_.Start(crystalsFrom, crystals);
    // Writes the labels that aren't counting and skips those just started.
    RefreshBalances();
}

// --- dialogs on entry --------------------------------------------------------------------------

void MainScreenUIController::OpenDailyRewards() {
    // Set here as well as in Start, because the badge button and the end of the free-coins dialog
    // also lead here, and the latter has just cleared the mark.
    isDialogShowing_ = true;
    DailyRewardsDialogUIController::Open([this] {
        isDialogShowing_ = false;
        if (dailyRewardsBadge) dailyRewardsBadge->SetActive(false);
        RefreshBalances();
    });
}

void MainScreenUIController::TryShowControlTypeDialog() {
    const int points = ProfileManager::Instance().GetProfileStats().GetTotalPoints();
    // Tested when the timer fires, not when it was set: by then another dialog may be up, or the
    // player may have tapped the team button and started the fade.
    if (isDialogShowing_ || leaving_ || !CharacterControlType::ShouldOfferSwipeControlDialog(points)) return;
    isDialogShowing_ = true;
    // Recorded before the dialog is created, so the offer counts as made for this session however
    // it ends.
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
    // A tap outside doesn't dismiss this dialog, so the player has to use one of its controls. If
    // no dialog was created, no callback will come to clear the mark, so it is cleared here.
    if (dialog)
        dialog->hideOnOutsideClick = false;
    else
        isDialogShowing_ = false;
}

bool MainScreenUIController::IsReviewStart(int count, int first, int step) {
    if (count == first) return true;
    // With first 3 and step 5 the request is due at starts 3, 8 and 13 but not at 4. A step of 0
    // leaves only the first one, and testing it before the remainder avoids a division by zero.
    return count > first && step != 0 && (count - first) % step == 0;
}

// The tests go from lasting to momentary: the player's earlier answer, the state of the screen,
// this session's mark and finally the start count. Failing one leaves the session mark unset, so a
// later visit to the screen can try again.
void MainScreenUIController::TryShowReviewDialog() {
    if (!PlayerPrefExtension::GetBool(keys::KEY_IS_NEED_TO_ASK_REVIEW, true)) return;
    if (isDialogShowing_ || leaving_) return;
    if (PlayerPrefExtension::GetBool(keys::KEY_IS_SHOW_REVIEW_DIALOG_ON_CURRENT_SESSION, false)) return;
    const RemoteConfigManger& settings = RemoteConfigManger::Instance();
    const int count = PlayerPrefExtension::GetInt(keys::KEY_START_SESSION_COUNT, 0);
    if (!IsReviewStart(count, settings.GetStartSessionCountFirstReviewDialog(),
                       settings.GetStartSessionCountStepReviewDialog()))
        return;
    // Set before the question appears, so returning to this screen while the mark stands doesn't
    // ask a second time.
    PlayerPrefExtension::SetBool(keys::KEY_IS_SHOW_REVIEW_DIALOG_ON_CURRENT_SESSION, true);
    Event("event_do_you_like_dialog_appear");
    eng::Sched().AfterReal(this, REVIEW_STEP_DELAY, [this] { ShowReviewQuestion(); });
}

// First of two steps that sort the answers: yes leads to the store request, no to the feedback
// mail. Each follow-up waits 0.5 s, so it doesn't open inside the click that closes this one.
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
            // The only place here that ends the requests for good. Any other answer, including the
            // feedback branch, leaves the key alone, and the question returns at the next start
            // that is due.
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
    // The pointer doubles as the flag for an open exit dialog, so repeated back presses don't
    // stack a second one.
    if (exitDialog_ || leaving_) return;
    exitDialog_ =
        DialogHelper::ShowDialog(Localize("string_exit_game_title"), Localize("string_exit_game_message"), {},
                                 Localize("string_no_button"), {}, Localize("string_yes_button"), {},
                                 [] { eng::Engine::Instance().RequestQuit(); });
    // The pointer has to be reset once the dialog is hidden: left set, it would refer to a
    // finished dialog and block the back key from then on.
    if (exitDialog_) exitDialog_->onHidden = [this] { exitDialog_ = nullptr; };
}

// --- buttons -----------------------------------------------------------------------------------

void MainScreenUIController::OpenScene(const char* scene) {
    auto& scenes = eng::Engine::Instance().Scenes();
    // A missing scene is logged and skipped, so simple handlers can call this directly. Handlers
    // that change state or report an event beforehand test for the scene themselves.
    if (!scenes.Has(scene)) {
        spdlog::info("Main: the game has no \"{}\" screen yet", scene);
        return;
    }
    scenes.LoadScene(scene);
}

// With a pre-match scene the energy check is left to it and the tap only hands over, doing nothing
// if no transition is wired. Without one the check happens here, before the match is loaded.
void MainScreenUIController::OnPlayClicked() {
    if (Ignore()) return;
    if (HasScene(PRE_MATCH_SCENE)) {
        if (transition) transition->OpenMatchmaking();
        return;
    }
    // What the pre-match screen will do: below the match cost the energy dialog comes instead.
    if (!GlobalEnergyManager::Instance().CanStartMatch()) {
        // The callback refreshes the labels, so a change of energy drinks made in the dialog shows
        // on the pill.
        GlobalEnergyDialogUIController::Open(GlobalEnergyManager::GetCurrentCharacterId(),
                                             [this] { RefreshBalances(); });
        return;
    }
    OpenScene(GAMEPLAY_SCENE);
}

void MainScreenUIController::OnTeamClicked() {
    // The scene is tested before leaving_ goes up: nothing here lowers it again, so without a
    // scene to load the buttons would stay dead.
    if (Ignore() || !HasScene(TEAM_SCENE)) return;
    leaving_ = true;
    if (character) character->WalkTo(CHARACTER_TEAM_X, CHARACTER_WALK_SECONDS);
    // Copied to a local so that the end callback holds the handler and doesn't reach through this
    // controller for it.
    MainSceneTransitionHandler* handler = transition;
    // The fade and the walk both last 1 s, so the scene changes as the character arrives. With no
    // interface root to fade, the change is immediate.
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
    // The shop's starting tab and its way back travel in the shared transfer object, so both are
    // filled in before the scene is loaded.
    transfer.shopScreenInitTab = tab;
    transfer.sceneNameToLoadOnShopBackPressed = SCENE;
    // The event uses its own word for the drinks tab, "energetics"; other tab names are sent
    // unchanged.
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
    // The league is opened only after the checker reports a connection; offline the player gets
    // the no-connection dialog instead.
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
    // This button teaches the control type in use, unlike the entry suggestion, which starts the
    // swipe tutorial.
    CharacterControlType::SetTutorialType(CharacterControlType::GetCurrentType());
    OpenScene(TUTORIAL_SCENE);
}

void MainScreenUIController::OnFreeCoinsClicked() {
    if (Ignore() || !rewardedVideoManager) return;
    Analytics::Instance().Event("rewarded_click", {{"from", FROM}});
    // The manager drops its callbacks with the screen, so both may use it.
    rewardedVideoManager->ShowRewardedVideo(
        [this] {
            // Read once and passed on, so the credited amount and the amount named in the dialog
            // are the same.
            const int reward = FreeCoinsReward();
            CreditFreeCoins(reward);
            // The hook is optional and runs after the local credit, so the coins are stored even
            // when nothing is there to save them online.
            if (ShellHooks::Instance().saveOnlineCoins) ShellHooks::Instance().saveOnlineCoins();
            Analytics::Instance().Event("rewarded_completed", {{"from", FROM}});
            ShowFreeCoinsDialog(reward);
        },
        [](const std::string& errorCode) {
            DialogHelper::ShowSmthWentWrongDialog(DialogHelper::GetMessageRewardedFailed(errorCode));
            AnalyticsParams params{{"from", FROM}};
            // The parameter is added only when there is a code, so the event never carries an
            // empty one.
            if (!errorCode.empty()) params.emplace_back("error_code", errorCode);
            Analytics::Instance().Event("rewarded_failed", params);
        });
}

void MainScreenUIController::ShowFreeCoinsDialog(int coins, std::function<void()> then) {
    isDialogShowing_ = true;
    const std::weak_ptr<bool> alive = alive_;
    // Seen as soon as the player closes it, before a scene change can cut the hide short: the
    // coins, paid already, now count into the balance.
    auto seen = [this, alive] {
        // The mark goes before the count, because CoinsNotShown reads it and would otherwise still
        // subtract the coins. It is deleted even when the controller is gone, since the player has
        // seen the dialog; only the label work needs a living screen.
        PlayerPrefExtension::DeleteKey(keys::KEY_MAIN_SCREEN_AD_COINS_NOT_SHOWN);
        if (alive.lock()) CountBalancesUp();
    };
    auto hidden = [this, alive, then = std::move(then)] {
        if (!alive.lock()) return;
        // Cleared before the follow-up runs: that may be OpenDailyRewards, which takes the mark
        // again, and clearing it afterwards would let another dialog open on top.
        isDialogShowing_ = false;
        if (then) then();
    };
    eng::Dialog* dialog =
        DialogHelper::ShowDialog(Localize("string_dialog_ad_reward_title"),
                                 Localize("string_dialog_ad_reward_message") + " " + std::to_string(coins) +
                                     " " + Localize("string_reward_coins"),
                                 "UI/Shop/coins/1", {}, {}, {}, {}, {}, Localize("string_cool_button"));
    if (dialog) {
        dialog->onHide = std::move(seen);
        dialog->onHidden = std::move(hidden);
    } else {
        // Without a dialog both steps run at once in their usual order, so the coins still reach
        // the label, the mark is freed and the follow-up isn't lost.
        seen();
        hidden();
    }
}

// --- transitions -------------------------------------------------------------------------------

MainSceneTransitionHandler::MainSceneTransitionHandler(eng::SceneObject& owner) : eng::Component(owner) {}

void MainSceneTransitionHandler::OpenPlayerScreen() {
    // Tells the player screen where its back button leads; set before loading, while this scene is
    // still the one in charge.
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
    // QuadIn starts slowly and speeds up, so the interface stays readable at first. The next step
    // hangs on the tween's end, which keeps the scene change from cutting the fade short.
    eng::TweenAlpha(root, 0.0f, seconds, eng::TweenOptions().Eased(eng::Ease::QuadIn).Then(std::move(atEnd)));
}

}  // namespace sky
