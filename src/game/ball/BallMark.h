#pragma once
// The mark with a puff of dust where the ball lands.

#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class Sprite;
class Particles;
}  // namespace eng

namespace sky {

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

}  // namespace sky
