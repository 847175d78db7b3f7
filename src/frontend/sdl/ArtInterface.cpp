// Interface pictures: panels, buttons, bars, banners, badges, gates, on-screen controls and the
// photo flash. Tintable pictures are painted in whites and greys so the tint gives the colour.
#include <algorithm>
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

// Near-black used, mostly half transparent, as an outline under white symbols so that they stay
// readable on their discs.
const Color kInk = Color::Hex(0x141226);

// Keeps the fill within 0 to 1, so a caller's overshoot such as 1.2 cannot make a bar longer than
// its frame. The three bar-fill painters take their fill through here.
float Fill01(const ArtContext& ctx) {
    return eng::Clamp(ctx.fill, 0.0f, 1.0f);
}

// --- common ------------------------------------------------------------------------------------

void DrawPanel(const ArtContext& ctx) {
    // LocalSpace lets the painter work in units of ctx.size with the origin at the bottom left and
    // y pointing up, so larger y values lie nearer the top of the panel.
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    // Corners follow the shorter side up to a limit: a 300 by 150 panel gets 21, while 400 by 400
    // would give 56 and is held at 28.
    const float r = std::min(28.0f, std::min(w, h) * 0.14f);
    p.FillRoundRectGradient({0, 0, w, h}, r, Color::Hex(0xDADDE6), Color::Hex(0xFFFFFF));
    // The outline is inset by 1.5 and its radius is cut by the same 1.5, so its corners stay
    // concentric with the panel's.
    p.StrokeRoundRect({1.5f, 1.5f, w - 3, h - 3}, r - 1.5f, 2.0f, Color::Hex(0xFFFFFF, 0.55f));
    // A thin gloss stripe just under the top edge. It starts 0.6 of the corner radius in from
    // either side, so it stays clear of the corner curves.
    p.FillRoundRect({r * 0.6f, h - std::min(h * 0.08f, 10.0f) - 3, w - r * 1.2f, std::min(h * 0.08f, 10.0f)},
                    std::min(h * 0.04f, 5.0f), Color::Hex(0xFFFFFF, 0.35f));
}

void DrawButton(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    // Half the shorter side is the largest radius that fits, which turns the ends into full half
    // circles.
    const float r = 0.5f * std::min(w, h);
    const float lip = h * 0.1f;
    // A pill with a darker lip under it, a lighter face and a gloss stripe.
    p.FillRoundRect({0, 0, w, h}, r, Color::Hex(0x9A9EAA));
    // The face starts a tenth of the height up, and since y points up, that leaves the darker
    // shape showing along the bottom as the lip.
    p.FillRoundRectGradient({0, lip, w, h - lip}, r, Color::Hex(0xE6E8EE), Color::Hex(0xFFFFFF));
    p.FillRoundRect({r * 0.5f, h * 0.58f, w - r, h * 0.26f}, h * 0.13f, Color::Hex(0xFFFFFF, 0.45f));
}

void DrawCircle(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // IconSpace puts the origin at the centre of the sprite and scales both axes alike, so this
    // stays round in a rectangle that is not square.
    p.FillCircle({0, 0}, 50, Color::White());
}

void DrawRing(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    p.StrokeCircle({0, 0}, 44, 10, Color::White());
}

// Shared by the plain and the energy bar fills. It draws in the transform the caller has already
// set, expects a fill of at most 1, and needs a height above zero because it divides by h.
void DrawBar(Painter& p, float w, float h, float fill, Color c0, Color c1) {
    // An empty bar must leave here, because the minimum width below would otherwise still give it
    // a visible shape.
    if (fill <= 0.0f) return;
    const float r = 0.5f * h;
    const float fw = std::max(h, w * fill);
    // Below one bar-height the fill shrinks into a dot instead of a sliver.
    const float k = std::min(1.0f, w * fill / h);
    // The height shrinks around the bar's centre line while the width stays at one bar-height.
    // With w 200, h 20 and fill 0.05 the filled length is 10, so k is 0.5 and the shape is 20 by
    // 10, starting at y 5.
    const Rect bar{0, 0.5f * h * (1 - k), fw, h * k};
    p.FillRoundRectGradient(bar, r * k, c0, c1);
    // The gloss is placed from the shrunken bar's own position and height, so it follows the fill
    // at small values. The maximum with zero guards its width against going negative.
    p.FillRoundRect({bar.x + r * 0.5f, bar.y + bar.h * 0.55f, std::max(0.0f, bar.w - r), bar.h * 0.25f},
                    bar.h * 0.12f, Color::Hex(0xFFFFFF, 0.35f));
}

