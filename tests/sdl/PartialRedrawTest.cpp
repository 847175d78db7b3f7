// Drawing only what changed must leave the window showing exactly what drawing the whole frame
// would: the real game runs its real scenes (physics, the simulated clock, the autopilot) and every
// frame is drawn both ways onto two software surfaces, which must agree pixel for pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "frontend/headless/Script.h"
#include "frontend/headless/ScriptRunner.h"
#include "frontend/sdl/SceneRenderer.h"
#include "frontend/sdl/SdlApp.h"
#include "frontend/sdl/ViewMath.h"
#include "frontend/sdl/WindowOverlay.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

/// A software surface with a scene renderer on it.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sky::sdl::SceneRenderer> scene;

    /// `window`: as the window draws, on a surface without alpha that the painter fills itself.
    Target(int w, int h, bool partial, bool window = false) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32,
                                                 window ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer) {
            scene = std::make_unique<sky::sdl::SceneRenderer>(renderer);
            scene->SetPartialRedraw(partial);
            if (window) scene->SetTargetSurface(surface);
        }
    }
    ~Target() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
};

/// Pixels that differ between two surfaces of one size.
long DifferentPixels(const SDL_Surface* a, const SDL_Surface* b) {
    long off = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* pb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        if (std::memcmp(pa, pb, static_cast<std::size_t>(a->w) * 4) == 0) continue;
        for (int x = 0; x < a->w; ++x)
            if ((pa[x] & 0xFFFFFF) != (pb[x] & 0xFFFFFF)) ++off;
    }
    return off;
}

/// `count` steps of `frames` game frames, each followed by a drawn frame.
std::string Frames(int count, int frames = 2) {
    std::string steps;
    const std::string wait = "wait " + std::to_string(frames / 60.0) + "\n";
    for (int i = 0; i < count; ++i) steps += wait + "screenshot frame.png\n";
    return steps;
}

struct Tour {
    const char* name;
    const char* firstScene;
    std::string steps;
};

struct Shape {
    const char* name;
    int w, h;
};

class PartialRedraw : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override { test::UseDummySdlDrivers(); }

    /// Runs the tour, drawing both ways after every step; answers the frames drawn in part.
    /// `window`: both targets draw as the window does (see Target).
    int Run(const Tour& tour, bool window = false) {
        const Shape shape = GetParam();
        const sky::sdl::Viewport viewport = sky::sdl::ComputeViewport(shape.w, shape.h);
        Target partial(shape.w, shape.h, true, window), whole(shape.w, shape.h, false, window);
        EXPECT_TRUE(partial.scene && whole.scene) << SDL_GetError();
        if (!partial.scene || !whole.scene) return 0;
        sky::sdl::WindowOverlay overlay;
        int frame = 0, inPart = 0, mismatches = 0;
        const fs::path dir = fs::path(testing::TempDir()) / "skyrally_partial_redraw";

        std::vector<sky::headless::ScriptError> errors;
        const sky::headless::Script script = sky::headless::ParseScript(tour.steps, errors);
        EXPECT_TRUE(errors.empty());
        sky::headless::ScriptRunOptions options;
        options.seed = 5;
        options.game.firstScene = tour.firstScene;
        options.screenWidth = viewport.w;
        options.screenHeight = viewport.h;
        options.screenSideMargin = sky::sdl::SideMargin(viewport);
        options.registerScenes = [] { sky::sdl::RegisterArtGallery(eng::Engine::Instance().Scenes()); };
        options.screenshot = [&](const std::string&, std::string&) {
            ++frame;
            // The window's own counter and its pause notice, which do not shake with the view.
            if (frame % 25 == 0) overlay.SetCounter(std::to_string(60 - frame % 7) + " fps");
            overlay.SetPaused(frame % 90 >= 80);
            // Now and then the view shakes, as after a hard kick.
            const eng::Vec2 shake =
                frame % 60 >= 50 ? eng::Vec2{static_cast<float>(frame % 5) - 2.0f, 1.5f} : eng::Vec2{};
            eng::Engine& engine = eng::Engine::Instance();
            const bool a = partial.scene->Prepare(engine, viewport, shake, overlay.Scenes());
            const bool b = whole.scene->Prepare(engine, viewport, shake, overlay.Scenes());
            EXPECT_EQ(a, b) << "frame " << frame;
            if (!a) return true;
            partial.scene->DrawPrepared();
            whole.scene->DrawPrepared();
            SDL_RenderFlush(partial.renderer);
            SDL_RenderFlush(whole.renderer);
            if (!partial.scene->DrewWhole()) ++inPart;
            const long off = DifferentPixels(partial.surface, whole.surface);
            if (off != 0 && ++mismatches <= 3) {
                fs::create_directories(dir);
                const std::string stem =
                    (dir / (std::string(tour.name) + "_" + shape.name + "_" + std::to_string(frame)))
                        .string();
                IMG_SavePNG(partial.surface, (stem + "_partial.png").c_str());
                IMG_SavePNG(whole.surface, (stem + "_whole.png").c_str());
                ADD_FAILURE() << tour.name << ", frame " << frame << ": " << off
                              << " pixels differ from the whole frame (pictures in " << dir << ")";
            }
            return true;
        };
        spdlog::set_level(spdlog::level::err);
        std::ostringstream out, err;
        const int exit =
            sky::headless::RunScript(script, std::string(tour.name) + ".script", options, out, err);
        spdlog::set_level(spdlog::level::warn);
        EXPECT_EQ(exit, 0) << err.str();
        EXPECT_EQ(mismatches, 0) << tour.name;
        return inPart;
    }
};

