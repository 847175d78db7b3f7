/*
 * Checks path-named screen pictures from three sides: the pixels they paint, the agreement between
 * the game's list and the art registry, and the gallery page that shows them. The pixel tests send
 * a path from kScreenPictures through SpriteSizeFor to get its local size, then through
 * Canvas::Draw, which paints it with the shared registry into a memory surface whose bytes are
 * read back. The engine tests register the game's pictures and compare paths or scene objects
 * instead of pixels. Two review tests write PNG sheets for a person to look at, and skip
 * themselves unless SKYRALLY_SCREENART_DIR is set.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/ArtScreens.h"
#include "frontend/sdl/Painter.h"
#include "frontend/sdl/SceneRenderer.h"
#include "frontend/sdl/SdlApp.h"
#include "frontend/sdl/ViewMath.h"
#include "game/app/ScreenPictures.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Text.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using sky::sdl::ArtContext;
using sky::sdl::ArtRegistry;
using sky::sdl::Painter;

// Every picture the screens around the match name.
const std::vector<std::string> kScreenPictures{
    "UI/DailyTasks/ic_task_charisma",
    "UI/DailyTasks/ic_task_coins",
    "UI/DailyTasks/ic_task_crystals",
    "UI/DailyTasks/ic_task_energetic",
    "UI/DailyTasks/ic_task_goal",
    "UI/DailyTasks/ic_task_goal_bicycle",
    "UI/DailyTasks/ic_task_jump",
    "UI/DailyTasks/ic_task_kick_power",
    "UI/DailyTasks/ic_task_play",
    "UI/DailyTasks/ic_task_speed",
    "UI/DailyTasks/ic_task_stamina",
    "UI/DailyTasks/ic_task_upgrade",
    "UI/DailyTasks/ic_task_video",
    "UI/DailyTasks/ic_task_win",
    "UI/Leaderboard/leaderboard_image_circle_bg",
    "UI/Leaderboard/leaderboard_my_item_bg",
    "UI/League/bg_league_item",
    "UI/League/bg_league_item_small",
    "UI/League/bg_league_user_item",
    "UI/League/ic_bronze_1",
    "UI/League/ic_bronze_2",
    "UI/League/ic_bronze_3",
    "UI/League/ic_gold_1",
    "UI/League/ic_gold_2",
    "UI/League/ic_gold_3",
    "UI/League/ic_platinum_1",
    "UI/League/ic_platinum_2",
    "UI/League/ic_platinum_3",
    "UI/League/ic_silver_1",
    "UI/League/ic_silver_2",
    "UI/League/ic_silver_3",
    "UI/MatchOver/bg_green_circle",
    "UI/MatchOver/bg_red_circle",
    "UI/MatchOver/ic_minus",
    "UI/MatchOver/ic_plus",
    "UI/Player/end_team_frame",
    "UI/Player/ic_lock",
    "UI/Player/middle_team_frame",
    "UI/Player/skin_item_bg",
    "UI/Player/skin_item_selected_bg",
    "UI/Player/start_team_frame",
    "UI/Player/tab_ball_img",
    "UI/Player/tab_ball_selected_img",
    "UI/Player/tab_bumps_img",
    "UI/Player/tab_bumps_selected_img",
    "UI/Player/tab_player_img",
    "UI/Player/tab_player_selected_img",
    "UI/Player/tab_shirt_img",
    "UI/Player/tab_shirt_selected_img",
    "UI/Player/tab_shorts_img",
    "UI/Player/tab_shorts_selected_img",
    "UI/Player/tab_socks_img",
    "UI/Player/tab_socks_selected_img",
    "UI/Shop/coins/1",
    "UI/Shop/coins/2",
    "UI/Shop/coins/3",
    "UI/Shop/coins/6",
    "UI/Shop/crystals/6",
    "UI/Shop/energy_drink/1",
    "UI/Shop/energy_drink/2",
    "UI/Shop/energy_drink/6",
    "UI/Tutorial/ic_coach_1",
    "UI/Tutorial/ic_coach_2",
};

// One registry shared by the tests here. The static `filled` exists to run the registration once,
// on the first call; it is declared after `registry` so that the registry is already built when it
// gets filled. Callers receive a const reference and cannot add art to it.
const ArtRegistry& ScreenArtRegistry() {
    static ArtRegistry registry;
    static const bool filled = (sky::sdl::RegisterScreenArt(registry), true);
    (void)filled;
    return registry;
}

/// The size in the game's units a screen gives each kind of picture (rows are wide, cells tall).
eng::Vec2 SpriteSizeFor(const std::string& path) {
    // The order of these tests matters, because the names overlap and the first match wins.
    // "bg_league_item_small" also contains "league_item", so further down it would get the 1400 by
    // 110 row size instead of 560 by 64.
    if (path.find("bg_league_item_small") != std::string::npos) return {560, 64};
    // "skin_item_bg" contains "_item_bg" too, so skin paths are turned away here and reach the 310
    // by 360 cell case below. The leaderboard's own row is what this line catches.
    if (path.find("_item_bg") != std::string::npos && path.find("skin") == std::string::npos)
        return {1400, 110};
    if (path.find("league_item") != std::string::npos || path.find("user_item") != std::string::npos)
        return {1400, 110};
    if (path.find("skin_item") != std::string::npos || path.find("team_frame") != std::string::npos)
        return {310, 360};
    // Anything unmatched counts as a square icon. A new picture with another shape needs its own
    // case above, or the tests will paint it into a square.
    return {100, 100};
}

/// A small software canvas that pictures are painted into, read back as RGBA.
class Canvas {
public:
    Canvas(int w, int h)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
          painter_(renderer_) {
        Clear({0, 0, 0, 0});
    }
    // The software renderer draws into the surface's memory, so it is destroyed before the surface
    // is freed.
    ~Canvas() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    // The canvas owns raw SDL pointers; a copy would destroy and free them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Covers both ways creation can fail: without a surface the constructor never makes a
    // renderer, so the pointer is null in either case.
    bool Ok() const { return renderer_ != nullptr; }
    Painter& GetPainter() { return painter_; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }

    // The constructor clears to alpha 0, which is what lets Painted tell touched pixels from
    // untouched ones by alpha alone. The null check is needed because the constructor calls this
    // before a test has had a chance to look at Ok().
    void Clear(SDL_Color c) {
        if (!renderer_) return;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    /// Paints `path` into the pixel rectangle (x, y, w, h) as a sprite of `size` local units.
    bool Draw(const ArtRegistry& art, const std::string& path, SDL_FRect at, eng::Vec2 size) {
        // Maps the unit square, with y pointing up, onto the pixel rectangle, where y points down;
        // hence the negative height and the origin at the bottom edge. For a rectangle at (24, 24)
        // of 64 by 64, (0, 0) lands on (24, 88) and (1, 1) on (88, 24).
        const eng::Affine picture{at.w, 0, 0, -at.h, at.x, at.y + at.h};
        painter_.SetTransform(picture);
        ArtContext ctx{painter_, picture, eng::Affine{100, 0, 0, -100, 0, 0}, size};
        ctx.SetViewportPixels({0, 0, static_cast<float>(Width()), static_cast<float>(Height())});
        const bool known = art.Draw(path, ctx);
        // Flush comes first to hand over what the painter still holds, then the present makes SDL
        // run its queued render commands. Reading the surface before both could miss part of the
        // picture.
        painter_.Flush();
        SDL_RenderPresent(renderer_);
        return known;
    }

    SDL_Color At(int x, int y) const {
        // Rows are stepped by pitch, which is in bytes and may exceed four times the width. RGBA32
        // fixes the byte order as red, green, blue, alpha on any machine, so the four bytes can be
        // taken in turn. There is no bounds check: x and y must lie on the canvas.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    /// Pixels whose alpha is above `threshold`, inside or outside the rectangle.
    int Painted(SDL_Rect r, bool inside, int threshold = 8) const {
        int n = 0;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) {
                // The right and bottom edges are exclusive: x = 24 with w = 64 covers columns 24
                // to 87.
                const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                // The comparison is strict, so a threshold of 0 counts even a pixel of alpha 1,
                // while the default of 8 ignores the faintest traces.
                if (in == inside && At(x, y).a > threshold) ++n;
            }
        return n;
    }
    /// A fingerprint of the pixels, to tell pictures apart.
    std::vector<Uint8> Pixels() const {
        // Copies whole rows by pitch. The multiplication is done in ptrdiff_t so that a large
        // surface does not overflow int.
        const auto* p = static_cast<const Uint8*>(surface_->pixels);
        return {p, p + static_cast<std::ptrdiff_t>(surface_->pitch) * surface_->h};
    }
    bool SavePng(const std::string& file) const { return IMG_SavePNG(surface_, file.c_str()) == 0; }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    Painter painter_;
};

// For tests that paint straight through SDL and need no engine; the drivers are chosen before a
// test creates its first canvas.
class ScreenArt : public ::testing::Test {
protected:
    void SetUp() override { test::UseDummySdlDrivers(); }
};

TEST_F(ScreenArt, EveryScreenPictureIsRegisteredAndPaintsInsideItsRectangle) {
    // The same picture at the sizes the screens use it, and squeezed into the other shape, so a
    // picture that ignores its rectangle (or paints nothing at some size) shows.
    struct Shape {
        const char* name;
        float scale;  // canvas pixels per 100 picture units of the smaller side
        bool swapAspect;
    };
    const Shape shapes[] = {{"small", 64, false}, {"large", 200, false}, {"other aspect", 96, true}};
    for (const std::string& path : kScreenPictures) {
        ASSERT_TRUE(ScreenArtRegistry().Has(path)) << path;
        for (const Shape& shape : shapes) {
            eng::Vec2 size = SpriteSizeFor(path);
            // Gives the picture a shape it was not made for: a square icon becomes 100 by 160, a
            // 1400 by 110 row shrinks to 420 by 110, and a 310 by 360 cell to 93 by 360.
            if (shape.swapAspect)
                size = size.x == size.y ? eng::Vec2{100, 160} : eng::Vec2{size.x * 0.3f, size.y};
            // Scales so that the smaller side comes out at `scale` pixels, whatever its length in
            // units. A 1400 by 110 row at 64 gives k of about 0.58 and a rectangle of 815 by 64
            // pixels.
            const float k = shape.scale / std::min(size.x, size.y);
            // Rounded to whole pixels so that the integer rectangle used for counting below
            // matches the painted one exactly.
            const SDL_FRect at{24, 24, std::round(size.x * k), std::round(size.y * k)};
            // The 48 extra pixels leave a 24 pixel margin on each side; without it, paint outside
            // the rectangle would be cut off by the canvas edge and never counted.
            Canvas canvas(static_cast<int>(at.w) + 48, static_cast<int>(at.h) + 48);
            ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
            ASSERT_TRUE(canvas.Draw(ScreenArtRegistry(), path, at, size)) << path;
            const SDL_Rect rect{static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.w),
                                static_cast<int>(at.h)};
            const int inside = canvas.Painted(rect, true);
            // At least a fortieth of the area must be covered. For 64 by 64 the limit is 4096 / 40
            // = 102, so 103 pixels pass.
            EXPECT_GT(inside, rect.w * rect.h / 40)
                << path << " (" << shape.name << ") paints almost nothing";
            // One pixel of feathered rim may spill over the edge.
            const SDL_Rect grown{rect.x - 2, rect.y - 2, rect.w + 4, rect.h + 4};
            // The tolerated border is two pixels a side: a rectangle covering columns 24 to 87
            // grows to 22 to 89. Beyond that no pixel may have an alpha above 8.
            EXPECT_EQ(canvas.Painted(grown, false), 0) << path << " (" << shape.name << ") paints outside";
        }
    }
}

TEST_F(ScreenArt, PicturesOfAFamilyCanBeToldApart) {
    // A mix-up in the tables (two divisions, two packs or the two looks of a tab drawing the same)
    // shows as identical pixels. The player's own row looks the same in the league and the
    // leaderboard on purpose.
    std::map<std::vector<Uint8>, std::string> seen;
    for (const std::string& path : kScreenPictures) {
        if (path == "UI/Leaderboard/leaderboard_my_item_bg") continue;
        const eng::Vec2 size = SpriteSizeFor(path);
        // Brings the smaller side to 96 pixels, so pictures of one shape share a canvas size and
        // their bytes can be compared directly.
        const float k = 96 / std::min(size.x, size.y);
        Canvas canvas(static_cast<int>(size.x * k), static_cast<int>(size.y * k));
        canvas.Draw(ScreenArtRegistry(), path, {0, 0, size.x * k, size.y * k}, size);
        // The map is keyed by the pixel bytes. When an earlier picture produced the same bytes,
        // emplace inserts nothing and returns that entry, so the message can name both paths.
        const auto [it, fresh] = seen.emplace(canvas.Pixels(), path);
        EXPECT_TRUE(fresh) << path << " looks exactly like " << it->second;
    }
}

TEST_F(ScreenArt, PathsMatchWhateverTheCaseAndUnknownOnesDrawNothing) {
    // Must exist before the lookups below, since the last check counts what they logged.
    test::LogCapture log;
    EXPECT_TRUE(ScreenArtRegistry().Has("ui/league/IC_GOLD_1"));
    EXPECT_TRUE(ScreenArtRegistry().Has("ui/shop/Energy_Drink/6"));
    // Neighbours of real paths: a fourth division, a pack id past the largest, the shop's folder
    // prefix, a template.
    for (const char* unknown : {"UI/League/ic_gold_4", "UI/League/ic_gold_0", "UI/Shop/coins/7", "UI/Shop/",
                                "UI/Shop/coins/", "Prefabs/SkillParamIcon", "UI/DailyTasks/ic_task_"}) {
        EXPECT_FALSE(ScreenArtRegistry().Has(unknown)) << unknown;
        Canvas canvas(40, 40);
        EXPECT_FALSE(canvas.Draw(ScreenArtRegistry(), unknown, {0, 0, 40, 40}, {100, 100})) << unknown;
        EXPECT_EQ(canvas.Painted({0, 0, 40, 40}, true, 0), 0) << unknown;
        // Counting triangles catches a picture that was drawn fully transparent, which the pixel
        // count would not notice.
        EXPECT_EQ(canvas.GetPainter().TrianglesPainted(), 0u) << unknown;
    }
    // This path went through both Has and Draw above, yet the log may name it just once.
    EXPECT_EQ(log.Count("ic_gold_4"), 1);
}

TEST_F(ScreenArt, AFullPictureFollowsTheSpriteTint) {
    // The renderer fades pictures through the painter's tint; an invisible tint leaves no pixel.
    Canvas canvas(80, 80);
    // Canvas::Draw itself sets only the transform, so a tint set here beforehand still applies
    // when the picture is painted.
    canvas.GetPainter().SetTint(eng::Color{1, 1, 1, 0});
    canvas.Draw(ScreenArtRegistry(), "UI/League/ic_platinum_1", {0, 0, 80, 80}, {100, 100});
    EXPECT_EQ(canvas.Painted({0, 0, 80, 80}, true, 0), 0);
}

// The game side: the paths the game registers are exactly the ones with art, and the template.
class ScreenPictures : public test::EngineFixture {};

TEST_F(ScreenPictures, TheGameRegistersExactlyThePicturesThatHaveArt) {
    sky::RegisterScreenPictures();
    const eng::Resources& res = Engine().Res();
    // kScreenPictures is checked in one direction only, so a new picture must also be added to
    // that list by hand for the pixel tests to paint it.
    for (const std::string& path : kScreenPictures) EXPECT_TRUE(res.HasPicture(path)) << path;
    std::set<std::string> game, art;
    // Both sides are normalized, so a mere difference in spelling that Normalize removes does not
    // count as a mismatch. Comparing the sets for equality catches a path without art as well as
    // art without a registered path.
    for (const std::string& path : sky::ScreenPicturePaths()) game.insert(eng::Resources::Normalize(path));
    for (const std::string& path : ScreenArtRegistry().Paths()) art.insert(eng::Resources::Normalize(path));
    EXPECT_EQ(game, art);
    // The set folds equal normalized paths together, so it comes out smaller than the list when
    // two entries name the same picture.
    EXPECT_EQ(game.size(), sky::ScreenPicturePaths().size()) << "a path is listed twice";
    // Registering twice (another screen starting first) changes nothing.
    sky::RegisterScreenPictures();
    EXPECT_TRUE(res.HasTemplate(sky::SKILL_PARAM_ICON_PREFAB));
}

TEST_F(ScreenPictures, SkillParamIconShowsTheSkillAndItsBonus) {
    sky::RegisterScreenPictures();
    eng::SceneObject& cell = ActiveScene().CreateObject("Cell");
    eng::SceneObject* icon = Engine().Res().Instantiate(sky::SKILL_PARAM_ICON_PREFAB, ActiveScene(), &cell);
    // The asserts here and below stop the test before a null pointer is dereferenced; the plain
    // expectations let it carry on.
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Parent(), &cell);
    eng::SceneObject* image = icon->FindChild(sky::SKILL_PARAM_ICON_IMAGE);
    eng::SceneObject* value = icon->FindChild(sky::SKILL_PARAM_ICON_VALUE);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(value, nullptr);
    auto* sprite = image->GetComponent<eng::Sprite>();
    auto* text = value->GetComponent<eng::Text>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(text, nullptr);
    // Icons sit 50 units apart in a row: one must fit in that pitch.
    EXPECT_LE(sprite->size.x, 50.0f);

    const struct {
        sky::SkillType skill;
        int bonus;
        const char* picture;
        const char* label;
    } cases[] = {{sky::SkillType::SPEED, 5, "UI/Player/ic_speed", "+5"},
                 {sky::SkillType::CHARISMA, 12, "UI/Player/ic_charisma", "+12"},
                 {sky::SkillType::KICK_POWER, 1, "UI/Player/ic_kick_power", "+1"}};
    // The same icon is reused for all the cases while `sprite` and `text` were fetched once, so
    // setting a skill has to update the existing components in place. After the last case the icon
    // is left showing kick power, which the check on the second icon relies on.
    for (const auto& c : cases) {
        sky::SetSkillParamIcon(*icon, c.skill, c.bonus);
        EXPECT_EQ(sprite->picture, c.picture);
        EXPECT_EQ(text->text, c.label);
    }
    // Two icons from the template are separate objects.
    eng::SceneObject* second = Engine().Res().Instantiate(sky::SKILL_PARAM_ICON_PREFAB, ActiveScene(), &cell);
    ASSERT_NE(second, nullptr);
    sky::SetSkillParamIcon(*second, sky::SkillType::ENERGY, 3);
    // The first icon must still show its own picture after the second was set to another skill; a
    // shared sprite would have changed here.
    EXPECT_EQ(sprite->picture, "UI/Player/ic_kick_power");
    // An object without the template's children is left alone.
    eng::SceneObject& bare = ActiveScene().CreateObject("Bare");
    sky::SetSkillParamIcon(bare, sky::SkillType::SPEED, 2);
    // Besides surviving the call, the object must not have had children added to it.
    EXPECT_TRUE(bare.Children().empty());
}

// Writes contact sheets of the screen pictures when asked (SKYRALLY_SCREENART_DIR), for looking at
// them by eye: every picture at 64, 128 and 200 pixels on the screens' dark backdrop.
TEST_F(ScreenArt, ReviewSheetsWhenAsked) {
    const char* out = std::getenv("SKYRALLY_SCREENART_DIR");
    // GTEST_SKIP leaves the test at once, so `out` is not null from here on.
    if (!out) GTEST_SKIP() << "set SKYRALLY_SCREENART_DIR to write review sheets";
    const std::filesystem::path dir(out);
    std::vector<std::string> icons, wide, tall;
    for (const std::string& path : ScreenArtRegistry().Paths()) {
        // Sorts by shape, since each group is laid out differently: equal sides go to the icon
        // grid, wide ones to stacked rows, tall ones to a small grid beside the team frames.
        const eng::Vec2 s = SpriteSizeFor(path);
        (s.x > s.y ? wide : s.x < s.y ? tall : icons).push_back(path);
    }
    for (int px : {64, 128, 200}) {
        // Each tile takes its size plus a 12 pixel gap, which gives 21 columns at 64 pixels, 11 at
        // 128 and 7 at 200.
        const int cols = 1600 / (px + 12);
        // Rounds up so that a partly filled last row still gets space: 30 icons in 21 columns give
        // (30 + 20) / 21 = 2 rows.
        const int rows = (static_cast<int>(icons.size()) + cols - 1) / cols;
        Canvas sheet(cols * (px + 12) + 12, rows * (px + 12) + 12);
        sheet.Clear({0x16, 0x1c, 0x38, 0xff});
        for (std::size_t i = 0; i < icons.size(); ++i) {
            // Fills row by row. At 64 pixels and 21 columns, icon 22 falls in column 1 of row 1
            // and is drawn at (88, 88).
            const int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
            sheet.Draw(ScreenArtRegistry(), icons[i],
                       {static_cast<float>(12 + c * (px + 12)), static_cast<float>(12 + r * (px + 12)),
                        static_cast<float>(px), static_cast<float>(px)},
                       {100, 100});
        }
        ASSERT_TRUE(sheet.SavePng((dir / ("screenart_icons_" + std::to_string(px) + ".png")).string()));
    }
    // Close-ups of the most detailed ones.
    const char* closeups[] = {"UI/Tutorial/ic_coach_1",
                              "UI/Tutorial/ic_coach_2",
                              "UI/League/ic_platinum_1",
                              "UI/League/ic_gold_2",
                              "UI/DailyTasks/ic_task_goal_bicycle",
                              "UI/Shop/coins/6",
                              "UI/Player/tab_ball_selected_img",
                              "UI/Shop/energy_drink/6"};
    // Four columns by two rows of 360 pixel tiles with 12 pixel gaps, 1500 by 756 in all. The loop
    // below assumes exactly these eight tiles, so changing the list means changing the 8, the 4
    // and this size together.
    Canvas close(4 * 372 + 12, 2 * 372 + 12);
    close.Clear({0x16, 0x1c, 0x38, 0xff});
    for (int i = 0; i < 8; ++i)
        close.Draw(ScreenArtRegistry(), closeups[i],
                   {static_cast<float>(12 + (i % 4) * 372), static_cast<float>(12 + (i / 4) * 372), 360, 360},
                   {100, 100});
    ASSERT_TRUE(close.SavePng((dir / "screenart_closeups.png").string()));
    // Rows, cells and the team frames laid side by side as the screens join them.
    Canvas sheet(1600, 1000);
    sheet.Clear({0x16, 0x1c, 0x38, 0xff});
    float y = 20;
    for (const std::string& path : wide) {
        const eng::Vec2 s = SpriteSizeFor(path);
        // Rows are drawn at 0.8 pixels per unit, capped to leave 20 pixels on either side of the
        // 1600 pixel sheet. A 1400 by 110 row becomes 1120 by 88, and y then moves on by 104.
        const float w = std::min(1560.0f, s.x * 0.8f);
        sheet.Draw(ScreenArtRegistry(), path, {20, y, w, w * s.y / s.x}, s);
        y += w * s.y / s.x + 16;
    }
    const char* row[] = {"UI/Player/skin_item_bg", "UI/Player/skin_item_selected_bg",
                         "UI/Player/skin_item_bg", "UI/Player/skin_item_bg"};
    const char* frames[] = {"UI/Player/start_team_frame", "UI/Player/middle_team_frame",
                            "UI/Player/end_team_frame", "UI/Player/start_team_frame"};
    for (int i = 0; i < 4; ++i) {
        // 248 by 288 is the 310 by 360 frame at 0.8. The step equals the width, so neighbouring
        // frames touch and a bad join between start, middle and end pieces is visible.
        const SDL_FRect at{20.0f + 248.0f * static_cast<float>(i), y + 10, 248, 288};
        // The cell goes first, inset by 8 pixels, so that the frame is painted over it. Its local
        // size shrinks by 16 units each way as well, from 310 by 360 to 294 by 344.
        sheet.Draw(ScreenArtRegistry(), row[i], {at.x + 8, at.y + 8, at.w - 16, at.h - 16}, {294, 344});
        sheet.Draw(ScreenArtRegistry(), frames[i], at, {310, 360});
    }
    // Five to a line, to the right of the frames, which end at x = 1012. The fifth column starts
    // at 1480 and ends at 1580, still on the sheet; 100 by 116 keeps the 310 to 360 proportion.
    for (std::size_t i = 0; i < tall.size(); ++i)
        sheet.Draw(ScreenArtRegistry(), tall[i],
                   {1040.0f + 110.0f * static_cast<float>(i % 5), y + 10 + 150.0f * static_cast<float>(i / 5),
                    100, 116},
                   {310, 360});
    ASSERT_TRUE(sheet.SavePng((dir / "screenart_rows.png").string()));
}

// The gallery's page of screen pictures.
class ScreenGallery : public test::EngineFixture {
protected:
    // The order counts: the drivers are picked before the engine starts, and the gallery must be
    // registered with the scene manager before its page can be loaded by name.
    void SetUp() override {
        test::UseDummySdlDrivers();
        EngineFixture::SetUp();
        sky::sdl::RegisterArtGallery(Engine().Scenes());
        Engine().Scenes().LoadSceneNow("ArtGalleryScreens");
    }
    // Gathers the pictures of the sprites in the active scene. Names are normalized, so callers
    // must normalize a path before looking it up, and a picture shown several times appears once.
    std::set<std::string> PicturesShown() {
        std::vector<eng::Sprite*> sprites;
        ActiveScene().Root().GetComponentsInChildren(sprites);
        std::set<std::string> shown;
        for (const eng::Sprite* sprite : sprites) shown.insert(eng::Resources::Normalize(sprite->picture));
        return shown;
    }
};

// Checks one direction only: the page may show other pictures as well.
TEST_F(ScreenGallery, PageShowsEveryScreenPicture) {
    const std::set<std::string> shown = PicturesShown();
    for (const std::string& path : ScreenArtRegistry().Paths())
        EXPECT_TRUE(shown.count(eng::Resources::Normalize(path))) << path << " is missing from the page";
}

TEST_F(ScreenGallery, ReviewPageWhenAsked) {
    const char* out = std::getenv("SKYRALLY_SCREENART_DIR");
    if (!out) GTEST_SKIP() << "set SKYRALLY_SCREENART_DIR to write the gallery page";
    // The page drawn with the whole catalogue plus the screen pictures.
    ArtRegistry art;
    sky::sdl::RegisterCourtArt(art);
    sky::sdl::RegisterInterfaceArt(art);
    sky::sdl::RegisterIconArt(art);
    sky::sdl::RegisterScreenArt(art);
    const sky::sdl::Viewport viewport = sky::sdl::ComputeViewport(1920, 1080);
    // The engine is given the viewport's size before the draw, so that the scene and the renderer
    // work with the same dimensions.
    Engine().ScreenInfo().SetSize(viewport.w, viewport.h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner block ends the scene renderer's life before the SDL renderer it was given is
        // destroyed below.
        sky::sdl::SceneRenderer renderer(soft, art);
        renderer.Draw(Engine(), viewport);
        SDL_RenderPresent(soft);
    }
    const std::string file = (std::filesystem::path(out) / "screenart_gallery_page.png").string();
    EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(surface);
}

}  // namespace
