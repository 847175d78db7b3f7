/*
 * Turns filled and stroked shapes into coloured triangles and collects them in one batch. A
 * shape's points go through the current transform into pixels, then FillPixels or StripPixels adds
 * the vertices, with a soft rim when antialiasing is on; FillSoftEllipse adds its fan directly.
 * Flush empties the batch, either through SDL's renderer or, when a fitting surface is set,
 * through the software rasterizer here. The point, colour and normal buffers are members reused
 * from shape to shape, so their contents last just until the next shape. Changing the clip or the
 * surface flushes first, because batched triangles do not remember which one they were drawn
 * under.
 */
#include "frontend/sdl/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace sky::sdl {

using eng::Color;
using eng::Vec2;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Past this a miter would shoot far out of a sharp corner; clamping keeps spikes bounded.
constexpr float kMaxMiter = 4.0f;

// Positive when b points counter-clockwise from a with y up. The winding, convexity and ear tests
// below all rest on this sign.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// A vector too short to have a direction gives zero instead of dividing by almost nothing.
Vec2 Normalized(Vec2 v) {
    const float len = v.Length();
    return len > 1e-6f ? v / len : Vec2{0, 0};
}

// Shoelace sum, with the modulo closing the outline. The square (0,0) (1,0) (1,1) (0,1) gives
// crosses 0, 1, 1, 0 and so an area of +1; walked the other way round it gives -1.
float SignedArea(std::span<const Vec2> p) {
    float a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

bool IsConvex(std::span<const Vec2> p) {
    const std::size_t n = p.size();
    if (n < 4) return true;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float c = Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
        // Nearly straight corners have no reliable sign, so they take no part in the vote.
        if (std::fabs(c) < 1e-6f) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

// Expects a, b, c in positive winding. Points on an edge count as inside, so a vertex touching the
// border of a candidate ear also rules that ear out.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

/// Ear clipping of a counter-clockwise simple polygon; appends index triples to `out`, using
/// `work` as scratch.
void Triangulate(std::span<const Vec2> p, std::vector<int>& work, std::vector<int>& out) {
    work.resize(p.size());
    for (std::size_t i = 0; i < work.size(); ++i) work[i] = static_cast<int>(i);
    std::vector<int>& v = work;
    std::size_t guard = 0;
    std::size_t i = 0;
    // `guard` counts corners refused in a row and restarts with each ear cut. After two fruitless
    // rounds the loop gives up, so an outline without a usable ear cannot hang it.
    while (v.size() > 3 && guard < v.size() * 2) {
        const std::size_t n = v.size();
        const int ia = v[(i + n - 1) % n], ib = v[i % n], ic = v[(i + 1) % n];
        const Vec2 a = p[static_cast<std::size_t>(ia)], b = p[static_cast<std::size_t>(ib)],
                   c = p[static_cast<std::size_t>(ic)];
        // An ear must turn left; a straight or reflex corner is refused without looking at the
        // other points.
        bool ear = Cross(b - a, c - b) > 0;
        for (std::size_t k = 0; ear && k < n; ++k) {
            const int ik = v[k];
            if (ik == ia || ik == ib || ik == ic) continue;
            if (InTriangle(p[static_cast<std::size_t>(ik)], a, b, c)) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            // `i` stays where it is: after the removal the same position holds the following
            // corner, which is tried next.
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i % n));
            guard = 0;
        } else {
            ++i;
            ++guard;
        }
    }
    // Whatever is left (a triangle, or a degenerate remainder) is fanned.
    for (std::size_t k = 1; k + 1 < v.size(); ++k) out.insert(out.end(), {v[0], v[k], v[k + 1]});
}

/// Miter direction at a corner between two edges with unit normals n0 and n1: its projection on
/// each normal is 1.
Vec2 Miter(Vec2 n0, Vec2 n1) {
    // The mean of two unit normals is shorter than 1 at a corner, and dividing it by its squared
    // length stretches it to the miter. For (1,0) and (0,1) the mean is (0.5,0.5), d2 is 0.5, and
    // the result is (1,1). The factor is capped at 4, which takes effect once the normals are more
    // than 120 degrees apart; opposite normals have no mean direction, so n0 stands in.
    Vec2 dm = (n0 + n1) * 0.5f;
    const float d2 = Dot(dm, dm);
    if (d2 > 1e-6f)
        dm *= std::min(1.0f / d2, kMaxMiter);
    else
        dm = n0;
    return dm;
}
}  // namespace

Color Mix(Color a, Color b, float t) {
    return {eng::Lerp(a.r, b.r, t), eng::Lerp(a.g, b.g, t), eng::Lerp(a.b, b.b, t), eng::Lerp(a.a, b.a, t)};
}

Color Shade(Color c, float k) {
    const Color target = k >= 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
    Color m = Mix(c, target, std::fabs(k));
    m.a = c.a;
    return m;
}

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {}

// Keeps the transform, tint and antialiasing switch. The clip and the surface are not part of the
// saved state.
void Painter::Save() {
    saved_.push_back({transform_, tint_, antialias_});
}

void Painter::Restore() {
    // A Restore without a matching Save changes nothing.
    if (saved_.empty()) return;
    transform_ = saved_.back().transform;
    tint_ = saved_.back().tint;
    antialias_ = saved_.back().antialias;
    saved_.pop_back();
}

// Overwrites px_, which the fill and stroke calls read right afterwards; no other shape may be
// started in between.
void Painter::ToPixels(std::span<const Vec2> points) {
    px_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) px_[i] = transform_.Apply(points[i]);
}

// Fills the outline left in px_ by ToPixels. A colour list of length one tells FillPixels to use
// that colour for each point.
void Painter::FillOne(bool convex, Color color) {
    const Color one[] = {color};
    FillPixels(px_, one, convex);
}

