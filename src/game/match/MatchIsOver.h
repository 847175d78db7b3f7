#pragma once
// The result screen of a match: the names, heads and score, the result, the five rewards (league
// points, experience, coins, fans, crystals) counted into the level bar and the balances, an
// offer per reward to multiply it by watching a rewarded video, and the ways on (play again,
// back to the menu).
//
// Paying and showing are apart. SaveMatchResults runs when the match ends: it records the result
// (profile statistics and their online copy, league, leaderboard, daily tasks) and pays every
// reward at once, the coins of any level reached included. Show only counts what was paid into
// the shown balances, on the timers of the match (0.1 s after Show: experience, then coins at
// 0.4 s, fans at 0.8 s, crystals at 1.2 s, the video offers at 1.3 s); leaving early loses
// nothing. A completed video pays only the extra part, once per reward.
//
// With the defaults a win at level 1 with 50 fans pays 150 experience (level 2, and 100 coins
// for it), 150 + 10 + the fans' coins, 3 fans and 3 crystals.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "game/core/SharedTypes.h"
#include "game/match/MatchIsOverScreen.h"
#include "game/match/MatchRewards.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class SceneObject;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class CharacterSkinManager;
class GameplayUIController;
class LevelExperienceView;
class RewardedVideoManager;

/// A player on the result screen: a coloured circle, and the player's character in its outfit
/// standing in front of it.
class MatchIsOverPortrait : public eng::Component {
public:
    /// `size` is the circle's diameter; the figure stands a little taller than it.
    MatchIsOverPortrait(eng::SceneObject& owner, float size);
    ~MatchIsOverPortrait() override;

    void SetSkins(const SkinsData& skins);
    void SetBackground(const std::string& picture);

    eng::Sprite* background = nullptr;
    eng::Sprite* figure = nullptr;

private:
    std::unique_ptr<CharacterSkinManager> skins_;
};

/// What a finished match was paid, and the balances before, where the screen's counting starts.
struct MatchPayout {
    MatchResultStatus result = MatchResultStatus::LOSE;
    MatchRewards rewards;
    /// Coins for the levels the experience reached, paid with the rest.
    int levelUpBonus = 0;
    int coinsBefore = 0;
    int crystalsBefore = 0;
    int fansBefore = 0;
    int levelBefore = 1;
    int experienceBefore = 0;
};

class MatchIsOver : public eng::Component, public MatchIsOverScreen {
public:
    static constexpr float REWARDS_DELAY_IN_SECONDS = 0.1f;
    static constexpr float REWARDED_VIDEO_BUTTONS_DELAY_IN_SECONDS = 1.3f;
    static constexpr float REWARDED_ANIMATION_STEP_DELAY_IN_SECONDS = 0.4f;
    static constexpr const char* BG_GREEN_PATH = "UI/MatchOver/bg_green_circle";
    static constexpr const char* BG_RED_PATH = "UI/MatchOver/bg_red_circle";
    static constexpr const char* IC_PLUS_PATH = "UI/MatchOver/ic_plus";
    static constexpr const char* IC_MINUS_PATH = "UI/MatchOver/ic_minus";
    static constexpr const char* POINTS_ICON_PATH = "UI/DailyTasks/ic_task_win";
    static constexpr const char* MAIN_SCENE = "Main";

    /// One reward line: its icon, the amount (with a sign picture for fans) and its video button.
    struct RewardRow {
        eng::SceneObject* root = nullptr;
        eng::SceneObject* icon = nullptr;
        eng::Text* amount = nullptr;
        eng::Sprite* sign = nullptr;
        eng::Button* adButton = nullptr;
    };

    /// `panel` is the object shown with the result (hidden until Show).
    MatchIsOver(eng::SceneObject& owner, eng::SceneObject* panel = nullptr);
    ~MatchIsOver() override;

