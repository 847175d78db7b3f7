#pragma once
// The skills panel: one character's five skill levels as bars, the bonus of the worn items, and
// the upgrades bought with skill points and coins, applied together; the reset of every owned
// character's skills for crystals.
//
// The k-th point spent since the last reset costs k x "skill_upgrade_base_cost" coins (50, 100,
// 150, ... at the default): with capacity C = 5 x level - 5 (every point ever granted) and A points
// still available, the next one costs (C - A + 1) x base. Presses count up a pending total; only
// Apply stores anything (the points left, the coins, the character's levels) and tells the daily
// tasks and the online record. A skill takes upgrades up to level 50; worn items may lift the
// total beyond.
//
// The reset (for "skills_reset_cost" crystals, after a confirmation) puts every owned character
// back to its starting levels and gives back the whole capacity as points.
//
// The panel lives on the scene "Skills" (SkillsScene.h); the player screen opens it on a
// character with SetCharacterId and previews an item of a part with SetSkinItem.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/core/SharedTypes.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Sprite;
class Text;
class SceneObject;
}  // namespace eng

namespace sky {

class CharacterSkinManager;

class SkillsController : public eng::Component {
public:
    static constexpr int SKILL_POINTS_PER_LEVEL = 5;
    /// Plus buttons show only below this level.
    static constexpr int MAX_UPGRADE_LEVEL = 50;
    static constexpr const char* NOT_FOUND_ERROR = "AAAAAA: Can't find character id in json data file";
    /// Where "buy" in the not-enough dialog goes, and where the shop returns to.
    static constexpr const char* SHOP_SCENE = "Shop";
    static constexpr const char* TEAM_SCENE = "Team";

    /// One skill line of the panel (any part may be null).
    struct SkillLine {
        eng::Text* name = nullptr;
        eng::Text* level = nullptr;
        eng::Text* bonus = nullptr;
        eng::Sprite* levelBar = nullptr;    ///< level / 100
        eng::Sprite* bonusBar = nullptr;    ///< (level + worn bonus) / 100
        eng::Sprite* previewBar = nullptr;  ///< with the previewed item's bonus
        eng::Button* plus = nullptr;
        eng::Text* price = nullptr;
        eng::SceneObject* priceIcon = nullptr;
    };

    explicit SkillsController(eng::SceneObject& owner);
    ~SkillsController() override;

    // --- the panel's operations --------------------------------------------------------------
    /// Opens a character: the stored levels when it is owned, else its starting levels (no
    /// upgrades then). Unapplied presses are reported first ("player_skill_not_applied"). An id
    /// the catalogue lacks is logged ("AAAAAA: Can't find character id in json data file") and
    /// the default character is opened instead.
    void SetCharacterId(const std::string& characterId);
    /// Previews an item of a part other than the head: its bonus shows beside the levels in place
    /// of the worn item's. HEAD or BODY clears the preview. Unapplied presses are reported.
    void SetSkinItem(SkinType skinItemType, const std::string& selectedSkinItemId);
    void OnKickPowerPlusClicked() { OnPlusClicked(SkillType::KICK_POWER); }
    void OnSpeedPlusClicked() { OnPlusClicked(SkillType::SPEED); }
    void OnJumpHeightPlusClicked() { OnPlusClicked(SkillType::JUMP_HEIGHT); }
    void OnEnergyPlusClicked() { OnPlusClicked(SkillType::ENERGY); }
    void OnCharismaPlusClicked() { OnPlusClicked(SkillType::CHARISMA); }
    /// One point into `type`, when its plus button shows.
    void OnPlusClicked(SkillType type);
    /// Stores the pending upgrades, or shows the not-enough-coins dialog.
    void OnApplySkillPointsClicked();
    /// Drops the pending upgrades; nothing is stored.
    void OnRevertSkillPointsClicked();
    /// The not-enough-crystals dialog, or the confirmation that leads to ResetSkills.
    void OnResetSkillsButtonClicked();
    /// Reports unapplied presses and leaves to the player screen ("Team"). The device back key
    /// does the same while `answersBackKey` is on.
    void OnBackClicked();
    /// "player_skill_not_applied" when presses are pending.
    void SendEventSkillNotApplied() const;
    /// What the confirmation's "reset" does: crystals, every owned character's starting levels,
    /// all points back.
    void ResetSkills();

    // --- what the panel shows ------------------------------------------------------------------
    const std::string& GetCharacterId() const { return characterId_; }
    bool IsOwned() const { return isOwned_; }
    /// The levels shown: stored (or starting) levels plus the pending presses, without bonuses.
    const SkillsData& GetLevels() const { return levels_; }
    int GetPendingCount(SkillType type) const;
    int GetPendingTotal() const { return pendingTotal_; }
    int GetAvailablePoints() const { return availablePoints_; }
    /// Coins the next press costs.
    int GetNextPointPrice() const;
    /// The worn items' bonus to a skill.
    int GetWornBonus(SkillType type) const;
    bool IsPlusShown(SkillType type) const;
    bool IsApplyShown() const { return HasPending(); }
    bool IsResetShown() const;
    /// All points a profile of `level` was ever granted: 5 x level - 5, never below 0.
    static int GetSkillPointsCapacity(int level);

    // --- the view, wired by the scene ------------------------------------------------------------
    std::array<SkillLine, 5> lines;
    eng::Text* pointsText = nullptr;
    eng::Text* coinsText = nullptr;
    eng::Text* crystalsText = nullptr;
    eng::Text* ownedText = nullptr;
    eng::Button* applyButton = nullptr;
    eng::Button* revertButton = nullptr;
    eng::Button* resetButton = nullptr;
    eng::Button* backButton = nullptr;
    eng::Text* applyPrice = nullptr;
    eng::Text* resetPrice = nullptr;
    /// The figure that wears the opened character and the worn outfit.
    eng::SceneObject* figure = nullptr;
    /// Off where the panel is part of another screen (the player screen), whose own back handles
    /// the device back key.
    bool answersBackKey = true;
    /// Runs after the panel stored a change (applied upgrades, a reset), so the screen around it
    /// can show the new balances.
    std::function<void()> onStored;

    void Start() override;
    void Update() override;
    /// Shows the state on the view.
    void Refresh();

private:
    bool HasPending() const { return pendingTotalCount() > 0; }
    int pendingTotalCount() const;
    void SetupInitialState();
    void ShowNotEnoughDialog(const std::string& currency);
    int Capacity() const;

    std::string characterId_;
    bool isOwned_ = false;
    SkillsData levels_;
    std::array<int, 5> pending_{};
    int availablePoints_ = 0;
    int pendingTotal_ = 0;
    int baseCost_ = 0;
    int resetCost_ = 0;
    std::optional<SkinType> previewType_;
    std::string previewItemId_;
    bool leaving_ = false;
    std::unique_ptr<CharacterSkinManager> skins_;
};

}  // namespace sky
