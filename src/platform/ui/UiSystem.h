#pragma once
// Pointer events for interface controls.
//
// Once per frame, before the components update, the UI system looks at every touch and finds the
// topmost interface rectangle under it (UiRect with raycastTarget, on an active and visible
// object, drawn last = topmost; a part that a ClipChildren ancestor hides takes no touches). It then tells
// PointerHandler components on that object: enter when a finger comes onto it (a touch begins there or moves
// onto it), exit when the finger leaves it or lifts, down when a touch begins on it, up and click when the
// touch that began on it ends on it.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {

class SceneObject;
class SceneManager;
class Input;

/// The rectangle of an interface element, in the object's local units.
class UiRect final : public Component {
public:
    UiRect(SceneObject& owner, Vec2 size = {100, 100}, Vec2 pivot = {0.5f, 0.5f})
        : Component(owner), size(size), pivot(pivot) {
        SkipFramePasses();
    }
    Vec2 size;
    Vec2 pivot;
    /// Takes pointer events and blocks those below it.
    bool raycastTarget = false;

    /// Local rectangle (pivot applied).
    Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
    /// World positions of the bottom-left and top-right corners.
    void WorldCorners(Vec2& bottomLeft, Vec2& topRight) const;
    bool ContainsWorldPoint(Vec2 world) const;
    bool ContainsScreenPoint(Vec2 screen) const;
};

/// Implemented by components that react to pointers.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(int /*finger*/) {}
    virtual void OnPointerExit(int /*finger*/) {}
    virtual void OnPointerDown(int /*finger*/) {}
    virtual void OnPointerUp(int /*finger*/) {}
    virtual void OnPointerClick(int /*finger*/) {}
    /// Whether a touch would do anything now. A control that is switched off (a button that is not
    /// interactable, a dialog that is hiding) still blocks touches but ignores them; scripted runs
    /// ask this to tell a control a player can use from a dead one.
    virtual bool IsInteractable() const { return true; }
};

class UiSystem {
public:
    UiSystem();

    /// Dispatches this frame's pointer events. Called by the loop after Input::BeginFrame.
    void Process(SceneManager& scenes, const Input& input);
    /// Topmost raycast target under a screen point, or null.
    SceneObject* Hit(SceneManager& scenes, Vec2 screen) const;
    /// Whether a raycast target lies under the screen point.
    bool IsOverUi(SceneManager& scenes, Vec2 screen) const { return Hit(scenes, screen) != nullptr; }
    /// The same test among objects already in draw order (CollectDrawOrder), for callers that test
    /// many points of one frame.
    static SceneObject* HitInOrder(const std::vector<SceneObject*>& drawOrder, Vec2 world);
    /// Forgets all hover and press state (scene change).
    void Reset();

private:
    struct FingerState {
        int finger = 0;
        SceneObject* hover = nullptr;
        SceneObject* pressed = nullptr;
    };
    /// The finger's state, made empty for a finger not seen before.
    FingerState& Finger(int finger);
    /// Tells the enabled handlers on `o` (if it is still in `live`), each through `fn`.
    template <typename Fn>
    void ForHandlers(SceneObject* o, const std::vector<SceneObject*>& live, Fn fn);

    // All reused from frame to frame, so that a touch costs no allocation: a rally takes a new
    // finger every few seconds, and the buttons are pressed all through it.
    std::vector<FingerState> fingers_;  // a few at most: a list beats a map
    std::vector<SceneObject*> order_;
    // Hit's, asked on every frame of a swipe.
    mutable std::vector<SceneObject*> hitOrder_;
    std::vector<int> seen_;
    std::vector<PointerHandler*> handlers_;
    std::uint64_t sizedForLoad_ = 0;  // the scene load order_ last made room for
};

/// Whether a world point lies inside the rectangle of every clipping ancestor (ClipChildren with a
/// UiRect) of the object: outside one, the object is cut away there.
bool InsideClippingParents(const SceneObject& object, Vec2 world);

}  // namespace eng
