// Pictures of the screens around the match. Icons are drawn in a 100-unit square (IconSpace);
// backgrounds that stretch over rows and cells (league rows, item cells, team frames) are drawn in
// the sprite's own units so their corners stay round at any size.
#include "frontend/sdl/ArtScreens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/ArtShapes.h"
#include "frontend/sdl/Painter.h"

namespace sky::sdl {

using eng::Color;
using eng::Rect;
using eng::Vec2;

namespace {

const Color kInk = Color::Hex(0x141226);
const Color kTrim = Color::Hex(0xFFC93C);

Vec2 Polar(float degrees, float r) {
    const float a = degrees * eng::kDegToRad;
    return {std::cos(a) * r, std::sin(a) * r};
}

/// A four-pointed glint.
void Sparkle(Painter& p, Vec2 c, float r, Color color = Color::Hex(0xFFFFFF, 0.95f)) {
    p.FillPolygon(Star(c, r, r * 0.22f, 4, 90), color);
}

/// The shine every round badge of the interface carries on its upper left.
void Gloss(Painter& p, Vec2 c, float r, float width = 4) {
    p.StrokeArc(c, r, 110, 160, width, Color::Hex(0xFFFFFF, 0.45f));
}

/// Shape points offset outwards by `grow` along the bisectors (good enough for the gentle convex
/// outlines used here, where an exact offset would not show).
std::vector<Vec2> Grown(const std::vector<Vec2>& pts, Vec2 centre, float grow) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (const Vec2 v : pts) {
        const Vec2 d = v - centre;
        const float len = d.Length();
        out.push_back(len > 1e-4f ? v + d * (grow / len) : v);
    }
    return out;
}

/// Draws another picture of the catalogue into a `side`-unit square centred on `centre` of the
/// painter's current space, so screens show the very coins, gems and badges of the rest of the game.
void Inset(const ArtContext& ctx, std::string_view path, Vec2 centre, float side, float degrees = 0) {
    Painter& p = ctx.painter;
    ArtContext sub = ctx;
    sub.picture = p.Transform() * eng::Affine::Translation(centre) * eng::Affine::Rotation(degrees) *
                  eng::Affine::Scale({side, side}) * eng::Affine::Translation({-0.5f, -0.5f});
    sub.size = {1, 1};
    sub.object = nullptr;
    sub.fillMode = eng::Sprite::Fill::None;
    sub.fill = 1.0f;
    sub.param = 0.0f;
    p.Save();
    p.SetTransform(sub.picture);
    ArtRegistry::Default().Draw(path, sub);
    p.Restore();
}

// --- coins, gems and cans (shared by task icons and shop packs) -----------------------------------

/// A stack of coins seen from the side; only the top coin shows its face.
void CoinStack(Painter& p, Vec2 base, int count, float r) {
    const float ry = r * 0.36f, t = r * 0.27f, e = std::max(2.0f, r * 0.12f);
    const Color edge = Color::Hex(0x5A3300);
    for (int i = 0; i < count; ++i) {
        const float y = base.y + t * static_cast<float>(i);
        p.FillEllipse({base.x, y}, {r + e, ry + e}, edge);
        p.FillRect({base.x - r - e, y, 2 * (r + e), t}, edge);
        p.FillEllipse({base.x, y + t}, {r + e, ry + e}, edge);
        auto side = Painter::EllipsePoints({base.x, y}, {r, ry}, 32);
        p.FillPolygonGradient(side, {base.x - r, 0}, Color::Hex(0xF7B733), {base.x + r, 0},
                              Color::Hex(0xB06E00));
        const Vec2 band[] = {{base.x - r, y}, {base.x + r, y}, {base.x + r, y + t}, {base.x - r, y + t}};
        p.FillPolygonGradient(band, {base.x - r, 0}, Color::Hex(0xF7B733), {base.x + r, 0},
                              Color::Hex(0xB06E00));
    }
    const float top = base.y + t * static_cast<float>(count);
    auto face = Painter::EllipsePoints({base.x, top}, {r, ry}, 40);
    p.FillPolygonGradient(face, {base.x - r, top}, Color::Hex(0xFFE07A), {base.x + r, top},
                          Color::Hex(0xF2A900));
    p.StrokeEllipse({base.x, top}, {r * 0.7f, ry * 0.7f}, std::max(1.2f, r * 0.08f), Color::Hex(0xD99100));
}

/// A small coin lying in a heap, seen from the front.
void HeapCoin(Painter& p, Vec2 c, float r) {
    p.FillCircle(c, r + 2, Color::Hex(0x5A3300));
    p.FillCircle(c, r, Color::Hex(0xF2A900));
    p.FillCircle(c + Vec2{-r * 0.12f, r * 0.12f}, r * 0.74f, Color::Hex(0xFFD54A));
    p.FillPolygon(Star(c + Vec2{-r * 0.12f, r * 0.12f}, r * 0.45f, r * 0.2f), Color::Hex(0xFFF1B8));
}

/// A dome of items, back rows first so the front ones lie on top.
void Heap(float width, float height, Vec2 base, float item, const std::function<void(Vec2, int)>& draw) {
    const int rows = std::max(1, static_cast<int>(height / (item * 0.9f)));
    int index = 0;
    for (int row = rows - 1; row >= 0; --row) {
        const float u = static_cast<float>(row) / static_cast<float>(std::max(1, rows - 1));
        const float half = 0.5f * width * std::sqrt(std::max(0.0f, 1.0f - u * u * 0.85f));
        const int n = std::max(1, static_cast<int>(2 * half / (item * 1.3f)) + 1);
        for (int i = 0; i < n; ++i) {
            const float fx =
                n == 1 ? 0.0f : -half + 2 * half * static_cast<float>(i) / static_cast<float>(n - 1);
            const float jitter = ((index * 37) % 7 - 3) * 0.6f;
            draw({base.x + fx + jitter, base.y + height * u * 0.9f + ((index * 13) % 5 - 2) * 0.5f}, index);
            ++index;
        }
    }
}

// --- daily tasks ----------------------------------------------------------------------------------

/// The rounded tile every daily-task icon sits on; its colour tells the kinds of task apart.
void TaskTile(Painter& p, Color c) {
    p.FillRoundRect({-47, -50, 94, 96}, 24, Shade(c, -0.6f));
    p.FillRoundRect({-47, -46, 94, 93}, 24, Shade(c, -0.35f));
    const auto face = Painter::RoundRectPoints({-43, -42, 86, 85}, 20, 8);
    p.FillPolygonGradient(face, {0, -42}, c, {0, 43}, Shade(c, 0.3f));
    p.FillSoftEllipse({-6, 14}, {40, 30}, Color::Hex(0xFFFFFF, 0.16f), Color::Hex(0xFFFFFF, 0));
    p.FillRoundRect({-32, 30, 50, 7}, 3.5f, Color::Hex(0xFFFFFF, 0.3f));
}

using TaskGlyph = void (*)(const ArtContext&);

void TaskIcon(const ArtContext& ctx, Color tile, TaskGlyph glyph) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    TaskTile(p, tile);
    glyph(ctx);
}

/// The green "goes up" badge in the corner of the upgrade tasks.
void UpBadge(Painter& p, Vec2 c, float r) {
    p.FillCircle(c, r + 3, kInk.WithAlpha(0.8f));
    const auto disc = Painter::EllipsePoints(c, {r, r}, 32);
    p.FillPolygonGradient(disc, c - Vec2{0, r}, Color::Hex(0x1E9E44), c + Vec2{0, r}, Color::Hex(0x7CF29A));
    const std::vector<Vec2> arrow{
        c + Vec2{0, r * 0.7f},           c + Vec2{r * 0.62f, 0},           c + Vec2{r * 0.25f, 0},
        c + Vec2{r * 0.25f, -r * 0.62f}, c + Vec2{-r * 0.25f, -r * 0.62f}, c + Vec2{-r * 0.25f, 0},
        c + Vec2{-r * 0.62f, 0}};
    p.FillPolygon(arrow, Color::White());
}

void CoinsGlyph(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    CoinStack(p, {-14, -30}, 5, 17);
    CoinStack(p, {16, -32}, 3, 14);
    Inset(ctx, "UI/Common/ic_coin", {10, 4}, 46, -8);
}

void CrystalsGlyph(const ArtContext& ctx) {
    Inset(ctx, "UI/Common/ic_crystall", {-18, -8}, 40, 14);
    Inset(ctx, "UI/Common/ic_crystall", {20, -10}, 36, -12);
    Inset(ctx, "UI/Common/ic_crystall", {0, 4}, 58);
    Sparkle(ctx.painter, {26, 24}, 8);
}

