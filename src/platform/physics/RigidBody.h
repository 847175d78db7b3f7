#pragma once
// Physics body of a scene object, in its scene's world.
//
// Dynamic bodies move by forces and write their position back into the object after each step;
// kinematic bodies move by their velocity only; static bodies follow the object. Moving an object
// by its transform teleports its body before the next step (velocity is kept).
// Units are world units (court units / 100) and seconds; angles of the object are in degrees,
// angular velocity in degrees per second (the engine converts to and from Box2D's radians).

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class b2Body;

namespace eng {

class PhysicsWorld;

enum class BodyType { Static, Kinematic, Dynamic };

class RigidBody : public Component {
public:
    RigidBody(SceneObject& owner, BodyType type = BodyType::Dynamic);
    ~RigidBody() override;

    BodyType Type() const { return type_; }
    void SetType(BodyType type);
    bool IsKinematic() const { return type_ == BodyType::Kinematic; }
    /// Kinematic on, or back to dynamic.
    void SetKinematic(bool kinematic) { SetType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise positive.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float GravityScale() const;
    void SetGravityScale(float scale);
    /// Linear damping ("drag").
    float Drag() const;
    void SetDrag(float drag);
    float AngularDrag() const;
    void SetAngularDrag(float drag);
    float Mass() const;
    void SetFixedRotation(bool fixed);
    void SetBullet(bool bullet);

    void AddImpulse(Vec2 impulse);
    void AddForce(Vec2 force);
    /// Torque impulse: changes the angular velocity by impulse / inertia at once.
    void AddTorque(float torque);

    /// World position of the body (may be ahead of the object until the next step).
    Vec2 Position() const;

    b2Body* Native() const { return body_; }
    PhysicsWorld& World() const { return *world_; }

    /// Pushes the object's transform into the body if it changed since the last sync.
    void SyncFromObject();
    /// Writes the body's transform into the object (dynamic and kinematic bodies).
    void SyncToObject();

private:
    PhysicsWorld* world_;
    b2Body* body_ = nullptr;
    BodyType type_;
    Vec2 lastPosition_;
    float lastAngle_ = 0.0f;
    bool lastActive_ = true;
    std::uint64_t syncedVersion_ = 0;  // chain version of the object when last synced
};

}  // namespace eng
