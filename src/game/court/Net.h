#pragma once
// The net: reports how far below its top the ball touched it, and plays its hit animation.
// NetCollision is the trigger zone around it that draws the ball in front of or behind the net.

#include <functional>

#include "game/core/SharedTypes.h"
#include "platform/scene/Component.h"

namespace eng {
class SceneObject;
class Animator;
}  // namespace eng

namespace sky {

class Ball;
class NetCollision;

class Net : public eng::Component {
public:
    static constexpr const char* NET_LEFT = "left_net";
    static constexpr const char* NET_RIGHT = "right_net";

    explicit Net(eng::SceneObject& owner);

    void SetBall(Ball* ball);
    /// Plays the net's hit animation for a ball last touched by `side`.
    void Hitting(Side side);

    Ball* ball = nullptr;
    eng::SceneObject* topPoint = nullptr;
    std::function<void(float)> delegateCollision;
    NetCollision* netCollision = nullptr;

    void OnCollisionEnter(const eng::Collision& collision) override;
};

class NetCollision : public eng::Component {
public:
    explicit NetCollision(eng::SceneObject& owner) : eng::Component(owner) {}
    void SetBall(Ball* b) { ball = b; }
    Ball* ball = nullptr;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
};

}  // namespace sky