void GoalGlyph(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    // The ball strikes the ground on the far side: a burst and speed lines behind it.
    p.FillPolygon(Star({4, -4}, 36, 18, 9, 10), Color::Hex(0xFFE27A, 0.9f));
    p.FillPolygon(Star({4, -4}, 26, 14, 9, 30), Color::Hex(0xFFFFFF, 0.85f));
    for (int i = 0; i < 3; ++i) {
        const float o = 9.0f * static_cast<float>(i);
        p.StrokeLine({-34 + o * 0.4f, 30 - o}, {-16 + o * 0.4f, 14 - o}, 4.5f, Color::Hex(0xFFFFFF, 0.8f));
    }
    Inset(ctx, "Ball/Ball", {4, -2}, 42, 20);
}

/// A figure as white limbs with a dark rim (the tiny player of the task icons).
struct Limb {
    Vec2 a;
    Vec2 b;
    float r;
};

void LimbFigure(Painter& p, const std::vector<Limb>& limbs, Vec2 head, float headR) {
    for (const Limb& l : limbs) p.FillCapsule(l.a, l.r + 2.8f, l.b, l.r + 2.8f, kGlyphEdge);
    p.FillCircle(head, headR + 2.8f, kGlyphEdge);
    for (const Limb& l : limbs) p.FillCapsule(l.a, l.r, l.b, l.r, Color::White());
    p.FillCircle(head, headR, Color::White());
}

void GoalBicycleGlyph(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    // Overhead scissor kick: the back to the ground, the kicking foot over the head, high in the air
    // over its shadow.
    p.FillEllipse({4, -38}, {24, 3.5f}, kInk.WithAlpha(0.25f));
    p.StrokeArc({6, 2}, 30, 70, 150, 5, Color::Hex(0xFFFFFF, 0.45f));
    p.StrokeArc({6, 2}, 22, 80, 140, 3.5f, Color::Hex(0xFFFFFF, 0.3f));
    const Vec2 hip{8, -6}, shoulder{-12, -16};
    LimbFigure(p,
               {{hip, shoulder, 7.5f},
                {hip, {6, 12}, 5},
                {{6, 12}, {-6, 26}, 4.5f},
                {hip, {24, 2}, 5},
                {{24, 2}, {32, -12}, 4.5f},
                {shoulder, {-4, -32}, 3.8f},
                {shoulder, {-30, -8}, 3.8f}},
               {-24, -22}, 8.5f);
    Inset(ctx, "Ball/Ball", {-20, 26}, 22, 30);
}

void VideoGlyph(const ArtContext& ctx) {
    Inset(ctx, "UI/Common/ic_ad", {0, -2}, 74);
}

void UpgradeGlyph(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    const std::vector<Vec2> arrow{{0, 34}, {29, 4}, {12, 4}, {12, -32}, {-12, -32}, {-12, 4}, {-29, 4}};
    p.StrokePolyline(arrow, 8, kInk.WithAlpha(0.8f), true);
    p.FillPolygonGradient(arrow, {0, -32}, Color::Hex(0x1E9E44), {0, 34}, Color::Hex(0x9CF7B0));
    const Vec2 shine[] = {{-6, 26}, {-20, 10}, {-7, 10}, {-7, -26}, {-3, -26}, {-3, 14}};
    p.FillPolygon(shine, Color::Hex(0xFFFFFF, 0.5f));
    Sparkle(p, {26, 24}, 8);
    Sparkle(p, {-26, -22}, 6, Color::Hex(0xFFFFFF, 0.7f));
}

/// An upgrade of one skill: the skill's own badge with the green arrow on it.
void SkillUpgrade(const ArtContext& ctx, const char* skillIcon) {
    Inset(ctx, skillIcon, {-3, 3}, 70);
    UpBadge(ctx.painter, {24, -24}, 13);
}

void EnergeticGlyph(const ArtContext& ctx) {
    Inset(ctx, "UI/Common/ic_energy_drink", {0, -2}, 72, -8);
    Sparkle(ctx.painter, {24, 22}, 7);
}

void PlayGlyph(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    // A rally in miniature: the ground, the net, the ball arcing over it.
    p.FillRoundRect({-36, -32, 72, 6}, 3, Color::Hex(0xFFFFFF, 0.9f));
    p.FillRect({-2.5f, -28, 5, 34}, kInk.WithAlpha(0.7f));
    p.FillRect({-1.5f, -28, 3, 33}, Color::White());
    for (int i = 0; i < 4; ++i) {
        const float y = -22.0f + 7.0f * static_cast<float>(i);
        p.StrokeLine({-7, y}, {7, y}, 1.6f, Color::Hex(0xFFFFFF, 0.75f));
    }
    p.StrokeLine({-7, -26}, {-7, 4}, 1.6f, Color::Hex(0xFFFFFF, 0.75f));
    p.StrokeLine({7, -26}, {7, 4}, 1.6f, Color::Hex(0xFFFFFF, 0.75f));
    p.FillRoundRect({-9, 3, 18, 4}, 2, Color::White());
    for (int i = 0; i < 8; ++i) {
        const float u = static_cast<float>(i) / 7.0f;
        const float x = -8 + 38 * u;
        const float y = 22 + 10 * u - 46 * u * u;
        p.FillCircle({x, y}, 2.6f - 1.2f * u, Color::Hex(0xFFFFFF, 0.85f - 0.4f * u));
    }
    Inset(ctx, "Ball/Ball", {-20, 16}, 26, 15);
}

/// A gold cup; used for wins and by nothing else, so it may be grand.
void Trophy(Painter& p, Vec2 c, float s) {
    auto at = [&](float x, float y) { return c + Vec2{x * s, y * s}; };
    const Color edge = Color::Hex(0x5A3000);
    const Color light = Color::Hex(0xFFE58A), dark = Color::Hex(0xD08A00);
    for (float k : {-1.0f, 1.0f}) {
        p.StrokeArc(at(k * 22, 14), 11 * s, k < 0 ? 90.0f : -90.0f, k < 0 ? 270.0f : 90.0f, 8 * s, edge);
        p.StrokeArc(at(k * 22, 14), 11 * s, k < 0 ? 90.0f : -90.0f, k < 0 ? 270.0f : 90.0f, 4 * s, dark);
    }
    std::vector<Vec2> bowl;
    bowl.push_back(at(-26, 30));
    for (int i = 0; i <= 10; ++i) {
        const float a = 180.0f + 180.0f * static_cast<float>(i) / 10.0f;
        bowl.push_back(at(std::cos(a * eng::kDegToRad) * 26, 14 + std::sin(a * eng::kDegToRad) * 24));
    }
    bowl.push_back(at(26, 30));
    p.StrokePolyline(bowl, 6 * s, edge, true);
    p.FillPolygonGradient(bowl, at(-26, 0), light, at(26, 0), dark);
    p.FillRoundRect({at(-5, -16).x, at(-5, -16).y, 10 * s, 8 * s}, 2 * s, edge);
    p.FillRect({at(-3.5f, -14).x, at(-3.5f, -14).y, 7 * s, 6 * s}, dark);
    p.FillRoundRect({at(-18, -32).x, at(-18, -32).y, 36 * s, 16 * s}, 4 * s, edge);
    p.FillRoundRectGradient({at(-15, -29).x, at(-15, -29).y, 30 * s, 10 * s}, 3 * s, dark, light);
    p.FillPolygon(Star(at(0, 14), 11 * s, 5 * s), Color::Hex(0xFFF6D0));
    p.FillRoundRect({at(-20, 22).x, at(-20, 22).y, 6 * s, 6 * s}, 3 * s, Color::Hex(0xFFFFFF, 0.7f));
}

void WinGlyph(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.FillSoftCircle({0, 8}, 40, Color::Hex(0xFFE27A, 0.45f), Color::Hex(0xFFE27A, 0));
    Trophy(p, {0, 0}, 1.0f);
    Sparkle(p, {-28, 24}, 7);
    Sparkle(p, {28, 30}, 5);
}

// --- the match result ------------------------------------------------------------------------------

/// The disc behind a player's head on the result screen: green for the side that won.
void ResultCircle(const ArtContext& ctx, Color c) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    p.FillSoftCircle({0, 0}, 50, c.WithAlpha(0.45f), c.WithAlpha(0));
    p.FillCircle({0, -2}, 46, Shade(c, -0.55f));
    p.FillCircle({0, 0}, 45, Shade(c, 0.55f));
    const auto disc = Painter::EllipsePoints({0, 0}, {41, 41}, 64);
    p.FillPolygonGradient(disc, {0, -41}, Shade(c, -0.25f), {0, 41}, Shade(c, 0.25f));
    p.FillSoftCircle({0, 10}, 34, Color::Hex(0xFFFFFF, 0.22f), Color::Hex(0xFFFFFF, 0));
    p.StrokeCircle({0, 0}, 36, 1.5f, Color::Hex(0xFFFFFF, 0.3f));
    Gloss(p, {0, 0}, 38);
}

