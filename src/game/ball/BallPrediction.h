#pragma once
// Where the ball will be. The flight is predicted by running the same physics as the match on a
// hidden copy of the court: a second physics world holds copies of the net, the ground, the top
// wall and the side walls (built by the same code as the live court), and a copy of the ball is
// stepped through it with the same fixed step. The prediction reads the live ball only through
// PredictedBall, so the ball asks it and never the other way round.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game/core/SharedTypes.h"
#include "platform/core/Math.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

class b2Body;
class b2Fixture;

namespace eng {
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

/// One predicted sample: local court position, velocity (world units per second), and seconds
/// after the start of the prediction (the first point, after one step, has time 0).
struct TrajectoryPoint {
    eng::Vec2 positon;
    eng::Vec2 velocity;
    float time = 0.0f;
};

class BallPredictionManager : public eng::Component {
public:
    static constexpr int ITERATION_COUNT = 500;
    /// A height query accepts points within this distance (court units) of the asked height.
    static constexpr float HEIGHT_QUERY_TOLERANCE = 15.0f;
    static constexpr const char* PREDICTION_SCENE_NAME = "BallPredictionScene";

    explicit BallPredictionManager(eng::SceneObject& owner);
    ~BallPredictionManager() override;

    /// The 500 predicted points of a flight from a local court position with a velocity (world
    /// units per second) under a gravity scale; empty when the prediction world is not available.
    std::vector<TrajectoryPoint> GetTrajectoryPoints(float gravityScale, eng::Vec2 startPosition,
                                                     eng::Vec2 velocity);
    /// The same points, but only the first `count`, and none after the first for which `stop`
    /// (when given) is true: for questions answered before the flight's end.
    std::vector<TrajectoryPoint> GetTrajectoryPoints(float gravityScale, eng::Vec2 startPosition,
                                                     eng::Vec2 velocity, int count,
                                                     const std::function<bool(const TrajectoryPoint&)>& stop);
    /// The same, into `points` (emptied first; its storage is reused, so asking in a rally allocates
    /// nothing once it has grown).
    void GetTrajectoryPoints(float gravityScale, eng::Vec2 startPosition, eng::Vec2 velocity, int count,
                             const std::function<bool(const TrajectoryPoint&)>& stop,
                             std::vector<TrajectoryPoint>& points);
    /// The points up to the descent to 80 above the ground; `side` does not change the result.
    std::vector<TrajectoryPoint> FilterPoints(const std::vector<TrajectoryPoint>& points, Side side) const;
    std::vector<TrajectoryPoint> GetFilteredTrajectoryPoints(float gravityScale, eng::Vec2 startPosition,
                                                             eng::Vec2 velocity, Side side);
    /// The same points, into `points` (its storage is reused: a kick in a rally allocates nothing).
    void GetFilteredTrajectoryPoints(float gravityScale, eng::Vec2 startPosition, eng::Vec2 velocity,
                                     Side side, std::vector<TrajectoryPoint>& points);
    /// The first predicted point beyond the net seen from `lastTouchSide` whose height is within 15
    /// of `targetY`, or none.
    std::optional<TrajectoryPoint> GetPositionByY(Side lastTouchSide, float gravityScale,
                                                  eng::Vec2 startPosition, eng::Vec2 velocity, float targetY);

    bool IsValid() const { return scene_ != nullptr; }
    /// Ground line of the copy, in court units.
    float GroundY() const { return groundY_; }

    void Start() override;

private:
    class CopyFlight;
    /// A solid copy's world bounds, for the steps that need no world.
    struct Solid {
        eng::Rect bounds;
        const b2Fixture* fixture = nullptr;
    };

    /// The copy ball after a step of a kept flight, in the world's own numbers.
    struct CopyState {
        float x = 0.0f, y = 0.0f, angle = 0.0f, spin = 0.0f;
        bool free = false;  // in the open air, without contacts: as a newly placed copy stands
    };
    /// A flight already flown, kept because the kick, the bot and a player's helper often ask
    /// about the same one within a few frames. The copy world holds nothing but the court, so
    /// the same start always gives the same points: a kept flight answers a question with the
    /// same start bit for bit, as far as it goes. It also answers a question that starts from
    /// one of its points, where the copy flew free and stood exactly as a copy placed there
    /// would: the live ball follows its own prediction, so a player asking a few frames after a
    /// kick asks about the rest of the kick's flight.
    struct KeptFlight {
        std::array<std::uint32_t, 9> key{};  // gravity scale, start, velocity, world gravity, iterations
        std::vector<TrajectoryPoint> points;
        std::vector<CopyState> states;  // one per point
        bool used = false;
    };
    static constexpr std::size_t KEPT_FLIGHTS = 4;
    /// A whole flight is flown this many steps further than asked, so that a question from one
    /// of its points up to a reaction's time later finds the whole rest of it kept.
    static constexpr int FOLLOW_ON_STEPS = 30;

