#pragma once
// The older, simpler bot driver, and the tutorial's coach.
//
// It reacts to each incoming strike with randomised choices (block, jump kick or kick, a run or
// none, a slightly wrong moment), serves after a fixed wait once its character stands ready,
// and fidgets around its home spot between rallies. In the tutorial it serves balls prepared
// for each stage (MoveToServeForTutorial). It lives as a component on the match scene's object
// "AICharacterControl" and on the tutorial's coach driver object.

#include <optional>
#include <vector>

#include "game/bot/BotControlInterface.h"
#include "platform/loop/Routine.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace sky {

class AICharacterControl : public eng::Component, public BotControlInterface, public AILevelListener {
public:
    static constexpr float SERVE_DELAY = 1.5f;
    static constexpr float SERVE_DELAY_FOR_TUTORIAL = 2.5f;
    static constexpr float KICK_ANIMATION_DELAY = 0.1f;
    static constexpr float ACTION_THRESHOLD_VALUE = 450.0f;
    static constexpr float TARGET_Y_FOR_JUMP_KICK = 300.0f;
    static constexpr float TARGET_Y_FOR_KICK = 100.0f;
    static constexpr float MIN_OPTIMAL_POSITION = 350.0f;
    static constexpr float MAX_OPTIMAL_POSITION = 750.0f;
    static constexpr float ANGLE_BLOCK_BY_DEFAULT = 10.0f;
    static constexpr float TARGET_POSITION_FOR_SIMPLE_KICK = 600.0f;
    static constexpr float SIMPLE_MODE_ACTION_DELAY = 0.6f;
    static constexpr float SIMPLE_MODE_KICK_ANGLE = 50.0f;
    /// Below this profile level the driver plays its simple mode.
    static constexpr int SIMPLE_MODE_PROFILE_LEVEL = 3;

    explicit AICharacterControl(eng::SceneObject& owner);
    ~AICharacterControl() override;

    // --- BotControlInterface -------------------------------------------------------------------
    /// Stores the bot character and the ball (the player's character is not used).
    void Init(Character* botCharacter, Character* player, Ball* matchBall,
              AIControlMode controlMode) override;
    BotLevel GetBotLevel() const override { return BotLevel::UNDEFINED; }
    void UpdateBotLevel(MatchResultStatus) override {}
    /// The ball has been struck from the other side at `angle`: choose and schedule a reply.
    void TriggerAction(float angle) override;
    /// Off: every sequence of the driver stops and no order reaches the character.
    void IsActive(bool value) override;
    bool IsActive() const override { return isActive; }
    /// Stops every sequence of the driver and clears both serve flags.
    void StopActions() override;
    /// Walks to the serve spot (the bicycle-serve spot in the block stage) after `delay`; the
    /// serve follows once the character stands ready.
    void MoveToServe(std::optional<TutorialStage::Stage> stage, float delay) override;
    void MoveToStartPosition() override;
    AILevelListener* GetAILevelListener() override { return this; }
    void OnChangeGameplayStatus(GameplayStatus) override {}

    // --- AILevelListener -------------------------------------------------------------------------
    void ChangeRoundLevel(int level) override { roundLevel = level; }
    void SetMatchLevel(int level) override { matchLevel = level; }

    /// The tutorial's serve: the stage decides the serve's power and angle. Any aim left from an
    /// earlier stage is forgotten (see serveTarget).
    void MoveToServeForTutorial(TutorialStage::Stage stage, float delay);
    /// The same as StopActions (the tutorial's reset).
    void ResetAllActions();

    void Update() override;
    void OnDestroy() override;

    // --- choices (public so they can be checked one by one) ------------------------------------
    float GetRandomPower(float ballX) const;
    float GetRandomAngle(CharacterAction action, std::optional<float> power, float ballX) const;
    /// Seconds until the strike should start: the target time with the timing error (jump kicks and
    /// blocks), minus the time the character's kick takes to meet the ball (GetKickContactTime).
    float GetKickDelay(CharacterAction action, float targetTime) const;

    /// A point on the player's half the next serve's ball passes on its way down: `height` above
    /// the ground at `x`.
    struct ServeTarget {
        float x = 0.0f;
        float height = 0.0f;
    };
    /// The power, up to 10, of a serve at `angle` whose ball, struck where the serve meets its
    /// toss, first comes to the target's height on the player's half nearest the target's x (within
    /// AIM_TOLERANCE), the one nearest `preferred` among equals; none when no power does or the
    /// serve cannot be foreseen.
    std::optional<float> GetPowerForServeTarget(const ServeTarget& target, float angle, bool powerful,
                                                float preferred) const;
    static constexpr float AIM_TOLERANCE = 20.0f;

    Character* character = nullptr;
    Ball* ball = nullptr;
    bool isActive = true;
    bool needToServe = false;
    bool needToServeBicycle = false;
    bool isSimpleMode = false;
    int roundLevel = 3;
    int matchLevel = 1;
    std::optional<float> targetPower;
    std::optional<float> targetAngle;
    /// Set by the tutorial after MoveToServeForTutorial: the prepared serve keeps the stage's angle
    /// and takes the power that brings its ball to where the player strikes it from the stage's
    /// spot. The stage's own power only stands in when no power does. Cleared with targetPower.
    std::optional<ServeTarget> serveTarget;
    float serveDelay = SERVE_DELAY;

private:
    void StartActionSequence(CharacterAction action, float delay);
    void DoActionSequence(CharacterAction action);
    void Strike(CharacterAction action, float angle, float power);
    void MoveToOptimalPosition();
    eng::Routine ChaoticMovement();
    void StopMoveAndJitter();
    void StopAllSequences();
    /// Lead of a strike: when the ball reaches its height, minus the strike's wind-up; none
    /// when the ball never gets there.
    std::optional<float> GetDelayForKick(CharacterAction action) const;
    void RunTo(float x, float delay);

    std::vector<eng::RoutineHandle> moveSequences_;
    eng::RoutineHandle jitterSequence_;
};

}  // namespace sky
