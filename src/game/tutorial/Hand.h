#pragma once
// The hint hand: a tap on a point (the pressed moment shows the cursor), or a swipe along two
// points, looping down -> swipe -> up -> return. Touching the hand hides it.
//
// The flags "is_hand_touch", "is_hand_down", "is_hand_swipe", "is_hand_up" and "is_hand_return"
// name the animation's states; the hand keeps them itself and moves its parent, which carries its
// position.

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class SceneObject;
}

namespace sky {

class Hand : public eng::Component {
public:
    enum class Phase { HIDDEN, TOUCH, DOWN, SWIPE, UP, RETURN };

    static constexpr float SWIPE_STEP = 20.0f;
    static constexpr float RETURN_STEP = 10.0f;
    static constexpr float CLOSE_ENOUGH = 20.0f;
    static constexpr float PRESSED_SCALE = 0.7f;
    /// How long the pressed pose, the lifted pose and one tap last (seconds).
    static constexpr float DOWN_SECONDS = 0.25f;
    static constexpr float UP_SECONDS = 0.3f;
    static constexpr float TAP_SECONDS = 0.8f;
    /// Touches this close to the hand (screen pixels) hide it.
    static constexpr float TOUCH_RADIUS_PIXELS = 70.0f;

    explicit Hand(eng::SceneObject& owner);

    /// The object whose position is the hand's (its parent); the hand itself when none is set.
    eng::SceneObject* holder = nullptr;
    /// The cursor under the finger, shown while it presses or swipes.
    eng::SceneObject* cursor = nullptr;
    std::vector<eng::Vec2> swipePositions;

    void StartTouchAnimation();
    /// Only with exactly two positions (start, end).
    void StartSwipeAnimation(const std::vector<eng::Vec2>& positions);
    bool IsActive() const;
    void Active(bool active);
    void SetPosition(eng::Vec2 position);
    eng::Vec2 GetPosition() const;
    void CursorEnabled(bool enabled);
    Phase GetPhase() const { return phase_; }
    bool IsCursorShown() const { return cursorShown_; }

    void Update() override;

    /// The object that moves and shows: `holder`, or the hand's own object.
    eng::SceneObject& Holder() const;

private:
    void Enter(Phase phase);
    bool MoveToward(eng::Vec2 target, float step);
    bool TouchedByPointer() const;

    Phase phase_ = Phase::HIDDEN;
    float elapsed_ = 0.0f;
    bool cursorShown_ = false;
};

}  // namespace sky