void DrawBarBack(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    // The dark rim reaches 2 units beyond the rectangle on each side, so the picture paints
    // slightly outside its nominal size. The radius grows by the same 2 to keep the rim even
    // around the ends.
    p.FillRoundRect({-2, -2, w + 4, h + 4}, 0.5f * h + 2, Color::Hex(0x0B0D1A, 0.8f));
    p.FillRoundRectGradient({0, 0, w, h}, 0.5f * h, Color::Hex(0x3A3F55), Color::Hex(0x22263A));
}

void DrawBarFill(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    DrawBar(p, ctx.size.x, ctx.size.y, Fill01(ctx), Color::Hex(0xC8CCD6), Color::Hex(0xFFFFFF));
}

// --- gameplay bars -------------------------------------------------------------------------------

void DrawEnergyBarBack(const ArtContext& ctx) {
    // This call also sets the local transform, and the tick marks below rely on it still being in
    // place.
    DrawBarBack(ctx);
    Painter& p = ctx.painter;
    const float w = ctx.size.x, h = ctx.size.y;
    // Tick marks every tenth of the bar.
    for (int i = 1; i < 10; ++i)
        p.FillRect({w * static_cast<float>(i) / 10.0f - 0.75f, h * 0.2f, 1.5f, h * 0.6f},
                   Color::Hex(0xFFFFFF, 0.08f));
}

void DrawEnergyBarFill(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float f = Fill01(ctx);
    // Green while fresh, orange when tiring, red when nearly spent.
    Color c = Color::Hex(0x4CD964);
    // From 0.25 to 0.5 the colour blends from orange to green, so it meets the full green at 0.5
    // without a jump; 0.375 is the halfway mix. Below 0.25 it switches to red at once.
    if (f < 0.25f)
        c = Color::Hex(0xFF3B30);
    else if (f < 0.5f)
        c = Mix(Color::Hex(0xFF9500), Color::Hex(0x4CD964), (f - 0.25f) / 0.25f);
    float pulse = 1.0f;
    // Loop is called only when the bar is low, and calling it is what records the picture as
    // animated, so a bar at or above a quarter is not marked as changing with time. The sine moves
    // the factor between 0.6 and 1.0.
    if (f < 0.25f) pulse = 0.8f + 0.2f * std::sin(ctx.Loop(0.64, 12) * 6.2831853f);
    // Only the darker gradient colour is scaled by the pulse; the lighter one holds steady.
    DrawBar(p, ctx.size.x, ctx.size.y, f, Shade(c, -0.2f).Scaled(pulse), Shade(c, 0.25f));
}

// Two larger shapes are laid down first, reaching 4 and 2 units outside the rectangle, so each
// leaves a border of 2 units around the next. Their radii grow by the same amounts to keep the
// corners parallel.
void DrawPowerBarBack(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    // A gold frame and quarter marks: nothing like the green stamina bars.
    p.FillRoundRect({-4, -4, w + 8, h + 8}, 0.3f * h + 4, Color::Hex(0x2A1A00, 0.85f));
    p.FillRoundRect({-2, -2, w + 4, h + 4}, 0.3f * h + 2, Color::Hex(0xFFC93C));
    p.FillRoundRectGradient({0, 0, w, h}, 0.3f * h, Color::Hex(0x2A2238), Color::Hex(0x15111F));
    for (int i = 1; i < 4; ++i)
        p.FillRect({w * static_cast<float>(i) / 4.0f - 1.0f, h * 0.15f, 2.0f, h * 0.7f},
                   Color::Hex(0xFFC93C, 0.45f));
}

void DrawPowerBarFill(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y, f = Fill01(ctx);
    // Without this an empty bar would still show a stub half a bar-height long.
    if (f <= 0) return;
    // Yellow at the soft end to red at the hard end, cut at the fill.
    const float fw = std::max(h * 0.5f, w * f);
    const auto pts = Painter::RoundRectPoints({0, 0, fw, h}, 0.3f * std::min(h, fw), 6);
    // The gradient axis runs over the full width w, not over the filled length. Each place on the
    // bar therefore keeps its own colour as the fill moves, and a half-full bar ends halfway
    // between yellow and red.
    p.FillPolygonGradient(pts, {0, 0}, Color::Hex(0xFFE45C), {w, 0}, Color::Hex(0xFF3B1F));
    p.FillRoundRect({h * 0.3f, h * 0.58f, std::max(0.0f, fw - h * 0.6f), h * 0.22f}, h * 0.1f,
                    Color::Hex(0xFFFFFF, 0.35f));
}

