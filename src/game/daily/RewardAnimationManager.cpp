/*
 * Launches a staggered group of icon objects from one point to another with tweens, all set up in
 * a single call. Each icon starts a little later than the one before, then destroys itself on
 * landing and reports its index.
 */
#include "game/daily/RewardAnimationManager.h"

#include <cmath>
#include <memory>

#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Tween.h"

namespace sky {

void RewardAnimationManager::Animate(eng::SceneObject& parent, const std::string& picture,
                                     eng::Vec2 fromWorld, eng::Vec2 toWorld,
                                     std::function<void(int index)> onArrive) {
    eng::Scene& scene = parent.GetScene();
    // One function object shared by the landing callbacks, so any state it holds carries over from
    // icon to icon.
    auto arrive = std::make_shared<std::function<void(int)>>(std::move(onArrive));
    for (int i = 0; i < ICONS_COUNT; ++i) {
        eng::SceneObject& icon = scene.CreateObject("RewardIcon", &parent);
        icon.sortingLayer.clear();
        icon.sortingOrder = 10;
        icon.AddComponent<eng::Sprite>(picture, eng::Vec2{ICON_SIZE, ICON_SIZE});
        // A small fan around the origin, so five icons read as five.
        const float angle = 0.9f + 1.1f * static_cast<float>(i);
        // The angles step by 1.1 radians from 0.9 to 5.3, less than a full turn, so no two icons
        // overlap exactly.
        icon.SetWorldPosition(fromWorld + eng::Vec2{std::cos(angle), std::sin(angle)} * 0.35f);
        icon.SetLocalScale({0.7f, 0.7f});
        eng::TweenScale(icon, {1.0f, 1.0f}, 0.2f);
        // Icon 4 waits 0.36 s and lands at 0.96 s.
        eng::TweenWorldPosition(icon, toWorld, FLIGHT_SECONDS,
                                eng::TweenOptions()
                                    .Eased(eng::Ease::QuadIn)
                                    .Delayed(STEP_SECONDS * static_cast<float>(i))
                                    .Then([&icon, &scene, arrive, i] {
                                        scene.Destroy(icon);
                                        if (*arrive) (*arrive)(i);
                                    }));
    }
}

}  // namespace sky
