#pragma once
// The character's jump body: runs along its own x axis, jumps to a height and hovers there for
// a moment (gravity off, heavy drag) so a kick at the top has time to meet the ball.

#include <optional>

#include "platform/loop/Scheduler.h"

namespace eng {
class SceneObject;
}

namespace sky {

class CharacterPhysics;

class CharacterTransform {
public:
    static constexpr float GRAVITY_SCALE_DEFAULT = 12.0f;
    static constexpr float HANGING_TIME_BASE_KICK = 0.2f;
    static constexpr float HANGING_TIME_HEAD_KICK = 0.3f;
    static constexpr float HANGING_TIME_BICYCLE_KICK = 0.3f;
    static constexpr float HANGING_TIME_BLOCK = 0.4f;
    /// Drag while hovering: whatever speed is left dies at once.
    static constexpr float HANGING_DRAG = 100.0f;
    /// The hover starts this close (court units) below the top.
    static constexpr float HANGING_START_DISTANCE = 5.0f;

    CharacterTransform(eng::SceneObject& object, CharacterPhysics& physics);
    ~CharacterTransform();
    CharacterTransform(const CharacterTransform&) = delete;
    CharacterTransform& operator=(const CharacterTransform&) = delete;

    float gravityScale = GRAVITY_SCALE_DEFAULT;
    bool isGrounded = true;
    float jumpHeight = 0.0f;
    float jumpTopPosition = 0.0f;
    float hangingTime = 0.0f;
    bool isNeedHanging = true;
    float jumpMaxPosition = 0.0f;

    /// Moves by `speed` (world units per second, + forward) x the frame time along the own x axis.
    void Run(float speed);
    /// Jumps `height` court units and hovers `hangingTime` seconds at the top. Returns false (and
    /// stays on the ground) when the height gives no upward impulse.
    bool Jump(float height, float hangingTime, std::optional<float> gravity = std::nullopt);
    float GetJumpHeight() const { return jumpHeight; }
    float GetJumpTopPosition() const { return jumpTopPosition; }
    bool IsHanging() const;

    /// The body touched the ground.
    void OnGrounded();
    /// Once per frame: starts the hover near the top of a jump.
    void Update();

private:
    void EndHanging();

    eng::SceneObject* object_;
    CharacterPhysics* physics_;
    eng::RoutineHandle hanging_;
};

}  // namespace sky