// --- banners and badges --------------------------------------------------------------------------

/// A ribbon banner across the rectangle with folded tails; `glory` adds rays and confetti.
void DrawRibbon(const ArtContext& ctx, Color dark, Color light, Color edge, bool glory) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    // The tails are limited by the height as well, so a very wide banner does not get stretched
    // ones. A 400 by 100 ribbon gets a unit of 40.
    const float tail = std::min(w * 0.1f, h * 0.6f);
    // The rays turn and the confetti falls in a loop whose frames come round again.
    const float loop = glory ? ctx.Loop(1.8, 36) : 0.0f;
    if (glory) {
        // Light rays turning slowly behind the banner.
        p.Save();
        // Moves the origin to the middle of the banner for the rays and the glow. The matching
        // Restore is needed because everything after it is placed in coordinates from the bottom
        // left corner.
        p.Translate({0.5f * w, 0.5f * h});
        // One loop turns the fan by exactly the gap between two of the twelve rays, so the last
        // frame leads into the first without a visible jump.
        const float spin = loop * 30.0f;  // the rays repeat every 30 degrees
        for (int i = 0; i < 12; ++i) {
            const float a = (spin + 30.0f * static_cast<float>(i)) * eng::kDegToRad;
            const float len = 0.55f * w;
            // The vertical part is squeezed by the banner's proportions so the fan spreads as a
            // flat ellipse. At 400 by 100 a ray reaches 220 sideways and 0.55 of that, 121,
            // upwards.
            const Vec2 tip1{std::cos(a - 0.09f) * len, std::sin(a - 0.09f) * len * (h / w) * 2.2f};
            const Vec2 tip2{std::cos(a + 0.09f) * len, std::sin(a + 0.09f) * len * (h / w) * 2.2f};
            const Vec2 ray[] = {{0, 0}, tip1, tip2};
            p.FillPolygon(ray, Color::Hex(0xFFF2B0, 0.16f));
        }
        p.FillSoftEllipse({0, 0}, {0.5f * w, 0.9f * h}, Color::Hex(0xFFE27A, 0.4f), Color::Hex(0xFFE27A, 0));
        p.Restore();
    }
    // Tails behind the band, folded under with a darker fold.
    for (float s : {-1.0f, 1.0f}) {
        const float x0 = s < 0 ? 0.0f : w, xi = s < 0 ? tail * 1.6f : w - tail * 1.6f;
        // The last point pulls the outer edge inwards by 0.6 of the tail unit, which cuts the
        // swallowtail notch. The factor s turns that offset towards the middle on either side.
        const Vec2 notch[] = {{x0, h * 0.12f},
                              {xi, h * 0.12f},
                              {xi, h * 0.7f},
                              {x0, h * 0.7f},
                              {x0 + s * -tail * 0.6f, h * 0.41f}};
        p.FillPolygon(notch, Shade(dark, -0.2f));
        // A small triangle between the tail's lower edge and the band's lower edge, dark enough to
        // read as the ribbon turning behind itself.
        const Vec2 fold[] = {
            {xi, h * 0.12f}, {s < 0 ? tail * 2.2f : w - tail * 2.2f, h * 0.24f}, {xi, h * 0.24f}};
        p.FillPolygon(fold, Shade(dark, -0.5f));
    }
    // The main band, slightly arched.
    std::vector<Vec2> band;
    const int n = 16;
    const float bx0 = tail * 1.1f, bx1 = w - tail * 1.1f, arch = h * 0.08f;
    for (int i = 0; i <= n; ++i) {
        const float u = static_cast<float>(i) / n;
        // The sine is zero at both ends and one in the middle, so the centre is lifted by 0.08 of
        // the height. The upper edge uses the same lift, which keeps the band equally thick
        // throughout.
        band.push_back({bx0 + (bx1 - bx0) * u, h * 0.24f + arch * std::sin(3.14159f * u)});
    }
    for (int i = n; i >= 0; --i) {
        const float u = static_cast<float>(i) / n;
        band.push_back({bx0 + (bx1 - bx0) * u, h * 0.92f + arch * std::sin(3.14159f * u)});
    }
    p.FillPolygonGradient(band, {0, h * 0.24f}, dark, {0, h * 0.92f}, light);
    // Splits the outline back into its two long edges so that only those get the edge colour and
    // the short ends stay bare. The split relies on the point order above: the first n + 1 points
    // are the lower edge.
    std::vector<Vec2> top(band.begin() + n + 1, band.end());
    std::vector<Vec2> bottom(band.begin(), band.begin() + n + 1);
    p.StrokePolyline(top, std::max(3.0f, h * 0.05f), edge);
    p.StrokePolyline(bottom, std::max(3.0f, h * 0.05f), edge);
    // Gloss over the upper half of the band.
    std::vector<Vec2> gloss;
    for (int i = 0; i <= n; ++i) {
        const float u = static_cast<float>(i) / n;
        gloss.push_back({bx0 + 8 + (bx1 - bx0 - 16) * u, h * 0.62f + arch * std::sin(3.14159f * u)});
    }
    for (int i = n; i >= 0; --i) {
        const float u = static_cast<float>(i) / n;
        gloss.push_back({bx0 + 8 + (bx1 - bx0 - 16) * u, h * 0.86f + arch * std::sin(3.14159f * u)});
    }
    p.FillPolygon(gloss, Color::Hex(0xFFFFFF, 0.16f));
    if (glory) {
        const Color confetti[] = {Color::Hex(0xFF3B30), Color::Hex(0x4CD964), Color::Hex(0x3D7BF0),
                                  Color::Hex(0xFFCC00), Color::Hex(0xFF2D95)};
        for (int i = 0; i < 18; ++i) {
            // The scatter comes from the index alone, not from a random source, so a piece keeps
            // its column from frame to frame. Piece 0 sits at 0.411 of the width and piece 1 at
            // 0.37.
            const float fx = std::fmod(0.137f * static_cast<float>(i * 7 + 3), 1.0f);
            // Pieces fall either once or twice per loop. Whole numbers are needed here: a speed of
            // 1.5 would leave a piece halfway down when the loop starts again.
            const float fall =
                std::fmod(loop * static_cast<float>(1 + i % 2) + 0.11f * static_cast<float>(i), 1.0f);
            // A fall of 0 is at 1.25 heights and a fall near 1 at about -0.15, so pieces jump back
            // to the start while they are above or below the banner.
            const Vec2 c{w * fx, h * (1.25f - 1.4f * fall)};
            p.Save();
            p.Translate(c);
            // One full turn per loop, so the angle matches again at the restart; the 40 degree
            // offsets keep neighbours from turning in step.
            p.Rotate(loop * 360.0f + 40.0f * static_cast<float>(i));
            p.FillRect({-h * 0.04f, -h * 0.02f, h * 0.08f, h * 0.04f}, confetti[i % 5]);
            p.Restore();
        }
    }
}

