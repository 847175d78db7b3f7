#pragma once
// The net: reports how far below its top the ball touched it, and plays its hit animation.
// NetCollision is the trigger zone around it that draws the ball in front of or behind the net.
// Both see the ball only through NetBall, so the court stands below the ball.

#include <functional>

#include "game/core/SharedTypes.h"
#include "platform/scene/Component.h"

namespace eng {
class SceneObject;
class Animator;
}  // namespace eng

namespace sky {

class NetCollision;

/// What the net reads of the match ball; the ball implements it.
class NetBall {
public:
    /// The object that carries the ball's collider, court position and drawing layer.
    virtual eng::SceneObject& BallObject() const = 0;
    virtual Side GetLastTouch() const = 0;

protected:
    ~NetBall() = default;
};

class Net : public eng::Component {
public:
    static constexpr const char* NET_LEFT = "left_net";
    static constexpr const char* NET_RIGHT = "right_net";

    explicit Net(eng::SceneObject& owner);

    void SetBall(NetBall* ball);
    /// Plays the net's hit animation for a ball last touched by `side`.
    void Hitting(Side side);

    NetBall* ball = nullptr;
    eng::SceneObject* topPoint = nullptr;
    std::function<void(float)> delegateCollision;
    NetCollision* netCollision = nullptr;

    void OnCollisionEnter(const eng::Collision& collision) override;
};

class NetCollision : public eng::Component {
public:
    explicit NetCollision(eng::SceneObject& owner) : eng::Component(owner) {}
    void SetBall(NetBall* b) { ball = b; }
    NetBall* ball = nullptr;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
};

}  // namespace sky
