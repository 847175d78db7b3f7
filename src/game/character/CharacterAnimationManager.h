#pragma once
// The character's animation requests. The logic never reads the state machine: it asks for a
// named animation, which sets the machine's parameters and is remembered as the character's
// current animation; CanMove, CanKick and the like read that name. The state handlers
// (CharacterStates.h) move each jump through take-off, the action at the top and the landing,
// and hand the character back to "Idle".
//
// One state table serves every character (SharedController), so the clip lengths, which time
// the phases, are tuned in one place.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace eng {
class Animator;
class AnimatorController;
}  // namespace eng

namespace sky {

class CharacterAnimationManager : public eng::Component {
public:
    // --- animation names (also the machine's state names) ------------------------------------
    static constexpr const char* IDLE = "Idle";
    static constexpr const char* SERVE_IDLE = "ServeIdle";
    static constexpr const char* THROW = "Throw";
    static constexpr const char* MOVE_FORWARD = "MoveForward";
    static constexpr const char* MOVE_BACK = "MoveBack";
    static constexpr const char* KICK = "Kick";
    static constexpr const char* LIGHT_KICK = "LightKick";
    static constexpr const char* HEAD_KICK = "HeadKick";
    static constexpr const char* BICYCLE_KICK = "BicycleKick";
    static constexpr const char* BLOCK = "Block";
    static constexpr const char* BLOCK_LANDING = "BlockLanding";
    static constexpr const char* WIN = "Win";
    static constexpr const char* LOSE = "Lose";
    static constexpr const char* SERVE = "Serve";
    static constexpr const char* LIGHT_SERVE = "LightServe";
    static constexpr const char* JUMP_HEAD = "JumpHead";
    static constexpr const char* JUMP_BICYCLE_KICK = "JumpBicycleKick";
    static constexpr const char* JUMP_BLOCK = "JumpBlock";
    static constexpr const char* HEAD_KICK_LANDING = "HeadKickLanding";
    static constexpr const char* BICYCLE_KICK_LANDING = "BicycleKickLanding";
    static constexpr const char* KICK_LANDING = "KickLanding";
    static constexpr const char* LIGHT_KICK_LANDING = "LightKickLanding";
    static constexpr const char* WAITING = "Waiting";

    // --- machine parameters ------------------------------------------------------------------
    static constexpr const char* IDLE_TRANSITION = "idle";
    static constexpr const char* SERVE_IDLE_TRANSITION = "serve_idle";
    static constexpr const char* MOVE_FORWARD_TRANSITION = "move_forward";
    static constexpr const char* MOVE_BACK_TRANSITION = "move_back";
    static constexpr const char* WAITING_TRANSITION = "waiting";
    static constexpr const char* KICK_TRANSITION = "kick";
    static constexpr const char* LIGHT_KICK_TRANSITION = "light_kick";
    static constexpr const char* JUMP_HEAD_KICK_TRANSITION = "jump_head_kick";
    static constexpr const char* JUMP_BICYCLE_KICK_TRANSITION = "jump_bicycle_kick";
    static constexpr const char* JUMP_BLOCK_TRANSITION = "jump_block";
    static constexpr const char* HEAD_KICK_TRANSITION = "head_kick";
    static constexpr const char* BICYCLE_KICK_TRANSITION = "bicycle_kick";
    static constexpr const char* BLOCK_TRANSITION = "block";
    static constexpr const char* KICK_LANDING_TRANSITION = "kick_landing";
    static constexpr const char* LIGHT_KICK_LANDING_TRANSITION = "light_kick_landing";
    static constexpr const char* HEAD_KICK_LANDING_TRANSITION = "head_kick_landing";
    static constexpr const char* BICYCLE_KICK_LANDING_TRANSITION = "bicycle_kick_landing";
    static constexpr const char* BLOCK_LANDING_TRANSITION = "block_landing";
    static constexpr const char* THROW_TRANSITION = "throw";
    static constexpr const char* SERVE_TRANSITION = "serve";
    static constexpr const char* LIGHT_SERVE_TRANSITION = "light_serve";
    static constexpr const char* WIN_TRANSITION = "win";
    static constexpr const char* LOSE_TRANSITION = "lose";
    static constexpr const char* SPEED_MULTIPLIER = "speed_multiplier";
    static constexpr float MIN_SPEED_MULTIPLIER = 0.8f;
    static constexpr float MAX_SPEED_MULTIPLIER = 1.2f;

    // --- clip lengths, seconds at speed 1 ------------------------------------------------------
    // A serve clip outlasts its contact window (0.9 .. 1.1 s after the start); the toss of a
    // bicycle serve is back at "Idle" before the jump kick 0.8 s after the start; in-air clips
    // hold their last pose until the character is grounded.
    static constexpr float SERVE_LENGTH = 1.35f;
    static constexpr float THROW_LENGTH = 0.6f;
    static constexpr float TAKE_OFF_LENGTH = 0.3f;
    static constexpr float LANDING_LENGTH = 0.3f;
    static constexpr float KICK_LANDING_LENGTH = 0.25f;

    /// Finds the Animator on the same object (none: every request only stores the name) and
    /// attaches the state handlers to it.
    explicit CharacterAnimationManager(eng::SceneObject& owner);

    /// Requests the animation `id`, with an optional speed multiplier. Always stores `id` as the
    /// current animation, also for a name it does not know (then nothing else changes).
    void DoAnimation(std::string_view id, std::optional<float> speed = std::nullopt);
    /// The current animation, or "Idle" without an animation machine.
    std::string_view GetCurrentAnimation() const;

    /// The state table every character runs.
    static std::shared_ptr<const eng::AnimatorController> SharedController();

    eng::Animator* animator = nullptr;
    std::string currentAnimation = IDLE;
    /// Called after every request with its name (the character opens and closes the mouth).
    std::function<void(const std::string&)> delegateAnimation;

private:
    void SetBools(std::initializer_list<const char*> names, bool value);
};

}  // namespace sky
