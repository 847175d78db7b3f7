/*
 * Connects the swipe reader's callbacks to the character orders and power bar of the base class.
 * Start runs Setup, which needs swipeKick to be assigned. A swipe then arrives as a start, running
 * progress, at most one order with its refinements, and an end, while held keys charge a separate
 * order in SchemeUpdate.
 */
#include "game/control/SwipeCharacterControl.h"

#include "game/control/SwipeCursorKick.h"
#include "game/control/TouchView.h"
#include "platform/scene/SceneObject.h"

namespace sky {

SwipeCharacterControl::SwipeCharacterControl(eng::SceneObject& owner) : BaseUserCharacterControl(owner) {}

void SwipeCharacterControl::Start() {
    Setup();
}

void SwipeCharacterControl::Setup() {
    // A call made before swipeKick is set leaves wired_ false, so a later call can still do the
    // wiring.
    if (wired_ || !swipeKick) return;
    wired_ = true;
    swipeKick->swipeStartDelegate = [this] {
        ShowPowerBar(true);
        SetValuePowerBar(0.0f);
    };
    swipeKick->swipeEndDelegate = [this] { ShowPowerBar(false); };
    swipeKick->progress = [this](int value) { SetValuePowerBar(static_cast<float>(value)); };
    swipeKick->actionDelegate = [this](CharacterAction action, float angle, int power, bool powerful) {
        const auto p = static_cast<float>(power);
        kickData = KickData(action, p, angle, powerful);
        DoAction(action, angle, p, powerful);
    };
    swipeKick->updatedKickDataDelegate = [this](float angle, int power, bool powerful) {
        // Refinements replace power, angle and the powerful flag; the action chosen by the order
        // stays.
        if (!kickData) return;
        kickData->Power = static_cast<float>(power);
        kickData->Angle = angle;
        kickData->IsPowerfulKick = powerful;
        UpdateKickData(*kickData);
    };
}

void SwipeCharacterControl::isActiveActionButtons(bool active) {
    for (TouchView* view : {leftButton, rightButton}) {
        if (!view) continue;
        // Released before it is switched off, so a held button still reports its end.
        if (!active || !showControls) view->Release();
        view->gameObject().SetActive(active && showControls);
    }
    // Swipes stay available when showControls hides the buttons.
    if (swipeKick) swipeKick->gameObject().SetActive(active);
}

void SwipeCharacterControl::UpdateStateKickView(bool enable) {
    if (swipeKick) swipeKick->IsEnable(enable);
}

void SwipeCharacterControl::SchemeUpdate() {
    if (!isActive) return;
    ReadActionKeys(KeyOrder());
    ChargeHeldOrder(KeyOrder());
}

}  // namespace sky
