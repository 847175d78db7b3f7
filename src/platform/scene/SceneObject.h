#pragma once
// A node of a scene: name, tag, place in the hierarchy, transform, activity, drawing order, and
// the components that give it behaviour.
//
// Transform: local position (x, y and a depth z that only orders drawing), rotation in degrees
// about the view axis, scale, and facing. Facing back is the half turn about the vertical axis
// that mirrors an object left to right (the bot's character gets it). The world transform is
// parent * T(position) * Mirror(facing) * R(rotation) * S(scale).

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Affine.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {

class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    /// Drawn at all (the renderer skips invisible objects but still draws their children).
    bool visible = true;
    /// Empty: the parent's layer and order (see DrawOrder.h).
    std::string sortingLayer;
    int sortingOrder = 0;

    Scene& GetScene() const { return *scene_; }

    // --- hierarchy ---------------------------------------------------------------------------
    SceneObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    /// Moves the object under `newParent` (null: the scene root). With `keepWorld` the world
    /// position stays, otherwise the local one does.
    void SetParent(SceneObject* newParent, bool keepWorld = false);
    /// Direct child by name, or null.
    SceneObject* FindChild(std::string_view childName) const;
    /// Descendant by name, depth first, or null.
    SceneObject* FindDescendant(std::string_view descendantName) const;
    bool IsDescendantOf(const SceneObject& other) const;

    // --- activity ----------------------------------------------------------------------------
    bool ActiveSelf() const { return active_; }
    /// Active itself and every ancestor (kept up to date, so asking is cheap).
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    // --- transform ---------------------------------------------------------------------------
    Vec2 LocalPosition() const { return position_; }
    void SetLocalPosition(Vec2 p);
    float Depth() const { return depth_; }
    void SetDepth(float z) { depth_ = z; }
    float LocalRotation() const { return rotation_; }
    void SetLocalRotation(float degrees);
    Vec2 LocalScale() const { return scale_; }
    void SetLocalScale(Vec2 s);
    bool FacingBack() const { return facingBack_; }
    void SetFacingBack(bool back);
    /// Moves by `delta` in the object's own axes (facing and rotation applied, scale not).
    void Translate(Vec2 localAxesDelta);

    Affine LocalMatrix() const;
    Affine WorldMatrix() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 p);
    /// World rotation in degrees: the local rotations summed up the chain (turning the other way
    /// under a mirrored ancestor). Facing back is a mirror, not a rotation.
    float WorldRotation() const;
    /// Whether an odd number of objects up the chain face back.
    bool MirroredInWorld() const;
    Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    /// World direction of the object's +x axis (mirrored when facing back).
    Vec2 Right() const;
    /// Stamp of the last transform change of this object (from one engine-wide increasing count).
    std::uint64_t TransformVersion() const { return version_; }
    /// The latest transform stamp of this object and its ancestors: it changes whenever the world
    /// transform may have changed. Physics resyncs bodies and shapes only then.
    std::uint64_t ChainVersion() const;
    /// The latest stamp of a change other than a move (rotation, scale, facing, parent) of this
    /// object and its ancestors: what a collider's shape depends on besides its body's place.
    std::uint64_t ChainShapeVersion() const;

    // --- components --------------------------------------------------------------------------
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *c;
        components_.push_back(std::move(c));
        OnComponentAdded(ref);
        return ref;
    }
    /// The component as a T, or null.
    template <typename T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from a final class, so its exact type says it all: a comparison of
            // two type names, not the walk through the class tree a dynamic_cast makes (the hit
            // test asks every object under a finger for its rectangle, every frame).
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        for (const auto& ch : children_) ch->GetComponentsInChildren(out);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    void OnComponentAdded(Component& c);
    /// Stamps a transform change; `shape` for changes other than a move.
    void Touch(bool shape);
    void RefreshActiveInHierarchy();
    /// Drops the kept world matrices of this object and its descendants.
    void ForgetWorldMatrices();

    Scene* scene_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec2 position_{};
    float depth_ = 0.0f;
    float rotation_ = 0.0f;
    Vec2 scale_{1.0f, 1.0f};
    bool facingBack_ = false;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    std::uint64_t version_ = 0;
    std::uint64_t shapeVersion_ = 0;
    // The last world matrix and the chain version it was computed at.
    mutable Affine world_{};
    mutable std::uint64_t worldVersion_ = 0;
    mutable bool worldKept_ = false;
};

}  // namespace eng
