#pragma once
// The level-based bot driver.
//
// BotControl feeds the player's kicks to its decision maker (BotAI), turns the decision maker's
// orders into character actions through BotActionManager, and owns the BotLevelManager whose
// stored level rises and falls with the player's results. It lives as a component on the match
// scene's object "BotControl".

#include <cstdint>
#include <memory>

#include "game/bot/BotAI.h"
#include "game/bot/BotActionManager.h"
#include "game/bot/BotControlInterface.h"
#include "game/bot/BotLevelManager.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace sky {

class BotControl : public eng::Component, public BotControlInterface {
public:
    /// Seconds the bot waits at its serve spot before it serves.
    static constexpr float SERVE_ACTION_DELAY = 1.0f;
    static constexpr float START_POSITION_MOVE_DELAY = 0.2f;

    explicit BotControl(eng::SceneObject& owner);
    ~BotControl() override;

    // --- BotControlInterface -------------------------------------------------------------------
    /// Stores the references, reads the stored level, and routes the player's kick and
    /// prepare-kick notifications to the decision maker (replacing what was there).
    void Init(Character* botCharacter, Character* player, Ball* matchBall,
              AIControlMode controlMode) override;
    BotLevel GetBotLevel() const override;
    void UpdateBotLevel(MatchResultStatus matchResult) override;
    void TriggerAction(float) override {}
    /// Off: no order reaches the bot any more, the decision maker's sequences included.
    void IsActive(bool value) override;
    bool IsActive() const override { return isActive_; }
    void StopActions() override {}
    /// Walks the bot to its serve spot after `delay`; 1 s after arriving it serves (the stage is
    /// not used by this driver).
    void MoveToServe(std::optional<TutorialStage::Stage> stage, float delay) override;
    /// Walks the bot to its round start spot, costing no stamina.
    void MoveToStartPosition() override;
    AILevelListener* GetAILevelListener() override { return nullptr; }
    void OnChangeGameplayStatus(GameplayStatus) override {}

    void Update() override;
    void OnDestroy() override;

    Character* bot = nullptr;
    Character* playerCharacter = nullptr;
    Ball* ball = nullptr;
    AIControlMode mode = AIControlMode::GAMEPLAY;
    BotAI botAI;
    std::unique_ptr<BotActionManager> actionManager;
    std::unique_ptr<BotLevelManager> botLevelManager;

private:
    void WireDecisionMaker();
    void StopDriverMoves();

    bool isActive_ = true;
    eng::RoutineHandle moveHandle_;
    std::uint64_t moveGeneration_ = 0;
    // The player's character keeps our notifications; they check this token before acting.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sky
