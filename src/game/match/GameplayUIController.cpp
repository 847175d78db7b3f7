/*
 * Ties together the settings panel, the pause state and the change to the next match. Start hooks
 * up the button and the panel's callbacks and sets the gates opening; from then on Update polls
 * the pause key and the dialog canvas. The button, the key, the panel's closing and the end of the
 * match all end in UpdatePause, which alone decides whether game time runs while this screen
 * lives. PlayAgain leaves through the gates, whose handler then calls OpenMatchmaking.
 */
#include "game/match/GameplayUIController.h"

#include <spdlog/spdlog.h>

#include "game/core/DialogHelper.h"
#include "game/core/SharedTypes.h"
#include "game/match/GameSettings.h"
#include "game/match/GameplaySceneTransitionHandler.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

namespace sky {

void GameplayUIController::Start() {
    ScreenTransferData::Instance().lastOpenedScreen = SCREEN_NAME;
    dialogCanvas_ = scene().FindWithTag(DialogHelper::DIALOG_CANVAS_TAG);
    // The tag is searched only when the scene has not wired a button already. If none is found,
    // the pause key does nothing either, because Update requires an active button.
    if (!settingsButton)
        if (eng::SceneObject* button = scene().FindWithTag(SETTINGS_BUTTON_TAG))
            settingsButton = button->GetComponent<eng::Button>();
    if (settingsButton) settingsButton->onClick = [this] { OnSettingsClick(); };
    // Both callbacks capture this controller by raw pointer, so the panel must not call them after
    // the controller is gone.
    if (gameSettings) {
        // Forwarded when used, so the match may set its callbacks before or after this start.
        gameSettings->soundToggleAction = [this] {
            if (soundToggleAction) soundToggleAction();
        };
        gameSettings->exitAction = [this] {
            if (exitAction) exitAction();
        };
    }
    if (transition) transition->Anim().SetTrigger(GameplaySceneTransitionHandler::TRIGGER_GATES_OUT);
    if (pausedLabel) pausedLabel->SetActive(false);
}

void GameplayUIController::Update() {
    const eng::Input& input = eng::Engine::Instance().InputState();
    // The key follows the button: it is ignored once the match is closed, under an open dialog, or
    // while the button is hidden. With the panel already open it closes it.
    if (input.KeyPressed(eng::Key::Pause) && !matchClosed_ && !DialogOpen() && settingsButton &&
        settingsButton->gameObject().ActiveInHierarchy())
        OnSettingsClick();
    // Run every frame because the opening or closing of a dialog is noticed only by looking.
    UpdatePause();
}

bool GameplayUIController::DialogOpen() {
    if (!dialogCanvas_) return false;
    // Dialogs come and go as children of the dialog canvas: look again only when those change, or
    // while one is up (it may be on its way out).
    const std::size_t children = dialogCanvas_->Children().size();
    if (children == dialogCanvasChildren_ && !dialogOpen_) return false;
    dialogCanvasChildren_ = children;
    dialogOpen_ = false;
    // A dialog counts as open in every state but Hidden, provided its object is active in the
    // hierarchy; children without a Dialog component are passed over.
    for (const auto& child : dialogCanvas_->Children())
        if (const auto* dialog = child->GetComponent<eng::Dialog>())
            if (child->ActiveInHierarchy() && dialog->GetState() != eng::Dialog::State::Hidden)
                dialogOpen_ = true;
    return dialogOpen_;
}

void GameplayUIController::UpdatePause() {
    const bool pause = !matchClosed_ && (isShowSettings || DialogOpen());
    // Engine time is touched only when the answer changes, so a steady state does not set the
    // pause again each frame.
    if (pause == paused_) return;
    paused_ = pause;
    eng::Engine::Instance().Time().SetPaused(pause);
    if (pausedLabel) pausedLabel->SetActive(pause);
}

// Only a pause set by this controller is lifted, and the engine is checked first because it may
// already be gone at shutdown.
void GameplayUIController::OnDestroy() {
    // Never leave the next screen paused.
    if (paused_ && eng::Engine::Exists()) eng::Engine::Instance().Time().SetPaused(false);
}

void GameplayUIController::SetSettingsIcon(const char* path) {
    if (!settingsButton) return;
    if (eng::SceneObject* icon = settingsButton->gameObject().FindChild("Icon"))
        if (auto* sprite = icon->GetComponent<eng::Sprite>()) sprite->picture = path;
}

void GameplayUIController::OnSettingsClick() {
    isShowSettings = !isShowSettings;
    if (isShowSettings) {
        if (gameSettings) gameSettings->Show();
        SetSettingsIcon(ICON_CLOSE_PATH);
    } else {
        if (gameSettings) gameSettings->Hide();
        SetSettingsIcon(ICON_SETTINGS_PATH);
    }
    // Applies the pause within the click itself instead of waiting for the next Update.
    UpdatePause();
}

void GameplayUIController::OnSettingsHide() {
    if (gameSettings) gameSettings->Hide();
    SetSettingsIcon(ICON_SETTINGS_PATH);
    isShowSettings = false;
    UpdatePause();
}

void GameplayUIController::OnMatchClosed() {
    // Must be set before OnSettingsHide: the UpdatePause at its end then resolves to running even
    // if a dialog is still open.
    matchClosed_ = true;
    OnSettingsHide();
    if (settingsButton) settingsButton->gameObject().SetActive(false);
}

void GameplayUIController::PlayAgain() {
    // With gates the change is delayed: GatesIn plays Closing for 0.6 seconds, and entering
    // ClosedEnd leads back to OpenMatchmaking. Without them it is called at once.
    if (transition)
        transition->Anim().SetTrigger(GameplaySceneTransitionHandler::TRIGGER_GATES_IN);
    else
        OpenMatchmaking();
}

void GameplayUIController::OpenMatchmaking() {
    auto& scenes = eng::Engine::Instance().Scenes();
    if (scenes.Has(NEXT_SCENE)) {
        scenes.LoadScene(NEXT_SCENE);
    } else {
        // Until matchmaking exists, the next match starts straight away.
        spdlog::info("GameplayUIController: no \"{}\" scene; starting the next match directly", NEXT_SCENE);
        scenes.LoadScene(SCREEN_NAME);
    }
}

}  // namespace sky
