#pragma once
// The level-based bot's decision maker.
//
// BotAI decides what the right-hand character does: where it runs once the player has struck
// the ball, which of kick, jump kick or block it tries, when it strikes and with which angle and
// power, when it serves, and how it fidgets while it waits. It never moves the character itself:
// every order leaves through one of five notifications that the driver turns into character
// actions. Its skill comes from the level manager; its errors are generated on purpose (a strike
// moment shifted by half a second, a strike weakened to 70 %, hopeless attempts when nothing is
// reachable).
//
// Coordinates are court units: x = 0 at the net, the bot plays on x > 0. Trajectory times are
// seconds from the start of the prediction; the bot compares them in milliseconds.
// Every random draw goes through eng::Rng(), in a fixed order, so a match repeats from its seed.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <vector>

#include "game/ball/BallPrediction.h"
#include "game/core/SharedTypes.h"
#include "platform/core/Math.h"
#include "platform/loop/Scheduler.h"

namespace sky {

class Ball;
class Character;
class BotLevelManager;

/// The kinds of pending action; only KICK ... SERVE are ever pending.
enum class BotAction {
    MOVE = 0,
    IDLE = 1,
    IDLE_BUSTLE = 2,
    KICK = 3,
    JUMP_KICK = 4,
    BLOCK = 5,
    PREDICTION = 6,
    SERVE = 7
};

class BotAI {
public:
    /// The one pending action.
    struct WaitingAction {
        BotAction Action = BotAction::KICK;
        eng::Vec2 position;                    ///< court point where the action is meant to happen
        std::optional<TrajectoryPoint> Point;  ///< the predicted ball point to meet
    };

    using MoveDelegate = std::function<void(float x, std::function<void()> onMovingDone)>;
    using StrikeDelegate = std::function<void(float angle, float power)>;

    // Distances in court units, durations in milliseconds unless a name says otherwise,
    // probabilities in percent.
    static constexpr float MAX_SERVE_DISTANCE = 100.0f;
    // The time a strike is reckoned to take when choosing a point it can still reach (the run
    // plus this must come before the ball). When it fires is the character's own contact time
    // (Character::GetKickContactTime), which follows the real jump.
    static constexpr float KICK_ANIMATION_DURATION = 150.0f;
    static constexpr float BYCICLE_KICK_ANIMATION_DURATION = 300.0f;
    static constexpr float BLOCK_ANIMATION_DURATION = 250.0f;
    static constexpr float PREDICTION_POSITION = 300.0f;
    static constexpr float PREDICTION_KICK_DELAY = 0.1f;  ///< seconds
    static constexpr int PREDICTION_PROBABILITY_JUMP_KICK = 30;
    static constexpr float KICK_POWER_POSITION = 600.0f;
    static constexpr float PLAYER_CHARACTER_POSITION_FOR_BLOCK = 600.0f;
    static constexpr float BLOCK_POWER = 2.0f;
    static constexpr int SERVE_POWER_MIN = 9;
    static constexpr int SERVE_POWER_MAX = 10;
    static constexpr float SERVE_ANGLE_MIN = 45.0f;
    static constexpr float SERVE_ANGLE_MAX = 60.0f;
    static constexpr float POSITION_OPTIMAL_MIN = 400.0f;
    static constexpr float POSITION_OPTIMAL_MAX = 500.0f;
    static constexpr float POSITION_NEAR_NET = 100.0f;
    static constexpr float POSITION_NEAR_BACK_LINE = 800.0f;
    static constexpr int PROBABILITY_MOVE_TO_NET = 25;
    static constexpr float LOW_ENERGY_VALUE = 0.4f;
    static constexpr float CHAOTIC_MOVEMENT_MIN = 40.0f;
    static constexpr float CHAOTIC_MOVEMENT_MAX = 100.0f;
    static constexpr float CHAOTIC_MOVEMENT_AFTER_RUN_MIN = 20.0f;
    static constexpr float CHAOTIC_MOVEMENT_AFTER_RUN_MAX = 50.0f;
    static constexpr float DISTANCE_CHAOTIC_MOVEMENT_MAX = 150.0f;
    static constexpr int CHAOTIC_MOVEMENT_PROBABILITY = 70;
    static constexpr float CHAOTIC_MOVEMENT_WAIT_MIN = 0.1f;  ///< seconds
    static constexpr float CHAOTIC_MOVEMENT_WAIT_MAX = 0.5f;  ///< seconds
    static constexpr int FAIL_JUMP_KICK_PROBABILITY = 70;
    static constexpr float FAIL_JUMP_KICK_MIN_TIME = 0.3f;  ///< seconds
    static constexpr float FAIL_KICK_DELAY_VALUE = 500.0f;
    static constexpr float FAIL_KICK_VALUE = 0.7f;

