// The ball on a real court: kicks, who wins the point where it lands, landing reported once,
// the net's report, kick power against a real flight, states, sound, vibration and analytics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/ball/BallMark.h"
#include "game/ball/BallPrediction.h"
#include "game/core/Analytics.h"
#include "game/court/CourtLayout.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Haptics.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RemoteSettings.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using sky::Ball;
using sky::CharacterAction;
using sky::Side;

// One raised scoring report, its arguments kept in the order the ball passes them, so a test can
// count reports as well as read them.
struct Scoring {
    // The winner of the point, which need not be the side that kicked: a left kick landing at 930
    // gives RIGHT here.
    Side side;
    float x;
    // How far below the net's top the ball struck it, in court units; empty when the flight met no
    // net, and 0 when it touched above the top.
    std::optional<float> netFailDistance;
    CharacterAction action;
    std::optional<bool> powerful;
};

// Shared setup for the ball tests: Build makes the court and ball, Kick starts a flight, and the
// delegates and the analytics recorder fill the vectors that the tests read afterwards. A test
// that does not call Build has a null ball until it makes one itself.
class BallTest : public test::EngineFixture {
protected:
    // The recorder replaces the process-wide analytics instance and writes into this fixture's
    // events, so each test starts with an empty list.
    void SetUp() override {
        test::EngineFixture::SetUp();
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
    }
    // The recorder is removed first because it writes into a member of this fixture; left
    // installed, it would outlive the vector and reach into the next test.
    void TearDown() override {
        sky::Analytics::ResetInstance();
        test::EngineFixture::TearDown();
    }

    // Another screen size resets the engine, so that must come before anything is created in the
    // scene. The court is built before the ball so that the ball can find its mark, trajectory and
    // net pieces, and the two frames at the end let the new components start before a test touches
    // them.
    void Build(int width = 1920, int height = 1080) {
        if (width != 1920 || height != 1080) ResetEngine(7, width, height);
        court = sky::BuildBallCourt(ActiveScene());
        ball = Engine().Res().Instantiate(Ball::PREFAB, ActiveScene())->GetComponent<Ball>();
        // The callback only records. It captures the fixture, so it stays valid for as long as the
        // ball does within a test.
        ball->delegateScoring = [this](Side side, float x, std::optional<float> netFail,
                                       CharacterAction action, std::optional<bool> powerful) {
            scorings.push_back({side, x, netFail, action, powerful});
        };
        Frames(2);
    }

    /// The ball in play at `position`, struck by `side`.
    void Kick(eng::Vec2 position, float speed, float angle, Side side,
              CharacterAction action = CharacterAction::BASE_KICK,
              std::optional<bool> powerful = std::nullopt) {
        // The ball has to be in play before it is struck: a kick on a ball whose point is decided
        // is ignored. Going ACTIVE also gives the ball a spin, which the kick then clears, so
        // swapping these calls would leave it spinning.
        ball->UpdateState(Ball::State::ACTIVE);
        ball->gameObject().SetLocalPosition(position);
        // The fourth argument is false here; tests that look at the trajectory dots call
        // KickWithVelocity themselves and pass true.
        ball->KickWithVelocity(speed, angle, side, false, action, powerful);
    }

    // Steps one frame at a time and stops in the frame that brings the first report, so the state
    // right after scoring can be checked. It gives up silently after maxFrames, so callers must
    // still assert on the size of scorings.
    void RunUntilScored(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && scorings.empty(); ++i) Frames(1);
    }

    // Height of the ball's centre when it lies on the ground. It is read from the ball each time
    // because the ground line moves with the screen adaptation.
    float RestY() const { return ball->GroundY() + sky::court::BALL_RADIUS; }
    // Casting to a reference throws if the engine runs another backend, so a wrong setup fails at
    // once instead of reading counters that do not exist.
    eng::NullAudioBackend& Audio() { return dynamic_cast<eng::NullAudioBackend&>(Engine().Audio()); }
    eng::NullHaptics& Haptics() { return dynamic_cast<eng::NullHaptics&>(Engine().Haptic()); }

    sky::CourtObjects court;
    // Not owned: the object belongs to the scene, and the pointer is good only until the engine is
    // reset or torn down.
    Ball* ball = nullptr;
    std::vector<Scoring> scorings;
    std::vector<std::string> events;
};

// --- kicks ---------------------------------------------------------------------------------------

struct KickCase {
    float angle;
    Side side;
    eng::Vec2 expected;  // for speed 10
    friend void PrintTo(const KickCase& c, std::ostream* os) {
        *os << c.angle << " deg " << sky::ToString(c.side);
    }
};

class BallKickVectorTest : public BallTest, public ::testing::WithParamInterface<KickCase> {};

