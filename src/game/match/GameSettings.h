#pragma once
// The in-match settings panel: sound and vibration switches and the way out of the match.
//
// Leaving asks first: a dialog with "no" (just closes) and "yes" (runs the exit callback).

#include <functional>

#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class SceneObject;
class Sprite;
}  // namespace eng

namespace sky {

class GameSettings : public eng::Component {
public:
    static constexpr const char* ICON_SOUND_ON_PATH = "UI/Gameplay/ic_sounds_on";
    static constexpr const char* ICON_SOUND_OFF_PATH = "UI/Gameplay/ic_sounds_off";
    static constexpr const char* ICON_VIBRO_ON_PATH = "UI/Gameplay/ic_vibro_on";
    static constexpr const char* ICON_VIBRO_OFF_PATH = "UI/Gameplay/ic_vibro_off";
    static constexpr const char* ICON_EXIT_PATH = "UI/Gameplay/ic_exit";

    /// `panel` is the object shown while the panel is open.
    GameSettings(eng::SceneObject& owner, eng::SceneObject* panel = nullptr);

    eng::Button* soundButton = nullptr;
    eng::Button* vibroButton = nullptr;
    eng::Button* exitButton = nullptr;
    eng::Sprite* soundIcon = nullptr;
    eng::Sprite* vibroIcon = nullptr;

    bool isSoundOn = true;
    bool isVibroOn = true;

    /// Runs after the sound switch has flipped and been stored.
    std::function<void()> soundToggleAction;
    /// Runs when the player confirms leaving the match.
    std::function<void()> exitAction;

    /// Opens the panel; the first time it reads the stored switches.
    void Show();
    void Hide();
    bool IsShown() const;

    void OnSoundToggle();
    void OnVibroToggle();
    /// Asks whether to leave the match.
    void OnExit();

    static GameSettings& Create(eng::Scene& scene, eng::SceneObject* parent);

private:
    void ShowIcons();

    eng::SceneObject* panel_;
    bool initialized_ = false;
};

}  // namespace sky
