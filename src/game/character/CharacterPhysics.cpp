/*
 * Turns jump heights in court units into impulses and rise times. Both formulas first convert the
 * height to world units through WorldHeightAbove, then combine it with the world's gravity and a
 * gravity scale.
 */
#include "game/character/CharacterPhysics.h"

#include <cmath>

#include "platform/loop/GameTime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace sky {

eng::Vec2 CharacterPhysics::LocalPosition() const {
    return object_->LocalPosition();
}

float CharacterPhysics::Gravity() const {
    return body_->World().Gravity().Length();
}

float CharacterPhysics::WorldHeightAbove(float value) const {
    const eng::SceneObject* parent = object_->Parent();
    const eng::Vec2 here = object_->LocalPosition();
    if (!parent) return value;
    // Subtracting two transformed points cancels the parent's position and leaves its scaling.
    const eng::Vec2 from = parent->TransformPoint(here);
    const eng::Vec2 to = parent->TransformPoint({here.x, here.y + value});
    return to.y - from.y;
}

float CharacterPhysics::GetJumpForce(float value) const {
    const float h = WorldHeightAbove(value);
    const float gs = Gravity() * body_->GravityScale();
    // With gravity off, as in a hover, the impulse is 0, so callers must set the scale before
    // asking.
    if (h <= 0.0f || gs <= 0.0f) return 0.0f;
    const float speed = std::sqrt(2.0f * gs * h) + 0.5f * gs * eng::GameTime::kFrameSeconds;
    return speed * body_->Mass();
}

float CharacterPhysics::GetJumpTime(float value) const {
    return GetJumpTime(value, body_->GravityScale());
}

float CharacterPhysics::GetJumpTime(float value, float gravityScale) const {
    const float h = WorldHeightAbove(value);
    const float gs = Gravity() * gravityScale;
    if (h <= 0.0f || gs <= 0.0f) return 0.0f;
    // A world height of 2 under a scaled gravity of 100 gives sqrt(0.04) = 0.2 s.
    return std::sqrt(2.0f * h / gs);
}

}  // namespace sky
