/*
 * Creates all the icons at once under the given layer and gives each a tween with a later start
 * than the one before. Each tween's end removes its icon and reports the landing, and the last one
 * also reports the end of the whole flight.
 */
#include "game/core/RewardAnimationManager.h"

#include <memory>

#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Tween.h"

namespace sky {

void RewardAnimationManager::Fly(eng::SceneObject& layer, const std::string& icon, eng::Vec2 fromWorld,
                                 eng::Vec2 toWorld, std::function<void(int)> arrived,
                                 std::function<void()> done) {
    eng::Scene& scene = layer.GetScene();
    // The callbacks outlive this call, so they are held by shared pointers. All the tweens use the
    // same copy, and state kept inside a callable carries over from one landing to the next.
    auto arrivedShared = std::make_shared<std::function<void(int)>>(std::move(arrived));
    auto doneShared = std::make_shared<std::function<void()>>(std::move(done));
    for (int i = 0; i < ICONS_COUNT; ++i) {
        eng::SceneObject& flying = scene.CreateObject("RewardIcon", &layer);
        flying.AddComponent<eng::Sprite>(icon, eng::Vec2{ICON_SIZE, ICON_SIZE});
        // A small fan at the start, so the five read as several icons and not one.
        const float spread = 0.12f * static_cast<float>(i - ICONS_COUNT / 2);
        // The offsets run from -0.24 to 0.24 in steps of 0.12, and the outer icons start about
        // 0.029 higher than the middle one.
        flying.SetWorldPosition({fromWorld.x + spread, fromWorld.y + 0.5f * spread * spread});
        eng::SceneObject* self = &flying;
        eng::TweenWorldPosition(flying, toWorld, FLIGHT_SECONDS,
                                eng::TweenOptions()
                                    .Eased(eng::Ease::QuadIn)
                                    .Delayed(DEPARTURE_GAP_SECONDS * static_cast<float>(i))
                                    .Then([self, i, arrivedShared, doneShared] {
                                        self->SetActive(false);
                                        // `self` must not be used past this point; the callbacks
                                        // below need only the captured index and shared pointers.
                                        self->GetScene().Destroy(*self);
                                        if (*arrivedShared) (*arrivedShared)(i);
                                        // Flights are equally long and start 0.08 seconds apart,
                                        // so the highest index lands last, at about 0.87 seconds,
                                        // and done follows its arrived call.
                                        if (i == ICONS_COUNT - 1 && *doneShared) (*doneShared)();
                                    }));
    }
}

}  // namespace sky
