// The characters on a real court: the phases of every action as the logic sees them, orders
// refused until the character stands again, contact windows and kick zones against a real ball,
// serves over the net, the limits of each half, jumps and hovers against the skills, walking to a
// target, stamina, kick sounds and the extras (shadow, indicator, mouth).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimationManager.h"
#include "game/character/CharacterPhysics.h"
#include "game/character/CharacterTransform.h"
#include "game/character/Collision.h"
#include "game/character/ServeCountdown.h"
#include "game/character/Shadow.h"
#include "game/character/UserIndicator.h"
#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SoundSettings.h"
#include "game/match/EnergyBar.h"
#include "game/progression/CharacterSkillManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using sky::Ball;
using sky::Character;
using sky::CharacterAction;
using sky::Control;
using sky::Side;
using A = sky::CharacterAnimationManager;

// Length of one step of Frames() in seconds, used to turn counted frames into times: 54 frames are
// 0.9 s.
constexpr float kFrame = 1.0f / 60.0f;

// Shared base of the character tests. It builds the court on demand, spawns characters and the
// ball in a known state, and records analytics events and requested animations for the checks.
class CharacterTest : public test::EngineFixture {
protected:
    // ScreenTransferData is global and one test below stores an opponent's look in it, so it is
    // cleared here to keep that look out of the next test. The analytics double writes into
    // events.
    void SetUp() override {
        test::EngineFixture::SetUp();
        sky::ScreenTransferData::Reset();
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
    }
    void TearDown() override {
        sky::Analytics::ResetInstance();
        test::EngineFixture::TearDown();
    }

    // Has to run before a character is instantiated: it supplies the canvas the character is
    // placed on and registers the template the prefab name refers to.
    void BuildCourt() {
        court = sky::BuildBallCourt(ActiveScene());
        sky::RegisterCharacterTemplate();
    }

    /// A character standing at `x`, set up the way the match sets it up.
    Character& Spawn(Side side, float x, Control control = Control::USER,
                     std::optional<sky::SkillsData> skills = std::nullopt) {
        // The court is built by the first Spawn and shared by later ones. A test that resets the
        // engine after spawning must clear court as well, or this check would keep a canvas from
        // the old scene.
        if (!court.charactersCanvas) BuildCourt();
        eng::SceneObject* o =
            Engine().Res().Instantiate(Character::PREFAB, ActiveScene(), court.charactersCanvas);
        o->SetLocalPosition({x, 0.0f});
        // A character on the right is mirrored to face the net, which also mirrors its contact
        // zones.
        o->SetFacingBack(side == Side::RIGHT);
        auto* c = o->GetComponent<Character>();
        // Side and control are set before the sorting layer is chosen and before the first frame
        // runs, so the character has not been updated with default values.
        c->side = side;
        c->control = control;
        c->SetSortingLayout();
        if (skills) c->SetSkillManager(std::make_unique<sky::CharacterSkillManager>(*skills));
        // A few frames run before the character is returned, so tests begin with one that has been
        // updated and stands idle.
        Frames(3);
        return *c;
    }

    // Also stores the ball in the fixture, where HoldBall and the strike recorder find it. Call it
    // after a Spawn or BuildCourt, since the court has to exist.
    Ball& SpawnBall() {
        ball = Engine().Res().Instantiate(Ball::PREFAB, ActiveScene())->GetComponent<Ball>();
        Frames(1);
        return *ball;
    }

    /// Keeps the ball in play but still, at a court position.
    void HoldBall(eng::Vec2 position) {
        // Moving the ball alone would let it fall on in the next frame, so gravity and speed are
        // cleared too. One call holds it until something strikes or throws it; loops that need it
        // fixed call this each frame.
        ball->gameObject().SetLocalPosition(position);
        ball->Body().SetGravityScale(0.0f);
        ball->Body().SetVelocity({0.0f, 0.0f});
    }

    /// The animations the character goes through, consecutive repeats merged, sampled every frame.
    /// Every animation the character is asked for, repeats merged, from now for `seconds`. Two
    /// phases may follow each other inside one frame (a take-off ending on the ground hands over
    /// to its landing at once), so every request counts, not only what a frame ends with.
    std::vector<std::string> Phases(Character& c, float seconds) {
        // The recorder shares ownership of the list with the callback. The list begins with the
        // animation already playing, so seen->back() is valid from the first request on, and an
        // order given just before the call shows up as the first phase.
        auto seen = std::make_shared<std::vector<std::string>>();
        seen->push_back(c.Animation().currentAnimation);
        auto previous = c.Animation().delegateAnimation;
        // Passes each request on to the handler that was there before, so whatever already
        // listened to the animations keeps working while they are recorded.
        c.Animation().delegateAnimation = [seen, previous](const std::string& id) {
            if (id != seen->back()) seen->push_back(id);
            if (previous) previous(id);
        };
        // Converts seconds to whole frames, so 3.0 s runs 180 frames; the old handler is put back
        // afterwards.
        Frames(static_cast<int>(seconds * 60.0f));
        c.Animation().delegateAnimation = previous;
        return *seen;
    }

    static eng::Animator& Machine(Character& c) { return *c.Animation().animator; }
    static eng::RigidBody& Body(Character& c) { return *c.gameObject().GetComponent<eng::RigidBody>(); }
    // The cast is to a reference, so a different audio backend throws here instead of giving a
    // null pointer that fails later.
    eng::NullAudioBackend& Audio() { return dynamic_cast<eng::NullAudioBackend&>(Engine().Audio()); }

    sky::CourtObjects court;
    // Null until SpawnBall has run; HoldBall uses it without a check.
    Ball* ball = nullptr;
    std::vector<std::string> events;
};

// --- phases ----------------------------------------------------------------------------------

struct PhaseCase {
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    CharacterAction action;
    bool powerful;
    // The full expected list, including the phase that is playing when the order has just been
    // given. Two equal neighbours can't occur, because the recorder merges them.
    std::vector<std::string> phases;
    const char* finalState;  ///< where the machine itself ends
};

class CharacterPhaseTest : public CharacterTest, public ::testing::WithParamInterface<PhaseCase> {};

// Checks two things that could drift apart: the animations the game logic asks for and the state
// the animator itself ends in. The order comes before Phases(), so its animation is the first one
// recorded.
TEST_P(CharacterPhaseTest, ActionsRunTheirPhasesAndComeBack) {
    const PhaseCase& p = GetParam();
    Character& c = Spawn(Side::LEFT, -500.0f);
    c.DoAction(p.action, 45.0f, 5.0f, p.powerful);
    EXPECT_EQ(Phases(c, 3.0f), p.phases);
    EXPECT_EQ(Machine(c).CurrentState(), p.finalState);
    EXPECT_TRUE(c.isGrounded);
}

// Each list is the order's full path back to standing. WIN and LOSE have one phase and stay in it,
// while the bicycle serve passes through IDLE between the throw and the jump.
INSTANTIATE_TEST_SUITE_P(
    Actions, CharacterPhaseTest,
    ::testing::Values(
        PhaseCase{"LightKick",
                  CharacterAction::BASE_KICK,
                  false,
                  {A::LIGHT_KICK, A::LIGHT_KICK_LANDING, A::IDLE},
                  A::IDLE},
        PhaseCase{"Kick", CharacterAction::BASE_KICK, true, {A::KICK, A::KICK_LANDING, A::IDLE}, A::IDLE},
        PhaseCase{"HeadKick",
                  CharacterAction::BASE_JUMP_KICK,
                  false,
                  {A::JUMP_HEAD, A::HEAD_KICK, A::HEAD_KICK_LANDING, A::IDLE},
                  A::IDLE},
        PhaseCase{"BicycleKick",
                  CharacterAction::BASE_JUMP_KICK,
                  true,
                  {A::JUMP_BICYCLE_KICK, A::BICYCLE_KICK, A::BICYCLE_KICK_LANDING, A::IDLE},
                  A::IDLE},
        PhaseCase{"Block",
                  CharacterAction::BLOCK,
                  false,
                  {A::JUMP_BLOCK, A::BLOCK, A::BLOCK_LANDING, A::IDLE},
                  A::IDLE},
        PhaseCase{"LightServe", CharacterAction::SERVE, false, {A::LIGHT_SERVE, A::IDLE}, A::IDLE},
        PhaseCase{"Serve", CharacterAction::SERVE, true, {A::SERVE, A::IDLE}, A::IDLE},
        PhaseCase{
            "BicycleServe",
            CharacterAction::SERVE_BICYCLE,
            false,
            {A::THROW, A::IDLE, A::JUMP_BICYCLE_KICK, A::BICYCLE_KICK, A::BICYCLE_KICK_LANDING, A::IDLE},
            A::IDLE},
        PhaseCase{"Win", CharacterAction::WIN, false, {A::WIN}, A::WIN},
        PhaseCase{"Lose", CharacterAction::LOSE, false, {A::LOSE}, A::LOSE}),
    [](const ::testing::TestParamInfo<PhaseCase>& p) { return std::string(p.param.name); });

