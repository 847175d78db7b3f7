// The court: its pieces where the rest of the game looks for them, the screen adaptation of
// every height, and the ball bouncing off ground, walls and net the way a player expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/ball/BallPrediction.h"
#include "game/court/CourtLayout.h"
#include "game/court/Net.h"
#include "game/court/ResolutionManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "support/EngineFixture.h"

namespace {

using sky::Ball;
using sky::Side;

class CourtTest : public test::EngineFixture {
protected:
    /// The match court and a ball on a screen of this size, after the frame in which the court
    /// takes the screen adaptation.
    void Build(int width = 1920, int height = 1080, int frames = 2) {
        if (width != 1920 || height != 1080) ResetEngine(7, width, height);
        court = sky::BuildBallCourt(ActiveScene());
        ball = Engine().Res().Instantiate(Ball::PREFAB, ActiveScene())->GetComponent<Ball>();
        Frames(frames);
    }

    /// Court height of an object on the ball's canvas.
    float CourtY(const eng::SceneObject& object) const {
        return court.ballCanvas->InverseTransformPoint(object.WorldPosition()).y;
    }

    /// Puts the ball in play at `position` with `velocity` (world units per second).
    void Launch(eng::Vec2 position, eng::Vec2 velocity) {
        ball->UpdateState(Ball::State::ACTIVE);
        ball->gameObject().SetLocalPosition(position);
        ball->Body().SetVelocity(velocity);
        ball->Body().SetAngularVelocity(0.0f);
    }

    sky::CourtObjects court;
    Ball* ball = nullptr;
};

TEST_F(CourtTest, OtherPartsFindTheCourtPiecesByNameAndTag) {
    Build();
    eng::Scene& scene = ActiveScene();
    for (const char* canvas : {"Field", "BallCanvas", "CharactersCanvas", "BallMarkCanvas"}) {
        ASSERT_NE(scene.Find(canvas), nullptr) << canvas;
        EXPECT_NE(scene.Find(canvas)->GetComponent<eng::Canvas>(), nullptr) << canvas;
    }
    EXPECT_EQ(scene.FindWithTag("Ground"), scene.Find("Ground"));
    EXPECT_EQ(scene.FindWithTag("Net"), scene.Find("NetPrefab"));
    EXPECT_EQ(scene.FindAllWithTag("Wall").size(), 3u);
    auto* net = scene.Find("NetPrefab")->GetComponent<sky::Net>();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->topPoint, scene.Find("NetTop"));
    EXPECT_EQ(net->netCollision, scene.Find("NetZone")->GetComponent<sky::NetCollision>());
    EXPECT_EQ(net->ball, ball);
    EXPECT_NE(scene.Find("Trajectory")->GetComponent<sky::BallTrajectory>(), nullptr);
    EXPECT_NE(scene.Find("BallPredictionManager")->GetComponent<sky::BallPredictionManager>(), nullptr);
    EXPECT_FLOAT_EQ(scene.Find("LeftPoint")->LocalPosition().x, -920.0f);
    EXPECT_FLOAT_EQ(scene.Find("RightPoint")->LocalPosition().x, 920.0f);
    EXPECT_EQ(ball->gameObject().Parent(), court.ballCanvas);
    for (const char* picture : {"Court/Sky", "Court/Stands", "Court/Ground", "Court/Net"})
        EXPECT_TRUE(Engine().Res().HasPicture(picture)) << picture;
}

