#pragma once
// The "match is over" banner the match shows between the end of the clock and the result screen.

#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class Animator;
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

class MatchIsOverUIController : public eng::Component {
public:
    static constexpr const char* BANNER_PICTURE = "UI/Gameplay/MatchIsOver";
    static constexpr int VIBRATE_MILLISECONDS = 100;
    /// Seconds the banner takes to slide in.
    static constexpr float SHOW_SECONDS = 0.35f;

    /// `banner` is shown while "isShow" is set (hidden otherwise).
    MatchIsOverUIController(eng::SceneObject& owner, eng::SceneObject* banner = nullptr);

    /// Vibrates 100 ms and shows the banner ("isShow" true).
    void Show();
    /// Takes the banner down at once.
    void Hide();
    /// Takes the banner down after `delay` seconds of game time.
    eng::RoutineHandle Hide(float delay);

    bool IsShown() const;
    eng::Animator& Anim() const { return *animator_; }

    static MatchIsOverUIController& Create(eng::Scene& scene, eng::SceneObject* parent);

    void LateUpdate() override;

private:
    eng::Animator* animator_;
    eng::SceneObject* banner_;
};

}  // namespace sky
