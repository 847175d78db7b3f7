// The flight prediction against the live flight on the same court, its filter, its height
// query, and the dotted path drawn from it.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/ball/BallPrediction.h"
#include "game/court/CourtLayout.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "support/EngineFixture.h"

namespace {

using sky::Ball;
using sky::BallPredictionManager;
using sky::CharacterAction;
using sky::Side;
using sky::TrajectoryPoint;

class PredictionTest : public test::EngineFixture {
protected:
    void Build(int width = 1920, int height = 1080) {
        if (width != 1920 || height != 1080) ResetEngine(7, width, height);
        court = sky::BuildBallCourt(ActiveScene());
        ball = Engine().Res().Instantiate(Ball::PREFAB, ActiveScene())->GetComponent<Ball>();
        prediction = ball->Prediction();
        Frames(2);
    }

    void Kick(eng::Vec2 position, float speed, float angle, Side side, bool show = false) {
        ball->UpdateState(Ball::State::ACTIVE);
        ball->gameObject().SetLocalPosition(position);
        ball->KickWithVelocity(speed, angle, side, show, CharacterAction::BASE_KICK, std::nullopt);
    }

    static TrajectoryPoint At(float y) { return {{0.0f, y}, {}, 0.0f}; }

    sky::CourtObjects court;
    Ball* ball = nullptr;
    BallPredictionManager* prediction = nullptr;
};

struct FlightCase {
    const char* name;
    eng::Vec2 start;
    float speed, angle;
    Side side;
    int screenHeight;
    friend void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }
};

class PredictionFlightTest : public PredictionTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(PredictionFlightTest, ThePredictedFlightIsTheLiveFlightPointByPoint) {
    const FlightCase c = GetParam();
    Build(1920, c.screenHeight);
    // The live court also holds the characters: bodies the ball passes through and kick zones
    // it overlaps. They must not change its flight.
    for (float x : {-680.0f, 680.0f}) {
        auto& character = ActiveScene().CreateObject("Character", court.charactersCanvas);
        character.SetLocalPosition({x, ball->GroundY() + 295.0f});
        auto& body = character.AddComponent<eng::RigidBody>(eng::BodyType::Dynamic);
        body.SetFixedRotation(true);
        character.AddComponent<eng::BoxCollider>(eng::Vec2{100.0f, 330.0f}, eng::Vec2{0.0f, -130.0f})
            .SetFilter({sky::court::CATEGORY_CHARACTER, sky::court::MASK_CHARACTER, 0});
        auto& zone = ActiveScene().CreateObject("JumpKickZone", &character);
        zone.AddComponent<eng::BoxCollider>(eng::Vec2{150.0f, 150.0f}, eng::Vec2{60.0f, -10.0f}, true)
            .SetFilter({sky::court::CATEGORY_KICK_ZONE, sky::court::MASK_KICK_ZONE, 0});
    }
    Kick(c.start, c.speed, c.angle, c.side);
    const std::vector<TrajectoryPoint> predicted = prediction->GetTrajectoryPoints(
        ball->physics.GetGravityScale(), ball->LocalPosition(), ball->Velocity());
    ASSERT_EQ(predicted.size(), static_cast<std::size_t>(BallPredictionManager::ITERATION_COUNT));
    EXPECT_FLOAT_EQ(predicted[0].time, 0.0f);
    EXPECT_NEAR(predicted[60].time, 1.0f, 1e-4f);

    int reversals = 0;  // the flight must really meet a wall or the net
    constexpr int kFrames = 360;
    for (int i = 0; i < kFrames; ++i) {
        Frames(1);
        const eng::Vec2 live = ball->LocalPosition();
        ASSERT_NEAR(live.x, predicted[i].positon.x, 0.05f) << c.name << " frame " << i;
        ASSERT_NEAR(live.y, predicted[i].positon.y, 0.05f) << c.name << " frame " << i;
        ASSERT_NEAR(ball->Velocity().x, predicted[i].velocity.x, 1e-3f) << c.name << " frame " << i;
        ASSERT_NEAR(ball->Velocity().y, predicted[i].velocity.y, 1e-3f) << c.name << " frame " << i;
        if (i > 0) {
            const eng::Vec2 a = predicted[i - 1].velocity, b = predicted[i].velocity;
            if (a.x * b.x < 0.0f || (a.y > 1.0f && b.y < 0.0f && predicted[i].positon.y > 0.0f)) ++reversals;
        }
    }
    EXPECT_GT(reversals, 0) << c.name << ": no bounce off a wall or the net";
}