void DrawGoal(const ArtContext& ctx) {
    DrawRibbon(ctx, Color::Hex(0xE8590C), Color::Hex(0xFFC93C), Color::Hex(0xFFF3C4), true);
}

void DrawGoalFall(const ArtContext& ctx) {
    DrawRibbon(ctx, Color::Hex(0x3B4A6B), Color::Hex(0x6F7FA3), Color::Hex(0xB8C3DC), false);
}

void DrawMatchIsOver(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    p.FillSoftEllipse({0.5f * w, 0.5f * h}, {0.6f * w, 0.9f * h}, Color::Hex(0x6A5CFF, 0.35f),
                      Color::Hex(0x6A5CFF, 0));
    const float r = std::min(w, h) * 0.22f;
    p.FillRoundRect({0, 0, w, h}, r, Color::Hex(0xFFC93C));
    // All insets are taken from the height, including the sideways ones, so the gold frame has the
    // same thickness on all four sides whatever the width.
    p.FillRoundRectGradient({h * 0.05f, h * 0.05f, w - h * 0.1f, h * 0.9f}, r * 0.8f, Color::Hex(0x24185E),
                            Color::Hex(0x5B3FC8));
    // Chevrons along the band and a gloss.
    for (int i = 0; i < 9; ++i) {
        const float x = w * (0.06f + 0.11f * static_cast<float>(i));
        // Six points make one arrowhead pointing right: the tip lies 0.3 heights from x and the
        // notch behind it 0.18 heights, both at mid-height.
        const Vec2 ch[] = {{x, h * 0.12f},           {x + h * 0.12f, h * 0.12f},
                           {x + h * 0.3f, h * 0.5f}, {x + h * 0.12f, h * 0.88f},
                           {x, h * 0.88f},           {x + h * 0.18f, h * 0.5f}};
        p.FillPolygon(ch, Color::Hex(0xFFFFFF, 0.05f));
    }
    p.FillRoundRect({h * 0.2f, h * 0.55f, w - h * 0.4f, h * 0.28f}, h * 0.12f, Color::Hex(0xFFFFFF, 0.12f));
    for (float x : {0.06f, 0.94f}) p.FillCircle({w * x, h * 0.5f}, h * 0.09f, Color::Hex(0xFFC93C));
}

