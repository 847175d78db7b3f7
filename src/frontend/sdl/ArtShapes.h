#pragma once
// Shape helpers shared by the figure and ball art: clipping a pattern to the convex outline of a
// garment or a ball, and simple polygons.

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

}  // namespace sky::sdl
