/*
 * Builds a two-state toggle from a track sprite and a child knob object. The constructor creates
 * whichever parts are missing, then calls Snap to match the starting value. Later changes go
 * through SetIsOn, which either snaps or starts one tween, held in slide_, that moves the knob and
 * recolours the track together. isOn_ changes at once, so the visuals lag behind it during a
 * slide.
 */
#include "platform/ui/Switch.h"

#include <algorithm>

#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace eng {

namespace {
constexpr float kKnobInset = 6.0f;  // gap between the knob and the track's edge
}

Switch::Switch(SceneObject& owner, bool isOn, Vec2 size) : Component(owner), isOn_(isOn) {
    UiRect* rect = owner.GetComponent<UiRect>();
    if (!rect) rect = &owner.AddComponent<UiRect>(size);
    rect->raycastTarget = true;
    track_ = owner.GetComponent<Sprite>();
    if (!track_) track_ = &owner.AddComponent<Sprite>("UI/Common/Button");
    knob_ = owner.FindChild("Knob");
    if (!knob_) {
        knob_ = &owner.GetScene().CreateObject("Knob", &owner);
        // A height of 64 gives 64 - 12 = 52; the floor of 1 covers very low tracks.
        const float d = std::max(rect->size.y - 2.0f * kKnobInset, 1.0f);
        knob_->AddComponent<Sprite>("UI/Common/Circle", Vec2{d, d});
    }
    Snap();
}

float Switch::Travel() const {
    const auto* rect = gameObject().GetComponent<UiRect>();
    // A track no wider than it is high gives 0, which keeps the knob centred.
    return rect ? std::max(0.0f, 0.5f * (rect->size.x - rect->size.y)) : 0.0f;
}

bool Switch::IsSliding() const {
    const auto* runner = knob_->GetComponent<TweenRunner>();
    return runner && runner->IsRunning(slide_);
}

void Switch::Snap() {
    // A slide left running would overwrite the position and tint set below.
    if (auto* runner = knob_->GetComponent<TweenRunner>()) runner->Stop(slide_);
    knob_->SetLocalPosition({isOn_ ? Travel() : -Travel(), knob_->LocalPosition().y});
    const Color c = isOn_ ? onColor : offColor;
    // Only the colour changes; the track's current alpha is kept, so a fade survives.
    track_->tint = {c.r, c.g, c.b, track_->tint.a};
}

void Switch::SetIsOn(bool on, bool notify, bool animate) {
    if (on == isOn_) return;
    isOn_ = on;
    if (!animate) {
        Snap();
    } else {
        // From wherever the knob is now, so a second tap mid-slide turns it back smoothly.
        const Vec2 from = knob_->LocalPosition();
        const Vec2 to{on ? Travel() : -Travel(), from.y};
        const Color c0 = track_->tint;
        const Color c1 = on ? onColor : offColor;
        SceneObject* knob = knob_;
        Sprite* track = track_;
        // Two live slides would both write the knob and the track.
        Tweens(*knob_).Stop(slide_);
        slide_ = Tweens(*knob_).Run(
            {from.x, c0.r, c0.g, c0.b}, {to.x, c1.r, c1.g, c1.b}, slideSeconds,
            [knob, track, y = from.y](const TweenRunner::Values& v) {
                knob->SetLocalPosition({v[0], y});
                track->tint = {v[1], v[2], v[3], track->tint.a};
            },
            TweenOptions().Eased(Ease::QuadOut));
    }
    if (notify && onValueChanged) {
        // Called through a copy, so the callback may replace onValueChanged while it runs.
        auto callback = onValueChanged;
        callback(isOn_);
    }
}

void Switch::OnPointerClick(int finger) {
    if (!interactable || ClickBlocked(gameObject(), finger)) return;
    Toggle();
}

}  // namespace eng
