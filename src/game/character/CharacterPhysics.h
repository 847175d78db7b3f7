#pragma once
// The character's position and physics body, and the jump formulas that time its kicks.
//
// Heights are court units above the character's current position; the formulas read the world's
// gravity and the body's gravity scale, so they stay right for any gravity set.

#include "platform/core/Math.h"

namespace eng {
class SceneObject;
class RigidBody;
}  // namespace eng

namespace sky {

class CharacterPhysics {
public:
    CharacterPhysics(eng::SceneObject& object, eng::RigidBody& body) : object_(&object), body_(&body) {}

    /// Impulse (world units x mass per second) that lifts the body `value` court units.
    ///
    /// sqrt(2 g s H) x mass is the continuous answer; the fixed-step integrator tops out half a
    /// step of speed lower, about an eighth of a 100-unit jump. Half a step of gravity more makes
    /// the stepped flight pass through the continuous parabola at every step, so the jump (and
    /// its hover, which waits for the top) reaches the height asked for.
    float GetJumpForce(float value) const;
    /// Seconds to rise `value` court units: sqrt(2 H / (g s)).
    float GetJumpTime(float value) const;
    /// The same under the gravity scale `gravityScale` instead of the body's present one (which
    /// is 0 while the character hovers).
    float GetJumpTime(float value, float gravityScale) const;

    /// World height of the point `value` court units above the character.
    float WorldHeightAbove(float value) const;
    float Gravity() const;

    eng::Vec2 LocalPosition() const;
    eng::RigidBody& Body() const { return *body_; }
    eng::SceneObject& Object() const { return *object_; }

private:
    eng::SceneObject* object_;
    eng::RigidBody* body_;
};

}  // namespace sky