TEST_F(CharacterTest, LandingAsksForIdleOnceWhileTheCharacterStands) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    int idleRequests = 0;
    // Replaces the handler after the character has already settled, so the idle request from its
    // start isn't counted. The comparison adds 1 for idle and 0 for anything else.
    c.Animation().delegateAnimation = [&](const std::string& id) { idleRequests += id == A::IDLE; };
    c.DoAction(CharacterAction::BASE_JUMP_KICK, 45.0f, 5.0f, false);
    // Three seconds cover the jump, the landing and a good while of standing, so an idle request
    // repeated while standing would show up as a count above 1.
    Frames(180);
    EXPECT_EQ(idleRequests, 1);
    EXPECT_EQ(Machine(c).CurrentState(), A::IDLE);
}

TEST_F(CharacterTest, WinInTheMiddleOfAKickStaysWin) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    c.DoAction(CharacterAction::SERVE, 45.0f, 5.0f, false);
    // Ten frames are about 0.17 s, well before the serve's contact at 0.9 s, so the end of the
    // match falls into an action that still has steps to come.
    Frames(10);
    c.MatchStatusListener(sky::GameplayStatus::MATCH_END);
    c.DoAction(CharacterAction::WIN, std::nullopt, std::nullopt, std::nullopt, 0.0f);
    // Long enough for the interrupted serve to have run its course. Any of its later steps still
    // in force would replace WIN with another animation by now.
    Frames(200);
    EXPECT_EQ(c.Animation().currentAnimation, A::WIN);
    EXPECT_EQ(Machine(c).CurrentState(), A::WIN);
    EXPECT_FALSE(c.CanMove());
    EXPECT_FALSE(c.CanKick());
    // After the end only WIN, LOSE and IDLE are handled; a kick order does nothing at all.
    int prepared = 0;
    // The callback fires when a kick order is accepted, so a count of 0 shows that the order was
    // dropped before it had any effect.
    c.delegatePrepareKick = [&](CharacterAction) { ++prepared; };
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f);
    c.HandleAction(CharacterAction::MOVE_FORWARD);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(c.Animation().currentAnimation, A::WIN);
}

TEST_F(CharacterTest, AJumpCutShortStillLandsInIdle) {
    // A high jump pulled back to the ground long before it comes near its top.
    Character& c = Spawn(Side::LEFT, -500.0f, Control::USER, sky::SkillsData{0, 0, 100, 0, 0});
    c.DoAction(CharacterAction::BASE_JUMP_KICK, 45.0f, 5.0f, false);
    // Two frames are enough to leave the ground; the two checks that follow make sure the jump
    // really is still in its first phase.
    Frames(2);
    ASSERT_FALSE(c.isGrounded);
    ASSERT_EQ(c.Animation().currentAnimation, A::JUMP_HEAD);
    // Turns the rise into a fast fall. The character lands without having neared the top, so a
    // sequence that waited for the top would hang in the jump phase.
    Body(c).SetVelocity({0.0f, -10.0f});
    EXPECT_EQ(Phases(c, 2.0f),
              (std::vector<std::string>{A::JUMP_HEAD, A::HEAD_KICK, A::HEAD_KICK_LANDING, A::IDLE}));
    EXPECT_EQ(Machine(c).CurrentState(), A::IDLE);
    EXPECT_TRUE(c.CanKick());
}

// --- orders refused until the character stands again -----------------------------------------

class CharacterBusyTest : public CharacterTest, public ::testing::WithParamInterface<CharacterAction> {};

// Gives a walk order and a kick order in every frame of the running action and expects neither to
// take effect until IDLE is back.
TEST_P(CharacterBusyTest, NoKickAndNoWalkUntilBackAtIdle) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    int prepared = 0;
    c.delegatePrepareKick = [&](CharacterAction) { ++prepared; };
    c.HandleAction(GetParam(), 45.0f, 5.0f, false);
    ASSERT_EQ(prepared, 1);

    int busyFrames = 0;
    // The limit of 300 frames, 5 s, ends the loop if the character never returns to idle; the
    // check of the animation after the loop then fails.
    for (; busyFrames < 300 && c.Animation().currentAnimation != A::IDLE; ++busyFrames) {
        const float x = c.X();
        c.HandleAction(CharacterAction::MOVE_FORWARD);
        c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
        // The first order made the count 1, so any accepted order inside the loop would raise it
        // to 2 and stop the test with the phase it happened in.
        ASSERT_EQ(prepared, 1) << "a second kick started in " << c.Animation().currentAnimation;
        ASSERT_NEAR(c.X(), x, 1e-3f) << "walked in " << c.Animation().currentAnimation;
        Frames(1);
    }
    // A character that was idle from the start would skip the loop and prove nothing, so the
    // action must have lasted more than ten frames.
    ASSERT_GT(busyFrames, 10);
    ASSERT_EQ(c.Animation().currentAnimation, A::IDLE);

    // Standing again: both orders are taken.
    const float x = c.X();
    // A walk order moves the character inside the call, without waiting for a frame, so the
    // position can be compared at once.
    c.HandleAction(CharacterAction::MOVE_FORWARD);
    EXPECT_GT(c.X(), x);
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
    EXPECT_EQ(prepared, 2);
}

INSTANTIATE_TEST_SUITE_P(Kicks, CharacterBusyTest,
                         ::testing::Values(CharacterAction::BASE_KICK, CharacterAction::BASE_JUMP_KICK,
                                           CharacterAction::BLOCK));

// --- kick zones and contact windows ------------------------------------------------------------

/// A character held in place (no jumps: a kinematic body) with the ball held still in one zone.
class CharacterZoneTest : public CharacterTest {
protected:
    // Sets up a left character at x -600 with the ball in play. Nothing moves the character, so an
    // offset added to its position stays in the same contact zone for the whole test.
    Character& Ready() {
        Character& c = Spawn(Side::LEFT, -600.0f);
        Body(c).SetKinematic(true);
        Body(c).SetVelocity({0.0f, 0.0f});
        SpawnBall();
        c.SetBall(ball, "1");
        // Copies the ball's velocity at the moment of the strike. Read after a frame or more,
        // gravity would already have changed it and the speed and angle checks would not hold.
        c.delegateKick = [this](CharacterAction action) {
            struck.push_back(action);
            strikeVelocity = ball->Velocity();
        };
        // The ball is put into play last, once it is attached to the character and the recorder is
        // listening.
        ball->UpdateState(Ball::State::ACTIVE);
        return c;
    }

    std::vector<CharacterAction> struck;
    eng::Vec2 strikeVelocity;
};

/// Ball positions relative to the character that overlap exactly one zone.
struct ZonePlace {
    CharacterAction zone;
    eng::Vec2 offset;
};
// For a left character the round zone is centred at (70, -240) with radius 70, the jump zone spans
// heights -85 to 65 and the block zone 20 to 160. So -40 lies in the jump zone alone and 130 in
// the block zone alone. Tests use entries 0 and 1 by position, so the order matters.
const ZonePlace kZonePlaces[] = {{CharacterAction::BASE_KICK, {70.0f, -240.0f}},
                                 {CharacterAction::BASE_JUMP_KICK, {60.0f, -40.0f}},
                                 {CharacterAction::BLOCK, {40.0f, 130.0f}}};

// Pairs the action that is ordered with the zone the ball is in; a strike is expected where the
// two are equal.
struct ZoneCase {
    CharacterAction order;
    CharacterAction ballIn;
};

