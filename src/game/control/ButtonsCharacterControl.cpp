/*
 * Binds three touch buttons to the shared held-order logic of the base class. Their delegates
 * press and release the same order that the kick keys use, and SchemeUpdate charges it each frame
 * while the scheme is active.
 */
#include "game/control/ButtonsCharacterControl.h"

#include "game/control/TouchView.h"
#include "platform/scene/SceneObject.h"

namespace sky {

ButtonsCharacterControl::ButtonsCharacterControl(eng::SceneObject& owner) : BaseUserCharacterControl(owner) {}

void ButtonsCharacterControl::Start() {
    Setup();
}

void ButtonsCharacterControl::Setup() {
    // Start calls this again after an earlier manual Setup. Buttons must be assigned before the
    // first call, as later ones are not wired.
    if (wired_) return;
    wired_ = true;
    if (kickButton) {
        kickButton->touchStartDelegate = [this] { KickPress(); };
        kickButton->touchEndDelegate = [this] { Release(); };
    }
    if (jumpKickButton) {
        jumpKickButton->touchStartDelegate = [this] { JumpKickPress(); };
        jumpKickButton->touchEndDelegate = [this] { Release(); };
    }
    if (blockButton) {
        blockButton->touchStartDelegate = [this] { BlockPress(); };
        blockButton->touchEndDelegate = [this] { Release(); };
    }
}

void ButtonsCharacterControl::isActiveActionButtons(bool active) {
    for (TouchView* view : {leftButton, rightButton, kickButton, jumpKickButton, blockButton}) {
        if (!view) continue;
        // A hidden button hears no finger leaving it: let go first.
        if (!active || !showControls) view->Release();
        view->gameObject().SetActive(active && showControls);
    }
}

void ButtonsCharacterControl::UpdateStateKickView(bool enable) {
    for (TouchView* view : {kickButton, jumpKickButton, blockButton})
        if (view) view->IsEnable(enable);
}

void ButtonsCharacterControl::SchemeUpdate() {
    if (!isActive) return;
    // Keys come first, so an order pressed this frame is charged in the same step and a released
    // one is not.
    ReadActionKeys(Held());
    ChargeHeldOrder(Held());
}

}  // namespace sky
