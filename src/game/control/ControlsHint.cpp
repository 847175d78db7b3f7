#include "game/control/ControlsHint.h"

#include "game/core/PlayerPrefExtension.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {
// Frame steps of 1/60 s do not add up to whole seconds exactly.
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

ControlsHint::ControlsHint(eng::SceneObject& owner) : eng::Component(owner) {}

void ControlsHint::ShowOnce() {
    if (IsShown() || storeKey.empty() || PlayerPrefExtension::GetBool(storeKey, false)) return;
    PlayerPrefExtension::SetBool(storeKey, true);
    visibleSeconds_ = 0.0;
    SetShown(true);
}

void ControlsHint::Update() {
    // Runs only while the hint's object is in an active hierarchy, i.e. while it can be seen.
    if (!IsShown()) return;
    // A paused match puts its own panel and the word PAUSED where the card is: the card steps
    // aside and comes back, with the time it had left, when play goes on.
    if (panel) panel->SetActive(!eng::Time().IsPaused());
    visibleSeconds_ += static_cast<double>(eng::Time().DeltaTime());
    if (visibleSeconds_ >= SHOW_SECONDS - TIME_EPSILON) Dismiss();
}

void ControlsHint::OnPlayerAction() {
    if (IsShown() && visibleSeconds_ >= MIN_SHOW_SECONDS - TIME_EPSILON) Dismiss();
}

void ControlsHint::Dismiss() {
    SetShown(false);
}

bool ControlsHint::IsShown() const {
    return panel ? shown_ : gameObject().visible;
}

void ControlsHint::SetShown(bool shown) {
    shown_ = shown;
    if (panel)
        panel->SetActive(shown && !eng::Time().IsPaused());
    else
        gameObject().visible = shown;
}

}  // namespace sky