TEST_P(PartialRedraw, AMatchLooksAsIfEveryFrameWereDrawnWhole) {
    // The ball flies, the players run and kick, points are scored and the score changes; the pause
    // dialog opens over the court and closes again.
    const Tour tour{"match", "Gameplay",
                    "autopilot on\n" + Frames(150) + "tap BtnSettings\n" + Frames(40, 1) +
                        "key back press\n" + Frames(150)};
    EXPECT_GT(Run(tour), 100);
}

TEST_P(PartialRedraw, AMatchFilledStraightIntoTheWindowsSurfaceLooksAsIfEveryFrameWereDrawnWhole) {
    // The ball, its trail and the dust are filled into the surface between SDL's copies of kept
    // images: each piece redrawn must keep to its piece, and to the order of the frame.
    const Tour tour{"window_match", "Gameplay", "autopilot on\n" + Frames(150)};
    EXPECT_GT(Run(tour, true), 100);
}

TEST_P(PartialRedraw, TheMenusLookAsIfEveryFrameWereDrawnWhole) {
    // The main screen's daily reward opens by itself and is collected; then the menu pulses and the
    // shop's list scrolls.
    const Tour tour{"menus", "Main",
                    Frames(50) + "tap BtnGet\n" + Frames(30) + "tap BtnClose\n" + Frames(60) +
                        "tap BtnShop\n" + Frames(30) + "wheel 0 0 -2\n" + Frames(20, 1) + "wheel 0 0 -3\n" +
                        Frames(30, 1) + "wheel 0 0 4\n" + Frames(30, 1)};
    EXPECT_GT(Run(tour), 60);
}