class CharacterZoneStrikeTest : public CharacterZoneTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(CharacterZoneStrikeTest, EachZoneStrikesOnlyWithItsOwnAction) {
    const ZoneCase z = GetParam();
    Character& c = Ready();
    eng::Vec2 offset;
    for (const ZonePlace& p : kZonePlaces)
        if (p.zone == z.ballIn) offset = p.offset;
    // With the character at (-600, 0) and the ball in the low kick zone this is (-530, -240).
    const eng::Vec2 place = c.LocalPosition() + offset;
    HoldBall(place);
    c.HandleAction(z.order, 45.0f, 5.0f, false);
    // A serve tosses the ball: put it back where the test wants it.
    HoldBall(place);
    // 90 frames, 1.5 s, outlast the delay and the contact window of each order, so a count of 0
    // means a refusal and not a window still to come.
    Frames(90);

    const bool shouldStrike = z.order == CharacterAction::SERVE || z.order == z.ballIn;
    // The exact count matters both ways: a strike in the wrong zone and a second strike in one
    // window both fail, and struck[0] is read only when it exists.
    ASSERT_EQ(struck.size(), shouldStrike ? 1u : 0u);
    if (shouldStrike) {
        EXPECT_EQ(struck[0], z.order);
        EXPECT_EQ(ball->GetLastTouch(), Side::LEFT);
        EXPECT_GT(strikeVelocity.x, 0.0f);
    }
}

// Combines three orders with three ball places into nine cases. In three of them order and place
// agree and the ball is struck; the other six must leave it alone.
std::vector<ZoneCase> AllZoneCases() {
    std::vector<ZoneCase> cases;
    for (CharacterAction order :
         {CharacterAction::BASE_KICK, CharacterAction::BASE_JUMP_KICK, CharacterAction::BLOCK})
        for (const ZonePlace& p : kZonePlaces) cases.push_back({order, p.zone});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Zones, CharacterZoneStrikeTest, ::testing::ValuesIn(AllZoneCases()));

class CharacterServeZoneTest : public CharacterZoneTest, public ::testing::WithParamInterface<ZonePlace> {};

// Holds the ball in one zone for the whole serve, and the strike must come whichever zone it is.
TEST_P(CharacterServeZoneTest, AServeStrikesWithAnyZoneInItsWindow) {
    Character& c = Ready();
    const eng::Vec2 place = c.LocalPosition() + GetParam().offset;
    c.DoAction(CharacterAction::SERVE, 55.0f, 10.0f, false);
    int frames = 0;
    // The counter goes up after the frame in which the strike happens, so it equals the number of
    // frames that have passed. With a delay of 0.9 s and a window of 0.2 s the accepted range is
    // 54 to 66.
    for (; frames < 120 && struck.empty(); ++frames) {
        // Repeated before each frame, because the serve tosses the ball and would otherwise carry
        // it out of the tested zone.
        HoldBall(place);
        Frames(1);
    }
    ASSERT_EQ(struck.size(), 1u);
    // The window opens 0.9 s after the serve starts and lasts 0.2 s.
    EXPECT_GE(frames * kFrame, Character::SERVE_KICK_DELAY);
    EXPECT_LE(frames * kFrame, Character::SERVE_KICK_DELAY + Character::DEFAULT_KICK_DURATION);
}

INSTANTIATE_TEST_SUITE_P(Zones, CharacterServeZoneTest, ::testing::ValuesIn(kZonePlaces));

TEST_F(CharacterZoneTest, ACharacterNeverPlaysTheBallItStruckLast) {
    Character& c = Ready();
    const eng::Vec2 place = c.LocalPosition() + kZonePlaces[0].offset;
    HoldBall(place);
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
    // One second lets the first kick finish. A second order given before idle would be refused for
    // that reason and not because of the last touch.
    Frames(60);
    ASSERT_EQ(struck.size(), 1u);
    ASSERT_EQ(c.Animation().currentAnimation, A::IDLE);

    // The ball is back in the zone, the window open: the contact is refused and closes it.
    HoldBall(place);
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 10.0f, false);
    // The window is open for a few frames, so it is sampled after each one. Without this, a second
    // kick that never opened a window would pass the test too.
    bool opened = false;
    for (int i = 0; i < 30; ++i) {
        HoldBall(place);
        Frames(1);
        opened = opened || c.needKick;
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(struck.size(), 1u);
    EXPECT_FALSE(c.needKick);
    // The refusal closes the window but keeps the order's data, so the power of 10 from the second
    // kick must still be there.
    ASSERT_TRUE(c.kickData.has_value()) << "a refused contact leaves the order in place";
    EXPECT_FLOAT_EQ(*c.kickData->Power, 10.0f);
}

TEST_F(CharacterZoneTest, ABallOnTheOtherHalfIsNotStruck) {
    Character& c = Ready();
    // Close to the net the round zone reaches past it: a ball there is the opponent's.
    c.gameObject().SetLocalPosition({-60.0f, c.LocalPosition().y});
    Frames(1);
    HoldBall({10.0f, -240.0f});
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
    for (int i = 0; i < 30; ++i) {
        HoldBall({10.0f, -240.0f});
        Frames(1);
    }
    EXPECT_TRUE(struck.empty());
    // The same zone on the own half strikes.
    c.gameObject().SetLocalPosition({-100.0f, c.LocalPosition().y});
    HoldBall({-30.0f, -240.0f});
    // Lets the first swing end, because a kick order is refused until the character stands idle
    // again.
    Frames(30);
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
    Frames(30);
    EXPECT_EQ(struck.size(), 1u);
}

TEST_F(CharacterZoneTest, ACorrectionFromAnEarlierKickNeverAppliesToALaterOne) {
    Character& c = Ready();
    // First kick: nothing in reach; the input then corrects it to power 0.
    HoldBall({-100.0f, 200.0f});
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
    Frames(2);
    // Mind the argument order: KickData takes power before angle, while HandleAction takes angle
    // before power. Here it is power 0 and angle 45.
    c.UpdateKickData(sky::KickData(CharacterAction::BASE_KICK, 0.0f, 45.0f, false));
    Frames(60);
    ASSERT_TRUE(struck.empty());
    ASSERT_EQ(c.Animation().currentAnimation, A::IDLE);

    // Second kick at power 10 meets the ball: full speed, not the old correction's.
    HoldBall(c.LocalPosition() + kZonePlaces[0].offset);
    // Worked out with the ball already held where it will be struck, so that a speed depending on
    // the ball's height is the same in both.
    const float expected = c.GetVelocityByPower(10.0f, CharacterAction::BASE_KICK);
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 10.0f, false);
    Frames(30);
    ASSERT_EQ(struck.size(), 1u);
    // A leftover power of 0 would give a much slower ball than power 10, so comparing the speed is
    // enough to show which data was used.
    EXPECT_NEAR(strikeVelocity.Length(), expected, 1e-3f);
}

TEST_F(CharacterZoneTest, ACorrectionDuringTheWindowSetsPowerAndAngle) {
    Character& c = Ready();
    const eng::Vec2 place = c.LocalPosition() + kZonePlaces[1].offset;
    HoldBall({-100.0f, 200.0f});
    c.HandleAction(CharacterAction::BASE_JUMP_KICK, 45.0f, 2.0f, false);
    // Replaces both values of the order, power 2 with 10 and angle 45 with 30. The ball is still
    // out of reach at this moment, so the first values can't have struck it.
    c.UpdateKickData(sky::KickData(CharacterAction::BASE_JUMP_KICK, 10.0f, 30.0f, false));
    HoldBall(place);
    Frames(30);
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_NEAR(strikeVelocity.Length(), c.GetVelocityByPower(10.0f, CharacterAction::BASE_JUMP_KICK), 1e-3f);
    // Recovers the angle from the velocity in degrees; the speed check above can't tell a wrong
    // direction from a right one.
    EXPECT_NEAR(std::atan2(strikeVelocity.y, strikeVelocity.x) * 180.0f / 3.14159265f, 30.0f, 0.01f);
}