// The square root of the area scale, so one number stands for both axes: scaling by 2 and 8 gives
// 4, and mirroring makes no difference. Stroke widths therefore stay even along a shape under an
// uneven transform.
float Painter::PixelScale() const {
    return std::sqrt(std::fabs(transform_.Determinant()));
}

int Painter::SegmentsFor(float pixelRadius) {
    const float r = std::max(pixelRadius, 0.5f);
    // Chord error r(1 - cos(pi/n)) kept near a quarter pixel.
    const float n = kPi / std::acos(std::max(0.0f, 1.0f - 0.25f / r));
    // For a radius of 10 pixels the angle is acos(0.975), about 0.224, and pi divided by it is
    // 14.02, so 15 segments. Tiny circles still get 8, and huge ones stop at 192.
    return std::clamp(static_cast<int>(std::ceil(n)), 8, 192);
}

// The tint is multiplied in when a vertex is made, so changing it later leaves shapes already in
// the batch as they are. Adding 0.5 rounds to the nearest level: 0.5 becomes 128.
SDL_Color Painter::ToSdl(Color c) const {
    auto to8 = [](float v) { return static_cast<Uint8>(eng::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {to8(c.r * tint_.r), to8(c.g * tint_.g), to8(c.b * tint_.b), to8(c.a * tint_.a)};
}

int Painter::AddVertex(Vec2 pixel, Color color) {
    SDL_Vertex v{};
    v.position = {pixel.x, pixel.y};
    v.color = ToSdl(color);
    // The bounds take in each vertex before clipping, including transparent rims, and Flush does
    // not reset them.
    bounds_.x0 = std::min(bounds_.x0, pixel.x);
    bounds_.y0 = std::min(bounds_.y0, pixel.y);
    bounds_.x1 = std::max(bounds_.x1, pixel.x);
    bounds_.y1 = std::max(bounds_.y1, pixel.y);
    vertices_.push_back(v);
    return static_cast<int>(vertices_.size()) - 1;
}

void Painter::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    ++trianglesPainted_;
}

// Expects points in pixels, and either one colour or one per point. Cleans the outline, brings it
// to positive winding and adds the triangles; an outline that collapses to fewer than three points
// or to almost no area draws nothing.
void Painter::FillPixels(std::span<const Vec2> input, std::span<const Color> inputColors, bool convex) {
    if (tint_.a <= 0.0f) return;
    std::vector<Vec2>& p = fillPoints_;
    std::vector<Color>& col = fillColors_;
    p.clear();
    col.clear();
    for (std::size_t i = 0; i < input.size(); ++i) {
        // Points within a thousandth of a pixel of the last one kept are merged, since an edge of
        // no length has no normal. The colour is skipped along with its point to keep both lists
        // in step.
        if (!p.empty() && (input[i] - p.back()).LengthSquared() < 1e-6f) continue;
        p.push_back(input[i]);
        col.push_back(inputColors.size() == 1 ? inputColors[0] : inputColors[i]);
    }
    // An outline that repeats its first point at the end loses the copy, because the last edge is
    // closed by index.
    while (p.size() > 1 && (p.front() - p.back()).LengthSquared() < 1e-6f) {
        p.pop_back();
        col.pop_back();
    }
    if (p.size() < 3) return;
    const float area = SignedArea(p);
    if (std::fabs(area) < 1e-4f) return;
    // The outward normals and the ear test both assume positive area. Colours are reversed too, so
    // each stays with its point.
    if (area < 0) {
        std::reverse(p.begin(), p.end());
        std::reverse(col.begin(), col.end());
    }
    const std::size_t n = p.size();
    // Must come before `base` is taken: a flush restarts vertex numbering at 0, and indices built
    // on an older base would point at the wrong vertices. A single large shape may still carry the
    // batch past this mark.
    if (vertices_.size() > 60000) Flush();
    const int base = static_cast<int>(vertices_.size());
    const int ni = static_cast<int>(n);
    // Fills the middle with the vertices base to base + n - 1, so whatever outline it should cover
    // has to be added to the batch first. A caller that knows its shape is convex saves both the
    // test and the ear clipping.
    auto interior = [&] {
        if (convex || IsConvex(p)) {
            for (int i = 1; i + 1 < ni; ++i) AddTriangle(base, base + i, base + i + 1);
        } else {
            earOut_.clear();
            Triangulate(p, earIndices_, earOut_);
            for (std::size_t i = 0; i + 2 < earOut_.size(); i += 3)
                AddTriangle(base + earOut_[i], base + earOut_[i + 1], base + earOut_[i + 2]);
        }
    };
    if (!antialias_) {
        for (std::size_t i = 0; i < n; ++i) AddVertex(p[i], col[i]);
        interior();
        return;
    }
    normals_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 e = Normalized(p[(i + 1) % n] - p[i]);
        normals_[i] = {e.y, -e.x};  // outward for counter-clockwise points
    }
    // The core sits half a pixel inside the outline, the rim fades out half a pixel beyond it.
    for (std::size_t i = 0; i < n; ++i)
        AddVertex(p[i] - Miter(normals_[(i + n - 1) % n], normals_[i]) * 0.5f, col[i]);
    // The second ring starts at base + n and matches the first point for point. It keeps the
    // colour and drops just the alpha, so the edge fades without darkening.
    for (std::size_t i = 0; i < n; ++i)
        AddVertex(p[i] + Miter(normals_[(i + n - 1) % n], normals_[i]) * 0.5f, col[i].WithAlpha(0));
    interior();
    // Joins the two rings with two triangles per edge, making a ramp one pixel wide whose middle
    // lies on the true outline.
    for (int i = 0; i < ni; ++i) {
        const int j = (i + 1) % ni;
        AddTriangle(base + i, base + j, base + ni + j);
        AddTriangle(base + i, base + ni + j, base + ni + i);
    }
}

