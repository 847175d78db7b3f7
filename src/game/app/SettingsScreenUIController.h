#pragma once
// The "Settings" screen: the player's name, the switches (notifications, menu music, sound
// effects, vibration, swipe control), the swipe tutorial, and the game's version.
//
// Every switch is stored at once; its callback ignores the knob and flips the stored setting, so a
// knob and its setting cannot drift apart. The name is read-only until the edit button; save
// stores it in the profile, the player's online document and the league entry. A name is refused
// (the field stays open, a line under it says why) when it is empty or only spaces, longer than
// NAME_LIMIT characters, or holds '<', '>' or a control character: names are shown to every
// other player on the boards, where "<...>" would be read as markup.

#include <string>

#include "game/core/BaseUIController.h"

namespace eng {
class Button;
class Scene;
class Text;
class TextField;
}  // namespace eng

namespace sky {

class SwitchHandler;

class SettingsScreenUIController : public BaseUIController {
public:
    static constexpr const char* SCENE = "Settings";
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* TUTORIAL_SCENE = "Tutorial";
    static constexpr int NAME_LIMIT = 11;

    enum class NameCheck { OK, EMPTY, TOO_LONG, MARKUP };
    /// Whether `name` may be saved (surrounding spaces aside).
    static NameCheck CheckName(const std::string& name);
    /// `name` without its leading and trailing spaces.
    static std::string TrimName(const std::string& name);

    explicit SettingsScreenUIController(eng::SceneObject& owner);

    void Start() override;
    void Update() override;
    void OnHardwareBackClick() override { OnBackClicked(); }

    void OnEditBtnClicked();
    /// Stores an acceptable name everywhere and closes the field; refuses any other with a hint.
    void OnSaveBtnClicked();
    void OnToggleNotifications();
    void OnToggleMusic();
    void OnToggleSound();
    void OnToggleVibro();
    void OnToggleProControl();
    /// What swipe control is, and the way to the swipe tutorial (when the game has one).
    void OnControlInfoBtn();
    void OnBackClicked();
    /// A button without effect.
    void OnFBClicked() {}

    bool IsEditing() const;

    /// Builds the whole screen into `scene`.
    static SettingsScreenUIController& Build(eng::Scene& scene);

    eng::TextField* nameField = nullptr;
    eng::Button* editButton = nullptr;
    eng::Button* saveButton = nullptr;
    eng::Text* nameHint = nullptr;
    eng::Text* nameCounter = nullptr;
    eng::Text* versionText = nullptr;
    SwitchHandler* notificationsSwitch = nullptr;
    SwitchHandler* musicSwitch = nullptr;
    SwitchHandler* soundSwitch = nullptr;
    SwitchHandler* vibroSwitch = nullptr;
    SwitchHandler* proControlSwitch = nullptr;

private:
    void SetEditing(bool editing);
};

}  // namespace sky
