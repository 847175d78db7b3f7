#include "game/character/Shadow.h"

#include <cmath>

#include "game/court/CourtLayout.h"
#include "game/court/ResolutionManager.h"
#include "platform/scene/SceneObject.h"

namespace sky {

Shadow::Shadow(eng::SceneObject& owner) : eng::Component(owner) {
    resolution_ = owner.GetComponent<ResolutionManager>();
}

void Shadow::SetTarget(eng::SceneObject* followed, float feetBelowOrigin) {
    target = followed;
    feetBelowOrigin_ = feetBelowOrigin;
}

void Shadow::Show(bool show) {
    gameObject().visible = show;
}

void Shadow::LateUpdate() {
    if (!target) return;
    eng::SceneObject& self = gameObject();
    // The target's place in this object's parent's units (both usually live on the same canvas).
    const eng::Vec2 world = target->WorldPosition();
    const eng::Vec2 here = self.Parent() ? self.Parent()->InverseTransformPoint(world) : world;
    const float ground = resolution_ ? resolution_->GetGroundPositionY() : court::GROUND_Y;
    self.SetLocalPosition({here.x, ground});

    if (startTargetPositionY == 0.0f) return;
    const float reference = std::fabs(startTargetPositionY - END_POSITION);
    if (reference <= 0.0f) return;
    const float feet = here.y - feetBelowOrigin_;
    // A negative ratio would only mirror the round picture; its size is what matters.
    const float s = std::fabs((feet - END_POSITION) / reference);
    self.SetLocalScale({s, s});
}

}  // namespace sky
