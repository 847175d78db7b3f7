/*
 * Keeps a switch's state, its knob position and its track colour in step. Create() builds the
 * objects with the knob at the "off" end, Init() sets the starting state, and each accepted tap
 * mirrors the knob's x and derives the state from its sign. Without a knob the state is simply
 * flipped, so the callback still works.
 */
#include "game/app/SwitchHandler.h"

#include <string>

#include "game/daily/DailyUi.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Tween.h"

namespace sky {

namespace {
constexpr float KNOB_SIZE = 62.0f;
}

// Looks the children up once, so the track and knob must exist before this component is added, as
// Create() does.
SwitchHandler::SwitchHandler(eng::SceneObject& owner) : eng::Component(owner) {
    if (eng::SceneObject* switcher = owner.FindChild(SWITCHER)) {
        track_ = switcher->GetComponent<eng::Sprite>();
        knob = switcher->FindChild(SWITCHER_BUTTON);
    }
}

// Expects the knob at its "off" end: it mirrors the position instead of setting it, so a second
// call with isOn true would turn it back. The callback is stored but not called.
void SwitchHandler::Init(bool isOn, std::function<void(int)> action) {
    stateChangedAction = std::move(action);
    if (knob) {
        eng::Vec2 p = knob->LocalPosition();
        if (isOn) {
            p.x = -p.x;
            knob->SetLocalPosition(p);
        }
        switchState = p.x > 0.0f ? 1 : -1;
    } else {
        switchState = isOn ? 1 : -1;
    }
    ShowState();
}

void SwitchHandler::OnSwitchButtonClicked() {
    const double now = eng::Engine::Instance().Time().Time();
    if (now - lastSwitchTime <= SWITCH_ANIMATION_DURATION) return;
    lastSwitchTime = now;
    if (knob) {
        eng::Vec2 target = knob->LocalPosition();
        // Taps are spaced at least a slide apart, so the knob has arrived at its end by now.
        target.x = -target.x;
        eng::TweenPosition(*knob, target, SWITCH_ANIMATION_DURATION,
                           eng::TweenOptions().Eased(eng::Ease::QuadInOut).InGameTime());
        // Taken from the slide's target, since the knob itself is still at the old end; colour and
        // callback thus change at the start of the slide.
        switchState = target.x > 0.0f ? 1 : -1;
    } else {
        switchState = -switchState;
    }
    ShowState();
    if (stateChangedAction) stateChangedAction(switchState);
}

void SwitchHandler::ShowState() {
    if (track_) track_->tint = IsOn() ? ON_COLOR : OFF_COLOR;
}

SwitchHandler& SwitchHandler::Create(eng::Scene& scene, eng::SceneObject* parent, const std::string& name,
                                     eng::Vec2 position) {
    eng::Button& button = dailyui::MakeButton(scene, parent, name, position, SIZE, {}, eng::Color::White(),
                                              40.0f, "UI/Common/Panel");
    // The track and knob are the switch's look; the button only takes the tap.
    button.gameObject().GetComponent<eng::Sprite>()->tint = eng::Color::Hex(0x000000, 0.0f);
    button.pressedLook = false;
    eng::SceneObject& switcher = dailyui::Child(scene, &button.gameObject(), SWITCHER);
    switcher.AddComponent<eng::Sprite>("UI/Common/Button", SIZE, OFF_COLOR);
    // 0.5 * (150 - 76) = 37, so the knob's centre moves between -37 and 37. With a radius of 31 it
    // ends 7 short of the track's edge at 75, the same gap as above and below it.
    const float travel = 0.5f * (SIZE.x - SIZE.y);
    eng::SceneObject& knobObject = dailyui::Child(scene, &switcher, SWITCHER_BUTTON, {-travel, 0.0f});
    knobObject.AddComponent<eng::Sprite>("UI/Common/Circle", eng::Vec2{KNOB_SIZE, KNOB_SIZE});
    auto& handler = button.gameObject().AddComponent<SwitchHandler>();
    button.onClick = [&handler] { handler.OnSwitchButtonClicked(); };
    return handler;
}

}  // namespace sky
