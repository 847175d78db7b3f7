// Small icons: currencies and rewards in full colour; gameplay glyphs in white with a dark edge,
// so they read on any backdrop and take a tint.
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

// --- currencies and rewards --------------------------------------------------------------------

void DrawCoin(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // Y points up here, so this disc, 4 units lower than the next one of equal radius, shows only
    // as a crescent along the bottom and gives the coin its thickness.
    p.FillCircle({0, -4}, 46, Color::Hex(0xB36B00));
    p.FillCircle({0, 0}, 46, Color::Hex(0x8A5200));
    p.FillCircle({0, 0}, 42, Color::Hex(0xFFC531));
    const auto face = Painter::EllipsePoints({0, 0}, {32, 32}, 48);
    // The gradient runs from darker at the bottom to lighter at the top, the reverse of light
    // falling from above, so the face looks sunk inside the rim.
    p.FillPolygonGradient(face, {0, -32}, Color::Hex(0xF2A900), {0, 32}, Color::Hex(0xFFE07A));
    p.StrokeCircle({0, 0}, 33, 3, Color::Hex(0xC98400));
    // The dark star sits 2 units lower and is slightly larger than the pale one painted over it,
    // so it shows mainly along the lower edges and makes the star look raised.
    const auto star = Star({0, -1}, 20, 8.5f);
    p.FillPolygon(star, Color::Hex(0xD99100));
    const auto starTop = Star({0, 1}, 19, 8);
    p.FillPolygon(starTop, Color::Hex(0xFFF1B8));
    p.StrokeArc({0, 0}, 38, 105, 160, 4, Color::Hex(0xFFFFFF, 0.7f));
}

void DrawCrystal(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // A cut gem: crown facets above the girdle, a pointed pavilion below.
    const Vec2 outline[] = {{-40, 12}, {-22, 34}, {22, 34}, {40, 12}, {0, -44}};
    // The outline goes down before the fills, which cover the part of the stroke inside the gem.
    // Only its outer part stays visible, as a dark edge.
    p.StrokePolyline(outline, 7, Color::Hex(0x0B2A66), true);
    // This base fill is also the left pavilion facet: the triangle (-40, 12), (-12, 12), (0, -44)
    // gets no polygon of its own below, so changing this colour recolours that facet.
    p.FillPolygon(outline, Color::Hex(0x2D7FF9));
    const Vec2 table[] = {{-22, 34}, {22, 34}, {12, 12}, {-12, 12}};
    p.FillPolygon(table, Color::Hex(0x9FD3FF));
    const Vec2 leftCrown[] = {{-40, 12}, {-22, 34}, {-12, 12}};
    p.FillPolygon(leftCrown, Color::Hex(0x5CB3FF));
    const Vec2 rightCrown[] = {{40, 12}, {22, 34}, {12, 12}};
    p.FillPolygon(rightCrown, Color::Hex(0x1F5FD0));
    const Vec2 pavilion[] = {{-12, 12}, {12, 12}, {0, -44}};
    p.FillPolygon(pavilion, Color::Hex(0x4AA3FF));
    const Vec2 rightPav[] = {{12, 12}, {40, 12}, {0, -44}};
    p.FillPolygon(rightPav, Color::Hex(0x1A4FB8));
    // A four-pointed sparkle, painted last because it lies across the edge between the table and
    // the left crown facet.
    p.FillPolygon(Star({-14, 26}, 7, 2, 4, 0), Color::Hex(0xFFFFFF, 0.95f));
}

void DrawExp(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // The three stars share one centre and nearly the same inner-to-outer ratio (22/48, 12/26,
    // 7/15), so the lighter ones nest evenly inside the violet one.
    const auto outer = Star({0, -2}, 48, 22);
    p.StrokePolyline(outer, 7, Color::Hex(0x3A1670), true);
    p.FillPolygonGradient(outer, {0, -40}, Color::Hex(0x7B3FE4), {0, 40}, Color::Hex(0xC08BFF));
    p.FillPolygon(Star({0, -2}, 26, 12), Color::Hex(0xF1E4FF, 0.9f));
    p.FillPolygon(Star({0, -2}, 15, 7), Color::Hex(0xFFFFFF));
}