    BotAI();
    ~BotAI();
    BotAI(const BotAI&) = delete;
    BotAI& operator=(const BotAI&) = delete;

    /// Stores the bot's and the player's characters, the match ball and the level source.
    void Init(Character* botCharacter, Character* player, Ball* matchBall, const BotLevelManager* levels);

    /// The player's kick met the ball: plan the reception after the level's trigger delay.
    void KickActionTrigger(CharacterAction action);
    /// The player started a kick, before contact: maybe react to a jump kick in advance.
    void PrepareKickActionTrigger(CharacterAction action);
    /// After `delay` seconds, makes SERVE pending (the bot serves once the ball is within reach).
    void StartServeAction(float delay);
    /// Starts the idle jitter (steps of `minDistance` ... `maxDistance` around the current spot).
    void StartChaoticMovement(float minDistance, float maxDistance);
    /// Forgets where the jitter began and stops it.
    void StopChaoticMovement();

    /// The per-frame step: fires the pending action when its moment has come: the ball is the
    /// character's contact time away from the pending point, and the bot within 100 of it.
    void Update();

    /// Off: no order leaves any more; pending action, planning, prediction, serve and jitter
    /// sequences are dropped at once. On again: reacts to the next trigger.
    void SetActive(bool value);
    bool IsActive() const { return active_; }

    /// The driver is about to walk the bot somewhere of its own (serve or start position): the
    /// jitter stops and forgets its start, the pending action is dropped, and completions of
    /// earlier walks no longer act, so nothing left from the last rally takes the walk over.
    void PrepareForDriverMove();

    // --- queries (the decision steps; public so they can be checked one by one) ---------------
    /// The point of the current trajectory nearest to the ball now; none without a trajectory.
    std::optional<TrajectoryPoint> GetBallPoint() const;
    /// +0.5 s, -0.5 s or 0, drawn with the level's timing-error chance.
    float GetFailDelay();
    /// The reachable ground-kick point nearest the bot, its time shifted by the fail delay.
    std::optional<TrajectoryPoint> GetSimpleKickPoint();
    /// The reachable jump-kick point nearest `character`, its time shifted by the fail delay.
    std::optional<TrajectoryPoint> GetJumpKickPoint(const Character& character);
    /// The reachable block point nearest the net whose block crosses the net.
    std::optional<TrajectoryPoint> GetBlockPoint();
    /// Where a hopeless jump kick is tried: the first point on the bot's side after 0.3 s.
    std::optional<TrajectoryPoint> GetJumpKickFailPoint() const;
    /// Where a hopeless kick is tried: as the kick point with a doubled zone, else the landing.
    std::optional<TrajectoryPoint> GetSimpleKickFailPoint() const;
    /// The power of a strike of `action` that meets the ball at `position`, at `angle`: against
    /// a player within 600 of the net the deepest ball (GetDeepPower), against one farther back
    /// the shortest that still lands on his side; weakening included.
    float GetPower(CharacterAction action, eng::Vec2 position, float angle);
    /// The strongest power up to 10 whose ball, met at `position`, comes down inside the player's
    /// half a ball's width before his end; else the strongest that comes down inside at all;
    /// else 10.
    float GetDeepPower(CharacterAction action, eng::Vec2 position, float angle);
    /// Landing x of a strike at `power` that meets the ball at `position` (where it first touches
    /// the ground), or none when the prediction is empty. An out ball's is where it first passes
    /// the player's end of the court.
    std::optional<float> GetBallFallPosition(float power, eng::Vec2 position, float angle,
                                             CharacterAction action);
    /// The power of a serve drawn at `drawn` and aimed at `angle`: the strongest up to `drawn`
    /// that comes down inside the player's half a ball's width before his end; else the strongest
    /// that comes down inside at all; else `drawn`.
    float GetServePower(float drawn, float angle);
    /// Where a strike of `action` ordered now meets the ball, from the ball's flight as it is
    /// now; none when it will miss.
    std::optional<TrajectoryPoint> GetStrikeContact(CharacterAction action) const;
    /// The home spot after an action (sometimes the net).
    float GetMovePositionAfterAction();
    /// Stamina below 40 %.
    bool IsLowEnergy() const;
    /// The strike angle for the bot's position and `action`.
    float GetAngle(CharacterAction action) const;