void DrawCountdown(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    const float loop = ctx.Loop(1.2, 24);
    // The sine runs through two full turns per loop, giving a beat every 0.6 seconds that scales
    // the badge between 0.97 and 1.03.
    const float pulse = 1.0f + 0.03f * std::sin(loop * 2.0f * 6.2831853f);
    // Applies on top of the icon transform, so the glow, rays and discs below all beat together.
    p.Scale({pulse, pulse});
    p.FillSoftCircle({0, 0}, 50, Color::Hex(0xFFB020, 0.55f), Color::Hex(0xFFB020, 0));
    // A slow sunburst behind the badge.
    const float spin = loop * 36.0f;  // ten rays: the burst repeats every 36 degrees
    for (int i = 0; i < 10; ++i) {
        const float a = (spin + 36.0f * static_cast<float>(i)) * eng::kDegToRad;
        // Each ray has its base at radius 40, just inside the white disc of radius 41 drawn
        // afterwards, so the base is hidden and the rays appear to grow out of the rim.
        const Vec2 ray[] = {{std::cos(a - 0.12f) * 40, std::sin(a - 0.12f) * 40},
                            {std::cos(a) * 50, std::sin(a) * 50},
                            {std::cos(a + 0.12f) * 40, std::sin(a + 0.12f) * 40}};
        p.FillPolygon(ray, Color::Hex(0xFFE08A, 0.8f));
    }
    p.FillCircle({0, 0}, 41, Color::Hex(0xFFFFFF));
    // The discs shrink from 41 to 37 to 35, leaving a white ring 4 wide and a plain orange ring 2
    // wide around the gradient.
    p.FillCircle({0, 0}, 37, Color::Hex(0xE8590C));
    const auto disc = Painter::EllipsePoints({0, 0}, {35, 35}, 64);
    p.FillPolygonGradient(disc, {0, -35}, Color::Hex(0xE8590C), {0, 35}, Color::Hex(0xFFB347));
    p.StrokeArc({0, 0}, 30, 100, 170, 4, Color::Hex(0xFFFFFF, 0.45f));
}

void DrawServeCountdown(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // ctx.param carries the elapsed share of the countdown: 0 shows a full ring and 1 an empty
    // one.
    const float elapsed = eng::Clamp(ctx.param, 0.0f, 1.0f);
    p.FillCircle({0, 0}, 48, Color::Hex(0x0C0F1E, 0.8f));
    p.StrokeCircle({0, 0}, 38, 10, Color::Hex(0xFFFFFF, 0.15f));
    // What is left of the countdown, shrinking clockwise from twelve o'clock.
    const float left = 1.0f - elapsed;
    const Color arc = left > 0.3f ? Color::Hex(0xFFD23F) : Color::Hex(0xFF5A3C);
    // Angles run counter-clockwise from the right, so 90 is the top. With a quarter left the arc
    // spans 90 to 180, from twelve to nine o'clock, and the gap has opened clockwise. At zero no
    // arc is drawn.
    if (left > 0) p.StrokeArc({0, 0}, 38, 90.0f, 90.0f + 360.0f * left, 10, arc);
    p.FillCircle({0, 0}, 26, Color::Hex(0x1C2240, 0.9f));
}

// --- gates ---------------------------------------------------------------------------------------