void DrawFans(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // Three supporters, the middle one in front.
    auto person = [&](Vec2 c, float s, Color shirt) {
        // The sizes and offsets from c all scale with s, including the dark edge: 15 - 12.5 leaves
        // 2.5 units at s = 1 and 2 units at s = 0.8.
        p.FillCircle(c + Vec2{0, 16 * s}, 15 * s, Color::Hex(0x2A1C14));
        p.FillCircle(c + Vec2{0, 16 * s}, 12.5f * s, Color::Hex(0xF1C8A5));
        // The body follows the head because they overlap: its top is at c.y + 4s, while the dark
        // head circle reaches down to c.y + s. The shoulders therefore cover the bottom of the
        // head.
        p.FillRoundRect({c.x - 22 * s, c.y - 28 * s, 44 * s, 32 * s}, 16 * s, Color::Hex(0x2A1C14));
        p.FillRoundRect({c.x - 19.5f * s, c.y - 25.5f * s, 39 * s, 28 * s}, 14 * s, shirt);
    };
    // Painting order is depth order. The side figures reach in to about x = -6 and 6, and the last
    // one, spanning -22 to 22, covers those inner shoulders.
    person({-24, -4}, 0.8f, Color::Hex(0x3D7BF0));
    person({24, -4}, 0.8f, Color::Hex(0x4CD964));
    person({0, -8}, 1.0f, Color::Hex(0xFF3B30));
    const auto heart = [&] {
        std::vector<Vec2> h;
        for (int i = 0; i < 32; ++i) {
            // The 32 samples stop one step short of a full turn, so the first point is not
            // repeated; closing the outline joins the last point to it.
            const float t = 6.2831f * static_cast<float>(i) / 32.0f;
            // A parametric heart, scaled by 0.55 and lifted by 36. At t = 0 the y sum is 13 - 5 -
            // 2 - 1 = 5, putting the notch at 38.75; at half a turn it is -17, putting the tip
            // near 26.65. The cube keeps the sign of the sine, so the halves mirror each other.
            h.push_back(
                {16 * std::pow(std::sin(t), 3.0f) * 0.55f,
                 (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)) * 0.55f +
                     36});
        }
        return h;
    }();
    p.StrokePolyline(heart, 4, Color::Hex(0x7A0A1A), true);
    p.FillPolygon(heart, Color::Hex(0xFF2D55));
}

void DrawEnergyDrink(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const Rect can{-24, -44, 48, 86};
    // The edge comes from a copy of the can grown by 4 units on every side and painted behind it,
    // so it follows any change to the can rectangle.
    p.FillRoundRect({can.x - 4, can.y - 4, can.w + 8, can.h + 8}, 14, Color::Hex(0x0E2A14));
    const auto body = Painter::RoundRectPoints(can, 11, 6);
    // The gradient runs across the can, not down it, which makes the flat shape look like a
    // cylinder.
    p.FillPolygonGradient(body, {-24, 0}, Color::Hex(0x1E9E44), {24, 0}, Color::Hex(0x7CF29A));
    p.FillRoundRect({-20, 34, 40, 8}, 4, Color::Hex(0xC8CCD6));
    p.FillRoundRect({-20, -40, 40, 7}, 3.5f, Color::Hex(0xC8CCD6));
    const Vec2 bolt[] = {{6, 26}, {-12, -2}, {0, -2}, {-6, -30}, {14, 4}, {2, 4}};
    p.StrokePolyline(bolt, 5, Color::Hex(0x6B3B00), true);
    p.FillPolygon(bolt, Color::Hex(0xFFD23F));
    // The translucent highlight goes on last so that it also lightens the metal bands it crosses.
    p.FillRect({-16, -30, 5, 60}, Color::Hex(0xFFFFFF, 0.3f));
}