// Builds a band around a centre line. Points and half widths are in pixels, and widths and colours
// come either once for the whole line or once per point. Points closer than a hundredth of a pixel
// are merged, and fewer than two distinct points draw nothing.
void Painter::StripPixels(std::span<const Vec2> input, std::span<const float> halfWidths,
                          std::span<const Color> colors, bool closed) {
    if (tint_.a <= 0.0f) return;
    std::vector<Vec2>& p = fillPoints_;
    std::vector<float>& hw = stripWidths_;
    std::vector<Color>& col = fillColors_;
    p.clear();
    hw.clear();
    col.clear();
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (!p.empty() && (input[i] - p.back()).LengthSquared() < 1e-4f) continue;
        p.push_back(input[i]);
        hw.push_back(halfWidths.size() == 1 ? halfWidths[0] : halfWidths[i]);
        col.push_back(colors.size() == 1 ? colors[0] : colors[i]);
    }
    // The closing segment is made by index, so a repeated start point would add a segment of no
    // length.
    if (closed && p.size() > 2 && (p.front() - p.back()).LengthSquared() < 1e-4f) {
        p.pop_back();
        hw.pop_back();
        col.pop_back();
    }
    const std::size_t n = p.size();
    if (n < 2) return;
    if (vertices_.size() > 60000) Flush();
    // Five points make four segments when open and five when closed.
    const std::size_t segs = closed ? n : n - 1;
    normals_.resize(segs);
    for (std::size_t i = 0; i < segs; ++i) {
        const Vec2 e = Normalized(p[(i + 1) % n] - p[i]);
        // Points to the other side than the normal in FillPixels, which does not matter here
        // because the band extends equally both ways.
        normals_[i] = {-e.y, e.x};
    }
    const int base = static_cast<int>(vertices_.size());
    // Across the line each point gets rim, core, core, rim when antialiased, and just the two
    // edges otherwise.
    const int perPoint = antialias_ ? 4 : 2;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 nm;
        // On a closed line each point is a corner between two segments. The ends of an open line
        // have one segment, so they use its normal alone and are cut off square.
        if (closed)
            nm = Miter(normals_[(i + n - 1) % n], normals_[i]);
        else if (i == 0)
            nm = normals_[0];
        else if (i == n - 1)
            nm = normals_[segs - 1];
        else
            nm = Miter(normals_[i - 1], normals_[i]);
        float h = hw[i];
        Color c = col[i];
        if (!antialias_) {
            AddVertex(p[i] + nm * h, c);
            AddVertex(p[i] - nm * h, c);
            continue;
        }
        // Hairlines keep a one-pixel footprint and fade instead of shimmering.
        if (h < 0.5f) {
            // A half width of 0.2 is drawn as 0.5 with alpha times 0.4, so the line covers about
            // as much ink as its true width would.
            c.a *= std::max(h * 2.0f, 0.0f);
            h = 0.5f;
        }
        // A half width of 2 is solid out to 1.5 and gone at 2.5, so it is half transparent at its
        // nominal edge. At 0.5 the core closes to nothing and the two rims meet.
        const float core = h - 0.5f, rim = h + 0.5f;
        AddVertex(p[i] + nm * rim, c.WithAlpha(0));
        AddVertex(p[i] + nm * core, c);
        AddVertex(p[i] - nm * core, c);
        AddVertex(p[i] - nm * rim, c.WithAlpha(0));
    }
    for (std::size_t s = 0; s < segs; ++s) {
        const int a = base + static_cast<int>(s) * perPoint;
        // The modulo wraps just for the last segment of a closed line; an open one stops before
        // reaching it.
        const int b = base + static_cast<int>((s + 1) % n) * perPoint;
        // Joins neighbouring points lane by lane: three lanes and six triangles per segment when
        // antialiased, one lane and two triangles otherwise.
        for (int k = 0; k + 1 < perPoint; ++k) {
            AddTriangle(a + k, a + k + 1, b + k + 1);
            AddTriangle(a + k, b + k + 1, b + k);
        }
    }
}

// --- filled shapes ---------------------------------------------------------------------------

void Painter::FillPolygon(std::span<const Vec2> points, Color color) {
    ToPixels(points);
    FillOne(false, color);
}

// The gradient is measured on the untransformed points, so it turns and scales with the shape. It
// is sampled at the corners and the triangles blend between them; beyond p0 and p1 the end colours
// continue.
void Painter::FillPolygonGradient(std::span<const Vec2> points, Vec2 p0, Color c0, Vec2 p1, Color c1) {
    ToPixels(points);
    pxColors_.resize(points.size());
    const Vec2 d = p1 - p0;
    // The lower limit avoids dividing by zero when p0 and p1 coincide.
    const float len2 = std::max(d.LengthSquared(), 1e-9f);
    for (std::size_t i = 0; i < points.size(); ++i)
        pxColors_[i] = Mix(c0, c1, eng::Clamp(Dot(points[i] - p0, d) / len2, 0.0f, 1.0f));
    FillPixels(px_, pxColors_, false);
}

void Painter::FillRect(const eng::Rect& r, Color color) {
    const Vec2 pts[] = {
        {r.Left(), r.Bottom()}, {r.Right(), r.Bottom()}, {r.Right(), r.Top()}, {r.Left(), r.Top()}};
    ToPixels(pts);
    FillOne(true, color);
}

