// Pictures of the shell's screens: the main screen's tiles and badges and the icons of the screens
// they open, and the settings screen's glyphs. Full-colour icons for the tiles (each a little
// object with a dark outline, lit from the upper left like the currencies); white glyphs with a
// dark edge for the settings rows, like the match's sound and vibration glyphs.
#include <cmath>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/ArtShapes.h"
#include "frontend/sdl/Painter.h"

namespace sky::sdl {

using eng::Color;
using eng::Rect;
using eng::Vec2;

namespace {

// Outline colour of the full-colour icons. Shapes lay it down first, as a wide stroke or an
// enlarged copy, and the fill then covers all but the rim; drawn after the fill, it would eat into
// it.
const Color kInk = Color::Hex(0x17142B);

// --- main screen ---------------------------------------------------------------------------------

/// A tile: a rounded card, white so that the sprite's tint colours it, with a lip below and a
/// soft light along its top.
void DrawTile(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    const float r = std::min(w, h) * 0.18f;
    p.FillRoundRect({0, 0, w, h}, r, Color::Hex(0xB8BCC8));
    // The face starts 3.5% up and is 96.5% tall, so it ends level with the base card and leaves
    // only the lip showing: at h = 200 the lip is 7 and the face 193.
    p.FillRoundRectGradient({0, h * 0.035f, w, h * 0.965f}, r, Color::Hex(0xE9EBF1), Color::Hex(0xFFFFFF));
    p.StrokeRoundRect({2, h * 0.035f + 2, w - 4, h * 0.965f - 4}, r - 2, 3, Color::Hex(0xFFFFFF, 0.7f));
    p.FillRoundRect({r * 0.5f, h * 0.74f, w - r, h * 0.16f}, h * 0.08f, Color::Hex(0xFFFFFF, 0.35f));
}

void DrawBadge(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // Set 3 lower than the white disc and one unit larger, so it shows as a shadow of 4 units at
    // the bottom (-51 against -47) and is hidden at the top (45 against 47).
    p.FillCircle({0, -3}, 48, Color::Hex(0x6B0A10));
    p.FillCircle({0, 0}, 47, Color::White());
    const auto disc = Painter::EllipsePoints({0, 0}, {40, 40}, 48);
    p.FillPolygonGradient(disc, {0, -40}, Color::Hex(0xD91E18), {0, 40}, Color::Hex(0xFF5A4E));
    p.StrokeArc({0, 0}, 33, 110, 160, 4, Color::Hex(0xFFFFFF, 0.5f));
}

void DrawPlus(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // Both dark arms go down before either white one. Calling Glyph once per arm would lay the
    // second arm's edge across the white of the first.
    p.StrokeLine({-30, 0}, {30, 0}, 24, kGlyphEdge);
    p.StrokeLine({0, -30}, {0, 30}, 24, kGlyphEdge);
    p.StrokeLine({-30, 0}, {30, 0}, 18, Color::White());
    p.StrokeLine({0, -30}, {0, 30}, 18, Color::White());
}

void DrawPlay(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // The extents run from -24 to 34, 5 units right of centre, which brings the centroid to about
    // x = -4.7; centred extents would leave it near -9.7 and the triangle would look shifted to
    // the left.
    const std::vector<Vec2> play{{-24, -34}, {34, 0}, {-24, 34}};
    p.StrokePolyline(play, 12, Color::Hex(0x0E4A1E, 0.85f), true);
    p.FillPolygon(play, Color::White());
}

/// The player screen: a jersey with a big number.
void DrawTeam(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const std::vector<Vec2> shirt{{-16, 40}, {-44, 26}, {-48, 2}, {-30, -4}, {-30, -42}, {30, -42}, {30, -4},
                                  {48, 2},   {44, 26},  {16, 40}, {8, 30},   {0, 27},    {-8, 30}};
    p.StrokePolyline(shirt, 8, kInk, true);
    p.FillPolygonGradient(shirt, {0, -42}, Color::Hex(0xE0342C), {0, 40}, Color::Hex(0xFF6A4D));
    // The sleeves reuse the shirt's own corner points, so their outer sides follow the outline
    // exactly; moving a sleeve corner means changing both lists.
    const std::vector<Vec2> sleeveL{{-44, 26}, {-48, 2}, {-30, -4}, {-30, 14}};
    p.FillPolygon(sleeveL, Color::Hex(0xB8231C));
    const std::vector<Vec2> sleeveR{{44, 26}, {48, 2}, {30, -4}, {30, 14}};
    p.FillPolygon(sleeveR, Color::Hex(0xB8231C));
    p.StrokePolyline(std::vector<Vec2>{{-16, 40}, {-8, 30}, {0, 27}, {8, 30}, {16, 40}}, 5,
                     Color::Hex(0xFFFFFF), false);
    // "1": a stroke with a flag and a foot.
    p.StrokeLine({2, 16}, {2, -28}, 10, Color::White());
    p.StrokeLine({2, 16}, {-9, 8}, 8, Color::White());
    p.StrokeLine({-8, -28}, {12, -28}, 8, Color::White());
}

/// The shop: a bag with a coin on it.
void DrawShop(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // The handle goes first: its ends at y = 18 lie under the bag, whose top edge is at 22, so it
    // seems to come out from behind.
    p.StrokeArc({0, 18}, 16, 0, 180, 12, kInk);
    p.StrokeArc({0, 18}, 16, 0, 180, 6, Color::Hex(0xFFE2A8));
    const std::vector<Vec2> bag{{-36, 22}, {36, 22}, {42, -40}, {-42, -40}};
    p.StrokePolyline(bag, 8, kInk, true);
    p.FillPolygonGradient(bag, {0, -40}, Color::Hex(0x1E9E44), {0, 22}, Color::Hex(0x5CDB7C));
    p.FillRect({-36, 14, 72, 8}, Color::Hex(0x137533));
    p.FillCircle({0, -12}, 17, Color::Hex(0x8A5200));
    p.FillCircle({0, -11}, 15, Color::Hex(0xFFC531));
    p.StrokeCircle({0, -11}, 10, 2.5f, Color::Hex(0xC98400));
    p.FillRect({-30, -34, 6, 46}, Color::Hex(0xFFFFFF, 0.25f));
}

/// The leaderboard: a podium, the winner's star over the middle step.
void DrawLeaderboard(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // Painted in list order, with the middle step last: the steps are 40 wide and 30 apart, so it
    // overlaps each neighbour by 10 and must cover them. All stand on y = -44, which puts the tops
    // at -10, -20 and 6.
    const struct {
        float x, h;
        Color c;
    } steps[] = {
        {-30, 34, Color::Hex(0xC0C7D6)}, {30, 24, Color::Hex(0xD98C4A)}, {0, 50, Color::Hex(0xFFC531)}};
    for (const auto& s : steps) {
        const Rect r{s.x - 20, -44, 40, s.h};
        p.FillRoundRect({r.x - 3, r.y - 3, r.w + 6, r.h + 6}, 5, kInk);
        p.FillRoundRectGradient(r, 3, Shade(s.c, -0.2f), Shade(s.c, 0.25f));
    }
    std::vector<Vec2> star;
    // Ten points 36 degrees apart, alternating tip and notch from straight up, the same as
    // Star({0, 28}, 19, 8) gives. The lower tips reach about 28 - 15.4 = 12.6, clear of the middle
    // step's top at 6.
    for (int i = 0; i < 10; ++i) {
        const float a = (90.0f + 36.0f * static_cast<float>(i)) * eng::kDegToRad;
        const float r = i % 2 ? 8.0f : 19.0f;
        star.push_back({std::cos(a) * r, 28.0f + std::sin(a) * r});
    }
    p.StrokePolyline(star, 6, Color::Hex(0x6B3B00), true);
    p.FillPolygon(star, Color::Hex(0xFFE066));
    p.StrokeLine({0, -30}, {0, -14}, 5, Color::Hex(0x6B3B00, 0.8f));
}

/// Daily rewards: a gift box with a bow.
void DrawDailyRewards(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const Rect box{-36, -42, 72, 56};
    p.FillRoundRect({box.x - 4, box.y - 4, box.w + 8, box.h + 8}, 8, kInk);
    p.FillRoundRectGradient(box, 6, Color::Hex(0x6A32C9), Color::Hex(0xA46BFF));
    const Rect lid{-42, 10, 84, 20};
    // The lid overlaps the box by 4 and overhangs it by 6 on each side; its ink is drawn over the
    // box, which leaves a dark seam between them.
    p.FillRoundRect({lid.x - 4, lid.y - 4, lid.w + 8, lid.h + 8}, 8, kInk);
    p.FillRoundRectGradient(lid, 6, Color::Hex(0x7E45E0), Color::Hex(0xB98CFF));
    // Runs from the bottom of the box to the top of the lid, -42 + 72 = 30. It follows both fills
    // so that it crosses the seam unbroken.
    p.FillRect({-7, -42, 14, 72}, Color::Hex(0xFFC531));
    // One loop mirrored by the sign of x. Both start at (0, 30), and the knot drawn afterwards
    // covers the place where their outlines meet.
    for (float s : {-1.0f, 1.0f}) {
        const std::vector<Vec2> loop{{0, 30}, {s * 26, 48}, {s * 32, 36}, {s * 12, 30}};
        p.StrokePolyline(loop, 6, kInk, true);
        p.FillPolygon(loop, Color::Hex(0xFFD54F));
    }
    p.FillCircle({0, 31}, 7, Color::Hex(0xE0A800));
    p.FillRect({-32, -36, 6, 40}, Color::Hex(0xFFFFFF, 0.22f));
}

/// Daily tasks: a clipboard with two ticked lines.
void DrawDailyTasks(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const Rect board{-34, -46, 68, 86};
    p.FillRoundRect({board.x - 4, board.y - 4, board.w + 8, board.h + 8}, 10, kInk);
    p.FillRoundRectGradient(board, 8, Color::Hex(0x2B6FD6), Color::Hex(0x5CA0FF));
    p.FillRoundRect({-26, -38, 52, 66}, 5, Color::Hex(0xF4F6FB));
    p.FillRoundRect({-16, 34, 32, 14}, 5, kInk);
    p.FillRoundRect({-13, 36, 26, 10}, 4, Color::Hex(0xC8CCD6));
    for (int i = 0; i < 3; ++i) {
        // Rows sit at y = 16, -4 and -24; the first two get a green tick and the last a grey one,
        // for a task still open.
        const float y = 16.0f - 20.0f * static_cast<float>(i);
        const Color tick = i < 2 ? Color::Hex(0x1E9E44) : Color::Hex(0xB8BCC8);
        p.StrokePolyline(std::vector<Vec2>{{-19, y}, {-14, y - 5}, {-6, y + 5}}, 4.5f, tick, false);
        p.StrokeLine({0, y}, {18, y}, 4.5f, Color::Hex(0x8A92A6));
    }
}

/// The tutorial: the coach's whistle.
void DrawTutorial(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    p.StrokeArc({-6, 6}, 30, 60, 200, 5, Color::Hex(0xFF3B30));
    // Both ink shapes come before either fill, so disc and mouthpiece share one outline with no
    // dark line across the joint.
    p.FillCircle({-8, -10}, 28, kInk);
    p.FillRoundRect({-8, -4, 52, 22}, 8, kInk);
    p.FillCircle({-8, -10}, 24, Color::Hex(0xC8CCD6));
    p.FillRoundRect({-8, 0, 48, 15}, 6, Color::Hex(0xE0E3EC));
    p.FillCircle({-8, -10}, 9, Color::Hex(0x5A6276));
    p.StrokeArc({-8, -10}, 18, 110, 170, 4, Color::Hex(0xFFFFFF, 0.8f));
}

// --- settings glyphs -------------------------------------------------------------------------------

void DrawEdit(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    // The pencil is laid out level along x, point at x = 40, and the rotation tilts the whole
    // drawing, so its parts can use simple upright coordinates.
    p.SetTransform(ctx.IconSpace() * eng::Affine::Rotation(-45));
    // A pencil: body, point and eraser.
    const std::vector<Vec2> body{{-34, -9}, {22, -9}, {22, 9}, {-34, 9}};
    GlyphPoly(p, body);
    const std::vector<Vec2> tip{{22, -9}, {40, 0}, {22, 9}};
    GlyphPoly(p, tip);
    p.FillRect({-34, -9, 10, 18}, Color::Hex(0xFF8A80));
    p.StrokeLine({-24, -9}, {-24, 9}, 3, kGlyphEdge);
}

void DrawBell(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const std::vector<Vec2> bell{{-30, -22}, {-24, -14}, {-22, 12}, {-12, 28}, {0, 32},
                                 {12, 28},   {22, 12},   {24, -14}, {30, -22}};
    GlyphPoly(p, bell);
    p.FillCircle({0, -30}, 9, kGlyphEdge);
    p.FillCircle({0, -30}, 6.5f, Color::White());
    p.FillCircle({0, 36}, 6, kGlyphEdge);
    p.FillCircle({0, 36}, 4, Color::White());
}

void DrawMusic(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // Two quavers joined by a beam.
    for (float x : {-24.0f, 22.0f}) {
        // For x = -24 the head is centred at -30 and the stem stands at -19, on the head's right
        // side. The stems at -19 and 27 also mark the beam's end corners, so heads, stems and beam
        // must move together.
        p.FillEllipse({x - 6, -26}, {15, 11}, kGlyphEdge, 20);
        p.FillEllipse({x - 6, -26}, {12, 8.5f}, Color::White(), 20);
        Glyph(p, {x + 5, -24}, {x + 5, 28}, 6);
    }
    const std::vector<Vec2> beam{{-19, 34}, {27, 42}, {27, 28}, {-19, 20}};
    GlyphPoly(p, beam);
}

void DrawSwipe(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // A fingertip and the arc of its swipe.
    p.StrokeArc({-4, -30}, 52, 35, 115, 12, kGlyphEdge);
    p.StrokeArc({-4, -30}, 52, 35, 115, 7, Color::White());
    const std::vector<Vec2> head{{32, 22}, {44, 8}, {24, 4}};
    GlyphPoly(p, head);
    p.FillCapsule({-14, -40}, 13, {-14, 2}, 13, kGlyphEdge);
    p.FillCapsule({-14, -40}, 10, {-14, 2}, 10, Color::White());
    p.FillCircle({-14, 2}, 6, Color::Hex(0xC8CCD6));
}

}  // namespace

// The draw functions live in an anonymous namespace, so this list is their only way out: a new
// picture needs an entry here.
void RegisterShellArt(ArtRegistry& r) {
    r.Add("UI/Main/Tile", DrawTile);
    r.Add("UI/Main/Badge", DrawBadge);
    r.Add("UI/Main/ic_plus", DrawPlus);
    r.Add("UI/Main/ic_play", DrawPlay);
    r.Add("UI/Main/ic_team", DrawTeam);
    r.Add("UI/Main/ic_shop", DrawShop);
    r.Add("UI/Main/ic_leaderboard", DrawLeaderboard);
    r.Add("UI/Main/ic_daily_rewards", DrawDailyRewards);
    r.Add("UI/Main/ic_daily_tasks", DrawDailyTasks);
    r.Add("UI/Main/ic_tutorial", DrawTutorial);
    r.Add("UI/Settings/ic_edit", DrawEdit);
    r.Add("UI/Settings/ic_notifications", DrawBell);
    r.Add("UI/Settings/ic_music", DrawMusic);
    r.Add("UI/Settings/ic_swipe", DrawSwipe);
}

}  // namespace sky::sdl
