#pragma once
// Behaviour attached to a scene object.
//
// A component lives as long as its object. The loop calls its hooks in the order written in
// platform/loop/Loop.h: Start once before the first Update, Update once per frame, LateUpdate
// after the timed sequences and animations. Physics calls the contact hooks after each step.
// Hooks are skipped while the component is disabled or its object is inactive. Every timed
// sequence whose owner is the component is stopped when the component is destroyed.

#include <cstdint>

#include "platform/core/Math.h"

namespace eng {

class SceneObject;
class Scene;
class Collider;

/// A solid contact as reported to a component.
struct Collision {
    Collider* collider = nullptr;       ///< this side's collider
    Collider* otherCollider = nullptr;  ///< the other side's collider
    SceneObject* other = nullptr;       ///< the other collider's object
    Vec2 point;                         ///< a world contact point
    Vec2 normal;                        ///< world normal, from this side to the other
    Vec2 relativeVelocity;              ///< other's velocity minus this side's, at contact begin
};

class Component {
public:
    explicit Component(SceneObject& owner);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& gameObject() const { return *owner_; }
    Scene& scene() const;

    bool enabled = true;
    /// Part of a game's play (a character, the ball, a bot): while the game time is paused its
    /// Update and LateUpdate do not run, so per-frame work (stamina, walking, a bot's plans) stands
    /// still with the clock. The interface and the input keep running, so a paused game can be
    /// resumed.
    bool pausable = false;
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void Start() {}
    /// Components that do not override Update or LateUpdate are left out of those passes after
    /// the first frame (the base versions mark them), so idle components cost nothing per frame.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    /// Called before the component is destroyed, while its object still exists.
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    /// The application went to the background (true) or came back to the front (false); sent by
    /// the front-end through SceneManager::SendApplicationPause to active components.
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// The application gained (true) or lost (false) the input focus; SceneManager::SendApplicationFocus.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    /// Order of creation across the whole engine; the loop updates components in this order.
    std::uint64_t CreationIndex() const { return creationIndex_; }

protected:
    /// For a component that has no Start, Update or LateUpdate of its own (a picture, a text):
    /// the frame's passes leave it out at once, even while its object is inactive, instead of
    /// looking at it every frame until it first runs. Only for a class no other derives from.
    void SkipFramePasses() {
        started_ = true;
        noUpdate_ = true;
        noLateUpdate_ = true;
    }

private:
    friend class Scene;
    SceneObject* owner_;
    std::uint64_t creationIndex_;
    bool started_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool inUpdating_ = false;      // still in the scene's update list
    bool inLateUpdating_ = false;  // still in the scene's late-update list
};

}  // namespace eng
