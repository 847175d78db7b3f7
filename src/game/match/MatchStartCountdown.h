#pragma once
// The 3-2-1 countdown before the first serve of a match.
//
// StartCountdown arms the callback and shows the display; the display counts down by itself
// (one number a second) and, when it has run out, calls OnCountdownFinish, which hides it and
// runs the callback once. StopCoutdown hides the display and disarms the callback, so a match
// that is left during the countdown never starts behind the player's back.

#include <functional>
#include <memory>

#include "platform/scene/Component.h"

namespace eng {
class Animator;
class Text;
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

class MatchStartCountdown : public eng::Component {
public:
    /// Numbers shown, from this one down to 1.
    static constexpr int COUNT_FROM = 3;
    /// Seconds each number stays.
    static constexpr float STEP_SECONDS = 1.0f;

    /// `display` is the object shown while counting (hidden otherwise); `number` its label.
    MatchStartCountdown(eng::SceneObject& owner, eng::SceneObject* display = nullptr,
                        eng::Text* number = nullptr);

    std::function<void()> matchStartAction;

    /// Arms the callback and starts the display.
    void StartCountdown(std::function<void()> action);
    /// Hides the display ("isShow" false) and disarms the callback.
    void StopCoutdown();
    /// Called by the display when it has run out: hides it, then runs the armed callback.
    void OnCountdownFinish();

    bool IsShown() const;
    /// The number on display (COUNT_FROM .. 1), 0 while hidden.
    int ShownNumber() const;
    eng::Animator& Anim() const { return *animator_; }

    static MatchStartCountdown& Create(eng::Scene& scene, eng::SceneObject* parent);

    void LateUpdate() override;

private:
    eng::Animator* animator_;
    eng::SceneObject* display_;
    eng::Text* number_;
};

}  // namespace sky