void DrawAd(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // A clapper-style screen with a play triangle: "watch a video".
    p.FillRoundRect({-46, -34, 92, 68}, 14, Color::Hex(0x4A1500));
    p.FillRoundRectGradient({-42, -30, 84, 60}, 11, Color::Hex(0xFF6A00), Color::Hex(0xFFB347));
    const Vec2 play[] = {{-12, -18}, {20, 0}, {-12, 18}};
    p.StrokePolyline(play, 6, Color::Hex(0x7A2A00), true);
    p.FillPolygon(play, Color::White());
    p.FillRoundRect({-36, 14, 24, 10}, 5, Color::Hex(0xFFFFFF, 0.35f));
}

// --- gameplay glyphs ---------------------------------------------------------------------------

void DrawSettings(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    std::vector<Vec2> gear;
    const int teeth = 8;
    // Four points make one tooth: two on the outer radius, then two on the inner one. Points are
    // 11.25 degrees apart, so the first tip spans 11.25 to 22.5 degrees, the root 33.75 to 45, and
    // the next tooth starts at 56.25.
    for (int i = 0; i < teeth * 4; ++i) {
        const float a =
            (360.0f * static_cast<float>(i) / static_cast<float>(teeth * 4) + 11.25f) * eng::kDegToRad;
        const float r = (i % 4 == 0 || i % 4 == 1) ? 44.0f : 33.0f;
        gear.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    GlyphPoly(p, gear);
    // The hub is painted over the gear, not cut out of it, so the backdrop does not show through
    // the middle.
    p.FillCircle({0, 0}, 17, kGlyphEdge);
    p.FillCircle({0, 0}, 14, Color::Hex(0x2A3050));
}

void DrawClose(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // Both edges first so neither white bar is cut by the other's edge.
    p.StrokeLine({-28, -28}, {28, 28}, 19, kGlyphEdge);
    p.StrokeLine({28, -28}, {-28, 28}, 19, kGlyphEdge);
    // The white bars use the same end points as the dark ones but are 5 units narrower, leaving an
    // edge of 2.5 units on each side.
    p.StrokeLine({-28, -28}, {28, 28}, 14, Color::White());
    p.StrokeLine({28, -28}, {-28, 28}, 14, Color::White());
}

void Speaker(Painter& p) {
    // Draws in whatever transform is current, so the caller must set the icon space first. The
    // cone ends at x = 0, leaving the right half free for waves or a cross.
    const std::vector<Vec2> cone{{-40, -12}, {-22, -12}, {0, -32}, {0, 32}, {-22, 12}, {-40, 12}};
    GlyphPoly(p, cone);
}

void DrawSoundOn(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    Speaker(p);
    for (int i = 0; i < 2; ++i) {
        // The radii are 16 and 32. With edges 12 wide, the inner arc ends at 22 and the outer one
        // begins at 26, so each arc can be finished in one pass without its edge cutting the
        // other.
        const float r = 16.0f + 16.0f * static_cast<float>(i);
        p.StrokeArc({4, 0}, r, -50, 50, 12, kGlyphEdge);
        p.StrokeArc({4, 0}, r, -50, 50, 7, Color::White());
    }
}

void DrawSoundOff(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    Speaker(p);
    Glyph(p, {12, -16}, {40, 16}, 8);
    Glyph(p, {40, -16}, {12, 16}, 8);
    // Repaints the white of the first bar, because the second one's dark edge cuts it at the
    // crossing. The end points and width must match the first call.
    p.StrokeLine({12, -16}, {40, 16}, 8, Color::White());
}

void Phone(Painter& p) {
    // Relies on the caller's transform, as the speaker does. Its dark edge ends at x = -21 and 21,
    // which leaves room for the vibration marks at the sides.
    p.FillRoundRect({-21, -39, 42, 78}, 10, kGlyphEdge);
    p.FillRoundRect({-17, -35, 34, 70}, 7, Color::White());
    p.FillRoundRect({-12, -24, 24, 50}, 3, Color::Hex(0x2A3050));
    p.FillCircle({0, -30}, 3, Color::Hex(0x2A3050));
}

void DrawVibroOn(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    Phone(p);
    // The sign mirrors one zigzag to both sides. Its points start 30 units out, so even the
    // 10-unit edge stroke stays clear of the phone.
    for (float s : {-1.0f, 1.0f}) {
        const Vec2 zig[] = {{s * 30, 18}, {s * 38, 9}, {s * 30, 0}, {s * 38, -9}, {s * 30, -18}};
        p.StrokePolyline(zig, 10, kGlyphEdge);
        p.StrokePolyline(zig, 5.5f, Color::White());
    }
}

void DrawVibroOff(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    Phone(p);
    // The slash must come after the phone, or the phone's opaque shapes would hide its middle.
    Glyph(p, {-38, -38}, {38, 38}, 9);
}

void DrawExit(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // A door frame with an arrow leaving through it.
    const std::vector<Vec2> door{{-6, -40}, {-36, -40}, {-36, 40}, {6, 40}, {6, 18}};
    // The path is left open: it stops at (6, 18) and does not return to (-6, -40). That gap on the
    // right is where the arrow at y = 0 passes through.
    p.StrokePolyline(door, 13, kGlyphEdge);
    p.StrokePolyline(door, 8, Color::White());
    Glyph(p, {-14, 0}, {30, 0}, 9);
    // The head spans x = 20 to 42 and the shaft ends at 30, inside it, so no gap can open between
    // them.
    const std::vector<Vec2> head{{20, -18}, {42, 0}, {20, 18}};
    GlyphPoly(p, head);
}

// --- skills (the player screen) -------------------------------------------------------------------

/// A round coloured badge with a white glyph drawn by `glyph`.
void SkillBadge(const ArtContext& ctx, Color colour, void (*glyph)(Painter&)) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // The rim disc is lower and 1 unit larger than the next one. It reaches y = -51 against -47,
    // so it shows as a thicker lip at the bottom.
    p.FillCircle({0, -3}, 48, Shade(colour, -0.45f));
    p.FillCircle({0, 0}, 47, Shade(colour, -0.3f));
    const auto disc = Painter::EllipsePoints({0, 0}, {43, 43}, 64);
    p.FillPolygonGradient(disc, {0, -43}, colour, {0, 43}, Shade(colour, 0.3f));
    p.StrokeArc({0, 0}, 37, 110, 160, 4, Color::Hex(0xFFFFFF, 0.45f));
    // The glyph comes last, on top of the disc, and draws in the icon space set above; glyph
    // functions do not set a transform of their own.
    glyph(p);
}

