/*
 * Connects the match, the decision maker and the bot's character. Notifications of the player's
 * kicks go into botAI, whose orders come back through delegates that pass isActive_ and then
 * actionManager. Walks to the serve or start spot are ordered from the character directly, and
 * moveGeneration_ tells a current walk's completion from an outdated one. Until Init has run there
 * is no bot and no actionManager, so orders and updates do nothing.
 */
#include "game/bot/BotControl.h"

#include "game/character/Character.h"
#include "platform/core/Engine.h"

namespace sky {

BotControl::BotControl(eng::SceneObject& owner)
    : eng::Component(owner), botLevelManager(std::make_unique<BotLevelManager>()) {
    WireDecisionMaker();
}

BotControl::~BotControl() = default;

void BotControl::WireDecisionMaker() {
    // Every order passes the driver's switch: a driver that is off never reaches its character.
    botAI.delegateMove = [this](float x, std::function<void()> onMovingDone) {
        if (isActive_ && actionManager) actionManager->Move(x, std::move(onMovingDone));
    };
    botAI.delegateJumpKick = [this](float angle, float power) {
        if (isActive_ && actionManager) actionManager->JumpKick(angle, power);
    };
    botAI.delegateSimpleKick = [this](float angle, float power) {
        if (isActive_ && actionManager) actionManager->SimpleKick(angle, power);
    };
    botAI.delegateBlockKick = [this](float angle, float power) {
        if (isActive_ && actionManager) actionManager->Block(angle, power);
    };
    botAI.delegateServe = [this](float angle, float power) {
        if (isActive_ && actionManager) actionManager->Serve(angle, power);
    };
}

void BotControl::Init(Character* botCharacter, Character* player, Ball* matchBall,
                      AIControlMode controlMode) {
    bot = botCharacter;
    playerCharacter = player;
    ball = matchBall;
    mode = controlMode;
    // Made before botAI.Init, which is given the raw pointer; this assignment destroys the manager
    // made by the constructor.
    botLevelManager = std::make_unique<BotLevelManager>();
    botAI.Init(bot, playerCharacter, ball, botLevelManager.get());
    actionManager = std::make_unique<BotActionManager>(bot);
    if (playerCharacter) {
        std::weak_ptr<int> alive = alive_;
        playerCharacter->delegateKick = [alive, this](CharacterAction action) {
            // The token is tested before isActive_, because reading a member of a destroyed driver
            // would already be an error.
            if (!alive.expired() && isActive_) botAI.KickActionTrigger(action);
        };
        playerCharacter->delegatePrepareKick = [alive, this](CharacterAction action) {
            if (!alive.expired() && isActive_) botAI.PrepareKickActionTrigger(action);
        };
    }
}

BotLevel BotControl::GetBotLevel() const {
    return botLevelManager->GetLevel();
}

void BotControl::UpdateBotLevel(MatchResultStatus matchResult) {
    botLevelManager->UpdateLevel(matchResult);
}

void BotControl::IsActive(bool value) {
    isActive_ = value;
    botAI.SetActive(value);
    if (!value) StopDriverMoves();
}

void BotControl::StopDriverMoves() {
    // Raised even when no engine exists. Stopping the handle cancels only a walk still waiting out
    // its delay; one already started goes on, but its completion now carries an old number.
    ++moveGeneration_;
    if (!eng::Engine::Exists()) return;
    eng::Sched().Stop(moveHandle_);
    moveHandle_ = {};
}

void BotControl::MoveToServe(std::optional<TutorialStage::Stage>, float delay) {
    if (!isActive_ || !bot) return;
    botAI.PrepareForDriverMove();
    StopDriverMoves();
    std::weak_ptr<int> alive = alive_;
    // Read after StopDriverMoves has raised it: if this walk takes 5 and a later
    // MoveToStartPosition makes it 6, the completion returns without serving.
    const std::uint64_t generation = moveGeneration_;
    // The character keeps this completion after arriving; only this very walk may start the serve.
    moveHandle_ = bot->MoveToStartPositionForServe(delay, [alive, this, generation]() {
        if (alive.expired() || !isActive_ || generation != moveGeneration_) return;
        botAI.StartServeAction(SERVE_ACTION_DELAY);
    });
}

void BotControl::MoveToStartPosition() {
    if (!isActive_ || !bot) return;
    botAI.PrepareForDriverMove();
    StopDriverMoves();
    moveHandle_ = bot->MoveToPosition(bot->GetStartRoundPosition(), true, START_POSITION_MOVE_DELAY);
}

void BotControl::Update() {
    if (!isActive_ || !bot || !actionManager) return;
    // After a strike the character's currentAction stays that strike until an IDLE order is
    // accepted, and energy comes back only in IDLE.
    actionManager->Idle();
    botAI.Update();
}

void BotControl::OnDestroy() {
    // The characters may outlive this driver within the same frame: leave them nothing to call.
    alive_.reset();
    botAI.SetActive(false);
    StopDriverMoves();
}

}  // namespace sky
