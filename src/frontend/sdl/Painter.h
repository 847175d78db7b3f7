#pragma once
// A small vector painter over SDL_Renderer.
//
// Shapes are given in "picture space" and go through the current affine transform to drawable
// pixels; they are tessellated into coloured triangles (SDL_RenderGeometry) with a one-pixel
// feathered rim, which reads as antialiased without multisampling. Triangles are batched and sent
// in order, so a shape always covers the ones painted before it; Flush() sends the batch (the
// renderer calls it before copying a texture or changing the clip).
//
// A painter without an SDL_Renderer still tessellates (tests read Vertices()); Flush then drops
// the batch.
//
// Given the 32-bit ARGB surface its software renderer draws on (SetSurface), the painter fills the
// triangles into it itself: SDL's software renderer blends every translucent triangle through a
// temporary surface of its bounding box, so a posed figure of a few hundred feathered shapes took
// milliseconds. The triangles cover the pixels whose centres they contain (an edge two triangles
// share belongs to one of them) and blend as SDL's own blit does.

#include <SDL.h>

#include <span>
#include <vector>

#include "platform/core/Affine.h"
#include "platform/core/Math.h"

namespace sky::sdl {

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer = nullptr);

    SDL_Renderer* Renderer() const { return renderer_; }
    /// Fills triangles straight into `surface` (SDL_PIXELFORMAT_ARGB8888, or a window's
    /// SDL_PIXELFORMAT_RGB888, the one the renderer draws on; null or any other: through the
    /// renderer). The renderer's queued work is flushed first, so shapes still land in order.
    void SetSurface(SDL_Surface* surface);

    // --- transform ---------------------------------------------------------------------------
    /// Picture space to drawable pixels.
    void SetTransform(const eng::Affine& m) { transform_ = m; }
    const eng::Affine& Transform() const { return transform_; }
    /// Post-multiplies: the new shape space is the old one moved/turned/scaled.
    void Translate(eng::Vec2 t) { transform_ = transform_ * eng::Affine::Translation(t); }
    void Rotate(float degrees) { transform_ = transform_ * eng::Affine::Rotation(degrees); }
    void Scale(eng::Vec2 s) { transform_ = transform_ * eng::Affine::Scale(s); }
    /// Saves transform, tint and antialiasing; Restore brings back the last saved state.
    void Save();
    void Restore();
    /// Pixels per picture unit (geometric mean of the axes).
    float PixelScale() const;
    eng::Vec2 ToPixels(eng::Vec2 p) const { return transform_.Apply(p); }

    /// Multiplies every colour painted (sprite tint, fades).
    void SetTint(eng::Color tint) { tint_ = tint; }
    eng::Color Tint() const { return tint_; }
    /// Off: no feathered rim (crowds of tiny shapes, where the rim costs more than it shows).
    void SetAntialias(bool on) { antialias_ = on; }
    bool Antialias() const { return antialias_; }

    // --- filled shapes -----------------------------------------------------------------------
    /// Any simple polygon (convex or not, either winding).
    void FillPolygon(std::span<const eng::Vec2> points, eng::Color color);
    /// A polygon whose colour runs linearly from c0 at p0 to c1 at p1 (clamped beyond).
    void FillPolygonGradient(std::span<const eng::Vec2> points, eng::Vec2 p0, eng::Color c0, eng::Vec2 p1,
                             eng::Color c1);
    void FillRect(const eng::Rect& r, eng::Color color);
    /// Vertical gradient from the bottom colour to the top colour.
    void FillRectGradient(const eng::Rect& r, eng::Color bottom, eng::Color top);
    void FillRoundRect(const eng::Rect& r, float radius, eng::Color color);
    void FillRoundRectGradient(const eng::Rect& r, float radius, eng::Color bottom, eng::Color top);
    void FillCircle(eng::Vec2 centre, float radius, eng::Color color);
    void FillEllipse(eng::Vec2 centre, eng::Vec2 radii, eng::Color color, float rotationDegrees = 0);
    /// A pie slice from angle a0 to a1 (degrees, counter-clockwise from +x).
    void FillPie(eng::Vec2 centre, float radius, float a0, float a1, eng::Color color);
    /// The convex hull of two circles: limbs, pills, rounded strokes.
    void FillCapsule(eng::Vec2 a, float ra, eng::Vec2 b, float rb, eng::Color color);
    /// Radial falloff from `inner` at the centre to `outer` at the rim (glows, dust, shadows).
    void FillSoftEllipse(eng::Vec2 centre, eng::Vec2 radii, eng::Color inner, eng::Color outer);
    void FillSoftCircle(eng::Vec2 centre, float radius, eng::Color inner, eng::Color outer) {
        FillSoftEllipse(centre, {radius, radius}, inner, outer);
    }

    // --- strokes (width in picture units) ------------------------------------------------------
    void StrokeLine(eng::Vec2 a, eng::Vec2 b, float width, eng::Color color, bool roundCaps = true);
    void StrokePolyline(std::span<const eng::Vec2> points, float width, eng::Color color,
                        bool closed = false);
    void StrokeCircle(eng::Vec2 centre, float radius, float width, eng::Color color);
    void StrokeEllipse(eng::Vec2 centre, eng::Vec2 radii, float width, eng::Color color);
    void StrokeArc(eng::Vec2 centre, float radius, float a0, float a1, float width, eng::Color color);
    void StrokeRoundRect(const eng::Rect& r, float radius, float width, eng::Color color);
    /// A strip through the points with a width and colour per point (trails, tapered strokes).
    void StrokeStrip(std::span<const eng::Vec2> points, std::span<const float> widths,
                     std::span<const eng::Color> colors);

    // --- batch ---------------------------------------------------------------------------------
    /// Sends the batch to the renderer (in painting order).
    void Flush();
    /// Clip in drawable pixels (null: none). Flushes first.
    void SetClip(const SDL_Rect* rect);
    const std::vector<SDL_Vertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    /// Triangles sent or pending since construction (a cheap "did anything draw" probe).
    std::size_t TrianglesPainted() const { return trianglesPainted_; }
    /// The pixel box of everything painted since ResetBounds (x0 > x1 when nothing was).
    struct Bounds {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool Empty() const { return x0 > x1 || y0 > y1; }
    };
    void ResetBounds() { bounds_ = {}; }
    const Bounds& PaintedBounds() const { return bounds_; }

    /// Outline points of shapes, in picture space (also used by the art for custom shapes).
    static std::vector<eng::Vec2> EllipsePoints(eng::Vec2 centre, eng::Vec2 radii, int segments,
                                                float rotationDegrees = 0);
    static std::vector<eng::Vec2> RoundRectPoints(const eng::Rect& r, float radius, int cornerSegments);
    /// Segments for a circle of `pixelRadius` so the chords stay within a fraction of a pixel.
    static int SegmentsFor(float pixelRadius);

