#pragma once
// An on/off switch: a pill-shaped track with a round knob that slides from one end to the other.
//
// A tap flips it: the knob slides to the other end in `slideSeconds` of real time while the track
// fades between the off and on colours, and `onValueChanged` gets the new value at once. The
// object needs no visuals of its own: the switch gives it a UiRect (a raycast target), a Sprite
// track and a child "Knob" when they are missing. The knob sits at -travel when off and at
// +travel when on, where travel = (width - height) / 2.

#include <functional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiSystem.h"

namespace eng {

class Sprite;

class Switch : public Component, public PointerHandler {
public:
    explicit Switch(SceneObject& owner, bool isOn = false, Vec2 size = {120, 64});

    std::function<void(bool)> onValueChanged;
    bool interactable = true;
    float slideSeconds = 0.15f;
    Color onColor = Color::Hex(0x4CD964);
    Color offColor = Color::Hex(0x8E8E93);

    bool IsOn() const { return isOn_; }
    /// Sets the value; `notify` calls onValueChanged, `animate` slides the knob (else it jumps).
    void SetIsOn(bool on, bool notify = true, bool animate = true);
    void Toggle() { SetIsOn(!isOn_); }

    SceneObject& Knob() const { return *knob_; }
    /// Knob x at the "on" end (the "off" end is its negative).
    float Travel() const;
    /// Whether the knob is still sliding.
    bool IsSliding() const;

    void OnPointerClick(int finger) override;
    bool IsInteractable() const override { return interactable; }

private:
    void Snap();

    bool isOn_;
    SceneObject* knob_;
    Sprite* track_;
    TweenHandle slide_;
};

}  // namespace eng
