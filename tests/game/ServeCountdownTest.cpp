// The serve countdown over a character waiting at its serve position: the badge after 3 s, the
// automatic light serve when its display ends, and everything that silences it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimationManager.h"
#include "game/character/ServeCountdown.h"
#include "platform/anim/Animator.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "support/EngineFixture.h"

namespace {

using sky::Character;
using sky::CharacterAction;
using sky::ServeCountdown;
using sky::Side;
using A = sky::CharacterAnimationManager;

// Turns the countdown's lengths in seconds into frame counts; the counts below hold only while the
// fixture steps 60 frames per simulated second.
constexpr int kFps = 60;

// Puts real characters on a built court and steps frames until the countdown acts. Serves are
// counted through the character's delegate, so a test sees both a missing serve and a repeated
// one.
class ServeCountdownTest : public test::EngineFixture {
protected:
    void SetUp() override {
        test::EngineFixture::SetUp();
        sky::ScreenTransferData::Reset();
        court = sky::BuildBallCourt(ActiveScene());
        sky::RegisterCharacterTemplate();
    }

    /// A character standing at its serve position, the countdown just started.
    Character& Server(Side side, bool tutorial = false) {
        // Side, control, tutorial flag and delegate are all set before the first frames run and
        // before the move to the serve position, which leads to the waiting state that the
        // countdown depends on.
        eng::SceneObject* o =
            Engine().Res().Instantiate(Character::PREFAB, ActiveScene(), court.charactersCanvas);
        o->SetLocalPosition({side == Side::LEFT ? -700.0f : 700.0f, 0.0f});
        o->SetFacingBack(side == Side::RIGHT);
        auto* c = o->GetComponent<Character>();
        c->side = side;
        c->control = side == Side::LEFT ? sky::Control::USER : sky::Control::AI;
        c->isTutorial = tutorial;
        c->delegateServe = [this] { ++serves; };
        Frames(2);
        c->MoveToStartPositionForServe(0.0f, nullptr);
        // Waits at most 120 frames, two seconds, for the serve idle animation; the check after the
        // loop reports a character that never got there instead of hanging the test.
        for (int i = 0; i < 120 && c->Animation().currentAnimation != A::SERVE_IDLE; ++i) Frames(1);
        EXPECT_EQ(c->Animation().currentAnimation, A::SERVE_IDLE);
        return *c;
    }

    // The sprite sits on the countdown's own object; its tint alpha tells whether the badge is
    // visible and its param holds the progress of the arc.
    static eng::Sprite& Badge(Character& c) {
        return *c.serveCountdown->gameObject().GetComponent<eng::Sprite>();
    }

