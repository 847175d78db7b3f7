#pragma once
// The state handlers of the character's animation machine. Each finds its character as the
// owner of the machine and moves an action through its phases by asking the character's
// CharacterAnimationManager for the next animation:
//
//   take-off ("JumpHead", ...) -> near the top: the action ("HeadKick", ...)
//   in the air ("HeadKick", "Kick", ...) -> grounded: the landing ("HeadKickLanding", ...)
//   landing, serve, toss -> "Idle"

#include <string>

#include "platform/anim/Animator.h"

namespace sky {

class Character;

/// Attaches one handler of each kind below to its state of `animator`.
void AttachCharacterStates(eng::Animator& animator);

/// Take-off: switches to the action once airborne and within 100 of the jump's top; a take-off
/// that ends before that switches on its way out, so the landing still follows.
class JumpState : public eng::StateHandler {
public:
    static constexpr float SWITCH_DISTANCE_TO_TOP = 100.0f;
    JumpState(std::string jumpFlag, std::string actionAnimation)
        : jumpFlag_(std::move(jumpFlag)), action_(std::move(actionAnimation)) {}
    void OnStateEnter(eng::Animator& animator) override;
    void OnStateUpdate(eng::Animator& animator) override;
    void OnStateExit(eng::Animator& animator) override;

private:
    Character* character_ = nullptr;
    bool switched_ = false;
    std::string jumpFlag_;
    std::string action_;
};

class HeadKickJumpState final : public JumpState {
public:
    HeadKickJumpState();
};
class BicycleKickJumpState final : public JumpState {
public:
    BicycleKickJumpState();
};
class BlockJumpState final : public JumpState {
public:
    BlockJumpState();
};

/// In the air: asks for the landing once grounded, only once per landing.
class InAirState : public eng::StateHandler {
public:
    InAirState(std::string flag, std::string landingAnimation)
        : flag_(std::move(flag)), landing_(std::move(landingAnimation)) {}
    void OnStateEnter(eng::Animator& animator) override;
    void OnStateUpdate(eng::Animator& animator) override;
    void OnStateExit(eng::Animator& animator) override;

private:
    Character* character_ = nullptr;
    bool landed_ = false;
    std::string flag_;
    std::string landing_;
};

class HeadKickState final : public InAirState {
public:
    HeadKickState();
};
class BicycleKickState final : public InAirState {
public:
    BicycleKickState();
};
class BlockState final : public InAirState {
public:
    BlockState();
};
class KickState final : public InAirState {
public:
    KickState();
};
class LightKickState final : public InAirState {
public:
    LightKickState();
};

/// A jump landing: "Idle" as it begins, so the character takes orders while it finishes.
class JumpLandingState : public eng::StateHandler {
public:
    explicit JumpLandingState(std::string flag) : flag_(std::move(flag)) {}
    void OnStateEnter(eng::Animator& animator) override;
    void OnStateExit(eng::Animator& animator) override;

private:
    std::string flag_;
};

class HeadKickLandingState final : public JumpLandingState {
public:
    HeadKickLandingState();
};
class BicycleKickLandingState final : public JumpLandingState {
public:
    BicycleKickLandingState();
};
class BlockLandingState final : public JumpLandingState {
public:
    BlockLandingState();
};

/// A ground-kick landing: "Idle" only when it ends.
class KickLandingStateBase : public eng::StateHandler {
public:
    explicit KickLandingStateBase(std::string flag) : flag_(std::move(flag)) {}
    void OnStateExit(eng::Animator& animator) override;

private:
    std::string flag_;
};

class KickLandingState final : public KickLandingStateBase {
public:
    KickLandingState();
};
class LightKickLandingState final : public KickLandingStateBase {
public:
    LightKickLandingState();
};

/// Serves and the bicycle-serve toss: "Idle" when they end (the toss also clears its trigger).
class ServeState final : public eng::StateHandler {
public:
    void OnStateExit(eng::Animator& animator) override;
};
class LightServeState final : public eng::StateHandler {
public:
    void OnStateExit(eng::Animator& animator) override;
};
class ThrowState final : public eng::StateHandler {
public:
    void OnStateExit(eng::Animator& animator) override;
};

/// Standing: breathes faster when tired.
class IdleState final : public eng::StateHandler {
public:
    void OnStateEnter(eng::Animator& animator) override;
    void OnStateUpdate(eng::Animator& animator) override;

private:
    Character* character_ = nullptr;
};

class MoveForwardState final : public eng::StateHandler {
public:
    void OnStateEnter(eng::Animator& animator) override;

private:
    Character* character_ = nullptr;
};

class MoveBackState final : public eng::StateHandler {
public:
    void OnStateEnter(eng::Animator& animator) override;

private:
    Character* character_ = nullptr;
};

}  // namespace sky
