// The scoreboard on its own, on the simulated clock: the rally clock, its display and alert,
// the score and the finish callback.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/match/Scoreboard.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RemoteSettings.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

// Runs one scoreboard on simulated time. The board is built on the first Board() call and not in
// SetUp, so a test can still swap the remote settings or set up its own board first. The finish
// callback only counts, which lets a test tell one finish from a repeated one.
class ScoreboardClock : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // With an empty map no match_duration is supplied, and the tests below then see a clock of
        // 45 s.
        Engine().Services().SetRemoteSettings(
            std::make_unique<test::FixedRemoteSettings>(eng::RemoteValueMap{}));
    }
    // Init comes before Active here, and both run once; later calls return the same board, so
    // state carries over within a test.
    sky::Scoreboard& Board() {
        if (!board_) {
            board_ = &sky::Scoreboard::Create(ActiveScene(), nullptr);
            board_->Init("Left", "Right");
            board_->Active([this] { ++finishes; });
        }
        return *board_;
    }
    /// A rally of `seconds`: the clock resumes at the serve and pauses at the point.
    void Rally(float seconds) {
        Board().ResumeCountdown();
        Seconds(seconds);
        Board().PauseCountdown();
    }
    bool Alert() { return Board().timeViewAnim->GetBool("isShow"); }

    // Null until the first Board() call.
    sky::Scoreboard* board_ = nullptr;
    int finishes = 0;
};

