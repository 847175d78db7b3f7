#pragma once
// Turns the level-based bot's orders into actions of its character.

#include <functional>

#include "game/core/SharedTypes.h"

namespace sky {

class Character;

class BotActionManager {
public:
    /// Above these powers a kick is a powerful one (its strong animation and toss).
    static constexpr float JUMP_KICK_POWEFUL_VALUE = 8.0f;
    static constexpr float KICK_POWEFUL_VALUE = 8.0f;
    static constexpr float SERVE_POWEFUL_VALUE = 9.0f;

    explicit BotActionManager(Character* botCharacter) : bot(botCharacter) {}

    /// Asks for IDLE (the character ignores it while walking or in the middle of an action).
    void Idle();
    /// Walks to court x (at the nearest reachable spot when x lies inside the net limit), then
    /// calls `onMovingDone` if given.
    void Move(float x, std::function<void()> onMovingDone);
    void JumpKick(float angle, float power);
    void SimpleKick(float angle, float power);
    void Block(float angle, float power);
    /// Serves, but only while the character stands ready to serve: a late or repeated order
    /// never strikes a ball that is already in play.
    void Serve(float angle, float power);

    /// The spot a walk to `x` can actually reach: a character cannot step closer to the net than
    /// its limit, so a target inside it would never count as reached.
    static float ReachableX(const Character& character, float x);

    Character* bot = nullptr;
};

}  // namespace sky
