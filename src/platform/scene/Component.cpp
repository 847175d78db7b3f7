/*
 * Registers a component with its scene on construction and, on destruction, stops its timed
 * sequences before unregistering it.
 */
#include "platform/scene/Component.h"

#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace eng {
namespace {
std::uint64_t g_nextCreationIndex = 1;
}

Component::Component(SceneObject& owner) : owner_(&owner), creationIndex_(g_nextCreationIndex++) {
    owner.GetScene().Register(*this);
}

Component::~Component() {
    if (Engine::Exists()) Engine::Instance().Sched().StopAll(this);
    // The owner and its scene must still be alive here, as the scene is reached through owner_.
    owner_->GetScene().Unregister(*this);
}

Scene& Component::scene() const {
    return owner_->GetScene();
}

bool Component::IsActiveAndEnabled() const {
    return enabled && owner_->ActiveInHierarchy();
}

}  // namespace eng
