#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <vector>

#include "platform/scene/Scene.h"

namespace eng {

SceneObject::SceneObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene) {}

SceneObject::~SceneObject() {
    // Children first, then components in reverse order of addition, so a component can still see
    // its siblings while it goes.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::OnComponentAdded(Component&) {}

namespace {
// One count for the whole engine: a stamp is never reused, so comparing the latest stamp of a
// chain tells whether anything in it changed.
std::uint64_t g_transformStamp = 0;
}  // namespace

void SceneObject::Touch(bool shape) {
    version_ = ++g_transformStamp;
    if (shape) shapeVersion_ = version_;
}

std::uint64_t SceneObject::ChainVersion() const {
    std::uint64_t v = 0;
    for (const SceneObject* o = this; o; o = o->parent_) v = std::max(v, o->version_);
    return v;
}

std::uint64_t SceneObject::ChainShapeVersion() const {
    std::uint64_t v = 0;
    for (const SceneObject* o = this; o; o = o->parent_) v = std::max(v, o->shapeVersion_);
    return v;
}

void SceneObject::ForgetWorldMatrices() {
    worldKept_ = false;
    for (const auto& ch : children_) ch->ForgetWorldMatrices();
}

void SceneObject::RefreshActiveInHierarchy() {
    const bool now = active_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
    activeInHierarchy_ = now;
    for (const auto& ch : children_) ch->RefreshActiveInHierarchy();
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
    if (!newParent) newParent = &scene_->Root();
    if (newParent == parent_ || newParent == this || newParent->IsDescendantOf(*this)) return;
    const Affine world = WorldMatrix();
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
        if (it != siblings.end()) {
            self = std::move(*it);
            siblings.erase(it);
        }
    }
    if (!self) return;  // the root has no parent and cannot move
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    if (keepWorld) {
        const Affine local = newParent->WorldMatrix().Inverse() * world;
        position_ = {local.tx, local.ty};
        rotation_ = local.AngleDegrees();
        facingBack_ = local.Determinant() < 0.0f;
        if (facingBack_) rotation_ = Affine{-local.a, local.b, -local.c, local.d, 0, 0}.AngleDegrees();
        scale_ = {local.ScaleX(), local.ScaleY()};
    }
    RefreshActiveInHierarchy();
    Touch(true);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view descendantName) const {
    for (const auto& c : children_) {
        if (c->name == descendantName) return c.get();
        if (auto* d = c->FindDescendant(descendantName)) return d;
    }
    return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject& other) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    RefreshActiveInHierarchy();
}

void SceneObject::SetLocalPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    Touch(false);
}

void SceneObject::SetLocalRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    Touch(true);
}

void SceneObject::SetLocalScale(Vec2 s) {
    if (s == scale_) return;
    scale_ = s;
    Touch(true);
}

void SceneObject::SetFacingBack(bool back) {
    if (back == facingBack_) return;
    facingBack_ = back;
    Touch(true);
}

void SceneObject::Translate(Vec2 delta) {
    Affine axes = Affine::Rotation(rotation_);
    if (facingBack_) axes = Affine::Scale({-1.0f, 1.0f}) * axes;
    SetLocalPosition(position_ + axes.ApplyVector(delta));
}

Affine SceneObject::LocalMatrix() const {
    Affine m = Affine::Translation(position_);
    if (facingBack_) m = m * Affine::Scale({-1.0f, 1.0f});
    if (rotation_ != 0.0f) m = m * Affine::Rotation(rotation_);
    if (scale_.x != 1.0f || scale_.y != 1.0f) m = m * Affine::Scale(scale_);
    return m;
}

Affine SceneObject::WorldMatrix() const {
    // Kept until this object or an ancestor is touched (their stamps only grow, and a move to
    // another parent touches the object): the same product as computed afresh, bit for bit.
    const std::uint64_t chain = ChainVersion();
    if (worldKept_ && worldVersion_ == chain) return world_;
    Affine m = LocalMatrix();
    for (const SceneObject* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    world_ = m;
    worldVersion_ = chain;
    worldKept_ = true;
    return m;
}

Vec2 SceneObject::WorldPosition() const {
    if (!parent_) return position_;
    return parent_->WorldMatrix().Apply(position_);
}

void SceneObject::SetWorldPosition(Vec2 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    SetLocalPosition(parent_->WorldMatrix().Inverse().Apply(p));
}

float SceneObject::WorldRotation() const {
    // Rotations add up the chain; under a mirrored (facing back) ancestor they turn the other way.
    // The mirror itself is not a rotation, so a body keeps its angle when its object faces back.
    float angle = 0.0f;
    for (const SceneObject* o = this; o; o = o->parent_) {
        // Walking up: each object's own rotation turns the other way if an odd number of objects
        // from the root down to it (itself included) face back. Count that parity first.
        bool parity = false;
        for (const SceneObject* p = o; p; p = p->parent_) parity = parity != p->facingBack_;
        angle += parity ? -o->rotation_ : o->rotation_;
    }
    return angle;
}

bool SceneObject::MirroredInWorld() const {
    bool mirrored = false;
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->facingBack_) mirrored = !mirrored;
    return mirrored;
}

Vec2 SceneObject::Right() const {
    Vec2 v = WorldMatrix().ApplyVector({1.0f, 0.0f});
    const float len = v.Length();
    return len > 0.0f ? v / len : Vec2{1.0f, 0.0f};
}

}  // namespace eng