// Checks the pure computation and the real kick against the same vector, so GetVectorVelocity,
// which can be asked without kicking, cannot drift from what KickWithVelocity does to the body.
TEST_P(BallKickVectorTest, EveryKickGoesTowardTheOpponent) {
    const KickCase c = GetParam();
    Build();
    std::optional<std::pair<Side, float>> raised;
    // The delegate must be set before the kick, since it is raised from inside KickWithVelocity.
    ball->delegateKick = [&](Side side, float angle) { raised = {side, angle}; };
    Kick({c.side == Side::LEFT ? -500.0f : 500.0f, 0.0f}, 10.0f, c.angle, c.side);

    const eng::Vec2 v = ball->GetVectorVelocity(10.0f, c.angle, c.side);
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(ball->Velocity().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(ball->Velocity().y, c.expected.y, 1e-3f);
    EXPECT_FLOAT_EQ(ball->Body().AngularVelocity(), 0.0f);
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->first, c.side);
    EXPECT_FLOAT_EQ(raised->second, c.angle);
    // moveState exists only while a kick is in the air; the last touch and the kick's speed are
    // read through it, and scoring or hiding the ball empties it.
    ASSERT_TRUE(ball->moveState.has_value());
    EXPECT_EQ(ball->GetLastTouch(), c.side);
    EXPECT_FLOAT_EQ(ball->moveState->Velocity, 10.0f);
}

// The horizontal part takes its size from the cosine and its sign from the side. At 120 degrees
// and speed 10 the cosine gives -5, yet the left kick expects +5 and the right one -5; the
// vertical part is 10 * sin 120 = 8.66 for both.
INSTANTIATE_TEST_SUITE_P(Angles, BallKickVectorTest,
                         ::testing::Values(KickCase{90.0f, Side::LEFT, {0.0f, 10.0f}},
                                           KickCase{90.0f, Side::RIGHT, {0.0f, 10.0f}},
                                           // Past the vertical the ball still heads over the net,
                                           // with the horizontal part of a 60 degree kick.
                                           KickCase{120.0f, Side::LEFT, {5.0f, 8.6603f}},
                                           KickCase{120.0f, Side::RIGHT, {-5.0f, 8.6603f}},
                                           KickCase{30.0f, Side::RIGHT, {-8.6603f, 5.0f}}));

TEST_F(BallTest, AKickSoundsAndVibratesUnlessTheSoundIsSwitchedOff) {
    Build();
    const auto* source = ball->gameObject().GetComponent<eng::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, "Audio/kick2");
    EXPECT_FLOAT_EQ(source->volume, 0.6f);
    EXPECT_FALSE(source->loop);
    EXPECT_FALSE(source->playOnStart);

    // Compared with a count taken just before the kick, so any sound played while the scene was
    // being built does not matter.
    const int before = Audio().playCount;
    Kick({-500.0f, 0.0f}, 10.0f, 60.0f, Side::LEFT);
    EXPECT_EQ(Audio().playCount, before + 1);
    EXPECT_EQ(Audio().lastClip, "Audio/kick2");
    EXPECT_EQ(Haptics().count, 1);
    EXPECT_EQ(Haptics().last, 20);

    ball->EnableSound(false);
    // Struck by the other side, so this is an ordinary return and the missing sound can only come
    // from the switch. Vibration is not checked for this second kick.
    Kick({500.0f, 0.0f}, 10.0f, 60.0f, Side::RIGHT);
    EXPECT_EQ(Audio().playCount, before + 1);
}

TEST_F(BallTest, TheStoredSoundSettingSilencesANewBall) {
    // Written before Build because the ball has to find the setting when it is created; after that
    // the sound is changed through EnableSound.
    Engine().Store().SetInt("KEY_SETTINGS_SOUND", 0);
    Build();
    const int before = Audio().playCount;
    Kick({-500.0f, 0.0f}, 10.0f, 60.0f, Side::LEFT);
    EXPECT_EQ(Audio().playCount, before);
}

// --- who wins the point ------------------------------------------------------------------------

struct SideScoreCase {
    Side lastTouch;
    float x;
    Side winner;
    friend void PrintTo(const SideScoreCase& c, std::ostream* os) {
        *os << sky::ToString(c.lastTouch) << " kicks, lands at " << c.x;
    }
};

class BallSideScoreTest : public BallTest, public ::testing::WithParamInterface<SideScoreCase> {};

// Asks GetSideScore directly, with no frames run in between, so the landing point is exactly the
// one in the table and not where a flight happened to end.
TEST_P(BallSideScoreTest, TheLandingPointDecidesWhoWins) {
    const SideScoreCase c = GetParam();
    Build();
    // This kick only sets the last touch; its flight never runs, because the next line puts the
    // ball on the landing point.
    Kick({0.0f, 0.0f}, 5.0f, 60.0f, c.lastTouch);
    ball->gameObject().SetLocalPosition({c.x, RestY()});
    EXPECT_EQ(ball->GetSideScore(), c.winner);
}

