#pragma once
// A player for the left character that plays through the real control layer, as a person does:
// it feeds the engine's input with walk keys and with swipes on the swipe area (or presses and
// holds the action keys of the button scheme). It reads the ball's flight from the prediction,
// walks under the ball, strikes with a sensible angle and power, and serves.
//
// Its skill runs from 0 (clumsy: slow to react, badly placed, poorly timed, wild aim) to 1
// (strong). A clumsy player only kicks from the ground; a stronger one also meets high balls
// early with a jump kick (a header when soft, a bicycle kick when hard), blocks low balls at the
// net, and lets a ball that flies out beyond its end go by. Its randomness is its own, seeded
// per match, so it never changes the game's draws.
//
// Call Tick() once after every frame: it decides the input for the next frame.

#include <cstdint>
#include <optional>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/core/TutorialStageId.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"

namespace sky {
class Gameplay;
class Character;
class Ball;
struct TrajectoryPoint;
}  // namespace sky

namespace sky::headless {

class Autopilot {
public:
    enum class Scheme { Swipe, Buttons };

    struct Config {
        float skill = 0.6f;
        Scheme scheme = Scheme::Swipe;
        std::uint64_t seed = 1;
    };

    explicit Autopilot(const Config& config);

    /// Looks at the match and feeds the input for the next frame.
    void Tick();
    /// Lets go of everything it holds (walk keys, a charged kick, a swipe under way) and forgets
    /// what it planned, so that the player's controls are free when it stops.
    void Release();

    /// Orders given so far (serves and strikes), for reports and tests.
    int Strikes() const { return strikes_; }
    /// Orders given so far of one kind: SERVE, BASE_KICK, BASE_JUMP_KICK or BLOCK.
    int Strikes(CharacterAction action) const;
    /// Flights of the bot it let go by because they fly out.
    int LeftToGoOut() const { return leftToGoOut_; }

private:
    struct Plan {
        std::uint64_t flight = 0;     ///< which flight of the ball it answers
        std::int64_t orderFrame = 0;  ///< frame in which the kick order must reach the character
        float standX = 0.0f;          ///< where to stand (court x)
        float angle = 50.0f;
        float power = 6.0f;
        CharacterAction action = CharacterAction::BASE_KICK;
        /// A swipe fast enough for a powerful kick; a slow one makes a jump kick a header.
        bool powerful = true;
        bool reachable = false;
        bool leave = false;  ///< the ball flies out beyond the player's end: let it go
        /// A charged kick button is let go once it holds the planned power, as for a jump kick,
        /// instead of being held past the contact.
        bool releaseAtPower = false;
    };
    /// A point of the flight a jump kick or a block can meet, and where to stand for it.
    struct Contact {
        std::size_t index = 0;
        float standX = 0.0f;
    };
    struct Scheduled {
        std::int64_t frame;
        eng::InputEvent event;
    };

    Gameplay* FindGame() const;
    /// The tutorial's stopped-ball stages; true when it decided this frame's input.
    bool TutorialStrike(const Character& me, const Ball& ball, TutorialStage::Stage stage);
    /// Aims the stage's strike at the stopped ball as a match strike is aimed, from where the
    /// strike, ordered now, meets the ball once it flies on; leaves the plan as it is when it
    /// never does.
    void AimTutorialStrike(const Character& me, const Ball& ball, Plan& plan);
    void ReleaseAll();
    void Walk(float targetX, float x);
    void PlanReception(const Character& me, const Ball& ball);
    /// The ground kick's plan: its contact index, or none when the flight gives no chance.
    std::optional<std::size_t> PlanKick(const Character& me, const std::vector<TrajectoryPoint>& points,
                                        Plan& plan);
    std::optional<Contact> FindHighContact(const Character& me, const std::vector<TrajectoryPoint>& points,
                                           CharacterAction action) const;
    /// The angle and power of a jump kick from `contact`; false when none lands well.
    bool AimJumpKick(const Character& me, eng::Vec2 contact, Plan& plan);
    /// Whether a block from `contact` sends the ball over the net onto the bot's side.
    bool BlockCrosses(const Character& me, const Ball& ball, eng::Vec2 contact) const;
    float TargetX();
    void AimAt(const Character& me, eng::Vec2 contact, float contactSpeedBonus, Plan& plan);
    /// A jump kick swiped slowly enough to be a header.
    bool SlowSwipe(const Plan& plan) const;
    static float SwipeLength(const Plan& plan);
    /// Frames from a gesture's first input to its order.
    int GestureFrames(const Plan& plan) const;
    void StartStrike(const Character& me, const Plan& plan);
    void StartSwipe(std::int64_t order, const Plan& plan);
    void StartButtonPress(std::int64_t order, const Plan& plan);
    void Schedule(std::int64_t frame, const eng::InputEvent& e);
    void FeedDue();
    std::uint64_t FlightId(const Ball& ball) const;
    eng::Vec2 CanvasToScreen(eng::Vec2 canvas) const;

    Config config_;
    eng::Random rng_;
    std::int64_t frame_ = 0;
    std::vector<Scheduled> queue_;
    std::optional<Plan> plan_;
    std::uint64_t plannedFlight_ = 0;
    std::int64_t seenFlightFrame_ = 0;
    std::uint64_t seenFlight_ = 0;
    std::int64_t serveFrame_ = -1;
    std::int64_t busyUntil_ = 0;
    bool holdingLeft_ = false;
    bool holdingRight_ = false;
    int strikes_ = 0;
    int strikesByAction_[4] = {0, 0, 0, 0};  // serve, kick, jump kick, block
    int leftToGoOut_ = 0;
    float botX_ = 600.0f;
    bool frozenStruck_ = false;
};

}  // namespace sky::headless
