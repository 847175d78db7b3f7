#include "game/character/UserIndicator.h"

#include "platform/scene/SceneObject.h"

namespace sky {

void UserIndicator::Show() {
    gameObject().SetActive(true);
}
void UserIndicator::Hide() {
    gameObject().SetActive(false);
}
bool UserIndicator::IsShown() const {
    return gameObject().ActiveSelf();
}

void UserIndicator::LateUpdate() {
    if (!target) return;
    eng::SceneObject& self = gameObject();
    // Straight above the target in its parent's units, whatever object this one hangs under.
    const eng::Vec2 local = target->LocalPosition() + eng::Vec2{0.0f, MAGIC_NUMBER};
    const eng::Vec2 world = target->Parent() ? target->Parent()->TransformPoint(local) : local;
    self.SetWorldPosition(world);
}

}  // namespace sky