void Sign(const ArtContext& ctx, bool plus) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const Color c = plus ? Color::Hex(0x4CD964) : Color::Hex(0xFF453A);
    const Rect bar{-36, -11, 72, 22};
    auto drawBar = [&](const Rect& r, float radius, Color col) { p.FillRoundRect(r, radius, col); };
    const float e = 5;
    drawBar({bar.x - e, bar.y - e - 2, bar.w + 2 * e, bar.h + 2 * e}, 11 + e, kInk.WithAlpha(0.8f));
    if (plus) drawBar({bar.y - e, bar.x - e - 2, bar.h + 2 * e, bar.w + 2 * e}, 11 + e, kInk.WithAlpha(0.8f));
    drawBar(bar, 11, Shade(c, -0.15f));
    if (plus) drawBar({bar.y, bar.x, bar.h, bar.w}, 11, Shade(c, -0.15f));
    drawBar({bar.x + 3, bar.y + 8, bar.w - 6, 10}, 5, Shade(c, 0.2f));
    if (plus) drawBar({bar.y + 3, bar.x + 8, bar.h - 6, bar.w - 12}, 5, Shade(c, 0.2f));
    p.FillRoundRect({bar.x + 8, bar.y + 15, 18, 4}, 2, Color::Hex(0xFFFFFF, 0.6f));
}

// --- league --------------------------------------------------------------------------------------

struct Metal {
    Color dark, mid, light, fieldLow, fieldHigh;
};

const Metal kBronze{Color::Hex(0x6E3515), Color::Hex(0xC07A44), Color::Hex(0xF6BE8A), Color::Hex(0x4A2312),
                    Color::Hex(0x8A4526)};
const Metal kSilver{Color::Hex(0x5D687D), Color::Hex(0xB8C2D1), Color::Hex(0xF7F9FC), Color::Hex(0x24305A),
                    Color::Hex(0x46609A)};
const Metal kGold{Color::Hex(0x8A5400), Color::Hex(0xF2B32A), Color::Hex(0xFFEA9A), Color::Hex(0x7A1522),
                  Color::Hex(0xC5333A)};
const Metal kPlatinum{Color::Hex(0x2F6480), Color::Hex(0x8FDCEB), Color::Hex(0xF0FFFF), Color::Hex(0x24195E),
                      Color::Hex(0x5B45C9)};

enum class League { BRONZE, SILVER, GOLD, PLATINUM };

std::vector<Vec2> ShieldPoints() {
    std::vector<Vec2> pts{{-30, 40}, {0, 46}, {30, 40}, {40, 32}, {40, 0}};
    // The lower sides curve in to the point.
    for (int i = 1; i < 10; ++i) {
        const float u = static_cast<float>(i) / 10.0f;
        pts.push_back({40 * (1 - u * u), -46 * u});
    }
    pts.push_back({0, -46});
    for (int i = 9; i >= 1; --i) {
        const float u = static_cast<float>(i) / 10.0f;
        pts.push_back({-40 * (1 - u * u), -46 * u});
    }
    pts.push_back({-40, 0});
    pts.push_back({-40, 32});
    return pts;
}

/// A wing of layered feathers behind a badge's side (`side` -1 left, +1 right).
void Wing(Painter& p, float side, const Metal& m, int feathers) {
    for (int i = feathers - 1; i >= 0; --i) {
        const float fi = static_cast<float>(i);
        const Vec2 root{side * 30, 18 - 10 * fi};
        const Vec2 tip{side * (55 - 5 * fi), 30 - 14 * fi};
        const Vec2 under{side * (50 - 5 * fi), 14 - 14 * fi};
        const std::vector<Vec2> f{root, tip, under, {side * 30, 8 - 10 * fi}};
        p.StrokePolyline(f, 5, kGlyphEdge, true);
        p.FillPolygonGradient(f, root, m.mid, tip, m.light);
    }
}

/// Laurel branches curving up either side of a badge.
void Laurel(Painter& p, const Metal& m) {
    for (float s : {-1.0f, 1.0f}) {
        // From under the ribbon up along the side, each leaf along the branch.
        for (int i = 0; i < 6; ++i) {
            const float a =
                s < 0 ? 246.0f - 17.0f * static_cast<float>(i) : -66.0f + 17.0f * static_cast<float>(i);
            const Vec2 c = Vec2{0, 2} + Polar(a, 46);
            const float tilt = a + (s < 0 ? -65.0f : 65.0f);
            p.FillEllipse(c, {9.5f, 4.8f}, kGlyphEdge, tilt);
            p.FillEllipse(c, {7.5f, 3.2f}, i % 2 ? m.light : m.mid, tilt);
        }
    }
}

void Crown(Painter& p, const Metal& m) {
    const std::vector<Vec2> crown{{-20, 38}, {20, 38}, {24, 54}, {12, 46}, {0, 58}, {-12, 46}, {-24, 54}};
    p.StrokePolyline(crown, 6, kGlyphEdge, true);
    p.FillPolygonGradient(crown, {0, 38}, m.mid, {0, 58}, m.light);
    for (const Vec2 v : {Vec2{-24, 54}, Vec2{0, 58}, Vec2{24, 54}}) {
        p.FillCircle(v, 4.5f, kGlyphEdge);
        p.FillCircle(v, 3, m.light);
    }
    p.FillCircle({0, 44}, 3.5f, Color::Hex(0xFF4D6D));
}

/// A league division badge: a metal shield with a star, ornaments that grow with the league
/// and, on its ribbon, one star for the third division up to three for the first.
void LeagueBadge(const ArtContext& ctx, League league, int division) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const Metal& m = league == League::BRONZE   ? kBronze
                     : league == League::SILVER ? kSilver
                     : league == League::GOLD   ? kGold
                                                : kPlatinum;
    // Scaled to leave room for wings and crown inside the square.
    p.Scale({0.82f, 0.82f});
    p.Translate({0, -4});
    if (league == League::PLATINUM || league == League::SILVER) {
        Wing(p, -1, m, league == League::PLATINUM ? 3 : 2);
        Wing(p, 1, m, league == League::PLATINUM ? 3 : 2);
    }
    if (league == League::GOLD || league == League::PLATINUM) Laurel(p, m);
    if (league == League::PLATINUM) Crown(p, m);

    const auto shield = ShieldPoints();
    const Vec2 centre{0, 0};
    p.FillPolygon(Grown(shield, centre + Vec2{0, -3}, 5), kInk.WithAlpha(0.85f));
    p.FillPolygonGradient(shield, {0, -46}, m.dark, {0, 46}, m.light);
    const auto field = Grown(shield, centre, -7);
    p.FillPolygonGradient(field, {0, -40}, m.fieldLow, {0, 40}, m.fieldHigh);
    // A bevel: the lit upper rim and a faint sheen across the field.
    std::vector<Vec2> rim(shield.begin(), shield.begin() + 5);
    p.StrokePolyline(rim, 2.5f, m.light.WithAlpha(0.9f));
    const Vec2 sheen[] = {{-32, 34}, {0, 39}, {10, 38}, {-33, -4}};
    p.FillPolygon(sheen, Color::Hex(0xFFFFFF, 0.1f));
    // The emblem.
    p.FillSoftCircle({0, 10}, 26, m.light.WithAlpha(0.35f), m.light.WithAlpha(0));
    const auto star = Star({0, 9}, 23, 10);
    p.StrokePolyline(star, 5, kGlyphEdge, true);
    p.FillPolygonGradient(star, {0, -12}, m.mid, {0, 30}, m.light);
    p.FillPolygon(Star({0, 10}, 11, 5), Color::Hex(0xFFFFFF, 0.55f));
    // The ribbon with the division stars.
    const float ry = -22;
    for (float s : {-1.0f, 1.0f}) {
        const Vec2 tail[] = {
            {s * 36, ry + 6}, {s * 54, ry + 4}, {s * 47, ry - 4}, {s * 54, ry - 12}, {s * 36, ry - 10}};
        p.StrokePolyline(tail, 5, kGlyphEdge, true);
        p.FillPolygon(tail, Shade(m.dark, -0.15f));
    }
    const Rect band{-42, ry - 11, 84, 20};
    p.FillRoundRect({band.x - 2.5f, band.y - 2.5f, band.w + 5, band.h + 5}, 6, kGlyphEdge);
    p.FillRoundRectGradient(band, 4, m.dark, m.mid);
    const int stars = 4 - std::clamp(division, 1, 3);
    for (int i = 0; i < stars; ++i) {
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(stars - 1)) * 20.0f;
        const auto pip = Star({x, ry - 1}, 8.5f, 3.8f);
        p.StrokePolyline(pip, 3, kGlyphEdge, true);
        p.FillPolygon(pip, m.light);
    }
}

