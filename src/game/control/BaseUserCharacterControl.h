#pragma once
// What every control scheme of the player's character shares: the move buttons and keys, the
// forwarding of kick orders to the character, the power bar, and the switches with which the match
// and the tutorial enable or disable moving and kicking. SwipeCharacterControl and
// ButtonsCharacterControl are its two variants.
//
// Per frame, with a character attached: left (the left button, the left arrow or A) walks back,
// else right (the right button, the right arrow or D) walks forward, else the character idles;
// then the scheme's own step runs. The keys are read whatever the scheme. On the desktop the kick
// keys (J or Space: kick, K: jump kick, L: block) act like the button scheme's action buttons in
// both schemes: press = button press, charging while held, release = release.

#include <cstdint>
#include <functional>
#include <optional>

#include "game/core/SharedTypes.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace sky {

class Character;
class ControlsHint;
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
    /// Raised for every order passed to the character, movement and idle included.
    std::function<void(CharacterAction)> delegateAction;
    /// The first-play panel that shows this scheme's controls; may be null.
    ControlsHint* controlsHint = nullptr;
    /// Whether a person plays: off (a demo, the autopilot at the keys) the touch buttons and the
    /// controls card stay hidden while the scheme itself works as ever.
    bool showControls = true;

    /// Drives `c` from now on. Its charge bar follows it, and its serve countdown waits while the
    /// controls card is up: a first match never serves by itself under the card.
    void SetCharacter(Character* c);
    /// Switches the scheme on (its controls shown) or off (hidden, anything held let go).
    void IsActive(bool value);
    /// Allows or forbids walking; the move buttons follow.
    void IsEnableMove(bool value);
    /// The same after `delay` seconds of game time.
    eng::RoutineHandle IsEnableMove(bool value, float delay);
    /// Allows or forbids kick orders; the scheme's kick input follows.
    void IsEnableKick(bool value);
    /// The same after `delay` seconds of game time.
    eng::RoutineHandle IsEnableKick(bool value, float delay);
    void IsPowerEnable(bool value) { isPowerEnable = value; }

    /// Passes a kick order to the character (nothing while kicking is off or without a character).
    void DoAction(CharacterAction action, float angle, float power, bool isPowerfulKick);
    /// Refines the character's pending kick order, if it has one.
    void UpdateKickData(const KickData& data);
    void ShowPowerBar(bool show);
    /// Updates the bar while it is showing.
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

    // --- the action-button order, shared by the on-screen buttons and the kick keys -------------
    /// One held button order: the order itself (empty when nothing is held) and when it began.
    struct HeldOrder {
        std::optional<KickData>& kickData;
        std::int64_t& startTouchTime;
        bool charging;  ///< power grows while held (else fixed powers)
    };
    enum class ActionButton { KICK, JUMP_KICK, BLOCK };

    /// A press of an action button: a serving character kicks whichever button it is.
    void PressActionButton(HeldOrder held, ActionButton button);
    void ButtonPress(HeldOrder held, CharacterAction action, bool isPowerfulKick);
    void ButtonRelease(HeldOrder held);
    /// The per-frame charge of a held kick or jump kick.
    void ChargeHeldOrder(HeldOrder held);
    /// Reads the kick keys: presses and releases go through the button order.
    void ReadActionKeys(HeldOrder held);
    /// Starting power of a button order.
    static float GetPower(CharacterAction action, bool charging);

private:
    void OnPlayerAction();
};

}  // namespace sky
