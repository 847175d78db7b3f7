// The landing mark: one mark per landing, two seconds on the adapted ground line, with dust.
#include <gtest/gtest.h>

#include "game/ball/BallCourt.h"
#include "game/ball/BallMark.h"
#include "platform/scene/Drawables.h"
#include "support/EngineFixture.h"

namespace {

class BallMarkTest : public test::EngineFixture {
protected:
    sky::BallMark& MakeMark(int width = 1920, int height = 1080) {
        if (width != 1920 || height != 1080) ResetEngine(7, width, height);
        const sky::CourtObjects court = sky::BuildBallCourt(ActiveScene());
        auto& object = ActiveScene().CreateObject("BallMark", court.ballMarkCanvas);
        auto& mark = object.AddComponent<sky::BallMark>();
        Frames(2);
        return mark;
    }
};

TEST_F(BallMarkTest, ANewMarkHidesItselfTwoSecondsAfterItStarts) {
    sky::BallMark& mark = MakeMark();
    EXPECT_FLOAT_EQ(mark.Opacity(), 1.0f);
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(mark.Opacity(), 0.0f);
}

TEST_F(BallMarkTest, TwoLandingsWithinTwoSecondsShowOneMarkAtTheFirst) {
    sky::BallMark& mark = MakeMark();
    mark.Hide();
    mark.Show(150.0f);
    EXPECT_FLOAT_EQ(mark.Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(mark.gameObject().LocalPosition().x, 150.0f);
    EXPECT_FLOAT_EQ(mark.gameObject().LocalPosition().y, -295.0f);
    EXPECT_TRUE(mark.gameObject().GetComponent<eng::Particles>()->IsPlaying());

    Seconds(1.0f);
    mark.Show(-400.0f);  // neither moves it nor keeps it longer
    EXPECT_FLOAT_EQ(mark.gameObject().LocalPosition().x, 150.0f);
    Seconds(0.95f);
    EXPECT_FLOAT_EQ(mark.Opacity(), 1.0f);
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(mark.Opacity(), 0.0f);

    mark.Show(-400.0f);
    EXPECT_FLOAT_EQ(mark.Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(mark.gameObject().LocalPosition().x, -400.0f);
}

TEST_F(BallMarkTest, HidingAtOnceCancelsThePendingHide) {
    sky::BallMark& mark = MakeMark();
    mark.Hide();
    mark.Show(0.0f);
    Seconds(1.0f);
    mark.Hide();
    mark.Show(300.0f);  // a new landing right after: its own two seconds
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(mark.Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(mark.gameObject().LocalPosition().x, 300.0f);
}

TEST_F(BallMarkTest, TheMarkSitsOnTheAdaptedGroundLineOfATallerScreen) {
    sky::BallMark& mark = MakeMark(1920, 1440);
    mark.Hide();
    mark.Show(200.0f);
    EXPECT_NEAR(mark.gameObject().LocalPosition().y, -385.0f, 1e-3f);
    Frames(3);  // and it stays there: the adaptation does not move it a second time
    EXPECT_NEAR(mark.gameObject().LocalPosition().y, -385.0f, 1e-3f);
}

}  // namespace