TEST_F(CharacterTest, AWindowWhoseDelayComesOutNegativeOpensAtOnce) {
    // A block at the lowest jump rises 120 in about 0.14 s, less than its 0.15 s lead.
    Character& c = Spawn(Side::LEFT, -500.0f);
    // Confirms the case the test depends on: the way up is shorter than the lead, so lead time
    // subtracted from rise time is below zero. Changed jump heights or delays would stop the test
    // here.
    ASSERT_LT(c.Physics().GetJumpTime(c.GetHeightBlock()), Character::BLOCK_DELAY);
    c.HandleAction(CharacterAction::BLOCK, 45.0f, 5.0f, false);
    // Checked before any frame has run, so the window has to be opened within the order itself.
    EXPECT_TRUE(c.needKick);
    // The product is cut to whole frames, and the extra one makes sure the full duration has
    // passed.
    Frames(static_cast<int>(Character::BLOCK_DURATION * 60.0f) + 1);
    EXPECT_FALSE(c.needKick);
}

// --- serves ----------------------------------------------------------------------------------

struct ServeCase {
    const char* name;
    float power;
    float angle;
    bool powerful;
};

class CharacterServeTest : public CharacterTest, public ::testing::WithParamInterface<ServeCase> {};

// Plays a serve from the walk to the point: arrival, order, strike in the window, flight over the
// net and the score.
TEST_P(CharacterServeTest, AServeStrikesInItsWindowAndCrossesTheNet) {
    const ServeCase s = GetParam();
    Character& c = Spawn(Side::LEFT, -800.0f);
    SpawnBall();
    c.SetBall(ball, "1");
    bool arrived = false;
    c.MoveToStartPositionForServe(0.2f, [&] { arrived = true; });
    // Waits for the serving state itself, for at most 5 s, because walking and the pause after it
    // take a number of frames that depends on the speed.
    for (int i = 0; i < 300 && !c.IsServing(); ++i) Frames(1);
    ASSERT_TRUE(arrived);
    ASSERT_TRUE(c.IsServing());
    // The ball is placed when the server has arrived and before the order, since the serve starts
    // with the ball at its place.
    ball->MoveToStartRoundPosition(Side::LEFT, Character::START_ROUND_POSITION_VALUE);
    ball->UpdateState(Ball::State::VISIBLE);
    Frames(1);

    std::optional<double> struckAt;
    eng::Vec2 velocity;
    c.delegateKick = [&](CharacterAction action) {
        EXPECT_EQ(action, CharacterAction::SERVE);
        struckAt = Engine().Time().Time();
        velocity = ball->Velocity();
    };
    std::optional<Side> point;
    // Takes over the ball's scoring callback and keeps just the side; the flight loop below stops
    // as soon as it is set.
    ball->delegateScoring = [&](Side side, float, std::optional<float>, CharacterAction,
                                std::optional<bool>) { point = side; };
    int served = 0;
    c.delegateServe = [&] { ++served; };
    // Any kick order serves while the character waits at its serve position.
    c.HandleAction(CharacterAction::BASE_KICK, s.angle, s.power, s.powerful);
    // Read after the order, but no frame has run in between, so this is still the time at which
    // the serve began.
    const double start = Engine().Time().Time();
    EXPECT_EQ(served, 1);
    EXPECT_EQ(c.Animation().currentAnimation, s.powerful ? A::SERVE : A::LIGHT_SERVE);

    std::optional<float> heightAtNet;
    for (int i = 0; i < 400 && !point; ++i) {
        // The ball moves in steps, so the crossing is found by comparing the positions before and
        // after a frame. The height kept is that of the first sampled position at or past x 0.
        const float before = ball->LocalPosition().x;
        Frames(1);
        if (before < 0.0f && ball->LocalPosition().x >= 0.0f) heightAtNet = ball->LocalPosition().y;
    }
    ASSERT_TRUE(struckAt.has_value());
    // The small margin absorbs rounding in the summed frame times, so a strike in the very first
    // or last frame of the window counts.
    EXPECT_GE(*struckAt - start, Character::SERVE_KICK_DELAY - 1e-6);
    EXPECT_LE(*struckAt - start, Character::SERVE_KICK_DELAY + Character::DEFAULT_KICK_DURATION + 1e-6);
    // Speed rises evenly from 5 at power 0 to 13 at power 10. Power 8 gives 11.4, which at 40
    // degrees splits into about 8.73 forward and 7.33 upward.
    const float speed = 5.0f + (13.0f - 5.0f) * s.power / 10.0f;
    const float rad = s.angle * 3.14159265f / 180.0f;
    EXPECT_NEAR(velocity.x, speed * std::cos(rad), 1e-3f);
    EXPECT_NEAR(velocity.y, speed * std::sin(rad), 1e-3f);
    ASSERT_TRUE(heightAtNet.has_value());
    EXPECT_GT(*heightAtNet, -20.0f) << "over the net's top";
    ASSERT_TRUE(point.has_value());
    // Nobody stands on the right to return the ball, so the point goes to the server.
    EXPECT_EQ(*point, Side::LEFT);
}

INSTANTIATE_TEST_SUITE_P(Serves, CharacterServeTest,
                         ::testing::Values(ServeCase{"Light", 10.0f, 55.0f, false},
                                           ServeCase{"Powerful", 8.0f, 40.0f, true}),
                         [](const ::testing::TestParamInfo<ServeCase>& p) {
                             return std::string(p.param.name);
                         });

// Covers the time between being told to serve and standing ready, when the waiting flag is already
// set but a kick order must not start the serve.
TEST_F(CharacterTest, AKickOrderWhileWalkingToTheServeIsIgnored) {
    Character& c = Spawn(Side::LEFT, -800.0f);
    int served = 0;
    c.delegateServe = [&] { ++served; };
    c.MoveToStartPositionForServe(0.0f, nullptr);
    Frames(3);
    // These two checks pin down the state under test: isServeWaiting is true from the start of the
    // walk, so it can't be used alone to decide that the serve may begin.
    ASSERT_TRUE(c.isServeWaiting);
    ASSERT_FALSE(c.IsMovingDone());
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
    EXPECT_EQ(served, 0);
    EXPECT_EQ(c.Animation().currentAnimation, A::MOVE_FORWARD);
    // The order refused on the way must not be remembered: on arrival the character waits in
    // SERVE_IDLE, and it takes a new order to serve.
    for (int i = 0; i < 120 && !c.IsServing(); ++i) Frames(1);
    ASSERT_EQ(c.Animation().currentAnimation, A::SERVE_IDLE);
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
    EXPECT_EQ(served, 1);
}

// --- walking and the limits of each half -----------------------------------------------------

struct ArrivalCase {
    const char* name;
    Side side;
    float start;
    // Goes into the second value of SkillsData, which is speed.
    int speedLevel;
};

class CharacterArrivalTest : public CharacterTest, public ::testing::WithParamInterface<ArrivalCase> {};

// Walks to the serve place of either half, from the front and from the back. Forward means toward
// the net, so the same direction on screen is forward for one side and backward for the other.
TEST_P(CharacterArrivalTest, AWalkStopsWithinToleranceAndArrives) {
    const ArrivalCase a = GetParam();
    Character& c = Spawn(a.side, a.start, Control::USER, sky::SkillsData{0, a.speedLevel, 0, 0, 0});
    const float target = a.side == Side::LEFT ? -680.0f : 680.0f;
    int arrivals = 0;
    c.MoveToPosition(target, false, [&] { ++arrivals; });
    for (int i = 0; i < 240 && arrivals == 0; ++i) Frames(1);
    ASSERT_EQ(arrivals, 1);
    // Stopping anywhere within 5 units of the target counts as arrival, so the final position is
    // not expected to be exactly 680 or -680.
    EXPECT_GE(c.X(), target - 5.0f);
    EXPECT_LE(c.X(), target + 5.0f);
    EXPECT_TRUE(c.IsMovingDone());
    EXPECT_TRUE(c.ReadyToStart());
    EXPECT_FALSE(c.isAutoMove);
    EXPECT_EQ(c.currentAction, CharacterAction::IDLE);
    // Half a second of standing at the target follows, to show that the arrival callback is not
    // called again while the position still satisfies the test.
    Frames(30);
    EXPECT_EQ(arrivals, 1);
}