void DrawGate(const ArtContext& ctx, bool left) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    p.FillRectGradient({0, 0, w, h}, Color::Hex(0x1A1F45), Color::Hex(0x2E3A80));
    // Diagonal stripes and rivets, mirrored between the halves so they meet as one pattern. Each
    // stripe is cut to its own half: one reaching past it would lie faintly over the other half and
    // over the court as the gates slide, and would make the half's picture as wide as the view, so
    // that it could not simply be moved.
    const float step = std::max(40.0f, h * 0.08f);
    const Polygon half = RectPolygon(0, 0, w, h);
    // Stripes lean by half the height, so some that start outside the gate still cross it. With h
    // 1000 the step is 80, and the stripe whose foot is at -360 has its top at 140 to 220 and
    // fills part of the upper corner.
    for (float x = -h; x < w + h; x += step * 2) {
        const float a = left ? x : w - x;
        const float d = left ? h * 0.5f : -h * 0.5f;
        Polygon s{{a, 0}, {a + (left ? step : -step), 0}, {a + (left ? step : -step) + d, h}, {a + d, h}};
        const Polygon inside = ClipToConvex(std::move(s), half);
        // Fewer than three points means the stripe lies outside this half and has no area to fill.
        if (inside.size() >= 3) p.FillPolygon(inside, Color::Hex(0xFFFFFF, 0.035f));
    }
    // The meeting edge, and the direction from it into this half. The rivets use both, so they sit
    // 34 units inside either gate.
    const float edge = left ? w : 0.0f;
    const float dir = left ? -1.0f : 1.0f;
    p.FillRect({left ? w - 14 : 0.0f, 0, 14, h}, Color::Hex(0xFFC93C));
    p.FillRect({left ? w - 18 : 14.0f, 0, 4, h}, Color::Hex(0x8A5A00));
    for (int i = 0; i < 12; ++i) {
        const float y = h * (0.04f + 0.08f * static_cast<float>(i));
        p.FillCircle({edge + dir * 34, y}, 5, Color::Hex(0x8F9BD8, 0.6f));
    }
    // Half of the emblem (a ball in a ring) on the meeting edge.
    const Vec2 c{edge, 0.5f * h};
    // The emblem grows with the gate up to a radius of 170, which it reaches at a height of about
    // 1060.
    const float r = std::min(h * 0.16f, 170.0f);
    // A half circle from 90 degrees covers the left side and one from -90 the right side. Each
    // gate thus paints only its own half, and the two make a full disc when closed.
    const float a0 = left ? 90.0f : -90.0f;
    p.FillPie(c, r + 14, a0, a0 + 180, Color::Hex(0xFFC93C));
    p.FillPie(c, r, a0, a0 + 180, Color::Hex(0x141226));
    p.FillPie(c, r * 0.78f, a0, a0 + 180, Color::Hex(0xFFFFFF));
    for (int i = 0; i < 3; ++i) {
        const float a = (a0 + 30.0f + 60.0f * static_cast<float>(i)) * eng::kDegToRad;
        // The spots sit at 30, 90 and 150 degrees into the half circle. The nearest centres are
        // 0.25 r from the meeting edge and a spot's radius is 0.16 r, so none is cut by the seam
        // or spills over it.
        p.FillCircle(c + Vec2{std::cos(a), std::sin(a)} * (r * 0.5f), r * 0.16f, Color::Hex(0x1E2233));
    }
}

// --- on-screen controls --------------------------------------------------------------------------

void ControlDisc(Painter& p, Color accent) {
    p.FillCircle({0, -3}, 48, Color::Hex(0x000000, 0.3f));
    p.FillCircle({0, 0}, 47, Color::Hex(0x0C0F1E, 0.45f));
    p.StrokeCircle({0, 0}, 44, 5, accent.WithAlpha(0.85f));
    p.FillSoftCircle({0, 10}, 40, Color::Hex(0xFFFFFF, 0.12f), Color::Hex(0xFFFFFF, 0));
}

