#pragma once
// What every screen controller shares. It sits in core/ so that the screens of every folder
// (daily tasks, league, leaderboard, the shell's own) derive from it; what it does needs only the
// engine and the store:
//
// - The device back key (Escape on the desktop) calls OnHardwareBackClick once per press.
// - Application pause and resume go to the ad mediation service, which wants to hear of them.
// - Regaining the focus writes 0 as the stored difference between local and server time, so the
//   protected clock follows the device's clock again.
//
// A derived screen that has per-frame work of its own overrides Update and calls
// BaseUIController::Update() first, or the back key goes unheard.

#include "platform/scene/Component.h"

namespace sky {

class BaseUIController : public eng::Component {
public:
    explicit BaseUIController(eng::SceneObject& owner);

    /// The device back key. The default does nothing (a screen where back means nothing).
    virtual void OnHardwareBackClick() {}

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;
};

}  // namespace sky