INSTANTIATE_TEST_SUITE_P(Walks, CharacterArrivalTest,
                         ::testing::Values(ArrivalCase{"LeftBackward", Side::LEFT, -600.0f, 0},
                                           ArrivalCase{"LeftForward", Side::LEFT, -800.0f, 0},
                                           ArrivalCase{"RightBackward", Side::RIGHT, 600.0f, 0},
                                           ArrivalCase{"RightForward", Side::RIGHT, 800.0f, 0},
                                           // 16.7 units a frame, more than the 10-unit tolerance window.
                                           ArrivalCase{"FastForward", Side::LEFT, -800.0f, 100},
                                           ArrivalCase{"FastBackward", Side::RIGHT, 300.0f, 100}),
                         [](const ::testing::TestParamInfo<ArrivalCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(CharacterTest, TheStepAndTheArrivalTestAgreeAtTheEdgesOfTheTolerance) {
    // Two starts lie exactly on the edges, two lie 0.01 outside them, one on the target and one
    // clearly outside. Both edges belong to the tolerance.
    for (const float start : {-685.0f, -675.0f, -680.0f, -674.99f, -685.01f, -670.0f}) {
        ResetEngine();
        // The reset took the old scene with it. Clearing the court makes the next Spawn build a
        // new one instead of using the old canvas.
        court = {};
        Character& c = Spawn(Side::LEFT, start);
        // Read back instead of using start, so the expectation rests on the position the character
        // really has after its first frames.
        const float x = c.X();
        const bool inside = x >= -685.0f && x <= -675.0f;
        int arrivals = 0;
        c.MoveToPosition(-680.0f, false, [&] { ++arrivals; });
        // Asked before any frame has run, so it shows the answer of the arrival test alone; the
        // checks after the frame show what the walking step made of the same position.
        EXPECT_EQ(c.IsMovingDone(), inside) << x;
        Frames(1);
        // The walk stops exactly where the arrival test says it has arrived, not a step later.
        EXPECT_EQ(arrivals, inside ? 1 : 0) << x;
        // The exact comparison is intended: a character inside the tolerance must not move at all,
        // and one outside must have made a step.
        EXPECT_EQ(c.X() == x, inside) << x;
    }
}

TEST_F(CharacterTest, AWalkTargetOfZeroIsNeverReached) {
    Character& c = Spawn(Side::LEFT, 0.0f);
    // The character stands at 0, which is within 5 units of a target of 0, and still isn't done.
    // Zero stands for having no target, so it can't be used as a real one.
    EXPECT_FALSE(c.IsMovingDone());
    c.targetPositionX = 0.0f;
    EXPECT_FALSE(c.ReadyToStart());
}

TEST_F(CharacterTest, NoStepForwardFromTheNetLimit) {
    // Starts exactly on the limit, which already counts as too close: the order is refused, the
    // position stays and the character remains idle.
    Character& left = Spawn(Side::LEFT, -170.0f);
    left.HandleAction(CharacterAction::MOVE_FORWARD);
    EXPECT_FLOAT_EQ(left.X(), -170.0f);
    EXPECT_EQ(left.currentAction, CharacterAction::IDLE);
    EXPECT_EQ(left.Animation().currentAnimation, A::IDLE);

    Character& right = Spawn(Side::RIGHT, 170.0f);
    right.HandleAction(CharacterAction::MOVE_FORWARD);
    EXPECT_FLOAT_EQ(right.X(), 170.0f);
    EXPECT_EQ(right.currentAction, CharacterAction::IDLE);

    // Walking up to the net stops at the first step past the limit.
    Character& walker = Spawn(Side::LEFT, -300.0f);
    // At 10 units a step the 130 units take 13 steps. The remaining frames keep ordering a step
    // forward to show that the limit holds against repeated orders.
    for (int i = 0; i < 120; ++i) {
        walker.HandleAction(CharacterAction::MOVE_FORWARD);
        Frames(1);
    }
    EXPECT_GE(walker.X(), -170.0f);
    // The limit is tested before a step and not after it, so the character may end up to one step
    // of 10 units past it. The extra 0.01 is for rounding.
    EXPECT_LT(walker.X(), -170.0f + 10.01f);
}

struct BackLimitCase {
    Side side;
    int width;
    int height;
};

class CharacterBackLimitTest : public CharacterTest, public ::testing::WithParamInterface<BackLimitCase> {};

TEST_P(CharacterBackLimitTest, WalkingBackStops150PixelsFromTheEdge) {
    const BackLimitCase b = GetParam();
    // Changes the screen size before anything is spawned. The court is still empty at this point,
    // so Spawn builds it for the new size.
    ResetEngine(7, b.width, b.height);
    Character& c = Spawn(b.side, b.side == Side::LEFT ? -700.0f : 700.0f);
    for (int i = 0; i < 120; ++i) {
        c.HandleAction(CharacterAction::MOVE_BACK);
        Frames(1);
    }
    // 150 reference pixels from the edge is court x -/+810 on every screen width.
    const float limit = b.side == Side::LEFT ? -810.0f : 810.0f;
    // Walking back runs at 0.7 of the forward speed of 6, and 100 units make one unit of speed, so
    // a frame covers 7 units. From 700 the sixteenth step ends at 812, 2 beyond the limit.
    const float step = 0.7f * 6.0f * 100.0f / 60.0f;
    // Turns both sides into one measure that is positive past the limit, so the same two checks
    // serve left and right.
    const float beyond = b.side == Side::LEFT ? limit - c.X() : c.X() - limit;
    EXPECT_GE(beyond, 0.0f);
    EXPECT_LT(beyond, step + 0.01f);
    // Past the limit just the way back is closed; the way to the net must stay open or the
    // character would be stuck at the edge.
    EXPECT_FALSE(c.CanMoveToBack());
    EXPECT_TRUE(c.CanMoveToForward());
}

// Both sides at 1920 by 1080, then smaller screens, one of them with the narrower 4:3 shape, where
// a limit taken from raw pixels would come out elsewhere.
INSTANTIATE_TEST_SUITE_P(Screens, CharacterBackLimitTest,
                         ::testing::Values(BackLimitCase{Side::LEFT, 1920, 1080},
                                           BackLimitCase{Side::RIGHT, 1920, 1080},
                                           BackLimitCase{Side::LEFT, 1280, 720},
                                           BackLimitCase{Side::RIGHT, 1280, 960}));

TEST_F(CharacterTest, TimeToReachAPositionUsesTheSpeedOfTheDirection) {
    // The skills are given explicitly as zeros, so the base speeds apply and no bonus changes the
    // times.
    Character& bot = Spawn(Side::RIGHT, 500.0f, Control::AI, sky::SkillsData{});
    // Toward the net at 600 units/s, away from it at 420.
    EXPECT_NEAR(bot.TimeMoveToPosition(200.0f), 300.0f / 600.0f, 1e-4f);
    // For a character on the right, 710 is away from the net. The 210 units at the slower pace
    // take 0.5 s, just as long as the 300 units forward.
    EXPECT_NEAR(bot.TimeMoveToPosition(710.0f), 210.0f / 420.0f, 1e-4f);
    EXPECT_FLOAT_EQ(bot.TimeMoveToPosition(500.0f), 0.0f);
}

// --- speeds and stamina ----------------------------------------------------------------------

TEST_F(CharacterTest, EmptyStaminaHalvesTheSpeed) {
    Character& c = Spawn(Side::LEFT, -700.0f);
    // Without a bar the character counts as having full stamina, so the bar is created on an
    // object of its own and attached by hand.
    auto& bar = ActiveScene().CreateObject("EnergyLeft").AddComponent<sky::EnergyBar>();
    c.energyBar = &bar;
    EXPECT_FLOAT_EQ(c.GetResultMoveForwardSpeed(), 6.0f);
    // Takes more than the 1000 a full bar holds; the amount must stop at 0 and not go negative.
    bar.MinusEnergy(2000.0f);
    ASSERT_FLOAT_EQ(c.GetEnergy(), 0.0f);
    EXPECT_FLOAT_EQ(c.GetResultMoveForwardSpeed(), 3.0f);
    // The factor for empty stamina comes on top of the one for walking back: 6 x 0.5 x 0.7 is 2.1,
    // negative because it leads away from the net.
    EXPECT_FLOAT_EQ(c.GetResultMoveBackSpeed(), -2.1f);
    // The idle animation goes the other way and gets faster as stamina runs out, about 1.43 times
    // the normal speed at zero.
    EXPECT_FLOAT_EQ(c.GetIdleAnimationsSpeed(), 1.0f / 0.7f);

    // Still walking, at half the pace: 300 units in one second.
    const float start = c.X();
    // Each order is one step, so walking means repeating it every frame. At speed 3 a step is 5
    // units, and 60 of them make 300.
    for (int i = 0; i < 60; ++i) {
        c.HandleAction(CharacterAction::MOVE_FORWARD);
        Frames(1);
    }
    EXPECT_NEAR(c.X() - start, 300.0f, 0.5f);
}

TEST_F(CharacterTest, WithoutABarTheSpeedFactorAndIdleSpeedAreOne) {
    Character& c = Spawn(Side::LEFT, -700.0f, Control::USER, sky::SkillsData{0, 30, 0, 0, 0});
    EXPECT_FLOAT_EQ(c.GetEnergy(), 1.0f);
    // A speed skill of 30 adds 1.2 to the base of 6, which is 0.04 for each level.
    EXPECT_FLOAT_EQ(c.GetResultMoveForwardSpeed(), 7.2f);
    EXPECT_FLOAT_EQ(c.GetIdleAnimationsSpeed(), 1.0f);
    // A menu character uses speeds of its own, 5 forward and 7 back, and the speed skill of 30
    // doesn't change them.
    c.isMenuCharacter = true;
    EXPECT_FLOAT_EQ(c.GetResultMoveForwardSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(c.GetResultMoveBackSpeed(), -7.0f);
}

TEST_F(CharacterTest, StaminaPerFrameFollowsTheCurrentAction) {
    Character& user = Spawn(Side::LEFT, -600.0f, Control::USER, sky::SkillsData{0, 0, 0, 100, 0});
    Character& bot = Spawn(Side::RIGHT, 600.0f, Control::AI);
    auto& leftBar = ActiveScene().CreateObject("EnergyLeft").AddComponent<sky::EnergyBar>();
    auto& rightBar = ActiveScene().CreateObject("EnergyRight").AddComponent<sky::EnergyBar>();
    user.energyBar = &leftBar;
    bot.energyBar = &rightBar;
    // A frame without a started match is the baseline: both bars must still be full.
    Frames(1);
    EXPECT_FLOAT_EQ(leftBar.Pool().energyAmount, 1000.0f) << "nothing is paid before the match starts";

    user.MatchStatusListener(sky::GameplayStatus::MATCH_START);
    bot.MatchStatusListener(sky::GameplayStatus::MATCH_START);
    // Makes room in the bar. From a full one the 4.8 regained below would run into the maximum and
    // the amount could not be checked.
    leftBar.MinusEnergy(100.0f);
    user.HandleAction(CharacterAction::MOVE_BACK);
    bot.HandleAction(CharacterAction::MOVE_FORWARD);
    Frames(1);
    // Back: 0.7 x 2.5; the bot forward: 0.8 x 2.5.
    EXPECT_NEAR(leftBar.Pool().energyAmount, 900.0f - 1.75f, 1e-3f);
    EXPECT_NEAR(rightBar.Pool().energyAmount, 1000.0f - 2.0f, 1e-3f);

    // Standing refills 3 x the ENERGY skill (1.6 at level 100) a frame.
    user.HandleAction(CharacterAction::IDLE);
    Frames(1);
    EXPECT_NEAR(leftBar.Pool().energyAmount, 900.0f - 1.75f + 4.8f, 1e-3f);

    // A character waiting to serve neither pays nor regains.
    leftBar.MinusEnergy(100.0f);
    // Five frames of standing would give back 24, so an unchanged amount shows that the refill is
    // suspended while the flag is set.
    user.isServeWaiting = true;
    const float before = leftBar.Pool().energyAmount;
    Frames(5);
    EXPECT_FLOAT_EQ(leftBar.Pool().energyAmount, before);
}

// One order and the stamina it must take from a full bar of 1000.
struct KickCostCase {
    Control control;
    CharacterAction action;
    float power;
    float cost;
};

class CharacterKickCostTest : public CharacterTest, public ::testing::WithParamInterface<KickCostCase> {};

TEST_P(CharacterKickCostTest, AKickCostsItsPriceByPowerAndDriver) {
    const KickCostCase k = GetParam();
    Character& c = Spawn(Side::LEFT, -500.0f, k.control);
    auto& bar = ActiveScene().CreateObject("Energy").AddComponent<sky::EnergyBar>();
    c.energyBar = &bar;
    // The powerful flag is false in each case, so differences in price come from the action, the
    // power and who controls the character.
    c.HandleAction(k.action, 45.0f, k.power, false);
    EXPECT_NEAR(1000.0f - bar.Pool().energyAmount, k.cost, 1e-3f);
}

// The AI pays 0.8 of the user's price: 136 for 170 and 264 for 330. From power 9 a jump kick costs
// half as much again, 330 for 220, while the ground kick keeps its price even at power 9.
INSTANTIATE_TEST_SUITE_P(
    Costs, CharacterKickCostTest,
    ::testing::Values(KickCostCase{Control::USER, CharacterAction::BASE_KICK, 5.0f, 170.0f},
                      KickCostCase{Control::AI, CharacterAction::BASE_KICK, 9.0f, 136.0f},
                      KickCostCase{Control::USER, CharacterAction::BASE_JUMP_KICK, 8.9f, 220.0f},
                      // The strong price follows the power, not the powerful flag.
                      KickCostCase{Control::USER, CharacterAction::BASE_JUMP_KICK, 9.0f, 330.0f},
                      KickCostCase{Control::AI, CharacterAction::BASE_JUMP_KICK, 10.0f, 264.0f},
                      KickCostCase{Control::USER, CharacterAction::BLOCK, 2.0f, 220.0f}));

TEST_F(CharacterTest, ALowStaminaEventIsSentOncePerMatchForThePlayer) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    auto& bar = ActiveScene().CreateObject("Energy").AddComponent<sky::EnergyBar>();
    c.energyBar = &bar;
    c.MatchStatusListener(sky::GameplayStatus::MATCH_START);
    // Leaves 210, which is not yet low. The next 20 taken bring it just under 200, and that is
    // where the event is expected.
    bar.MinusEnergy(790.0f);
    Frames(2);
    EXPECT_TRUE(events.empty());
    bar.MinusEnergy(20.0f);
    Frames(2);
    // Fills the bar well above the limit and then drains it below again. A check that starts over
    // after recovery would send a second event here.
    bar.PlusEnergy(500.0f);
    Frames(1);
    bar.MinusEnergy(600.0f);
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"g_match_is_low_energy"});
}

