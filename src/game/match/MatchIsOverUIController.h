#pragma once
// The "match is over" banner the match shows between the end of the clock and the result screen.
// The match's interface (the scoreboard with it) is gone by then, so the banner carries the final
// score under its title. It comes down in the same place as the point banners: under the
// scoreboard's spot, over the middle of the court, whatever the window's shape.

#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class Animator;
class Scene;
class SceneObject;
class Text;
}  // namespace eng

namespace sky {

class Scoreboard;

class MatchIsOverUIController : public eng::Component {
public:
    static constexpr const char* BANNER_PICTURE = "UI/Gameplay/MatchIsOver";
    static constexpr int VIBRATE_MILLISECONDS = 100;
    /// Seconds the banner takes to slide in.
    static constexpr float SHOW_SECONDS = 0.35f;

    /// Where the point and match-over banners stand: this far above the court's ground line.
    static constexpr float BANNER_ABOVE_GROUND = 465.0f;

    /// `banner` is shown while "isShow" is set (hidden otherwise).
    MatchIsOverUIController(eng::SceneObject& owner, eng::SceneObject* banner = nullptr);

    /// The final score comes from here when the banner is shown; may be null (no score line).
    Scoreboard* scoreboard = nullptr;
    eng::Text* scoreLine = nullptr;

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