struct ScreenCase {
    int width, height;
    float offset;          // the downward shift of every adapted object
    float velocityFactor;  // speeds, tosses and the ball's gravity follow it
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class CourtAdaptationTest : public CourtTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CourtAdaptationTest, HeightsMoveDownByAQuarterOfTheExtraHeight) {
    const ScreenCase c = GetParam();
    Build(c.width, c.height, 1);
    // The adaptation waits for the frame after the court starts.
    EXPECT_FLOAT_EQ(court.ground->LocalPosition().y, -295.0f);
    Frames(1);

    const float ground = -295.0f - c.offset;
    EXPECT_NEAR(sky::ResolutionManager::ComputeAdaptedValueY(), c.offset, 1e-3f);
    EXPECT_NEAR(court.ground->LocalPosition().y, ground, 1e-3f);
    EXPECT_NEAR(court.ground->GetComponent<sky::ResolutionManager>()->GetGroundPositionY(), ground, 1e-3f);
    EXPECT_NEAR(court.topWall->LocalPosition().y, ground + 820.0f, 1e-3f);
    EXPECT_NEAR(CourtY(*ActiveScene().Find("NetTop")), -20.0f - c.offset, 1e-3f);
    EXPECT_NEAR(court.rightPoint->LocalPosition().y, ground, 1e-3f);
    EXPECT_NEAR(ball->GroundY(), ground, 1e-3f);
    EXPECT_NEAR(ball->Prediction()->GroundY(), ground, 1e-3f);
    EXPECT_FLOAT_EQ(ball->physics.ScaleFactorForVelocity(), c.velocityFactor);
    EXPECT_FLOAT_EQ(ball->physics.GetGravityScale(), 1.5f * c.velocityFactor);

    // The moved colliders are where the ball meets them: dropped, it comes to rest on the new line.
    Launch({-500.0f, ground + 200.0f}, {});
    Seconds(4.0f);
    EXPECT_NEAR(ball->LocalPosition().y - sky::court::BALL_RADIUS, ground, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CourtAdaptationTest,
                         ::testing::Values(ScreenCase{1920, 1080, 0.0f, 1.0f},  // the reference shape
                                           ScreenCase{1280, 720, 0.0f, 1.0f},   // smaller, same shape
                                           ScreenCase{1920, 1280, 50.0f,
                                                      0.5625f / 0.66667f},          // 200 extra units
                                           ScreenCase{1920, 1440, 90.0f, 0.75f}));  // 4:3

struct RatioCase {
    int width, height;
    float expected;
    friend void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class VelocityFactorTest : public test::EngineFixture, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(VelocityFactorTest, RatiosAreRoundedToFiveDecimalsHalvesToEven) {
    const RatioCase c = GetParam();
    ResetEngine(7, c.width, c.height);
    auto& object = ActiveScene().CreateObject("Probe");
    const auto& resolution = object.AddComponent<sky::ResolutionManager>();
    EXPECT_FLOAT_EQ(resolution.GetScaleFactorForVelocity(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, VelocityFactorTest,
    ::testing::Values(RatioCase{1920, 1080, 1.0f},
                      // 7204 / 12807 = 0.5625048..: the same ratio as the reference to 5 places.
                      RatioCase{12807, 7204, 1.0f},
                      // 1110 / 1920 = 0.578125 exactly: the half goes to the even 0.57812.
                      RatioCase{1920, 1110, static_cast<float>(0.5625 / 0.57812)},
                      RatioCase{1366, 768, static_cast<float>(0.5625 / 0.56223)}));

TEST_F(CourtTest, TheGroundSendsTheBallBackUpWithMostOfItsSpeed) {
    Build();
    Launch({-500.0f, 100.0f}, {0.0f, -6.0f});
    float impact = 0.0f, rebound = 0.0f;
    for (int i = 0; i < 120 && rebound <= 0.0f; ++i) {
        const float before = ball->Velocity().y;
        Frames(1);
        if (before < 0.0f && ball->Velocity().y > 0.0f) {
            impact = -before;
            rebound = ball->Velocity().y;
        }
    }
    ASSERT_GT(impact, 0.0f) << "the ball never came back up";
    EXPECT_GT(rebound / impact, 0.5f);
    EXPECT_LT(rebound / impact, 0.8f);
}

TEST_F(CourtTest, TheSideWallsAndTheTopWallKeepTheBallOnTheScreen) {
    Build();
    struct Throw {
        eng::Vec2 from, velocity;
    };
    for (const Throw& t : {Throw{{600.0f, 0.0f}, {14.0f, 2.0f}}, Throw{{-600.0f, 0.0f}, {-14.0f, 2.0f}},
                           Throw{{-500.0f, 0.0f}, {1.0f, 25.0f}}}) {
        Launch(t.from, t.velocity);
        float highest = -1e9f, widest = 0.0f;
        for (int i = 0; i < 180; ++i) {
            Frames(1);
            highest = std::max(highest, ball->LocalPosition().y);
            widest = std::max(widest, std::abs(ball->LocalPosition().x));
        }
        EXPECT_LE(widest, 960.0f - sky::court::BALL_RADIUS + 1.0f);
        EXPECT_LE(highest, -295.0f + 820.0f - sky::court::BALL_RADIUS + 1.0f);
    }
}

TEST_F(CourtTest, TheBallGlancesOffTheNetTopAndCannotSlipThroughTheNet) {
    Build();
    // Dropped just beside the top, the ball rolls off the rounded cap to its own side.
    Launch({-25.0f, 150.0f}, {0.0f, -1.0f});
    Seconds(1.5f);
    EXPECT_LT(ball->LocalPosition().x, -sky::court::BALL_RADIUS);

    // Fired hard at the net low down, it stays on the side it came from.
    Launch({-400.0f, -200.0f}, {18.0f, 0.5f});
    Seconds(1.5f);
    EXPECT_LT(ball->LocalPosition().x, 0.0f);
}

TEST_F(CourtTest, TheBallPassesThroughEverythingButTheCourt) {
    Build();
    // A character's body in the ball's way: characters meet only the ground.
    auto& body = ActiveScene().CreateObject("CharacterBody", court.charactersCanvas);
    body.SetLocalPosition({-300.0f, -130.0f});
    body.AddComponent<eng::BoxCollider>(eng::Vec2{100.0f, 330.0f})
        .SetFilter({sky::court::CATEGORY_CHARACTER, sky::court::MASK_CHARACTER, 0});
    Launch({-600.0f, -150.0f}, {6.0f, 0.0f});
    Seconds(0.8f);
    EXPECT_GT(ball->LocalPosition().x, -250.0f);
}

}  // namespace
