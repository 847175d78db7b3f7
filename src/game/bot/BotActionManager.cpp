/*
 * Guards the bot's orders and passes them to its character, dropping them while `bot` is null.
 * Strikes first end the walk under way, then go out with the powerful flag worked out from power;
 * a block is never powerful.
 */
#include "game/bot/BotActionManager.h"

#include <spdlog/spdlog.h>

#include "game/character/Character.h"

namespace sky {

float BotActionManager::ReachableX(const Character& character, float x) {
    // Aim a tolerance beyond the limit, so the whole arrival band lies where the character may stand.
    const float nearest = Character::CHARACTER_DISTANCE_TO_NET_BIG_SIZE + Character::POSITION_VALUE;
    // With a limit of 100 and a tolerance of 10, a left-side target of -50 becomes -110, whose
    // arrival band runs from -120 to -100.
    if (character.side == Side::LEFT) return x > -nearest ? -nearest : x;
    return x < nearest ? nearest : x;
}

void BotActionManager::Idle() {
    if (bot) bot->HandleAction(CharacterAction::IDLE, 0.0f);
}

void BotActionManager::Move(float x, std::function<void()> onMovingDone) {
    if (!bot) return;
    bot->MoveToPosition(ReachableX(*bot, x), false, std::move(onMovingDone));
}

void BotActionManager::JumpKick(float angle, float power) {
    if (!bot) return;
    bot->StopMove();
    bot->HandleAction(CharacterAction::BASE_JUMP_KICK, angle, power, power > JUMP_KICK_POWEFUL_VALUE);
}

void BotActionManager::SimpleKick(float angle, float power) {
    if (!bot) return;
    bot->StopMove();
    bot->HandleAction(CharacterAction::BASE_KICK, angle, power, power > KICK_POWEFUL_VALUE);
}

void BotActionManager::Block(float angle, float power) {
    if (!bot) return;
    bot->StopMove();
    bot->HandleAction(CharacterAction::BLOCK, angle, power, false);
}

void BotActionManager::Serve(float angle, float power) {
    if (!bot) return;
    // HandleAction passes SERVE on without checking the stance, so the check has to be made here.
    if (!bot->ReadyToServe()) {
        spdlog::debug("BotActionManager: serve order dropped, the bot is not waiting to serve");
        return;
    }
    bot->StopMove();
    bot->HandleAction(CharacterAction::SERVE, angle, power, power > SERVE_POWEFUL_VALUE);
}

}  // namespace sky
