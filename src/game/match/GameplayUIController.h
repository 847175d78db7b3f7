#pragma once
// The match screen's own interface: the settings button and its panel, the gates transition, and
// the way on to the next match.
//
// While the settings panel or any dialog is open over the match, the match stands still: game
// time is paused (the clock, the rally, both characters and the bot), so nothing happens behind a
// player who is reading. Closing them lets it go on. The pause key (P on the desktop, a gamepad's
// Start) opens and closes the panel. The device back key does nothing in a match. Once the match
// has been closed nothing pauses it any more.

#include <cstddef>
#include <functional>

#include "game/core/BaseUIController.h"

namespace eng {
class Button;
class Sprite;
class Scene;
class SceneObject;
class Text;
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
    /// Shown while the match is paused; may be null.
    eng::SceneObject* pausedLabel = nullptr;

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
    /// Whether the match stands still (the panel or a dialog is open).
    bool IsPaused() const { return paused_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetSettingsIcon(const char* path);
    /// Pauses or resumes the match to match what is open over it.
    void UpdatePause();
    bool DialogOpen();

    eng::SceneObject* dialogCanvas_ = nullptr;
    std::size_t dialogCanvasChildren_ = 0;
    bool dialogOpen_ = false;
    bool paused_ = false;
    bool matchClosed_ = false;
};

}  // namespace sky
