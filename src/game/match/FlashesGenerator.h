#pragma once
// Camera flashes in the stands during a match.
//
// Each of the three stands (left, right, top) flashes on its own: after a random pause of 0.4 to
// 2.0 s one flash appears at a random spot of the stand, stays 0.05 s and goes, and the next
// pause begins. Every draw comes from the engine's seeded random source, so a match with the same
// seed flashes the same way. Positions are world units; flashes are children of the generator.

#include <array>

#include "platform/loop/Routine.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class SceneObject;
}

namespace sky {

class FlashesGenerator : public eng::Component {
public:
    static constexpr const char* FLASH_PREFAB = "Prefabs/PhotoFlashPrefab";
    static constexpr const char* FLASH_PICTURE = "Effects/PhotoFlash";

    static constexpr float MIN_FLASH_DELAY = 0.4f;
    static constexpr float MAX_FLASH_DELAY = 2.0f;
    static constexpr float FLASH_DURATION = 0.05f;
    static constexpr float LEFT_TRIBUNE_X_MIN = -10.0f, LEFT_TRIBUNE_X_MAX = -1.2f;
    static constexpr float LEFT_TRIBUNE_Y_MIN = 2.2f, LEFT_TRIBUNE_Y_MAX = 4.3f;
    static constexpr float RIGHT_TRIBUNE_X_MIN = 1.2f, RIGHT_TRIBUNE_X_MAX = 10.0f;
    static constexpr float RIGHT_TRIBUNE_Y_MIN = 2.2f, RIGHT_TRIBUNE_Y_MAX = 4.3f;
    static constexpr float TOP_TRIBUNE_X_MIN = -4.0f, TOP_TRIBUNE_X_MAX = 4.0f;
    static constexpr float TOP_TRIBUNE_Y_MIN = 5.6f, TOP_TRIBUNE_Y_MAX = 5.9f;

    enum class Tribune { LEFT = 0, RIGHT = 1, TOP = 2 };

    explicit FlashesGenerator(eng::SceneObject& owner) : eng::Component(owner) {}

    /// The current flash of each stand, or null between flashes.
    eng::SceneObject* flashLeftTribuneGO = nullptr;
    eng::SceneObject* flashRightTribuneGO = nullptr;
    eng::SceneObject* flashTopTribuneGO = nullptr;

    /// Stops all three stands; no flash appears afterwards and a showing one goes at once.
    void StopFlashes();
    bool IsFlashing() const;

    /// Registers the flash template (again after an engine reset; Start does it on demand).
    static void RegisterTemplate();

    void Start() override;

private:
    eng::Routine FlashSequence(Tribune tribune, float firstDelay);
    eng::SceneObject*& Current(Tribune tribune);

    std::array<eng::RoutineHandle, 3> sequences_{};
    // Each stand's flash object, made at its first flash and then shown and hidden, so that a
    // match makes no new objects for its flashes.
    std::array<eng::SceneObject*, 3> made_{};
    bool stopped_ = false;
};

}  // namespace sky
