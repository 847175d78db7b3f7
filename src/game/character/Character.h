#pragma once
// One of the two players on the court: the player's on the left, the bot's on the right.
//
// A Character is the component on the object built by "Prefabs/CharacterPrefab" (under
// "CharactersCanvas"). It walks (by input or automatically to a target) within its half, jumps
// and hovers, and carries out every order through HandleAction (screened) and DoAction: serves,
// ground kicks, jump kicks and blocks, each opening a short contact window in which one of its
// three kick zones may strike the ball. Its animation states (CharacterAnimationManager) move
// each action through its phases.
//
// Positions are local x coordinates on the characters' canvas: x = 0 at the net, negative on
// the left. Every position is given for LEFT and mirrored for RIGHT ("forward" is toward the net).

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ball/BallPrediction.h"
#include "game/core/SharedTypes.h"
#include "platform/core/Math.h"
#include "platform/loop/Routine.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class SceneObject;
class AudioSource;
class RigidBody;
class Particles;
}  // namespace eng

namespace sky {

class Ball;
class Stamina;
class ServeCountdown;
class CharacterTransform;
class CharacterPhysics;
class CharacterAnimationManager;
class CharacterSkillManager;
class CharacterSkinManager;
class Shadow;
class UserIndicator;
class ResolutionManager;
class Collision;

class Character : public eng::Component {
public:
    enum class State { PAUSE = 0, RESUME = 1 };

    // --- positions and movement ----------------------------------------------------------------
    static constexpr float START_MATCH_POSITION_VALUE = 800.0f;
    static constexpr float START_ROUND_POSITION_VALUE = 680.0f;
    static constexpr float START_POSITION_FOR_JUMP_KICK_VALUE = 250.0f;
    static constexpr float START_POSITION_FOR_SERVE_BICYCLE_VALUE = 200.0f;
    static constexpr float MOVE_DELAY = 0.2f;
    static constexpr float POSITION_VALUE = 5.0f;
    static constexpr float MENU_MOVEMENT_APPROXIMATION_VALUE = 11.0f;
    static constexpr float MOVE_BACK_COEFFICIENT = 0.7f;
    static constexpr float DISTANCE_FROM_EDGE_OF_SCREEN = 150.0f;
    static constexpr float CHARACTER_DISTANCE_TO_NET_BIG_SIZE = 170.0f;

    // --- actions and kicks -------------------------------------------------------------------
    static constexpr float SERVE_ANGLE_BY_DEFAULT = 55.0f;
    static constexpr float SERVE_POWER_BY_DEFAULT = 10.0f;
    static constexpr float THROW_VALUE = 7.0f;
    static constexpr float THROW_POWERFUL_VALUE = 8.4f;
    static constexpr float THROW_BICYCLE_VALUE = 11.0f;
    static constexpr float SERVE_KICK_DELAY = 0.9f;
    static constexpr float SERVE_BICYCLE_KICK_DELAY = 0.8f;
    static constexpr float DEFAULT_KICK_DURATION = 0.2f;
    static constexpr float BASE_KICK_JUMP_HEIGHT = 100.0f;
    static constexpr float BLOCK_PLUS_JUMP_HEIGHT = 20.0f;
    static constexpr float KICK_DELAY = 0.1f;
    static constexpr float JUMP_KICK_DELAY = 0.05f;
    static constexpr float BLOCK_DELAY = 0.15f;
    static constexpr float BASE_KICK_DURATION = 0.1f;
    static constexpr float JUMP_KICK_DURATION = 0.1f;
    static constexpr float BLOCK_DURATION = 0.2f;
    static constexpr float STRONG_KICK_POWER_LEVEL = 9.0f;
    static constexpr float STRONG_JUMP_KICK_POWER_LEVEL = 9.0f;
    static constexpr float OPTIMAL_KICK_BALL_POSITION_Y = 10.0f;
    static constexpr float ADAPTIVE_VALUE_PERCENT_VELOCITY_KICK_BALL = 20.0f;

