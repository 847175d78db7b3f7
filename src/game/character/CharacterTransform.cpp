/*
 * Carries a jump from impulse to hover to fall. Jump records the target heights and launches the
 * body, Update watches for the top and switches gravity off, and a scheduled EndHanging gives it
 * back. OnGrounded closes the jump, and the stored top stays readable afterwards.
 */
#include "game/character/CharacterTransform.h"

#include "game/character/CharacterPhysics.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Units.h"

namespace sky {

CharacterTransform::CharacterTransform(eng::SceneObject& object, CharacterPhysics& physics)
    : object_(&object), physics_(&physics) {}

CharacterTransform::~CharacterTransform() {
    // The pending hover callback captures this object, so it must not outlive it.
    if (eng::Engine::Exists()) eng::Sched().StopAll(this);
}

void CharacterTransform::Run(float speed) {
    object_->Translate({eng::WorldToCourt(speed) * eng::Time().DeltaTime(), 0.0f});
}

bool CharacterTransform::Jump(float height, float hanging, std::optional<float> gravity) {
    eng::RigidBody& body = physics_->Body();
    body.SetVelocity({0.0f, 0.0f});
    const float y = object_->LocalPosition().y;
    jumpHeight = height;
    jumpTopPosition = y + height;
    hangingTime = hanging;
    gravityScale = gravity.value_or(GRAVITY_SCALE_DEFAULT);
    // Must precede GetJumpForce, which reads the body's scale: a leftover hover scale of 0 would
    // give no impulse and refuse the jump.
    body.SetGravityScale(gravityScale);
    // A hover left over from a jump cut short must not cut this one.
    eng::Sched().Stop(hanging_);
    body.SetDrag(0.0f);

    const float force = physics_->GetJumpForce(height);
    if (force <= 0.0f) return false;
    isGrounded = false;
    isNeedHanging = true;
    jumpMaxPosition = y + height;
    // Up in the world, whichever way the character faces.
    body.AddImpulse({0.0f, force});
    return true;
}

bool CharacterTransform::IsHanging() const {
    return eng::Sched().IsRunning(hanging_);
}

void CharacterTransform::OnGrounded() {
    isGrounded = true;
    jumpHeight = 0.0f;
}

void CharacterTransform::Update() {
    if (!isNeedHanging || isGrounded) return;
    // A jump from y = 0 to 300 starts its hover once y passes 295.
    if (object_->LocalPosition().y <= jumpMaxPosition - HANGING_START_DISTANCE) return;
    isNeedHanging = false;
    eng::RigidBody& body = physics_->Body();
    body.SetGravityScale(0.0f);
    body.SetDrag(HANGING_DRAG);
    body.SetVelocity({0.0f, 0.0f});
    hanging_ = eng::Sched().After(this, hangingTime, [this] { EndHanging(); });
}

void CharacterTransform::EndHanging() {
    hanging_ = {};
    eng::RigidBody& body = physics_->Body();
    // Restores this jump's own scale, which may differ from the default.
    body.SetGravityScale(gravityScale);
    body.SetDrag(0.0f);
}

}  // namespace sky
