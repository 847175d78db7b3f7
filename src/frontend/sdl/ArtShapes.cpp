/*
 * Builds small outlines as point lists and draws glyphs as a dark shape with a lighter one on top.
 * The polygon makers return plain points that callers can stroke, fill or pass to the clipper,
 * whose clip outline must run counter-clockwise. The glyph helpers set no transform of their own
 * and draw with the one the painter already has.
 */
#include "frontend/sdl/ArtShapes.h"

#include <cmath>

#include "frontend/sdl/Painter.h"

namespace sky::sdl {

using eng::Vec2;

Polygon ClipToConvex(Polygon subject, const Polygon& clip) {
    Polygon out;
    for (std::size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const Vec2 a = clip[i], b = clip[(i + 1) % clip.size()];
        auto side = [&](Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        out.clear();
        for (std::size_t j = 0; j < subject.size(); ++j) {
            const Vec2 p = subject[j], q = subject[(j + 1) % subject.size()];
            const float dp = side(p), dq = side(q);
            if (dq >= 0) {
                // The signs of dp and dq differ here, so dp - dq is not zero. With dp = -1 and dq
                // = 3 the crossing is -1 / -4 = 0.25 of the way to q.
                if (dp < 0) out.push_back(p + (q - p) * (dp / (dp - dq)));
                out.push_back(q);
            } else if (dp >= 0) {
                out.push_back(p + (q - p) * (dp / (dp - dq)));
            }
        }
        subject.swap(out);
    }
    return subject;
}

Polygon RectPolygon(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Polygon BandPolygon(Vec2 a, Vec2 b, float width) {
    const Vec2 d = b - a;
    // The floor avoids dividing by zero; when a equals b, the four corners all fall on that point.
    const float len = std::max(1e-4f, d.Length());
    const Vec2 n = Vec2{-d.y, d.x} * (0.5f * width / len);
    return {a - n, b - n, b + n, a + n};
}

Polygon Star(Vec2 c, float outer, float inner, int points, float rotation) {
    Polygon pts;
    pts.reserve(static_cast<std::size_t>(points) * 2);
    for (int i = 0; i < points * 2; ++i) {
        const float a =
            (rotation + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * eng::kDegToRad;
        const float r = i % 2 ? inner : outer;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

void Glyph(Painter& p, Vec2 a, Vec2 b, float width) {
    p.StrokeLine(a, b, width + 5, kGlyphEdge);
    p.StrokeLine(a, b, width, eng::Color::White());
}

void GlyphPoly(Painter& p, const Polygon& pts, eng::Color fill, eng::Color edge, float edgeWidth) {
    p.StrokePolyline(pts, edgeWidth, edge, true);
    p.FillPolygon(pts, fill);
}

}  // namespace sky::sdl