// --- speed of a kick -------------------------------------------------------------------------

TEST_F(CharacterTest, KickSpeedFromPowerAndTheBonusOfALowGroundKick) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    SpawnBall();
    c.SetBall(ball, "1");
    // High enough above the ground for the bonus of a low ball not to apply, so the plain speeds
    // for power 10 and power 0 can be read.
    HoldBall({-400.0f, 100.0f});
    EXPECT_FLOAT_EQ(c.GetVelocityByPower(10.0f, CharacterAction::BASE_KICK), 13.0f);
    EXPECT_FLOAT_EQ(c.GetVelocityByPower(0.0f, CharacterAction::BASE_KICK), 5.0f);
    HoldBall({-400.0f, 10.0f});
    // The first argument is a speed and not a power: 10 comes back as 10 at this height.
    EXPECT_FLOAT_EQ(c.GetAdaptiveVelocity(10.0f, CharacterAction::BASE_KICK), 10.0f);
    HoldBall({-400.0f, ball->GroundY()});
    // With the ball on the ground the speed grows by a fifth, from 10 to 12. The jump kick in the
    // next check gets nothing for the same ball.
    EXPECT_NEAR(c.GetAdaptiveVelocity(10.0f, CharacterAction::BASE_KICK), 12.0f, 1e-3f);
    EXPECT_FLOAT_EQ(c.GetAdaptiveVelocity(10.0f, CharacterAction::BASE_JUMP_KICK), 10.0f);
}

// --- jumps and hovers ------------------------------------------------------------------------

struct JumpCase {
    const char* name;
    CharacterAction action;
    bool powerful;
    int jumpLevel;
    // Expected rise above the standing position in court units; hover is the time in seconds spent
    // still in the air.
    float height;
    float hover;
};

class CharacterJumpTest : public CharacterTest, public ::testing::WithParamInterface<JumpCase> {};

