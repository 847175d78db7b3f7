#pragma once
// The match ball: when gravity acts on it, how a kick becomes its velocity, who touched it last,
// and which side wins the point when it lands.
//
// The ball is a component on the object built by the template "Prefabs/BallPrefab" (a circle
// body under "BallCanvas"). It raises two events for the match: a kick event after every kick
// and a scoring event when a point is decided. Positions are the ball's local court units on its
// canvas unless a name says world units.

#include <functional>
#include <optional>
#include <vector>

#include "game/ball/BallPhysics.h"
#include "game/ball/BallPrediction.h"
#include "game/core/SharedTypes.h"
#include "game/court/Net.h"
#include "platform/core/Math.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class RigidBody;
class AudioSource;
class Trail;
class Sprite;
class SceneObject;
}  // namespace eng

namespace sky {

class BallMark;
class ResolutionManager;

class Ball : public eng::Component, public NetBall, public PredictedBall {
public:
    /// Order and values are fixed.
    enum class State { INVISIBLE = 0, VISIBLE = 1, ACTIVE = 2, PAUSE = 3, RESUME = 4, UNPLAYABLE = 5 };

    /// The last kick.
    struct MoveState {
        CharacterAction Action = CharacterAction::IDLE;
        std::optional<bool> isPowerfullKick;
        eng::Vec2 StartPosition;   ///< world units
        float Velocity = 0.0f;     ///< kick speed, already scaled to the screen
        eng::Vec2 VelocityVector;  ///< world units per second
        float Angle = 0.0f;        ///< degrees above the horizontal
        Side LastTouch = Side::UNKNOWN;
    };

    using KickEvent = std::function<void(Side side, float angle)>;
    using ScoringEvent =
        std::function<void(Side side, float fallPositionX, std::optional<float> netFailDistance,
                           CharacterAction action, std::optional<bool> isPowerfullKick)>;

    static constexpr float BALL_TORQUE = 2.0f;
    static constexpr const char* PREFAB = "Prefabs/BallPrefab";
    static constexpr const char* NAME = "Ball";

    explicit Ball(eng::SceneObject& owner);
    ~Ball() override;

    // --- state -----------------------------------------------------------------------------
    State state = State::INVISIBLE;
    std::optional<MoveState> moveState;
    std::optional<float> netFailDistance;
    eng::Vec2 pausedVelocity;
    float pausedAngularVelocity = 0.0f;
    float startPositionY = -85.0f;
    bool isInPlay = false;
    BallPhysics physics;

    KickEvent delegateKick;
    ScoringEvent delegateScoring;

    // --- operations ------------------------------------------------------------------------
    /// Stores the state and runs its entry actions.
    void UpdateState(State newState);
    /// The same after `delay` seconds of game time.
    eng::RoutineHandle UpdateState(State newState, float delay);

    void KickWithVelocity(float velocity, float angle, Side side, bool showTrajecory, CharacterAction action,
                          std::optional<bool> isPowerfullKick);
    /// Tosses the ball straight up for a serve: velocity = force x the screen's velocity factor.
    void Throw(float force);
    /// The velocity vector of a kick (world units per second); always toward the opponent.
    eng::Vec2 GetVectorVelocity(float velocity, float angle, Side side) const;
    /// Places the ball for a serve: x = 80 - position (LEFT) or position - 80 (RIGHT), y adapted.
    void MoveToStartRoundPosition(Side side, float position);
    Side GetLastTouch() const override;
    /// The power that lands the ball `targetX` court units beyond the net.
    float GetPower(float targetX, float angle, float maxVelocity) const;
    /// The predicted point of the current flight beyond the net at height ground + targetY.
    std::optional<TrajectoryPoint> GetTargetPoint(float targetY) const;
    /// The predicted points of the current flight kept by the trajectory display.
    const std::vector<TrajectoryPoint>& GetTrajectoryPoints() const;
    /// Where the point of a flight struck by `kicker` from `position` with `velocity` (world
    /// units per second) is decided: the x of its first touch of the ground, or, for a ball that
    /// passes the far end or turns back off the far wall before it comes down, a point beyond
    /// that end. None when the prediction cannot be had.
    std::optional<float> PredictFallX(eng::Vec2 position, eng::Vec2 velocity, Side kicker) const;
    /// The side that wins the point for a landing at the ball's current screen position.
    Side GetSideScore() const;
    /// Hides the ground mark, the trajectory display and the ball.
    void Hide();
    void EnableSound(bool enable);
    /// Gravity from BallPhysics (menu screens bounce a ball).
    void SetGravity();