INSTANTIATE_TEST_SUITE_P(
    Flights, PredictionFlightTest,
    ::testing::Values(FlightCase{"top wall", {-700.0f, -150.0f}, 18.0f, 82.0f, Side::LEFT, 1080},
                      FlightCase{"side wall", {300.0f, -100.0f}, 17.0f, 25.0f, Side::LEFT, 1080},
                      FlightCase{"left wall", {-300.0f, -100.0f}, 17.0f, 25.0f, Side::RIGHT, 1080},
                      FlightCase{"net", {-300.0f, -150.0f}, 9.0f, 15.0f, Side::LEFT, 1080},
                      FlightCase{"net top", {-400.0f, -200.0f}, 11.1f, 40.0f, Side::LEFT, 1080},
                      FlightCase{"taller screen", {-700.0f, -150.0f}, 18.0f, 82.0f, Side::LEFT, 1440}));

TEST_F(PredictionTest, KicksFromAllOverTheCourtArePredictedAsTheyFly) {
    // Flights that end in every corner of the court, rolling against the net and the walls:
    // the prediction takes shortcuts through the open air and along the ground, and must still
    // be the world's own flight.
    eng::Random rng(2024);
    for (int kick = 0; kick < 24; ++kick) {
        SCOPED_TRACE(kick);
        ResetEngine();
        Build();
        const Side side = rng.Range(0.0f, 1.0f) < 0.5f ? Side::LEFT : Side::RIGHT;
        const float sign = side == Side::LEFT ? -1.0f : 1.0f;
        Kick({sign * rng.Range(100.0f, 900.0f), rng.Range(-250.0f, 300.0f)}, rng.Range(4.0f, 18.0f),
             rng.Range(5.0f, 120.0f), side);
        const auto predicted = prediction->GetTrajectoryPoints(ball->physics.GetGravityScale(),
                                                               ball->LocalPosition(), ball->Velocity());
        for (int i = 0; i < BallPredictionManager::ITERATION_COUNT; ++i) {
            Frames(1);
            ASSERT_NEAR(ball->LocalPosition().x, predicted[i].positon.x, 0.05f) << "frame " << i;
            ASSERT_NEAR(ball->LocalPosition().y, predicted[i].positon.y, 0.05f) << "frame " << i;
        }
    }
}

struct FilterCase {
    const char* name;
    std::vector<float> heights;  // above the ground line
    std::size_t kept;
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class PredictionFilterTest : public PredictionTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(PredictionFilterTest, TheFlightEndsWhereItComesDownTo80AboveTheGround) {
    const FilterCase c = GetParam();
    Build();
    std::vector<TrajectoryPoint> points;
    for (float h : c.heights) points.push_back(At(prediction->GroundY() + h));
    for (Side side : {Side::LEFT, Side::RIGHT}) {
        const auto kept = prediction->FilterPoints(points, side);
        ASSERT_EQ(kept.size(), c.kept) << c.name;
        for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].positon, points[i].positon) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flights, PredictionFilterTest,
    ::testing::Values(FilterCase{"nothing", {}, 0}, FilterCase{"all high", {300, 400, 350, 200, 120}, 5},
                      FilterCase{"comes down", {300, 200, 100, 80, 60}, 3},
                      FilterCase{"a bounce low down", {200, 81, 60, 90, 150}, 2},
                      // The first point stands whatever its height; a rise is kept, a fall is not.
                      FilterCase{"starts low", {50, 60, 55}, 2}, FilterCase{"level low", {40, 40}, 1}));

TEST_F(PredictionTest, KickKeepsTheFilteredFlightTheFullOneLands) {
    Build();
    Kick({-600.0f, -85.0f}, 12.0f, 55.0f, Side::LEFT);
    const auto& kept = ball->GetTrajectoryPoints();
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), 500u);
    EXPECT_NEAR(kept.front().positon.x,
                -600.0f + 12.0f * std::cos(55.0f * 3.14159265f / 180.0f) * 100.0f / 60.0f, 0.5f);
    // It stops on the way down at 80 above the ground, beyond the net.
    EXPECT_GT(kept.back().positon.x, 0.0f);
    EXPECT_GT(kept.back().positon.y, prediction->GroundY() + 80.0f);
    const auto full =
        prediction->GetTrajectoryPoints(ball->physics.GetGravityScale(), {-600.0f, -85.0f}, ball->Velocity());
    EXPECT_LE(full.back().positon.y, prediction->GroundY() + sky::court::BALL_RADIUS + 5.0f);
}

