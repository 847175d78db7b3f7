#pragma once
// The "Main" screen: the game's face. The worn character stands on the court; the balances with
// their plus buttons and the level badge are along the top; Play is the big button, the other
// screens are tiles beside it, each with its badge when something waits there.
//
// On entry it names the player to the analytics, switches the menu music as the settings say,
// stores the last-online time (and a new app version) locally and online, opens the daily
// rewards by itself on a new reward day, and then, a moment later, the swipe-control suggestion
// and the rating request at the starts the settings name. Only one of these dialogs is up at a
// time (the dialog-showing mark); the exit dialog of the back key has a flag of its own.
//
// Rewards that reach the player on this screen are credited the moment they are earned (the free
// coins when the video has run, the league's when the season is settled) and the dialog only
// tells of them: until the player closes it the shown balances leave them out, and closing it
// counts them in. A dialog the player never closed (the game was closed first) comes again at the
// next entry, paying nothing more.
//
// A screen the game does not have yet (no scene of that name) is not offered: its button is
// hidden and the tiles close up. Play opens "PreMatch"; while there is none it applies the
// pre-match rule itself (the energy dialog below the match cost) and opens the match.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/BaseUIController.h"

namespace eng {
class Button;
class Dialog;
class Scene;
class SceneObject;
class Text;
}  // namespace eng

namespace sky {

class LevelExperienceView;
class MainSceneTransitionHandler;
class MenuCharacter;
class RewardedVideoManager;

class MainScreenUIController : public BaseUIController {
public:
    static constexpr const char* SCENE = "Main";
    static constexpr const char* PRE_MATCH_SCENE = "PreMatch";
    static constexpr const char* GAMEPLAY_SCENE = "Gameplay";
    static constexpr const char* TEAM_SCENE = "Team";
    static constexpr const char* SHOP_SCENE = "Shop";
    static constexpr const char* SETTINGS_SCENE = "Settings";
    static constexpr const char* LEAGUE_SCENE = "League";
    static constexpr const char* LEADERBOARD_SCENE = "Leaderboard";
    static constexpr const char* DAILY_TASKS_SCENE = "DailyTasks";
    static constexpr const char* TUTORIAL_SCENE = "Tutorial";
    static constexpr const char* FROM = "main";

    static constexpr float DAILY_REWARDS_DELAY = 0.9f;
    /// A free-coins dialog left unclosed last time comes again this long after entry.
    static constexpr float FREE_COINS_AGAIN_DELAY = 0.5f;
    static constexpr float CONTROL_DIALOG_DELAY = 0.7f;
    static constexpr float REVIEW_DIALOG_DELAY = 1.1f;
    static constexpr float REVIEW_STEP_DELAY = 0.5f;
    /// Where the character stands, and how long it takes to walk there or away.
    static constexpr float CHARACTER_X = -430.0f;
    static constexpr float CHARACTER_TEAM_X = -308.0f;
    static constexpr float CHARACTER_WALK_SECONDS = 1.0f;
    static constexpr float LEAVE_SECONDS = 1.0f;

    /// Addresses of the game's store page and of its support (reserved example domain: the game
    /// has no real ones yet).
    static constexpr const char* STORE_PAGE_URL = "https://skyrally.example.org/rate";
    static constexpr const char* SUPPORT_EMAIL = "support@skyrally.example.org";

    explicit MainScreenUIController(eng::SceneObject& owner);
    ~MainScreenUIController() override;

    void Start() override;
    void Update() override;
    /// The exit dialog, once at a time: yes quits the game, no closes it.
    void OnHardwareBackClick() override;

    // --- buttons --------------------------------------------------------------------------------
    void OnPlayClicked();
    void OnTeamClicked();
    void OnShopClicked();
    /// `tab`: "coins", "crystals" or "energy_drink".
    void OnPlusClicked(const std::string& tab);
    void OnSettingsClicked();
    void OnLeaderboardClicked();
    void OnLeagueClicked();
    void OnDailyRewardsClicked();
    void OnDailyTasksClicked();
    void OnTutorialClicked();
    void OnFreeCoinsClicked();

