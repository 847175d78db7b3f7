/*
 * Attaches circle and box shapes to physics bodies and keeps them in step with their scene
 * objects. The base constructor picks the body and registers the collider; the derived
 * constructors must set their fields before calling Build, which has MakeShape create the fixture
 * from them. Setters store their value, so it survives a rebuild, then alter the live fixture or
 * build a new one.
 */
#include "platform/physics/Collider.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace eng {

namespace {
// Ids grow with creation, and the world orders each contact pair by them, the lower one first.
std::uint64_t g_nextColliderId = 1;

// The body's frame in the world: its position and angle, without scale or mirror (shapes carry
// those).
Affine BodyFrame(const RigidBody& body) {
    const SceneObject& o = body.gameObject();
    return Affine::Translation(o.WorldPosition()) * Affine::Rotation(o.WorldRotation());
}
}  // namespace

Collider::Collider(SceneObject& owner, Shape shape)
    : Component(owner), shape_(shape), world_(&owner.GetScene().Physics()), id_(g_nextColliderId++) {
    body_ = owner.GetComponentInParent<RigidBody>();
    if (!body_) {
        ownBody_ = &owner.AddComponent<RigidBody>(BodyType::Static);
        body_ = ownBody_;
    }
    world_->AddCollider(*this);
}

Collider::~Collider() {
    // Unregister first: destroying the fixture ends its contacts at once, and the world drops end
    // events whose collider id it no longer finds.
    world_->RemoveCollider(*this);
    if (fixture_ && body_) body_->Native()->DestroyFixture(fixture_);
    fixture_ = nullptr;
}

void Collider::SetTrigger(bool trigger) {
    trigger_ = trigger;
    if (fixture_) fixture_->SetSensor(trigger);
}

void Collider::SetFilter(const ColliderFilter& filter) {
    filter_ = filter;
    if (fixture_) {
        b2Filter f;
        f.categoryBits = filter.category;
        f.maskBits = filter.mask;
        f.groupIndex = filter.group;
        fixture_->SetFilterData(f);
    }
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    material_ = material;
    if (fixture_) {
        fixture_->SetFriction(material.friction);
        fixture_->SetRestitution(material.restitution);
        fixture_->SetDensity(material.density);
        // A new density does not change the body's mass until the mass data is recomputed.
        body_->Native()->ResetMassData();
    }
}

void Collider::SetOffset(Vec2 offset) {
    offset_ = offset;
    Build();
}

void Collider::Build() {
    if (!body_) return;
    if (fixture_) {
        // The collider is still registered here, so a rebuild during contact queues an exit, and
        // an enter follows if the new shape touches.
        body_->Native()->DestroyFixture(fixture_);
        fixture_ = nullptr;
    }
    placedVersion_ = PlacementVersion();
    // The body frame has no scale, so the object's scale stays in this matrix: for an unrotated
    // body object at scale 2, offset (1, 0) becomes centre (2, 0).
    const Affine rel = BodyFrame(*body_).Inverse() * gameObject().WorldMatrix();
    lastRelative_[0] = rel.a;
    lastRelative_[1] = rel.b;
    lastRelative_[2] = rel.c;
    lastRelative_[3] = rel.d;
    lastRelative_[4] = rel.tx;
    lastRelative_[5] = rel.ty;
    ColliderPlacement place;
    place.centre = rel.Apply(offset_);
    place.scaleX = rel.ScaleX();
    place.scaleY = rel.ScaleY();
    // A mirrored a = -1, b = 0 gives a half turn, which leaves a box's outline unchanged.
    place.angle = std::atan2(rel.b, rel.a);
    MakeShape(fixture_, place);
    if (fixture_) {
        // MakeShape sets neither id nor filter, so every new fixture gets both here, before a step
        // can report its contacts.
        fixture_->GetUserData().pointer = static_cast<std::uintptr_t>(id_);
        SetFilter(filter_);
    }
}

std::uint64_t Collider::PlacementVersion() const {
    // The shape's place on its body depends on every object from the collider's up to (not
    // including) the body's, and on the scale, rotation and facing of the body's object and above.
    std::uint64_t v = 0;
    const SceneObject* bodyObject = &body_->gameObject();
    for (const SceneObject* o = &gameObject(); o && o != bodyObject; o = o->Parent())
        v = std::max(v, o->TransformVersion());
    return std::max(v, bodyObject->ChainShapeVersion());
}

void Collider::SyncShape() {
    if (!body_ || !body_->Native()) return;
    const std::uint64_t version = PlacementVersion();
    if (version == placedVersion_) return;
    placedVersion_ = version;
    const Affine rel = BodyFrame(*body_).Inverse() * gameObject().WorldMatrix();
    const float now[6] = {rel.a, rel.b, rel.c, rel.d, rel.tx, rel.ty};
    for (int i = 0; i < 6; ++i) {
        // Compares with the placement last built, not last checked, so small moves add up: with tx
        // built at 0.5, 0.500004 and 0.500008 pass, but 0.500012 rebuilds.
        if (std::abs(now[i] - lastRelative_[i]) > 1e-5f) {
            Build();
            return;
        }
    }
}

CircleCollider::CircleCollider(SceneObject& owner, float radius, Vec2 offset, bool trigger,
                               const PhysicsMaterial& material)
    : Collider(owner, Shape::Circle), radius_(radius) {
    offset_ = offset;
    trigger_ = trigger;
    material_ = material;
    Build();
}

void CircleCollider::SetRadius(float radius) {
    radius_ = radius;
    Build();
}

void CircleCollider::MakeShape(b2Fixture*& fixture, const ColliderPlacement& place) {
    b2CircleShape circle;
    circle.m_p.Set(place.centre.x, place.centre.y);
    // A circle cannot stretch into an ellipse, so the larger scale wins: radius 0.5 at scales 2
    // and 1 gives 1.0.
    circle.m_radius = radius_ * std::max(place.scaleX, place.scaleY);
    b2FixtureDef def;
    def.shape = &circle;
    def.isSensor = trigger_;
    def.friction = material_.friction;
    def.restitution = material_.restitution;
    def.density = material_.density;
    fixture = Body()->Native()->CreateFixture(&def);
}

BoxCollider::BoxCollider(SceneObject& owner, Vec2 size, Vec2 offset, bool trigger,
                         const PhysicsMaterial& material)
    : Collider(owner, Shape::Box), size_(size) {
    offset_ = offset;
    trigger_ = trigger;
    material_ = material;
    Build();
}

void BoxCollider::SetSize(Vec2 size) {
    size_ = size;
    Build();
}

void BoxCollider::MakeShape(b2Fixture*& fixture, const ColliderPlacement& place) {
    b2PolygonShape box;
    // SetAsBox takes half extents: size (2, 1) at scales 1.5 and 1 gives 1.5 and 0.5.
    box.SetAsBox(0.5f * size_.x * place.scaleX, 0.5f * size_.y * place.scaleY,
                 b2Vec2(place.centre.x, place.centre.y), place.angle);
    b2FixtureDef def;
    def.shape = &box;
    def.isSensor = trigger_;
    def.friction = material_.friction;
    def.restitution = material_.restitution;
    def.density = material_.density;
    fixture = Body()->Native()->CreateFixture(&def);
}

}  // namespace eng
