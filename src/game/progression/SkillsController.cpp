/*
 * Runs the skill upgrade panel on a working copy of one character's levels and of the point
 * balance. SetupInitialState loads that copy from the profile; plus presses change only the copy
 * and the pending counters; applying writes it back, while reverting just loads again. A reset
 * writes to the profile first and then reloads. Loading, presses, previews and storing all lead to
 * Refresh, which redraws the wired parts from the fields. Both storing paths mirror the changed
 * fields and call onStored last.
 */
#include "game/progression/SkillsController.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>

#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "game/core/ScreenFlow.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

constexpr SkillType kSkills[] = {SkillType::KICK_POWER, SkillType::SPEED, SkillType::JUMP_HEIGHT,
                                 SkillType::ENERGY, SkillType::CHARISMA};
constexpr eng::Color PRICE_COLOR = eng::Color::Hex(0xFFFFFF);
constexpr eng::Color SHORT_PRICE_COLOR = eng::Color::Hex(0xFF5A4E);
constexpr eng::Color PENDING_COLOR = eng::Color::Hex(0xFFD23F);

// The enum value is the position in pending_ and lines, so the skills must keep the values 0 to 4;
// the arrays are read with at(), which throws beyond that.
std::size_t Index(SkillType type) {
    return static_cast<std::size_t>(type);
}

std::string Localize(const char* key) {
    return LocalizationManager::GetLocalizeString(key);
}

// Filled by position: the order here has to follow the members of SkillsData.
SkillsData LevelsOf(const ProfileOpenedCharacter& c) {
    return {c.kick_power, c.speed, c.jump_height, c.energy, c.charisma};
}

int& LevelOf(SkillsData& data, SkillType type) {
    // The buttons only name real skills; anything else lands on the last one, as it always has.
    int* level = SkillField(data, type);
    return level ? *level : data.Charisma;
}

int LevelOf(const SkillsData& data, SkillType type) {
    return LevelOf(const_cast<SkillsData&>(data), type);
}

const char* IncreasedEvent(SkillType type) {
    switch (type) {
        case SkillType::KICK_POWER:
            return "player_skill_kick_power_increased";
        case SkillType::SPEED:
            return "player_skill_speed_increased";
        case SkillType::JUMP_HEIGHT:
            return "player_skill_jump_height_increased";
        case SkillType::ENERGY:
            return "player_skill_energy_increased";
        case SkillType::CHARISMA:
            break;
    }
    return "player_skill_charisma_increased";
}

DailyTaskType UpgradeTask(SkillType type) {
    switch (type) {
        case SkillType::KICK_POWER:
            return DailyTaskType::UPGRADE_KICK_POWER;
        case SkillType::SPEED:
            return DailyTaskType::UPGRADE_SPEED;
        case SkillType::JUMP_HEIGHT:
            return DailyTaskType::UPGRADE_JUMP;
        case SkillType::ENERGY:
            return DailyTaskType::UPGRADE_STAMINA;
        case SkillType::CHARISMA:
            break;
    }
    return DailyTaskType::UPGRADE_CHARISMA;
}

void SetShown(eng::Button* button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

// The fill stops at a full bar while the number beside it does not: a total of 120 gives 1.2,
// drawn as 1.0. Zero or less hides the bar, which is how Refresh switches off the bonus and
// preview bars.
void SetFill(eng::Sprite* bar, float fraction) {
    if (!bar) return;
    bar->fillAmount = std::clamp(fraction, 0.0f, 1.0f);
    bar->gameObject().SetActive(fraction > 0.0f);
}

std::string Amount(int amount) {
    return CurrencyManager::GetFormattedCurrency(amount, false);
}

void Mirror(const std::vector<std::string>& fields) {
    const auto& hook = ProfileManager::Instance().hooks.mirrorToOnlineRecord;
    if (hook) hook(fields);
}

void DailyProgress(DailyTaskType type, int amount) {
    const auto& hook = ProfileManager::Instance().hooks.dailyTaskProgress;
    if (hook && amount > 0) hook(type, amount);
}

}  // namespace

SkillsController::SkillsController(eng::SceneObject& owner) : eng::Component(owner) {}

// Defined here, where CharacterSkinManager is a complete type: the header only declares it, and
// the unique_ptr needs the full type to delete it.
SkillsController::~SkillsController() = default;

void SkillsController::Start() {
    if (characterId_.empty()) SetCharacterId(CharacterSkinManager::GetCharacterId());
}

void SkillsController::Update() {
    if (answersBackKey && eng::Engine::Instance().InputState().BackPressed()) OnBackClicked();
}