/// A row of a table: `fill` from bottom to top, an edge, and an optional highlight rim.
void RowBackground(const ArtContext& ctx, Color low, Color high, Color rim, float rimWidth) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    const float r = std::min(h * 0.3f, std::min(w * 0.1f, 24.0f));
    p.FillRoundRectGradient({0, 0, w, h}, r, low, high);
    if (rimWidth > 0)
        p.StrokeRoundRect({rimWidth * 0.5f, rimWidth * 0.5f, w - rimWidth, h - rimWidth},
                          std::max(0.0f, r - rimWidth * 0.5f), rimWidth, rim);
    // A thin lit line along the top reads as the row's upper bevel.
    const float inset = std::max(r, rimWidth + 2);
    p.FillRoundRect({inset, h - rimWidth - std::max(2.0f, h * 0.05f) - 1, std::max(0.0f, w - 2 * inset),
                     std::max(2.0f, h * 0.05f)},
                    1, Color::Hex(0xFFFFFF, 0.14f));
}

void LeagueRow(const ArtContext& ctx) {
    RowBackground(ctx, Color::Hex(0x161C38, 0.92f), Color::Hex(0x222B52, 0.92f), Color::Hex(0x3A4780, 0.8f),
                  std::max(1.5f, ctx.size.y * 0.025f));
}

void LeagueRowSmall(const ArtContext& ctx) {
    RowBackground(ctx, Color::Hex(0x1B2246, 0.88f), Color::Hex(0x27315E, 0.88f), Color::Hex(0x3A4780, 0.7f),
                  std::max(1.0f, ctx.size.y * 0.02f));
}

/// The player's own row, wherever a table shows it: a bright blue band with a gold rim.
void OwnRow(const ArtContext& ctx) {
    RowBackground(ctx, Color::Hex(0x1F5FD0), Color::Hex(0x4C94FF), kTrim, std::max(2.5f, ctx.size.y * 0.05f));
    Painter& p = ctx.painter;
    const float w = ctx.size.x, h = ctx.size.y;
    // A soft glow at the row's start draws the eye to the place number.
    const float gw = std::min(h * 1.2f, w * 0.25f);
    p.FillSoftEllipse({gw + h * 0.1f, h * 0.5f}, {gw, h * 0.4f}, Color::Hex(0xFFE27A, 0.25f),
                      Color::Hex(0xFFE27A, 0));
    p.FillSoftEllipse({w - gw - h * 0.1f, h * 0.5f}, {gw, h * 0.4f}, Color::Hex(0xFFFFFF, 0.12f),
                      Color::Hex(0xFFFFFF, 0));
}

void HeadCircle(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    p.FillCircle({0, -2}, 48, kInk.WithAlpha(0.6f));
    p.FillCircle({0, 0}, 47, Color::Hex(0x8FA3C8));
    const auto disc = Painter::EllipsePoints({0, 0}, {42, 42}, 64);
    p.FillPolygonGradient(disc, {0, -42}, Color::Hex(0x1E2A57), {0, 42}, Color::Hex(0x3E5597));
    p.FillSoftCircle({0, 12}, 32, Color::Hex(0xFFFFFF, 0.14f), Color::Hex(0xFFFFFF, 0));
    Gloss(p, {0, 0}, 44, 3);
}

// --- player screen ---------------------------------------------------------------------------------

struct TabLook {
    Color fill, detail, edge;
};

void ShirtShape(Painter& p, const TabLook& k) {
    const std::vector<Vec2> shirt{{-11, 30}, {0, 20},    {11, 30}, {30, 22},  {42, 4},  {29, -3}, {24, 6},
                                  {24, -30}, {-24, -30}, {-24, 6}, {-29, -3}, {-42, 4}, {-30, 22}};
    GlyphPoly(p, shirt, k.fill, k.edge);
    p.StrokeLine({-11, 30}, {0, 20}, 3.5f, k.detail);
    p.StrokeLine({0, 20}, {11, 30}, 3.5f, k.detail);
    p.StrokeLine({-40, 1.5f}, {-29, -4}, 4, k.detail, false);
    p.StrokeLine({40, 1.5f}, {29, -4}, 4, k.detail, false);
    p.FillRect({-24, -24, 48, 4}, k.detail);
}

void ShortsShape(Painter& p, const TabLook& k) {
    const std::vector<Vec2> shorts{{-26, 26}, {26, 26}, {32, -24}, {6, -24}, {0, -4}, {-6, -24}, {-32, -24}};
    GlyphPoly(p, shorts, k.fill, k.edge);
    p.FillRect({-26.5f, 17, 53, 8}, k.detail);
    p.StrokeLine({0, 17}, {0, -4}, 2.5f, k.detail);
    p.StrokeLine({-30, -14}, {-5, -14}, 3, k.detail, false);
    p.StrokeLine({30, -14}, {5, -14}, 3, k.detail, false);
}

void SockShape(Painter& p, Vec2 o, const TabLook& k, Color fill) {
    const std::vector<Vec2> sock{o + Vec2{-11, 30}, o + Vec2{9, 30},   o + Vec2{9, -6},   o + Vec2{24, -12},
                                 o + Vec2{28, -20}, o + Vec2{24, -28}, o + Vec2{-4, -28}, o + Vec2{-11, -18}};
    GlyphPoly(p, sock, fill, k.edge);
    p.FillRect({o.x - 11, o.y + 20, 20, 4}, k.detail);
    p.FillRect({o.x - 11, o.y + 12, 20, 4}, k.detail);
    p.FillRoundRect({o.x + 12, o.y - 28, 16, 12}, 5, k.detail);
}

void SocksShape(Painter& p, const TabLook& k) {
    SockShape(p, {-10, 4}, k, Shade(k.fill, -0.2f));
    SockShape(p, {6, -2}, k, k.fill);
}

void BumpsShape(Painter& p, const TabLook& k) {
    for (float y : {14.0f, -16.0f}) {
        p.FillRoundRect({-32, y - 4.5f, 64, 9}, 4.5f, k.edge);
        p.FillRoundRect({-30, y - 3, 60, 6}, 3, k.detail);
    }
    const auto pad = Painter::RoundRectPoints({-20, -32, 40, 64}, 17, 6);
    GlyphPoly(p, pad, k.fill, k.edge);
    p.FillEllipse({0, 2}, {13, 16}, k.detail);
    p.FillEllipse({-3, 6}, {6, 7}, k.fill.WithAlpha(0.6f));
    for (float y : {22.0f, -22.0f}) p.FillRect({-20, y - 1, 40, 2}, k.detail);
}

/// A pentagon with its outer corners pulled onto the ball's outline, so panels at the edge look
/// cut by it.
std::vector<Vec2> BallPanel(Vec2 c, float r, float degrees, float ballRadius) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 5; ++i) {
        Vec2 v = c + Polar(degrees + 72.0f * static_cast<float>(i), r);
        const float len = v.Length();
        if (len > ballRadius) v = v * (ballRadius / len);
        pts.push_back(v);
    }
    return pts;
}

void BallShape(Painter& p, const TabLook& k) {
    const float R = 30;
    p.FillCircle({0, 0}, R + 3, k.edge);
    p.FillCircle({0, 0}, R, k.fill);
    p.FillPolygon(BallPanel({0, 0}, 10, 90, R), k.detail);
    for (int i = 0; i < 5; ++i) {
        const float a = 90.0f + 72.0f * static_cast<float>(i);
        // Seams from the middle panel out to the ones at the rim, and between those.
        p.StrokeLine(Polar(a, 10), Polar(a, 19), 2.2f, k.detail);
        p.StrokeLine(Polar(a + 36, 22.5f), Polar(a + 36, R), 2.2f, k.detail);
        p.FillPolygon(BallPanel(Polar(a, 27), 9, a + 180, R), k.detail);
    }
    p.FillCircle({-11, 13}, 5, Color::Hex(0xFFFFFF, 0.25f));
}

void HeadShape(Painter& p, const TabLook& k) {
    p.FillPie({0, -32}, 33, 0, 180, k.edge);
    p.FillCircle({0, 10}, 19, k.edge);
    p.FillPie({0, -30}, 29, 0, 180, k.fill);
    p.FillCircle({0, 10}, 19, k.edge);
    p.FillCircle({0, 10}, 15.5f, k.fill);
    // The hair cap and the shirt's collar keep the silhouette a player, not a pawn.
    p.FillPie({0, 12}, 16, 15, 165, k.detail);
    p.FillPie({0, -4}, 10, 200, 340, k.detail);
}

using TabGlyph = void (*)(Painter&, const TabLook&);

