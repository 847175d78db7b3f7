#pragma once
// A kick zone of a character: a trigger collider on a child of the character that hands every
// touch of the ball (on entering and on every frame of overlap) to its character together with
// the action the zone stands for. Whether the touch strikes is the character's decision.

#include "game/core/SharedTypes.h"
#include "platform/scene/Component.h"

namespace eng {
class Collider;
}

namespace sky {

class Character;

class Collision : public eng::Component {
public:
    Collision(eng::SceneObject& owner, CharacterAction zoneAction)
        : eng::Component(owner), action(zoneAction) {}

    /// Set by the character when it is set up; a zone without one reports nothing.
    Character* character = nullptr;
    CharacterAction action;

    void OnTriggerEnter(eng::Collider& other) override { Forward(other); }
    void OnTriggerStay(eng::Collider& other) override { Forward(other); }

private:
    void Forward(eng::Collider& other);
};

}  // namespace sky
