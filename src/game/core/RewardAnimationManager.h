#pragma once
// Reward icons that fly from where a reward is shown to the balance it goes to: a few copies of
// the icon leave one after the other, and the caller counts the shown balance up as each lands.
// Only a picture: whatever they stand for has been stored before they leave. They fly in real
// time and go with the object they fly over, so a screen that is left takes them along.
//
//   sky::RewardAnimationManager::Fly(panel, "UI/Common/ic_coin", from, to,
//                                    [&](int i) { shown += step; }, [&] { shown = exact; });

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
    static constexpr float ICON_SIZE = 64.0f;
    /// Seconds of one flight, and between two departures.
    static constexpr float FLIGHT_SECONDS = 0.55f;
    static constexpr float DEPARTURE_GAP_SECONDS = 0.08f;

    /// Flies ICONS_COUNT copies of `icon` from `fromWorld` to `toWorld` as children of `layer`
    /// (drawn on its sorting layer). `arrived(index)` runs as icon `index` (0 first) lands, and
    /// `done` after the last one has.
    static void Fly(eng::SceneObject& layer, const std::string& icon, eng::Vec2 fromWorld, eng::Vec2 toWorld,
                    std::function<void(int index)> arrived, std::function<void()> done = {});
};

}  // namespace sky
