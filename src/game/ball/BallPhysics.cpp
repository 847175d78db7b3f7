/*
 * Turns kick settings into velocities and back, and sets up the ball's body. The screen's velocity
 * factor also multiplies gravity: with factor 2, a doubled speed under doubled gravity flies twice
 * as far. Without a resolution object the factor is 1.
 */
#include "game/ball/BallPhysics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "game/court/CourtLayout.h"
#include "game/court/ResolutionManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace sky {

float BallPhysics::ScaleFactorForVelocity() const {
    return resolution_ ? resolution_->GetScaleFactorForVelocity() : 1.0f;
}

float BallPhysics::GetGravityScale() const {
    return GRAVITY_SCALE * ScaleFactorForVelocity();
}

float BallPhysics::Gravity() const {
    if (!world_) return -eng::PhysicsWorld::kDefaultGravity;
    return world_->Gravity().Length();
}

// An angle of 120 gives the same vector as 60: for Side::RIGHT at speed 10, about (-5, 8.66).
eng::Vec2 BallPhysics::VelocityInVector(float velocity, float angle, Side side) {
    const float sy = std::sin(angle * std::numbers::pi_v<float> / 180.0f);
    // Taken from the sine so that a kick past the vertical still flies toward the opponent.
    const float cx = std::sqrt(std::max(0.0f, 1.0f - sy * sy));
    const float x = side == Side::RIGHT ? -cx * velocity : cx * velocity;
    return {x, sy * velocity};
}

// Solves the level-ground range formula for speed, divides out the screen factor, then maps
// MIN_VELOCITY to 0 and maxVelocity to 10, so a speed halfway between gives 5. The result is not
// clamped. Angles without forward range, such as 0 or 90, give infinity.
float BallPhysics::GetPower(float s, float angle, float maxVelocity) const {
    constexpr float kInfinite = std::numeric_limits<float>::infinity();
    const float sin2 = std::sin(2.0f * angle * std::numbers::pi_v<float> / 180.0f);
    const float span = maxVelocity - MIN_VELOCITY;
    if (sin2 <= 1e-6f || span <= 0.0f) return kInfinite;
    const float v = std::sqrt(Gravity() * std::max(0.0f, s) * GetGravityScale() / sin2);
    const float scale = ScaleFactorForVelocity();
    return (v / scale - MIN_VELOCITY) * 10.0f / span;
}

eng::RigidBody& AddBallBody(eng::SceneObject& object) {
    auto& body = object.AddComponent<eng::RigidBody>(eng::BodyType::Dynamic);
    // Continuous collision keeps a fast ball from passing through thin colliders between steps.
    body.SetBullet(true);
    body.SetAngularDrag(court::BALL_ANGULAR_DRAG);
    auto& collider = object.AddComponent<eng::CircleCollider>(
        court::BALL_RADIUS, eng::Vec2{}, false,
        eng::PhysicsMaterial{court::BALL_FRICTION, court::BALL_RESTITUTION, court::BALL_DENSITY});
    collider.SetFilter({court::CATEGORY_BALL, court::MASK_BALL, 0});
    return body;
}

}  // namespace sky
