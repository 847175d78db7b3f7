#pragma once
// A scene: a tree of scene objects, the components that run on them, and a 2D physics world.
//
// The loop steps the physics of the active scene and of the persistent scene itself; an extra
// scene made with SceneManager::CreateScene (the ball prediction uses one) is stepped by hand.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace eng {

class PhysicsWorld;
class Animator;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }

    /// The invisible root; top-level objects are its children.
    SceneObject& Root() { return *root_; }

    /// Makes an empty object under `parent` (null: the root).
    SceneObject& CreateObject(std::string objectName, SceneObject* parent = nullptr);
    /// Marks an object (and its children) for destruction at the end of the frame.
    void Destroy(SceneObject& object);
    /// Destroys an object and its children now. Not for an object whose component is running.
    void DestroyImmediate(SceneObject& object);
    /// Destroys everything marked by Destroy. Called by the loop at the end of each frame.
    void FlushDestroyed();
    /// Tells every component of the scene that it is going (OnDestroy), once, while every object
    /// is still there to be found. The scene manager calls it before it drops a scene, so clean-up
    /// written in OnDestroy runs on a scene change as on Destroy.
    void Unload();

    /// First object with this name (depth first), active or not; null if none.
    SceneObject* Find(std::string_view objectName) const;
    /// First object with this tag, active or not; null if none.
    SceneObject* FindWithTag(std::string_view objectTag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view objectTag) const;
    /// The same into `out` (emptied first), for a caller that asks every frame and keeps the list.
    void FindAllWithTag(std::string_view objectTag, std::vector<SceneObject*>& out) const;

    /// Every live component of the scene in creation order (for the loop).
    void ForEachComponent(const std::function<void(Component&)>& fn);
    /// `paused`: the game time is paused this frame (pausable components skip their hooks).
    void RunStartAndUpdate(bool paused = false);
    void RunLateUpdate(bool paused = false);
    /// Advances every active Animator of the scene by `dt`, in creation order.
    void RunAnimators(float dt);
    void AddAnimator(Animator& a);
    void RemoveAnimator(Animator& a);

    PhysicsWorld& Physics() { return *physics_; }
    /// Whether the loop steps this scene's physics once per frame.
    bool autoSimulatePhysics = true;
    /// Drawn and laid out for the room beside the screen of a wide window (see
    /// Screen::SideMargin): the match's arena goes on there and its buttons move into it. A scene
    /// made for the screen's shape alone is pillar-boxed in such a window instead.
    bool usesSideRoom = false;

private:
    friend class Component;
    void Register(Component& c);
    void Unregister(Component& c);
    void DestroyNow(SceneObject& object);
    /// Drops the null entries left by destroyed components (only when there are some).
    void Compact();
    /// Takes over an object subtree that SceneManager has moved here from `from`.
    void Adopt(SceneObject& object, Scene& from);
    friend class SceneManager;

    std::string name_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<SceneObject> root_;
    std::vector<Component*> components_;  // creation order; null entries are compacted
    // The same order, without the components whose base Update (or LateUpdate) has run: the
    // per-frame passes walk only these, not every idle sprite and collider of the scene.
    std::vector<Component*> updating_;
    std::vector<Component*> lateUpdating_;
    std::vector<Animator*> animators_;  // creation order; null entries are compacted
    std::vector<SceneObject*> pendingDestroy_;
    bool iterating_ = false;
    bool unloaded_ = false;
    bool holes_ = false;
};

}  // namespace eng