/// Single changes on a small canvas, each drawn both ways after the other: the cases a tour may
/// meet only by luck.
class PartialRedrawChanges : public test::EngineFixture {
protected:
    static constexpr int kW = 384, kH = 216;
    void SetUp() override {
        test::UseDummySdlDrivers();
        ResetEngine(7, kW, kH);
        canvas_ = &ActiveScene().CreateObject("Canvas");
        canvas_->AddComponent<eng::Canvas>();
    }
    eng::SceneObject& Dot(const char* name, eng::Vec2 at, eng::Color tint,
                          eng::SceneObject* parent = nullptr) {
        eng::SceneObject& o = ActiveScene().CreateObject(name, parent ? parent : canvas_);
        o.SetLocalPosition(at);
        o.AddComponent<eng::Sprite>("UI/Common/Circle", eng::Vec2{300, 300}, tint);
        return o;
    }
    /// Draws both ways; the number of pixels where they differ.
    long Compare(Target& partial, Target& whole, const char* what = "the first frame") {
        const sky::sdl::Viewport view{0, 0, kW, kH};
        const bool a = partial.scene->Prepare(Engine(), view);
        EXPECT_EQ(a, whole.scene->Prepare(Engine(), view)) << what;
        EXPECT_TRUE(a) << what;
        if (a) {
            partial.scene->DrawPrepared();
            whole.scene->DrawPrepared();
        }
        SDL_RenderFlush(partial.renderer);
        SDL_RenderFlush(whole.renderer);
        return DifferentPixels(partial.surface, whole.surface);
    }
    eng::SceneObject* canvas_ = nullptr;
};

TEST_F(PartialRedrawChanges, EachChangeIsRedrawnWhereItWasAndWhereItIs) {
    eng::SceneObject& red = Dot("Red", {-150, 0}, eng::Color{1, 0, 0, 1});
    red.sortingLayer = "Default";
    eng::SceneObject& green = Dot("Green", {0, 0}, eng::Color{0, 1, 0, 0.8f});
    eng::SceneObject& blue = Dot("Blue", {150, 0}, eng::Color{0, 0, 1, 1});
    eng::SceneObject& list = ActiveScene().CreateObject("List", canvas_);
    list.SetLocalPosition({0, -300});
    list.AddComponent<eng::UiRect>(eng::Vec2{600, 200});
    list.AddComponent<eng::ClipChildren>();
    eng::SceneObject& row = Dot("Row", {0, 0}, eng::Color{1, 1, 0, 1}, &list);
    eng::SceneObject& label = ActiveScene().CreateObject("Label", canvas_);
    label.SetLocalPosition({0, 300});
    auto& text = label.AddComponent<eng::Text>("3 : 1", 90);

    Target partial(kW, kH, true), whole(kW, kH, false);
    ASSERT_TRUE(partial.scene && whole.scene);
    EXPECT_EQ(Compare(partial, whole), 0);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"drawn in another order", [&] { red.sortingOrder = 5; }},
        {"and back", [&] { red.sortingOrder = 0; }},
        {"moved",
         [&] {
             green.SetLocalPosition({60, 40});
         }},
        {"tinted",
         [&] {
             blue.GetComponent<eng::Sprite>()->tint = eng::Color{1, 1, 1, 0.5f};
         }},
        {"hidden", [&] { green.SetActive(false); }},
        {"shown again", [&] { green.SetActive(true); }},
        {"a label's text", [&] { text.text = "4 : 1"; }},
        {"a label moved",
         [&] {
             label.SetLocalPosition({-200, 300});
         }},
        {"a list scrolled",
         [&] {
             row.SetLocalPosition({120, 90});
         }},
        {"a new picture",
         [&] {
             Dot("New", {300, 200}, eng::Color{0, 1, 1, 1});
         }},
        {"a picture gone", [&] { blue.SetActive(false); }},
    };
    for (const auto& c : changes) {
        c.change();
        EXPECT_EQ(Compare(partial, whole, c.what), 0) << c.what;
        EXPECT_FALSE(partial.scene->DrewWhole()) << c.what;
    }
    // A target that lost its pixels is drawn whole.
    SDL_FillRect(partial.surface, nullptr, 0);
    partial.scene->Invalidate();
    red.SetLocalPosition({-160, 0});
    EXPECT_EQ(Compare(partial, whole), 0);
    EXPECT_TRUE(partial.scene->DrewWhole());
}

INSTANTIATE_TEST_SUITE_P(Windows, PartialRedraw,
                         ::testing::Values(Shape{"16by9", 640, 360}, Shape{"wide", 880, 360}),
                         [](const auto& shape) { return std::string(shape.param.name); });

}  // namespace