void DrawArrow(const ArtContext& ctx, bool right) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    ControlDisc(p, Color::Hex(0xFFFFFF));
    // Mirrors the horizontal coordinates, so the tip lies at 16 for the right arrow and at -16 for
    // the left one.
    const float s = right ? 1.0f : -1.0f;
    const Vec2 arrow[] = {{-14 * s, 20}, {16 * s, 0}, {-14 * s, -20}};
    p.StrokePolyline(arrow, 13, kInk.WithAlpha(0.5f), false);
    p.StrokePolyline(arrow, 9, Color::White(), false);
    // Dots of radius 4.5, half the width of the white stroke, round off its two ends and the tip.
    p.FillCircle({-14 * s, 20}, 4.5f, Color::White());
    p.FillCircle({-14 * s, -20}, 4.5f, Color::White());
    p.FillCircle({16 * s, 0}, 4.5f, Color::White());
}

void DrawKickButton(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    ControlDisc(p, Color::Hex(0x4CD964));
    // A boot striking forwards with motion lines.
    p.Save();
    p.Rotate(-18);
    const Vec2 boot[] = {{-24, -10}, {22, -10}, {28, -3}, {24, 4}, {8, 8}, {-4, 22}, {-18, 22}, {-24, 6}};
    // The outline goes down before the white fill, which covers its inner part and leaves the dark
    // edge only around the boot.
    p.StrokePolyline(boot, 6, kInk.WithAlpha(0.6f), true);
    p.FillPolygon(boot, Color::White());
    p.FillRect({-24, -10, 52, 5}, Color::Hex(0xC8CCD6));
    // Drops the boot's tilt so that the motion lines are drawn level.
    p.Restore();
    for (int i = 0; i < 3; ++i)
        p.StrokeLine({-38.0f + 4.0f * static_cast<float>(i), 14.0f - 12.0f * static_cast<float>(i)},
                     {-30.0f + 4.0f * static_cast<float>(i), 14.0f - 12.0f * static_cast<float>(i)}, 4,
                     Color::White());
}

void DrawJumpKickButton(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    ControlDisc(p, Color::Hex(0x3D7BF0));
    // A head meeting a ball, with an up arrow: jump and head it.
    p.FillCircle({-6, -6}, 19, kInk.WithAlpha(0.5f));
    p.FillCircle({-6, -6}, 16, Color::White());
    p.FillCircle({16, 18}, 10, Color::White());
    // Ringed in the disc's own accent colour, which sets the white ball apart from the other white
    // shapes.
    p.StrokeCircle({16, 18}, 10, 2.5f, Color::Hex(0x3D7BF0));
    const Vec2 up[] = {{-30, 6}, {-22, 18}, {-14, 6}};
    p.StrokePolyline(up, 5, Color::White());
    p.StrokeLine({-22, 18}, {-22, -14}, 5, Color::White());
}

void DrawBlockButton(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    ControlDisc(p, Color::Hex(0xFF9500));
    // Two raised open hands.
    for (float s : {-1.0f, 1.0f}) {
        p.Save();
        // The offset, the tilt and the thumb all carry the sign s, so the second hand is a mirror
        // image and both thumbs point to the middle of the button.
        p.Translate({s * 13, -4});
        p.Rotate(s * -10);
        p.FillRoundRect({-10, -20, 20, 28}, 8, Color::White());
        // The two middle fingers end at 18.5 and the outer two at 15.5. They start at y 4, inside
        // the palm that ends at 8, so no gap shows between them.
        for (int f = 0; f < 4; ++f)
            p.FillCapsule(
                {-7.5f + 5.0f * static_cast<float>(f), 4}, 2.6f,
                {-7.5f + 5.0f * static_cast<float>(f), 20 - std::fabs(1.5f - static_cast<float>(f)) * 3},
                2.6f, Color::White());
        p.FillCapsule({s * -9, -6}, 3, {s * -16, 6}, 3, Color::White());
        p.Restore();
    }
}

void DrawSwipeCursor(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    // Runs between 0.8 and 1.0, so the glow's radius moves from 40 to 50 and never leaves the
    // icon's area; the core and the ring stay still.
    const float pulse = 0.9f + 0.1f * std::sin(ctx.Loop(0.7, 12) * 6.2831853f);
    p.FillSoftCircle({0, 0}, 50 * pulse, Color::Hex(0x7FD4FF, 0.5f), Color::Hex(0x7FD4FF, 0));
    p.FillCircle({0, 0}, 18, Color::Hex(0xFFFFFF, 0.95f));
    p.StrokeCircle({0, 0}, 26, 3, Color::Hex(0xBFE8FF, 0.7f));
}