void SpeedGlyph(Painter& p) {
    // Each pass shifts the same chevron sideways. The 22-unit step keeps the second one's dark
    // edge from touching the first one's white stroke.
    for (float dx : {-14.0f, 8.0f}) {
        const std::vector<Vec2> chevron{{dx - 8, 20}, {dx + 10, 0}, {dx - 8, -20}};
        p.StrokePolyline(chevron, 11, kGlyphEdge);
        p.StrokePolyline(chevron, 7, Color::White());
    }
}

void KickPowerGlyph(Painter& p) {
    // The impact burst is drawn before the rotation, so it stays unrotated, and before the boot,
    // so the boot overlaps it.
    p.FillPolygon(Star({14, 10}, 22, 10, 8, 0), Color::Hex(0xFFE27A, 0.9f));
    // Save and Restore confine the tilt to the boot. The rotation adds to the badge's icon space,
    // so setting a fresh transform here would lose that space.
    p.Save();
    p.Rotate(-20);
    const std::vector<Vec2> boot{{-26, -14}, {16, -14}, {22, -7},  {18, 0},
                                 {4, 4},     {-6, 18},  {-20, 18}, {-26, 2}};
    GlyphPoly(p, boot);
    p.Restore();
}

void JumpGlyph(Painter& p) {
    p.StrokeLine({-22, -28}, {22, -28}, 6, Color::White());
    const std::vector<Vec2> spring{{0, -26}, {-10, -20}, {10, -14}, {-10, -8}, {10, -2}, {0, 4}};
    p.StrokePolyline(spring, 4, Color::White());
    const std::vector<Vec2> arrow{{-16, 16}, {0, 32}, {16, 16}};
    p.StrokePolyline(arrow, 11, kGlyphEdge);
    p.StrokePolyline(arrow, 7, Color::White());
    // The shaft runs from just under the arrow tip at y = 32 down to y = 8, stopping above the
    // spring, whose top is at y = 4.
    Glyph(p, {0, 30}, {0, 8}, 7);
}

