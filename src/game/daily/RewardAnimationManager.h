#pragma once
// Reward icons that fly from where a reward was won to the balance it goes to: five icons, one
// after the other, in real time (so they fly while an advertisement has frozen the game). The
// caller counts the shown balance up as they land; the stored balance is already paid.

#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace eng {
class SceneObject;
}

namespace sky {

class RewardAnimationManager {
public:
    static constexpr int ICONS_COUNT = 5;
    static constexpr float FLIGHT_SECONDS = 0.6f;
    static constexpr float STEP_SECONDS = 0.09f;
    static constexpr float ICON_SIZE = 70.0f;

    /// Flies ICONS_COUNT copies of `picture` from `fromWorld` to `toWorld`, as children of
    /// `parent` (they go with it if it is destroyed first). `onArrive(i)` runs as icon i (0 to 4)
    /// lands; the last call has i == ICONS_COUNT - 1.
    static void Animate(eng::SceneObject& parent, const std::string& picture, eng::Vec2 fromWorld,
                        eng::Vec2 toWorld, std::function<void(int index)> onArrive = {});
    /// Seconds from the start until the last icon has landed.
    static float TotalSeconds() { return FLIGHT_SECONDS + STEP_SECONDS * (ICONS_COUNT - 1); }
};

}  // namespace sky
