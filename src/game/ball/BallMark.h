#pragma once
// The mark with a puff of dust where the ball lands, and the ring that shows beforehand where
// the ball in flight will come down.

#include <optional>

#include "game/ball/BallPrediction.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class Sprite;
class Particles;
}  // namespace eng

namespace sky {

class Ball;
class ResolutionManager;

class BallMark : public eng::Component {
public:
    static constexpr float HIDE_DELAY = 2.0f;

    explicit BallMark(eng::SceneObject& owner);

    /// Shows the mark on the ground line at a landing x, only while it is hidden.
    void Show(float positionX);
    void Hide();
    eng::RoutineHandle Hide(float delay);
    /// Opacity of the mark: 0 hidden, 1 shown.
    float Opacity() const;

    void Start() override;

private:
    eng::Sprite* sprite_ = nullptr;
    eng::Particles* dustPS_ = nullptr;
    eng::RoutineHandle hide_;
};

/// A ring on the ground under the end of the ball's predicted flight, from the kick until the ball
/// is about to come down, so the player can run to where it will land. It reads the prediction the
/// ball makes at each kick and changes nothing in the match.
class BallLandingTarget : public eng::Component {
public:
    static constexpr const char* PICTURE = "Ball/LandingTarget";
    /// Hidden once the ball is this close above the ground (court units): the mark takes over.
    static constexpr float HIDE_ABOVE_GROUND = 60.0f;

    explicit BallLandingTarget(eng::SceneObject& owner);

    /// The ball it follows; found by the name "Ball" when not set.
    Ball* ball = nullptr;

    bool IsShown() const;

    void LateUpdate() override;

private:
    /// Where a flight that has reached `last` meets the ground (its centre at `landY`).
    float LandingX(const TrajectoryPoint& last, float landY) const;

    eng::Sprite* sprite_ = nullptr;
    const ResolutionManager* resolution_ = nullptr;
    // The landing worked out for the flight's last predicted point: a flight is predicted once,
    // and its landing is asked every frame.
    std::optional<TrajectoryPoint> landingFrom_;
    float landingY_ = 0.0f;
    float landingX_ = 0.0f;
};

}  // namespace sky
