#include "game/core/LocalizeString.h"

#include "game/core/LocalizationManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

LocalizeString::LocalizeString(eng::SceneObject& owner, std::string stringKey, bool upperCase)
    : eng::Component(owner), key(std::move(stringKey)), isUppercase(upperCase) {}

void LocalizeString::Start() {
    auto* label = gameObject().GetComponent<eng::Text>();
    if (!label) label = &gameObject().AddComponent<eng::Text>();
    label->text = LocalizationManager::GetLocalizeString(key);
    // The label upper-cases at drawing time, which leaves rich-text tags in the text alone.
    label->uppercase = isUppercase;
}

}  // namespace sky
