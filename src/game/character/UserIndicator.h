#pragma once
// The marker over the player's character ("Character/Indicator"), MAGIC_NUMBER units above it.

#include "platform/scene/Component.h"

namespace sky {

class UserIndicator : public eng::Component {
public:
    static constexpr float MAGIC_NUMBER = 350.0f;
    static constexpr const char* PICTURE = "Character/Indicator";

    explicit UserIndicator(eng::SceneObject& owner) : eng::Component(owner) {}

    void SetTarget(eng::SceneObject* followed) { target = followed; }
    void Show();
    void Hide();
    bool IsShown() const;

    eng::SceneObject* target = nullptr;

    void LateUpdate() override;
};

}  // namespace sky