// Measures one jump from outside, by following the highest position and counting the frames
// without vertical speed.
TEST_P(CharacterJumpTest, JumpsReachTheirHeightAndHoverTheirTime) {
    const JumpCase j = GetParam();
    Character& c = Spawn(Side::LEFT, -500.0f, Control::USER, sky::SkillsData{0, 0, j.jumpLevel, 0, 0});
    const float ground = c.LocalPosition().y;
    c.HandleAction(j.action, 45.0f, 5.0f, j.powerful);
    float top = ground;
    int stillFrames = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        top = std::max(top, c.LocalPosition().y);
        // The character also has no vertical speed while standing, so being off the ground is part
        // of the condition. A hover of 0.3 s gives about 18 such frames.
        if (!c.isGrounded && std::fabs(Body(c).Velocity().y) < 1e-4f) ++stillFrames;
    }
    EXPECT_NEAR(top - ground, j.height, 5.0f);
    EXPECT_NEAR(stillFrames * kFrame, j.hover, 1.5f * kFrame);
    EXPECT_TRUE(c.isGrounded);
    EXPECT_NEAR(c.LocalPosition().y, ground, 1.0f);
}

// A jump kick rises 100 plus 1.8 for each jump level: 190 at 50 and 280 at 100. A block starts
// from 120, so level 30 gives 174. The ground kick stays at 100 even at level 100.
INSTANTIATE_TEST_SUITE_P(
    Jumps, CharacterJumpTest,
    ::testing::Values(JumpCase{"GroundKick", CharacterAction::BASE_KICK, false, 100, 100.0f, 0.2f},
                      JumpCase{"HeadKickLowest", CharacterAction::BASE_JUMP_KICK, false, 0, 100.0f, 0.3f},
                      JumpCase{"HeadKickMiddle", CharacterAction::BASE_JUMP_KICK, false, 50, 190.0f, 0.3f},
                      JumpCase{"BicycleKickHighest", CharacterAction::BASE_JUMP_KICK, true, 100, 280.0f,
                               0.3f},
                      JumpCase{"Block", CharacterAction::BLOCK, false, 30, 174.0f, 0.4f}),
    [](const ::testing::TestParamInfo<JumpCase>& p) { return std::string(p.param.name); });

// These are the values the bot plans with, so they have to agree with the zones and jump heights
// that the other tests find by playing.
TEST_F(CharacterTest, TheBotGeometryFollowsTheZonesAndTheSkills) {
    Character& bot = Spawn(Side::RIGHT, 500.0f, Control::AI, sky::SkillsData{0, 0, 30, 0, 0});
    const float y = bot.LocalPosition().y;
    EXPECT_NEAR(y, 0.0f, 0.05f) << "a standing character has its origin 295 above the ground line";
    eng::Vec2 centre;
    float radius = 0.0f;
    bot.GetSimpleKickColliderPosition(centre, radius);
    // Mirrored: the round zone is in front of the bot, toward the net.
    EXPECT_NEAR(centre.x, 430.0f, 0.01f);
    EXPECT_NEAR(centre.y, y - 240.0f, 0.01f);
    EXPECT_FLOAT_EQ(radius, 70.0f);
    float lower = 0.0f;
    float upper = 0.0f;
    // For the two upper zones just the height range is reported, as a lower and an upper bound
    // written into the arguments.
    bot.GetJumpKickColliderPosition(lower, upper);
    EXPECT_NEAR(lower, y - 85.0f, 0.01f);
    EXPECT_NEAR(upper, y + 65.0f, 0.01f);
    bot.GetBlockColliderPosition(lower, upper);
    EXPECT_NEAR(lower, y + 20.0f, 0.01f);
    EXPECT_NEAR(upper, y + 160.0f, 0.01f);
    EXPECT_FLOAT_EQ(bot.GetHeightSimpleKick(), 100.0f);
    // 100 plus 30 levels at 1.8 each is 154; the block with its base of 120 gives 174. The ground
    // kick ignores the skill.
    EXPECT_FLOAT_EQ(bot.GetHeightJumpKick(), 154.0f);
    EXPECT_FLOAT_EQ(bot.GetHeightBlock(), 174.0f);
}

// --- sound, pause, extras --------------------------------------------------------------------

TEST_F(CharacterTest, AKickPlaysTheLightKickSoundUnlessSoundIsOff) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    // Compares against the count before the order, since something may already have played while
    // the scene was built.
    const int before = Audio().playCount;
    c.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
    EXPECT_EQ(Audio().playCount, before + 1);
    EXPECT_EQ(Audio().lastClip, "Audio/light_kick");

    // The setting is switched off before the second character is spawned, and the count is taken
    // again so that the first kick doesn't disturb the comparison.
    sky::PlayerPrefExtension::SetBool(sky::KEY_SETTINGS_SOUND, false);
    Character& quiet = Spawn(Side::RIGHT, 500.0f, Control::AI);
    const int count = Audio().playCount;
    quiet.HandleAction(CharacterAction::BASE_KICK, 45.0f, 5.0f, false);
    EXPECT_EQ(Audio().playCount, count);
}

TEST_F(CharacterTest, PauseFreezesTheCharacterAndResumeLetsItFall) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    c.HandleAction(CharacterAction::BASE_JUMP_KICK, 45.0f, 5.0f, false);
    // Four frames into the jump the character is still rising, so there is motion for the pause to
    // stop.
    Frames(4);
    c.UpdateState(Character::State::PAUSE);
    const float y = c.LocalPosition().y;
    const std::string state = Machine(c).CurrentState();
    // A whole second passes in the pause. Both the body and the animator must stand still, because
    // freezing one alone would let the phases and the height drift apart.
    Frames(60);
    EXPECT_FLOAT_EQ(c.LocalPosition().y, y);
    EXPECT_EQ(Machine(c).CurrentState(), state);
    c.UpdateState(Character::State::RESUME);
    // After resuming, the interrupted jump has to run to its normal end, with the landing and the
    // return to idle.
    Frames(120);
    EXPECT_TRUE(c.isGrounded);
    EXPECT_EQ(c.Animation().currentAnimation, A::IDLE);
}

TEST_F(CharacterTest, TheShadowStaysOnTheGroundAndShrinksWithTheJump) {
    Character& c = Spawn(Side::LEFT, -500.0f, Control::USER, sky::SkillsData{0, 0, 100, 0, 0});
    sky::Shadow* shadow = c.GetShadow();
    ASSERT_NE(shadow, nullptr);
    c.HandleAction(CharacterAction::BASE_JUMP_KICK, 45.0f, 5.0f, false);
    Frames(60);  // lands: the shadow now knows the ground height
    ASSERT_TRUE(c.isGrounded);
    EXPECT_NEAR(shadow->gameObject().LocalScale().x, 1.0f, 0.01f);
    EXPECT_NEAR(shadow->gameObject().LocalPosition().y, -295.0f, 0.01f);
    EXPECT_NEAR(shadow->gameObject().LocalPosition().x, c.X(), 0.01f);

    c.HandleAction(CharacterAction::BASE_JUMP_KICK, 45.0f, 5.0f, false);
    // Starts at full size, so the loop finds the smallest scale at any point of the jump without
    // having to know in which frame the top is reached.
    float smallest = 1.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        smallest = std::min(smallest, shadow->gameObject().LocalScale().x);
        EXPECT_NEAR(shadow->gameObject().LocalPosition().y, -295.0f, 0.01f);
    }
    // At the highest jump the shadow shrinks below a third, but it must not reach zero and vanish.
    EXPECT_LT(smallest, 0.3f);
    EXPECT_GT(smallest, 0.0f);
}