private:
    struct State {
        eng::Affine transform;
        eng::Color tint;
        bool antialias;
    };

    SDL_Color ToSdl(eng::Color c) const;
    int AddVertex(eng::Vec2 pixel, eng::Color color);
    void AddTriangle(int a, int b, int c);
    /// Fills pixel-space points (a rim feathers them when antialiasing); one colour or one per point.
    void FillPixels(std::span<const eng::Vec2> px, std::span<const eng::Color> colors, bool convex);
    void StripPixels(std::span<const eng::Vec2> px, std::span<const float> halfWidths,
                     std::span<const eng::Color> colors, bool closed);
    /// Replaces px_ with the transformed points.
    void ToPixels(std::span<const eng::Vec2> points);
    void FillOne(bool convex, eng::Color color);
    /// Fills the batch into surface_.
    void Rasterize() const;
    int SegmentsForRadius(float radius) const { return SegmentsFor(radius * PixelScale()); }

    SDL_Renderer* renderer_;
    SDL_Surface* surface_ = nullptr;
    SDL_Rect clip_{};
    bool clipped_ = false;
    eng::Affine transform_;
    eng::Color tint_ = eng::Color::White();
    bool antialias_ = true;
    std::vector<State> saved_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::size_t trianglesPainted_ = 0;
    Bounds bounds_;
    // Scratch space reused by every shape, so painting thousands of small shapes a frame does not
    // allocate.
    std::vector<eng::Vec2> shape_, px_, fillPoints_, normals_;
    std::vector<eng::Color> pxColors_, fillColors_;
    std::vector<float> pxWidths_, stripWidths_;
    std::vector<int> earIndices_, earOut_;
};

/// Colour helpers for the art.
eng::Color Mix(eng::Color a, eng::Color b, float t);
/// Lighter (k > 0) or darker (k < 0) by mixing towards white or black.
eng::Color Shade(eng::Color c, float k);

}  // namespace sky::sdl