/// A tab of the player screen. The normal look is a dim plate with a grey glyph; the selected one
/// lights up orange with a white glyph, so the open tab reads at a glance.
void PlayerTab(const ArtContext& ctx, TabGlyph glyph, bool selected) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    if (selected) {
        p.FillSoftCircle({0, 0}, 52, Color::Hex(0xFFB020, 0.45f), Color::Hex(0xFFB020, 0));
        p.FillRoundRect({-44, -47, 88, 90}, 22, Color::Hex(0x8A3C00));
        const auto face = Painter::RoundRectPoints({-44, -43, 88, 87}, 22, 8);
        p.FillPolygonGradient(face, {0, -43}, Color::Hex(0xFF7A00), {0, 44}, Color::Hex(0xFFC93C));
        p.StrokeRoundRect({-42, -41, 84, 83}, 20, 2.5f, Color::Hex(0xFFF1C4, 0.9f));
        p.FillRoundRect({-30, 28, 44, 7}, 3.5f, Color::Hex(0xFFFFFF, 0.35f));
        p.Save();
        p.Scale({0.8f, 0.8f});
        glyph(p, {Color::White(), Color::Hex(0xE86A00), kGlyphEdge});
        p.Restore();
    } else {
        p.FillRoundRect({-44, -45, 88, 89}, 22, Color::Hex(0x0B0F22, 0.7f));
        p.FillRoundRectGradient({-42, -42, 84, 84}, 20, Color::Hex(0x1F274A, 0.92f),
                                Color::Hex(0x2E3A6A, 0.92f));
        p.StrokeRoundRect({-41, -41, 82, 82}, 19, 1.5f, Color::Hex(0x5A6AA8, 0.6f));
        p.Save();
        p.Scale({0.72f, 0.72f});
        glyph(p, {Color::Hex(0x9AA6C8), Color::Hex(0x5E6A90), Color::Hex(0x0B0F22, 0.6f)});
        p.Restore();
    }
}

/// An item cell: a card with a spotlight on the floor where the item stands.
void SkinCell(const ArtContext& ctx, bool selected) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y, m = std::min(w, h);
    const float r = m * 0.1f, rim = std::max(2.0f, m * (selected ? 0.028f : 0.012f));
    const float lip = m * 0.02f;
    p.FillRoundRect({0, 0, w, h}, r, Color::Hex(0x070A18, 0.7f));
    const Rect card{0, lip, w, h - lip};
    if (selected)
        p.FillRoundRectGradient(card, r, Color::Hex(0x2456B8), Color::Hex(0x4F8FF0));
    else
        p.FillRoundRectGradient(card, r, Color::Hex(0x18204A), Color::Hex(0x2C3A72));
    // The spotlight: a cone from the top and a pool of light on the floor.
    const Vec2 cone[] = {{w * 0.38f, h}, {w * 0.62f, h}, {w * 0.86f, h * 0.2f}, {w * 0.14f, h * 0.2f}};
    p.FillPolygonGradient(cone, {0, h}, Color::Hex(0xFFFFFF, selected ? 0.14f : 0.08f), {0, h * 0.2f},
                          Color::Hex(0xFFFFFF, 0.0f));
    p.FillSoftEllipse({0.5f * w, 0.2f * h}, {0.4f * w, 0.07f * h},
                      Color::Hex(0xFFFFFF, selected ? 0.3f : 0.16f), Color::Hex(0xFFFFFF, 0));
    if (selected)
        // A warm glow just inside the gold rim.
        for (int i = 1; i <= 4; ++i) {
            const float d = rim * (0.5f + static_cast<float>(i));
            p.StrokeRoundRect({d, d, w - 2 * d, h - 2 * d}, std::max(0.0f, r - d), rim,
                              Color::Hex(0xFFC93C, 0.22f / static_cast<float>(i)));
        }
    p.StrokeRoundRect({rim * 0.5f, rim * 0.5f, w - rim, h - rim}, std::max(0.0f, r - rim * 0.5f), rim,
                      selected ? kTrim : Color::Hex(0x4A5EA8, 0.8f));
    p.FillRoundRect({r, h - rim - m * 0.05f, w - 2 * r, m * 0.025f}, m * 0.0125f,
                    Color::Hex(0xFFFFFF, 0.18f));
    if (selected) {
        Sparkle(p, {w * 0.86f, h * 0.9f}, m * 0.05f);
        Sparkle(p, {w * 0.12f, h * 0.78f}, m * 0.03f, Color::Hex(0xFFFFFF, 0.7f));
    }
}

/// A padlock: the mark of an item the player's level does not reach yet.
void Lock(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    p.FillSoftCircle({0, -6}, 50, Color::Hex(0x000000, 0.35f), Color::Hex(0x000000, 0));
    // The shackle: a thick arch, dark edge first.
    p.StrokeArc({0, 10}, 22, 0, 180, 15, kGlyphEdge);
    p.StrokeLine({-22, 10}, {-22, -4}, 15, kGlyphEdge);
    p.StrokeLine({22, 10}, {22, -4}, 15, kGlyphEdge);
    p.StrokeArc({0, 10}, 22, 0, 180, 9, Color::Hex(0xB9C3D6));
    p.StrokeLine({-22, 10}, {-22, -4}, 9, Color::Hex(0xB9C3D6));
    p.StrokeLine({22, 10}, {22, -4}, 9, Color::Hex(0x8D97AC));
    p.StrokeArc({0, 10}, 22, 95, 165, 3, Color::Hex(0xFFFFFF, 0.8f));
    // The body, gold like the frames, with its keyhole.
    p.FillRoundRect({-36, -44, 72, 56}, 12, kGlyphEdge);
    p.FillRoundRectGradient({-33, -41, 66, 50}, 10, Color::Hex(0xE08A00), Color::Hex(0xFFD45A));
    p.FillRoundRect({-26, 0, 52, 5}, 2.5f, Color::Hex(0xFFFFFF, 0.4f));
    p.FillCircle({0, -12}, 7, Color::Hex(0x3A2200));
    const Vec2 slot[] = {{-4, -14}, {4, -14}, {6, -30}, {-6, -30}};
    p.FillPolygon(slot, Color::Hex(0x3A2200));
}

enum class FramePart { START, MIDDLE, END };

/// One cell's share of the frame around the player's team: the first cell closes it on the left,
/// the last on the right, the ones between carry the rails, so neighbouring cells join into one.
void TeamFrame(const ArtContext& ctx, FramePart part) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y, m = std::min(w, h);
    const float t = std::max(3.0f, m * 0.03f), e = t * 0.45f, r = m * 0.1f;
    // Far enough in that the label plate on the top rail stays inside the cell.
    const float in = t * 1.6f + e;
    const float y0 = in, y1 = h - in;
    std::vector<std::vector<Vec2>> strokes;
    if (part == FramePart::MIDDLE) {
        strokes.push_back({{0, y1}, {w, y1}});
        strokes.push_back({{0, y0}, {w, y0}});
    } else {
        // A bracket: along the top rail from the open side, round the closed side, back along the
        // bottom rail.
        const bool left = part == FramePart::START;
        const float open = left ? w : 0.0f, side = left ? in : w - in;
        std::vector<Vec2> bracket{{open, y1}};
        auto corner = [&](Vec2 c, float a0, float a1) {
            for (int i = 0; i <= 8; ++i)
                bracket.push_back(c + Polar(a0 + (a1 - a0) * static_cast<float>(i) / 8.0f, r));
        };
        if (left) {
            corner({side + r, y1 - r}, 90, 180);
            corner({side + r, y0 + r}, 180, 270);
        } else {
            corner({side - r, y1 - r}, 90, 0);
            corner({side - r, y0 + r}, 0, -90);
        }
        bracket.push_back({open, y0});
        strokes.push_back(bracket);
    }
    for (const auto& s : strokes) p.StrokePolyline(s, t + 2 * e, kGlyphEdge);
    for (const auto& s : strokes) p.StrokePolyline(s, t, kTrim);
    // A lit line along the top of each rail.
    p.StrokeLine({part == FramePart::START ? in + r : 0.0f, y1 + t * 0.22f},
                 {part == FramePart::END ? w - in - r : w, y1 + t * 0.22f}, t * 0.22f,
                 Color::Hex(0xFFF1C4, 0.9f), false);
    // Studs along the rails pick up the gold trim of the gates.
    const int studs = std::max(2, static_cast<int>(w / (m * 0.25f)));
    for (int i = 0; i < studs; ++i) {
        const float x = (static_cast<float>(i) + 0.5f) * w / static_cast<float>(studs);
        if ((part == FramePart::START && x < r + in) || (part == FramePart::END && x > w - r - in)) continue;
        for (float y : {y0, y1}) {
            p.FillCircle({x, y}, t * 0.3f, Color::Hex(0x8A5A00));
            p.FillCircle({x - t * 0.08f, y + t * 0.08f}, t * 0.14f, Color::Hex(0xFFF1C4));
        }
    }
    if (part == FramePart::START) {
        // A plate on the top rail for the team's label.
        const Rect plate{in + r * 0.6f, y1 - t * 1.4f, std::min(w * 0.62f, m * 0.7f), t * 2.8f};
        p.FillRoundRect({plate.x - e, plate.y - e, plate.w + 2 * e, plate.h + 2 * e}, plate.h * 0.5f + e,
                        kGlyphEdge);
        p.FillRoundRectGradient(plate, plate.h * 0.5f, Color::Hex(0xE8590C), kTrim);
        p.FillRoundRect(
            {plate.x + plate.h * 0.4f, plate.y + plate.h * 0.58f, plate.w - plate.h * 0.8f, plate.h * 0.18f},
            plate.h * 0.09f, Color::Hex(0xFFFFFF, 0.4f));
    }
}

