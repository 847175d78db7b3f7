#include "game/core/BaseUIController.h"

#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/services/OnlineServices.h"

namespace sky {

BaseUIController::BaseUIController(eng::SceneObject& owner) : eng::Component(owner) {}

void BaseUIController::Update() {
    if (eng::Engine::Instance().InputState().BackPressed()) OnHardwareBackClick();
}

void BaseUIController::OnApplicationPause(bool paused) {
    eng::Engine::Instance().Services().Ads().OnApplicationPause(paused);
}

void BaseUIController::OnApplicationFocus(bool hasFocus) {
    // The protected clock's stored difference, as the time utilities keep it: a decimal text.
    if (hasFocus) PlayerPrefExtension::SetString(keys::KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP, "0");
}

}  // namespace sky
