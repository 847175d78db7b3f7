/*
 * Ties the scene's name to a builder that registers the daily resources, then assembles the player
 * screen; register it before loading that scene.
 */
#include "game/team/TeamScene.h"

#include "game/daily/DailyScenes.h"
#include "game/team/PlayerScreenUIController.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

namespace sky {

void RegisterTeamScene() {
    eng::Engine::Instance().Scenes().Register(TEAM_SCENE, [](eng::Scene& scene) {
        // The energy dialog opens from here.
        RegisterDailyResources();
        PlayerScreenUIController::Build(scene);
    });
}

}  // namespace sky
