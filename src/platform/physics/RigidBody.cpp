/*
 * Keeps a Box2D body and its scene object in step, converting between degrees and radians on the
 * way. The body is created from the object's world transform and destroyed with the component.
 * SyncFromObject carries the object's moves into the body before a step, and SyncToObject carries
 * the result back after it. Both share a record of the last synced transform and chain version,
 * which tells a move made through the object from one the body made itself.
 */
#include "platform/physics/RigidBody.h"

#include <box2d/box2d.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace eng {

namespace {
b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    return b2_dynamicBody;
}
constexpr float kSyncEpsilon = 1e-5f;
}  // namespace

RigidBody::RigidBody(SceneObject& owner, BodyType type)
    : Component(owner), world_(&owner.GetScene().Physics()), type_(type) {
    b2BodyDef def;
    def.type = ToB2(type);
    // The record starts equal to the body's transform, so the first SyncFromObject teleports
    // nothing unless the object has moved meanwhile.
    lastPosition_ = owner.WorldPosition();
    lastAngle_ = owner.WorldRotation();
    def.position.Set(lastPosition_.x, lastPosition_.y);
    def.angle = lastAngle_ * kDegToRad;
    def.allowSleep = false;
    body_ = world_->Native().CreateBody(&def);
    body_->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(this);
    world_->AddBody(*this);
}

RigidBody::~RigidBody() {
    world_->RemoveBody(*this);
    // This also destroys the body's fixtures, and Box2D does not allow it in the middle of a step.
    world_->Native().DestroyBody(body_);
}

// On a change of type Box2D recomputes the mass and drops the body's contacts; turning static also
// clears its velocity.
void RigidBody::SetType(BodyType type) {
    type_ = type;
    body_->SetType(ToB2(type));
}

Vec2 RigidBody::Velocity() const {
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}
void RigidBody::SetVelocity(Vec2 v) {
    body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}
float RigidBody::AngularVelocity() const {
    return body_->GetAngularVelocity() * kRadToDeg;
}
void RigidBody::SetAngularVelocity(float dps) {
    body_->SetAngularVelocity(dps * kDegToRad);
}
float RigidBody::GravityScale() const {
    return body_->GetGravityScale();
}
void RigidBody::SetGravityScale(float s) {
    body_->SetGravityScale(s);
}
float RigidBody::Drag() const {
    return body_->GetLinearDamping();
}
void RigidBody::SetDrag(float d) {
    body_->SetLinearDamping(d);
}
float RigidBody::AngularDrag() const {
    return body_->GetAngularDamping();
}
void RigidBody::SetAngularDrag(float d) {
    body_->SetAngularDamping(d);
}
float RigidBody::Mass() const {
    return body_->GetMass();
}
void RigidBody::SetFixedRotation(bool fixed) {
    body_->SetFixedRotation(fixed);
}
void RigidBody::SetBullet(bool bullet) {
    body_->SetBullet(bullet);
}

void RigidBody::AddImpulse(Vec2 impulse) {
    body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}
void RigidBody::AddForce(Vec2 force) {
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}
void RigidBody::AddTorque(float torque) {
    body_->ApplyAngularImpulse(torque, true);
}

Vec2 RigidBody::Position() const {
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

void RigidBody::SyncFromObject() {
    SceneObject& o = gameObject();
    // Handled before the version check, since enabled can change without any move.
    const bool active = o.ActiveInHierarchy() && enabled;
    if (active != lastActive_) {
        body_->SetEnabled(active);
        lastActive_ = active;
    }
    const std::uint64_t version = o.ChainVersion();
    if (version == syncedVersion_) return;  // nothing above or at the body moved
    syncedVersion_ = version;
    const Vec2 p = o.WorldPosition();
    const float angle = o.WorldRotation();
    // The record changes only on a teleport here, so tiny moves add up: three of 4e-6 along x from
    // 0 make 1.2e-5, which passes the 1e-5 limit.
    if (std::abs(p.x - lastPosition_.x) > kSyncEpsilon || std::abs(p.y - lastPosition_.y) > kSyncEpsilon ||
        std::abs(angle - lastAngle_) > 1e-3f) {
        body_->SetTransform(b2Vec2(p.x, p.y), angle * kDegToRad);
        lastPosition_ = p;
        lastAngle_ = angle;
    }
}

void RigidBody::SyncToObject() {
    if (type_ == BodyType::Static || !lastActive_) return;
    SceneObject& o = gameObject();
    const b2Vec2 p = body_->GetPosition();
    o.SetWorldPosition({p.x, p.y});
    if (!body_->IsFixedRotation()) {
        const float parentRot = o.Parent() ? o.Parent()->WorldRotation() : 0.0f;
        const bool mirrored = o.MirroredInWorld();
        // A body at 50 degrees under a parent at 20 gives a local rotation of 30, or -30 when
        // mirrored.
        const float delta = body_->GetAngle() * kRadToDeg - parentRot;
        o.SetLocalRotation(mirrored ? -delta : delta);
    }
    // Read back from the object, not the body, so that neither rounding through the parents nor
    // the version change from this write is taken for a move.
    lastPosition_ = o.WorldPosition();
    lastAngle_ = o.WorldRotation();
    syncedVersion_ = o.ChainVersion();
}

}  // namespace eng