// Level 1 gives 0 points, level 3 gives 10; the clamp covers level 0, which would give -5.
int SkillsController::GetSkillPointsCapacity(int level) {
    return std::max(0, SKILL_POINTS_PER_LEVEL * level - SKILL_POINTS_PER_LEVEL);
}

int SkillsController::Capacity() const {
    return GetSkillPointsCapacity(ProfileManager::Instance().GetLevel());
}

int SkillsController::GetNextPointPrice() const {
    // Points granted by other means than levels could leave more available than the capacity:
    // the next point is then the first, never free or paid out.
    const long long k = std::max(1, Capacity() - availablePoints_ + 1);
    // k is 64-bit, so the product cannot overflow before it is capped at the largest int. At level
    // 3 the capacity is 10: with 8 points left k is 3, and a base of 50 gives 150.
    return static_cast<int>(std::min<long long>(k * baseCost_, std::numeric_limits<int>::max()));
}

// Counts presses rather than coins, so HasPending also holds when upgrades are free and
// pendingTotal_ stays 0.
int SkillsController::pendingTotalCount() const {
    int total = 0;
    for (int count : pending_) total += count;
    return total;
}

int SkillsController::GetPendingCount(SkillType type) const {
    return pending_.at(Index(type));
}

int SkillsController::GetWornBonus(SkillType type) const {
    const ProfileManager& profiles = ProfileManager::Instance();
    return profiles.GetAppliedBonusParam(type, profiles.GetProfileSkin());
}

bool SkillsController::IsPlusShown(SkillType type) const {
    return availablePoints_ > 0 && isOwned_ && LevelOf(levels_, type) < MAX_UPGRADE_LEVEL;
}

// Pending presses hide the reset, so the button cannot start one over unapplied upgrades; a cost
// of 0 or less turns it off altogether.
bool SkillsController::IsResetShown() const {
    return !HasPending() && resetCost_ > 0;
}

// --- operations --------------------------------------------------------------------------------

void SkillsController::SetCharacterId(const std::string& characterId) {
    // Has to come before SetupInitialState, which clears the presses this reports.
    SendEventSkillNotApplied();
    const ProfileManager& profiles = ProfileManager::Instance();
    characterId_ = characterId;
    if (!profiles.GetParamsBySkinItem(SkinType::HEAD, characterId)) {
        spdlog::error("{} (\"{}\"); showing \"{}\"", NOT_FOUND_ERROR, characterId,
                      CharacterSkinManager::CHARACTER_DEFAULT_ID);
        characterId_ = CharacterSkinManager::CHARACTER_DEFAULT_ID;
    }
    SetupInitialState();
}

// Drops the working copy and loads it again, prices included. The preview fields are left alone,
// so a previewed item stays through a revert, a reset or a change of character.
void SkillsController::SetupInitialState() {
    const ProfileManager& profiles = ProfileManager::Instance();
    const RemoteConfigManger& settings = RemoteConfigManger::Instance();
    baseCost_ = settings.GetSkillUpgradeBaseCost();
    resetCost_ = settings.GetSkillsResetCost();
    const auto owned = profiles.GetOpenedCharacter(characterId_);
    isOwned_ = owned.has_value();
    levels_ = LevelsOf(owned ? *owned : profiles.GetProfileOpenedCharacterById(characterId_));
    availablePoints_ = profiles.GetAvailableSkillPoints();
    pending_ = {};
    pendingTotal_ = 0;
    Refresh();
}

void SkillsController::SetSkinItem(SkinType skinItemType, const std::string& selectedSkinItemId) {
    // Another tab of the player screen: presses still pending go unapplied there.
    SendEventSkillNotApplied();
    if (skinItemType == SkinType::HEAD || skinItemType == SkinType::BODY) {
        previewType_.reset();
        previewItemId_.clear();
    } else {
        previewType_ = skinItemType;
        previewItemId_ = selectedSkinItemId;
    }
    Refresh();
}

void SkillsController::OnPlusClicked(SkillType type) {
    if (!IsPlusShown(type)) return;
    ++LevelOf(levels_, type);
    ++pending_.at(Index(type));
    // The price depends on the points left, so it is added before the point is taken. With
    // capacity 10, all 10 points unspent and a base of 50, two presses add 50 and 100: the total
    // is 150 and 8 points are left.
    pendingTotal_ += GetNextPointPrice();
    --availablePoints_;
    Refresh();
}

