#pragma once
// The button scheme: move buttons plus three action buttons (kick, jump kick, block). A button
// either charges the kick's power while held (power button type) or kicks at a fixed power.
//
// A press orders the kick at once at its starting power; while the button is held the power
// grows from 0 to 10 over ACTION_TOUCH_DELAY milliseconds and refines the pending order, so the
// kick gets the power reached when the foot meets the ball. One button is held at a time: a
// second press is ignored and releasing any of them ends the held order.

#include <cstdint>
#include <optional>

#include "game/control/BaseUserCharacterControl.h"

namespace sky {

class ButtonsCharacterControl : public BaseUserCharacterControl {
public:
    static constexpr std::int32_t ACTION_TOUCH_DELAY = 100;  ///< ms of holding for a full charge
    static constexpr float BASE_KICK_POWER = 4.0f;
    static constexpr float BASE_KICK_MAX_POWER = 10.0f;
    static constexpr float BASE_BLOCK_POWER = 2.0f;
    /// Behind this x a kick is powerful; in front of it a jump kick is.
    static constexpr float POWERFUL_POSITION = -450.0f;

    explicit ButtonsCharacterControl(eng::SceneObject& owner);

    TouchView* kickButton = nullptr;
    TouchView* jumpKickButton = nullptr;
    TouchView* blockButton = nullptr;
    /// The order of the held button; empty when none is held.
    std::optional<KickData> kickData;
    /// Device clock when the held button was pressed (ms), 0 when none is.
    std::int64_t startTouchTime = 0;

    /// Wires the buttons (once; also done at Start).
    void Setup();

    void KickPress() { PressActionButton(Held(), ActionButton::KICK); }
    void JumpKickPress() { PressActionButton(Held(), ActionButton::JUMP_KICK); }
    void BlockPress() { PressActionButton(Held(), ActionButton::BLOCK); }
    void Release() { ButtonRelease(Held()); }

    void Start() override;

protected:
    void isActiveActionButtons(bool active) override;
    void UpdateStateKickView(bool enable) override;
    void SchemeUpdate() override;

private:
    HeldOrder Held() { return {kickData, startTouchTime, isPowerEnable}; }
    bool wired_ = false;
};

}  // namespace sky
