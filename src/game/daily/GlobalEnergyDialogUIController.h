#pragma once
// The energy dialog of one character: its energy out of 20, the time to the next unit, and the
// ways to refill it now: an energy drink from the profile (to full), a rewarded video (+5) or
// crystals (to full), as "global_energy_restore_type" says (the video only while rewarded ads are
// on), and the way to the player screen to pick another character. A full character gets an OK.
//
// Opened by the pre-match screen and the result screen's play again when the worn character has
// less than the match cost, and by the player screen's energy button at any time:
//
//   sky::GlobalEnergyDialogUIController::Open(characterId, [] { RefreshCrystals(); });
//
// The dialog is made on the dialog canvas of the active scene and destroyed when it hides.
// Rewarded videos go through RewardedVideoHook.

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Component.h"

namespace eng {
class Button;
class Dialog;
class Scene;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class GlobalEnergyTimer;

class GlobalEnergyDialogUIController : public eng::Component {
public:
    static constexpr int RESTORE_GLOBAL_ENERGY_BY_AD_AMOUNT = 5;
    static constexpr const char* FROM = "global_energy_dialog";
    static constexpr const char* TEAM_SCENE = "Team";
    static constexpr const char* SHOP_SCENE = "Shop";
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* ICON_HAND_PATH = "UI/Tutorial/ic_hand";
    static constexpr const char* ICON_ENERGY_PATH = "UI/Common/ic_global_energy";

    explicit GlobalEnergyDialogUIController(eng::SceneObject& owner);
    ~GlobalEnergyDialogUIController() override;

    /// Makes the dialog on the dialog canvas and shows it for the character.
    static GlobalEnergyDialogUIController& Open(const std::string& characterId,
                                                std::function<void()> onHideAction = {});

    /// Sends "low_global_energy", remembers the character and the action to run when the dialog
    /// hides, reads the crystal price, shows the dialog and sets it up.
    void Show(const std::string& characterId, std::function<void()> onHideAction);
    /// Reads the character's energy again and shows it, with the buttons that fit.
    void SetupDialogUI();

    void OnClickTeam();
    void onClickRestoreByCrystals();
    void OnClickRestoreByAd();
    void OnClickEnergyDrinks();
    void OnClickOk();
    void OnClickCancel();
    /// Runs the hide action, then hides (and so destroys) the dialog. Once.
    void Hide();

    const std::string& CharacterId() const { return characterId_; }
    int RestoreType() const { return restoreType_; }
    bool IsHandHintShown() const;

    // Parts, found by the scripts and tests by their names.
    eng::Dialog* dialog = nullptr;
    eng::Text* energyText = nullptr;
    eng::Sprite* energyBar = nullptr;
    GlobalEnergyTimer* timer = nullptr;
    eng::Text* message = nullptr;
    eng::Button* teamButton = nullptr;
    eng::Button* energyDrinksButton = nullptr;
    eng::Button* restoreByAdButton = nullptr;
    eng::Button* restoreByCrystalsButton = nullptr;
    eng::Button* okButton = nullptr;
    eng::Button* closeButton = nullptr;
    eng::SceneObject* handHint = nullptr;
    eng::SceneObject* buttonsRow = nullptr;

    void OnDestroy() override;

private:
    static GlobalEnergyDialogUIController& Build(eng::Scene& scene, eng::SceneObject& canvas);
    void HideHandHint();
    void LayOutButtons();
    void RunHideAction();

    std::string characterId_;
    std::function<void()> onHideAction_;
    bool hideActionRun_ = false;
    int crystalsPrice_ = 20;
    int energyDrinks_ = 0;
    int restoreType_ = 0;
    /// Lets an advertisement that ends after the dialog is gone still pay, without touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sky
