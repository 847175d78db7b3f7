/*
 * Draws pictures by path through the default art registry and judges them by the triangles and
 * vertices left in a Painter, so no window or reference image is compared. ContextFor places each
 * picture in a known pixel rectangle, which lets the tests work out where geometry should land.
 * The path tests cover a fixed catalogue, letter case and a missing picture. The figure test goes
 * further: it gives a scene object an animator, draws it in several states and compares the
 * resulting vertices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/Painter.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using sky::sdl::ArtContext;
using sky::sdl::ArtRegistry;
using sky::sdl::Painter;

// The whole picture catalogue the game may name.
const std::vector<std::string> kCatalogue{"Court/Sky",
                                          "Court/OpenSky",
                                          "Court/Stands",
                                          "Court/Ground",
                                          "Court/Net",
                                          "Court/Scoreboard",
                                          "Ball/Ball",
                                          "Ball/Shadow",
                                          "Ball/Mark",
                                          "Ball/TrajectoryDot",
                                          "Character/Figure",
                                          "Character/Shadow",
                                          "Character/Indicator",
                                          "UI/Common/Panel",
                                          "UI/Common/Button",
                                          "UI/Common/Circle",
                                          "UI/Common/Ring",
                                          "UI/Common/BarBack",
                                          "UI/Common/BarFill",
                                          "UI/Common/ic_coin",
                                          "UI/Common/ic_crystall",
                                          "UI/Common/ic_exp",
                                          "UI/Common/ic_fans",
                                          "UI/Common/ic_energy_drink",
                                          "UI/Common/ic_ad",
                                          "UI/Common/ic_check",
                                          "UI/Common/ic_global_energy",
                                          "UI/Tutorial/ic_hand",
                                          "UI/Gameplay/ic_settings",
                                          "UI/Gameplay/ic_close",
                                          "UI/Gameplay/ic_sounds_on",
                                          "UI/Gameplay/ic_sounds_off",
                                          "UI/Gameplay/ic_vibro_on",
                                          "UI/Gameplay/ic_vibro_off",
                                          "UI/Gameplay/ic_exit",
                                          "ui/Gameplay/goal",
                                          "ui/Gameplay/goal_fall",
                                          "UI/Gameplay/MatchIsOver",
                                          "UI/Gameplay/Countdown",
                                          "UI/Gameplay/ServeCountdown",
                                          "UI/Gameplay/EnergyBarBack",
                                          "UI/Gameplay/EnergyBarFill",
                                          "UI/Gameplay/PowerBarBack",
                                          "UI/Gameplay/PowerBarFill",
                                          "UI/Gameplay/GateLeft",
                                          "UI/Gameplay/GateRight",
                                          "UI/Controls/ArrowLeft",
                                          "UI/Controls/ArrowRight",
                                          "UI/Controls/Kick",
                                          "UI/Controls/JumpKick",
                                          "UI/Controls/Block",
                                          "UI/Controls/SwipeCursor",
                                          "UI/Controls/KeyHint",
                                          "Effects/PhotoFlash"};

// Sets the painter's transform as well as building the context, so call it anew for each fresh
// Painter. Without an object the context carries null, and the catalogue test expects even the
// character pictures to paint that way.
ArtContext ContextFor(Painter& p, eng::Vec2 size = {100, 100}, const eng::SceneObject* object = nullptr) {
    // A 100x100 sprite drawn 2 pixels per unit at (100, 100).
    const eng::Affine picture{2 * size.x, 0, 0, -2 * size.y, 100, 100 + 2 * size.y};
    p.SetTransform(picture);
    // The second transform is 100 pixels per unit with y upwards, its origin at (960, 540), the
    // centre of the 1920x1080 viewport set below.
    ArtContext ctx{p, picture, eng::Affine{100, 0, 0, -100, 960, 540}, size};
    ctx.object = object;
    ctx.SetViewportPixels({0, 0, 1920, 1080});
    return ctx;
}

TEST(ArtRegistry, EveryCataloguePictureIsRegisteredAndPaintsSomething) {
    const ArtRegistry& art = ArtRegistry::Default();
    // The list is kept by hand, so a picture added to the registry is checked here only once its
    // path is added too.
    for (const std::string& path : kCatalogue) {
        ASSERT_TRUE(art.Has(path)) << path;
        // A new painter for each path keeps the triangle count from including an earlier picture's
        // geometry.
        Painter p;
        EXPECT_TRUE(art.Draw(path, ContextFor(p))) << path;
        EXPECT_GT(p.TrianglesPainted(), 0u) << path << " drew nothing";
        for (const SDL_Vertex& v : p.Vertices()) {
            // A division by zero in the drawing code could still produce triangles, but with
            // infinite or NaN corners; this catches them.
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << path;
        }
    }
}

TEST(ArtRegistry, PathsMatchWhateverTheCase) {
    const ArtRegistry& art = ArtRegistry::Default();
    EXPECT_TRUE(art.Has("ui/gameplay/GOAL"));
    EXPECT_TRUE(art.Has("UI/Gameplay/Goal"));
    EXPECT_TRUE(art.Has("character/figure"));
    EXPECT_TRUE(art.HandlesFill("ui/gameplay/energybarfill"));
    EXPECT_FALSE(art.HandlesFill("UI/Common/Panel"));
}

TEST(ArtRegistry, UnknownPictureIsLoggedOnceAndDrawsNothing) {
    // The capture has to exist before the first draw, or the single expected message could be
    // missed.
    test::LogCapture log;
    const ArtRegistry& art = ArtRegistry::Default();
    Painter p;
    EXPECT_FALSE(art.Has("UI/Nowhere/ic_missing"));
    EXPECT_FALSE(art.Draw("UI/Nowhere/ic_missing", ContextFor(p)));
    EXPECT_FALSE(art.Draw("ui/nowhere/IC_MISSING", ContextFor(p)));  // the same path, another case
    EXPECT_FALSE(art.Draw("UI/Nowhere/ic_missing", ContextFor(p)));
    EXPECT_EQ(p.TrianglesPainted(), 0u);
    // One message is expected for the Has call and three draws together, so the other spelling
    // must count as the same path.
    EXPECT_EQ(log.Count("ic_missing"), 1);
}

// The figure is drawn from a live object's components, so this test needs the fixture's active
// scene.
class FigureArt : public test::EngineFixture {};

TEST_F(FigureArt, PosesFromTheAnimatorAndMirrorsWithTheTransform) {
    eng::SceneObject& o = ActiveScene().CreateObject("Character");
    o.AddComponent<eng::Palette>().Set("shirt", eng::Color::Hex(0xFF0000));
    auto controller = std::make_shared<eng::AnimatorController>();
    // "Strange" is a real state of the controller that the figure has no pose for, which lets the
    // fallback be tested through an ordinary Play.
    controller->states = {{"Idle", 1, true, 1, {}}, {"Kick", 1, false, 1, {}}, {"Strange", 1, false, 1, {}}};
    controller->defaultState = "Idle";
    auto& anim = o.AddComponent<eng::Animator>(controller);

    // Draws the object as it stands at the moment of the call, so Play and Advance must come
    // first. At 300x360 the picture covers x from 100 to 700 and y from 100 to 820.
    auto draw = [&](bool mirrored) {
        Painter p;
        ArtContext ctx = ContextFor(p, {300, 360}, &o);
        if (mirrored) {
            // Facing back: the picture space mirrored about its centre.
            ctx.picture = ctx.picture * eng::Affine{-1, 0, 0, 1, 1, 0};
            // ContextFor has already given the painter the unmirrored transform, so it must be
            // replaced to agree with the context.
            p.SetTransform(ctx.picture);
        }
        ArtRegistry::Default().Draw("Character/Figure", ctx);
        // Held in a vector of its own because the painter ends with this call.
        std::vector<SDL_Vertex> v = p.Vertices();
        return v;
    };
    anim.Play("Idle");
    const auto idle = draw(false);
    anim.Play("Kick");
    // Moves Kick on from its start, so the comparison is with a pose inside the kick.
    anim.Advance(0.42f);
    const auto kick = draw(false);
    // Draw's result is ignored above, so a failed draw shows up here as an empty list. Without
    // this check the later loop over idle could pass without comparing anything.
    ASSERT_EQ(idle.size() > 0, true);
    // A different pose moves the geometry.
    bool differs = idle.size() != kick.size();
    // Runs only when both lists have the same size, so indexing kick by idle's count stays in
    // range. A different vertex count is already a difference.
    for (std::size_t i = 0; !differs && i < idle.size(); ++i)
        differs = idle[i].position.x != kick[i].position.x || idle[i].position.y != kick[i].position.y;
    EXPECT_TRUE(differs);

    // An unknown state poses as Idle.
    anim.Play("Strange");
    // Drawn straight after Play with no Advance, just as idle was, so both are taken at the same
    // point of their state.
    const auto strange = draw(false);
    ASSERT_EQ(strange.size(), idle.size());
    for (std::size_t i = 0; i < idle.size(); ++i) EXPECT_FLOAT_EQ(strange[i].position.x, idle[i].position.x);

    // Mirroring maps the drawing to the other side of the rectangle's centre line (x = 400 px).
    anim.Play("Idle");
    const auto mirrored = draw(true);
    auto extent = [](const std::vector<SDL_Vertex>& v) {
        // The limits start inside out so that the first vertex replaces all four.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& q : v) {
            x0 = std::min(x0, q.position.x);
            x1 = std::max(x1, q.position.x);
            y0 = std::min(y0, q.position.y);
            y1 = std::max(y1, q.position.y);
        }
        return std::array<float, 4>{x0, x1, y0, y1};
    };
    const auto a = extent(idle), b = extent(mirrored);
    // Reflection about x = 400 turns x into 800 - x and swaps the ends: a drawing from 150 to 600
    // would become 200 to 650. The new left edge therefore comes from the old right edge, while
    // the vertical limits stay put.
    EXPECT_NEAR(b[0], 800 - a[1], 0.01f);
    EXPECT_NEAR(b[1], 800 - a[0], 0.01f);
    EXPECT_NEAR(b[2], a[2], 0.01f);
    EXPECT_NEAR(b[3], a[3], 0.01f);
}

}  // namespace