// --- shop packs ----------------------------------------------------------------------------------

/// The glow and glints behind a pack, growing with its size so the best deal shines most.
void PackGlow(Painter& p, int n) {
    const float k = static_cast<float>(n) / 6.0f;
    p.FillSoftCircle({0, 0}, 34 + 16 * k, Color::Hex(0xFFE27A, 0.15f + 0.35f * k), Color::Hex(0xFFE27A, 0));
    if (n >= 3) {
        const int rays = 12;
        for (int i = 0; i < rays; ++i) {
            const float a = 360.0f * static_cast<float>(i) / rays + 7.5f;
            const Vec2 ray[] = {Polar(a - 5, 18), Polar(a, 30 + 20 * k), Polar(a + 5, 18)};
            p.FillPolygon(ray, Color::Hex(0xFFF2B0, 0.1f + 0.15f * k));
        }
    }
}

/// A wooden chest, lid up, with `loot` drawn heaped inside.
void Chest(Painter& p, const std::function<void()>& loot) {
    const Color wood = Color::Hex(0x8B4A22), woodDark = Color::Hex(0x5A2C12), edge = Color::Hex(0x2A1408);
    // The lid stands open behind the loot.
    const Vec2 lid[] = {{-42, 4}, {42, 4}, {36, 36}, {-36, 36}};
    p.StrokePolyline(lid, 6, edge, true);
    p.FillPolygonGradient(lid, {0, 4}, woodDark, {0, 36}, Shade(woodDark, 0.15f));
    p.FillRect({-36, 28, 72, 5}, Color::Hex(0xC98400));
    p.FillSoftEllipse({0, 12}, {40, 20}, Color::Hex(0xFFE27A, 0.6f), Color::Hex(0xFFE27A, 0));
    loot();
    // The body in front.
    p.FillRoundRect({-46, -46, 92, 54}, 7, edge);
    p.FillRoundRectGradient({-43, -43, 86, 48}, 5, Shade(wood, -0.2f), Shade(wood, 0.1f));
    for (int i = 1; i < 3; ++i)
        p.FillRect({-43, -43 + 16.0f * static_cast<float>(i), 86, 1.6f}, woodDark.WithAlpha(0.7f));
    p.FillRect({-43, -2, 86, 7}, Color::Hex(0xC98400));
    p.FillRect({-43, 3, 86, 2}, Color::Hex(0xFFE07A));
    for (float x : {-30.0f, 30.0f}) {
        p.FillRect({x - 5, -43, 10, 48}, Color::Hex(0xC98400));
        p.FillRect({x - 5, -43, 3, 48}, Color::Hex(0xFFE07A, 0.7f));
    }
    p.FillRoundRect({-9, -22, 18, 20}, 4, edge);
    p.FillRoundRectGradient({-7, -20, 14, 16}, 3, Color::Hex(0xC98400), Color::Hex(0xFFE07A));
    p.FillCircle({0, -10}, 2.6f, edge);
    p.FillRect({-1, -17, 2, 6}, edge);
}

void CoinPack(const ArtContext& ctx, int n) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    PackGlow(p, n);
    if (n >= 6) {
        Chest(p, [&] { Heap(76, 24, {0, 8}, 11, [&](Vec2 c, int) { HeapCoin(p, c, 7.5f); }); });
        Sparkle(p, {-30, 34}, 8);
        Sparkle(p, {32, 28}, 6);
        Sparkle(p, {10, 40}, 5);
        return;
    }
    if (n == 5) {
        // A sack tied at the neck, coins spilling at its foot.
        const Color sack = Color::Hex(0xC48A4E), edge = Color::Hex(0x3A2210);
        std::vector<Vec2> bag = Painter::EllipsePoints({0, -14}, {36, 30}, 40);
        p.FillPolygon(Grown(bag, {0, -14}, 4), edge);
        p.FillPolygonGradient(bag, {-36, 0}, Shade(sack, 0.25f), {36, 0}, Shade(sack, -0.3f));
        const Vec2 neck[] = {{-14, 10}, {14, 10}, {24, 34}, {8, 28}, {0, 36}, {-8, 28}, {-24, 34}};
        p.StrokePolyline(neck, 6, edge, true);
        p.FillPolygonGradient(neck, {0, 10}, Shade(sack, -0.2f), {0, 36}, Shade(sack, 0.2f));
        p.FillRoundRect({-17, 8, 34, 8}, 4, edge);
        p.FillRoundRect({-15, 9.5f, 30, 5}, 2.5f, Color::Hex(0xE8C07A));
        Inset(ctx, "UI/Common/ic_coin", {0, -16}, 38);
        CoinStack(p, {-32, -44}, 2, 11);
        for (const Vec2 c : {Vec2{30, -40}, Vec2{40, -34}, Vec2{20, -44}}) HeapCoin(p, c, 7);
        Sparkle(p, {30, 26}, 7);
        return;
    }
    // Stacks of coins, more and taller with the pack, and the face of one big coin: standing in
    // front of a small pack, behind a big one.
    struct Stack {
        float x, y;
        int coins;
    };
    struct Pile {
        float radius;
        Vec2 coin;
        float coinSide;
        bool coinBehind;
        std::vector<Stack> stacks;  // back to front
    };
    static const std::array<Pile, 4> kPiles{{
        {15, {16, -20}, 40, false, {{-8, -36, 4}}},
        {14, {24, -20}, 40, false, {{-14, -28, 6}, {4, -38, 3}}},
        {13, {0, 8}, 46, true, {{-22, -30, 6}, {22, -30, 5}, {-8, -40, 3}, {12, -42, 2}}},
        {12, {0, 12}, 50, true, {{-28, -28, 6}, {0, -26, 8}, {28, -28, 5}, {-14, -40, 3}, {14, -40, 4}}},
    }};
    const Pile& pile = kPiles[static_cast<std::size_t>(std::clamp(n, 1, 4) - 1)];
    // The small piles sit low; lift them to the middle of the picture.
    if (n <= 2) p.Translate({0, n == 1 ? 12.0f : 8.0f});
    if (pile.coinBehind) Inset(ctx, "UI/Common/ic_coin", pile.coin, pile.coinSide, -8);
    for (const Stack& st : pile.stacks) CoinStack(p, {st.x, st.y}, st.coins, pile.radius);
    if (!pile.coinBehind) Inset(ctx, "UI/Common/ic_coin", pile.coin, pile.coinSide, -12);
    if (n >= 2) Sparkle(p, {-30, 26}, 7);
    if (n >= 3) Sparkle(p, {34, 32}, 5);
}

void CrystalPack(const ArtContext& ctx, int n) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    PackGlow(p, n);
    if (n >= 6) {
        Chest(p, [&] {
            Heap(74, 22, {0, 9}, 12, [&](Vec2 c, int i) {
                Inset(ctx, "UI/Common/ic_crystall", c, 18, static_cast<float>((i * 29) % 40 - 20));
            });
            Inset(ctx, "UI/Common/ic_crystall", {2, 26}, 30, 6);
        });
        Sparkle(p, {-30, 34}, 8);
        Sparkle(p, {32, 30}, 6);
        return;
    }
    // Gems in a pile that grows with the pack, the biggest one in front.
    struct Gem {
        Vec2 c;
        float side, tilt;
    };
    static const std::array<std::vector<Gem>, 5> kPiles{{
        {{{0, 0}, 70, 0}},
        {{{-16, 6}, 50, 14}, {{12, -4}, 62, -8}},
        {{{-22, 2}, 44, 18}, {{22, 2}, 44, -16}, {{0, -6}, 60, 0}},
        {{{-24, 10}, 38, 20}, {{24, 12}, 36, -18}, {{-14, -12}, 44, 8}, {{16, -12}, 46, -8}, {{0, 4}, 56, 0}},
        {{{-30, 8}, 34, 24},
         {{30, 10}, 34, -20},
         {{-10, 22}, 34, 10},
         {{12, 24}, 32, -10},
         {{-20, -14}, 42, 10},
         {{20, -14}, 42, -10},
         {{0, 0}, 56, 0}},
    }};
    for (const Gem& g : kPiles[static_cast<std::size_t>(std::clamp(n, 1, 5) - 1)])
        Inset(ctx, "UI/Common/ic_crystall", g.c, g.side, g.tilt);
    if (n >= 2) Sparkle(p, {30, 32}, 7);
    if (n >= 4) Sparkle(p, {-34, -26}, 5);
}

