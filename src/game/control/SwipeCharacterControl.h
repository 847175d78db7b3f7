#pragma once
// The swipe scheme: move buttons plus swipes anywhere on the player's half for kicks
// (SwipeCursorKick). The order of a swipe is given while the finger moves (or on release for a
// short swipe) and refined on every later drag frame until the kick meets the ball.
//
// The desktop kick keys work here too, as a button scheme that charges power while held.

#include <cstdint>
#include <optional>

#include "game/control/BaseUserCharacterControl.h"

namespace sky {

class SwipeCursorKick;

class SwipeCharacterControl : public BaseUserCharacterControl {
public:
    explicit SwipeCharacterControl(eng::SceneObject& owner);

    SwipeCursorKick* swipeKick = nullptr;
    /// The order of the current swipe (kept until the next order).
    std::optional<KickData> kickData;

    /// Wires the swipe's notifications (once; also done at Start).
    void Setup();

    void Start() override;

protected:
    void isActiveActionButtons(bool active) override;
    void UpdateStateKickView(bool enable) override;
    void SchemeUpdate() override;

private:
    HeldOrder KeyOrder() { return {keyKickData_, keyStartTouchTime_, true}; }

    std::optional<KickData> keyKickData_;
    std::int64_t keyStartTouchTime_ = 0;
    bool wired_ = false;
};

}  // namespace sky