    sky::CourtObjects court;
    // Shared by every character that Server() creates in a test.
    int serves = 0;
};

TEST_F(ServeCountdownTest, AWaitingServerServesByItselfWhenTheBadgeRunsOut) {
    Character& c = Server(Side::LEFT);
    ASSERT_TRUE(c.serveCoroutine);

    // With a 3 s delay this is 178 frames, two short of the end; the next four frames reach 182,
    // so the badge must appear within that narrow window.
    Frames(static_cast<int>(ServeCountdown::START_DELAY * kFps) - 2);
    EXPECT_FALSE(c.serveCountdown->IsShown());
    EXPECT_FLOAT_EQ(Badge(c).tint.a, 0.0f);

    // Shown after the wait; its arc runs from 0 to 1 over the display.
    Frames(4);
    EXPECT_TRUE(c.serveCountdown->IsShown());
    EXPECT_FLOAT_EQ(Badge(c).tint.a, 1.0f);
    // Sampled just after the badge appears and compared half a display later, so the test requires
    // growth without fixing exact arc values.
    const float early = Badge(c).param;
    Frames(static_cast<int>(ServeCountdown::DISPLAY_LENGTH * kFps / 2));
    EXPECT_GT(Badge(c).param, early);
    EXPECT_EQ(serves, 0);
    EXPECT_EQ(c.Animation().currentAnimation, A::SERVE_IDLE);

    // The second half of the display plus three frames of slack for rounding and for the frame on
    // which the serve is made.
    Frames(static_cast<int>(ServeCountdown::DISPLAY_LENGTH * kFps / 2) + 3);
    EXPECT_EQ(serves, 1);
    EXPECT_EQ(c.Animation().currentAnimation, A::LIGHT_SERVE);
    // Asserted, because the lines below dereference it.
    ASSERT_TRUE(c.kickData.has_value());
    EXPECT_EQ(c.kickData->Action, CharacterAction::SERVE);
    EXPECT_FLOAT_EQ(*c.kickData->Angle, Character::SERVE_ANGLE_BY_DEFAULT);
    EXPECT_FLOAT_EQ(*c.kickData->Power, Character::SERVE_POWER_BY_DEFAULT);
    EXPECT_FALSE(c.serveCoroutine);
    EXPECT_FALSE(c.isServeWaiting);

    Frames(10 * kFps);
    EXPECT_EQ(serves, 1);
    EXPECT_FLOAT_EQ(Badge(c).tint.a, 0.0f);
}

TEST_F(ServeCountdownTest, ServingByHandSilencesTheCountdown) {
    Character& c = Server(Side::LEFT);
    // One second into the display, so the manual serve has to take down a visible badge and not
    // just cancel the wait.
    Frames(static_cast<int>((ServeCountdown::START_DELAY + 1.0f) * kFps));
    ASSERT_TRUE(c.serveCountdown->IsShown());
    c.HandleAction(CharacterAction::BASE_KICK, 50.0f, 7.0f, false);
    EXPECT_EQ(serves, 1);
    // Long enough for the automatic serve to show up as a second count if it were still pending.
    Frames(10 * kFps);
    EXPECT_EQ(serves, 1);
    EXPECT_FALSE(c.serveCountdown->IsShown());
}

TEST_F(ServeCountdownTest, TheMatchEndStopsARunningCountdown) {
    // The first value ends the match during the hidden wait, the second while the badge is on
    // display; both phases must stop without a serve.
    for (const float endsAfter : {1.0f, ServeCountdown::START_DELAY + 1.0f}) {
        // Each pass adds a new server that reports to the same counter.
        serves = 0;
        Character& c = Server(Side::RIGHT);
        Frames(static_cast<int>(endsAfter * kFps));
        c.MatchStatusListener(sky::GameplayStatus::MATCH_END);
        EXPECT_FALSE(c.serveCoroutine);
        EXPECT_FALSE(c.isServeWaiting);
        Frames(10 * kFps);
        EXPECT_EQ(serves, 0) << endsAfter;
        EXPECT_FALSE(c.serveCountdown->IsShown());
        c.Hide();
    }
}

TEST_F(ServeCountdownTest, TheTutorialHasNoCountdown) {
    // The character still reaches its serve idle pose; only the countdown is left out, so it waits
    // there for as long as nobody serves.
    Character& c = Server(Side::LEFT, true);
    EXPECT_FALSE(c.serveCoroutine);
    Frames(10 * kFps);
    EXPECT_EQ(serves, 0);
    EXPECT_EQ(c.Animation().currentAnimation, A::SERVE_IDLE);
}

TEST_F(ServeCountdownTest, TheBadgeReadsTheRightWayOnAMirroredCharacter) {
    Character& left = Server(Side::LEFT);
    Character& right = Server(Side::RIGHT);
    EXPECT_FALSE(left.serveCountdown->gameObject().MirroredInWorld());
    EXPECT_FALSE(right.serveCountdown->gameObject().MirroredInWorld());
    // Proves that the right character really is mirrored; without this the badge check on that
    // side could pass trivially.
    EXPECT_TRUE(right.gameObject().MirroredInWorld());
}

TEST_F(ServeCountdownTest, AFinishedDisplayServesOnlyWhenArmed) {
    // A bare object without a character, so the countdown's own arming rules are tested apart from
    // the serve logic.
    eng::SceneObject& holder = ActiveScene().CreateObject("Holder");
    ServeCountdown& countdown = sky::CreateServeCountdown(holder, nullptr, 0.0f);
    int fired = 0;
    countdown.StartCountdown([&] { ++fired; });
    countdown.OnCountdownFinish();  // the display cannot end before it was shown
    EXPECT_EQ(fired, 0);
    // One frame past the delay, when the display has begun and the countdown is armed.
    Frames(static_cast<int>(ServeCountdown::START_DELAY * kFps) + 1);
    ASSERT_TRUE(countdown.IsArmed());
    countdown.StopCountdown();
    // Stopping disarms it, so an end of display that arrives late is ignored.
    countdown.OnCountdownFinish();
    EXPECT_EQ(fired, 0);

    // The same countdown can be started again after a stop; this time it runs its full course,
    // fires once and disarms itself.
    countdown.StartCountdown([&] { ++fired; });
    Frames(static_cast<int>((ServeCountdown::START_DELAY + ServeCountdown::DISPLAY_LENGTH) * kFps) + 3);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(countdown.IsArmed());
}

}  // namespace
