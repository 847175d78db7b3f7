#pragma once
// The banner after each point: bright ("ui/Gameplay/goal") when the player won the point, muted
// ("ui/Gameplay/goal_fall") when the opponent did. The banner's own display ends by calling
// OnShowAnimationFinished, which takes it down.

#include <string>

#include "platform/loop/Routine.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class Animator;
class Sprite;
class Text;
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

class GoalImageController : public eng::Component {
public:
    static constexpr const char* GOAL_PICTURE = "ui/Gameplay/goal";
    static constexpr const char* GOAL_FALL_PICTURE = "ui/Gameplay/goal_fall";
    static constexpr const char* GOAL_TEXT = "string_goal_banner";
    static constexpr const char* GOAL_FALL_TEXT = "string_goal_fall_banner";
    static constexpr float SHOW_DELAY = 0.1f;
    static constexpr int VIBRATE_MILLISECONDS = 100;
    /// How long the banner stays up (it is gone before the next round is set up).
    static constexpr float BANNER_SECONDS = 0.8f;

    /// `banner` is the picture shown (its object is hidden between points).
    GoalImageController(eng::SceneObject& owner, eng::Sprite* banner = nullptr);

    /// Vibrates 100 ms, then after 0.1 s shows the banner for the side that won the point.
    eng::RoutineHandle Show(bool isPlayerGoal);
    /// Called by the banner's display when it has run its course.
    void OnShowAnimationFinished();

    bool IsShown() const;
    /// The picture of the banner on display (empty before the first point).
    const std::string& ShownPicture() const;
    eng::Animator& Anim() const { return *animator_; }

    static GoalImageController& Create(eng::Scene& scene, eng::SceneObject* parent);

    void LateUpdate() override;

private:
    eng::Routine ShowSequence(bool isPlayerGoal);

    eng::Animator* animator_;
    eng::Sprite* banner_;
    eng::Text* label_ = nullptr;
    std::string picture_;
};

}  // namespace sky
