/*
 * Picks a fixed kick angle from the action and, for kicks, the distance from the net.
 */
#include "game/control/ControlUtils.h"

#include <cmath>

namespace sky {

float ControlUtils::GetAngle(float positionX, CharacterAction action) {
    const float x = std::fabs(positionX);
    switch (action) {
        case CharacterAction::BASE_KICK:
            if (x < POSITION_1) return POSITION_1_BASE_KICK_ANGLE;
            if (x < POSITION_2) return POSITION_2_BASE_KICK_ANGLE;
            // Distances from 300 up to 500, and beyond 800, fall through to 50 degrees: x = -400
            // gives 50, x = 500 gives 45.
            if (x >= POSITION_3_MIN && x <= POSITION_3_MAX) return POSITION_3_BASE_KICK_ANGLE;
            return BASE_KICK_ANGLE;
        case CharacterAction::BASE_JUMP_KICK:
            return x < POSITION_1 ? NEAR_NET_JUMP_KICK_ANGLE : BASE_JUMP_ANGLE;
        case CharacterAction::BLOCK:
            return BLOCK_ANGLE;
        default:
            return BASE_KICK_ANGLE;
    }
}

}  // namespace sky