    static constexpr const char* PREFAB = "Prefabs/CharacterPrefab";
    /// The object's origin stands this far above the feet: a standing character has local y = 0.
    static constexpr float FEET_BELOW_ORIGIN = 295.0f;
    static constexpr const char* KICK_SOUND = "Audio/light_kick";

    explicit Character(eng::SceneObject& owner);
    ~Character() override;

    // --- movement fields ---------------------------------------------------------------------
    Side side = Side::UNKNOWN;
    Control control = Control::UNKNOWN;
    bool isMenuCharacter = false;
    float targetPositionX = 0.0f;  ///< 0 means no target
    bool isAutoMove = false;
    bool isEnergySaving = false;
    bool isServeWaiting = false;
    CharacterAction currentAction = CharacterAction::IDLE;
    bool isGrounded = true;
    bool isEnergySystemActive = false;
    bool isTutorial = false;
    bool isMatchEnd = false;
    bool isWasLowEnergy = false;
    std::function<void()> delegateIsMovingDone;
    Stamina* energyBar = nullptr;

    // --- kick fields -------------------------------------------------------------------------
    std::optional<KickData> kickData;
    std::optional<KickData> updateKickData;
    bool needKick = false;
    std::optional<CharacterAction> lastKickAction;
    ServeCountdown* serveCountdown = nullptr;
    eng::RoutineHandle serveCoroutine;
    Ball* ball = nullptr;
    std::function<void()> delegateServe;
    std::function<void(CharacterAction)> delegatePrepareKick;
    std::function<void(CharacterAction)> delegateKick;

    // --- positions ---------------------------------------------------------------------------
    float GetStartRoundPosition() const;
    float GetStartPositionForJumpKick() const;
    float GetStartPositionForServeBicycle() const;
    /// Local court position on the characters' canvas.
    eng::Vec2 LocalPosition() const;
    float X() const { return LocalPosition().x; }

    // --- walking -----------------------------------------------------------------------------
    /// Timed: after `delay` seconds sets the target, isAutoMove and isEnergySaving.
    eng::RoutineHandle MoveToPosition(float targetX, bool energySaving, float delay);
    /// At once, also setting the arrival callback.
    void MoveToPosition(float targetX, bool energySaving, std::function<void()> onMovingDone);
    eng::RoutineHandle MoveToStartPositionForServe(float delay, std::function<void()> onMovingDone);
    eng::RoutineHandle MoveToStartPositionForServeBicycle(float delay);
    /// Target set and target - 5 <= x <= target + 5 (tolerance 11 in menus): the same test the
    /// walk uses to stop, so a walk that stops at the edge of the tolerance has arrived.
    bool IsMovingDone() const;
    bool ReadyToStart() const { return IsMovingDone(); }
    bool ReadyToServe() const { return IsMovingDone() && isServeWaiting; }
    void StopMove();
    bool CanMoveToBack() const;
    bool CanMoveToForward() const;
    float GetResultMoveForwardSpeed() const;
    float GetResultMoveBackSpeed() const;
    /// Seconds to walk to `position` (court x) at the current speeds.
    float TimeMoveToPosition(float position) const;
    /// Runs along the character's own x axis by speed x frame time, only in the walk states.
    void MoveCharacter(float speed);
    float GetIdleAnimationsSpeed() const;

    // --- geometry for the bot ----------------------------------------------------------------
    float GetHeightSimpleKick() const { return BASE_KICK_JUMP_HEIGHT; }
    float GetHeightJumpKick() const;
    float GetHeightBlock() const;
    /// Centre (in the character's parent coordinates: court units) and radius of the ground-kick zone.
    void GetSimpleKickColliderPosition(eng::Vec2& centre, float& radius) const;
    /// Lower and upper court y of the jump-kick zone box (centre y -/+ half its height).
    void GetJumpKickColliderPosition(float& lower, float& upper) const;
    void GetBlockColliderPosition(float& lower, float& upper) const;
    /// Centre (in the parent's coordinates) and half size of the kick zone of `action` where it
    /// stands now; false when the character has no such zone.
    bool GetKickZone(CharacterAction action, eng::Vec2& centre, eng::Vec2& half) const;