TEST_F(PredictionTest, AHeightQueryFindsTheFirstPointBeyondTheNetOrNone) {
    Build();
    for (Side side : {Side::LEFT, Side::RIGHT}) {
        const float sign = side == Side::LEFT ? 1.0f : -1.0f;
        Kick({-600.0f * sign, -100.0f}, 12.0f, 60.0f, side);
        const float gs = ball->physics.GetGravityScale();
        const eng::Vec2 start = ball->LocalPosition(), velocity = ball->Velocity();
        const auto all = prediction->GetTrajectoryPoints(gs, start, velocity);

        const float targetY = prediction->GroundY() + 300.0f;
        const auto hit = prediction->GetPositionByY(side, gs, start, velocity, targetY);
        ASSERT_TRUE(hit.has_value());
        EXPECT_GT(hit->positon.x * sign, 0.0f);
        EXPECT_LE(std::abs(hit->positon.y - targetY), 15.0f);
        for (const TrajectoryPoint& p : all) {
            if (p.time >= hit->time) break;
            EXPECT_FALSE(p.positon.x * sign > 0.0f && std::abs(p.positon.y - targetY) <= 15.0f)
                << "not the first";
        }
        // The ball's own query asks the same about its last kick, from the ground up.
        const auto target = ball->GetTargetPoint(300.0f);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->time, hit->time);

        EXPECT_FALSE(prediction->GetPositionByY(side, gs, start, velocity, 2000.0f).has_value());
        EXPECT_FALSE(ball->GetTargetPoint(2000.0f).has_value());
    }
}

TEST_F(PredictionTest, ABotKickShowsEveryThirdPointAsADotForThreeSeconds) {
    Build();
    // The dots of the longest path are there before play, hidden: a kick makes no new objects.
    const std::size_t made = court.trajectory->Children().size();
    EXPECT_EQ(made, static_cast<std::size_t>((BallPredictionManager::ITERATION_COUNT + 2) / 3));
    for (const auto& child : court.trajectory->Children()) EXPECT_FALSE(child->ActiveSelf());
    Kick({600.0f, -85.0f}, 12.0f, 55.0f, Side::RIGHT, true);
    EXPECT_EQ(court.trajectory->Children().size(), made);
    sky::BallTrajectory& trajectory = *ball->Trajectory();
    const auto& points = ball->GetTrajectoryPoints();
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(trajectory.DotCount(), static_cast<int>((points.size() + 2) / 3));
    std::vector<eng::SceneObject*> dots;
    for (const auto& child : court.trajectory->Children())
        if (child->ActiveSelf()) dots.push_back(child.get());
    ASSERT_EQ(dots.size(), static_cast<std::size_t>(trajectory.DotCount()));
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const eng::Vec2 p = court.ballCanvas->InverseTransformPoint(dots[i]->WorldPosition());
        EXPECT_NEAR(p.x, points[3 * i].positon.x, 1e-2f);
        EXPECT_NEAR(p.y, points[3 * i].positon.y, 1e-2f);
        EXPECT_EQ(dots[i]->GetComponent<eng::Sprite>()->picture, "Ball/TrajectoryDot");
    }
    Seconds(2.9f);
    EXPECT_GT(trajectory.DotCount(), 0);
    Seconds(0.2f);
    EXPECT_EQ(trajectory.DotCount(), 0);
}

TEST_F(PredictionTest, TwoQuickKicksLeaveOnlyTheSecondPathFor3s) {
    Build();
    Kick({600.0f, -85.0f}, 12.0f, 55.0f, Side::RIGHT, true);
    Seconds(1.0f);
    Kick({-600.0f, -85.0f}, 14.0f, 65.0f, Side::RIGHT, true);
    const auto second = ball->GetTrajectoryPoints();
    ASSERT_EQ(ball->Trajectory()->DotCount(), static_cast<int>((second.size() + 2) / 3));
    Seconds(2.5f);  // past the first path's hide
    EXPECT_EQ(ball->Trajectory()->DotCount(), static_cast<int>((second.size() + 2) / 3));
    Seconds(0.6f);
    EXPECT_EQ(ball->Trajectory()->DotCount(), 0);
}

