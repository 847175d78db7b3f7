/*
 * Hands the engine a builder for the shop scene that registers the daily resources before the
 * controller assembles the screen.
 */
#include "game/shop/ShopScene.h"

#include "game/daily/DailyScenes.h"
#include "game/shop/ShopScreenUIController.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

namespace sky {

void RegisterShopScene() {
    eng::Engine::Instance().Scenes().Register(SHOP_SCENE, [](eng::Scene& scene) {
        RegisterDailyResources();
        ShopScreenUIController::Build(scene);
    });
}

}  // namespace sky
