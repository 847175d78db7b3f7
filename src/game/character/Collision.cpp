/*
 * Filters touches by tag and passes the ball's to the character, checked first because it may be
 * null.
 */
#include "game/character/Collision.h"

#include "game/character/Character.h"
#include "game/court/CourtLayout.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace sky {

void Collision::Forward(eng::Collider& other) {
    if (character && other.gameObject().tag == court::TAG_BALL) character->OnCollisionForKick(action);
}

}  // namespace sky