void EnergyGlyph(Painter& p) {
    p.FillRoundRect({-24, -16, 44, 32}, 6, kGlyphEdge);
    p.FillRoundRect({-21, -13, 38, 26}, 4, Color::White());
    // The battery terminal starts at x = 20, exactly where the dark casing ends, so the casing's
    // edge separates it from the white body.
    p.FillRoundRect({20, -6, 7, 12}, 3, Color::White());
    const Vec2 bolt[] = {{2, 11}, {-9, -1}, {-1, -1}, {-5, -11}, {8, 2}, {0, 2}};
    p.FillPolygon(bolt, Color::Hex(0x2FA84F));
}

/// Done: a green disc with a white tick (collected rewards and tasks).
void DrawCheck(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    p.FillCircle({0, -3}, 46, Color::Hex(0x0F5A25));
    const auto disc = Painter::EllipsePoints({0, 0}, {44, 44}, 48);
    p.FillPolygonGradient(disc, {0, -44}, Color::Hex(0x1E9E44), {0, 44}, Color::Hex(0x6FE58C));
    p.StrokeArc({0, 0}, 37, 110, 165, 4, Color::Hex(0xFFFFFF, 0.5f));
    const std::vector<Vec2> tick{{-24, 2}, {-8, -16}, {26, 20}};
    // The tick is an open line; closing it would join its ends into a triangle. Widths of 17 and
    // 11 leave a 3-unit green edge on each side.
    p.StrokePolyline(tick, 17, Color::Hex(0x0F5A25, 0.9f), false);
    p.StrokePolyline(tick, 11, Color::White(), false);
}

/// A character's energy: a lightning bolt (the drink's can carries the same one).
void DrawGlobalEnergy(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const std::vector<Vec2> bolt{{12, 46}, {-26, 0}, {-2, 0}, {-14, -46}, {28, 8}, {4, 8}};
    p.StrokePolyline(bolt, 9, Color::Hex(0x6B3B00), true);
    p.FillPolygonGradient(bolt, {0, -46}, Color::Hex(0xFF9F1C), {0, 46}, Color::Hex(0xFFE066));
    // A thin sliver that follows the upper left side of the bolt but stays inside it, so the
    // highlight never spills over the dark edge.
    const Vec2 shine[] = {{8, 36}, {-16, 4}, {-9, 4}};
    p.FillPolygon(shine, Color::Hex(0xFFFFFF, 0.55f));
}

/// A hand pointing up and to the left, at the thing to press.
void DrawHand(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    // The hand is laid out upright below, with the finger straight up, and this rotation tilts all
    // of it. Edit the shapes in upright coordinates.
    p.SetTransform(ctx.IconSpace() * eng::Affine::Rotation(28));
    const Color ink = Color::Hex(0x141226, 0.85f);
    const Color glove = Color::Hex(0xFFF4E6);
    // The pointing finger, then the fist with three folded fingers and the thumb.
    p.FillCapsule({-2, 8}, 12, {-2, 44}, 12, ink);
    // All the dark shapes go down before any glove shape. Pairing them part by part would leave
    // dark seams where finger, fist and thumb join.
    p.FillRoundRect({-24, -40, 52, 56}, 18, ink);
    p.FillCapsule({-22, -6}, 11, {-34, 10}, 11, ink);
    p.FillCapsule({-2, 8}, 8.5f, {-2, 43}, 8.5f, glove);
    p.FillRoundRect({-20, -36, 44, 48}, 15, glove);
    p.FillCapsule({-22, -6}, 7.5f, {-33, 9}, 7.5f, glove);
    for (float x : {4.0f, 14.0f}) p.StrokeLine({x, 10}, {x, -6}, 2.5f, Color::Hex(0xC9B8A3));
    // The cuff is painted last and covers the bottom of the fist, which ends at y = -36, inside
    // the cuff's span of -46 to -32.
    p.FillRoundRect({-18, -46, 40, 14}, 6, Color::Hex(0x3D8BFF));
}