    /// The fall check; runs only while shown, ACTIVE or RESUME, with a kick. The flight is over
    /// (UNPLAYABLE, no kick) before the scoring event is raised, so it scores once whatever the
    /// handlers do.
    void HandleBallFall(float positionX);
    /// The ball met the end wall behind the last kicker's opponent: it flew beyond the far end,
    /// and the point goes to the other side at once, wherever it would have come down after the
    /// bounce. The same guards and the same single scoring as the fall check.
    void HandleBallOut(float positionX);

    // --- access for the match, the characters, the bot and tests ----------------------------
    eng::RigidBody& Body() const { return *body_; }
    /// Local court position on the ball's canvas.
    eng::Vec2 LocalPosition() const override;
    eng::Vec2 WorldPosition() const;
    /// Current velocity (world units per second).
    eng::Vec2 Velocity() const override;
    /// Gravity scale of the ball's body (BallPhysics).
    float GravityScale() const override { return physics.GetGravityScale(); }
    eng::SceneObject& BallObject() const override { return gameObject(); }
    const eng::SceneObject* PositionSpace() const override;
    /// Shown means the ball's object is active: a hidden ball neither moves, collides nor sounds.
    /// The states show and hide it (INVISIBLE hides, VISIBLE and ACTIVE show).
    bool IsShown() const;
    BallTrajectory* Trajectory() const { return trajectory_; }
    BallPredictionManager* Prediction() const { return prediction_; }
    BallMark* Mark() const { return mark_; }
    ResolutionManager* Resolution() const { return resolution_; }
    /// Ground line in court units, screen adaptation included.
    float GroundY() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    /// How close (court units) the ball's lowest point must come to the ground line for the
    /// per-frame check to count it as landed: a ball resting on the ground floats a fraction of
    /// a unit above it.
    static constexpr float GROUND_TOUCH_TOLERANCE = 2.0f;
    /// A ball rising faster than this (world units per second) is leaving the ground, not landing;
    /// both landing checks ignore it.
    static constexpr float LANDING_MAX_RISE_SPEED = 0.5f;

private:
    friend void RegisterBallTemplate();
    void SetUp();
    void SetShown(bool shown);
    void OnNetCollision(float distance);
    void PlayKickSound();
    bool CanScore() const;
    /// Ends the flight and reports the point.
    void Score(Side winner, float positionX);

    eng::RigidBody* body_ = nullptr;
    eng::AudioSource* kickSound_ = nullptr;
    eng::Trail* trail_ = nullptr;
    eng::Sprite* sprite_ = nullptr;
    BallMark* mark_ = nullptr;
    BallTrajectory* trajectory_ = nullptr;
    BallPredictionManager* prediction_ = nullptr;
    mutable std::vector<TrajectoryPoint> fallFlight_;  // PredictFallX's flight, its storage kept
    Net* net_ = nullptr;
    ResolutionManager* resolution_ = nullptr;
    eng::SceneObject* leftPoint_ = nullptr;
    eng::SceneObject* rightPoint_ = nullptr;
    eng::SceneObject* leftWall_ = nullptr;
    eng::SceneObject* rightWall_ = nullptr;
    eng::SceneObject* field_ = nullptr;
    bool setUp_ = false;
};

/// Builds the ball object ("Prefabs/BallPrefab"): registered with the engine's resources.
void RegisterBallTemplate();

}  // namespace sky
