#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "frontend/sdl/SceneRenderer.h"
#include "frontend/sdl/SdlApp.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using eng::Color;
using eng::Vec2;

/// Draws the engine's scenes into a small off-screen surface and reads pixels back.
class SceneDrawing : public test::EngineFixture {
protected:
    void SetUp() override {
        test::UseDummySdlDrivers();
        ResetEngine(7, 384, 216);  // 1/5 of the reference screen: 5 court units per pixel
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 384, 216, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        canvas_ = &ActiveScene().CreateObject("Canvas");
        canvas_->AddComponent<eng::Canvas>();
    }
    void TearDown() override {
        scene_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        EngineFixture::TearDown();
    }
    void Draw() {
        if (!scene_) scene_ = std::make_unique<sky::sdl::SceneRenderer>(renderer_);
        scene_->Draw(Engine(), {0, 0, 384, 216});
    }
    /// Pixel at a court position (x right, y up from the centre).
    SDL_Color At(Vec2 court) const {
        const int x = static_cast<int>(192 + court.x / 5), y = static_cast<int>(108 - court.y / 5);
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static bool IsWhite(SDL_Color c) { return c.r > 240 && c.g > 240 && c.b > 240; }
    static bool IsBlack(SDL_Color c) { return c.r < 8 && c.g < 8 && c.b < 8; }

    eng::SceneObject& Circle(const std::string& name, Vec2 pos, float size, eng::SceneObject* parent) {
        eng::SceneObject& o = ActiveScene().CreateObject(name, parent);
        o.SetLocalPosition(pos);
        o.AddComponent<eng::Sprite>("UI/Common/Circle", Vec2{size, size});
        return o;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    eng::SceneObject* canvas_ = nullptr;
    std::unique_ptr<sky::sdl::SceneRenderer> scene_;
};

TEST_F(SceneDrawing, SpritesLandWhereTheWorldPutsThem) {
    Circle("Dot", {-500, 200}, 200, canvas_);
    Draw();
    EXPECT_TRUE(IsWhite(At({-500, 200})));
    EXPECT_TRUE(IsBlack(At({500, 200})));
    EXPECT_TRUE(IsBlack(At({-500, -200})));  // y is not flipped the wrong way
}

TEST_F(SceneDrawing, ClipChildrenCutsDescendantsToTheRect) {
    eng::SceneObject& list = ActiveScene().CreateObject("List", canvas_);
    list.AddComponent<eng::UiRect>(Vec2{300, 300});
    list.AddComponent<eng::ClipChildren>();
    eng::SceneObject& row = ActiveScene().CreateObject("Row", &list);
    Circle("Big", {0, 0}, 900, &row);  // a grandchild far bigger than the list
    Draw();
    EXPECT_TRUE(IsWhite(At({0, 0})));
    EXPECT_TRUE(IsWhite(At({140, 140})));
    EXPECT_TRUE(IsBlack(At({200, 0})));
    EXPECT_TRUE(IsBlack(At({0, -200})));
    // Siblings outside the list are not clipped.
    Circle("Outside", {600, 0}, 200, canvas_);
    Draw();
    EXPECT_TRUE(IsWhite(At({600, 0})));
}

TEST_F(SceneDrawing, InvisibleObjectsSkipTheirDrawingButNotTheirChildren) {
    eng::SceneObject& parent = Circle("Hidden", {-400, 0}, 200, canvas_);
    parent.visible = false;
    Circle("Child", {800, 0}, 200, &parent);  // at court x +400
    Draw();
    EXPECT_TRUE(IsBlack(At({-400, 0})));
    EXPECT_TRUE(IsWhite(At({400, 0})));
    // Inactive objects take their subtree with them.
    parent.SetActive(false);
    Draw();
    EXPECT_TRUE(IsBlack(At({400, 0})));
}

TEST_F(SceneDrawing, HorizontalFillCutsPicturesThatDoNotFillThemselves) {
    eng::SceneObject& panel = ActiveScene().CreateObject("Panel", canvas_);
    auto& sprite = panel.AddComponent<eng::Sprite>("UI/Common/Circle", Vec2{400, 400});
    sprite.fill = eng::Sprite::Fill::Horizontal;
    sprite.fillAmount = 0.5f;
    Draw();
    EXPECT_TRUE(IsWhite(At({-100, 0})));
    EXPECT_TRUE(IsBlack(At({100, 0})));
    sprite.fillAmount = 0.0f;
    Draw();
    EXPECT_TRUE(IsBlack(At({-100, 0})));
}

TEST_F(SceneDrawing, TintAlphaZeroHidesAndTintColours) {
    eng::SceneObject& dot = Circle("Dot", {0, 0}, 300, canvas_);
    auto* sprite = dot.GetComponent<eng::Sprite>();
    sprite->tint = Color{1, 0, 0, 1};
    Draw();
    const SDL_Color red = At({0, 0});
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g, 8);
    sprite->tint = Color{1, 1, 1, 0};
    Draw();
    EXPECT_TRUE(IsBlack(At({0, 0})));
}

TEST_F(SceneDrawing, LabelsAreDrawnInTheirColourScaledWithTheCanvas) {
    eng::SceneObject& label = ActiveScene().CreateObject("Label", canvas_);
    label.AddComponent<eng::Text>("<b>WWWW</b>", 120, Color{0, 1, 0, 1});
    Draw();
    ASSERT_TRUE(scene_->Text().Ready()) << "DejaVu fonts are needed for labels";
    // Somewhere across the middle of the text there are green pixels.
    int green = 0;
    for (float x = -200; x <= 200; x += 5) {
        const SDL_Color c = At({x, 0});
        if (c.g > 120 && c.r < 60) ++green;
    }
    EXPECT_GT(green, 10);
    // At 120 units the label is 24 pixels tall; nothing is painted 60 pixels above it.
    EXPECT_TRUE(IsBlack(At({0, 300})));
}

TEST_F(SceneDrawing, UnknownPicturesDrawNothingAndDoNotStopTheRest) {
    eng::SceneObject& bad = ActiveScene().CreateObject("Bad", canvas_);
    bad.AddComponent<eng::Sprite>("No/Such/Picture", Vec2{300, 300});
    Circle("Good", {500, 0}, 200, canvas_);
    Draw();
    EXPECT_TRUE(IsBlack(At({0, 0})));
    EXPECT_TRUE(IsWhite(At({500, 0})));
    EXPECT_EQ(scene_->SpritesDrawn(), 1);
}

TEST_F(SceneDrawing, RecordedLabelsCarryTheBoxThePlayerSeesThemIn) {
    auto label = [this](const std::string& name, const std::string& text, eng::SceneObject& parent,
                        Vec2 position = {}) {
        eng::SceneObject& o = ActiveScene().CreateObject(name, &parent);
        o.SetLocalPosition(position);
        o.AddComponent<eng::Text>(text, 60.0f);
    };
    // A button: a picture filling its rectangle. A rectangle without a picture (a layout helper)
    // is not a box anyone sees, so the label inside it still belongs to the button.
    eng::SceneObject& button = ActiveScene().CreateObject("Button", canvas_);
    button.SetLocalPosition({-500, 300});
    button.AddComponent<eng::UiRect>(Vec2{600, 200});
    button.AddComponent<eng::Sprite>("UI/Common/Panel");
    label("Short", "OK", button);
    label("Long", "A label far too long for its button", button);
    eng::SceneObject& helper = ActiveScene().CreateObject("Helper", &button);
    helper.AddComponent<eng::UiRect>(Vec2{50, 50});
    label("Grouped", "Inside", helper);
    // A badge is a picture without a rectangle of its own.
    label("Mark", "!", Circle("Badge", {500, 300}, 150, canvas_));
    // A list shows whole rows, cuts the one on its edge and hides the one beyond it.
    eng::SceneObject& list = ActiveScene().CreateObject("List", canvas_);
    list.SetLocalPosition({0, -250});
    list.AddComponent<eng::UiRect>(Vec2{800, 300});
    list.AddComponent<eng::ClipChildren>();
    label("Row", "Row", list);
    label("Cut", "Cut row", list, {400, 0});
    label("Gone", "Gone", list, {1200, 0});

    scene_ = std::make_unique<sky::sdl::SceneRenderer>(renderer_);
    scene_->RecordTexts(true);
    Draw();
    ASSERT_TRUE(scene_->Text().Ready()) << "DejaVu fonts are needed for labels";
    std::map<std::string, const sky::sdl::DrawnText*> drawn;
    for (const auto& t : scene_->DrawnTexts()) drawn[t.object->name] = &t;

    const struct {
        const char* label;
        const char* box;
        bool fits;
    } cases[] = {{"Short", "Button", true},
                 {"Long", "Button", false},
                 {"Grouped", "Button", true},
                 {"Mark", "Badge", true},
                 {"Row", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(drawn.count(c.label));
        const sky::sdl::DrawnText& t = *drawn[c.label];
        // "": the view, the list being no picture.
        EXPECT_EQ(t.boxOwner ? t.boxOwner->name : "", c.box);
        EXPECT_EQ(t.Fits(2.0f), c.fits);
    }
    // The button is 600 x 200 units at (-500, 300): 120 x 40 pixels left of and above the centre.
    EXPECT_FLOAT_EQ(drawn["Short"]->box.x, 192 - 160);
    EXPECT_FLOAT_EQ(drawn["Short"]->box.w, 120);
    EXPECT_FALSE(drawn.count("Cut"));
    EXPECT_FALSE(drawn.count("Gone"));
}

TEST_F(SceneDrawing, AStillSceneIsNotDrawnAgainUntilSomethingChanges) {
    eng::SceneObject& dot = Circle("Dot", {-500, 200}, 200, canvas_);
    scene_ = std::make_unique<sky::sdl::SceneRenderer>(renderer_);
    const sky::sdl::Viewport view{0, 0, 384, 216};
    EXPECT_TRUE(scene_->Prepare(Engine(), view));
    scene_->DrawPrepared();
    EXPECT_FALSE(scene_->Prepare(Engine(), view));
    Frames(30);  // time passing changes nothing here
    EXPECT_FALSE(scene_->Prepare(Engine(), view));

    const auto changes = [&](const char* what, const std::function<void()>& change) {
        change();
        EXPECT_TRUE(scene_->Prepare(Engine(), view)) << what;
        scene_->DrawPrepared();
        EXPECT_FALSE(scene_->Prepare(Engine(), view)) << what << ", then still";
    };
    changes("moved", [&] { dot.SetLocalPosition({-400, 200}); });
    changes("tinted", [&] { dot.GetComponent<eng::Sprite>()->tint = Color{1, 0, 0, 1}; });
    changes("hidden", [&] { dot.SetActive(false); });
    changes("a new label",
            [&] { ActiveScene().CreateObject("Label", canvas_).AddComponent<eng::Text>("Hi", 80); });
    EXPECT_TRUE(scene_->Prepare(Engine(), {0, 0, 380, 216}));

    // A trail fades with the clock: a frame with one is drawn every time.
    eng::SceneObject& streak = ActiveScene().CreateObject("Streak", canvas_);
    auto& trail = streak.AddComponent<eng::Trail>(0.5f, 0.2f);
    trail.emitting = true;
    Frames(3);
    streak.SetLocalPosition({300, 0});
    Frames(3);
    ASSERT_GE(trail.Points().size(), 2u);
    EXPECT_TRUE(scene_->Prepare(Engine(), view));
    scene_->DrawPrepared();
    EXPECT_TRUE(scene_->Prepare(Engine(), view));
}

TEST_F(SceneDrawing, AMovedPictureIsItsKeptImageMoved) {
    eng::SceneObject& dot = Circle("Dot", {-500, 200}, 200, canvas_);
    Draw();
    EXPECT_EQ(scene_->LastCounts().painted, 1);
    dot.SetLocalPosition({500, -200});
    Draw();
    EXPECT_EQ(scene_->LastCounts().kept, 1);
    EXPECT_EQ(scene_->LastCounts().painted, 0);
    EXPECT_TRUE(IsWhite(At({500, -200})));
    EXPECT_TRUE(IsBlack(At({-500, 200})));
    // A new size is a new image.
    dot.SetLocalScale({0.5f, 0.5f});
    Draw();
    EXPECT_EQ(scene_->LastCounts().painted, 1);
    EXPECT_TRUE(IsWhite(At({500, -200})));
    EXPECT_TRUE(IsBlack(At({500, -200 + 80})));
}

TEST_F(SceneDrawing, AThrobbingPictureIsShownFromKeptImagesAfterOneBeat) {
    // A button throbbing by 6 %, its beat not a whole number of frames (it runs on real time), so
    // no two beats pass through quite the same sizes.
    eng::SceneObject& button = Circle("Button", {0, 0}, 800, canvas_);
    double phase = 0.0;
    const auto beat = [&] {
        sky::sdl::SceneRenderer::Counts sum;
        for (int i = 0; i < 54; ++i) {
            phase += 1.0 / 53.7;
            const float k = 1.0f + 0.06f * static_cast<float>(0.5 - 0.5 * std::cos(phase * 2.0 * 3.14159265));
            button.SetLocalScale({k, k});
            Draw();
            sum.painted += scene_->LastCounts().painted;
            sum.direct += scene_->LastCounts().direct;
        }
        return sum;
    };
    const auto first = beat();
    EXPECT_GT(first.painted, 3);
    EXPECT_EQ(first.direct, 0);
    for (int i = 0; i < 2; ++i) {
        const auto next = beat();
        EXPECT_EQ(next.painted, 0) << "beat " << i + 2;
        EXPECT_EQ(next.direct, 0) << "beat " << i + 2;
    }
    EXPECT_TRUE(IsWhite(At({0, 0})));
    EXPECT_TRUE(IsWhite(At({380, 0})));
    EXPECT_TRUE(IsBlack(At({460, 0})));
}

TEST_F(SceneDrawing, APictureThatKeepsChangingIsPaintedStraightOntoTheFrame) {
    eng::SceneObject& bar = ActiveScene().CreateObject("Bar", canvas_);
    auto& fill = bar.AddComponent<eng::Sprite>("UI/Common/BarFill", Vec2{1200, 100});
    fill.fill = eng::Sprite::Fill::Horizontal;
    for (int i = 0; i < 40; ++i) {
        fill.fillAmount = 1.0f - 0.02f * static_cast<float>(i);
        Draw();
    }
    EXPECT_EQ(scene_->LastCounts().direct, 1);
    EXPECT_EQ(scene_->LastCounts().painted, 0);
    // Still what it shows: filled at the left, empty at the right.
    const SDL_Color filled = At({-500, 0});
    EXPECT_GT(filled.r + filled.g + filled.b, 3 * 150);
    EXPECT_TRUE(IsBlack(At({500, 0})));
}

TEST_F(SceneDrawing, AFigureIsPaintedOncePerPoseNotOncePerLoop) {
    eng::SceneObject& figure = ActiveScene().CreateObject("Figure", canvas_);
    figure.AddComponent<eng::Sprite>("Character/Figure", Vec2{300, 360});
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->states = {{"Idle", 1.0f, true, 1.0f, {}}};
    controller->defaultState = "Idle";
    figure.AddComponent<eng::Animator>(controller);
    const auto loop = [&] {
        int painted = 0;
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            Draw();
            painted += scene_->LastCounts().painted;
        }
        return painted;
    };
    const int first = loop();
    EXPECT_GT(first, 3);   // the idle pose moves through the loop
    EXPECT_EQ(loop(), 0);  // and comes round again
    EXPECT_EQ(loop(), 0);
}

TEST_F(SceneDrawing, TheStandsArePaintedForEveryStepOfTheirLoopWhenFirstSeen) {
    // The crowd bobs through the arena's ambient loop: painting a step the first time it came round
    // made the frames of a match's opening stutter, so all of them are painted at once.
    eng::SceneObject& stands = ActiveScene().CreateObject("Stands");
    stands.SetLocalPosition({0, -300});
    stands.AddComponent<eng::Sprite>("Court/Stands", Vec2{1920, 700}).param = 1.0f;
    Draw();
    EXPECT_EQ(scene_->LastCounts().painted, sky::sdl::ArtContext::kAmbientSteps);
    int painted = 0;
    for (int i = 0; i < 70; ++i) {
        Frames(1);
        Draw();
        painted += scene_->LastCounts().painted + scene_->LastCounts().direct;
    }
    EXPECT_EQ(painted, 0);
    // A step painted ahead is the step as it is painted when it comes: the same pixels.
    SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, 384, 216, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(fresh);
    ASSERT_NE(renderer, nullptr);
    {
        sky::sdl::SceneRenderer other(renderer);
        other.Draw(Engine(), {0, 0, 384, 216});
    }
    SDL_RenderFlush(renderer);
    int off = 0;
    for (int y = 0; y < 216; ++y)
        off += std::memcmp(static_cast<const Uint8*>(fresh->pixels) + y * fresh->pitch,
                           static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch, 384 * 4) != 0;
    EXPECT_EQ(off, 0) << "rows differ";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(fresh);
}

/// The whole gallery of pictures drawn from kept images looks as it does painted afresh.
class KeptPictures : public test::EngineFixture {
protected:
    static constexpr int kW = 960, kH = 540;
    void SetUp() override {
        test::UseDummySdlDrivers();
        ResetEngine(7, kW, kH);
        sky::sdl::RegisterArtGallery(Engine().Scenes());
        Engine().Scenes().LoadSceneNow(sky::sdl::kArtGalleryScene);
    }
    /// Draws `draws` frames (without running the game in between) and keeps the last picture.
    SDL_Surface* Render(bool caching, int draws) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        {
            sky::sdl::SceneRenderer scene(renderer);
            scene.SetCaching(caching);
            for (int i = 0; i < draws; ++i) scene.Draw(Engine(), {0, 0, kW, kH});
            if (caching) {
                EXPECT_GT(scene.LastCounts().kept, 20);
            }
            SDL_RenderFlush(renderer);
        }
        SDL_DestroyRenderer(renderer);
        return surface;
    }
};

TEST_F(KeptPictures, LookAsTheyDoPaintedAfresh) {
    Frames(20);
    SDL_Surface* fresh = Render(false, 1);
    SDL_Surface* kept = Render(true, 3);
    long long total = 0, off = 0;
    for (int y = 0; y < kH; ++y) {
        const auto* a =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(fresh->pixels) + y * fresh->pitch);
        const auto* b =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(kept->pixels) + y * kept->pitch);
        for (int x = 0; x < kW; ++x) {
            int worst = 0;
            for (int shift : {0, 8, 16}) {
                const int d =
                    static_cast<int>((a[x] >> shift) & 0xFF) - static_cast<int>((b[x] >> shift) & 0xFF);
                worst = std::max(worst, std::abs(d));
                total += std::abs(d);
            }
            if (worst > 8) ++off;
        }
    }
    // Straightening the alpha of a kept image rounds a level or two in soft edges and glows;
    // nothing anybody could see.
    EXPECT_LT(static_cast<double>(off) / (kW * kH), 0.002) << off << " pixels differ";
    EXPECT_LT(static_cast<double>(total) / (3.0 * kW * kH), 1.0);
    SDL_FreeSurface(fresh);
    SDL_FreeSurface(kept);
}

}  // namespace
