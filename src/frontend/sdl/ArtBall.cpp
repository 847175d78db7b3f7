// The ball and its marks on the ground.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/Painter.h"

namespace sky::sdl {

using eng::Color;
using eng::Vec2;

namespace {

std::vector<Vec2> Pentagon(Vec2 c, float r, float rotationDegrees) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 5; ++i) {
        const float a = (rotationDegrees + 72.0f * static_cast<float>(i)) * eng::kDegToRad;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

/// Sutherland-Hodgman: the part of `subject` inside the convex counter-clockwise `clip`.
std::vector<Vec2> ClipToConvex(std::vector<Vec2> subject, const std::vector<Vec2>& clip) {
    for (std::size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const Vec2 a = clip[i], b = clip[(i + 1) % clip.size()];
        auto inside = [&](Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0; };
        auto cut = [&](Vec2 p, Vec2 q) {
            const float d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            const float d2 = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            const float t = d1 / (d1 - d2);
            return p + (q - p) * t;
        };
        std::vector<Vec2> out;
        for (std::size_t j = 0; j < subject.size(); ++j) {
            const Vec2 p = subject[j], q = subject[(j + 1) % subject.size()];
            if (inside(q)) {
                if (!inside(p)) out.push_back(cut(p, q));
                out.push_back(q);
            } else if (inside(p)) {
                out.push_back(cut(p, q));
            }
        }
        subject = std::move(out);
    }
    return subject;
}

void DrawBall(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    const Color primary = ctx.PaletteColor("ball", Color::Hex(0xFFFFFF));
    // Panels contrast with the leather: dark on light balls, light on dark ones.
    const float lum = 0.3f * primary.r + 0.59f * primary.g + 0.11f * primary.b;
    const Color secondary =
        ctx.PaletteColor("ballSecondary", lum > 0.55f ? Color::Hex(0x1E2233) : Color::Hex(0xF5F5F5));
    const float R = 48;
    p.SetTransform(ctx.IconSpace(100));
    p.FillCircle({0, 0}, R + 3.5f, Color::Hex(0x141226));
    p.FillCircle({0, 0}, R, primary);
    const std::vector<Vec2> disc = Painter::EllipsePoints({0, 0}, {R - 0.5f, R - 0.5f}, 48);
    // A centre pentagon ringed by five more, cut at the rim: the classic panel layout.
    const auto centre = Pentagon({0, 0}, 15, 90);
    p.FillPolygon(centre, secondary);
    for (int i = 0; i < 5; ++i) {
        const float a = 90.0f + 36.0f + 72.0f * static_cast<float>(i);
        const Vec2 c{std::cos(a * eng::kDegToRad) * 41.0f, std::sin(a * eng::kDegToRad) * 41.0f};
        const auto outer = ClipToConvex(Pentagon(c, 16, a), disc);
        if (outer.size() >= 3) p.FillPolygon(outer, secondary);
        // Seams from the centre panel's corners out to the ring.
        const Vec2 v = centre[static_cast<std::size_t>(i)];
        p.StrokeLine(v, v * 1.95f, 1.8f, Shade(primary, -0.35f));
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
    // A pressed ring in the sand: dark rim, lighter crater, a bright lip at the back.
    p.FillSoftEllipse(c, r, Color::Hex(0x5A3A1E, 0.45f), Color::Hex(0x5A3A1E, 0));
    p.StrokeEllipse(c, {r.x * 0.78f, r.y * 0.62f}, std::max(2.0f, r.y * 0.3f), Color::Hex(0x6B4522, 0.7f));
    p.FillEllipse(c, {r.x * 0.55f, r.y * 0.35f}, Color::Hex(0xE7B97E, 0.8f));
    p.StrokeArc(c + Vec2{0, r.y * 0.05f}, r.x * 0.8f, 20, 160, std::max(1.5f, r.y * 0.12f),
                Color::Hex(0xFFE2B0, 0.6f));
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
}

}  // namespace sky::sdl