void SkillsController::OnApplySkillPointsClicked() {
    if (!HasPending()) return;
    ProfileManager& profiles = ProfileManager::Instance();
    // Checked before the first write, so a refusal stores nothing and keeps the presses pending. A
    // base cost of 0 skips the balance check.
    if (baseCost_ > 0 && profiles.GetCoins() < pendingTotal_) {
        ShowNotEnoughDialog("coins");
        return;
    }
    // availablePoints_ and levels_ already include the presses, so they are stored as they are,
    // with all five levels written whether changed or not.
    profiles.SetAvailableSkillPoints(availablePoints_);
    if (pendingTotal_ > 0) profiles.ChangeCoins(-pendingTotal_);
    ProfileOpenedCharacter character;
    character.character_id = characterId_;
    character.kick_power = levels_.KickPower;
    character.speed = levels_.Speed;
    character.jump_height = levels_.JumpHeight;
    character.energy = levels_.Energy;
    character.charisma = levels_.Charisma;
    profiles.SaveProfileOpenedCharacter(character);
    Mirror({"skill_points", "coins", "opened_characters"});

    // Has to run before pending_ is cleared below. Three presses on speed from level 12 count 3
    // towards both the character task and the speed task, and log a diff of 3 and a total of 15.
    DailyProgress(DailyTaskType::UPGRADE_CHARACTER, pendingTotalCount());
    for (SkillType type : kSkills) {
        const int count = pending_.at(Index(type));
        DailyProgress(UpgradeTask(type), count);
        if (count > 0)
            Analytics::Instance().Event(
                IncreasedEvent(type),
                {{"player_skill_diff", count}, {"player_skill_total", LevelOf(levels_, type)}});
    }
    pending_ = {};
    pendingTotal_ = 0;
    Refresh();
    // Comes last, so the callback finds the profile stored and the panel with nothing pending.
    if (onStored) onStored();
}

void SkillsController::OnRevertSkillPointsClicked() {
    SetupInitialState();
}

void SkillsController::OnResetSkillsButtonClicked() {
    if (!IsResetShown()) return;
    if (ProfileManager::Instance().GetCrystals() < resetCost_) {
        ShowNotEnoughDialog("crystals");
        return;
    }
    DialogHelper::ShowDialog(Localize("string_are_you_sure"), Localize("string_skills_reset_message"), {},
                             Localize("string_no_button"), {}, Localize("string_reset"), {},
                             [this] { ResetSkills(); });
}

void SkillsController::ResetSkills() {
    ProfileManager& profiles = ProfileManager::Instance();
    // The dialog stays up a moment: the balance is looked at again when the player confirms.
    if (profiles.GetCrystals() < resetCost_) {
        ShowNotEnoughDialog("crystals");
        return;
    }
    profiles.ChangeCrystals(-resetCost_);
    profiles.ResetOpenedCharacters();
    // With all points back, capacity and available points are equal, so the next point costs the
    // base price again.
    profiles.SetAvailableSkillPoints(Capacity());
    Mirror({"crystals", "opened_characters", "skill_points"});
    Analytics::Instance().Event("player_skill_reset");
    // Reloads after the profile writes, so levels_ picks up the restored levels.
    SetupInitialState();
    if (onStored) onStored();
}

// Any currency but "crystals" gets the coins message. The callback holds its own copy of the name,
// since the dialog runs it after this call has returned, when the reference may be gone.
void SkillsController::ShowNotEnoughDialog(const std::string& currency) {
    const bool crystals = currency == "crystals";
    DialogHelper::ShowDialog(Localize("string_dialog_not_enough_title"),
                             Localize(crystals ? "string_dialog_not_enough_crystals_message"
                                               : "string_dialog_not_enough_coins_message"),
                             {}, Localize("string_no_button"), {}, Localize("string_buy_button"),
                             CurrencyManager::GetIconPathByCurrency(currency), [currency] {
                                 // The shop opens on the currency that was short and comes back here.
                                 ScreenFlow::OpenShop(currency, TEAM_SCENE, "player_not_enough " + currency);
                             });
}

void SkillsController::SendEventSkillNotApplied() const {
    if (HasPending()) Analytics::Instance().Event("player_skill_not_applied");
}

void SkillsController::OnBackClicked() {
    if (leaving_) return;
    SendEventSkillNotApplied();
    // GoTo's result decides: when it is empty the flag stays off and back can be pressed again;
    // otherwise later presses are ignored, so the event is not repeated.
    leaving_ = !ScreenFlow::GoTo(TEAM_SCENE).empty();
}

// --- view ----------------------------------------------------------------------------------------

