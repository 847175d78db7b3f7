#pragma once
// Colliders: circle and box shapes on a scene object.
//
// A collider belongs to the RigidBody on its own object or, failing that, on the nearest
// ancestor (so kick zones on a character's child objects move with the character's body). A
// collider with no body above it gets a static body of its own. Sizes and offsets are in the
// object's local units and follow the object's world scale and facing; when its place relative
// to the body changes, the shape is rebuilt before the next step.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class b2Fixture;

namespace eng {

class RigidBody;
class PhysicsWorld;

struct ColliderFilter {
    std::uint16_t category = 0x0001;
    std::uint16_t mask = 0xFFFF;
    std::int16_t group = 0;
};

struct PhysicsMaterial {
    float friction = 0.4f;
    float restitution = 0.0f;
    float density = 1.0f;
};

class Collider : public Component {
public:
    enum class Shape { Circle, Box };

    ~Collider() override;

    Shape GetShape() const { return shape_; }
    /// A trigger reports overlaps but does not push.
    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    void SetFilter(const ColliderFilter& filter);
    void SetMaterial(const PhysicsMaterial& material);
    const ColliderFilter& Filter() const { return filter_; }

    /// Centre of the shape in the object's local units.
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    /// The body the shape is attached to.
    RigidBody* Body() const { return body_; }
    std::uint64_t Id() const { return id_; }

    /// Rebuilds the shape if the object moved relative to its body. Called before each step.
    void SyncShape();

protected:
    Collider(SceneObject& owner, Shape shape);
    void Build();
    std::uint64_t PlacementVersion() const;
    virtual void MakeShape(b2Fixture*& fixture, const struct ColliderPlacement& place) = 0;
    Shape shape_;
    Vec2 offset_{};
    bool trigger_ = false;
    ColliderFilter filter_;
    PhysicsMaterial material_;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_;
    RigidBody* body_ = nullptr;
    RigidBody* ownBody_ = nullptr;  // implicit static body
    b2Fixture* fixture_ = nullptr;
    std::uint64_t id_;
    float lastRelative_[6] = {};
    std::uint64_t placedVersion_ = 0;
};

/// Placement of a collider's shape in its body's frame.
struct ColliderPlacement {
    Vec2 centre;   ///< in body space
    float angle;   ///< radians, in body space
    float scaleX;  ///< world units per local unit along x
    float scaleY;
};

class CircleCollider : public Collider {
public:
    CircleCollider(SceneObject& owner, float radius, Vec2 offset = {}, bool trigger = false,
                   const PhysicsMaterial& material = {});
    float Radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void MakeShape(b2Fixture*& fixture, const ColliderPlacement& place) override;

private:
    float radius_;
};

class BoxCollider : public Collider {
public:
    BoxCollider(SceneObject& owner, Vec2 size, Vec2 offset = {}, bool trigger = false,
                const PhysicsMaterial& material = {});
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size);

protected:
    void MakeShape(b2Fixture*& fixture, const ColliderPlacement& place) override;

private:
    Vec2 size_;
};

}  // namespace eng
