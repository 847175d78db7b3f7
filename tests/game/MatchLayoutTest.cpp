// The match screen laid out for windows of every shape: the touch buttons never over the court
// where the characters stand, beside it when a wide window has room, larger on a tall one; the
// settings button in the top-left corner of what the window shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/control/BaseUserCharacterControl.h"
#include "game/control/ButtonsCharacterControl.h"
#include "game/control/PlayerControls.h"
#include "game/control/TouchView.h"
#include "game/court/ResolutionManager.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

// One window to lay the match out in. Both tests run once per entry, and width, height and
// sideMargin go straight to the engine in SetUp.
struct Shape {
    const char* name;
    int width, height, sideMargin;
    bool beside;  ///< the window has room beside the court for the buttons
    float minScale;
};

std::string ShapeName(const ::testing::TestParamInfo<Shape>& p) {
    return p.param.name;
}

/// A button's box in the interface canvas's units.
struct Box {
    float x0, y0, x1, y1;
    // The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at
    // x = 100 and one starting at 100 are apart.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class MatchLayout : public test::EngineFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // Takes the place of the base SetUp: the engine is reset at the entry's window size, and the
    // margin and settings are in place before the scene loads, so that the scene is built with
    // them.
    void SetUp() override {
        const Shape& s = GetParam();
        ResetEngine(7, s.width, s.height);
        Engine().ScreenInfo().SetSideMargin(s.sideMargin);
        Engine().Services().SetRemoteSettings(
            std::make_unique<test::FixedRemoteSettings>(eng::RemoteValueMap{}));
        sky::RegisterGameplayScene();
        Engine().Scenes().LoadSceneNow(sky::GAMEPLAY_SCENE);
        Frames(3);
        canvas = ActiveScene().Find("GameplayUI")->GetComponent<eng::Canvas>();
    }
    // The position is the box's centre, and half the unscaled size times the local x scale reaches
    // its edges on both axes: a 200-wide rect at scale 1.5 spans 150 to each side. That takes a
    // uniform scale, and a scale on a parent is not counted.
    Box BoxOf(const eng::SceneObject& o) const {
        const eng::Vec2 c = canvas->WorldToCanvas(o.WorldPosition());
        const eng::Vec2 half = o.GetComponent<eng::UiRect>()->size * (0.5f * o.LocalScale().x);
        return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
    }
    const eng::Canvas* canvas = nullptr;
};

TEST_P(MatchLayout, ButtonsKeepOffTheCourtAndTheSettingsSitInTheCorner) {
    const Shape& s = GetParam();
    auto* control =
        ActiveScene().FindWithTag("ButtonsCharacterControl")->GetComponent<sky::ButtonsCharacterControl>();
    // Canvas coordinates start at the centre of the window, so what shows runs from -half to half
    // across and from -top to top upwards.
    const float half = canvas->VisibleHalfWidth(), top = 0.5f * canvas->CanvasHeight();
    const float ground =
        sky::ResolutionManager::GROUND_POSITION_Y - sky::ResolutionManager::ComputeAdaptedValueY();
    // Where the characters stand and play: the court's width, from the ground up.
    const Box court{-0.5f * eng::kReferenceWidth, ground, 0.5f * eng::kReferenceWidth, ground + 700.0f};
    // Boxes keep the order of the list below, which the later indices rely on: 0 is the left move
    // button, 4 the kick.
    std::vector<Box> boxes;
    for (sky::TouchView* view : {control->leftButton, control->rightButton, control->blockButton,
                                 control->jumpKickButton, control->kickButton}) {
        const Box b = BoxOf(view->gameObject());
        EXPECT_FALSE(b.Overlaps(court)) << view->gameObject().name << " covers the court";
        EXPECT_GE(b.x0, -half) << view->gameObject().name;
        EXPECT_LE(b.x1, half) << view->gameObject().name;
        EXPECT_GE(b.y0, -top) << view->gameObject().name;
        EXPECT_GE(view->gameObject().LocalScale().x, s.minScale) << view->gameObject().name;
        // Each box is held against the ones before it, so five buttons give ten pairs and none
        // meets itself.
        for (const Box& other : boxes) EXPECT_FALSE(b.Overlaps(other)) << view->gameObject().name;
        boxes.push_back(b);
    }
    if (s.beside) {
        EXPECT_LT(boxes[0].x1, court.x0) << "the move buttons left of the court";
        EXPECT_GT(boxes[4].x0, court.x1) << "the kick right of it";
    }
    const Box gear = BoxOf(*ActiveScene().Find("BtnSettings"));
    EXPECT_GE(gear.x0, -half);
    EXPECT_LT(gear.x0, -half + 100.0f) << "at the left edge of what the window shows";
    EXPECT_LE(gear.y1, top);
    EXPECT_GT(gear.y1, top - 100.0f) << "at its top edge";
}

TEST_P(MatchLayout, PausedStandsBetweenTheStaminaBarsAndTheHeads) {
    const eng::SceneObject& paused = *ActiveScene().Find("PausedLabel");
    const eng::SceneObject& bar = *ActiveScene().Find("EnergyBarLeft");
    const float scale = paused.LocalScale().y;
    const float y = canvas->WorldToCanvas(paused.WorldPosition()).y;
    const float halfText = 0.5f * 72.0f * scale;
    const float ground =
        sky::ResolutionManager::GROUND_POSITION_Y - sky::ResolutionManager::ComputeAdaptedValueY();
    // The label's upper edge must stay under the bar's position by 30 units, a gap that grows with
    // the label's scale to 45 at 1.5.
    EXPECT_LT(y + halfText, canvas->WorldToCanvas(bar.WorldPosition()).y - 30.0f * scale)
        << "clear under the stamina bars";
    // The characters' heads reach about 450 above the ground.
    EXPECT_GT(y - halfText, ground + 450.0f) << "over the heads";
}

// The first two windows have the same 1920 by 1080 pixels; only the side margin of 600 gives the
// second room beside the court. The upright one must enlarge the buttons to at least 1.5.
INSTANTIATE_TEST_SUITE_P(Windows, MatchLayout,
                         ::testing::Values(Shape{"SixteenByNine", 1920, 1080, 0, false, 1.0f},
                                           Shape{"Wide", 1920, 1080, 600, true, 1.0f},
                                           Shape{"Portrait", 1080, 1920, 0, false, 1.5f}),
                         ShapeName);

}  // namespace
