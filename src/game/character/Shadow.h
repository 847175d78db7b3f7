#pragma once
// A character's shadow: a soft ellipse on the ground line under it that shrinks as the
// character rises.
//
// The size follows the character's feet: s = (feet y - END_POSITION) / |feet y at the last touch
// of the ground - END_POSITION|, so it is 1 when standing where it last landed and goes toward 0
// as the feet rise toward END_POSITION. Before the first touch it keeps the picture's size.

#include "platform/scene/Component.h"

namespace sky {

class ResolutionManager;

class Shadow : public eng::Component {
public:
    static constexpr float END_POSITION = 40.0f;
    static constexpr const char* PICTURE = "Character/Shadow";

    explicit Shadow(eng::SceneObject& owner);

    /// The object followed, and how far below its origin its feet are (court units).
    void SetTarget(eng::SceneObject* followed, float feetBelowOrigin = 0.0f);
    /// The feet height at the last touch of the ground.
    void SetStartTargetPositionY(float value) { startTargetPositionY = value; }
    void Show(bool show);

    eng::SceneObject* target = nullptr;
    float startTargetPositionY = 0.0f;

    void LateUpdate() override;

private:
    float feetBelowOrigin_ = 0.0f;
    ResolutionManager* resolution_ = nullptr;
};

}  // namespace sky