    // --- orders --------------------------------------------------------------------------------
    /// The guarded entry for every order.
    void HandleAction(CharacterAction action, std::optional<float> angle = std::nullopt,
                      std::optional<float> power = std::nullopt,
                      std::optional<bool> isPowerfulKick = std::nullopt);
    eng::RoutineHandle HandleAction(CharacterAction action, std::optional<float> angle,
                                    std::optional<float> power, std::optional<bool> isPowerfulKick,
                                    float delay);
    /// Carries an action out unchecked.
    void DoAction(CharacterAction action, std::optional<float> angle = std::nullopt,
                  std::optional<float> power = std::nullopt,
                  std::optional<bool> isPowerfulKick = std::nullopt);
    eng::RoutineHandle DoAction(CharacterAction action, std::optional<float> angle,
                                std::optional<float> power, std::optional<bool> isPowerfulKick, float delay);
    /// While a kick is in progress, stores a correction of it.
    void UpdateKickData(const KickData& data);
    /// A kick zone touched the ball.
    void OnCollisionForKick(CharacterAction zoneAction);
    void DoKick();
    void KickBall(std::optional<float> power, std::optional<float> angle);

    /// Seconds from a kick order of `action` (BASE_KICK, BASE_JUMP_KICK or BLOCK) to the moment
    /// its kick meets a ball that waits where the kick zone stands at the top of the jump: the
    /// middle of the part of the contact window the character spends at the top (the window's
    /// end for a ground kick, whose window closes as the hop tops out). 0 for other actions.
    float GetKickContactTime(CharacterAction action) const;

    /// Where a kick of `action` (BASE_KICK, BASE_JUMP_KICK or BLOCK) ordered now, from where the
    /// character stands, meets a ball that flies along `flight` (its predicted points from now, one
    /// per physics step, as the prediction gives them): the ball's point at the first step of the
    /// contact window in which it overlaps the kick zone on the character's own half. None when it
    /// never does, or when the character cannot kick now. A SERVE strikes with any zone anywhere,
    /// and only a character waiting to serve can.
    std::optional<TrajectoryPoint> PredictKickContact(CharacterAction action,
                                                      const std::vector<TrajectoryPoint>& flight) const;
    /// Where a serve ordered now meets the ball it tosses (higher for a powerful serve).
    std::optional<TrajectoryPoint> PredictServeContact(bool powerful) const;

    float GetVelocityByPower(float power, CharacterAction action) const;
    /// The speed of a kick at `power` that meets the ball at court height `ballY` (the speed bonus
    /// of a low ground kick depends on where the ball is met).
    float GetVelocityByPower(float power, CharacterAction action, float ballY) const;
    float GetAdaptiveVelocity(float velocity, CharacterAction action) const;
    float GetAdaptiveVelocity(float velocity, CharacterAction action, float ballY) const;
    /// The KICK_POWER skill value (13..18).
    float GetMaxVelocity() const;
    float GetSkillValue(SkillType type) const;
    /// The stamina bar's fraction 0..1 (1 without a bar).
    float GetEnergy() const;

    bool CanKick() const;
    bool CanIdle() const;
    bool CanMove() const;
    bool IsServing() const;

    void StartCountdownForServe();
    void StopCountdownForServe();