TEST(ScoreboardFormat, MinutesAndSecondsAreTwoDigitsEach) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 125 s splits into 2 minutes and 5 seconds, giving "02:05"; 3599 is the last value before an
    // hour; a negative time shows as zero instead of a minus sign.
    const Case cases[] = {{45, "00:45"}, {125, "02:05"}, {0, "00:00"},    {9, "00:09"},
                          {10, "00:10"}, {60, "01:00"},  {3599, "59:59"}, {-3, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(sky::Scoreboard::GetTimeFormat(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(sky::Scoreboard::FormatValue(9), "09");
    EXPECT_EQ(sky::Scoreboard::FormatValue(10), "10");
}

TEST_F(ScoreboardClock, OnlyAFullSecondOfOneRallyCounts) {
    Board();
    Frames(1);
    ASSERT_EQ(Board().currentTime, 45);
    // The two short rallies add up to 1.8 s, so a clock that carried fractions across a pause
    // would drop to 44. Staying at 45 shows that each resume starts a fresh second.
    Rally(0.9f);
    Seconds(3.0f);  // between rallies
    Rally(0.9f);
    EXPECT_EQ(Board().currentTime, 45) << "two rallies of 0.9 s cost nothing";
    Rally(2.5f);
    EXPECT_EQ(Board().currentTime, 43) << "a rally of 2.5 s costs 2 s";
    Seconds(5.0f);
    EXPECT_EQ(Board().currentTime, 43) << "a paused clock never takes a second off";
}

TEST_F(ScoreboardClock, PausingTwiceAndResumingTwiceAreHarmless) {
    // Pausing a clock that was never resumed must also be accepted.
    Board().PauseCountdown();
    Board().PauseCountdown();
    EXPECT_FALSE(Board().IsClockRunning());
    Board().ResumeCountdown();
    Seconds(0.5f);
    Board().ResumeCountdown();  // a second serve report must not make the clock run twice as fast
    Seconds(1.2f);
    // The clock has run for 1.7 s in total. One clock ticks once, giving 44; two overlapping
    // clocks would tick at 1.0 s and 1.5 s and give 43. A second resume that restarted the second
    // would also give 44, so this check allows either behaviour.
    EXPECT_EQ(Board().currentTime, 44);
    EXPECT_TRUE(Board().IsClockRunning());
}

TEST_F(ScoreboardClock, StartsAtTheDurationAndAlertsFromTenSeconds) {
    Board();
    Frames(1);
    EXPECT_EQ(Board().timeView->text, "00:45");
    // Written directly to skip most of the match: 11 is the last value without an alert, and the
    // two frames let the display react to it.
    Board().currentTime = 11;
    Frames(2);
    EXPECT_FALSE(Alert());
    // The extra 0.05 s makes sure the one tick from 11 to 10 falls inside the rally.
    Rally(1.05f);
    EXPECT_EQ(Board().timeView->text, "00:10");
    EXPECT_TRUE(Alert());
    EXPECT_EQ(finishes, 0);
}

TEST_F(ScoreboardClock, ReachingZeroFinishesTheMatchOnceAndFreezesTheDisplay) {
    // Set before the first frame has run, which works because starting an armed board keeps its
    // current time.
    Board().currentTime = 2;
    Board().ResumeCountdown();
    Seconds(2.1f);
    EXPECT_EQ(Board().currentTime, 0);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(Board().isMatchFinished);
    EXPECT_FALSE(Alert()) << "the alert stops with the match";
    EXPECT_EQ(Board().timeView->text, "00:00");
    // The clock was not paused by the test, so a countdown still running would show the new value
    // or finish again.
    Board().currentTime = 5;  // nothing reads the clock any more
    Seconds(1.0f);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(Board().timeView->text, "00:00");
}

TEST_F(ScoreboardClock, TheMatchDurationComesFromTheRemoteSetting) {
    // Must come before the first Board() call, so that the board is created with these settings in
    // place. The value arrives as text and is read as the number 30.
    Engine().Services().SetRemoteSettings(
        std::make_unique<test::FixedRemoteSettings>(eng::RemoteValueMap{{"match_duration", "30"}}));
    Board();
    Frames(1);
    EXPECT_EQ(Board().matchDuration, 30);
    EXPECT_EQ(Board().timeView->text, "00:30");
}

TEST_F(ScoreboardClock, ArmingLateStillGivesTheFullDuration) {
    // The scoreboard may start only when the match interface is first shown, after the match
    // armed it and a rally took a second off: its start must not refill the clock.
    sky::Scoreboard& board = sky::Scoreboard::Create(ActiveScene(), nullptr);
    // Deactivated before Init and Active, so that arming happens ahead of the start.
    board.gameObject().SetActive(false);
    board.Init("L", "R");
    board.Active([] {});
    // Any value other than the full duration would do; a refill at the start would show up as a
    // change from 20.
    board.currentTime = 20;
    board.gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(board.currentTime, 20);
}

TEST_F(ScoreboardClock, ScoreNamesWinnerAndTechnicalResults) {
    sky::Scoreboard& board = Board();
    EXPECT_EQ(board.scoreView->text, "0:0");
    EXPECT_EQ(board.GetLeftPlayerName(), "Left");
    EXPECT_EQ(board.GetRightPlayerName(), "Right");
    // A level score has neither winner nor loser, so both sides are UNKNOWN.
    EXPECT_EQ(board.GetWinner(), sky::Side::UNKNOWN);
    EXPECT_EQ(board.GetLoser(), sky::Side::UNKNOWN);
    // Left scores three times and right twice, in mixed order; two more points for the right below
    // turn 3:2 into 3:4 and swap the winner.
    for (sky::Side side :
         {sky::Side::LEFT, sky::Side::RIGHT, sky::Side::LEFT, sky::Side::LEFT, sky::Side::RIGHT})
        board.UpdateScore(side);
    EXPECT_EQ(board.scoreView->text, "3:2");
    EXPECT_EQ(board.GetWinner(), sky::Side::LEFT);
    EXPECT_EQ(board.GetLoser(), sky::Side::RIGHT);
    board.UpdateScore(sky::Side::RIGHT);
    board.UpdateScore(sky::Side::RIGHT);
    EXPECT_EQ(board.GetWinner(), sky::Side::RIGHT);
    EXPECT_EQ(board.GetLoser(), sky::Side::LEFT);
    EXPECT_EQ(sky::Scoreboard::GetTechnicalWinScore(), (sky::Score{3, 0}));
    EXPECT_EQ(sky::Scoreboard::GetTechnicalLoseScore(), (sky::Score{0, 3}));
    // Called again on a board that stands at 3:4, so the zero score comes from Init and not from a
    // new object.
    board.Init("A", "B");
    EXPECT_EQ(board.score, (sky::Score{0, 0})) << "a new match starts at 0:0";
}

}  // namespace