void DrinkPack(const ArtContext& ctx, int n) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    PackGlow(p, n);
    if (n >= 6) {
        // A carrier of six: the back row shows above the box, the box carries the bolt.
        for (int i = 0; i < 3; ++i)
            Inset(ctx, "UI/Common/ic_energy_drink", {-24.0f + 24.0f * static_cast<float>(i), 14}, 50);
        const Color box = Color::Hex(0x1E7A3A), edge = Color::Hex(0x0A2612);
        p.FillRoundRect({-46, -46, 92, 52}, 8, edge);
        p.FillRoundRectGradient({-43, -43, 86, 46}, 6, Shade(box, -0.15f), Shade(box, 0.2f));
        p.FillRect({-43, -4, 86, 6}, Color::Hex(0xFFD23F));
        const Vec2 bolt[] = {{4, -6}, {-10, -24}, {-1, -24}, {-6, -40}, {10, -20}, {1, -20}};
        p.StrokePolyline(bolt, 4, Color::Hex(0x6B3B00), true);
        p.FillPolygon(bolt, Color::Hex(0xFFD23F));
        p.FillRoundRect({-36, -38, 8, 28}, 4, Color::Hex(0xFFFFFF, 0.18f));
        Sparkle(p, {-34, 36}, 7);
        Sparkle(p, {36, 30}, 6);
        return;
    }
    // Cans side by side, the middle one in front.
    static const std::array<std::vector<Vec2>, 5> kCans{{
        {{0, 0}},
        {{-15, 2}, {15, -2}},
        {{-24, 4}, {24, 4}, {0, -4}},
        {{-30, 6}, {-10, 8}, {10, 8}, {30, 6}},
        {{-32, 8}, {32, 8}, {-16, 2}, {16, 2}, {0, -6}},
    }};
    const auto& cans = kCans[static_cast<std::size_t>(std::clamp(n, 1, 5) - 1)];
    const float side = n == 1 ? 80.0f : n == 2 ? 68.0f : 60.0f;
    for (std::size_t i = 0; i < cans.size(); ++i)
        Inset(ctx, "UI/Common/ic_energy_drink", cans[i], side,
              cans.size() > 1 ? (cans[i].x > 0 ? -6.0f : 6.0f) : -6.0f);
    if (n >= 2) Sparkle(p, {34, 34}, 6);
}

// --- tutorial coach --------------------------------------------------------------------------------

/// The coach in a round portrait: cap, whistle on a cord, tracksuit. `happy` is the success
/// portrait: a wide grin and a thumb up.
void Coach(const ArtContext& ctx, bool happy) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const Color skin = Color::Hex(0xE3A77E), skinDark = Shade(skin, -0.18f);
    const Color hair = Color::Hex(0x6B5A4E), cap = Color::Hex(0x1D2A4D), jacket = Color::Hex(0xD63A3A);
    const Color ink = Color::Hex(0x1A1626);
    const Color back0 = happy ? Color::Hex(0x2FA84F) : Color::Hex(0x2F6FE0);
    const Color back1 = happy ? Color::Hex(0x9CF7B0) : Color::Hex(0x8EC5FF);
    p.Scale({0.96f, 0.96f});
    // The frame.
    p.FillCircle({0, -2}, 50, kInk.WithAlpha(0.7f));
    p.FillCircle({0, 0}, 49, kTrim);
    p.FillCircle({0, 0}, 45, Color::Hex(0x8A5A00));
    const auto disc = Painter::EllipsePoints({0, 0}, {44, 44}, 72);
    p.FillPolygonGradient(disc, {0, -44}, back0, {0, 44}, back1);
    if (happy)
        for (int i = 0; i < 10; ++i) {
            const float a = 36.0f * static_cast<float>(i) + 10;
            const Vec2 ray[] = {Polar(a - 7, 20), Polar(a, 43), Polar(a + 7, 20)};
            p.FillPolygon(ray, Color::Hex(0xFFFFFF, 0.16f));
        }
    // Jacket: the shoulders, cut by the frame's circle at the bottom.
    std::vector<Vec2> body;
    for (int i = 0; i <= 20; ++i) body.push_back(Polar(-28.0f - 124.0f * static_cast<float>(i) / 20.0f, 44));
    for (const Vec2 v :
         {Vec2{-36, -14}, Vec2{-26, -8}, Vec2{-10, -5}, Vec2{10, -5}, Vec2{26, -8}, Vec2{36, -14}})
        body.push_back(v);
    p.StrokePolyline(body, 5, ink, true);
    p.FillPolygonGradient(body, {0, -44}, Shade(jacket, -0.25f), {0, -5}, Shade(jacket, 0.15f));
    for (float s : {-1.0f, 1.0f}) {
        p.StrokeLine({s * 24, -8.5f}, {s * 31, -30}, 3, Color::White());
        p.StrokeLine({s * 29.5f, -10.5f}, {s * 35.5f, -25}, 3, Color::White());
    }
    // Neck, collar and zip.
    p.FillRoundRect({-9, -12, 18, 16}, 6, ink);
    p.FillRoundRect({-7, -11, 14, 15}, 5, skinDark);
    const Vec2 collarL[] = {{-14, -5}, {-2, -9}, {-6, -18}};
    const Vec2 collarR[] = {{14, -5}, {2, -9}, {6, -18}};
    p.FillPolygon(collarL, Color::White());
    p.FillPolygon(collarR, Color::White());
    p.StrokeLine({0, -12}, {0, -44}, 2, Shade(jacket, -0.5f));
    // The whistle on its cord.
    p.StrokeLine({-7, -8}, {4, -26}, 1.8f, Color::Hex(0xFFD23F));
    p.StrokeLine({7, -8}, {4, -26}, 1.8f, Color::Hex(0xFFD23F));
    p.FillRoundRect({0, -32, 14, 8}, 3, ink);
    p.FillRoundRect({1.2f, -31, 11.6f, 6}, 2.5f, Color::Hex(0xD8DCE6));
    p.FillCircle({4, -28}, 4.5f, ink);
    p.FillCircle({4, -28}, 3.4f, Color::Hex(0xEEF1F6));
    // Head.
    const Vec2 h{0, 14};
    for (float s : {-1.0f, 1.0f}) {
        p.FillEllipse(h + Vec2{s * 22, -2}, {6.5f, 8}, ink);
        p.FillEllipse(h + Vec2{s * 22, -2}, {5, 6.5f}, skin);
        p.FillEllipse(h + Vec2{s * 22, -2}, {2.2f, 3.5f}, skinDark);
    }
    p.FillEllipse(h, {23.5f, 26}, ink);
    p.FillEllipse(h, {21.5f, 24}, skin);
    p.FillSoftEllipse(h + Vec2{0, -10}, {18, 12}, skinDark.WithAlpha(0.4f), skinDark.WithAlpha(0));
    // Sideburns below the cap.
    for (float s : {-1.0f, 1.0f}) p.FillRoundRect({s > 0 ? 16.0f : -21.0f, h.y - 2, 5, 10}, 2, hair);
    // Cap: crown, band, peak seen from the front.
    p.FillPie(h + Vec2{0, 5}, 24.5f, 0, 180, ink);
    p.FillPie(h + Vec2{0, 5}, 22.5f, 0, 180, cap);
    p.FillEllipse(h + Vec2{0, 5}, {28, 6.5f}, ink);
    p.FillEllipse(h + Vec2{0, 5.5f}, {26, 4.8f}, Shade(cap, 0.18f));
    p.FillCircle(h + Vec2{0, 27.5f}, 2.6f, Shade(cap, 0.3f));
    p.FillCircle(h + Vec2{0, 16}, 6, Color::White());
    p.FillPolygon(Star(h + Vec2{0, 16}, 4.5f, 2), Color::Hex(0xD63A3A));
    p.StrokeArc(h + Vec2{0, 5}, 20, 110, 150, 2.5f, Color::Hex(0xFFFFFF, 0.35f));
    // Face.
    const float browLift = happy ? 2.5f : 0.0f;
    for (float s : {-1.0f, 1.0f}) {
        const Vec2 eye = h + Vec2{s * 8.5f, -3};
        if (happy) {
            p.StrokeArc(eye + Vec2{0, -2}, 4.5f, 20, 160, 2.6f, ink);
        } else {
            p.FillEllipse(eye, {3.8f, 4.6f}, Color::White());
            p.FillEllipse(eye + Vec2{0.6f, -0.5f}, {2.4f, 3.1f}, ink);
            p.FillCircle(eye + Vec2{1.2f, 0.8f}, 0.9f, Color::White());
        }
        p.StrokeLine(eye + Vec2{-s * 4.5f, 6.5f + browLift}, eye + Vec2{s * 4.5f, 7.5f + browLift * 0.5f},
                     2.6f, Shade(hair, -0.3f));
        p.FillSoftCircle(h + Vec2{s * 13, -11}, 5.5f, Color::Hex(0xF07A7A, 0.4f), Color::Hex(0xF07A7A, 0));
    }
    p.FillEllipse(h + Vec2{0, -9}, {4, 3.6f}, skinDark);
    p.FillCircle(h + Vec2{-1, -8}, 1.2f, Color::Hex(0xFFFFFF, 0.4f));
    // Moustache over the mouth.
    const Vec2 mouth = h + Vec2{0, -17};
    if (happy) {
        std::vector<Vec2> grin{mouth + Vec2{-9, 1.5f}};
        for (int i = 0; i <= 10; ++i)
            grin.push_back(mouth + Polar(180.0f + 18.0f * static_cast<float>(i), 9) * 1.0f);
        p.FillPolygon(grin, Color::Hex(0x5A1624));
        p.FillRect({mouth.x - 7, mouth.y - 1.5f, 14, 3}, Color::White());
        p.FillEllipse(mouth + Vec2{0, -6}, {4, 2}, Color::Hex(0xE0606E));
    } else {
        p.FillEllipse(mouth + Vec2{0, -2}, {5, 4.5f}, Color::Hex(0x5A1624));
        p.FillEllipse(mouth + Vec2{0, -4.5f}, {3, 1.6f}, Color::Hex(0xE0606E));
    }
    for (float s : {-1.0f, 1.0f}) p.FillEllipse(mouth + Vec2{s * 5, 3.5f}, {6.5f, 3}, hair, s * -12.0f);
    if (happy) {
        // A thumb up at the lower right.
        const Vec2 f{23, -18};
        p.FillRoundRect({f.x - 9, f.y - 9, 18, 17}, 5, ink);
        p.FillCapsule(f + Vec2{-2, 6}, 4.8f, f + Vec2{-3, 17}, 4.8f, ink);
        p.FillRoundRect({f.x - 7.5f, f.y - 7.5f, 15, 14}, 4, skin);
        p.FillCapsule(f + Vec2{-2, 6}, 3.2f, f + Vec2{-3, 16}, 3.2f, skin);
        for (int i = 0; i < 3; ++i)
            p.StrokeLine(f + Vec2{-7, -4.0f + 3.5f * static_cast<float>(i)},
                         f + Vec2{1, -4.0f + 3.5f * static_cast<float>(i)}, 1.2f, skinDark);
        p.FillRoundRect({f.x - 8, f.y - 12, 16, 3}, 1.5f, Color::White());
        Sparkle(p, {-30, 28}, 6);
        Sparkle(p, {32, 20}, 4.5f);
    } else {
        // A speech mark: the coach is explaining.
        const Vec2 b{30, 28};
        p.FillCircle(b, 9.5f, ink);
        p.FillCircle(b, 8, Color::White());
        const Vec2 tail[] = {b + Vec2{-6, -4}, b + Vec2{-12, -10}, b + Vec2{-2, -7}};
        p.FillPolygon(tail, Color::White());
        for (int i = -1; i <= 1; ++i) p.FillCircle(b + Vec2{3.5f * static_cast<float>(i), 0}, 1.4f, ink);
    }
    Gloss(p, {0, 0}, 46, 3);
}

}  // namespace

