#include "game/match/GameplayUIController.h"

#include <spdlog/spdlog.h>

#include "game/core/SharedTypes.h"
#include "game/match/GameSettings.h"
#include "game/match/GameplaySceneTransitionHandler.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace sky {

void GameplayUIController::Start() {
    ScreenTransferData::Instance().lastOpenedScreen = SCREEN_NAME;
    if (!settingsButton)
        if (eng::SceneObject* button = scene().FindWithTag(SETTINGS_BUTTON_TAG))
            settingsButton = button->GetComponent<eng::Button>();
    if (settingsButton) settingsButton->onClick = [this] { OnSettingsClick(); };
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
}

void GameplayUIController::OnSettingsHide() {
    if (gameSettings) gameSettings->Hide();
    SetSettingsIcon(ICON_SETTINGS_PATH);
    isShowSettings = false;
}

void GameplayUIController::OnMatchClosed() {
    OnSettingsHide();
    if (settingsButton) settingsButton->gameObject().SetActive(false);
}

void GameplayUIController::PlayAgain() {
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