void CharismaGlyph(Painter& p) {
    // A crown: the charming player wears it.
    const std::vector<Vec2> crown{{-26, -16}, {26, -16}, {28, 16}, {14, 2}, {0, 22}, {-14, 2}, {-28, 16}};
    GlyphPoly(p, crown);
    // Each ball sits 2 units above its crown point: 24 over the middle one at 22, and 18 over the
    // outer ones at 16. The exact comparison with 0 works because x comes straight from the
    // literals.
    for (float x : {-28.0f, 0.0f, 28.0f}) p.FillCircle({x, x == 0 ? 24.0f : 18.0f}, 4.5f, Color::White());
    p.FillRect({-26, -16, 52, 7}, Color::Hex(0xE0E3EC));
}

}  // namespace

void RegisterIconArt(ArtRegistry& r) {
    // Each row registers two paths, for example "UI/Player/ic_speed" and
    // "UI/Player/ic_speed_large", so the five rows give ten entries. A new skill needs only a row
    // and a glyph function.
    const struct {
        const char* path;
        Color colour;
        void (*glyph)(Painter&);
    } skills[] = {{"UI/Player/ic_speed", Color::Hex(0x1FB5D6), SpeedGlyph},
                  {"UI/Player/ic_kick_power", Color::Hex(0xF2542D), KickPowerGlyph},
                  {"UI/Player/ic_jump_height", Color::Hex(0x3DBE5B), JumpGlyph},
                  {"UI/Player/ic_energy", Color::Hex(0xF5B700), EnergyGlyph},
                  {"UI/Player/ic_charisma", Color::Hex(0xB455E0), CharismaGlyph}};
    // The "_large" badge of a skill is the picture of its explanation dialog: the same badge,
    // which is drawn at any size.
    for (const auto& s : skills)
        for (const std::string& path : {std::string(s.path), std::string(s.path) + "_large"})
            r.Add(path, [colour = s.colour, glyph = s.glyph](const ArtContext& c) {
                // The colour and glyph pointer are captured by copy because the table is a local
                // that is gone once registration returns, while the registered function may run
                // later.
                SkillBadge(c, colour, glyph);
            });
    r.Add("UI/Common/ic_coin", DrawCoin);
    // The path is the key the art is registered under, so its spelling must stay exactly what
    // callers ask for, double "l" included.
    r.Add("UI/Common/ic_crystall", DrawCrystal);
    r.Add("UI/Common/ic_exp", DrawExp);
    r.Add("UI/Common/ic_fans", DrawFans);
    r.Add("UI/Common/ic_energy_drink", DrawEnergyDrink);
    r.Add("UI/Common/ic_ad", DrawAd);
    r.Add("UI/Common/ic_check", DrawCheck);
    r.Add("UI/Common/ic_global_energy", DrawGlobalEnergy);
    r.Add("UI/Tutorial/ic_hand", DrawHand);
    r.Add("UI/Gameplay/ic_settings", DrawSettings);
    r.Add("UI/Gameplay/ic_close", DrawClose);
    r.Add("UI/Gameplay/ic_sounds_on", DrawSoundOn);
    r.Add("UI/Gameplay/ic_sounds_off", DrawSoundOff);
    r.Add("UI/Gameplay/ic_vibro_on", DrawVibroOn);
    r.Add("UI/Gameplay/ic_vibro_off", DrawVibroOff);
    r.Add("UI/Gameplay/ic_exit", DrawExit);
}

}  // namespace sky::sdl