void DrawKeyHint(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    const float r = std::min(w, h) * 0.2f;
    p.FillRoundRect({0, 0, w, h}, r, Color::Hex(0x8A90A6));
    // The key's face leaves 14 percent of the height below it but only 6 percent above, so the
    // darker base shows as a thicker front edge.
    p.FillRoundRectGradient({w * 0.06f, h * 0.14f, w * 0.88f, h * 0.8f}, r * 0.8f, Color::Hex(0xE4E7EE),
                            Color::Hex(0xFFFFFF));
}

void DrawPhotoFlash(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace());
    p.FillSoftCircle({0, 0}, 50, Color::Hex(0xBFD9FF, 0.55f), Color::Hex(0xBFD9FF, 0));
    // A four- and an eight-pointed star on top of each other.
    for (int layer = 0; layer < 2; ++layer) {
        // The smaller eight-pointed star is drawn first. The four long tips on top are turned by
        // 45 degrees, so they point along the diagonals, over four of the eight short ones.
        const int points = layer == 0 ? 8 : 4;
        const float outer = layer == 0 ? 30.0f : 48.0f, inner = layer == 0 ? 6.0f : 5.0f;
        std::vector<Vec2> star;
        for (int i = 0; i < points * 2; ++i) {
            const float a = (45.0f * static_cast<float>(layer) +
                             180.0f * static_cast<float>(i) / static_cast<float>(points)) *
                            eng::kDegToRad;
            // Even corners are tips and odd ones notches, so a star with four points has eight
            // corners, 45 degrees apart.
            const float r = i % 2 ? inner : outer;
            star.push_back({std::cos(a) * r, std::sin(a) * r});
        }
        p.FillPolygon(star, layer == 0 ? Color::Hex(0xDDEBFF, 0.7f) : Color::Hex(0xFFFFFF, 0.95f));
    }
    // Wider than the notch radii of 5 and 6, so it covers the middle where the two stars overlap.
    p.FillCircle({0, 0}, 9, Color::White());
}

}  // namespace

// Binds each picture path to its painter. The `true` argument marks the painters that read
// ctx.fill and draw a partial bar themselves; a new painter of that kind needs it too. The lambdas
// fix the side for painters shared by a mirrored pair.
void RegisterInterfaceArt(ArtRegistry& r) {
    r.Add("UI/Common/Panel", DrawPanel);
    r.Add("UI/Common/Button", DrawButton);
    r.Add("UI/Common/Circle", DrawCircle);
    r.Add("UI/Common/Ring", DrawRing);
    r.Add("UI/Common/BarBack", DrawBarBack);
    r.Add("UI/Common/BarFill", DrawBarFill, true);
    r.Add("ui/Gameplay/goal", DrawGoal);
    r.Add("ui/Gameplay/goal_fall", DrawGoalFall);
    r.Add("UI/Gameplay/MatchIsOver", DrawMatchIsOver);
    r.Add("UI/Gameplay/Countdown", DrawCountdown);
    r.Add("UI/Gameplay/ServeCountdown", DrawServeCountdown);
    r.Add("UI/Gameplay/EnergyBarBack", DrawEnergyBarBack);
    r.Add("UI/Gameplay/EnergyBarFill", DrawEnergyBarFill, true);
    r.Add("UI/Gameplay/PowerBarBack", DrawPowerBarBack);
    r.Add("UI/Gameplay/PowerBarFill", DrawPowerBarFill, true);
    r.Add("UI/Gameplay/GateLeft", [](const ArtContext& ctx) { DrawGate(ctx, true); });
    r.Add("UI/Gameplay/GateRight", [](const ArtContext& ctx) { DrawGate(ctx, false); });
    r.Add("UI/Controls/ArrowLeft", [](const ArtContext& ctx) { DrawArrow(ctx, false); });
    r.Add("UI/Controls/ArrowRight", [](const ArtContext& ctx) { DrawArrow(ctx, true); });
    r.Add("UI/Controls/Kick", DrawKickButton);
    r.Add("UI/Controls/JumpKick", DrawJumpKickButton);
    r.Add("UI/Controls/Block", DrawBlockButton);
    r.Add("UI/Controls/SwipeCursor", DrawSwipeCursor);
    r.Add("UI/Controls/KeyHint", DrawKeyHint);
    r.Add("Effects/PhotoFlash", DrawPhotoFlash);
}

}  // namespace sky::sdl
