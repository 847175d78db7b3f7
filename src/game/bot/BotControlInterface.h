#pragma once
// How the match talks to its bot. Two drivers stand behind this interface: BotControl (the
// level-based bot) and AICharacterControl (the older one, also the tutorial's coach).

#include <optional>

#include "game/core/SharedTypes.h"
#include "game/core/TutorialStageId.h"

namespace sky {

class Character;
class Ball;

enum class AIControlMode { TUTORIAL = 0, GAMEPLAY = 1 };

/// Receives the bot's levels from the match (declared by the match as Gameplay.AILevelListener).
class AILevelListener {
public:
    virtual ~AILevelListener() = default;
    virtual void ChangeRoundLevel(int roundLevel) = 0;
    virtual void SetMatchLevel(int matchLevel) = 0;
};

class BotControlInterface {
public:
    virtual ~BotControlInterface() = default;
    virtual void Init(Character* bot, Character* playerCharacter, Ball* ball, AIControlMode mode) = 0;
    virtual BotLevel GetBotLevel() const = 0;
    /// `matchResult` is the player's result.
    virtual void UpdateBotLevel(MatchResultStatus matchResult) = 0;
    /// The ball has been struck from the other side, at this angle.
    virtual void TriggerAction(float angle) = 0;
    /// Switches the driver on or off; while off it issues no orders at all.
    virtual void IsActive(bool value) = 0;
    virtual bool IsActive() const = 0;
    virtual void StopActions() = 0;
    virtual void MoveToServe(std::optional<TutorialStage::Stage> stage, float delay) = 0;
    virtual void MoveToStartPosition() = 0;
    virtual AILevelListener* GetAILevelListener() = 0;
    virtual void OnChangeGameplayStatus(GameplayStatus status) = 0;
};

}  // namespace sky
