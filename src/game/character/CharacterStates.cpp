/*
 * Drives a character's action from one animation phase to the next. Each handler reacts to its
 * state's enter, update or exit, and passes the next animation name through Request to the
 * CharacterAnimationManager on the same object. Take-offs and in-air states watch the character's
 * height and grounded flag, while landings, serves and the toss depend only on entering or leaving
 * the state. Handlers live as long as they stay attached, not for one visit, so their flags must
 * be reset between visits.
 */
#include "game/character/CharacterStates.h"

#include <memory>
#include <string_view>

#include "game/character/Character.h"
#include "game/character/CharacterAnimationManager.h"
#include "game/character/CharacterTransform.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {
using A = CharacterAnimationManager;

Character* Owner(eng::Animator& animator) {
    return animator.gameObject().GetComponent<Character>();
}

// A phase ending on its way into "Win" or "Lose" must not pull the character back out of them.
void Request(eng::Animator& animator, std::string_view animation) {
    auto* manager = animator.gameObject().GetComponent<CharacterAnimationManager>();
    if (!manager) return;
    const std::string& current = manager->currentAnimation;
    // The remembered name is tested, not the machine's state, so the block takes effect as soon as
    // "Win" or "Lose" is requested, even while the machine is still leaving the old state.
    if (current == A::WIN || current == A::LOSE) return;
    manager->DoAnimation(animation);
}
}  // namespace

// Handlers are keyed by state name and handed over to the animator. "ServeIdle", "Waiting", "Win"
// and "Lose" get none, so nothing here moves a character on from them.
void AttachCharacterStates(eng::Animator& animator) {
    animator.AddHandler(A::JUMP_HEAD, std::make_unique<HeadKickJumpState>());
    animator.AddHandler(A::JUMP_BICYCLE_KICK, std::make_unique<BicycleKickJumpState>());
    animator.AddHandler(A::JUMP_BLOCK, std::make_unique<BlockJumpState>());
    animator.AddHandler(A::HEAD_KICK, std::make_unique<HeadKickState>());
    animator.AddHandler(A::BICYCLE_KICK, std::make_unique<BicycleKickState>());
    animator.AddHandler(A::BLOCK, std::make_unique<BlockState>());
    animator.AddHandler(A::KICK, std::make_unique<KickState>());
    animator.AddHandler(A::LIGHT_KICK, std::make_unique<LightKickState>());
    animator.AddHandler(A::HEAD_KICK_LANDING, std::make_unique<HeadKickLandingState>());
    animator.AddHandler(A::BICYCLE_KICK_LANDING, std::make_unique<BicycleKickLandingState>());
    animator.AddHandler(A::BLOCK_LANDING, std::make_unique<BlockLandingState>());
    animator.AddHandler(A::KICK_LANDING, std::make_unique<KickLandingState>());
    animator.AddHandler(A::LIGHT_KICK_LANDING, std::make_unique<LightKickLandingState>());
    animator.AddHandler(A::SERVE, std::make_unique<ServeState>());
    animator.AddHandler(A::LIGHT_SERVE, std::make_unique<LightServeState>());
    animator.AddHandler(A::THROW, std::make_unique<ThrowState>());
    animator.AddHandler(A::IDLE, std::make_unique<IdleState>());
    animator.AddHandler(A::MOVE_FORWARD, std::make_unique<MoveForwardState>());
    animator.AddHandler(A::MOVE_BACK, std::make_unique<MoveBackState>());
}

// --- take-off ------------------------------------------------------------------------------

void JumpState::OnStateEnter(eng::Animator& animator) {
    character_ = Owner(animator);
    switched_ = false;
}

// For a jump from y = 0 to a top of 300, the action is requested once y passes 200. A jump lower
// than 100 has its threshold below the starting point, so it switches on the first update that
// finds the character airborne. The grounded test comes first because the height alone would let
// such a jump switch before it left the ground.
void JumpState::OnStateUpdate(eng::Animator& animator) {
    if (!character_ || switched_ || character_->isGrounded) return;
    if (character_->LocalPosition().y <=
        character_->Transform().GetJumpTopPosition() - SWITCH_DISTANCE_TO_TOP)
        return;
    switched_ = true;
    Request(animator, action_);
}

// Covers a take-off clip that runs out before the height is reached: the action is requested here
// instead, unless the update already did so. Clearing switched_ last readies the same handler for
// the next jump.
void JumpState::OnStateExit(eng::Animator& animator) {
    animator.SetBool(jumpFlag_, false);
    if (!switched_) Request(animator, action_);
    switched_ = false;
}