void Painter::FillRectGradient(const eng::Rect& r, Color bottom, Color top) {
    const Vec2 pts[] = {
        {r.Left(), r.Bottom()}, {r.Right(), r.Bottom()}, {r.Right(), r.Top()}, {r.Left(), r.Top()}};
    FillPolygonGradient(pts, {r.x, r.Bottom()}, bottom, {r.x, r.Top()}, top);
}

namespace {
// Appends without clearing, so callers empty `out` first. The radii are applied before the
// rotation, which therefore tilts the ellipse's own axes.
void AppendEllipse(std::vector<Vec2>& out, Vec2 c, Vec2 radii, int segments, float rotationDegrees) {
    const int n = std::max(segments, 3);
    const float rot = rotationDegrees * eng::kDegToRad;
    const float cr = std::cos(rot), sr = std::sin(rot);
    // One sine and cosine, then the points by rotation: cheap enough for crowds of heads.
    const float step = 2.0f * kPi / static_cast<float>(n);
    const float cs = std::cos(step), sn = std::sin(step);
    float ux = 1, uy = 0;
    for (int i = 0; i < n; ++i) {
        const float x = ux * radii.x, y = uy * radii.y;
        out.push_back({c.x + x * cr - y * sr, c.y + x * sr + y * cr});
        // Turns the unit vector by one step. The new x is held aside because the line for y still
        // needs the old one.
        const float nx = ux * cs - uy * sn;
        uy = ux * sn + uy * cs;
        ux = nx;
    }
}

void AppendRoundRect(std::vector<Vec2>& out, const eng::Rect& r, float radius, int cornerSegments) {
    // The radius is limited to half the shorter side: a 100 by 40 box asked for 30 gets 20, which
    // makes its short ends half circles. Zero or less gives plain corners.
    const float rad = eng::Clamp(radius, 0.0f, 0.5f * std::min(r.w, r.h));
    if (rad <= 0.0f) {
        out.insert(
            out.end(),
            {{r.Left(), r.Bottom()}, {r.Right(), r.Bottom()}, {r.Right(), r.Top()}, {r.Left(), r.Top()}});
        return;
    }
    // The order has to match the start angles below: bottom right begins at -90 degrees, and each
    // following corner a quarter turn later.
    const Vec2 centres[] = {{r.Right() - rad, r.Bottom() + rad},
                            {r.Right() - rad, r.Top() - rad},
                            {r.Left() + rad, r.Top() - rad},
                            {r.Left() + rad, r.Bottom() + rad}};
    const int segs = std::max(cornerSegments, 1);
    for (int k = 0; k < 4; ++k) {
        const float start = -0.5f * kPi + 0.5f * kPi * static_cast<float>(k);
        // Both ends of each quarter arc are included, and the straight sides arise between one
        // arc's end and the next one's start. Where two arcs meet in one point, the fill and
        // stroke code merges the duplicates.
        for (int i = 0; i <= segs; ++i) {
            const float a = start + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(segs);
            out.push_back({centres[k].x + std::cos(a) * rad, centres[k].y + std::sin(a) * rad});
        }
    }
}
}  // namespace

std::vector<Vec2> Painter::EllipsePoints(Vec2 c, Vec2 radii, int segments, float rotationDegrees) {
    std::vector<Vec2> pts;
    AppendEllipse(pts, c, radii, segments, rotationDegrees);
    return pts;
}

std::vector<Vec2> Painter::RoundRectPoints(const eng::Rect& r, float radius, int cornerSegments) {
    std::vector<Vec2> pts;
    AppendRoundRect(pts, r, radius, cornerSegments);
    return pts;
}

void Painter::FillRoundRect(const eng::Rect& r, float radius, Color color) {
    shape_.clear();
    // Four corners share the segments of a full circle, with at least two each so that small
    // corners still look round.
    AppendRoundRect(shape_, r, radius, std::max(2, SegmentsForRadius(radius) / 4));
    ToPixels(shape_);
    FillOne(true, color);
}

void Painter::FillRoundRectGradient(const eng::Rect& r, float radius, Color bottom, Color top) {
    shape_.clear();
    AppendRoundRect(shape_, r, radius, std::max(2, SegmentsForRadius(radius) / 4));
    FillPolygonGradient(shape_, {r.x, r.Bottom()}, bottom, {r.x, r.Top()}, top);
}

void Painter::FillCircle(Vec2 centre, float radius, Color color) {
    FillEllipse(centre, {radius, radius}, color);
}

void Painter::FillEllipse(Vec2 centre, Vec2 radii, Color color, float rotationDegrees) {
    shape_.clear();
    AppendEllipse(shape_, centre, radii, SegmentsForRadius(std::max(radii.x, radii.y)), rotationDegrees);
    ToPixels(shape_);
    FillOne(true, color);
}

// Angles are in degrees from the x axis towards y, and a negative span sweeps the other way. A
// span of almost nothing draws nothing.
void Painter::FillPie(Vec2 centre, float radius, float a0, float a1, Color color) {
    const float span = a1 - a0;
    if (std::fabs(span) < 1e-3f) return;
    // A full turn is drawn as a circle, since a pie would keep a seam running from the centre to
    // the edge.
    if (std::fabs(span) >= 359.99f) {
        FillCircle(centre, radius, color);
        return;
    }
    const int segs = std::max(
        2, static_cast<int>(static_cast<float>(SegmentsForRadius(radius)) * std::fabs(span) / 360.0f));
    shape_.clear();
    shape_.push_back(centre);
    for (int i = 0; i <= segs; ++i) {
        const float a = (a0 + span * static_cast<float>(i) / static_cast<float>(segs)) * eng::kDegToRad;
        shape_.push_back({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius});
    }
    ToPixels(shape_);
    // Beyond half a turn the corner at the centre points inwards, so the outline is no longer
    // convex and a plain fan could spill outside it.
    FillOne(std::fabs(span) <= 180.0f, color);
}

