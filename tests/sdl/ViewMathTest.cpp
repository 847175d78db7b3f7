#include <gtest/gtest.h>

#include "frontend/sdl/ViewMath.h"
#include "platform/scene/Screen.h"

namespace {

using sky::sdl::ComputeViewport;
using sky::sdl::Viewport;
using sky::sdl::WindowToScreen;

TEST(Letterbox, WiderThanSixteenByNineIsPillarBoxedTallerUsesEverything) {
    struct Case {
        int w, h;
        Viewport expected;
    };
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},  // exactly 16:9
        {1280, 720, {0, 0, 1280, 720}},
        {2560, 1080, {320, 0, 1920, 1080}},  // ultra-wide: bars left and right
        {1000, 360, {180, 0, 640, 360}},
        {1280, 1024, {0, 0, 1280, 1024}},  // taller: the camera shows more sky
        {720, 1280, {0, 0, 720, 1280}},    // portrait
        {0, 0, {0, 0, 1, 1}},              // minimised windows report zero sizes
    };
    for (const auto& c : cases) EXPECT_EQ(ComputeViewport(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(MouseMapping, TopLeftWindowPointsBecomeBottomLeftScreenPixels) {
    const Viewport full{0, 0, 1280, 720};
    const eng::Vec2 topLeft = WindowToScreen({0, 0}, 1280, 720, 1280, 720, full);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 720);
    const eng::Vec2 p = WindowToScreen({100, 620}, 1280, 720, 1280, 720, full);
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 100);
}

TEST(MouseMapping, HighDensityAndPillarBoxOffsetsAreTakenOut) {
    // A 1280x540 window backed by 2560x1080 pixels: pillar-boxed to 1920 wide, starting at 320.
    const Viewport vp = ComputeViewport(2560, 1080);
    const eng::Vec2 p = WindowToScreen({160 + 480, 270}, 1280, 540, 2560, 1080, vp);
    EXPECT_FLOAT_EQ(p.x, 960);  // the middle of the viewport
    EXPECT_FLOAT_EQ(p.y, 540);
}

TEST(MouseMapping, PointsOutsideTheViewportAreClampedToItsEdge) {
    const Viewport vp = ComputeViewport(2560, 1080);
    const eng::Vec2 left = WindowToScreen({10, 1070}, 2560, 1080, 2560, 1080, vp);
    EXPECT_FLOAT_EQ(left.x, 0);
    EXPECT_FLOAT_EQ(left.y, 10);
    const eng::Vec2 right = WindowToScreen({2550, -20}, 2560, 1080, 2560, 1080, vp);
    EXPECT_FLOAT_EQ(right.x, 1920);
    EXPECT_FLOAT_EQ(right.y, 1080);
}

TEST(MouseMapping, AWideWindowsRoomBesideTheViewReachesTheInterfaceThere) {
    const Viewport vp = ComputeViewport(2560, 1080);
    const int margin = sky::sdl::SideMargin(vp);
    EXPECT_EQ(margin, 320);
    EXPECT_EQ(sky::sdl::SideMargin(vp, true), 0) << "an exact 16:9 view has no room beside it";
    EXPECT_EQ(sky::sdl::VisibleArea(vp, margin), (Viewport{0, 0, 2560, 1080}));
    // Left of the game view is left of the screen: negative x, down to the margin.
    const eng::Vec2 left = WindowToScreen({10, 540}, 2560, 1080, 2560, 1080, vp, margin);
    EXPECT_FLOAT_EQ(left.x, 10 - 320);
    const eng::Vec2 right = WindowToScreen({2550, 540}, 2560, 1080, 2560, 1080, vp, margin);
    EXPECT_FLOAT_EQ(right.x, 2550 - 320);
    EXPECT_FLOAT_EQ(WindowToScreen({-50, 540}, 2560, 1080, 2560, 1080, vp, margin).x, -320.0f);
    // A window's own screen: the game's 16:9 part and the margin beside it.
    const sky::sdl::GameScreen screen = sky::sdl::GameScreenFor(2560, 1080);
    EXPECT_EQ(screen.width, 1920);
    EXPECT_EQ(screen.height, 1080);
    EXPECT_EQ(screen.sideMargin, 320);
    EXPECT_EQ(sky::sdl::GameScreenFor(720, 1280).sideMargin, 0);
}

void ExpectNear(eng::Vec2 a, eng::Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST(SpriteTransform, PictureSpaceLandsOnTheSpriteRectangleInPixels) {
    // 1920x1080 screen: 100 pixels per world unit, the world origin in the middle.
    const eng::Screen screen(1920, 1080);
    const Viewport vp{0, 0, 1920, 1080};
    const eng::Affine world = sky::sdl::WorldToPixels(screen, vp);
    ExpectNear(world.Apply({0, 0}), {960, 540});
    ExpectNear(world.Apply({1, 1}), {1060, 440});  // y up in the world, down in pixels

    // A 200x100 sprite (local units = world units here) with its pivot at the bottom centre,
    // standing at world (2, -1).
    const eng::Affine object = eng::Affine::Translation({2, -1});
    const eng::Affine picture = world * object * sky::sdl::PictureToLocal({2, 1}, {0.5f, 0.0f}, false);
    ExpectNear(picture.Apply({0, 0}), {1060, 640});  // bottom-left corner
    ExpectNear(picture.Apply({1, 1}), {1260, 540});  // top-right corner

    // flipX mirrors about the pivot: picture x=0 goes to the right edge.
    const eng::Affine flipped = world * object * sky::sdl::PictureToLocal({2, 1}, {0.5f, 0.0f}, true);
    ExpectNear(flipped.Apply({0, 0}), {1260, 640});
    ExpectNear(flipped.Apply({0.5f, 0}), {1160, 640});
}

TEST(SpriteTransform, PillarBoxShiftsAndRotationTurnsThePicture) {
    const eng::Screen screen(1920, 1080);
    const Viewport vp{320, 0, 1920, 1080};
    const eng::Affine world = sky::sdl::WorldToPixels(screen, vp);
    ExpectNear(world.Apply({0, 0}), {1280, 540});
    // A quarter turn counter-clockwise: the picture's +x now points up the screen.
    const eng::Affine turned =
        world * eng::Affine::Rotation(90) * sky::sdl::PictureToLocal({1, 1}, {0, 0}, false);
    ExpectNear(turned.Apply({1, 0}), {1280, 440});
}

}  // namespace
