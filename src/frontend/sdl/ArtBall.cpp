// The ball, dressed from its palette (colours and pattern of its skin, game/progression/OutfitLook.h),
// and its marks on the ground.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/ArtShapes.h"
#include "frontend/sdl/Painter.h"
#include "game/progression/OutfitLook.h"

namespace sky::sdl {

using eng::Color;
using eng::Vec2;
using sky::outfit::BallPattern;
namespace outfit = sky::outfit;

namespace {

std::vector<Vec2> Pentagon(Vec2 c, float r, float rotationDegrees) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 5; ++i) {
        const float a = (rotationDegrees + 72.0f * static_cast<float>(i)) * eng::kDegToRad;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

void DrawBall(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    const Color primary = ctx.PaletteColor(outfit::BALL, Color::Hex(0xFFFFFF));
    // Panels contrast with the leather: dark on light balls, light on dark ones.
    const float lum = 0.3f * primary.r + 0.59f * primary.g + 0.11f * primary.b;
    const Color secondary =
        ctx.PaletteColor(outfit::BALL_SECONDARY, lum > 0.55f ? Color::Hex(0x1E2233) : Color::Hex(0xF5F5F5));
    const Color seam = ctx.PaletteColor(outfit::BALL_SEAM, Shade(primary, -0.35f));
    const auto pattern = static_cast<BallPattern>(
        eng::Clamp(static_cast<int>(std::lround(ctx.PaletteValue(outfit::BALL_STYLE, 0))), 0,
                   outfit::BALL_PATTERN_COUNT - 1));
    const float R = 48;
    p.SetTransform(ctx.IconSpace(100));
    // A dark halo and a firm outline keep the ball apart from a bright, busy crowd behind it.
    p.FillSoftCircle({0, 0}, R + 14.0f, Color::Hex(0x0A0A18, 0.45f), Color::Hex(0x0A0A18, 0));
    p.FillCircle({0, 0}, R + 5.0f, Color::Hex(0x141226));
    p.FillCircle({0, 0}, R, primary);
    // Counter-clockwise, as the clip wants it.
    const Polygon disc = Painter::EllipsePoints({0, 0}, {R - 0.5f, R - 0.5f}, 48);
    auto clipped = [&](const Polygon& shape, Color c) {
        const Polygon part = ClipToConvex(shape, disc);
        if (part.size() >= 3) p.FillPolygon(part, c);
    };
    switch (pattern) {
        case BallPattern::PANELS: {
            // A centre pentagon ringed by five more, cut at the rim: the classic panel layout.
            const auto centre = Pentagon({0, 0}, 15, 90);
            p.FillPolygon(centre, secondary);
            for (int i = 0; i < 5; ++i) {
                const float a = 90.0f + 36.0f + 72.0f * static_cast<float>(i);
                const Vec2 c{std::cos(a * eng::kDegToRad) * 41.0f, std::sin(a * eng::kDegToRad) * 41.0f};
                clipped(Pentagon(c, 16, a), secondary);
                // Seams from the centre panel's corners out to the ring.
                const Vec2 v = centre[static_cast<std::size_t>(i)];
                p.StrokeLine(v, v * 1.95f, 1.8f, seam);
            }
            break;
        }
        case BallPattern::STRIPES:
            for (float x : {-30.0f, 0.0f, 30.0f}) clipped(RectPolygon(x - 8, -R, x + 8, R), secondary);
            for (float x : {-15.0f, 15.0f}) p.StrokeLine({x, -R + 6}, {x, R - 6}, 1.6f, seam);
            break;
        case BallPattern::SWIRL:
            // Three curved blades turning round the centre.
            for (int i = 0; i < 3; ++i) {
                const float a0 = 120.0f * static_cast<float>(i);
                Polygon blade;
                for (int k = 0; k <= 12; ++k) {
                    const float t = static_cast<float>(k) / 12.0f;
                    const float a = (a0 + 150.0f * t) * eng::kDegToRad;
                    blade.push_back({std::cos(a) * R * t, std::sin(a) * R * t});
                }
                for (int k = 12; k >= 0; --k) {
                    const float t = static_cast<float>(k) / 12.0f;
                    const float a = (a0 + 40.0f + 150.0f * t) * eng::kDegToRad;
                    blade.push_back({std::cos(a) * R * t * 0.98f, std::sin(a) * R * t * 0.98f});
                }
                p.FillPolygon(blade, secondary);
            }
            p.FillCircle({0, 0}, 6, seam);
            break;
        case BallPattern::TWO_TONE:
            clipped(RectPolygon(-R, -R, R, 0), secondary);
            p.StrokeLine({-R + 1, 0}, {R - 1, 0}, 2.2f, seam);
            p.StrokeCircle({0, 0}, 12, 2.0f, seam);
            break;
        case BallPattern::STAR: {
            Polygon star;
            for (int i = 0; i < 10; ++i) {
                const float a = (90.0f + 36.0f * static_cast<float>(i)) * eng::kDegToRad;
                const float rr = i % 2 == 0 ? 34.0f : 14.0f;
                star.push_back({std::cos(a) * rr, std::sin(a) * rr});
            }
            p.FillPolygon(star, secondary);
            p.StrokePolyline(star, 1.6f, seam, true);
            break;
        }
        case BallPattern::RINGS:
            p.StrokeCircle({0, 0}, 36, 7.0f, secondary);
            p.StrokeCircle({0, 0}, 20, 7.0f, secondary);
            p.FillCircle({0, 0}, 6, secondary);
            p.StrokeCircle({0, 0}, 28, 1.5f, seam);
            break;
    }
    // Light from above, whatever the spin: a shadowed lower side and a highlight.
    const float side = std::min(std::fabs(ctx.size.x), std::fabs(ctx.size.y));
    p.SetTransform(ctx.Upright() * eng::Affine::Translation({0.5f, 0.5f}) *
                   eng::Affine::Scale({side / (100.0f * ctx.size.x), side / (100.0f * ctx.size.y)}));
    std::vector<Vec2> crescent;
    for (int i = 0; i <= 24; ++i) {
        const float a = (200.0f + 150.0f * static_cast<float>(i) / 24.0f) * eng::kDegToRad;
        crescent.push_back({std::cos(a) * R, std::sin(a) * R});
    }
    for (int i = 24; i >= 0; --i) {
        const float a = (200.0f + 150.0f * static_cast<float>(i) / 24.0f) * eng::kDegToRad;
        crescent.push_back({std::cos(a) * R * 0.8f + 4, std::sin(a) * R * 0.72f + 6});
    }
    p.FillPolygon(crescent, Color::Hex(0x0A0A20, 0.22f));
    p.FillSoftCircle({-16, 18}, 20, Color::Hex(0xFFFFFF, 0.7f), Color::Hex(0xFFFFFF, 0));
    p.FillEllipse({-18, 22}, {7, 4.5f}, Color::Hex(0xFFFFFF, 0.85f), 35);
}

void DrawBallShadow(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const Vec2 c{0.5f * ctx.size.x, 0.5f * ctx.size.y};
    p.FillSoftEllipse(c, {0.5f * ctx.size.x, 0.5f * ctx.size.y}, Color::Hex(0x0A0A18, 0.5f),
                      Color::Hex(0x0A0A18, 0));
}

void DrawBallMark(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const Vec2 c{0.5f * ctx.size.x, 0.5f * ctx.size.y};
    const Vec2 r{0.5f * ctx.size.x, 0.5f * ctx.size.y};
    // A flat scuff in the sand seen from the side: a dark oval with a lighter middle and a few
    // kicked-up grains, lying on the ground and not standing up from it.
    p.FillSoftEllipse(c, r, Color::Hex(0x5A3A1E, 0.55f), Color::Hex(0x5A3A1E, 0));
    p.FillEllipse(c, {r.x * 0.62f, r.y * 0.42f}, Color::Hex(0x7A4E28, 0.55f));
    p.FillEllipse(c + Vec2{0, r.y * 0.08f}, {r.x * 0.38f, r.y * 0.22f}, Color::Hex(0xE7B97E, 0.7f));
    for (int i = 0; i < 6; ++i) {
        const float a = (20.0f + 28.0f * static_cast<float>(i)) * eng::kDegToRad;
        p.FillCircle(c + Vec2{std::cos(a) * r.x * 0.85f, -std::fabs(std::sin(a)) * r.y * 0.55f},
                     std::max(1.2f, r.y * 0.07f), Color::Hex(0x8A5A30, 0.6f));
    }
}

void DrawLandingTarget(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const Vec2 c{0.5f * ctx.size.x, 0.5f * ctx.size.y};
    const Vec2 r{0.5f * ctx.size.x, 0.5f * ctx.size.y};
    // A target ring flat on the sand where the ball will come down: dark edged so it reads on
    // the bright sand.
    p.FillSoftEllipse(c, r, Color::Hex(0x1A1020, 0.45f), Color::Hex(0x1A1020, 0));
    const float ring = std::max(2.5f, r.y * 0.2f);
    p.StrokeEllipse(c, {r.x * 0.8f, r.y * 0.62f}, ring + 3.0f, Color::Hex(0x2A1400, 0.7f));
    p.StrokeEllipse(c, {r.x * 0.8f, r.y * 0.62f}, ring, Color::Hex(0xFFFFFF, 0.95f));
    p.StrokeEllipse(c, {r.x * 0.4f, r.y * 0.3f}, ring * 0.8f, Color::Hex(0xFFB020, 0.95f));
    p.FillEllipse(c, {r.x * 0.1f, r.y * 0.08f}, Color::Hex(0xFFFFFF));
}

void DrawTrajectoryDot(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace(100));
    p.FillSoftCircle({0, 0}, 50, Color::Hex(0xFFFFFF, 0.45f), Color::Hex(0xFFFFFF, 0));
    p.FillCircle({0, 0}, 26, Color::Hex(0xFFFFFF, 0.95f));
}

}  // namespace

void RegisterBallArt(ArtRegistry& r) {
    r.Add("Ball/Ball", DrawBall);
    r.Add("Ball/Shadow", DrawBallShadow);
    r.Add("Ball/Mark", DrawBallMark);
    r.Add("Ball/TrajectoryDot", DrawTrajectoryDot);
    r.Add("Ball/LandingTarget", DrawLandingTarget);
}

}  // namespace sky::sdl