    /// Builds the prediction world on first need; false when it cannot be had.
    bool EnsureSetUp();
    void SetUp();
    /// GetTrajectoryPoints into `points`, which is emptied first.
    void Fly(float gravityScale, eng::Vec2 startPosition, eng::Vec2 velocity, int count,
             const std::function<bool(const TrajectoryPoint&)>& stop, std::vector<TrajectoryPoint>& points);
    void FilterInto(const std::vector<TrajectoryPoint>& points, std::vector<TrajectoryPoint>& kept) const;
    /// Puts the copy ball at a start, as a newly made one would stand.
    void PlaceCopy(float gravityScale, eng::Vec2 startPosition, eng::Vec2 velocity);
    /// Answers from the rest of a kept flight that passes through the start; false if none does
    /// far enough.
    bool AnswerFromKeptRest(const std::array<std::uint32_t, 9>& key, eng::Vec2 startPosition,
                            eng::Vec2 velocity, int count,
                            const std::function<bool(const TrajectoryPoint&)>& stop,
                            std::vector<TrajectoryPoint>& points);
    eng::Scene* scene_ = nullptr;
    eng::SceneObject* courtCanvas_ = nullptr;
    eng::SceneObject* ballCanvas_ = nullptr;
    float groundY_ = 0.0f;
    std::vector<Solid> solids_;
    const b2Fixture* groundFixture_ = nullptr;
    eng::SceneObject* copy_ = nullptr;  // the ball copy, made once and placed for every flight
    std::array<KeptFlight, KEPT_FLIGHTS> kept_{};
    std::size_t nextKept_ = 0;
    std::vector<TrajectoryPoint> flight_;    // a kick's whole flight before it is filtered
    std::vector<TrajectoryPoint> byHeight_;  // the flight a height query looks through
};

/// What the trajectory display reads of the ball it follows; the ball implements it.
class PredictedBall {
public:
    /// Local court position on the ball's canvas.
    virtual eng::Vec2 LocalPosition() const = 0;
    /// World units per second.
    virtual eng::Vec2 Velocity() const = 0;
    virtual float GravityScale() const = 0;
    /// The object whose local space LocalPosition is in (the ball's canvas); may be null.
    virtual const eng::SceneObject* PositionSpace() const = 0;

protected:
    ~PredictedBall() = default;
};

/// The predicted points of the current flight, and the dotted path drawn from them.
class BallTrajectory : public eng::Component {
public:
    static constexpr float HIDE_DELAY = 3.0f;

    explicit BallTrajectory(eng::SceneObject& owner);
    ~BallTrajectory() override;

    void Init(const PredictedBall* ball, BallPredictionManager* predictionManager);
    /// Predicts from the ball's current local position and physics velocity with the ball's
    /// gravity scale, and filters.
    std::vector<TrajectoryPoint> GetFilteredTrajectoryPoints(Side side);
    /// The same into trajectoryPoints, in the storage it already has.
    void PredictFlight(Side side);
    const std::vector<TrajectoryPoint>& GetTrajectoryPoints() const { return trajectoryPoints; }
    /// Puts a dot at every third stored point and hides them all 3 s later.
    void Show();
    /// Removes every dot now.
    void Hide();
    eng::RoutineHandle Hide(float delay);
    /// Dots currently shown.
    int DotCount() const;

    std::vector<TrajectoryPoint> trajectoryPoints;

private:
    eng::SceneObject& Dot(std::size_t index);

    const PredictedBall* ball_ = nullptr;
    BallPredictionManager* predictionManager_ = nullptr;
    eng::RoutineHandle trajectoryCoroutine_;
    std::vector<eng::SceneObject*> dots_;  // kept and reused; the first shownDots_ are active
    std::size_t shownDots_ = 0;
};

}  // namespace sky
