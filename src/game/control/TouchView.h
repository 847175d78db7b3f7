#pragma once
// A small pressable on-screen control: the move buttons and the action buttons.
//
// It sits on an object with an eng::UiRect (raycastTarget on) and reacts to a finger coming onto
// it or leaving it, not to clicks: a player slides a thumb from one button to the next without
// lifting it, and the button under the thumb is the one held. The button image is the object's
// first child; it shrinks and darkens while held and fades while the control is disabled.

#include <functional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiSystem.h"

namespace eng {
class Sprite;
}

namespace sky {

class TouchView : public eng::Component, public eng::PointerHandler {
public:
    explicit TouchView(eng::SceneObject& owner);

    const eng::Vec2 BUTTON_INIT_SCALE{1.0f, 1.0f};
    const eng::Vec2 BUTTON_PRESSED_SCALE{0.85f, 0.85f};
    const eng::Color BUTTON_INIT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    const eng::Color BUTTON_PRESSED_COLOR{0.8f, 0.8f, 0.8f, 1.0f};
    static constexpr float DISABLED_ALPHA = 0.3f;

    /// Pressed: a finger is on the control.
    bool isTouch = false;
    bool isEnable = true;
    std::function<void()> touchStartDelegate;
    std::function<void()> touchEndDelegate;

    bool IsTouched() const { return isTouch; }
    /// Enables or disables the control; a disabled control ignores fingers and fades out.
    /// Disabling a held control releases it.
    void IsEnable(bool value);

    /// Lets go of a held control at once, enabled or not (its finger can no longer reach it).
    void Release();

    void OnPointerEnter(int finger) override;
    void OnPointerExit(int finger) override;
    bool IsInteractable() const override { return isEnable; }

    /// The button image (first child with a sprite), or null.
    eng::Sprite* Image() const;

private:
    void UpdateBackground();
    void SetLook(eng::Vec2 scale, eng::Color color);
};

}  // namespace sky
