/*
 * Moves between scenes by name, checking that a scene exists before loading it. When the wanted
 * one is absent it takes the next choice, and with none left it logs a warning and stays. The
 * return values tell the caller what happened.
 */
#include "game/core/ScreenFlow.h"

#include <spdlog/spdlog.h>

#include "game/core/Analytics.h"
#include "game/core/SharedTypes.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

namespace sky {

bool ScreenFlow::LeaveToMain(const std::function<void()>& exitAction, std::string_view who) {
    auto& scenes = eng::Engine::Instance().Scenes();
    // The main scene comes first; the exit action runs only in a build without that scene.
    if (scenes.Has(MAIN_SCENE)) {
        scenes.LoadScene(MAIN_SCENE);
        return true;
    }
    if (exitAction) {
        exitAction();
        return true;
    }
    spdlog::warn("{}: no \"{}\" scene and no exit action; staying", who, MAIN_SCENE);
    return false;
}

std::string ScreenFlow::GoTo(const std::string& scene) {
    eng::SceneManager& scenes = eng::Engine::Instance().Scenes();
    // Tried in order: the requested scene, the main one, then gameplay. The caller gets the name
    // actually opened, which may differ from the request, or an empty string.
    for (const std::string& name : {scene, std::string(MAIN_SCENE), std::string(GAMEPLAY_SCENE)}) {
        if (name.empty() || !scenes.Has(name)) continue;
        if (name != scene)
            spdlog::info("ScreenFlow: no \"{}\" scene in this build; opening \"{}\"", scene, name);
        scenes.LoadScene(name);
        return name;
    }
    spdlog::warn("ScreenFlow: no \"{}\" scene and nothing to fall back to; staying", scene);
    return {};
}

void ScreenFlow::OpenShop(const std::string& tab, const std::string& backScene, const std::string& from) {
    ScreenTransferData& transfer = ScreenTransferData::Instance();
    // Filled in before the scene change, so the tab and the way back are already in place when the
    // shop reads them.
    transfer.shopScreenInitTab = tab;
    transfer.sceneNameToLoadOnShopBackPressed = backScene;
    Analytics::Instance().Event("open_shop", {{"from", from}});
    GoTo(SHOP_SCENE);
}

}  // namespace sky
