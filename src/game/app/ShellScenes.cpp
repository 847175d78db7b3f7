/*
 * Ties each of the shell's three scene names to a builder lambda that first registers the pictures
 * and sounds and then lets the screen's controller build its objects. The registration belongs to
 * the engine that is current at the call, so RegisterShellScenes has to run after that engine
 * exists and before one of the scenes is loaded.
 */
#include "game/app/ShellScenes.h"

#include "game/app/MainScreenUIController.h"
#include "game/app/MenuMusic.h"
#include "game/app/SettingsScreenUIController.h"
#include "game/app/SplashUIController.h"
#include "game/daily/DailyScenes.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace sky {

namespace {
constexpr const char* PICTURES[] = {
    "UI/Main/Badge",
    "UI/Main/Tile",
    "UI/Main/ic_plus",
    "UI/Main/ic_play",
    "UI/Main/ic_team",
    "UI/Main/ic_shop",
    "UI/Main/ic_leaderboard",
    "UI/Main/ic_daily_rewards",
    "UI/Main/ic_daily_tasks",
    "UI/Main/ic_tutorial",
    "UI/Settings/ic_edit",
    "UI/Settings/ic_notifications",
    "UI/Settings/ic_music",
    "UI/Settings/ic_swipe",
    "UI/Gameplay/ic_settings",
    "UI/Gameplay/ic_sounds_on",
    "UI/Gameplay/ic_vibro_on",
    "UI/League/ic_gold_1",
    "Court/Sky",
    "Court/OpenSky",
    "Court/Stands",
    "Court/Ground",
    "Ball/Ball",
    "Ball/Shadow",
    "Character/Figure",
    "Character/Shadow",
};
}  // namespace

// Runs again with each shell scene that is built, since every builder below calls it; whatever is
// added here must therefore stand being registered repeatedly.
void RegisterShellResources() {
    RegisterDailyResources();
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const char* picture : PICTURES) res.RegisterPicture(picture);
    res.RegisterSound(MenuMusic::CLIP);
}

void RegisterShellScenes() {
    auto& scenes = eng::Engine::Instance().Scenes();
    // The order inside the builder matters: the screen names its pictures by path while it is
    // built, so they are registered first.
    scenes.Register(SPLASH_SCENE, [](eng::Scene& scene) {
        RegisterShellResources();
        SplashUIController::Build(scene);
    });
    scenes.Register(MAIN_SCENE, [](eng::Scene& scene) {
        RegisterShellResources();
        MainScreenUIController::Build(scene);
    });
    scenes.Register(SETTINGS_SCENE, [](eng::Scene& scene) {
        RegisterShellResources();
        SettingsScreenUIController::Build(scene);
    });
}

}  // namespace sky