TEST_F(CharacterTest, BeforeTheFirstLandingTheShadowKeepsItsSize) {
    // Built by hand because this test uses no character, and the canvas is needed as the parent of
    // both objects.
    BuildCourt();
    eng::SceneObject& target = ActiveScene().CreateObject("Target", court.charactersCanvas);
    // A target 200 up in the air would normally mean a smaller shadow. With no landing seen yet
    // there is no ground height to compare with, so the scale stays 1.
    target.SetLocalPosition({100.0f, 200.0f});
    eng::SceneObject& o = ActiveScene().CreateObject("Shadow", court.charactersCanvas);
    auto& shadow = o.AddComponent<sky::Shadow>();
    shadow.SetTarget(&target, Character::FEET_BELOW_ORIGIN);
    Frames(1);
    EXPECT_FLOAT_EQ(o.LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(o.LocalPosition().x, 100.0f);
    // The shadow takes its x from the target but sits on the ground line, wherever the target is
    // in height.
    EXPECT_FLOAT_EQ(o.LocalPosition().y, -295.0f);
}

TEST_F(CharacterTest, ThePlayerMarkerFollowsAboveAndHidesAtMatchStart) {
    Character& player = Spawn(Side::LEFT, -500.0f);
    Character& bot = Spawn(Side::RIGHT, 500.0f, Control::AI);
    ASSERT_NE(player.Indicator(), nullptr);
    EXPECT_TRUE(player.Indicator()->IsShown());
    EXPECT_FALSE(bot.Indicator()->IsShown());
    const eng::SceneObject& marker = player.Indicator()->gameObject();
    // Converts through world coordinates, so the marker and the character are compared in the same
    // canvas space whatever the marker's own parent is.
    const eng::Vec2 above = court.charactersCanvas->InverseTransformPoint(marker.WorldPosition());
    EXPECT_NEAR(above.x, player.X(), 0.01f);
    EXPECT_NEAR(above.y, player.LocalPosition().y + 350.0f, 0.01f);
    // The same message that hides the marker also switches the stamina system on.
    player.MatchStatusListener(sky::GameplayStatus::MATCH_START);
    EXPECT_FALSE(player.Indicator()->IsShown());
    EXPECT_TRUE(player.isEnergySystemActive);
}

TEST_F(CharacterTest, TheMouthOpensForAKickAndClosesWhenStandingAgain) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    // The outfit is put on first, so the figure is dressed when the mouth value is read.
    c.SetupLocalPlayerSkins();
    auto* figure = c.gameObject().GetComponent<eng::Sprite>();
    EXPECT_FLOAT_EQ(figure->param, 0.0f);
    c.HandleAction(CharacterAction::BASE_JUMP_KICK, 45.0f, 5.0f, false);
    // Checked right after the order, without a frame in between: the mouth opens with the kick
    // itself. Values from 0.5 up count as open.
    EXPECT_GE(figure->param, 0.5f);
    Frames(120);
    EXPECT_LT(figure->param, 0.5f);
}

TEST_F(CharacterTest, HideRemovesTheCharacterItsShadowAndItsBadge) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    // The shadow is an object of its own, so hiding the character's object alone would leave it
    // visible on the court. The countdown badge has to go as well.
    c.Hide();
    Frames(1);
    EXPECT_FALSE(c.gameObject().ActiveInHierarchy());
    EXPECT_FALSE(c.GetShadow()->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(c.serveCountdown->IsShown());
}

TEST_F(CharacterTest, ADestroyedCharacterLeavesNoShadowFollowingIt) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    // Fetched before the character is destroyed, because afterwards there is no character left to
    // ask for it.
    sky::Shadow* shadow = c.GetShadow();
    ActiveScene().Destroy(c.gameObject());
    Frames(3);
    // A target pointer kept after the destruction would be followed in the next frame, so the
    // shadow has to let go of it and switch itself off.
    EXPECT_EQ(shadow->target, nullptr);
    EXPECT_FALSE(shadow->gameObject().ActiveSelf());
}

TEST_F(CharacterTest, TheTwoSidesWearDifferentKitsAndTheirOwnLayers) {
    Character& player = Spawn(Side::LEFT, -500.0f);
    Character& bot = Spawn(Side::RIGHT, 500.0f, Control::AI);
    const sky::SkinsData mine = player.SetupLocalPlayerSkins();
    const sky::SkinsData theirs = bot.SetupOpponentSkins();
    // Nothing has been changed in this test's profile, so the player wears the default outfit. The
    // opponent's shirt must differ so that the two can be told apart.
    EXPECT_EQ(mine, sky::CharacterSkinManager::GetDefaultSkins());
    EXPECT_NE(mine.shirtId, theirs.shirtId);
    const auto* a = player.gameObject().GetComponent<eng::Palette>();
    const auto* b = bot.gameObject().GetComponent<eng::Palette>();
    EXPECT_NE(a->Get("shirt"), b->Get("shirt"));
    EXPECT_EQ(player.gameObject().sortingLayer, "CharacterLeft");
    EXPECT_EQ(bot.gameObject().sortingLayer, "CharacterRight");

    // A look handed over by matchmaking is worn as it is.
    sky::ScreenTransferData::Instance().opponentSkinData = sky::SkinsData{"3", "17", "5", "6", "7", "8", "2"};
    // Spawned after the look has been stored, since the outfit is chosen when SetupOpponentSkins
    // runs. All seven ids must come back unchanged.
    Character& other = Spawn(Side::RIGHT, 600.0f, Control::AI);
    EXPECT_EQ(other.SetupOpponentSkins(), (sky::SkinsData{"3", "17", "5", "6", "7", "8", "2"}));
    // The type id is text in the look but a number in the palette, so "3" has to arrive there as
    // 3.0.
    EXPECT_FLOAT_EQ(other.gameObject().GetComponent<eng::Palette>()->GetValue("type"), 3.0f);
}

TEST_F(CharacterTest, ThePlayerWearsTheProfileOutfitAndTheFirstTimeIsReported) {
    Character& c = Spawn(Side::LEFT, -500.0f);
    EXPECT_EQ(c.SetupLocalPlayerSkins(), sky::CharacterSkinManager::GetDefaultSkins());
    // Applies the outfit a second time; the list below still holds one event, so the report isn't
    // repeated.
    c.SetupLocalPlayerSkins();
    EXPECT_EQ(events, std::vector<std::string>{"player_default_skins_applied"});
    // The ball takes the colours of its id.
    SpawnBall();
    // The second argument is the id of the ball's skin, and setting the ball on a character is
    // also what colours it.
    c.SetBall(ball, "3");
    const auto* palette = ball->gameObject().GetComponent<eng::Palette>();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Get("ball"), sky::CharacterSkinManager::ItemColor(sky::SkinType::BALL, "3"));
}

// Doesn't use the fixture, so it starts and shuts down the engine itself; the random looks are
// drawn in between.
TEST(CharacterSkinCatalogueTest, IdsSplitAndRandomLooksStayInTheCatalogue) {
    using sky::CharacterSkinManager;
    EXPECT_EQ(CharacterSkinManager::GetTypeIdFromCharacterId("3-17"), "3");
    EXPECT_EQ(CharacterSkinManager::GetHeadIdFromCharacterId("3-17"), "17");
    EXPECT_EQ(CharacterSkinManager::GetItemsCount(sky::SkinType::HEAD), 50);
    EXPECT_EQ(CharacterSkinManager::GetItemsCount(sky::SkinType::BODY), 3);
    EXPECT_EQ(CharacterSkinManager::GetItemsCount(sky::SkinType::BALL), 13);

    eng::Engine::Reset({});
    int matching = 0;
    // With 2000 draws the share of matching kits spreads by about 0.01 around 0.30, so the allowed
    // 0.04 is roughly four times that. Fewer draws would need a wider margin.
    constexpr int kDraws = 2000;
    for (int i = 0; i < kDraws; ++i) {
        const sky::SkinsData s = CharacterSkinManager::GetRandomSkinData();
        // The number of heads depends on the type, so the limit is looked up for each draw instead
        // of using the total of 50.
        const int heads = CharacterSkinManager::GetHeadsCount(s.typeId);
        ASSERT_GT(heads, 0);
        ASSERT_GE(std::stoi(s.headId), 1);
        ASSERT_LE(std::stoi(s.headId), heads);
        for (const std::string& id : {s.shirtId, s.shortsId, s.socksId, s.bumpsId}) {
            ASSERT_GE(std::stoi(id), 1);
            ASSERT_LE(std::stoi(id), CharacterSkinManager::FORM_ITEMS_COUNT);
        }
        ASSERT_LE(std::stoi(s.ballId), CharacterSkinManager::BALLS_COUNT);
        // Counts a draw as matching when all four garments have the same number; the comparison
        // adds 1 or 0.
        matching += s.shirtId == s.shortsId && s.shirtId == s.socksId && s.shirtId == s.bumpsId;
    }
    // About 30 % wear a matching kit; independent draws almost never match.
    EXPECT_NEAR(static_cast<float>(matching) / kDraws, 0.30f, 0.04f);
    eng::Engine::Shutdown();
}

}  // namespace
