/*
 * Shows a countdown on a label and runs a stored action once the count is a second past zero.
 * SetTimeToRegenInSec starts it; Update then lowers the value frame by frame.
 */
#include "game/daily/GlobalEnergyTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

GlobalEnergyTimer::GlobalEnergyTimer(eng::SceneObject& owner, eng::Text* label)
    : eng::Component(owner), label_(label) {}

void GlobalEnergyTimer::SetTimeToRegenInSec(float timeToRegen,
                                            std::function<void()> onGlobalEnergyRegenerated) {
    timeToRegen_ = timeToRegen;
    onRegenerated_ = std::move(onGlobalEnergyRegenerated);
    gameObject().SetActive(timeToRegen_ > 0.0);
    if (label_) label_->text = Format(timeToRegen_);
}

// Both parts round down, so 125.9 gives "02:05"; the clamp holds "00:00" while the count runs
// below zero.
std::string GlobalEnergyTimer::Format(double seconds) {
    const double t = std::max(0.0, seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(std::floor(t / 60.0)),
                  static_cast<int>(std::floor(std::fmod(t, 60.0))));
    return text;
}

void GlobalEnergyTimer::Update() {
    // Real time: the dialog counts while a frozen game waits under it.
    timeToRegen_ -= eng::Engine::Instance().Time().UnscaledDeltaTime();
    if (label_) label_->text = Format(timeToRegen_);
    if (timeToRegen_ > -1.0) return;
    // Reset before the action runs, so that a new time set by the action is kept.
    timeToRegen_ = 0.0;
    // Called through a copy, since the action may replace onRegenerated_ while it runs.
    if (auto action = onRegenerated_) action();
}

}  // namespace sky
