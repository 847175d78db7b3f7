#pragma once
// The player screen ("Team"): a tab per outfit part, the row of that part's catalogue items, the
// character in front wearing whatever is selected, the balances, the worn character's energy and
// the way to the skills screen.
//
// Tapping an item previews it; the apply button then buys it (coins or crystals at its price,
// from its level) and wears it, or wears an owned one. A short balance offers the shop on that
// currency's tab, which comes back here. Every change is stored in the profile and copied to the
// online document. Back returns to playerBackSceneName ("PreMatch" or "Main") and puts "Main"
// back there.
//
// Buttons by name, for scripts: "BtnTabPlayer", "BtnTabShirt", "BtnTabShorts", "BtnTabSocks",
// "BtnTabBumps", "BtnTabBall", "Cell_<id>" (an item), "BtnApply", "BtnSkills",
// "BtnGlobalEnergy", "BtnPlusCoins", "BtnPlusCrystals", "BtnPlusEnergetics", "BtnBack".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/ScreenFit.h"
#include "game/team/SkinItemsRecyclerListAdapter.h"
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

namespace dailyui {
class BalancesView;
}

class PlayerScreenUIController : public eng::Component, public OnSkinItemActionListener {
public:
    static constexpr const char* SCREEN_NAME = "Team";

    struct Tab {
        SkinType type;
        eng::Sprite* tabImg = nullptr;
        std::string tabImgPath;
        std::string tabImgSelectedPath;
    };

    explicit PlayerScreenUIController(eng::SceneObject& owner);
    ~PlayerScreenUIController() override;

    void Start() override;
    void Update() override;

    void OnPlayerTabClicked() { SetTabSelected(SkinType::HEAD); }
    void OnShirtTabClicked() { SetTabSelected(SkinType::SHIRT); }
    void OnShortsTabClicked() { SetTabSelected(SkinType::SHORTS); }
    void OnSocksTabClicked() { SetTabSelected(SkinType::SOCKS); }
    void OnBumpsTabClicked() { SetTabSelected(SkinType::BUMPS); }
    void OnBallTabClicked() { SetTabSelected(SkinType::BALL); }
    void SetTabSelected(SkinType type);

    void OnApplyClicked();
    void OnClickPlusOfCoins();
    void OnClickPlusOfCrystals();
    void OnClickPlusOfEnergetics();
    void OnClickGlobalEnergy();
    void OnSkillsClicked();
    void OnBackClicked();

    void OnSkinItemSelected(SkinType skinItemType, const SkinItemParams& skinItemParams) override;
    void OnSkinItemApplied(SkinType skinItemType, const SkinItemParams& skinItemParams) override;

    /// Shows the character's energy (with "global_energy" on), else hides the panel.
    void UpdateGlobalEnergy(const std::string& characterId);

    SkinType LastSelectedSkinType() const { return lastSelectedSkinType_; }
    const std::optional<SkinItemParams>& SelectedSkinItemParams() const { return selectedSkinItemParams_; }
    SkinItemsRecyclerListAdapter& List() { return adapter_; }
    /// What the preview character wears now.
    std::optional<SkinsData> PreviewLook() const;
    /// The apply button's state.
    enum class ApplyState { HIDDEN, COST, APPLY };
    ApplyState GetApplyState() const { return applyState_; }

    // The view, wired by the builder.
    dailyui::BalancesView* balances = nullptr;
    eng::SceneObject* character = nullptr;
    eng::SceneObject* ball = nullptr;
    eng::Button* applyButton = nullptr;
    eng::Text* applyText = nullptr;
    eng::Sprite* applyIcon = nullptr;
    eng::SceneObject* energyPanel = nullptr;
    eng::Text* energyText = nullptr;
    eng::SceneObject* plusEnergetics = nullptr;
    eng::SceneObject* dialogRoot = nullptr;
    std::vector<Tab> tabs;

    static PlayerScreenUIController& Build(eng::Scene& scene);

private:
    void UpdateApplyButtonWhenItemSelected(SkinType type, const SkinItemParams& item);
    void HideApply();
    void SendSkinEvent(const char* name, SkinType type, const SkinItemParams& item);
    /// The character whose energy the panel shows.
    std::string EnergyCharacterId() const;

    SkinType lastSelectedSkinType_ = SkinType::HEAD;
    std::optional<SkinItemParams> selectedSkinItemParams_;
    SkinItemsRecyclerListAdapter adapter_;
    std::unique_ptr<CharacterSkinManager> preview_;
    ApplyState applyState_ = ApplyState::HIDDEN;
    std::string energyShownFor_;
    double energyClock_ = 0.0;
    bool leaving_ = false;
};

}  // namespace sky
