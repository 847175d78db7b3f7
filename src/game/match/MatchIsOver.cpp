/*
 * Pays out a finished match and then shows its result screen. Paying and showing are separate
 * steps: SaveMatchResults() stores the rewards in the profile and keeps them, with the balances
 * from before, in payout_, and Show() presents that record, paying first if nobody has. After a
 * delay SetRewards() reveals the reward rows and starts the icon flights, which count the
 * on-screen balances up towards totals that are already stored. A completed rewarded video pays an
 * extra on top of a row, once per reward type. Create() builds the object tree and wires the
 * buttons to the click handlers.
 */
#include "game/match/MatchIsOver.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "game/ads/RewardedVideoManager.h"
#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/ScreenFlow.h"
#include "game/core/SortingLayers.h"
#include "game/core/StorageKeys.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/GlobalEnergyDialogUIController.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/daily/RewardAnimationManager.h"
#include "game/match/GameplayUIController.h"
#include "game/match/MatchResultHandOff.h"
#include "game/match/MatchUi.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/LevelExperienceView.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkillManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

// A function-local static, so it is constructed on first use and shared by every screen in the
// process, not owned by one of them.
std::function<void()>& ExitAction() {
    static std::function<void()> action;
    return action;
}

std::string Localize(std::string_view key) {
    return LocalizationManager::GetLocalizeString(key);
}

