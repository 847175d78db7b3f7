#pragma once
// The match screen's own interface: the settings button and its panel, the gates transition, and
// the way on to the next match.

#include <functional>

#include "game/core/BaseUIController.h"

namespace eng {
class Button;
class Sprite;
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

class GameSettings;
class GameplaySceneTransitionHandler;

class GameplayUIController : public BaseUIController {
public:
    static constexpr const char* ICON_SETTINGS_PATH = "UI/Gameplay/ic_settings";
    static constexpr const char* ICON_CLOSE_PATH = "UI/Gameplay/ic_close";
    static constexpr const char* SETTINGS_BUTTON_TAG = "BtnSettings";
    static constexpr const char* SCREEN_NAME = "Gameplay";
    static constexpr const char* NEXT_SCENE = "Matchmaking";

    explicit GameplayUIController(eng::SceneObject& owner) : BaseUIController(owner) {}

    // --- wired by the scene ------------------------------------------------------------------
    GameSettings* gameSettings = nullptr;
    GameplaySceneTransitionHandler* transition = nullptr;
    /// Found at start by the tag "BtnSettings".
    eng::Button* settingsButton = nullptr;

    bool isShowSettings = false;
    /// Set by the match: the panel's sound switch and its confirmed exit.
    std::function<void()> soundToggleAction;
    std::function<void()> exitAction;

    /// Opens or closes the settings panel.
    void OnSettingsClick();
    /// Closes the settings panel.
    void OnSettingsHide();
    /// The match is closed: the panel and its button go.
    void OnMatchClosed();
    /// Closes the gates over the screen; when they have closed the next match is opened.
    void PlayAgain();
    /// Loads the matchmaking scene (the match scene again while there is none).
    void OpenMatchmaking();
    /// The device back key does nothing during a match.
    void OnHardwareBackClick() override {}

    void Start() override;

private:
    void SetSettingsIcon(const char* path);
};

}  // namespace sky