TEST_F(PredictionTest, ThePlayersKickKeepsItsPathButShowsNoDots) {
    Build();
    Kick({-600.0f, -85.0f}, 12.0f, 55.0f, Side::LEFT, false);
    EXPECT_FALSE(ball->GetTrajectoryPoints().empty());
    EXPECT_EQ(ball->Trajectory()->DotCount(), 0);
}

TEST_F(PredictionTest, EmptyPathsDrawNothingAndAnswerNothing) {
    Build();
    sky::BallTrajectory& trajectory = *ball->Trajectory();
    trajectory.trajectoryPoints.clear();
    trajectory.Show();
    EXPECT_EQ(trajectory.DotCount(), 0);
    EXPECT_TRUE(prediction->FilterPoints({}, Side::LEFT).empty());

    // A display that was never given a prediction predicts nothing, and the kick still flies.
    trajectory.Init(ball, nullptr);
    Kick({-600.0f, -85.0f}, 12.0f, 55.0f, Side::LEFT, true);
    EXPECT_TRUE(ball->GetTrajectoryPoints().empty());
    EXPECT_EQ(trajectory.DotCount(), 0);
    Frames(5);
    EXPECT_GT(ball->LocalPosition().y, -85.0f);
}

bool SamePoints(const std::vector<TrajectoryPoint>& a, const std::vector<TrajectoryPoint>& b, std::size_t n) {
    if (a.size() < n || b.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(TrajectoryPoint)) != 0) return false;
    return true;
}

TEST_F(PredictionTest, AFlightAskedAgainOrFurtherGivesTheSameBits) {
    Build();
    // Off the net and down into the corner: world steps, contacts and a roll, not just free flight.
    const eng::Vec2 start{-300.0f, -60.0f};
    const eng::Vec2 velocity = ball->GetVectorVelocity(9.0f, 35.0f, Side::LEFT);
    const auto first = prediction->GetTrajectoryPoints(1.5f, start, velocity);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(BallPredictionManager::ITERATION_COUNT));

    // A shorter question with a stop, asked first of a new flight, then the whole of it.
    const eng::Vec2 other{-500.0f, -40.0f};
    const auto stopped = prediction->GetTrajectoryPoints(
        1.5f, other, velocity, 500, [](const TrajectoryPoint& p) { return p.time > 0.5f; });
    const auto whole = prediction->GetTrajectoryPoints(1.5f, other, velocity);
    ASSERT_LT(stopped.size(), whole.size());
    EXPECT_TRUE(SamePoints(stopped, whole, stopped.size()));
    const auto few = prediction->GetTrajectoryPoints(1.5f, other, velocity, 40, {});
    EXPECT_EQ(few.size(), 40u);
    EXPECT_TRUE(SamePoints(few, whole, few.size()));

    // Flown again after many others have taken its place: the copy ball, reused, flies it alike.
    for (int i = 0; i < 8; ++i)
        prediction->GetTrajectoryPoints(1.5f, {-700.0f + 40.0f * static_cast<float>(i), -80.0f}, velocity);
    const auto again = prediction->GetTrajectoryPoints(1.5f, start, velocity);
    EXPECT_TRUE(SamePoints(first, again, first.size()));
    // A different gravity scale is a different flight.
    EXPECT_FALSE(SamePoints(first, prediction->GetTrajectoryPoints(1.0f, start, velocity), first.size()));
}

