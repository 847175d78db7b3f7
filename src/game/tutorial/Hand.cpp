/*
 * Animates the hint hand as a small state machine. The two Start methods store the points, place
 * and show the hand and choose the first phase; Update then advances it every frame until a touch
 * on the hand or Active(false) hides it. Movement is applied to Holder(), while the pressed pose
 * is a scale on the hand's own object, so the two do not disturb each other.
 */
#include "game/tutorial/Hand.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"

namespace sky {

Hand::Hand(eng::SceneObject& owner) : eng::Component(owner) {}

eng::SceneObject& Hand::Holder() const {
    return holder ? *holder : const_cast<eng::SceneObject&>(gameObject());
}

void Hand::SetPosition(eng::Vec2 position) {
    Holder().SetLocalPosition(position);
}

eng::Vec2 Hand::GetPosition() const {
    return Holder().LocalPosition();
}

bool Hand::IsActive() const {
    // Both must hold, since the holder can be switched off from outside while the phase still
    // runs.
    return phase_ != Phase::HIDDEN && Holder().ActiveSelf();
}

void Hand::CursorEnabled(bool enabled) {
    cursorShown_ = enabled;
    if (cursor) cursor->SetActive(enabled);
}

void Hand::Active(bool active) {
    Holder().SetActive(active);
    if (!active) {
        phase_ = Phase::HIDDEN;
        gameObject().SetLocalScale({1.0f, 1.0f});
        CursorEnabled(false);
    }
}

void Hand::StartTouchAnimation() {
    if (swipePositions.empty()) return;
    // Placed before it is shown, so the hand does not appear at its last position first.
    SetPosition(swipePositions.front());
    Active(true);
    Enter(Phase::TOUCH);
}

void Hand::StartSwipeAnimation(const std::vector<eng::Vec2>& positions) {
    // Any other count leaves the hand as it was, including an animation already running.
    if (positions.size() != 2) return;
    swipePositions = positions;
    SetPosition(positions.front());
    Active(true);
    Enter(Phase::DOWN);
}

void Hand::Enter(Phase phase) {
    phase_ = phase;
    // Each phase is timed from its own start.
    elapsed_ = 0.0f;
    gameObject().SetLocalScale({1.0f, 1.0f});
    // The trail shows while the finger drags; lifted or returning it is hidden.
    CursorEnabled(phase == Phase::SWIPE);
}

bool Hand::MoveToward(eng::Vec2 target, float step) {
    const eng::Vec2 at = GetPosition();
    const eng::Vec2 d = target - at;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // This also keeps the division below away from zero. Since no step is longer than
    // CLOSE_ENOUGH, the hand cannot overshoot. A 311-unit swipe moves 20 per call: 15 calls leave
    // about 11, and the 16th reports arrival.
    if (distance <= CLOSE_ENOUGH) return true;
    SetPosition(at + d * (step / distance));
    return false;
}

bool Hand::TouchedByPointer() const {
    auto& engine = eng::Engine::Instance();
    // Touches are in screen pixels, so the hand is converted to the same space before measuring.
    const eng::Vec2 at = engine.ScreenInfo().WorldToScreen(gameObject().WorldPosition());
    for (const eng::Touch& touch : engine.InputState().Touches()) {
        // Only a new touch counts; a finger already down that slides over the hand does not hide
        // it.
        if (touch.phase != eng::TouchPhase::Began) continue;
        const eng::Vec2 d = touch.position - at;
        if (d.x * d.x + d.y * d.y <= TOUCH_RADIUS_PIXELS * TOUCH_RADIUS_PIXELS) return true;
    }
    return false;
}

void Hand::Update() {
    if (phase_ == Phase::HIDDEN) return;
    if (TouchedByPointer()) {
        Active(false);
        return;
    }
    // Unscaled time keeps the hint moving while game time is slowed or stopped.
    elapsed_ += eng::Engine::Instance().Time().UnscaledDeltaTime();
    switch (phase_) {
        case Phase::TOUCH: {
            // Presses down to 0.7 in the middle of each tap and lets go again.
            const float t = std::fmod(elapsed_, TAP_SECONDS) / TAP_SECONDS;
            // With a tap of 0.8 s the pressed pose lasts from 0.28 s to 0.52 s.
            const bool pressed = t > 0.35f && t < 0.65f;
            const float scale = pressed ? PRESSED_SCALE : 1.0f;
            gameObject().SetLocalScale({scale, scale});
            CursorEnabled(scale == PRESSED_SCALE);
            break;
        }
        case Phase::DOWN:
            gameObject().SetLocalScale({PRESSED_SCALE, PRESSED_SCALE});
            if (elapsed_ >= DOWN_SECONDS) Enter(Phase::SWIPE);
            break;
        case Phase::SWIPE:
            gameObject().SetLocalScale({PRESSED_SCALE, PRESSED_SCALE});
            if (MoveToward(swipePositions.back(), SWIPE_STEP)) Enter(Phase::UP);
            break;
        case Phase::UP:
            if (elapsed_ >= UP_SECONDS) Enter(Phase::RETURN);
            break;
        case Phase::RETURN:
            // Reaching the start leads back to DOWN, so the swipe repeats until the hand is
            // hidden.
            if (MoveToward(swipePositions.front(), RETURN_STEP)) Enter(Phase::DOWN);
            break;
        case Phase::HIDDEN:
            break;
    }
}

}  // namespace sky
