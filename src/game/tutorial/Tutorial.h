#pragma once
// The coached tutorial: the coach on the right serves prepared balls and the player on the left
// learns, one stage at a time, to serve, kick, jump-kick and block, then plays one free rally.
//
//   greeting -> serve -> kick -> jump kick -> block -> any kick -> congratulation -> "Main"
//
// A stage succeeds when the ball comes down on the coach's side after the stage's strike, and
// fails otherwise; a failed stage starts again after 3 s, and from the third attempt (at once for
// a player who finished the tutorial before) it can be skipped. In the kick, jump-kick and block
// stages the coach's ball stops in the air just before it can be struck, the hand shows the
// gesture, and kicking is switched on only then.
//
// No score, clock, stamina or reward: the only thing stored is "KEY_IS_TUTORIAL_COMPLETED" at
// the congratulation, so leaving earlier changes nothing.

#include <optional>
#include <string>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/core/TutorialStageId.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class SceneObject;
}

namespace sky {

class AICharacterControl;
class Ball;
class BaseUserCharacterControl;
class Character;
class CoachDialog;
class HelpManager;

class Tutorial : public eng::Component {
public:
    static constexpr float STAGE_DELAY = 1.0f;
    static constexpr float STAGE_AFTER_FAIL_DELAY = 3.0f;
    static constexpr float STAGE_GREETING_DELAY = 2.0f;
    static constexpr float SHOW_HAND_DELAY = 0.2f;
    static constexpr float UPDATE_HELP_MESSAGE_DELAY = 2.5f;
    static constexpr float BALL_UPDATE_STATE_DELAY = 0.5f;
    static constexpr float BLOCK_PAUSE_DELAY = 0.06f;
    static constexpr float START_POSITION = 800.0f;
    static constexpr float BALL_SERVE_POSITION = 680.0f;
    static constexpr float BALL_BICYCLE_SERVE_POSITION = 200.0f;
    static constexpr float MOVE_DELAY = 0.2f;
    static constexpr float TOP_WALL_ABOVE_GROUND = 820.0f;
    static constexpr int NUMBERED_STAGES = 5;
    /// The coach's ball stops this long before it comes down to this height above the ground in
    /// the kick stage. (The jump kick stage follows the player's jump, see StrikeHeight; these
    /// stand in for a character without a jump-kick zone.)
    static constexpr float KICK_STRIKE_HEIGHT = 200.0f;
    static constexpr float KICK_STRIKE_LEAD = 0.1f;
    static constexpr float JUMP_KICK_STRIKE_HEIGHT_ABOVE_JUMP = 400.0f;
    static constexpr float JUMP_KICK_STRIKE_LEAD = 0.15f;
    /// Steps in which a fixed-power strike at the stopped ball is softened.
    static constexpr float FIXED_POWER_STEP = 0.25f;
    static constexpr const char* KEY_IS_TUTORIAL_COMPLETED = "KEY_IS_TUTORIAL_COMPLETED";
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* SWIPE_CONTROL_TAG = "SwipeCharacterControl";
    static constexpr const char* BUTTONS_CONTROL_TAG = "ButtonsCharacterControl";

    explicit Tutorial(eng::SceneObject& owner);
    ~Tutorial() override;

    // --- wired when the scene is assembled --------------------------------------------------------
    AICharacterControl* coachControl = nullptr;
    HelpManager* helpManager = nullptr;
    CoachDialog* coachDialog = nullptr;
    eng::SceneObject* skipButton = nullptr;
    eng::SceneObject* topWall = nullptr;
    eng::SceneObject* ground = nullptr;

    // --- state ------------------------------------------------------------------------------------
    Character* userCharacter = nullptr;
    Character* coach = nullptr;
    Ball* ball = nullptr;
    BaseUserCharacterControl* userControl = nullptr;
    int controlType = 0;
    std::vector<TutorialStage> stages;
    /// Index into `stages`; -1 before the first stage.
    int stageIndex = -1;
    Side scoringSide = Side::UNKNOWN;
    std::optional<CharacterAction> currentAction;
    std::string ballId;

    void Start() override;
    void Update() override;

    TutorialStage* CurrentStage();
    /// Whether the skip button shows now.
    bool IsSkipShown() const;

    void StartNextStage(float delay);
    void InitStage();
    /// FAIL or SUCCESS with the coach's words: `text` when given (an empty one stays empty),
    /// else the stage's own message.
    void UpdateStageStatus(TutorialStage::StageStatus status, std::optional<std::string> text = std::nullopt);
    void RestartStage(float delay);

    void OnSkipStageClick();
    void OnHomeClick();
    void StartMainScreen();

    void OnBallKick(Side side, float angle);
    void OnBallScoring(Side side);
    void OnPlayerAction(CharacterAction action);

private:
    void CreateObjects();
    void SetupCharacter(Character& character, bool isCoach);
    void Judge(TutorialStage& stage);
    /// Height above the ground that the coach's ball stops short of in the kick or jump-kick
    /// stage, and how long before it gets there.
    float StrikeHeight(TutorialStage::Stage id) const;
    float StrikeLead(TutorialStage::Stage id) const;
    /// Aims the coach's prepared serve of the kick or jump-kick stage at a player standing at `standX`.
    void AimCoachServe(TutorialStage::Stage id, float standX);
    /// The power a strike of `action` ordered now at the stopped ball gets from a scheme with fixed
    /// powers: the strongest up to the scheme's own that brings the ball down inside the coach's
    /// half (a ball's width inside its end when it can). None when the scheme charges its own
    /// power, the fixed one lands inside already, or the flight cannot be predicted.
    std::optional<float> FixedPowerForStoppedBall(CharacterAction action) const;
    void ResetStage();
    void SendStageEvent(const TutorialStage& stage, bool isSkip);
    void ShowCoachText(const std::string& key);
    void ShowHintTextLater(float delay);
    void StopHint();
    void LeaveTo(const char* scene);

    eng::RoutineHandle nextStage_;
    eng::RoutineHandle helpText_;
};

}  // namespace sky