// The outline is the hull of two circles: an arc around each, joined by their common tangents.
void Painter::FillCapsule(Vec2 a, float ra, Vec2 b, float rb, Color color) {
    const Vec2 d = b - a;
    const float len = d.Length();
    // With one circle inside the other there are no such tangents, and the larger circle is the
    // whole shape.
    if (len <= std::fabs(ra - rb) + 1e-4f) {
        if (ra >= rb)
            FillCircle(a, ra, color);
        else
            FillCircle(b, rb, color);
        return;
    }
    const float phi = std::atan2(d.y, d.x);
    // The angle between the axis and the directions to the tangent points. Equal radii give 90
    // degrees, a half circle at each end; radii 3 and 1 at distance 4 give 60, so b gets an arc of
    // 120 degrees and a the other 240.
    const float theta = std::acos(eng::Clamp((ra - rb) / len, -1.0f, 1.0f));
    auto arcSegments = [&](float radius, float arc) {
        return std::max(3, static_cast<int>(static_cast<float>(SegmentsForRadius(radius)) * arc / (2 * kPi)));
    };
    const int segA = arcSegments(ra, 2 * kPi - 2 * theta);
    const int segB = arcSegments(rb, 2 * theta);
    shape_.clear();
    // The arc around b runs from phi - theta to phi + theta, and the one around a carries on from
    // that same angle. The straight sides are the steps from one arc to the other.
    for (int i = 0; i <= segB; ++i) {
        const float t = phi - theta + 2 * theta * static_cast<float>(i) / static_cast<float>(segB);
        shape_.push_back({b.x + std::cos(t) * rb, b.y + std::sin(t) * rb});
    }
    for (int i = 0; i <= segA; ++i) {
        const float t =
            phi + theta + (2 * kPi - 2 * theta) * static_cast<float>(i) / static_cast<float>(segA);
        shape_.push_back({a.x + std::cos(t) * ra, a.y + std::sin(t) * ra});
    }
    ToPixels(shape_);
    FillOne(true, color);
}

// A fan from the centre, blending from `inner` to `outer`. It goes into the batch directly, so it
// gets no antialiased rim; an outer colour with zero alpha makes the edge fade out by itself.
void Painter::FillSoftEllipse(Vec2 centre, Vec2 radii, Color inner, Color outer) {
    if (tint_.a <= 0.0f) return;
    const int segs = std::min(SegmentsForRadius(std::max(radii.x, radii.y)), 64);
    shape_.clear();
    AppendEllipse(shape_, centre, radii, segs, 0);
    // As in FillPixels, this has to happen before the first index is taken.
    if (vertices_.size() > 60000) Flush();
    const int c = AddVertex(transform_.Apply(centre), inner);
    const int first = static_cast<int>(vertices_.size());
    for (const Vec2& p : shape_) AddVertex(transform_.Apply(p), outer);
    for (int i = 0; i < segs; ++i) AddTriangle(c, first + i, first + (i + 1) % segs);
}

// --- strokes ---------------------------------------------------------------------------------

void Painter::StrokeLine(Vec2 a, Vec2 b, float width, Color color, bool roundCaps) {
    // A capsule of equal radii already has round ends; without caps the strip stops square at a
    // and b.
    if (roundCaps) {
        FillCapsule(a, 0.5f * width, b, 0.5f * width, color);
        return;
    }
    const Vec2 pts[] = {a, b};
    StrokePolyline(pts, width, color, false);
}

// The points are transformed, but the width is just multiplied by the mean scale, so an uneven
// transform bends the path without thickening parts of it.
void Painter::StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed) {
    ToPixels(points);
    const float hw[] = {0.5f * width * PixelScale()};
    const Color one[] = {color};
    StripPixels(px_, hw, one, closed);
}

void Painter::StrokeCircle(Vec2 centre, float radius, float width, Color color) {
    StrokeEllipse(centre, {radius, radius}, width, color);
}

void Painter::StrokeEllipse(Vec2 centre, Vec2 radii, float width, Color color) {
    shape_.clear();
    AppendEllipse(shape_, centre, radii, SegmentsForRadius(std::max(radii.x, radii.y)), 0);
    StrokePolyline(shape_, width, color, true);
}

void Painter::StrokeArc(Vec2 centre, float radius, float a0, float a1, float width, Color color) {
    const float span = a1 - a0;
    if (std::fabs(span) < 1e-3f) return;
    // A full turn becomes a closed ring, which joins smoothly where an open arc would have two
    // square ends meeting.
    if (std::fabs(span) >= 359.99f) {
        StrokeCircle(centre, radius, width, color);
        return;
    }
    const int segs = std::max(
        2, static_cast<int>(static_cast<float>(SegmentsForRadius(radius)) * std::fabs(span) / 360.0f));
    shape_.clear();
    for (int i = 0; i <= segs; ++i) {
        const float a = (a0 + span * static_cast<float>(i) / static_cast<float>(segs)) * eng::kDegToRad;
        shape_.push_back({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius});
    }
    ToPixels(shape_);
    const float hw[] = {0.5f * width * PixelScale()};
    const Color one[] = {color};
    StripPixels(px_, hw, one, false);
}

void Painter::StrokeRoundRect(const eng::Rect& r, float radius, float width, Color color) {
    shape_.clear();
    AppendRoundRect(shape_, r, radius, std::max(2, SegmentsForRadius(radius) / 4));
    ToPixels(shape_);
    const float hw[] = {0.5f * width * PixelScale()};
    const Color one[] = {color};
    StripPixels(px_, hw, one, true);
}