void SkillsController::Refresh() {
    const ProfileManager& profiles = ProfileManager::Instance();
    const ProfileSkin worn = profiles.GetProfileSkin();
    for (SkillType type : kSkills) {
        SkillLine& line = lines.at(Index(type));
        const int level = LevelOf(levels_, type);
        int bonus = profiles.GetAppliedBonusParam(type, worn);
        int shownLevel = level;
        int preview = 0;
        if (previewType_) {
            // The previewed item takes the worn one's place: its bonus shows apart, the rest of
            // the worn bonus joins the level.
            const auto wornItem =
                profiles.GetParamsBySkinItem(*previewType_, worn.GetSkinItemIdByType(*previewType_));
            const auto selected = profiles.GetParamsBySkinItem(*previewType_, previewItemId_);
            // Level 20 with a worn bonus of 8, of which the replaced item gives 3, shows 25; a
            // selected item worth 5 then fills the preview bar to 30. The bonus goes to 0 so that
            // its share is not shown twice.
            shownLevel = level + bonus - (wornItem ? wornItem->GetSkill(type) : 0);
            preview = selected ? selected->GetSkill(type) : 0;
            bonus = 0;
        }
        // Each bar is measured from zero and overlaps the others, so only the part beyond the
        // level bar is seen: level 20 with a bonus of 8 fills 0.20 and 0.28.
        SetFill(line.levelBar, static_cast<float>(shownLevel) / 100.0f);
        SetFill(line.bonusBar, bonus > 0 ? static_cast<float>(shownLevel + bonus) / 100.0f : 0.0f);
        SetFill(line.previewBar, preview > 0 ? static_cast<float>(shownLevel + preview) / 100.0f : 0.0f);
        if (line.level) {
            line.level->text = std::to_string(shownLevel);
            // Levels bought but not yet applied stand out.
            line.level->color = pending_.at(Index(type)) > 0 ? PENDING_COLOR : PRICE_COLOR;
        }
        const int extra = previewType_ ? preview : bonus;
        if (line.bonus) {
            line.bonus->text = "+" + std::to_string(extra);
            line.bonus->gameObject().SetActive(extra > 0);
        }
        const bool plus = IsPlusShown(type);
        SetShown(line.plus, plus);
        const bool showPrice = plus && baseCost_ > 0;
        if (line.price) {
            // The price is the same on every line, as it depends on the points spent and not on
            // the skill.
            line.price->text = Amount(GetNextPointPrice());
            line.price->gameObject().SetActive(showPrice);
        }
        if (line.priceIcon) line.priceIcon->SetActive(showPrice);
    }
    if (pointsText)
        pointsText->text = Localize("string_skill_points") + ": " + std::to_string(availablePoints_);
    const int coins = profiles.GetCoins();
    const int crystals = profiles.GetCrystals();
    if (coinsText) coinsText->text = Amount(coins);
    if (crystalsText) crystalsText->text = Amount(crystals);
    if (ownedText) ownedText->gameObject().SetActive(!isOwned_);
    SetShown(applyButton, IsApplyShown());
    SetShown(revertButton, IsApplyShown());
    if (applyPrice) {
        applyPrice->text = Amount(pendingTotal_);
        applyPrice->color = coins < pendingTotal_ ? SHORT_PRICE_COLOR : PRICE_COLOR;
        applyPrice->gameObject().SetActive(baseCost_ > 0);
    }
    SetShown(resetButton, IsResetShown());
    if (resetPrice) {
        resetPrice->text = Amount(resetCost_);
        resetPrice->color = crystals < resetCost_ ? SHORT_PRICE_COLOR : PRICE_COLOR;
    }
    if (figure) {
        // Made on first use because the scene sets the figure after this component is constructed;
        // it stays tied to that first figure.
        if (!skins_) skins_ = std::make_unique<CharacterSkinManager>(figure);
        SkinsData look = worn.ToSkinsData();
        // Type and head follow the opened character while the rest of the look stays as worn, so a
        // character can be viewed without being put on.
        look.typeId = CharacterSkinManager::GetTypeIdFromCharacterId(characterId_);
        look.headId = CharacterSkinManager::GetHeadIdFromCharacterId(characterId_);
        // The item picked on the player screen's tab, worn for a look (the figure carries no ball).
        if (previewType_)
            look = CharacterSkinManager::Wearing(std::move(look), *previewType_, previewItemId_);
        // Refresh runs on every accepted press, so the skins are set up again only when the look
        // differs.
        if (!skins_->GetCurrentSkins() || *skins_->GetCurrentSkins() != look) skins_->SetupSkins(look);
    }
}

}  // namespace sky
