#pragma once
// One switch of the settings screen: a track (the child "Switcher") with a round knob (its child
// "SwitcherBtn") that slides from one end to the other. The knob is built at the "off" end; Init
// mirrors it to the other end at once when the switch starts on. A tap slides it across in
// SWITCH_ANIMATION_DURATION and hands the new state (+1 on, -1 off: the sign of the knob's x) to
// the callback; taps closer together than that in game time are ignored, so a knob is never
// turned back halfway.

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class Sprite;
}  // namespace eng

namespace sky {

class SwitchHandler : public eng::Component {
public:
    static constexpr float SWITCH_ANIMATION_DURATION = 0.2f;
    static constexpr const char* SWITCHER = "Switcher";
    static constexpr const char* SWITCHER_BUTTON = "SwitcherBtn";
    static constexpr eng::Vec2 SIZE{150.0f, 76.0f};
    static constexpr eng::Color ON_COLOR = eng::Color::Hex(0x34C759);
    static constexpr eng::Color OFF_COLOR = eng::Color::Hex(0x4A5568);

    explicit SwitchHandler(eng::SceneObject& owner);

    /// Places the knob for `isOn` and keeps the callback.
    void Init(bool isOn, std::function<void(int switchState)> stateChangedAction);
    /// A tap: slides the knob across and reports the new state, unless the last accepted tap is
    /// too recent.
    void OnSwitchButtonClicked();

    /// +1 on, -1 off.
    int switchState = -1;
    eng::SceneObject* knob = nullptr;
    std::function<void(int)> stateChangedAction;
    /// Game time of the last accepted tap.
    double lastSwitchTime = -1.0e9;

    bool IsOn() const { return switchState > 0; }

    /// A switch object named `name` under `parent`: a button over the track and knob, this handler
    /// on it (not yet initialised).
    static SwitchHandler& Create(eng::Scene& scene, eng::SceneObject* parent, const std::string& name,
                                 eng::Vec2 position);

private:
    void ShowState();
    eng::Sprite* track_ = nullptr;
};

}  // namespace sky