void RegisterScreenArt(ArtRegistry& r) {
    // Daily tasks: one tile colour per family of task.
    const Color money = Color::Hex(0x2FA84F), gems = Color::Hex(0x7B4FE0), goals = Color::Hex(0xF2542D);
    const Color upgrades = Color::Hex(0x34479A), matches = Color::Hex(0x1F9BD1);
    struct Task {
        const char* path;
        Color tile;
        TaskGlyph glyph;
    };
    const Task tasks[] = {
        {"UI/DailyTasks/ic_task_coins", money, CoinsGlyph},
        {"UI/DailyTasks/ic_task_crystals", gems, CrystalsGlyph},
        {"UI/DailyTasks/ic_task_goal", goals, GoalGlyph},
        {"UI/DailyTasks/ic_task_goal_bicycle", Color::Hex(0xD6336C), GoalBicycleGlyph},
        {"UI/DailyTasks/ic_task_video", Color::Hex(0x4A5570), VideoGlyph},
        {"UI/DailyTasks/ic_task_upgrade", upgrades, UpgradeGlyph},
        {"UI/DailyTasks/ic_task_kick_power", upgrades,
         [](const ArtContext& c) { SkillUpgrade(c, "UI/Player/ic_kick_power"); }},
        {"UI/DailyTasks/ic_task_speed", upgrades,
         [](const ArtContext& c) { SkillUpgrade(c, "UI/Player/ic_speed"); }},
        {"UI/DailyTasks/ic_task_jump", upgrades,
         [](const ArtContext& c) { SkillUpgrade(c, "UI/Player/ic_jump_height"); }},
        {"UI/DailyTasks/ic_task_stamina", upgrades,
         [](const ArtContext& c) { SkillUpgrade(c, "UI/Player/ic_energy"); }},
        {"UI/DailyTasks/ic_task_charisma", upgrades,
         [](const ArtContext& c) { SkillUpgrade(c, "UI/Player/ic_charisma"); }},
        {"UI/DailyTasks/ic_task_energetic", Color::Hex(0xFF8A00), EnergeticGlyph},
        {"UI/DailyTasks/ic_task_play", matches, PlayGlyph},
        {"UI/DailyTasks/ic_task_win", Color::Hex(0xC0392B), WinGlyph},
    };
    for (const Task& t : tasks)
        r.Add(t.path, [tile = t.tile, glyph = t.glyph](const ArtContext& c) { TaskIcon(c, tile, glyph); });

    // League: four leagues of three divisions, the rows of its tables.
    const struct {
        const char* name;
        League league;
    } leagues[] = {{"bronze", League::BRONZE},
                   {"silver", League::SILVER},
                   {"gold", League::GOLD},
                   {"platinum", League::PLATINUM}};
    for (const auto& l : leagues)
        for (int division = 1; division <= 3; ++division)
            r.Add(std::string("UI/League/ic_") + l.name + "_" + std::to_string(division),
                  [league = l.league, division](const ArtContext& c) { LeagueBadge(c, league, division); });
    r.Add("UI/League/bg_league_item", LeagueRow);
    r.Add("UI/League/bg_league_item_small", LeagueRowSmall);
    r.Add("UI/League/bg_league_user_item", OwnRow);

    r.Add("UI/Leaderboard/leaderboard_my_item_bg", OwnRow);
    r.Add("UI/Leaderboard/leaderboard_image_circle_bg", HeadCircle);

    r.Add("UI/MatchOver/bg_green_circle", [](const ArtContext& c) { ResultCircle(c, Color::Hex(0x3CC95A)); });
    r.Add("UI/MatchOver/bg_red_circle", [](const ArtContext& c) { ResultCircle(c, Color::Hex(0xE5392F)); });
    r.Add("UI/MatchOver/ic_plus", [](const ArtContext& c) { Sign(c, true); });
    r.Add("UI/MatchOver/ic_minus", [](const ArtContext& c) { Sign(c, false); });

    // Player screen.
    const struct {
        const char* name;
        TabGlyph glyph;
    } tabs[] = {{"player", HeadShape}, {"shirt", ShirtShape}, {"shorts", ShortsShape},
                {"socks", SocksShape}, {"bumps", BumpsShape}, {"ball", BallShape}};
    for (const auto& t : tabs) {
        const std::string base = std::string("UI/Player/tab_") + t.name;
        r.Add(base + "_img", [glyph = t.glyph](const ArtContext& c) { PlayerTab(c, glyph, false); });
        r.Add(base + "_selected_img", [glyph = t.glyph](const ArtContext& c) { PlayerTab(c, glyph, true); });
    }
    r.Add("UI/Player/skin_item_bg", [](const ArtContext& c) { SkinCell(c, false); });
    r.Add("UI/Player/ic_lock", Lock);
    r.Add("UI/Player/skin_item_selected_bg", [](const ArtContext& c) { SkinCell(c, true); });
    r.Add("UI/Player/start_team_frame", [](const ArtContext& c) { TeamFrame(c, FramePart::START); });
    r.Add("UI/Player/middle_team_frame", [](const ArtContext& c) { TeamFrame(c, FramePart::MIDDLE); });
    r.Add("UI/Player/end_team_frame", [](const ArtContext& c) { TeamFrame(c, FramePart::END); });

    // Shop packs by id.
    for (int n = 1; n <= 6; ++n) {
        const std::string id = std::to_string(n);
        r.Add("UI/Shop/coins/" + id, [n](const ArtContext& c) { CoinPack(c, n); });
        r.Add("UI/Shop/crystals/" + id, [n](const ArtContext& c) { CrystalPack(c, n); });
        r.Add("UI/Shop/energy_drink/" + id, [n](const ArtContext& c) { DrinkPack(c, n); });
    }

    r.Add("UI/Tutorial/ic_coach_1", [](const ArtContext& c) { Coach(c, false); });
    r.Add("UI/Tutorial/ic_coach_2", [](const ArtContext& c) { Coach(c, true); });
}

}  // namespace sky::sdl
