/*
 * Turns the player's input into orders for one character. Each frame Update sends a walk or idle
 * order and then runs the scheme's own step, from which a scheme can call ReadActionKeys and
 * ChargeHeldOrder. A press becomes a held order in ButtonPress and goes out through DoAction;
 * while it is held, ChargeHeldOrder recomputes its power from the press time and refines the
 * character's pending kick, until ButtonRelease empties it. The held order lives in the scheme and
 * is reached through the references in HeldOrder, so touch buttons and keys can share one order.
 */
#include "game/control/BaseUserCharacterControl.h"

#include <algorithm>

#include "game/character/Character.h"
#include "game/character/ServeCountdown.h"
#include "game/control/ButtonsCharacterControl.h"
#include "game/control/ControlUtils.h"
#include "game/control/ControlsHint.h"
#include "game/control/PowerBar.h"
#include "game/control/TouchView.h"
#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace sky {

BaseUserCharacterControl::BaseUserCharacterControl(eng::SceneObject& owner) : eng::Component(owner) {}

BaseUserCharacterControl::~BaseUserCharacterControl() = default;

void BaseUserCharacterControl::SetCharacter(Character* c) {
    character = c;
    if (powerBar) powerBar->follow = c ? &c->gameObject() : nullptr;
    // controlsHint is read at each call, so a panel attached or removed later is respected without
    // setting the character again.
    if (c && c->serveCountdown)
        c->serveCountdown->holdWhile = [this] { return controlsHint && controlsHint->IsShown(); };
}

// --- switches ----------------------------------------------------------------------------------

void BaseUserCharacterControl::IsActive(bool value) {
    isActive = value;
    isActiveActionButtons(value);
    // ShowPowerBar also clears isPowerActionInProgress, so later values no longer reach the bar.
    if (!value && isPowerActionInProgress) ShowPowerBar(false);
    if (value && controlsHint && showControls) controlsHint->ShowOnce();
    if (!value && controlsHint) controlsHint->Dismiss();
}

void BaseUserCharacterControl::IsEnableMove(bool value) {
    isEnableMove = value;
    if (leftButton) leftButton->IsEnable(value);
    if (rightButton) rightButton->IsEnable(value);
}

eng::RoutineHandle BaseUserCharacterControl::IsEnableMove(bool value, float delay) {
    // A direct call made in the meantime does not cancel this one; stop the returned handle if the
    // delayed switch must not happen.
    return eng::Sched().After(this, delay, [this, value] { IsEnableMove(value); });
}

void BaseUserCharacterControl::IsEnableKick(bool value) {
    isEnableKick = value;
    UpdateStateKickView(value);
}

eng::RoutineHandle BaseUserCharacterControl::IsEnableKick(bool value, float delay) {
    return eng::Sched().After(this, delay, [this, value] { IsEnableKick(value); });
}

// --- orders --------------------------------------------------------------------------------------

void BaseUserCharacterControl::DoAction(CharacterAction action, float angle, float power,
                                        bool isPowerfulKick) {
    if (!isEnableKick || !character) return;
    // The delegate hears a kick before the character handles it, whereas for walking and idling it
    // hears the order afterwards.
    if (delegateAction) delegateAction(action);
    OnPlayerAction();
    character->HandleAction(action, angle, power, isPowerfulKick);
}

void BaseUserCharacterControl::UpdateKickData(const KickData& data) {
    if (character && character->kickData) character->UpdateKickData(data);
}

void BaseUserCharacterControl::ShowPowerBar(bool show) {
    if (powerBar) {
        if (show)
            powerBar->Show();
        else
            powerBar->Hide();
    }
    // Set even without a bar, so the flag tells whether a charge is in progress, not whether
    // something is visible.
    isPowerActionInProgress = show;
}

void BaseUserCharacterControl::SetValuePowerBar(float value) {
    if (isPowerActionInProgress && powerBar) powerBar->UpdateValue(value);
}

// --- movement ------------------------------------------------------------------------------------

void BaseUserCharacterControl::CharacterMoveBack() {
    // The three movement orders use the character unchecked; Update returns early when there is
    // none, and other callers must make sure of it too.
    character->HandleAction(CharacterAction::MOVE_BACK);
    if (delegateAction) delegateAction(CharacterAction::MOVE_BACK);
    OnPlayerAction();
}

void BaseUserCharacterControl::CharacterMoveForward() {
    character->HandleAction(CharacterAction::MOVE_FORWARD);
    if (delegateAction) delegateAction(CharacterAction::MOVE_FORWARD);
    OnPlayerAction();
}

// Unlike walking and kicking, idling is not reported to the controls hint, since it is sent on
// frames without any input.
void BaseUserCharacterControl::CharacterIdle() {
    character->HandleAction(CharacterAction::IDLE);
    if (delegateAction) delegateAction(CharacterAction::IDLE);
}

bool BaseUserCharacterControl::IsLeftControlClicked() const {
    const eng::Input& input = eng::Engine::Instance().InputState();
    return (leftButton && leftButton->isTouch) || input.KeyHeld(eng::Key::Left) || input.KeyHeld(eng::Key::A);
}

bool BaseUserCharacterControl::IsRightControlClicked() const {
    const eng::Input& input = eng::Engine::Instance().InputState();
    return (rightButton && rightButton->isTouch) || input.KeyHeld(eng::Key::Right) ||
           input.KeyHeld(eng::Key::D);
}