    // --- what the entry shows -------------------------------------------------------------------
    /// The balances and the level as stored.
    void RefreshBalances();
    /// The swipe suggestion, when the control type rules allow it.
    void TryShowControlTypeDialog();
    /// The rating request, when it is due at this start.
    void TryShowReviewDialog();
    /// Whether a rating request is due at start `count`: the first at `first`, then every `step`.
    static bool IsReviewStart(int count, int first, int step);
    /// Coins a rewarded video pays here: level x "main_screen_coins_by_level_multipliyer".
    static int FreeCoinsReward();
    /// The video has run: the coins, the daily-task progress and the mark that their dialog is
    /// still to be closed ("KEY_MAIN_SCREEN_AD_COINS_NOT_SHOWN"), in one store write.
    static void CreditFreeCoins(int coins);
    /// Free coins credited whose dialog the player has not closed yet.
    static int GetFreeCoinsNotShown();

    bool IsDialogShowing() const { return isDialogShowing_; }
    bool IsExitDialogShowing() const { return exitDialog_ != nullptr; }
    bool IsLeaving() const { return leaving_; }

    /// Builds the whole screen into `scene`; buttons of screens the game lacks are hidden.
    static MainScreenUIController& Build(eng::Scene& scene);

    // --- wired by Build ---------------------------------------------------------------------------
    LevelExperienceView* levelView = nullptr;
    eng::Text* nameText = nullptr;
    eng::Text* coinsText = nullptr;
    eng::Text* crystalsText = nullptr;
    eng::Text* energyDrinksText = nullptr;
    eng::Text* fansText = nullptr;
    eng::SceneObject* energyDrinksPill = nullptr;
    eng::Button* freeCoinsButton = nullptr;
    RewardedVideoManager* rewardedVideoManager = nullptr;
    eng::Text* freeCoinsText = nullptr;
    eng::SceneObject* dailyRewardsBadge = nullptr;
    eng::SceneObject* dailyTasksBadge = nullptr;
    MenuCharacter* character = nullptr;
    MainSceneTransitionHandler* transition = nullptr;
    /// The interface that the leave animation fades.
    eng::SceneObject* interfaceRoot = nullptr;

private:
    void OpenDailyRewards();
    void OpenScene(const char* scene);
    void ShowReviewQuestion();
    void ShowReviewStoreDialog();
    void ShowFeedbackDialog();
    /// The free coins' dialog (the amount credited already); closing it, any way, marks them
    /// shown, counts them into the balance and then runs `then`.
    void ShowFreeCoinsDialog(int coins, std::function<void()> then = {});
    /// Coins and crystals paid already that a dialog still to be closed will count in: left out
    /// of the shown balances until then.
    long long CoinsNotShown() const;
    long long CrystalsNotShown() const;
    /// Counts the shown coins and crystals up from what they show to what is stored less what
    /// is still held back.
    void CountBalancesUp();
    /// A balance on its pill, smaller when it is long.
    static void ShowAmount(eng::Text* text, long long amount);
    /// A tap while the screen is leaving, or a screen the game lacks, does nothing.
    bool Ignore() const { return leaving_; }

    /// One balance as its label shows it, and its count-up (shown < 0: none running).
    struct CountUp {
        long long showing = 0;
        double shown = -1.0;
        double target = 0.0;
        double step = 0.0;
        bool Running() const { return shown >= 0.0; }
        void Start(long long from, long long to);
        /// One frame of `seconds`; false once it has reached its target.
        bool Advance(double seconds);
    };

    bool isDialogShowing_ = false;
    eng::Dialog* exitDialog_ = nullptr;
    bool leaving_ = false;
    CountUp coinsUp_;
    CountUp crystalsUp_;
    /// The league may still show its season reward on this visit, so the shown balances hold it
    /// back; false once there is no connection to show it with, or once it was closed.
    bool leagueRewardMayShow_ = false;
    /// Answers that come after the screen has gone (the connection, the league) find it expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The main screen's hand-overs at the end of its animations.
class MainSceneTransitionHandler : public eng::Component {
public:
    explicit MainSceneTransitionHandler(eng::SceneObject& owner);

    /// The character has walked off and the screen faded: the player screen.
    void OpenPlayerScreen();
    /// The pre-match screen.
    void OpenMatchmaking();
    /// Fades `root` out over `seconds` (the "Leave" animation), then runs `atEnd`.
    void PlayLeave(eng::SceneObject& root, float seconds, std::function<void()> atEnd);
};

}  // namespace sky