// Title and score have separate palettes: the greens and reds differ between them, while the
// yellow of a draw is the same.
constexpr eng::Color TITLE_WIN{0.40784314f, 0.8392157f, 0.09411765f, 1.0f};
constexpr eng::Color TITLE_DRAW{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr eng::Color TITLE_LOSE{1.0f, 0.07450981f, 0.07450981f, 1.0f};
constexpr eng::Color SCORE_WIN{0.0f, 1.0f, 0.0f, 1.0f};
constexpr eng::Color SCORE_DRAW{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr eng::Color SCORE_LOSE{1.0f, 0.0f, 0.0f, 1.0f};

// Layout of the screen, in canvas units.
constexpr eng::Vec2 CARD_SIZE{1640.0f, 1000.0f};
// Positions are measured from the centre of the card, so its height of 1000 gives a range of -500
// to 500; the header at 430 and the buttons at -425 both stay inside.
constexpr float HEADER_Y = 430.0f;
constexpr float TITLE_Y = 325.0f;
constexpr float PLAYERS_Y = 180.0f;
constexpr float PLAYERS_X = 500.0f;
constexpr float HEAD_SIZE = 190.0f;
constexpr float NAMES_Y = 55.0f;
// Row number i sits at FIRST_ROW_Y - i * ROW_PITCH. The fifth row is at -25 - 4 * 72 = -313 and
// ends at -344, clear of the buttons, whose top edge is at -425 + 52 = -373. A taller pitch or a
// sixth row would run into them.
constexpr float FIRST_ROW_Y = -25.0f;
constexpr float ROW_PITCH = 72.0f;
constexpr eng::Vec2 ROW_SIZE{780.0f, 62.0f};
// Rows are shifted left of centre because each carries a video button beyond its right edge.
constexpr float ROW_X = -60.0f;
constexpr float BUTTONS_Y = -425.0f;
constexpr eng::Vec2 LEAVE_BUTTON_SIZE{440.0f, 104.0f};
// Distance from the estimated left edge of the number to the position of its sign.
constexpr float SIGN_GAP = 26.0f;
// Over the match's banner on the same canvas.
constexpr int SCREEN_SORTING_ORDER = 5;

/// A whole multiple of a reward, kept inside the int range.
int Times(int amount, int factor) {
    // The product is formed in long long because int * int could overflow before the clamp sees
    // it: 2,000,000,000 times 2 gives 4,000,000,000 here and comes back as 2,147,483,647.
    const long long product = static_cast<long long>(amount) * factor;
    return static_cast<int>(
        std::clamp<long long>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The hook is optional and receives only the names of the changed fields, not their values.
// Callers therefore change the profile first and mirror afterwards; keep that order.
void Mirror(const std::vector<std::string>& fields) {
    const auto& mirror = ProfileManager::Instance().hooks.mirrorToOnlineRecord;
    if (mirror) mirror(fields);
}

// A missing object gives the origin, so an icon flight with no known start or end still has
// coordinates to use.
eng::Vec2 WorldOf(const eng::SceneObject* object) {
    return object ? object->WorldPosition() : eng::Vec2{};
}

/// Dialogs share the match's interface canvas with this screen: they must come out above it.
void OverTheScreen(eng::Dialog* dialog) {
    if (!dialog) return;
    dialog->gameObject().sortingLayer = layers::UI;
    // One above the screen's own order, which is the smallest step that puts the dialog in front.
    dialog->gameObject().sortingOrder = SCREEN_SORTING_ORDER + 1;
}

}  // namespace

// Builds the round background first and the figure second, both as children of the owner. The skin
// manager is given the figure's object alone, so skins do not touch the background.
MatchIsOverPortrait::MatchIsOverPortrait(eng::SceneObject& owner, float size) : eng::Component(owner) {
    eng::Scene& scene = owner.GetScene();
    background =
        &scene.CreateObject("Background", &owner).AddComponent<eng::Sprite>("", eng::Vec2{size, size});
    // The figure's feet on the circle's lower edge, its head above the upper one.
    eng::SceneObject& figureObject = scene.CreateObject("Figure", &owner);
    // For a size of 190 the feet are at -95 + 6 = -89. The figure is 218.5 high, so its top comes
    // to 129.5, above the circle's edge at 95.
    figureObject.SetLocalPosition({0.0f, -0.5f * size + 6.0f});
    const eng::Vec2 figureSize{size * 0.95f, size * 1.15f};
    figure = &figureObject.AddComponent<eng::Sprite>("Character/Figure", figureSize);
    // With the pivot at the bottom centre, the local position set above is the place of the feet
    // and not of the middle.
    figure->pivot = {0.5f, 0.0f};
    skins_ = std::make_unique<CharacterSkinManager>(&figureObject);
}

// Defaulted here, where CharacterSkinManager is a complete type, as the owning pointer needs to
// delete it.
MatchIsOverPortrait::~MatchIsOverPortrait() = default;

void MatchIsOverPortrait::SetSkins(const SkinsData& skins) {
    skins_->SetupSkins(skins);
}

void MatchIsOverPortrait::SetBackground(const std::string& picture) {
    background->picture = picture;
}

// Only the panel is hidden. In the tree made by Create() this component sits on the panel's
// parent, which stays active until and after the result is shown.
MatchIsOver::MatchIsOver(eng::SceneObject& owner, eng::SceneObject* panel)
    : eng::Component(owner), panel_(panel) {
    if (panel_) panel_->SetActive(false);
}

MatchIsOver::~MatchIsOver() = default;

// The action is kept outside the instance, so it also holds for later screens until another call
// replaces it. OnClickExit() reads it at the moment of the click.
void MatchIsOver::SetExitAction(std::function<void()> action) {
    ExitAction() = std::move(action);
}

MatchResultStatus MatchIsOver::GetMatchResultStatus(const MatchResultsData& data) {
    return data.ResultStatus();
}

// --- recording and paying (at the match end) ------------------------------------------------------

void MatchIsOver::SaveMatchResults(const MatchResultsData& data) {
    // One payment per instance. Both the match end and Show() can get here, and the second must
    // not add the rewards again.
    if (paid_) {
        spdlog::warn("MatchIsOver: the match was handed over for paying twice; it is paid once");
        return;
    }
    // Raised before any hook or manager is called, so a call that comes back here during the
    // payment stops at the guard above.
    paid_ = true;
    // Inside the match end's own transaction when the match calls; whole on its own otherwise.
    eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
    ProfileManager& profiles = ProfileManager::Instance();
    const MatchResultStatus result = GetMatchResultStatus(data);
    // Balances, level and experience are copied before the first payment, because the screen
    // starts its counters from them and the animations add the rewards. With 100 coins before and
    // 40 earned, the header opens at 100 and climbs to 140; a copy taken after paying would end at
    // 180.
    payout_ = {};
    payout_.result = result;
    payout_.coinsBefore = profiles.GetCoins();
    payout_.crystalsBefore = profiles.GetCrystals();
    payout_.fansBefore = profiles.GetFans();
    payout_.levelBefore = profiles.GetLevel();
    payout_.experienceBefore = profiles.GetExperience();

    // The league first, then the profile's statistics, their online copy and the leaderboard.
    const MatchResultHandOff& handOff = MatchResultHandOff::Instance();
    // The score is stored by screen side, so the player's own goals depend on PlayerSide; anything
    // but RIGHT counts as left. At 3 : 1 with the player on the right, own is 1, other is 3 and
    // the goal difference handed on is -2.
    const int own = data.PlayerSide == Side::RIGHT ? data.Score.rightScore : data.Score.leftScore;
    const int other = data.PlayerSide == Side::RIGHT ? data.Score.leftScore : data.Score.rightScore;
    // Each hand-off function may be unset and is then skipped; the profile statistics below are
    // updated in either case.
    if (handOff.addMatchResultToLeague) handOff.addMatchResultToLeague(result);
    if (handOff.updateGoalDifference) handOff.updateGoalDifference(own - other);
    profiles.AddMatchToProfileStats(result);
    // The name must match the counter that was just raised. LOSE and TECHNICAL_LOSE share the last
    // branch, so a technical loss is mirrored as an ordinary one.
    Mirror({result == MatchResultStatus::WIN    ? "statistics.wins"
            : result == MatchResultStatus::DRAW ? "statistics.draws"
                                                : "statistics.loses"});
    if (handOff.tryToUpdateLeaderboard) handOff.tryToUpdateLeaderboard();
    HandleDailyTasksProgress(data, result);

    // Every reward is measured against the player as the match ended, before any payment.
    const CharacterSkillManager skillManager(true);
    payout_.rewards = MatchRewards::Compute(result, payout_.fansBefore, payout_.levelBefore,
                                            skillManager.GetSkillPercent(SkillType::CHARISMA));
    const MatchRewards& r = payout_.rewards;
    // The coins for new levels are kept apart from r.coins. The coins row shows only what the
    // match itself earned, and the bonus is announced by its own dialog.
    payout_.levelUpBonus = SaveExpRewards(r.experience);
    SaveCoinsRewards(r.coins);
    SaveFansRewards(r.fans);
    // The same flag later decides whether the crystals row is shown and animated, so payment and
    // display agree.
    if (r.crystalsOn) SaveCrystalsRewards(r.crystals);
    spdlog::info("MatchIsOver: {} paid {} coins (+{} for new levels), {} crystals, {} experience, {} fans",
                 ToString(result), r.coins, payout_.levelUpBonus, r.crystals, r.experience, r.fans);
}

// Stores the experience, pays the coins that come with any new levels and returns that bonus so
// the caller can announce it. It serves the match reward and the video extra alike, so either of
// them can raise the level.
int MatchIsOver::SaveExpRewards(int amount) {
    const int bonus = CurrencyManager::SaveResultLevelAndExperience(amount);
    // The new levels' coins go with the experience: a player who never confirms the new-level
    // dialog has them all the same.
    if (bonus > 0) SaveCoinsRewards(bonus);
    return bonus;
}

void MatchIsOver::SaveCoinsRewards(int amount) {
    ProfileManager::Instance().ChangeCoins(amount);
    Mirror({"coins"});
}

// The amount may be negative: a loss can cost fans, and it goes through the same call as a gain.
void MatchIsOver::SaveFansRewards(int amount) {
    ProfileManager::Instance().ChangeFans(amount);
    Mirror({"fans"});
}

void MatchIsOver::SaveCrystalsRewards(int amount) {
    ProfileManager::Instance().ChangeCrystals(amount);
    Mirror({"crystals"});
}

// Bonus points do not go through the profile as the other rewards do; they are passed to the
// hand-off function, and without one nothing is recorded here.
void MatchIsOver::SaveBonusPointsRewards(int amount) {
    const auto& update = MatchResultHandOff::Instance().updateBonusPoints;
    if (update) update(amount);
}

void MatchIsOver::HandleDailyTasksProgress(const MatchResultsData& data, MatchResultStatus result) {
    // SCORE_GOAL, SCORE_GOAL_BICYCLE, PLAY_MATCH, then WIN_MATCH and WIN_MATCH_ROW or a new row.
    const int own = data.PlayerSide == Side::RIGHT ? data.Score.rightScore : data.Score.leftScore;
    // The bicycle goals of the match are collected in the preferences, with 0 when nothing was
    // written.
    const int bicycleGoals = PlayerPrefExtension::GetInt(keys::KEY_BICYCLE_GOAL_COUNT, 0);
    DailyTasksManager::Instance().HandleMatchProgress(result, own, bicycleGoals);
    // Cleared once the tasks have seen the count, otherwise the next match would report the same
    // goals again.
    PlayerPrefExtension::SetInt(keys::KEY_BICYCLE_GOAL_COUNT, 0);
}

// --- showing -------------------------------------------------------------------------------------

void MatchIsOver::Show(const MatchResultsData& data) {
    // The counter is raised even for a rejected call; only the call that finds it at 0 goes on, so
    // the delayed SetRewards() below is scheduled once.
    if (showCount_++ > 0) {
        spdlog::warn("MatchIsOver: the match result was handed over twice; the first one stands");
        return;
    }
    // If the match was paid earlier, payout_ stands and data serves only for the names, skins and
    // score.
    if (!paid_) SaveMatchResults(data);
    // Read once and kept, so the factor printed on the video buttons is the one used when a video
    // pays, even if the configuration changes in between.
    rewardedVideoMultiplier = RemoteConfigManger::Instance().GetMatchOverAdRewardsMultiplier();
    const MatchRewards& r = payout_.rewards;
    pointsReward = r.points;
    expReward = r.experience;
    coinsReward = r.coins;
    crystalsReward = r.crystals;
    fansReward = r.fans;

    // These counters belong to the display alone. The profile already holds the final amounts, and
    // the animations bring the counters up to them.
    shownCoins_ = payout_.coinsBefore;
    shownCrystals_ = payout_.crystalsBefore;
    shownFans_ = payout_.fansBefore;
    ShowBalances();
    if (levelView) levelView->SetLevelAndExperience(payout_.levelBefore, payout_.experienceBefore);
    // Rows and video buttons start hidden and come back in two stages, the rows in SetRewards()
    // and the buttons in ShowAdButtons(). Any part of a row may be null.
    for (RewardRow* row : {&pointsRow, &expRow, &coinsRow, &fansRow, &crystalsRow}) {
        if (row->root) row->root->SetActive(false);
        if (row->adButton) row->adButton->gameObject().SetActive(false);
    }

    SetCharacters(data);
    SetScore(data, payout_.result);
    SetResultTitle(payout_.result);
    // Switched on only after heads, names, score and title are filled, so the panel does not
    // appear with placeholder content.
    if (panel_) panel_->SetActive(true);
    const MatchResultStatus result = payout_.result;
    eng::Sched().After(this, REWARDS_DELAY_IN_SECONDS, [this, result] { SetRewards(result); });
}

bool MatchIsOver::IsShown() const {
    return panel_ && panel_->ActiveSelf();
}

// The backgrounds follow the raw score and not the result. At 3 : 1 the left is green and the
// right red; at 2 : 2 both comparisons hold and both are green.
void MatchIsOver::SetCharacters(const MatchResultsData& data) {
    const int left = data.Score.leftScore;
    const int right = data.Score.rightScore;
    if (leftHead) {
        leftHead->SetSkins(data.LeftCharacterSkinsData);
        leftHead->SetBackground(left >= right ? BG_GREEN_PATH : BG_RED_PATH);
    }
    if (rightHead) {
        rightHead->SetSkins(data.RightCharacterSkinsData);
        rightHead->SetBackground(right >= left ? BG_GREEN_PATH : BG_RED_PATH);
    }
    if (leftName) leftName->text = data.LeftName;
    if (rightName) rightName->text = data.RightName;
}

void MatchIsOver::SetScore(const MatchResultsData& data, MatchResultStatus result) {
    if (!scoreText) return;
    // The numbers are in screen order, left then right, while the colour is that of the player's
    // own result. A player on the right who wins 1 : 3 sees it in green.
    scoreText->text = std::to_string(data.Score.leftScore) + " : " + std::to_string(data.Score.rightScore);
    switch (result) {
        case MatchResultStatus::WIN:
            scoreText->color = SCORE_WIN;
            return;
        case MatchResultStatus::DRAW:
            scoreText->color = SCORE_DRAW;
            return;
        case MatchResultStatus::LOSE:
        case MatchResultStatus::TECHNICAL_LOSE:
            scoreText->color = SCORE_LOSE;
            return;
    }
    // Reached only by a value outside the four results, since every case above returns.
    throw std::invalid_argument("Unknown MatchResultStatus");
}

void MatchIsOver::SetResultTitle(MatchResultStatus result) {
    // Stays null for an unknown result. That is checked before the title label, so a bad value
    // throws even on a screen without a title.
    const char* key = nullptr;
    eng::Color color;
    switch (result) {
        case MatchResultStatus::WIN:
            key = "string_gameplay_win_message";
            color = TITLE_WIN;
            break;
        case MatchResultStatus::DRAW:
            key = "string_gameplay_draw_message";
            color = TITLE_DRAW;
            break;
        case MatchResultStatus::LOSE:
        case MatchResultStatus::TECHNICAL_LOSE:
            key = "string_gameplay_lose_message";
            color = TITLE_LOSE;
            break;
    }
    if (!key) throw std::invalid_argument("Unknown MatchResultStatus");
    if (!title) return;
    title->text = Localize(key);
    title->color = color;
}

// Currencies go through the currency formatter, while points pass false and are printed as plain
// digits. The text has to be set before the sign is placed, because the sign's position depends on
// its length.
void MatchIsOver::SetRowAmount(RewardRow& row, long long amount, bool formatted) {
    if (!row.amount) return;
    row.amount->text =
        formatted ? CurrencyManager::GetFormattedCurrency(amount, true) : std::to_string(amount);
    if (!row.sign) return;
    // The sign goes just before the number. No font metrics here: a glyph is about 0.6 em wide.
    const float width = 0.6f * row.amount->fontSize * static_cast<float>(row.amount->text.size());
    const eng::Vec2 at = row.amount->gameObject().LocalPosition();
    row.sign->gameObject().SetLocalPosition({at.x - width - SIGN_GAP, at.y});
}

// Second stage of the screen, run by the timer from Show(). It reveals and fills the rows, labels
// the video buttons and schedules the flights, but stores nothing.
void MatchIsOver::SetRewards(MatchResultStatus result) {
    pointsReward = MatchRewards::PointsFor(result);  // throws for a result outside the four
    const bool crystalsOn = payout_.rewards.crystalsOn;
    for (RewardRow* row : {&pointsRow, &expRow, &coinsRow, &fansRow})
        if (row->root) row->root->SetActive(true);
    if (crystalsRow.root) crystalsRow.root->SetActive(crystalsOn);

    SetRowAmount(pointsRow, pointsReward, false);
    SetRowAmount(expRow, expReward, true);
    SetRowAmount(coinsRow, coinsReward, true);
    // The number is shown without its minus, which the sign picture carries: -12 fans appear as a
    // minus icon and 12. Widening to long long first keeps the absolute value of the smallest int
    // representable.
    SetRowAmount(fansRow, std::abs(static_cast<long long>(fansReward)), true);
    if (fansRow.sign) fansRow.sign->picture = fansReward < 0 ? IC_MINUS_PATH : IC_PLUS_PATH;
    if (crystalsOn) SetRowAmount(crystalsRow, crystalsReward, true);

    const std::string timesText = std::to_string(rewardedVideoMultiplier) + "X";
    for (RewardRow* row : {&pointsRow, &expRow, &coinsRow, &crystalsRow})
        if (row->adButton) row->adButton->SetText(timesText);
    // After a loss the fans video gives the lost fans back.
    if (fansRow.adButton)
        fansRow.adButton->SetText(fansReward < 0 ? "+" + std::to_string(-static_cast<long long>(fansReward))
                                                 : timesText);

    // The profile was paid before this point, so these are the values after the reward. They are
    // passed on as the level bar's final state.
    const int levelAfter = ProfileManager::Instance().GetLevel();
    const int experienceAfter = ProfileManager::Instance().GetExperience();
    const int bonus = payout_.levelUpBonus;
    // Copied so that the delayed flights work with the amounts of this moment and do not read the
    // fields later.
    const int exp = expReward, coins = coinsReward, fans = fansReward, crystals = crystalsReward;
    auto& sched = eng::Sched();
    AnimateExp(exp, bonus, levelAfter, experienceAfter);
    // The flights start one step apart: experience at once, coins after one step, fans after two,
    // crystals after three if they are on. The video buttons have a delay of their own.
    sched.After(this, REWARDED_ANIMATION_STEP_DELAY_IN_SECONDS,
                [this, coins] { AnimateCoins(coins, coinsRow.icon); });
    sched.After(this, 2 * REWARDED_ANIMATION_STEP_DELAY_IN_SECONDS, [this, fans] { AnimateFans(fans); });
    if (crystalsOn)
        sched.After(this, 3 * REWARDED_ANIMATION_STEP_DELAY_IN_SECONDS,
                    [this, crystals] { AnimateCrystals(crystals); });
    sched.After(this, REWARDED_VIDEO_BUTTONS_DELAY_IN_SECONDS, [this] { ShowAdButtons(); });
}

// Redraws the header from the shown counters and not from the profile. A change to a counter
// becomes visible only through this call, so the two belong together.
void MatchIsOver::ShowBalances() {
    if (coinsBalance) coinsBalance->text = CurrencyManager::GetFormattedCurrency(shownCoins_, false);
    if (crystalsBalance) crystalsBalance->text = CurrencyManager::GetFormattedCurrency(shownCrystals_, false);
    if (fansBalance) fansBalance->text = CurrencyManager::GetFormattedCurrency(shownFans_, false);
}

void MatchIsOver::ShowAdButtons() {
    // Without a video manager, or with rewarded videos disabled, the buttons stay hidden as Show()
    // left them.
    if (!rewardedVideoManager || !RewardedVideoManager::IsRewardedEnabled()) return;
    const auto show = [this](RewardRow& row, RewardType type, bool offered) {
        // A type whose video was already completed is not offered again, whatever the condition
        // passed in.
        if (row.adButton) row.adButton->gameObject().SetActive(offered && !videosDone_.count(type));
    };
    show(coinsRow, RewardType::COINS, true);
    show(expRow, RewardType::EXPERIENCE, true);
    show(fansRow, RewardType::FANS, true);
    // Multiplying zero points would still give zero, so the offer needs a positive amount. The
    // crystals offer below also needs crystals to be on and its remote switch to be set.
    show(pointsRow, RewardType::POINTS, pointsReward > 0);
    show(crystalsRow, RewardType::CRYSTALS,
         payout_.rewards.crystalsOn && RemoteConfigManger::Instance().IsMatchOverCrystalsAdRewardsEnabled() &&
             crystalsReward > 0);
}

// Flies the experience icons and moves the level bar along. levelAfter and experienceAfter are the
// stored values the bar must end on, and a positive bonus opens the new-level dialog once the bar
// is there. Without an icon layer or a level view the end state is applied at once, and the dialog
// still comes.
void MatchIsOver::AnimateExp(int amount, int bonus, int levelAfter, int experienceAfter) {
    if (!iconLayer || !levelView) {
        if (levelView) levelView->SetLevelAndExperience(levelAfter, experienceAfter);
        if (bonus > 0) ShowNewLevelDialog(bonus);
        return;
    }
    // Whole division, with a negative amount treated as 0. With 10 icons, for example, 57
    // experience gives steps of 5: nine icons add 45, and the last one sets the stored level and
    // experience directly.
    const int step = std::max(0, amount) / RewardAnimationManager::ICONS_COUNT;
    RewardAnimationManager::Animate(
        *iconLayer, RewardTypeInfo::rewardTypeSpritePath.at(RewardType::EXPERIENCE), WorldOf(expRow.icon),
        WorldOf(&levelView->gameObject()), [this, step, bonus, levelAfter, experienceAfter](int index) {
            if (index < RewardAnimationManager::ICONS_COUNT - 1) {
                levelView->PlusExp(step);
                return;
            }
            // The last icon lands on what was stored, whatever the division left over.
            levelView->SetLevelAndExperience(levelAfter, experienceAfter);
            if (bonus > 0) ShowNewLevelDialog(bonus);
        });
}

// Until the player confirms, the coins balance on the screen is lower than the stored one by the
// bonus. The coins then fly from the level view to the balance.
void MatchIsOver::ShowNewLevelDialog(int bonus) {
    // The bonus was paid with the experience; confirming only counts it into the balance.
    OverTheScreen(DialogHelper::ShowDialog(
        Localize("string_congratulations_title"),
        Localize("string_dialog_new_level_message") + " " + std::to_string(bonus) + " " +
            Localize("string_reward_coins"),
        {}, {}, {}, {}, {}, {}, Localize("string_dialog_new_level_ok_button"),
        [this, bonus] { AnimateCoins(bonus, levelView ? &levelView->gameObject() : nullptr); }));
}

// Counts an amount that is already stored into the shown coins, and pays nothing itself. Without
// an icon layer or a balance label the counter jumps straight to the end; zero or less leaves it
// unchanged.
void MatchIsOver::AnimateCoins(int amount, eng::SceneObject* from) {
    if (!iconLayer || !coinsBalance || amount <= 0) {
        shownCoins_ += std::max(0, amount);
        ShowBalances();
        return;
    }
    const int step = amount / RewardAnimationManager::ICONS_COUNT;
    // The last icon carries the remainder so the sum is exact. With 10 icons and 57 coins, nine
    // add 5 and the last adds 57 - 45 = 12. With 7 coins the step is 0 and the last icon brings
    // all 7.
    const int last = amount - step * (RewardAnimationManager::ICONS_COUNT - 1);
    RewardAnimationManager::Animate(*iconLayer, CurrencyManager::CURRENCY_COINS_ICON_PATH, WorldOf(from),
                                    WorldOf(&coinsBalance->gameObject()), [this, step, last](int index) {
                                        // Added to the counter rather than set from a total, so
                                        // flights that overlap, such as the match coins and a
                                        // level bonus, each contribute their own share.
                                        shownCoins_ +=
                                            index == RewardAnimationManager::ICONS_COUNT - 1 ? last : step;
                                        ShowBalances();
                                    });
}

void MatchIsOver::AnimateFans(int amount) {
    // A loss has no flight: the counter drops at once and stops at 0, so 5 fans with a change of
    // -12 show 0.
    if (amount < 0 || !iconLayer || !fansBalance) {
        shownFans_ = std::max(0, shownFans_ + amount);
        ShowBalances();
        return;
    }
    const eng::Vec2 from = WorldOf(fansRow.icon);
    const eng::Vec2 to = WorldOf(&fansBalance->gameObject());
    const std::string& icon = RewardTypeInfo::rewardTypeSpritePath.at(RewardType::FANS);
    if (amount < RewardAnimationManager::ICONS_COUNT) {
        // Too few to count one per icon: the balance moves at once and the icons only fly.
        shownFans_ += amount;
        ShowBalances();
        RewardAnimationManager::Animate(*iconLayer, icon, from, to);
        return;
    }
    // Here the amount is at least ICONS_COUNT, so every icon brings one fan or more; the last one
    // takes the remainder, as with the coins.
    const int step = amount / RewardAnimationManager::ICONS_COUNT;
    const int last = amount - step * (RewardAnimationManager::ICONS_COUNT - 1);
    RewardAnimationManager::Animate(*iconLayer, icon, from, to, [this, step, last](int index) {
        shownFans_ += index == RewardAnimationManager::ICONS_COUNT - 1 ? last : step;
        ShowBalances();
    });
}

// Nothing happens for zero or less, not even a redraw. Otherwise the amount is split over the
// icons as in AnimateCoins().
void MatchIsOver::AnimateCrystals(int amount) {
    if (amount <= 0) return;
    if (!iconLayer || !crystalsBalance) {
        shownCrystals_ += amount;
        ShowBalances();
        return;
    }
    const int step = amount / RewardAnimationManager::ICONS_COUNT;
    const int last = amount - step * (RewardAnimationManager::ICONS_COUNT - 1);
    RewardAnimationManager::Animate(
        *iconLayer, CurrencyManager::CURRENCY_CRYSTALS_ICON_PATH, WorldOf(crystalsRow.icon),
        WorldOf(&crystalsBalance->gameObject()), [this, step, last](int index) {
            shownCrystals_ += index == RewardAnimationManager::ICONS_COUNT - 1 ? last : step;
            ShowBalances();
        });
}

// --- the video offers ------------------------------------------------------------------------------

const char* MatchIsOver::FromOf(RewardType type) const {
    switch (type) {
        case RewardType::POINTS:
            return "match_is_over_points";
        case RewardType::COINS:
            return "match_is_over_coins";
        case RewardType::CRYSTALS:
            return "match_is_over_crystals";
        case RewardType::EXPERIENCE:
            return "match_is_over_exp";
        case RewardType::FANS:
            return "match_is_over_fans";
        case RewardType::ENERGETIC:
            break;
    }
    throw std::invalid_argument("Unexpected Reward Type");
}

// The pointer leads into this object's own members, so it is valid only as long as the screen is.
// It does not return null: a type without a row throws.
MatchIsOver::RewardRow* MatchIsOver::RowOf(RewardType type) {
    switch (type) {
        case RewardType::POINTS:
            return &pointsRow;
        case RewardType::COINS:
            return &coinsRow;
        case RewardType::CRYSTALS:
            return &crystalsRow;
        case RewardType::EXPERIENCE:
            return &expRow;
        case RewardType::FANS:
            return &fansRow;
        case RewardType::ENERGETIC:
            break;
    }
    throw std::invalid_argument("Unexpected Reward Type");
}

// The click is reported before the manager is checked, so it counts even when no video can be
// shown. Nothing is paid here; the reward waits for the completion callback. A failure leaves
// videosDone_ untouched, and the player may try again.
void MatchIsOver::OfferVideo(RewardType type, const char* from) {
    Analytics::Instance().Event("rewarded_click", {{"from", from}});
    if (!rewardedVideoManager) return;
    // The failure callback can run much later, so it holds its own copy of the text and does not
    // depend on the caller's pointer. It does not capture the screen either.
    const std::string fromText = from;
    rewardedVideoManager->ShowRewardedVideo([this, type] { HandleRewardedVideoCompleted(type); },
                                            [fromText](const std::string& code) {
                                                OverTheScreen(DialogHelper::ShowSmthWentWrongDialog(
                                                    DialogHelper::GetMessageRewardedFailed(code)));
                                                AnalyticsParams params{{"from", fromText}};
                                                // An empty code adds no parameter, which keeps blank
                                                // error codes out of the event.
                                                if (!code.empty()) params.emplace_back("error_code", code);
                                                Analytics::Instance().Event("rewarded_failed", params);
                                            });
}

// The five handlers below differ only in the reward type; Create() connects each to the button of
// its row.
void MatchIsOver::OnClickRewardedVideoPoints() {
    OfferVideo(RewardType::POINTS, FromOf(RewardType::POINTS));
}
void MatchIsOver::OnClickRewardedVideoCoins() {
    OfferVideo(RewardType::COINS, FromOf(RewardType::COINS));
}
void MatchIsOver::OnClickRewardedVideoCrystals() {
    OfferVideo(RewardType::CRYSTALS, FromOf(RewardType::CRYSTALS));
}
void MatchIsOver::OnClickRewardedVideoExp() {
    OfferVideo(RewardType::EXPERIENCE, FromOf(RewardType::EXPERIENCE));
}
void MatchIsOver::OnClickRewardedVideoFans() {
    OfferVideo(RewardType::FANS, FromOf(RewardType::FANS));
}

void MatchIsOver::HandleRewardedVideoCompleted(RewardType type) {
    RewardRow& row = *RowOf(type);  // throws for a type without a row
    // insert() reports whether the type was new, so the check and the mark are one step. The mark
    // is set before anything is paid, which limits every type to one extra per screen.
    if (!videosDone_.insert(type).second) {
        spdlog::warn("MatchIsOver: a second completed video for {}; it pays nothing", ToString(type));
        return;
    }
    // The extra and what it brings (levels, their coins) are stored together.
    eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
    // Placed after the duplicate check, so a repeated completion does not advance the daily task
    // either.
    DailyTasksManager::Instance().TryToAddProgressToDailyTask(DailyTaskType::WATCH_VIDEO, 1);
    if (row.adButton) row.adButton->gameObject().SetActive(false);
    Analytics::Instance().Event("rewarded_completed", {{"from", FromOf(type)}});
    // The base reward was paid at the match end, so the row shows the base times m while only m -
    // 1 shares are paid now. With 50 coins and a factor of 3 the row reads 150 and the extra is
    // 100.
    const int m = rewardedVideoMultiplier;
    switch (type) {
        case RewardType::COINS: {
            SetRowAmount(row, Times(coinsReward, m), true);
            const int extra = Times(coinsReward, m - 1);
            SaveCoinsRewards(extra);
            AnimateCoins(extra, row.icon);
            return;
        }
        case RewardType::CRYSTALS: {
            SetRowAmount(row, Times(crystalsReward, m), true);
            const int extra = Times(crystalsReward, m - 1);
            SaveCrystalsRewards(extra);
            AnimateCrystals(extra);
            return;
        }
        case RewardType::EXPERIENCE: {
            SetRowAmount(row, Times(expReward, m), true);
            const int extra = Times(expReward, m - 1);
            // The extra experience can reach a new level too. The level and experience passed on
            // below must be read after this call, as they are what the bar ends on.
            const int bonus = SaveExpRewards(extra);
            AnimateExp(extra, bonus, ProfileManager::Instance().GetLevel(),
                       ProfileManager::Instance().GetExperience());
            return;
        }
        case RewardType::FANS: {
            // After a loss the video gives the whole loss back, even where the balance had
            // nothing left to lose.
            const int extra = fansReward < 0 ? -fansReward : Times(fansReward, m - 1);
            // A loss of 12 pays 12 back, and the row turns to 0 with a plus sign. A gain of 20
            // with a factor of 3 shows 60 and pays 40 more.
            SetRowAmount(row, fansReward < 0 ? 0 : Times(fansReward, m), true);
            if (fansRow.sign) fansRow.sign->picture = IC_PLUS_PATH;
            SaveFansRewards(extra);
            AnimateFans(extra);
            return;
        }
        case RewardType::POINTS: {
            // The header has no points balance, so the row's number is the only thing that changes
            // on the screen.
            SetRowAmount(row, Times(pointsReward, m), false);
            SaveBonusPointsRewards(Times(pointsReward, m - 1));
            return;
        }
        case RewardType::ENERGETIC:
            break;
    }
    throw std::invalid_argument("Unexpected Reward Type");
}

// --- the ways on -----------------------------------------------------------------------------------

void MatchIsOver::OnClickStartNewGame() {
    // Shared with OnClickExit(): once one way out has been taken, further clicks on either button
    // do nothing.
    if (leaving_) return;
    // Too little energy for the next match: the energy dialog instead, and the crystals it may
    // have cost shown when it goes.
    if (!GlobalEnergyManager::Instance().CanStartMatch()) {
        GlobalEnergyDialogUIController& dialog =
            GlobalEnergyDialogUIController::Open(GlobalEnergyManager::GetCurrentCharacterId(), [this] {
                // The stored total replaces the counter, because the callback is not told how much
                // the dialog spent.
                shownCrystals_ = ProfileManager::Instance().GetCrystals();
                ShowBalances();
            });
        dialog.gameObject().sortingLayer = layers::UI;
        dialog.gameObject().sortingOrder = SCREEN_SORTING_ORDER + 1;
        return;
    }
    // Set only after the energy check, so a player who was sent to the dialog can press the button
    // again afterwards.
    leaving_ = true;
    if (panel_) panel_->SetActive(false);
    // With a controller the running scene starts the next match; without one the gameplay scene is
    // loaded by name.
    if (gameplayUIController)
        gameplayUIController->PlayAgain();
    else
        eng::Engine::Instance().Scenes().LoadScene(GameplayUIController::SCREEN_NAME);
}

void MatchIsOver::OnClickExit() {
    if (leaving_) return;
    // The flag takes the outcome of the call, so if leaving did not begin, both buttons keep
    // working.
    leaving_ = ScreenFlow::LeaveToMain(ExitAction(), "MatchIsOver");
}

// --- building --------------------------------------------------------------------------------------

namespace {

// Makes one of the two bottom buttons. They share size and height and differ in x, text and tint.
eng::Button& LeaveButton(eng::Scene& scene, eng::SceneObject& parent, const char* name, float x,
                         const std::string& text, eng::Color tint) {
    eng::Button& button = eng::Button::Create(scene, &parent, name, LEAVE_BUTTON_SIZE, text, tint);
    button.gameObject().SetLocalPosition({x, BUTTONS_Y});
    eng::Text& label = button.Label(44.0f);
    label.uppercase = true;
    return button;
}

// Makes an icon with its amount in the header and returns only the text, the one part that changes
// later. The amount is left-aligned beside the icon, so longer numbers grow to the right and away
// from it.
eng::Text& Balance(eng::Scene& scene, eng::SceneObject& parent, const char* name, float x,
                   const std::string& icon) {
    eng::SceneObject& group = matchui::Child(scene, &parent, name, {x, HEADER_Y});
    matchui::Picture(scene, &group, "Icon", {0.0f, 0.0f}, icon, {58.0f, 58.0f});
    eng::Text& amount = matchui::Label(scene, &group, "Amount", {42.0f, 0.0f}, 38.0f, "0");
    amount.align = eng::Text::Align::Left;
    return amount;
}

// Builds one reward row and returns plain pointers to its parts; the objects themselves hang in
// the scene under the parent. The sign stays null unless withSign is set, and SetRowAmount()
// checks for that.
MatchIsOver::RewardRow Row(eng::Scene& scene, eng::SceneObject& parent, const char* name, int index,
                           const std::string& icon, const std::string& label, bool withSign) {
    MatchIsOver::RewardRow row;
    const float y = FIRST_ROW_Y - ROW_PITCH * static_cast<float>(index);
    eng::SceneObject& root = matchui::Child(scene, &parent, name, {ROW_X, y});
    matchui::Picture(scene, &root, "Back", {}, "UI/Common/Panel", ROW_SIZE, eng::Color::Hex(0x2A3856));
    row.root = &root;
    // The row's parts are placed from its centre: with a width of 780 the left edge is at -390,
    // the icon at -346 and the label at -300.
    const float left = -0.5f * ROW_SIZE.x;
    row.icon =
        &matchui::Picture(scene, &root, "Icon", {left + 44.0f, 0.0f}, icon, {52.0f, 52.0f}).gameObject();
    eng::Text& title =
        matchui::Label(scene, &root, "Label", {left + 90.0f, 0.0f}, 32.0f, label, eng::Color::Hex(0xC9D3F5));
    title.align = eng::Text::Align::Left;
    row.amount = &matchui::Label(scene, &root, "Amount", {0.5f * ROW_SIZE.x - 30.0f, 0.0f}, 40.0f, "0");
    // SetRowAmount() relies on this alignment when it works out where the number begins.
    row.amount->align = eng::Text::Align::Right;
    if (withSign)
        row.sign = &matchui::Picture(scene, &root, "Sign", {0.5f * ROW_SIZE.x - 90.0f, 0.0f},
                                     MatchIsOver::IC_PLUS_PATH, {34.0f, 34.0f});
    // Created without text; SetRewards() fills in the multiplier, or the lost fans, before the
    // button is shown.
    eng::Button& ad = eng::Button::Create(scene, &root, std::string("BtnAd") + name, {190.0f, 58.0f}, {},
                                          eng::Color::Hex(0xF2A516));
    // Outside the row's back: the centre is at 390 + 120 = 510 and the button is 190 wide, so it
    // begins at 415, 25 units past the edge. As a child of the row it is hidden together with it.
    ad.gameObject().SetLocalPosition({0.5f * ROW_SIZE.x + 120.0f, 0.0f});
    ad.Icon(CurrencyManager::CURRENCY_AD_ICON_PATH, {44.0f, 44.0f})
        .gameObject()
        .SetLocalPosition({-55.0f, 0.0f});
    eng::Text& times = ad.Label(36.0f);
    times.gameObject().SetLocalPosition({22.0f, 0.0f});
    ad.gameObject().SetActive(false);
    row.adButton = &ad;
    return row;
}

}  // namespace

// Builds the whole screen hidden and returns it ready for Show(). The root carries the component
// and the sorting order, while everything visible hangs under the panel, so switching that one
// object shows or hides it all.
MatchIsOver& MatchIsOver::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("MatchIsOverScreen", parent);
    root.sortingLayer = layers::UI;
    root.sortingOrder = SCREEN_SORTING_ORDER;
    eng::SceneObject& panel = matchui::Child(scene, &root, "Panel");
    // The backdrop takes every touch, so nothing of the match below can be pressed.
    panel.AddComponent<eng::UiRect>(eng::Vec2{4000.0f, 4000.0f}).raycastTarget = true;
    // The rectangle above takes the touches; this sprite only darkens the match. Both are far
    // larger than the card so that they reach past its edges.
    panel.AddComponent<eng::Sprite>("UI/Common/Panel", eng::Vec2{4000.0f, 4000.0f},
                                    eng::Color::Hex(0x000000, 0.55f));
    matchui::Picture(scene, &panel, "Card", {}, "UI/Common/Panel", CARD_SIZE,
                     eng::Color::Hex(0x1B2436, 0.97f));

    // The constructor switches the panel off, so all that follows is added to a hidden panel. The
    // button callbacks below hold a reference to this component, which must therefore outlive
    // them; they share one tree with it.
    auto& screen = root.AddComponent<MatchIsOver>(&panel);
    screen.levelView = &LevelExperienceView::Create(scene, &panel, {-720.0f, HEADER_Y});
    screen.coinsBalance =
        &Balance(scene, panel, "CoinsBalance", 260.0f, CurrencyManager::CURRENCY_COINS_ICON_PATH);
    screen.crystalsBalance =
        &Balance(scene, panel, "CrystalsBalance", 480.0f, CurrencyManager::CURRENCY_CRYSTALS_ICON_PATH);
    screen.fansBalance = &Balance(scene, panel, "FansBalance", 660.0f,
                                  RewardTypeInfo::rewardTypeSpritePath.at(RewardType::FANS));

    screen.title = &matchui::Label(scene, &panel, "Title", {0.0f, TITLE_Y}, 88.0f);
    // Left and right are screen sides, matching the left and right fields of the match data,
    // whichever side the player is on.
    for (bool left : {true, false}) {
        const float x = left ? -PLAYERS_X : PLAYERS_X;
        eng::SceneObject& head =
            matchui::Child(scene, &panel, left ? "LeftHead" : "RightHead", {x, PLAYERS_Y});
        auto& view = head.AddComponent<MatchIsOverPortrait>(HEAD_SIZE);
        // The opponent faces the player across the screen, as on the court.
        if (!left) view.figure->gameObject().SetFacingBack(true);
        eng::Text& name = matchui::Label(scene, &panel, left ? "LeftName" : "RightName", {x, NAMES_Y}, 42.0f);
        name.uppercase = true;
        (left ? screen.leftHead : screen.rightHead) = &view;
        (left ? screen.leftName : screen.rightName) = &name;
    }
    screen.scoreText = &matchui::Label(scene, &panel, "Score", {0.0f, PLAYERS_Y}, 120.0f);

    // The index fixes each row's height on the card. Crystals come last because that row can be
    // switched off, and its absence then leaves no gap between the others.
    screen.pointsRow =
        Row(scene, panel, "Points", 0, POINTS_ICON_PATH, Localize("string_match_over_points"), false);
    screen.expRow =
        Row(scene, panel, "Exp", 1, RewardTypeInfo::rewardTypeSpritePath.at(RewardType::EXPERIENCE),
            Localize("string_match_over_experience"), false);
    screen.coinsRow = Row(scene, panel, "Coins", 2, CurrencyManager::CURRENCY_COINS_ICON_PATH,
                          Localize("string_match_over_coins"), false);
    screen.fansRow = Row(scene, panel, "Fans", 3, RewardTypeInfo::rewardTypeSpritePath.at(RewardType::FANS),
                         Localize("string_match_over_fans"), true);
    screen.crystalsRow = Row(scene, panel, "Crystals", 4, CurrencyManager::CURRENCY_CRYSTALS_ICON_PATH,
                             Localize("string_match_over_crystals"), false);
    screen.pointsRow.adButton->onClick = [&screen] { screen.OnClickRewardedVideoPoints(); };
    screen.expRow.adButton->onClick = [&screen] { screen.OnClickRewardedVideoExp(); };
    screen.coinsRow.adButton->onClick = [&screen] { screen.OnClickRewardedVideoCoins(); };
    screen.fansRow.adButton->onClick = [&screen] { screen.OnClickRewardedVideoFans(); };
    screen.crystalsRow.adButton->onClick = [&screen] { screen.OnClickRewardedVideoCrystals(); };

    // At x = -260 and 260 with a width of 440, the two buttons leave 80 units between them.
    screen.exitButton = &LeaveButton(scene, panel, "BtnExit", -260.0f, Localize("string_return_home_button"),
                                     eng::Color::Hex(0x4A5568));
    screen.playAgainButton = &LeaveButton(scene, panel, "BtnPlayAgain", 260.0f,
                                          Localize("string_play_again_button"), eng::Color::Hex(0x3DBB5C));
    screen.playAgainButton->onClick = [&screen] { screen.OnClickStartNewGame(); };
    screen.exitButton->onClick = [&screen] { screen.OnClickExit(); };

    // Over everything else of the screen: the icons fly across the rows and the header.
    screen.iconLayer = &matchui::Child(scene, &panel, "RewardIcons");
    // Attached to the root and not to the panel, so hiding the panel does not deactivate the
    // object that holds it.
    screen.rewardedVideoManager = &root.AddComponent<RewardedVideoManager>();
    // gameplayUIController is not set here; as long as it is null, playing again loads the
    // gameplay scene.
    return screen;
}

}  // namespace sky