// The borders are the point of this table. Zero counts against the kicker from either side, so the
// ball must be strictly past the net, while 920 still counts as in and 930 does not. The RIGHT
// rows mirror the LEFT ones, and a border changed for one side must change for the other.
INSTANTIATE_TEST_SUITE_P(Table, BallSideScoreTest,
                         ::testing::Values(SideScoreCase{Side::LEFT, -300.0f, Side::RIGHT},  // own half
                                           SideScoreCase{Side::LEFT, 0.0f, Side::RIGHT},     // under the net
                                           SideScoreCase{Side::LEFT, 1.0f, Side::LEFT},
                                           SideScoreCase{Side::LEFT, 500.0f, Side::LEFT},
                                           SideScoreCase{Side::LEFT, 920.0f, Side::LEFT},   // on the end line
                                           SideScoreCase{Side::LEFT, 930.0f, Side::RIGHT},  // out
                                           SideScoreCase{Side::RIGHT, 300.0f, Side::LEFT},
                                           SideScoreCase{Side::RIGHT, 0.0f, Side::LEFT},
                                           SideScoreCase{Side::RIGHT, -1.0f, Side::RIGHT},
                                           SideScoreCase{Side::RIGHT, -500.0f, Side::RIGHT},
                                           SideScoreCase{Side::RIGHT, -920.0f, Side::RIGHT},
                                           SideScoreCase{Side::RIGHT, -930.0f, Side::LEFT}));

TEST_F(BallTest, WithoutAKickNobodyWinsAndNothingIsRaised) {
    // The ball is in play but has no moveState, so there is no last touch to judge by: the winner
    // is UNKNOWN and ground contacts raise nothing, however often it bounces.
    Build();
    ball->UpdateState(Ball::State::ACTIVE);
    ball->gameObject().SetLocalPosition({300.0f, 0.0f});
    EXPECT_EQ(ball->GetSideScore(), Side::UNKNOWN);
    Seconds(2.0f);  // it falls and bounces on the ground
    EXPECT_TRUE(scorings.empty());
    EXPECT_EQ(ball->state, Ball::State::ACTIVE);
}

// --- landing -------------------------------------------------------------------------------------