    // --- state -------------------------------------------------------------------------------
    Character* bot = nullptr;
    Character* playerCharacter = nullptr;
    Ball* ball = nullptr;
    const BotLevelManager* botLevelManager = nullptr;

    MoveDelegate delegateMove;
    StrikeDelegate delegateSimpleKick;
    StrikeDelegate delegateJumpKick;
    StrikeDelegate delegateBlockKick;
    StrikeDelegate delegateServe;

    std::optional<WaitingAction> waitingActon;
    std::optional<eng::Vec2> startPositionChaoticMovement;

    /// Whether an idle jitter has been started and not stopped since.
    bool IsChaoticMovementRunning() const { return chaoticMovementRunning_; }

private:
    /// The trajectory the scans read and, like the flight's own points, amend.
    std::vector<TrajectoryPoint>* MutableTrajectory();
    const std::vector<TrajectoryPoint>* CurrentTrajectory() const;

    void PlanReception();
    void SetPending(BotAction action, eng::Vec2 position, std::optional<TrajectoryPoint> point);
    /// The time of the trajectory's point `index` moved by the fail delay (the stored point too).
    TrajectoryPoint ApplyFailDelay(std::vector<TrajectoryPoint>& points, std::size_t index);
    void Strike(CharacterAction action);
    void FirePrediction();
    void FireServeIfInReach();
    void ChaoticMovementStep(float minDistance, float maxDistance);
    void ContinueChaoticMovement(float minDistance, float maxDistance);
    /// A move order through delegateMove whose completion only runs while this bot is alive and on.
    void Move(float x, std::function<void()> onMovingDone);
    std::function<void()> Guarded(std::function<void()> fn);

    float BotX() const;
    float PlayerDistance() const;
    float ScreenVelocityFactor() const;
    float GravityScale() const;

    bool active_ = true;
    bool chaoticMovementRunning_ = false;
    // Raised by PrepareForDriverMove: completions of walks ordered before it are void.
    std::uint64_t moveGeneration_ = 0;
    eng::RoutineHandle chaoticMovement_;
    std::vector<TrajectoryPoint> scratch_;
    // The flights the strike and the block look through, their storage kept from kick to kick.
    mutable std::vector<TrajectoryPoint> strikeFlight_;
    std::vector<TrajectoryPoint> blockFlight_;
    // Completions handed to the character may outlive this object. They carry only this object's
    // address, its serial and a ticket (small enough for a std::function to hold without an
    // allocation); the completion itself waits here, and runs only while this bot is registered
    // alive under that serial.
    struct Completion {
        std::uint32_t ticket = 0;  // 0: none
        std::uint64_t generation = 0;
        std::function<void()> fn;
    };
    // The character holds only the latest completion (and runs a copy of it): a few slots cover
    // every ticket still reachable; one pushed out while of the current generation is kept aside.
    static constexpr std::size_t COMPLETION_SLOTS = 16;
    void RunCompletion(std::uint32_t ticket);
    static bool IsAlive(const BotAI* bot, std::uint32_t serial);
    std::array<Completion, COMPLETION_SLOTS> completions_{};
    // Walks since the round's first push completions out all rally long; their nodes are reused.
    std::pmr::unsynchronized_pool_resource completionNodes_;
    std::pmr::map<std::uint32_t, Completion> pushedOut_{&completionNodes_};
    std::uint32_t nextTicket_ = 1;
    std::uint32_t serial_ = 0;
};

}  // namespace sky
