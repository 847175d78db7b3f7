#pragma once
// Kick angles of the button schemes (and of the bot), chosen by where the character stands: the
// closer to the net, the steeper a ground kick has to rise to clear it, while a jump kick near
// the net can be hit almost flat.

#include "game/character/Character.h"
#include "game/core/SharedTypes.h"

namespace sky {

class ControlUtils {
public:
    // Distances from the net, court units.
    static constexpr float POSITION_1 = 150.0f;
    static constexpr float POSITION_2 = 300.0f;
    static constexpr float POSITION_3_MIN = 500.0f;
    static constexpr float POSITION_3_MAX = 800.0f;

    // Angles, degrees above the horizontal.
    static constexpr float POSITION_1_BASE_KICK_ANGLE = 75.0f;
    static constexpr float POSITION_2_BASE_KICK_ANGLE = 65.0f;
    static constexpr float POSITION_3_BASE_KICK_ANGLE = 45.0f;
    static constexpr float BASE_KICK_ANGLE = 50.0f;
    static constexpr float NEAR_NET_JUMP_KICK_ANGLE = 5.0f;
    static constexpr float BASE_JUMP_ANGLE = 10.0f;
    static constexpr float BLOCK_ANGLE = 0.0f;

    /// The kick angle of `action` for a character at court x `positionX` (either side: only the
    /// distance from the net counts).
    static float GetAngle(float positionX, CharacterAction action);
    /// The kick angle of `action` for `character` at its current local x.
    static float GetAngle(const Character& character, CharacterAction action) {
        return GetAngle(character.X(), action);
    }
    /// As above; a missing character counts as standing at the net.
    static float GetAngle(const Character* character, CharacterAction action) {
        return GetAngle(character ? character->X() : 0.0f, action);
    }
};

}  // namespace sky