TEST_F(BallTest, AFlightOverTheNetScoresOnceWhereItLands) {
    Build();
    // The action and the powerful flag differ from Kick's defaults, so the test shows that they
    // travel from the kick to the report and are not filled in there.
    Kick({-600.0f, -85.0f}, 12.0f, 55.0f, Side::LEFT, CharacterAction::BASE_JUMP_KICK, true);
    RunUntilScored();
    ASSERT_EQ(scorings.size(), 1u);
    const Scoring s = scorings.front();
    EXPECT_EQ(s.side, Side::LEFT);
    EXPECT_GT(s.x, 0.0f);
    EXPECT_LT(s.x, 920.0f);
    EXPECT_FALSE(s.netFailDistance.has_value());
    EXPECT_EQ(s.action, CharacterAction::BASE_JUMP_KICK);
    EXPECT_EQ(s.powerful, std::optional<bool>(true));
    EXPECT_EQ(ball->state, Ball::State::UNPLAYABLE);
    // Scoring ends the flight as well as the state, and the mark is shown at the same x as the
    // report.
    EXPECT_FALSE(ball->moveState.has_value());
    ASSERT_NE(ball->Mark(), nullptr);
    EXPECT_FLOAT_EQ(ball->Mark()->Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(ball->Mark()->gameObject().LocalPosition().x, s.x);

    // It keeps bouncing, but the point is decided.
    Seconds(2.0f);
    EXPECT_EQ(scorings.size(), 1u);
}

// A ball beyond the far end is out: it lands there, or it meets the far end wall before it lands,
// even if the bounce brings it back onto the court. The point goes to the other side, once.
struct LongBallCase {
    const char* name;
    Side kicker;
    eng::Vec2 from;  // for the left kicker; mirrored for the right one
    float speed, angle;
    bool out;
    friend void PrintTo(const LongBallCase& c, std::ostream* os) {
        *os << c.name << " by " << sky::ToString(c.kicker);
    }
};

class BallLongBallTest : public BallTest, public ::testing::WithParamInterface<LongBallCase> {};

TEST_P(BallLongBallTest, ABallBeyondTheFarEndIsOut) {
    const LongBallCase c = GetParam();
    Build();
    const float sign = c.kicker == Side::LEFT ? 1.0f : -1.0f;
    // Only the position is mirrored. Speed and angle stay the same for both kickers because the
    // kick itself turns toward the opponent.
    Kick({sign * c.from.x, c.from.y}, c.speed, c.angle, c.kicker);
    RunUntilScored();
    // Runs on after the first report and before the count is checked, so a second report from the
    // rebound or the later landing would be caught.
    Seconds(3.0f);  // it bounces on, off the wall and the ground
    ASSERT_EQ(scorings.size(), 1u);
    const Scoring s = scorings.front();
    const Side other = c.kicker == Side::LEFT ? Side::RIGHT : Side::LEFT;
    EXPECT_EQ(s.side, c.out ? other : c.kicker);
    // Mirrors the landing x so that positive means toward the kicker's far end, and one pair of
    // bounds serves both sides. A right kick reported at -950 becomes 950 and is past the end.
    const float along = sign * s.x;  // toward the far end
    if (c.out) {
        EXPECT_GT(along, sky::court::COURT_END_X) << "reported where it went out";
    } else {
        EXPECT_GT(along, 0.0f);
        EXPECT_LE(along, sky::court::COURT_END_X);
    }
    EXPECT_EQ(ball->state, Ball::State::UNPLAYABLE);
}

INSTANTIATE_TEST_SUITE_P(
    Kicks, BallLongBallTest,
    ::testing::Values(
        // Low and hard: it strikes the far wall and would bounce back to land at about 820.
        LongBallCase{"OffTheWall", Side::LEFT, {-600.0f, -150.0f}, 16.0f, 30.0f, true},
        LongBallCase{"OffTheWall", Side::RIGHT, {-600.0f, -150.0f}, 16.0f, 30.0f, true},
        LongBallCase{"IntoTheCorner", Side::LEFT, {-600.0f, -150.0f}, 16.0f, 45.0f, true},
        // Long, but down inside the end, and only then into the wall.
        LongBallCase{"DeepInside", Side::LEFT, {-600.0f, -150.0f}, 16.0f, 60.0f, false},
        LongBallCase{"DeepInside", Side::RIGHT, {-600.0f, -150.0f}, 16.0f, 60.0f, false},
        LongBallCase{"Long", Side::LEFT, {-600.0f, -150.0f}, 14.0f, 30.0f, false}),
    [](const ::testing::TestParamInfo<LongBallCase>& param) {
        // The kicker is added because the table uses the same name for both sides, and the names
        // of parameterized tests must be unique within a suite.
        return std::string(param.param.name) + (param.param.kicker == Side::LEFT ? "Left" : "Right");
    });

TEST_F(BallTest, AKickAfterThePointDoesNotMoveTheBall) {
    Build();
    Kick({300.0f, 0.0f}, 5.0f, 80.0f, Side::RIGHT);
    RunUntilScored();
    ASSERT_EQ(scorings.size(), 1u);
    Seconds(3.0f);  // it comes to rest
    // Taken after the ball has settled, so any difference later must come from the kick and not
    // from the bounce dying out.
    const eng::Vec2 velocity = ball->Velocity();
    const int sounds = Audio().playCount;
    bool kicked = false;
    ball->delegateKick = [&](Side, float) { kicked = true; };
    // Called directly, because the Kick helper would first set the ball ACTIVE and so reopen the
    // decided point. An ignored kick leaves everything alone: no delegate, velocity, sound, last
    // touch or trajectory dots.
    ball->KickWithVelocity(15.0f, 45.0f, Side::LEFT, true, CharacterAction::BASE_KICK, std::nullopt);
    EXPECT_FALSE(kicked);
    EXPECT_EQ(ball->Velocity(), velocity);
    EXPECT_EQ(Audio().playCount, sounds);
    EXPECT_EQ(ball->GetLastTouch(), Side::UNKNOWN);
    EXPECT_EQ(ball->Trajectory()->DotCount(), 0);
}

TEST_F(BallTest, TheGroundContactAndTheFrameCheckInOneFrameScoreOnce) {
    Build();
    Kick({-400.0f, 0.0f}, 5.0f, 60.0f, Side::LEFT);
    // Just above the ground and sinking slowly: the contact begins in the next step, and the
    // frame check of the same frame sees the ball on the ground too.
    ball->gameObject().SetLocalPosition({-400.0f, RestY() + 0.8f});
    // Replaces the kick's own velocity, while its moveState stays, so the ball still counts as a
    // left kick in the air as it comes down.
    ball->Body().SetVelocity({0.0f, -0.2f});
    const int sounds = Audio().playCount;
    Frames(1);
    // The ground contact makes a sound, so the count proves that both ways of noticing the landing
    // really met in this frame; without it the single score would show nothing.
    EXPECT_EQ(Audio().playCount, sounds + 1) << "the ground contact did not happen in this frame";
    EXPECT_EQ(scorings.size(), 1u);
    // Gives a late second report time to arrive before the count is checked again.
    Frames(30);
    ASSERT_EQ(scorings.size(), 1u);
    EXPECT_EQ(scorings.front().side, Side::RIGHT);
}

TEST_F(BallTest, TheFrameCheckCatchesABallThatNeverLeftTheGround) {
    Build();
    ball->UpdateState(Ball::State::ACTIVE);
    ball->gameObject().SetLocalPosition({-500.0f, RestY()});
    Seconds(1.0f);  // resting: its ground contact began long ago and no kick was in the air
    // With no kick in the air, the long rest must not have scored; otherwise the report checked
    // below could be an old one.
    ASSERT_TRUE(scorings.empty());
    // Struck flat along the ground, it rolls on without a new contact.
    ball->KickWithVelocity(4.0f, 0.0f, Side::LEFT, false, CharacterAction::BASE_KICK, std::nullopt);
    // One frame is enough because the frame check looks at where the ball is and does not wait for
    // a contact to begin. The ball is still near -500, in the kicker's own half, so RIGHT wins.
    Frames(1);
    ASSERT_EQ(scorings.size(), 1u);
    EXPECT_EQ(scorings.front().side, Side::RIGHT);
}

TEST_F(BallTest, ABallThatHitsTheNetAndFallsBackLosesThePointAndReportsHowLow) {
    Build();
    auto* netAnimator = court.net->GetComponent<eng::Animator>();
    ASSERT_NE(netAnimator, nullptr);
    // Flat and low, so that it cannot clear the net: at 15 degrees it crosses the 300 units at
    // about 870 a second, and gravity has by then used up the small rise. It meets the net near
    // -150, some 130 below the top.
    Kick({-300.0f, -150.0f}, 9.0f, 15.0f, Side::LEFT);
    std::vector<std::string> layers, netStates;
    for (int i = 0; i < 600 && scorings.empty(); ++i) {
        Frames(1);
        // Stores a layer only when it changes, so the list shows the order of the switches and
        // does not depend on how many frames each lasted.
        if (layers.empty() || layers.back() != ball->gameObject().sortingLayer)
            layers.push_back(ball->gameObject().sortingLayer);
        // Kept for each frame because the hit animation may be over by the time the point is
        // scored.
        netStates.push_back(netAnimator->CurrentState());
    }
    ASSERT_EQ(scorings.size(), 1u);
    EXPECT_EQ(scorings.front().side, Side::RIGHT);
    EXPECT_LT(scorings.front().x, 0.0f);
    ASSERT_TRUE(scorings.front().netFailDistance.has_value());
    // It met the net well below the top (-20), about at the height it flew in at.
    EXPECT_GT(*scorings.front().netFailDistance, 40.0f);
    EXPECT_LT(*scorings.front().netFailDistance, 200.0f);
    // The report carries its own copy of the depth; the ball's field is emptied so that the next
    // flight cannot inherit it.
    EXPECT_FALSE(ball->netFailDistance.has_value()) << "cleared for the next flight";
    EXPECT_NE(std::find(netStates.begin(), netStates.end(), "LeftHit"), netStates.end());
    // Drawn behind the net's mesh on its own side while near the net, in front again after.
    EXPECT_EQ(layers, (std::vector<std::string>{"Ball", "BallLeft", "Ball"}));
}

TEST_F(BallTest, ANetContactAboveTheTopReportsNoDepth) {
    Build();
    // The kick is there to make RIGHT the last touch. Its velocity is replaced on the next line,
    // so the ball drops straight down onto the net.
    Kick({-25.0f, 150.0f}, 0.5f, 90.0f, Side::RIGHT);
    ball->Body().SetVelocity({0.0f, -1.0f});
    for (int i = 0; i < 120 && !ball->netFailDistance; ++i) Frames(1);
    ASSERT_TRUE(ball->netFailDistance.has_value());
    // The depth stops at zero: a centre above the top would otherwise give a negative distance.
    EXPECT_FLOAT_EQ(*ball->netFailDistance, 0.0f);
    // The ball comes down at x = -25, left of the middle, yet the animation is RightHit, so the
    // side is not chosen by where the ball is.
    EXPECT_EQ(court.net->GetComponent<eng::Animator>()->CurrentState(), "RightHit");
}

// --- power ---------------------------------------------------------------------------------------

struct PowerCase {
    int width, height;
    float startX, targetX, angle, maxVelocity;
    friend void PrintTo(const PowerCase& c, std::ostream* os) {
        *os << c.width << "x" << c.height << " from " << c.startX << " to " << c.targetX << " at " << c.angle;
    }
};

class BallPowerTest : public BallTest, public ::testing::WithParamInterface<PowerCase> {};

// Closes the loop between aiming and physics: GetPower turns a target into a power, the power
// becomes a speed, and the real flight has to end at the target. A change to gravity, velocity
// scaling or the power range on one side alone breaks it.
TEST_P(BallPowerTest, TheAskedPowerLandsTheBallOnTheTarget) {
    const PowerCase c = GetParam();
    Build(c.width, c.height);
    ball->UpdateState(Ball::State::ACTIVE);
    // Struck from the height it lands at, as the flat-ground range assumes.
    ball->gameObject().SetLocalPosition({c.startX, RestY() + 1.0f});
    const float power = ball->GetPower(c.targetX, c.angle, c.maxVelocity);
    ASSERT_GT(power, 0.0f);
    // The characters' speed from power, scaled to the screen.
    const float speed = 5.0f + (c.maxVelocity - 5.0f) * power / 10.0f;
    // The speed runs from 5 at power 0 to maxVelocity at power 10, and the screen's velocity
    // factor is applied here because GetPower's result does not contain it.
    ball->KickWithVelocity(speed * ball->physics.ScaleFactorForVelocity(), c.angle, Side::LEFT, false,
                           CharacterAction::BASE_KICK, std::nullopt);
    RunUntilScored();
    ASSERT_EQ(scorings.size(), 1u);
    // The fixed step lands the ball up to one frame's travel short of the smooth parabola.
    const float frameTravel = speed * ball->physics.ScaleFactorForVelocity() *
                              std::cos(c.angle * 3.14159265f / 180.0f) * 100.0f / 60.0f;
    // For the first row, 11 metres at 60 degrees under gravity 14.7 need a speed of about 13.7,
    // which is power 8.7. One frame then covers about 11.4 units, so any landing from about 485.6
    // to 503 passes.
    EXPECT_GE(scorings.front().x, c.targetX - frameTravel - 3.0f);
    EXPECT_LE(scorings.front().x, c.targetX + 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Targets, BallPowerTest,
                         ::testing::Values(PowerCase{1920, 1080, -600.0f, 500.0f, 60.0f, 15.0f},
                                           PowerCase{1920, 1080, -400.0f, 300.0f, 65.0f, 13.0f},
                                           PowerCase{1920, 1080, -700.0f, 700.0f, 55.0f, 18.0f},
                                           PowerCase{1920, 1440, -600.0f, 500.0f, 60.0f, 15.0f}));

TEST_F(BallTest, PowerForATargetBelowTheSlowestKickIsNegative) {
    Build();
    ball->gameObject().SetLocalPosition({-50.0f, 0.0f});
    // The target is 60 units away, which needs a speed of about 3, below the slowest kick of 5.
    // The power comes out near -2 and is not clamped, so callers must expect negative values.
    EXPECT_LT(ball->GetPower(10.0f, 45.0f, 15.0f), 0.0f);
    // Speed 5 exactly is power 0: the flat range of speed 5 at 45 degrees under gravity x 1.5.
    const float range = 25.0f / (9.81f * 1.5f) * 100.0f;
    // That range is about 169.9 units, so from -50 the target lies near 119.9.
    EXPECT_NEAR(ball->GetPower(range - 50.0f, 45.0f, 15.0f), 0.0f, 1e-3f);
    // A vertical kick has no range, so no finite power reaches a target to the side; the result is
    // infinite and callers must cope with that.
    EXPECT_TRUE(std::isinf(ball->GetPower(300.0f, 90.0f, 15.0f)));
}

// --- states ----------------------------------------------------------------------------------------

TEST_F(BallTest, AServedBallHangsStillUntilItIsPutInPlay) {
    Build();
    // Placed before it is shown. The serving side sets only the sign of x, so RIGHT stands at 600
    // and LEFT at -600.
    ball->MoveToStartRoundPosition(Side::RIGHT, 680.0f);
    ball->UpdateState(Ball::State::VISIBLE);
    // VISIBLE shows the ball without letting gravity act, so after a full second it must still be
    // at the serve height.
    Seconds(1.0f);
    EXPECT_TRUE(ball->IsShown());
    EXPECT_FLOAT_EQ(ball->LocalPosition().x, 600.0f);
    EXPECT_NEAR(ball->LocalPosition().y, -85.0f, 1e-3f);

    ball->UpdateState(Ball::State::ACTIVE);
    EXPECT_FLOAT_EQ(ball->Body().GravityScale(), 1.5f);
    EXPECT_TRUE(ball->gameObject().GetComponent<eng::Trail>()->emitting);
    EXPECT_NE(ball->Body().AngularVelocity(), 0.0f) << "put in play with a spin";
    // Throw sets the upward speed of a ball already in play; half a second later it is still above
    // the serve height.
    ball->Throw(7.0f);
    EXPECT_FLOAT_EQ(ball->Velocity().y, 7.0f);
    Seconds(0.5f);
    EXPECT_GT(ball->LocalPosition().y, -85.0f);
}

TEST_F(BallTest, TheServeHeightFollowsTheScreenAdaptation) {
    Build(1920, 1440);
    ball->MoveToStartRoundPosition(Side::LEFT, 680.0f);
    EXPECT_FLOAT_EQ(ball->LocalPosition().x, -600.0f);
    // The shift of 90 is the one the ground line gets on this screen, so the serve keeps its
    // height above the ground.
    EXPECT_NEAR(ball->LocalPosition().y, -85.0f - 90.0f, 1e-3f);
    ball->Throw(7.0f);
    // The throw is scaled by 1080 / 1440 = 0.75, so a serve fits the taller screen as the kicks
    // do.
    EXPECT_FLOAT_EQ(ball->Velocity().y, 7.0f * 0.75f);
}

TEST_F(BallTest, PauseFreezesTheFlightAndResumeGivesItBack) {
    Build();
    Kick({-500.0f, 0.0f}, 10.0f, 60.0f, Side::LEFT);
    Frames(10);
    const eng::Vec2 velocity = ball->Velocity();
    const eng::Vec2 position = ball->LocalPosition();
    // Pausing has to keep the velocity aside, since the body is frozen and resuming must continue
    // the same flight.
    ball->UpdateState(Ball::State::PAUSE);
    Seconds(1.0f);
    EXPECT_EQ(ball->LocalPosition(), position);
    ball->UpdateState(Ball::State::RESUME, 0.5f);
    Seconds(0.4f);
    EXPECT_EQ(ball->LocalPosition(), position) << "the timed resume waits";
    // Together with the 0.4 before it this makes 0.6 seconds, just past the 0.5 second wait.
    Seconds(0.2f);
    // The state stays RESUME once the ball moves again and does not go back to ACTIVE, so code
    // that asks whether the ball is in play must accept both.
    EXPECT_EQ(ball->state, Ball::State::RESUME);
    EXPECT_FALSE(ball->Body().IsKinematic());
    EXPECT_FLOAT_EQ(ball->Body().GravityScale(), 1.5f);
    EXPECT_NE(ball->LocalPosition(), position);
    EXPECT_NEAR(ball->pausedVelocity.x, velocity.x, 1e-4f);
    RunUntilScored();
    ASSERT_EQ(scorings.size(), 1u) << "a resumed flight scores";
}

TEST_F(BallTest, InvisibleHidesTheBallAndForgetsTheKick) {
    Build();
    ball->UpdateState(Ball::State::ACTIVE);
    ball->gameObject().SetLocalPosition({-500.0f, 0.0f});
    ball->KickWithVelocity(10.0f, 60.0f, Side::RIGHT, true, CharacterAction::BASE_KICK, std::nullopt);
    ASSERT_GT(ball->Trajectory()->DotCount(), 0);
    ball->UpdateState(Ball::State::INVISIBLE);
    EXPECT_FALSE(ball->IsShown());
    EXPECT_FALSE(ball->moveState.has_value());
    EXPECT_EQ(ball->Trajectory()->DotCount(), 0);
    EXPECT_FALSE(ball->gameObject().GetComponent<eng::Trail>()->emitting);
    // A hidden ball cannot land, whatever state it is told.
    ball->state = Ball::State::ACTIVE;
    // The state was set directly, without UpdateState, so the ball is still hidden and has no
    // kick; the fall must raise nothing even though the state says ACTIVE.
    ball->HandleBallFall(0.0f);
    EXPECT_TRUE(scorings.empty());
}

// --- analytics -------------------------------------------------------------------------------------

struct EventCase {
    bool adaptive;
    Side kicker;
    float landingX;
    std::vector<std::string> expected;
    friend void PrintTo(const EventCase& c, std::ostream* os) {
        *os << (c.adaptive ? "adaptive " : "") << sky::ToString(c.kicker) << " lands at " << c.landingX;
    }
};

class BallAnalyticsTest : public BallTest, public ::testing::WithParamInterface<EventCase> {};

// Left is the player and right the bot. The landing is handed straight to HandleBallFall with no
// frames in between, so the events come from this one ending and the whole list can be compared.
TEST_P(BallAnalyticsTest, ThePlayersKicksAreReportedByHowTheyEnd) {
    const EventCase c = GetParam();
    Build();
    // Adaptive power is on unless the setting says otherwise, so only the other case changes it,
    // and it does so before the kick.
    if (!c.adaptive)
        Engine().Services().RemoteSettings().SetDefaults({{"is_adaptive_power_enabled", "false"}}, {});
    Kick({c.kicker == Side::LEFT ? -500.0f : 500.0f, 0.0f}, 8.0f, 60.0f, c.kicker);
    ball->gameObject().SetLocalPosition({c.landingX, RestY()});
    ball->HandleBallFall(c.landingX);
    EXPECT_EQ(events, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BallAnalyticsTest,
    ::testing::Values(EventCase{true, Side::LEFT, 400.0f, {"event_adaptive_kick_success"}},
                      EventCase{true, Side::LEFT, -400.0f, {"event_adaptive_kick_fail"}},
                      EventCase{true, Side::LEFT, 950.0f, {"event_adaptive_kick_fail"}},
                      EventCase{false, Side::LEFT, 400.0f, {"event_kick_success"}},
                      EventCase{false, Side::LEFT, -400.0f, {"event_kick_fail"}},
                      EventCase{true, Side::RIGHT, -400.0f, {}}));  // the bot's kicks are not reported

TEST_F(BallTest, APlayersKickPlayedBackByTheBotCountsAsASuccess) {
    Build();
    Kick({-500.0f, 0.0f}, 8.0f, 60.0f, Side::LEFT);
    EXPECT_TRUE(events.empty());
    ball->KickWithVelocity(8.0f, 60.0f, Side::RIGHT, true, CharacterAction::BASE_KICK, std::nullopt);
    // The player's kick gets its event only when its outcome is known: here the return settles it,
    // since the ball was evidently good. The kick that follows adds nothing, because the one it
    // answers was the bot's.
    EXPECT_EQ(events, (std::vector<std::string>{"event_adaptive_kick_success"}));
    ball->KickWithVelocity(8.0f, 60.0f, Side::LEFT, false, CharacterAction::BASE_KICK, std::nullopt);
    EXPECT_EQ(events.size(), 1u);
}

// --- without a court -------------------------------------------------------------------------------

TEST_F(BallTest, ABallWithoutCourtPiecesStillPlaysAndScores) {
    // Build is not used here, so the template has to be registered by hand before it can be
    // instantiated.
    sky::RegisterBallTemplate();
    ball = Engine().Res().Instantiate(Ball::PREFAB, ActiveScene())->GetComponent<Ball>();
    std::vector<Side> winners;
    ball->delegateScoring = [&](Side side, float, std::optional<float>, CharacterAction,
                                std::optional<bool>) { winners.push_back(side); };
    Frames(1);
    // With no court the ball finds neither mark nor trajectory and must test both for null
    // wherever it uses them: when it is kicked with the trajectory asked for, when it lands and
    // when it is hidden.
    EXPECT_EQ(ball->Mark(), nullptr);
    EXPECT_EQ(ball->Trajectory(), nullptr);
    ball->UpdateState(Ball::State::ACTIVE);
    ball->KickWithVelocity(10.0f, 45.0f, Side::LEFT, true, CharacterAction::BASE_KICK, std::nullopt);
    EXPECT_TRUE(ball->GetTrajectoryPoints().empty());
    EXPECT_FALSE(ball->GetTargetPoint(100.0f).has_value());
    ball->gameObject().SetLocalPosition({950.0f, -259.0f});
    ball->HandleBallFall(950.0f);
    EXPECT_EQ(winners, (std::vector<Side>{Side::RIGHT}));  // beyond the court's end
    ball->UpdateState(Ball::State::INVISIBLE);
    ball->Hide();
}

TEST_F(BallTest, TheLandingTargetShowsWhereTheFlightWillComeDownUntilItDoes) {
    Build();
    auto& target =
        ActiveScene().CreateObject("Target", court.ballMarkCanvas).AddComponent<sky::BallLandingTarget>();
    Frames(1);
    EXPECT_FALSE(target.IsShown()) << "no flight, no target";
    Kick({-500.0f, -100.0f}, 14.0f, 50.0f, Side::LEFT);
    Frames(2);
    ASSERT_TRUE(target.IsShown());
    // Read once, early in the flight, then used both as the place the target must keep and as the
    // forecast for the real landing.
    const float predicted = target.gameObject().LocalPosition().x;
    EXPECT_GT(predicted, 0.0f) << "a kick from the left half comes down beyond the net";
    EXPECT_FLOAT_EQ(target.gameObject().LocalPosition().y, ball->GroundY());
    // It stays put while the ball flies, and goes before the ball comes down where it said.
    int shownFrames = 0;
    while (scorings.empty() && shownFrames < 600) {
        Frames(1);
        if (target.IsShown()) {
            ++shownFrames;
            EXPECT_FLOAT_EQ(target.gameObject().LocalPosition().x, predicted);
        }
    }
    ASSERT_EQ(scorings.size(), 1u);
    // Without this the loop could pass on a target that vanished right after the kick, since its
    // position is checked only while it is shown.
    EXPECT_GT(shownFrames, 20);
    EXPECT_FALSE(target.IsShown());
    // At 14 and 50 degrees the ball covers about 15 units a frame, so 40 allows for less than
    // three frames between the forecast and the stepped flight.
    EXPECT_NEAR(scorings[0].x, predicted, 40.0f) << "the ball landed where the target was";
}

}  // namespace