void Painter::StrokeStrip(std::span<const Vec2> points, std::span<const float> widths,
                          std::span<const Color> colors) {
    // Unlike StripPixels, this takes no single shared value: unless widths and colours match the
    // points in number, nothing is drawn.
    if (points.size() < 2 || widths.size() != points.size() || colors.size() != points.size()) return;
    ToPixels(points);
    pxWidths_.resize(points.size());
    const float s = PixelScale();
    for (std::size_t i = 0; i < points.size(); ++i) pxWidths_[i] = 0.5f * widths[i] * s;
    StripPixels(px_, pxWidths_, colors, false);
}

// --- batch -----------------------------------------------------------------------------------

void Painter::SetSurface(SDL_Surface* surface) {
    // Shapes batched so far belong to the previous target and must reach it before the switch.
    Flush();
    // A window's surface has no alpha channel (its top byte is padding): the colours blend the same.
    const bool fits = surface && !SDL_MUSTLOCK(surface) &&
                      (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                       surface->format->format == SDL_PIXELFORMAT_RGB888);
    // The surface is not owned and is used again at each flush, so it has to stay alive until
    // another one is set. Null sends the batch through the renderer again, which also happens for
    // surfaces that need locking or have another pixel format.
    surface_ = fits ? surface : nullptr;
}