    // --- match -------------------------------------------------------------------------------
    void MatchStatusListener(GameplayStatus status);
    void ResetLastActionOfCurrentRound() { lastKickAction.reset(); }
    /// Stops every timed sequence; clears needKick, isAutoMove and isServeWaiting (tutorial).
    void ResetAllActions();
    void SetBall(Ball* matchBall, const std::string& ballId);
    void UpdateState(State state);
    /// Hides the indicator, the serve countdown, the shadow and the character.
    void Hide();
    void SetSortingLayout();
    bool IsControlledByLocalPlayer() const { return control == Control::USER; }
    bool IsControlledByAI() const { return control == Control::AI; }
    SkinsData SetupLocalPlayerSkins();
    SkinsData SetupOpponentSkins();

    // --- parts -------------------------------------------------------------------------------
    CharacterTransform& Transform() const { return *transform_; }
    CharacterPhysics& Physics() const { return *physics_; }
    CharacterAnimationManager& Animation() const { return *animation_; }
    CharacterSkillManager* Skills() const { return skills_.get(); }
    /// Replaces the skill levels source (matchmaking, tests).
    void SetSkillManager(std::unique_ptr<CharacterSkillManager> skills);
    CharacterSkinManager* Skins() const { return skins_.get(); }
    Shadow* GetShadow() const { return shadow_; }
    UserIndicator* Indicator() const { return indicator_; }
    ResolutionManager* Resolution() const { return resolution_; }

    /// The three kick zones of the template, in the order ground kick, jump kick, block.
    const std::vector<Collision*>& KickZones() const { return kickZones_; }

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    /// The shadow lives beside the character on the canvas: it lets go of it.
    void OnDestroy() override;

private:
    void SetUp();
    void MoveToPositionX(float target);
    void CalculateEnergyByMove();
    void CalculateEnergyByKick(CharacterAction action, std::optional<float> power);
    /// The jump, hover, animation and contact window of a kick.
    struct KickParameters {
        float height;
        float hanging;
        const char* animation;
        float lead;  ///< the window opens this long before the top of the jump
        float duration;
    };
    KickParameters GetKickParameters(CharacterAction action, bool powerful) const;
    /// Seconds from a bicycle serve's toss to its jump kick.
    float GetBicycleServeKickDelay() const;
    void StartKick(CharacterAction action, std::optional<float> angle, std::optional<float> power,
                   std::optional<bool> isPowerfulKick);
    eng::RoutineHandle HandleMoveBall(CharacterAction action, std::optional<float> power,
                                      std::optional<float> angle, std::optional<bool> isPowerfulKick,
                                      float duration, float delay);
    void PlayKickSound();
    void KeepFeetOnTheGround();
    eng::Routine KickWindow(float delay, float duration);
    float ToCourtX(float speed) const;
    /// `speed`, cut down on the step that would carry an automatic walk past its target.
    float LimitToTarget(float speed) const;
    const Collision* FindZone(CharacterAction action) const;
    bool AnimationIs(std::initializer_list<const char*> names) const;

    std::unique_ptr<CharacterTransform> transform_;
    std::unique_ptr<CharacterPhysics> physics_;
    CharacterAnimationManager* animation_ = nullptr;
    std::unique_ptr<CharacterSkillManager> skills_;
    std::unique_ptr<CharacterSkinManager> skins_;
    Shadow* shadow_ = nullptr;
    UserIndicator* indicator_ = nullptr;
    ResolutionManager* resolution_ = nullptr;
    eng::AudioSource* kickSound_ = nullptr;
    eng::Particles* dust_ = nullptr;
    std::vector<Collision*> kickZones_;
    // PredictKickContact's zones in the parent's space; one for every kick zone, made room for
    // when they are found, so that a strike never grows the list.
    struct ZoneShape {
        eng::Vec2 centre;
        eng::Vec2 half;
        bool round = false;
    };
    mutable std::vector<ZoneShape> zoneShapes_;
    eng::RoutineHandle kickWindow_;
    eng::Vec2 pausedVelocity_;
    bool setUp_ = false;
};

/// Builds the character object ("Prefabs/CharacterPrefab"): registered with the engine's resources.
void RegisterCharacterTemplate();

}  // namespace sky
