#pragma once
// What every control scheme of the player's character shares: the move buttons and keys, the
// forwarding of kick orders to the character, the power bar, and the switches with which the match
// and the tutorial enable or disable moving and kicking. SwipeCharacterControl and
// ButtonsCharacterControl are its two variants.

#include <functional>

#include "game/app/SharedTypes.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace sky {

class Character;
class PowerBar;
class TouchView;

class BaseUserCharacterControl : public eng::Component {
public:
    explicit BaseUserCharacterControl(eng::SceneObject& owner);
    ~BaseUserCharacterControl() override;

    PowerBar* powerBar = nullptr;
    TouchView* leftButton = nullptr;
    TouchView* rightButton = nullptr;
    Character* character = nullptr;
    bool isEnableMove = true;
    bool isEnableKick = true;
    bool isPowerActionInProgress = false;
    bool isPowerEnable = true;
    bool isActive = false;
    std::function<void(CharacterAction)> delegateAction;

    void SetCharacter(Character* c) { character = c; }
    void IsActive(bool value);
    void IsEnableMove(bool value);
    eng::RoutineHandle IsEnableMove(bool value, float delay);
    void IsEnableKick(bool value);
    eng::RoutineHandle IsEnableKick(bool value, float delay);
    void IsPowerEnable(bool value) { isPowerEnable = value; }

    void DoAction(CharacterAction action, float angle, float power, bool isPowerfulKick);
    void UpdateKickData(const KickData& data);
    void ShowPowerBar(bool show);
    void SetValuePowerBar(float value);

    void CharacterMoveBack();
    void CharacterMoveForward();
    void CharacterIdle();
    bool IsLeftControlClicked() const;
    bool IsRightControlClicked() const;

    void Update() override;

protected:
    /// Shows or hides the scheme's controls.
    virtual void isActiveActionButtons(bool active) = 0;
    /// Enables or disables the scheme's kick input.
    virtual void UpdateStateKickView(bool enable) = 0;
    /// The scheme's own per-frame step after the movement step.
    virtual void SchemeUpdate() {}
};

}  // namespace sky
