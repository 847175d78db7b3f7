#pragma once
// Shape helpers shared by the art: clipping a pattern to the convex outline of a garment or a
// ball, simple polygons, and the white glyphs with a dark edge that icons and buttons carry.

#include <vector>

#include "platform/core/Math.h"

namespace sky::sdl {

using Polygon = std::vector<eng::Vec2>;

/// Sutherland-Hodgman: the part of `subject` inside the convex counter-clockwise `clip`.
Polygon ClipToConvex(Polygon subject, const Polygon& clip);
/// The axis-aligned rectangle from (x0, y0) to (x1, y1), counter-clockwise.
Polygon RectPolygon(float x0, float y0, float x1, float y1);
/// A band of `width` along the segment a-b (a rectangle around it, counter-clockwise).
Polygon BandPolygon(eng::Vec2 a, eng::Vec2 b, float width);
/// A star of `points` tips on a circle of `outer`, notched to `inner`; the first tip at
/// `rotation` degrees.
Polygon Star(eng::Vec2 c, float outer, float inner, int points = 5, float rotation = 90);

/// The edge under every white glyph, so the glyph reads on any backdrop and still takes a tint.
inline constexpr eng::Color kGlyphEdge = eng::Color::Hex(0x141226, 0.75f);

class Painter;
/// A glyph stroke: the dark edge under a white line.
void Glyph(Painter& p, eng::Vec2 a, eng::Vec2 b, float width);
/// A filled glyph shape inside its edge.
void GlyphPoly(Painter& p, const Polygon& pts, eng::Color fill = eng::Color::White(),
               eng::Color edge = kGlyphEdge, float edgeWidth = 5);

}  // namespace sky::sdl