void BaseUserCharacterControl::Update() {
    if (!character) return;
    // Left wins when both sides are held. While moving is disabled or the character moves
    // automatically, both tests fail and the idle order is still sent every frame.
    if (IsLeftControlClicked() && isEnableMove && !character->isAutoMove)
        CharacterMoveBack();
    else if (IsRightControlClicked() && isEnableMove && !character->isAutoMove)
        CharacterMoveForward();
    else
        CharacterIdle();
    SchemeUpdate();
}

void BaseUserCharacterControl::OnPlayerAction() {
    if (controlsHint) controlsHint->OnPlayerAction();
}

// --- action buttons --------------------------------------------------------------------------------

float BaseUserCharacterControl::GetPower(CharacterAction action, bool charging) {
    // A charged kick starts at 4 and is then refined, while a fixed one goes straight to 10. A
    // block is 2 either way.
    switch (action) {
        case CharacterAction::BASE_KICK:
        case CharacterAction::BASE_JUMP_KICK:
            return charging ? ButtonsCharacterControl::BASE_KICK_POWER
                            : ButtonsCharacterControl::BASE_KICK_MAX_POWER;
        case CharacterAction::BLOCK:
            return ButtonsCharacterControl::BASE_BLOCK_POWER;
        default:
            return ButtonsCharacterControl::BASE_KICK_POWER;
    }
}

void BaseUserCharacterControl::PressActionButton(HeldOrder held, ActionButton button) {
    if (!character) return;
    // A serving character can only serve: every action button serves.
    if (button != ActionButton::KICK && character->IsServing()) button = ActionButton::KICK;
    // The same boundary at -450 splits the two kicks: at x = -600 a kick is powerful and a jump
    // kick is not, at x = 0 it is the reverse, and at exactly -450 neither is.
    const float x = character->X();
    switch (button) {
        case ActionButton::KICK:
            ButtonPress(held, CharacterAction::BASE_KICK, x < ButtonsCharacterControl::POWERFUL_POSITION);
            break;
        case ActionButton::JUMP_KICK:
            ButtonPress(held, CharacterAction::BASE_JUMP_KICK,
                        x > ButtonsCharacterControl::POWERFUL_POSITION);
            break;
        case ActionButton::BLOCK:
            ButtonPress(held, CharacterAction::BLOCK, false);
            break;
    }
}

void BaseUserCharacterControl::ButtonPress(HeldOrder held, CharacterAction action, bool isPowerfulKick) {
    // A held order blocks further presses until it is released, whichever button or key began it.
    if (held.kickData) return;
    if (held.charging) {
        // The bar has to be shown before its value is reset, because SetValuePowerBar ignores
        // values while no power action is in progress.
        ShowPowerBar(true);
        SetValuePowerBar(0.0f);
    }
    held.startTouchTime = TimeUtils::GetCurrentTimeInMillis();
    // The angle is taken once at the press; charging later changes only the power.
    const float angle = ControlUtils::GetAngle(character, action);
    const float power = GetPower(action, held.charging);
    held.kickData = KickData(action, power, angle, isPowerfulKick);
    DoAction(action, angle, power, isPowerfulKick);
}

// Sends nothing to the character: the kick already ordered stands with the last power it was
// given, and only its refinement ends.
void BaseUserCharacterControl::ButtonRelease(HeldOrder held) {
    if (held.charging) ShowPowerBar(false);
    held.kickData.reset();
    held.startTouchTime = 0;
}

void BaseUserCharacterControl::ChargeHeldOrder(HeldOrder held) {
    if (!character || !isActive || !held.charging || !held.kickData) return;
    const CharacterAction action = held.kickData->Action;
    if (action != CharacterAction::BASE_KICK && action != CharacterAction::BASE_JUMP_KICK) return;
    // A device clock that stepped back would give a negative charge: count it as none.
    const std::int64_t elapsed =
        std::max<std::int64_t>(0, TimeUtils::GetCurrentTimeInMillis() - held.startTouchTime);
    // The cap is applied in 64 bits before narrowing, so a very long hold cannot overflow the
    // cast. After 45 ms the charge is 45 and the integer division below gives power 4; from 100 ms
    // on they stay at 100 and 10.
    const std::int32_t charge = static_cast<std::int32_t>(
        std::min<std::int64_t>(elapsed * 100 / ButtonsCharacterControl::ACTION_TOUCH_DELAY, 100));
    SetValuePowerBar(static_cast<float>(charge));
    held.kickData->Power = static_cast<float>(charge / 10);
    UpdateKickData(*held.kickData);
}

void BaseUserCharacterControl::ReadActionKeys(HeldOrder held) {
    const eng::Input& input = eng::Engine::Instance().InputState();
    using eng::Key;
    // Releases are read before presses and before the isEnableKick test, so a held order can end
    // while kicking is off, and a key pressed in the same frame as a release can start a new one.
    if (input.KeyReleased(Key::J) || input.KeyReleased(Key::Space) || input.KeyReleased(Key::K) ||
        input.KeyReleased(Key::L)) {
        if (held.kickData) ButtonRelease(held);
    }
    if (!isEnableKick) return;
    if (input.KeyPressed(Key::J) || input.KeyPressed(Key::Space))
        PressActionButton(held, ActionButton::KICK);
    else if (input.KeyPressed(Key::K))
        PressActionButton(held, ActionButton::JUMP_KICK);
    else if (input.KeyPressed(Key::L))
        PressActionButton(held, ActionButton::BLOCK);
}

}  // namespace sky