    // --- wired by the scene (each may be missing) -------------------------------------------
    eng::Text* title = nullptr;
    eng::Text* leftName = nullptr;
    eng::Text* rightName = nullptr;
    eng::Text* scoreText = nullptr;
    MatchIsOverPortrait* leftHead = nullptr;
    MatchIsOverPortrait* rightHead = nullptr;
    eng::Text* coinsBalance = nullptr;
    eng::Text* crystalsBalance = nullptr;
    eng::Text* fansBalance = nullptr;
    LevelExperienceView* levelView = nullptr;
    RewardRow pointsRow, expRow, coinsRow, fansRow, crystalsRow;
    eng::Button* playAgainButton = nullptr;
    eng::Button* exitButton = nullptr;
    /// Where the reward icons fly (drawn over the screen).
    eng::SceneObject* iconLayer = nullptr;
    /// Closes the gates and opens the next match.
    GameplayUIController* gameplayUIController = nullptr;
    RewardedVideoManager* rewardedVideoManager = nullptr;

    // --- the rewards of this showing ------------------------------------------------------------
    int pointsReward = 0;
    int expReward = 0;
    int coinsReward = 0;
    int crystalsReward = 0;
    /// Negative after a loss.
    int fansReward = 0;
    /// "match_over_ad_rewards_multiplier", read at Show.
    int rewardedVideoMultiplier = 2;

    void SaveMatchResults(const MatchResultsData& matchResultsData) override;
    void Show(const MatchResultsData& matchResultsData) override;
    static MatchResultStatus GetMatchResultStatus(const MatchResultsData& matchResultsData);

    bool IsPaid() const { return paid_; }
    const MatchPayout& Payout() const { return payout_; }
    bool IsShown() const;
    MatchResultStatus ShownResult() const { return payout_.result; }
    int ShowCount() const { return showCount_; }
    /// The balances as the screen shows them now (they count up as the icons land).
    int ShownCoins() const { return shownCoins_; }
    int ShownCrystals() const { return shownCrystals_; }
    int ShownFans() const { return shownFans_; }

    // --- the video offers -------------------------------------------------------------------------
    void OnClickRewardedVideoPoints();
    void OnClickRewardedVideoCoins();
    void OnClickRewardedVideoCrystals();
    void OnClickRewardedVideoExp();
    void OnClickRewardedVideoFans();
    /// Pays the extra part of one reward (once per reward and showing). A type without a row
    /// (ENERGETIC, or any other code) throws std::invalid_argument("Unexpected Reward Type").
    void HandleRewardedVideoCompleted(RewardType rewardType);

    // --- the ways on ------------------------------------------------------------------------------
    void OnClickStartNewGame();
    /// Leaves to "Main" when that scene exists, else runs the game's exit action.
    void OnClickExit();
    /// What "exit" does when there is no "Main" scene (the application quits); process-wide.
    static void SetExitAction(std::function<void()> action);

    /// The result's text and colour on the title.
    void SetResultTitle(MatchResultStatus result);

    static MatchIsOver& Create(eng::Scene& scene, eng::SceneObject* parent);

private:
    // Paying, each with one amount; they store and mirror, nothing on the screen.
    int SaveExpRewards(int amount);
    void SaveCoinsRewards(int amount);
    void SaveFansRewards(int amount);
    void SaveCrystalsRewards(int amount);
    void SaveBonusPointsRewards(int amount);
    void HandleDailyTasksProgress(const MatchResultsData& data, MatchResultStatus result);

    // Showing.
    void SetCharacters(const MatchResultsData& data);
    void SetScore(const MatchResultsData& data, MatchResultStatus result);
    void SetRewards(MatchResultStatus result);
    void ShowBalances();
    void ShowAdButtons();
    void AnimateExp(int amount, int bonus, int levelAfter, int experienceAfter);
    void AnimateCoins(int amount, eng::SceneObject* from);
    void AnimateFans(int amount);
    void AnimateCrystals(int amount);
    void ShowNewLevelDialog(int bonus);
    void OfferVideo(RewardType type, const char* from);
    const char* FromOf(RewardType type) const;
    RewardRow* RowOf(RewardType type);
    void SetRowAmount(RewardRow& row, long long amount, bool formatted);

    eng::SceneObject* panel_;
    MatchPayout payout_;
    bool paid_ = false;
    int showCount_ = 0;
    bool leaving_ = false;
    std::set<RewardType> videosDone_;
    int shownCoins_ = 0;
    int shownCrystals_ = 0;
    int shownFans_ = 0;
};

}  // namespace sky
