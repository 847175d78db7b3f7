#pragma once
// The formulas that link gravity, the screen's scale, kick power and distance. The characters and
// the bot use them to aim. Also the ball's body, which the live ball and the prediction's copy
// share.

#include "game/core/SharedTypes.h"
#include "platform/core/Math.h"

namespace eng {
class PhysicsWorld;
class RigidBody;
class SceneObject;
}  // namespace eng

namespace sky {

class ResolutionManager;

class BallPhysics {
public:
    static constexpr float GRAVITY_SCALE = 1.5f;
    static constexpr float MIN_VELOCITY = 5.0f;

    /// Binds the formulas to a screen adaptation (none: the reference screen).
    void Bind(const ResolutionManager* resolution) { resolution_ = resolution; }
    /// The world whose gravity the range formula reads (none: standard gravity, 9.81).
    void BindWorld(const eng::PhysicsWorld* world) { world_ = world; }

    /// 1.5 x the screen's velocity scale factor.
    float GetGravityScale() const;
    /// The screen's velocity scale factor (1 on the reference aspect ratio).
    float ScaleFactorForVelocity() const;
    /// Kick velocity in world units per second: toward +x for LEFT, -x for RIGHT; the horizontal
    /// part is never negative, also above 90 degrees.
    static eng::Vec2 VelocityInVector(float velocity, float angle, Side side);
    /// Power (0 at speed 5, 10 at maxVelocity; not clamped) that flies `s` world units on flat
    /// ground at `angle` degrees. An angle that carries the ball no distance (0, 90 degrees and
    /// beyond) needs infinite power; so does a maxVelocity of 5 or less.
    float GetPower(float s, float angle, float maxVelocity) const;
    /// Magnitude of the bound world's gravity.
    float Gravity() const;

private:
    const ResolutionManager* resolution_ = nullptr;
    const eng::PhysicsWorld* world_ = nullptr;
};

/// Gives an object the ball's body: a bullet circle of the ball's radius with its material and
/// collision filter. The live ball and the prediction's copy both get it here, so they fly alike.
/// The object must already stand where the body starts.
eng::RigidBody& AddBallBody(eng::SceneObject& object);

}  // namespace sky