namespace {
/// Sub-pixel steps of the fixed-point positions: exact integer edge tests, so two triangles that
/// share an edge agree on every pixel centre along it.
constexpr int kSubBits = 8;
// 256 steps to a pixel, so a pixel's centre lies 128 steps past its corner.
constexpr std::int64_t kSub = 1 << kSubBits;

struct FixedPoint {
    std::int64_t x, y;
};

/// Corners land on whole pixels, cut towards zero, as SDL's software renderer places them: the
/// pictures keep the look they have when SDL paints them (screenshots, frames painted directly).
FixedPoint ToFixed(const SDL_FPoint& p) {
    // The cast comes before the scaling, so 12.9 becomes 12 * 256 and -0.9 becomes 0. Limiting
    // positions to a million pixels keeps the products in EdgeAt well inside 64 bits.
    const auto fix = [](float v) { return static_cast<std::int64_t>(std::clamp(v, -1e6f, 1e6f)) * kSub; };
    return {fix(p.x), fix(p.y)};
}

/// Where `p` lies from the edge a to b (positive on the inside of a triangle of positive area).
std::int64_t EdgeAt(FixedPoint a, FixedPoint b, std::int64_t px, std::int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

std::int64_t CeilDiv(std::int64_t n, std::int64_t d) {
    // 7 over 3 gives 9 / 3 = 3. Integer division cuts towards zero, so this rounds up just for the
    // stated ranges.
    return (n + d - 1) / d;  // n >= 0, d > 0
}

/// The pixels exactly on an edge belong to the triangle on one side only: reversed, an edge gives
/// the other answer.
bool OwnsEdge(FixedPoint a, FixedPoint b) {
    // With y down and positive area these are the left edges and the flat top ones. Two triangles
    // sharing an edge run along it in opposite directions, so exactly one paints the pixels on it,
    // with no gap and no double blending.
    return b.y < a.y || (b.y == a.y && b.x > a.x);
}

/// Blends a straight-alpha colour over an ARGB pixel the way SDL's blit with BLENDMODE_BLEND does.
Uint32 BlendOver(Uint32 d, Uint32 r, Uint32 g, Uint32 b, Uint32 alpha) {
    if (alpha == 255) return 0xFF000000u | (r << 16) | (g << 8) | b;
    const Uint32 s = (r << 16) | (g << 8) | b;
    Uint32 d1 = d & 0xFF00FF;
    // Red and blue are blended in one multiplication, with the empty byte between them taking the
    // carry. A negative difference wraps around, and the mask removes what spills over. The shift
    // divides by 256: 200 over 0 at alpha 128 gives 100.
    d1 = (d1 + (((s & 0xFF00FF) - d1) * alpha >> 8)) & 0xFF00FF;
    Uint32 d2 = d & 0xFF00;
    d2 = (d2 + (((s & 0xFF00) - d2) * alpha >> 8)) & 0xFF00;
    // The xor is 255 - alpha. Alpha 128 over an opaque pixel gives 128 + (255 * 127 >> 8) = 254.
    const Uint32 dalpha = alpha + ((d >> 24) * (alpha ^ 0xFF) >> 8);
    return d1 | d2 | (dalpha << 24);
}
}  // namespace

// Paints the batch into the surface in the order it was added, so later shapes blend over earlier
// ones. Each triangle is reduced to three edge functions, which are stepped by addition from pixel
// to pixel and from row to row.
void Painter::Rasterize() const {
    SDL_Rect area{0, 0, surface_->w, surface_->h};
    if (clipped_ && !SDL_IntersectRect(&area, &clip_, &area)) return;
    auto* pixels = static_cast<Uint8*>(surface_->pixels);
    const int pitch = surface_->pitch;
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const SDL_Vertex* v[3] = {&vertices_[static_cast<std::size_t>(indices_[t])],
                                  &vertices_[static_cast<std::size_t>(indices_[t + 1])],
                                  &vertices_[static_cast<std::size_t>(indices_[t + 2])]};
        FixedPoint p[3] = {ToFixed(v[0]->position), ToFixed(v[1]->position), ToFixed(v[2]->position)};
        // Twice the triangle's area, in squared sub-pixel steps. Its sign is the winding, and zero
        // means the corners lie on one line and cover nothing.
        std::int64_t twice = EdgeAt(p[0], p[1], p[2].x, p[2].y);
        if (twice == 0) continue;
        if (twice < 0) {
            // Corners and vertices are swapped together, so each colour stays with its own corner.
            std::swap(p[1], p[2]);
            std::swap(v[1], v[2]);
            twice = -twice;
        }
        const std::int64_t minX = std::min({p[0].x, p[1].x, p[2].x}),
                           maxX = std::max({p[0].x, p[1].x, p[2].x});
        const std::int64_t minY = std::min({p[0].y, p[1].y, p[2].y}),
                           maxY = std::max({p[0].y, p[1].y, p[2].y});
        // Pixels whose centres (x + 1/2) may lie inside.
        const int x0 = std::max<int>(area.x, static_cast<int>((minX - kSub / 2) >> kSubBits));
        const int x1 =
            std::min<int>(area.x + area.w - 1, static_cast<int>((maxX - kSub / 2) >> kSubBits) + 1);
        const int y0 = std::max<int>(area.y, static_cast<int>((minY - kSub / 2) >> kSubBits));
        const int y1 =
            std::min<int>(area.y + area.h - 1, static_cast<int>((maxY - kSub / 2) >> kSubBits) + 1);
        if (x0 > x1 || y0 > y1) continue;
        // Edge k is the one opposite vertex k; its value weighs that vertex's colour.
        const FixedPoint from[3] = {p[1], p[2], p[0]}, to[3] = {p[2], p[0], p[1]};
        std::int64_t rowStart[3], stepX[3], stepY[3], bias[3];
        const std::int64_t cx = static_cast<std::int64_t>(x0) * kSub + kSub / 2;
        const std::int64_t cy = static_cast<std::int64_t>(y0) * kSub + kSub / 2;
        for (int k = 0; k < 3; ++k) {
            // Edge values are taken at the centre of pixel (x0, y0); moving one pixel right or
            // down then changes them by a fixed step.
            rowStart[k] = EdgeAt(from[k], to[k], cx, cy);
            stepX[k] = -(to[k].y - from[k].y) * kSub;
            stepY[k] = (to[k].x - from[k].x) * kSub;
            // A bias of -1 turns "at least zero" into "above zero" for edges whose pixels belong
            // to the neighbour.
            bias[k] = OwnsEdge(from[k], to[k]) ? 0 : -1;
        }
        const SDL_Color c0 = v[0]->color, c1 = v[1]->color, c2 = v[2]->color;
        const bool flat = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g && c0.b == c1.b &&
                          c0.b == c2.b && c0.a == c1.a && c0.a == c2.a;
        if (flat && c0.a == 0) continue;
        // The three edge values add up to `twice` at any point, so this factor turns them into
        // colour weights that add up to 1.
        const float inv = 1.0f / static_cast<float>(twice);
        // A gradient that runs only up or down (a sky, a gate, a vertical gradient's core) has one
        // colour along each row: worked out once per row, at the triangle's own first column so
        // that a clip (a piece of a partly redrawn frame) cannot change it.
        const auto slopeX = [&](Uint8 a, Uint8 b, Uint8 c) {
            return static_cast<std::int64_t>(a) * stepX[0] + static_cast<std::int64_t>(b) * stepX[1] +
                   static_cast<std::int64_t>(c) * stepX[2];
        };
        // How much each channel's weighted sum changes per pixel to the right. Zero for all four
        // means that the colour does not vary along a row.
        const std::int64_t da = slopeX(c0.a, c1.a, c2.a), dr = slopeX(c0.r, c1.r, c2.r),
                           dg = slopeX(c0.g, c1.g, c2.g), db = slopeX(c0.b, c1.b, c2.b);
        const bool rowConstant = !flat && da == 0 && dr == 0 && dg == 0 && db == 0;
        // The weighted sums below stay far inside 64 bits for any triangle on a screen; a giant one
        // (a shape far off the view, clamped) takes the slower way.
        const bool exact = twice < (std::int64_t{1} << 52);
        // Counted from x0, and negative when the clip cuts off the triangle's left part.
        const std::int64_t firstColumn = static_cast<std::int64_t>((minX - kSub / 2) >> kSubBits) - x0;
        for (int y = y0; y <= y1; ++y) {
            // The run of pixel centres inside all three edges: e + bias >= 0 along the row.
            int left = x0, right = x1;
            for (int k = 0; k < 3 && left <= right; ++k) {
                const std::int64_t at = rowStart[k] + bias[k];  // at x0
                if (stepX[k] > 0) {
                    // The first pixel that reaches zero: at -700 with a step of 256 that is 3
                    // pixels on, where the value is 68. The limit of x1 + 1 keeps the number
                    // within an int and leaves the row empty.
                    if (at < 0)
                        left = std::max(left, static_cast<int>(std::min<std::int64_t>(
                                                  x1 + 1, x0 + CeilDiv(-at, stepX[k]))));
                } else if (stepX[k] < 0) {
                    // The value falls along the row, so a negative start never recovers. From 700
                    // with a step of -256 the last pixel inside is 700 / 256 = 2 further on.
                    if (at < 0)
                        right = x0 - 1;
                    else
                        right = static_cast<int>(std::min<std::int64_t>(right, x0 + at / -stepX[k]));
                } else if (at < 0) {
                    // An edge parallel to the row gives the same answer for each pixel, so here
                    // the whole row is outside.
                    right = x0 - 1;
                }
            }
            // The pitch is in bytes, so the offset is added before the cast to pixels.
            auto* row = reinterpret_cast<Uint32*>(pixels + y * pitch);
            if (flat) {
                for (int x = left; x <= right; ++x) row[x] = BlendOver(row[x], c0.r, c0.g, c0.b, c0.a);
            } else if (rowConstant && left <= right) {
                // This column's centre may lie just outside the triangle, giving weights below 0
                // or above 1. The colour is still right, because it is the same along the whole
                // row.
                const float w0 = static_cast<float>(rowStart[0] + stepX[0] * firstColumn) * inv,
                            w1 = static_cast<float>(rowStart[1] + stepX[1] * firstColumn) * inv,
                            w2 = static_cast<float>(rowStart[2] + stepX[2] * firstColumn) * inv;
                const auto mix = [&](Uint8 a, Uint8 b, Uint8 c) {
                    const float m =
                        w0 * static_cast<float>(a) + w1 * static_cast<float>(b) + w2 * static_cast<float>(c);
                    return static_cast<Uint32>(std::clamp(m + 0.5f, 0.0f, 255.0f));
                };
                const Uint32 alpha = mix(c0.a, c1.a, c2.a);
                const Uint32 r = mix(c0.r, c1.r, c2.r), g = mix(c0.g, c1.g, c2.g), b = mix(c0.b, c1.b, c2.b);
                // Opaque rows need no blending and are filled in one go; fully transparent ones
                // are left alone.
                if (alpha == 255)
                    std::fill(row + left, row + right + 1, 0xFF000000u | (r << 16) | (g << 8) | b);
                else if (alpha != 0)
                    for (int x = left; x <= right; ++x) row[x] = BlendOver(row[x], r, g, b, alpha);
            } else if (left <= right && exact) {
                // Each channel's weighted sum c0 e0 + c1 e1 + c2 e2 moves by a whole number from
                // one pixel to the next: kept exactly, it costs an addition, and a clip cannot change
                // what a pixel gets.
                const std::int64_t dx = left - x0;
                const std::int64_t e0 = rowStart[0] + stepX[0] * dx, e1 = rowStart[1] + stepX[1] * dx,
                                   e2 = rowStart[2] + stepX[2] * dx;
                const auto sum = [&](Uint8 a, Uint8 b, Uint8 c) {
                    return static_cast<std::int64_t>(a) * e0 + static_cast<std::int64_t>(b) * e1 +
                           static_cast<std::int64_t>(c) * e2;
                };
                std::int64_t na = sum(c0.a, c1.a, c2.a), nr = sum(c0.r, c1.r, c2.r),
                             ng = sum(c0.g, c1.g, c2.g), nb = sum(c0.b, c1.b, c2.b);
                // Rounding happens here, from the exact sum, so no error builds up along the row.
                const auto level = [inv](std::int64_t n) {
                    return static_cast<Uint32>(std::clamp(static_cast<float>(n) * inv + 0.5f, 0.0f, 255.0f));
                };
                for (int x = left; x <= right; ++x, na += da, nr += dr, ng += dg, nb += db) {
                    const Uint32 alpha = level(na);
                    // Skipping is more than a shortcut: BlendOver with alpha 0 would still lower a
                    // stored alpha of 255 to 254.
                    if (alpha == 0) continue;
                    row[x] = BlendOver(row[x], level(nr), level(ng), level(nb), alpha);
                }
            } else if (left <= right) {
                const std::int64_t dx = left - x0;
                // The edge values themselves remain exact integers; just the weighting of the
                // colours is done in floats, where products too large for the sums above still
                // fit.
                std::int64_t e0 = rowStart[0] + stepX[0] * dx, e1 = rowStart[1] + stepX[1] * dx,
                             e2 = rowStart[2] + stepX[2] * dx;
                for (int x = left; x <= right; ++x, e0 += stepX[0], e1 += stepX[1], e2 += stepX[2]) {
                    const float w0 = static_cast<float>(e0) * inv, w1 = static_cast<float>(e1) * inv,
                                w2 = static_cast<float>(e2) * inv;
                    const auto mix = [&](Uint8 a, Uint8 b, Uint8 c) {
                        const float m = w0 * static_cast<float>(a) + w1 * static_cast<float>(b) +
                                        w2 * static_cast<float>(c);
                        return static_cast<Uint32>(std::clamp(m + 0.5f, 0.0f, 255.0f));
                    };
                    const Uint32 alpha = mix(c0.a, c1.a, c2.a);
                    if (alpha == 0) continue;
                    row[x] = BlendOver(row[x], mix(c0.r, c1.r, c2.r), mix(c0.g, c1.g, c2.g),
                                       mix(c0.b, c1.b, c2.b), alpha);
                }
            }
            // Runs for rows without any pixels too, since the next row's values build on this
            // one's.
            for (int k = 0; k < 3; ++k) rowStart[k] += stepY[k];
        }
    }
}

// Batched shapes reach the target here, so a caller must flush before reading or presenting the
// picture. With neither a surface nor a renderer the batch is simply dropped.
void Painter::Flush() {
    if (surface_ && !indices_.empty()) {
        // Whatever the renderer still holds lies under these shapes.
        if (renderer_) SDL_RenderFlush(renderer_);
        Rasterize();
    } else if (renderer_ && !indices_.empty())
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
    // Emptied whichever way was taken, so vertex numbering starts again at 0; the buffers keep
    // their memory for the next batch.
    vertices_.clear();
    indices_.clear();
}

void Painter::SetClip(const SDL_Rect* rect) {
    // Shapes already batched were drawn under the old clip and have to be painted with it.
    Flush();
    clipped_ = rect != nullptr;
    // The rectangle is in pixels and is copied, for Rasterize to apply; the renderer is given the
    // same one, so both ways of painting cut alike. Null removes the clip.
    if (rect) clip_ = *rect;
    if (renderer_) SDL_RenderSetClipRect(renderer_, rect);
}

}  // namespace sky::sdl