HeadKickJumpState::HeadKickJumpState() : JumpState(A::JUMP_HEAD_KICK_TRANSITION, A::HEAD_KICK) {}
BicycleKickJumpState::BicycleKickJumpState() : JumpState(A::JUMP_BICYCLE_KICK_TRANSITION, A::BICYCLE_KICK) {}
BlockJumpState::BlockJumpState() : JumpState(A::JUMP_BLOCK_TRANSITION, A::BLOCK) {}

// --- in the air ----------------------------------------------------------------------------

void InAirState::OnStateEnter(eng::Animator& animator) {
    character_ = Owner(animator);
}

// landed_ keeps the request from being repeated on later updates while the machine is still in
// this state. A character already grounded at the first update gets its landing at once, which is
// how a kick made from the ground moves on.
void InAirState::OnStateUpdate(eng::Animator& animator) {
    if (!character_ || landed_ || !character_->isGrounded) return;
    landed_ = true;
    Request(animator, landing_);
}

void InAirState::OnStateExit(eng::Animator& animator) {
    animator.SetBool(flag_, false);
    // Reset on exit rather than on entry, so every visit starts able to ask for its landing.
    landed_ = false;
}

HeadKickState::HeadKickState() : InAirState(A::HEAD_KICK_TRANSITION, A::HEAD_KICK_LANDING) {}
BicycleKickState::BicycleKickState() : InAirState(A::BICYCLE_KICK_TRANSITION, A::BICYCLE_KICK_LANDING) {}
BlockState::BlockState() : InAirState(A::BLOCK_TRANSITION, A::BLOCK_LANDING) {}
KickState::KickState() : InAirState(A::KICK_TRANSITION, A::KICK_LANDING) {}
LightKickState::LightKickState() : InAirState(A::LIGHT_KICK_TRANSITION, A::LIGHT_KICK_LANDING) {}

// --- landings ------------------------------------------------------------------------------

void JumpLandingState::OnStateEnter(eng::Animator& animator) {
    Request(animator, A::IDLE);
}
void JumpLandingState::OnStateExit(eng::Animator& animator) {
    animator.SetBool(flag_, false);
}

HeadKickLandingState::HeadKickLandingState() : JumpLandingState(A::HEAD_KICK_LANDING_TRANSITION) {}
BicycleKickLandingState::BicycleKickLandingState() : JumpLandingState(A::BICYCLE_KICK_LANDING_TRANSITION) {}
BlockLandingState::BlockLandingState() : JumpLandingState(A::BLOCK_LANDING_TRANSITION) {}

// The stored name stays on the landing until the clip is left, so checks that read it see the kick
// as unfinished for the whole landing.
void KickLandingStateBase::OnStateExit(eng::Animator& animator) {
    animator.SetBool(flag_, false);
    Request(animator, A::IDLE);
}

KickLandingState::KickLandingState() : KickLandingStateBase(A::KICK_LANDING_TRANSITION) {}
LightKickLandingState::LightKickLandingState() : KickLandingStateBase(A::LIGHT_KICK_LANDING_TRANSITION) {}

// --- serves --------------------------------------------------------------------------------

void ServeState::OnStateExit(eng::Animator& animator) {
    // Requested on exit, so the serve's name stays current through its follow-through.
    Request(animator, A::IDLE);
}
void LightServeState::OnStateExit(eng::Animator& animator) {
    Request(animator, A::IDLE);
}
void ThrowState::OnStateExit(eng::Animator& animator) {
    // A trigger still pending here could start the toss again, so it is cleared before "Idle" is
    // requested.
    animator.ResetTrigger(A::THROW_TRANSITION);
    Request(animator, A::IDLE);
}

// --- standing and walking ------------------------------------------------------------------

void IdleState::OnStateEnter(eng::Animator& animator) {
    character_ = Owner(animator);
}

// Written on every update, not just on entry, so the speed follows the character's condition while
// it stands still.
void IdleState::OnStateUpdate(eng::Animator& animator) {
    if (character_) animator.SetFloat(A::SPEED_MULTIPLIER, character_->GetIdleAnimationsSpeed());
}

void MoveForwardState::OnStateEnter(eng::Animator& animator) {
    character_ = Owner(animator);
}
void MoveBackState::OnStateEnter(eng::Animator& animator) {
    character_ = Owner(animator);
}

}  // namespace sky