TEST_F(PredictionTest, AQuestionFromAPointOfAKeptFlightGetsTheBitsOfAFlightFlownAnew) {
    // A player asks about a flight a reaction's time after the kick, from where the ball has got
    // to: the rest of the kick's kept flight may answer, but only with the bits the copy would
    // give if it were placed there and flown again.
    Build();
    eng::Scene* predictionScene = nullptr;
    for (eng::Scene* s : Engine().Scenes().All())
        if (s->Name() == BallPredictionManager::PREDICTION_SCENE_NAME) predictionScene = s;
    ASSERT_NE(predictionScene, nullptr);
    // The copy waits out of the world between flights; a flight flown puts it somewhere else.
    b2Body& copy = *predictionScene->Find("FakeBall")->GetComponent<eng::RigidBody>()->Native();
    const b2Vec2 aside(1000.0f, 1000.0f);

    eng::Random rng(99);
    int answeredFromKept = 0, asked = 0;
    for (int kick = 0; kick < 6; ++kick) {
        SCOPED_TRACE(kick);
        const Side side = kick % 2 == 0 ? Side::LEFT : Side::RIGHT;
        const float sign = side == Side::LEFT ? -1.0f : 1.0f;
        const eng::Vec2 start{sign * rng.Range(200.0f, 800.0f), rng.Range(-200.0f, 200.0f)};
        const eng::Vec2 velocity =
            ball->GetVectorVelocity(rng.Range(8.0f, 16.0f), rng.Range(20.0f, 70.0f), side);
        const float gravityScale = ball->physics.GetGravityScale();
        const auto flight = prediction->GetTrajectoryPoints(gravityScale, start, velocity);
        // From every point a reaction's time into the flight: the whole rest, and a short
        // question with a stop.
        for (std::size_t j = 0; j < 30; j += 2) {
            const TrajectoryPoint from = flight[j];
            copy.SetTransform(aside, 0.0f);
            const auto rest = prediction->GetTrajectoryPoints(gravityScale, from.positon, from.velocity);
            const bool kept = copy.GetPosition() == aside;  // not flown: answered from the kept flight
            answeredFromKept += kept;
            ++asked;
            const auto soon =
                prediction->GetTrajectoryPoints(gravityScale, from.positon, from.velocity, 200,
                                                [](const TrajectoryPoint& p) { return p.time > 1.0f; });
            // Others take the kept flights' places; then the same questions are flown anew.
            for (int i = 0; i < 5; ++i)
                prediction->GetTrajectoryPoints(gravityScale,
                                                {-600.0f + 70.0f * static_cast<float>(i), 250.0f}, velocity);
            const auto anew = prediction->GetTrajectoryPoints(gravityScale, from.positon, from.velocity);
            ASSERT_EQ(rest.size(), anew.size()) << "from point " << j;
            EXPECT_TRUE(SamePoints(rest, anew, anew.size())) << "from point " << j << (kept ? ", kept" : "");
            ASSERT_LT(soon.size(), anew.size());
            EXPECT_TRUE(SamePoints(soon, anew, soon.size())) << "from point " << j;
            prediction->GetTrajectoryPoints(gravityScale, start, velocity);  // the kick's flight, kept again
        }
    }
    EXPECT_GT(answeredFromKept, 0) << "no question of " << asked << " was answered from a kept flight";
}

TEST_F(PredictionTest, PredictionsLeaveNothingBehindInThePredictionWorld) {
    Build();
    eng::Scene* predictionScene = nullptr;
    for (eng::Scene* s : Engine().Scenes().All())
        if (s->Name() == BallPredictionManager::PREDICTION_SCENE_NAME) predictionScene = s;
    ASSERT_NE(predictionScene, nullptr);
    EXPECT_FALSE(predictionScene->autoSimulatePhysics);
    const std::size_t bodies = predictionScene->Physics().BodyCount();
    for (int i = 0; i < 20; ++i)
        prediction->GetTrajectoryPoints(1.5f, {-600.0f + static_cast<float>(i), -85.0f}, {6.0f, 9.0f});
    EXPECT_EQ(predictionScene->Physics().BodyCount(), bodies);
    // One copy ball serves every flight and sits out of the world between them.
    eng::SceneObject* copy = predictionScene->Find("FakeBall");
    ASSERT_NE(copy, nullptr);
    int copies = 0;
    for (const auto& sibling : copy->Parent()->Children()) copies += sibling->name == "FakeBall";
    EXPECT_EQ(copies, 1);
    EXPECT_FALSE(copy->GetComponent<eng::RigidBody>()->Native()->IsEnabled());

    // A new match scene brings its own prediction world; the old one goes with its scene.
    Engine().Scenes().LoadSceneNow("Other");
    int left = 0;
    for (eng::Scene* s : Engine().Scenes().All())
        left += s->Name() == BallPredictionManager::PREDICTION_SCENE_NAME;
    EXPECT_EQ(left, 0);
}

}  // namespace
