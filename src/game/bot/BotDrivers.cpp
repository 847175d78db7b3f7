/*
 * Creates one scene object for each of the two bot drivers, adds the driver component to it and
 * returns both as plain interface pointers that own nothing.
 */
#include "game/bot/BotDrivers.h"

#include "game/bot/AICharacterControl.h"
#include "game/bot/BotControl.h"
#include "platform/scene/Scene.h"

namespace sky {

BotDrivers BuildBotDrivers(eng::Scene& scene) {
    BotDrivers drivers;
    eng::SceneObject& botControlObject = scene.CreateObject("BotControl");
    drivers.botControl = &botControlObject.AddComponent<BotControl>();
    eng::SceneObject& aiControlObject = scene.CreateObject("AICharacterControl");
    drivers.aICharacterControl = &aiControlObject.AddComponent<AICharacterControl>();
    return drivers;
}

}  // namespace sky
