#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "frontend/sdl/Painter.h"

namespace {

using eng::Color;
using eng::Vec2;
using sky::sdl::Painter;

struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Bounds OpaqueBounds(const Painter& p) {
    Bounds b;
    for (const SDL_Vertex& v : p.Vertices()) {
        if (v.color.a == 0) continue;  // the feathered rim
        b.x0 = std::min(b.x0, v.position.x);
        b.y0 = std::min(b.y0, v.position.y);
        b.x1 = std::max(b.x1, v.position.x);
        b.y1 = std::max(b.y1, v.position.y);
    }
    return b;
}

/// Area covered by the triangles whose three corners are opaque (the interior, without the rim).
float InteriorArea(const Painter& p) {
    const auto& v = p.Vertices();
    const auto& idx = p.Indices();
    float area = 0;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const SDL_Vertex &a = v[static_cast<std::size_t>(idx[i])],
                         &b = v[static_cast<std::size_t>(idx[i + 1])],
                         &c = v[static_cast<std::size_t>(idx[i + 2])];
        if (a.color.a == 0 || b.color.a == 0 || c.color.a == 0) continue;
        area += 0.5f * std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                 (c.position.x - a.position.x) * (b.position.y - a.position.y));
    }
    return area;
}

TEST(PainterTransform, ShapesGoThroughTheCurrentTransformToPixels) {
    Painter p;
    // Picture space: the unit square onto a 200x100 box at (50, 20), y flipped.
    p.SetTransform({200, 0, 0, -100, 50, 120});
    p.FillRect({0, 0, 1, 1}, Color::White());
    const Bounds b = OpaqueBounds(p);
    // The opaque core sits half a pixel inside the edges; the rim feathers half a pixel out.
    EXPECT_NEAR(b.x0, 50.5f, 0.01f);
    EXPECT_NEAR(b.x1, 249.5f, 0.01f);
    EXPECT_NEAR(b.y0, 20.5f, 0.01f);
    EXPECT_NEAR(b.y1, 119.5f, 0.01f);
    EXPECT_NEAR(InteriorArea(p), 199.0f * 99.0f, 1.0f);
}

TEST(PainterTransform, TransformsComposeOnTheRightAndRestoreUndoes) {
    Painter p;
    p.SetTransform(eng::Affine::Translation({100, 100}));
    p.Save();
    p.Rotate(90);
    p.Scale({2, 2});
    const Vec2 q = p.ToPixels({10, 0});
    EXPECT_NEAR(q.x, 100, 1e-3f);  // (10,0) scaled to (20,0), turned to (0,20), moved
    EXPECT_NEAR(q.y, 120, 1e-3f);
    EXPECT_NEAR(p.PixelScale(), 2.0f, 1e-5f);
    p.SetTint(Color{1, 0, 0, 0.5f});
    p.Restore();
    const Vec2 r = p.ToPixels({10, 0});
    EXPECT_NEAR(r.x, 110, 1e-3f);
    EXPECT_NEAR(r.y, 100, 1e-3f);
    EXPECT_EQ(p.Tint(), Color::White());
}

TEST(PainterTint, MultipliesEveryColourAndZeroAlphaPaintsNothing) {
    Painter p;
    p.SetTransform(eng::Affine::Scale({50, 50}));
    p.SetTint({1, 0.5f, 0, 0.5f});
    p.FillCircle({1, 1}, 1, Color{1, 1, 1, 1});
    ASSERT_FALSE(p.Vertices().empty());
    const SDL_Color c = p.Vertices().front().color;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 128);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 128);
    p.Flush();
    p.SetTint(Color{1, 1, 1, 0});
    p.FillCircle({1, 1}, 1, Color::White());
    p.FillRect({0, 0, 1, 1}, Color::White());
    EXPECT_TRUE(p.Indices().empty());
}

TEST(PainterFill, WindingAndConcavityDoNotChangeTheCoveredArea) {
    // An L shape of area 3 (in units of 10x10 pixels), both windings.
    const std::vector<Vec2> ccw{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    for (const std::vector<Vec2>* shape : {&ccw, &cw}) {
        Painter p;
        p.SetTransform(eng::Affine::Scale({100, 100}));
        p.FillPolygon(*shape, Color::White());
        // The interior is inset by half a pixel along the outline (perimeter 800 px).
        EXPECT_NEAR(InteriorArea(p), 30000.0f - 0.5f * 800.0f, 30.0f);
    }
}

TEST(PainterFill, CirclesAndCapsulesCoverTheirGeometricArea) {
    Painter p;
    p.SetTransform(eng::Affine::Scale({1, 1}));
    p.FillCircle({0, 0}, 50, Color::White());
    const float circle = InteriorArea(p);
    EXPECT_NEAR(circle, 3.14159f * 49.5f * 49.5f, 60.0f);
    p.Flush();
    // Equal radii: a stadium of a 100x40 rectangle with round ends.
    p.FillCapsule({0, 0}, 20, {100, 0}, 20, Color::White());
    EXPECT_NEAR(InteriorArea(p), 100.0f * 39.0f + 3.14159f * 19.5f * 19.5f, 60.0f);
    p.Flush();
    // One circle inside the other: just the bigger circle.
    p.FillCapsule({0, 0}, 30, {5, 0}, 10, Color::White());
    EXPECT_NEAR(InteriorArea(p), 3.14159f * 29.5f * 29.5f, 40.0f);
}

TEST(PainterStroke, LinesKeepTheirWidthInPixelsThroughTheTransform) {
    Painter p;
    p.SetTransform(eng::Affine::Scale({4, 4}));
    p.StrokeLine({0, 0}, {50, 0}, 2.5f, Color::White(), false);
    const Bounds b = OpaqueBounds(p);
    EXPECT_NEAR(b.y1 - b.y0, 2.5f * 4 - 1.0f, 0.01f);  // core width; the rim adds a pixel
    EXPECT_NEAR(b.x1 - b.x0, 200.0f, 0.01f);
}

TEST(PainterGradient, ColourRunsAlongTheAxisAndClampsBeyond) {
    Painter p;
    p.SetTransform(eng::Affine::Scale({1, 1}));
    const std::vector<Vec2> quad{{0, 0}, {100, 0}, {100, 10}, {0, 10}};
    p.FillPolygonGradient(quad, {25, 0}, Color::Black(), {75, 0}, Color::White());
    // The first four vertices are the inner outline, in the points' order.
    ASSERT_GE(p.Vertices().size(), 4u);
    EXPECT_EQ(p.Vertices()[0].color.r, 0);
    EXPECT_EQ(p.Vertices()[1].color.r, 255);
}

TEST(PainterSegments, MoreSegmentsForBiggerCirclesWithinBounds) {
    EXPECT_GE(Painter::SegmentsFor(0.1f), 8);
    EXPECT_LE(Painter::SegmentsFor(1e6f), 192);
    EXPECT_LT(Painter::SegmentsFor(5), Painter::SegmentsFor(50));
    EXPECT_LT(Painter::SegmentsFor(50), Painter::SegmentsFor(500));
}

/// The same shapes painted through SDL's software renderer and straight into the surface.
class PainterOnSurface : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 120;
    static constexpr Uint32 kGrey = 0x80404040u;
    struct Canvas {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        ~Canvas() {
            if (renderer) SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
        }
        Uint32 At(int x, int y) const {
            return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
        }
    };
    /// Paints with `paint` both ways over the same grey; answers the pixels whose channels differ
    /// by more than a few levels.
    static int Differences(const std::function<void(Painter&)>& paint, Canvas& sdl, Canvas& direct) {
        for (Canvas* c : {&sdl, &direct}) {
            SDL_FillRect(c->surface, nullptr, kGrey);
            SDL_SetRenderDrawBlendMode(c->renderer, SDL_BLENDMODE_BLEND);
            Painter painter(c->renderer);
            if (c == &direct) painter.SetSurface(c->surface);
            paint(painter);
            painter.Flush();
            SDL_RenderFlush(c->renderer);
        }
        int off = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // SDL leaves a column unpainted where a shape's inner edge falls on a whole pixel
                // (its interior stops a pixel short of the rim): filling that gap is no fault, but
                // painting beside a shape is.
                if (sdl.At(x, y) == kGrey && direct.At(x, y) != kGrey) {
                    const bool gap =
                        x > 0 && x + 1 < kW && sdl.At(x - 1, y) != kGrey && sdl.At(x + 1, y) != kGrey;
                    if (!gap) ++off;
                    continue;
                }
                for (int shift : {0, 8, 16, 24}) {
                    const int d = static_cast<int>((sdl.At(x, y) >> shift) & 0xFF) -
                                  static_cast<int>((direct.At(x, y) >> shift) & 0xFF);
                    if (std::abs(d) > 3) {
                        ++off;
                        break;
                    }
                }
            }
        return off;
    }
};

TEST_F(PainterOnSurface, LooksAsSdlPaintsIt) {
    const struct {
        const char* what;
        std::function<void(Painter&)> paint;
    } cases[] = {
        {"a translucent rectangle",
         [](Painter& p) {
             p.FillRect({10.3f, 12.6f, 90.2f, 60.7f}, {1, 0.2f, 0.1f, 0.5f});
         }},
        {"a feathered circle",
         [](Painter& p) {
             p.FillCircle({80, 60}, 37.4f, {0.2f, 0.9f, 0.3f, 1});
         }},
        {"a gradient",
         [](Painter& p) {
             p.FillRectGradient({5, 5, 140, 100}, {0, 0, 1, 1}, {1, 1, 0, 0.3f});
         }},
        {"a soft glow",
         [](Painter& p) {
             p.FillSoftCircle({70, 50}, 45, {1, 1, 1, 0.9f}, {1, 1, 1, 0});
         }},
        {"turned and clipped strokes",
         [](Painter& p) {
             const SDL_Rect clip{20, 15, 100, 80};
             p.SetClip(&clip);
             p.Translate({80, 60});
             p.Rotate(27);
             p.StrokeRoundRect({-60, -35, 120, 70}, 14, 5, {0.9f, 0.5f, 0.1f, 0.8f});
             p.StrokeLine({-70, 40}, {70, -40}, 3, {1, 1, 1, 0.6f});
         }},
    };
    for (const auto& c : cases) {
        Canvas sdl, direct;
        ASSERT_TRUE(sdl.renderer && direct.renderer) << SDL_GetError();
        // A pixel or two of rounding along an edge; never a shape out of place.
        EXPECT_LT(Differences(c.paint, sdl, direct), 40) << c.what;
    }
}

TEST_F(PainterOnSurface, AWindowsSurfaceWithoutAlphaGetsTheSameColoursInOrderWithTheRenderersOwnWork) {
    // A window's surface has padding where the alpha channel would be. The renderer's own copy
    // lies under the shapes painted after it and over those painted before.
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(window);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(window);
    ASSERT_TRUE(renderer) << SDL_GetError();
    Canvas reference;
    ASSERT_TRUE(reference.renderer);
    for (SDL_Renderer* r : {renderer, reference.renderer}) {
        SDL_SetRenderDrawColor(r, 0x40, 0x40, 0x40, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        Painter painter(r);
        painter.SetSurface(r == renderer ? window : reference.surface);
        painter.FillCircle({50, 60}, 30, {0.2f, 0.9f, 0.3f, 0.6f});
        painter.FillRectGradient({60, 20, 80, 80}, {0, 0, 1, 1}, {1, 1, 0, 0.3f});
        painter.Flush();
        const SDL_Rect box{40, 40, 60, 40};
        SDL_SetRenderDrawColor(r, 0xFF, 0x00, 0x00, 0x80);
        SDL_RenderFillRect(r, &box);
        painter.FillCircle({70, 60}, 12, {1, 1, 1, 1});
        painter.Flush();
        SDL_RenderFlush(r);
    }
    int off = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Uint32 a = static_cast<const Uint32*>(window->pixels)[y * window->pitch / 4 + x];
            if ((a & 0xFFFFFF) != (reference.At(x, y) & 0xFFFFFF)) ++off;
        }
    EXPECT_EQ(off, 0);
    const Uint32 under = static_cast<const Uint32*>(window->pixels)[45 * window->pitch / 4 + 45];
    EXPECT_GT((under >> 16) & 0xFF, 0x80u);  // the red copy over the green disc
    EXPECT_EQ(static_cast<const Uint32*>(window->pixels)[60 * window->pitch / 4 + 70] & 0xFFFFFF, 0xFFFFFFu);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(window);
}

TEST_F(PainterOnSurface, ShapesPaintedInClippedPiecesLookAsPaintedWhole) {
    // A partly redrawn frame paints a shape again piece by piece: the pieces must meet without a
    // seam, whichever way the shape's colour runs.
    const std::function<void(Painter&)> shapes[] = {
        [](Painter& p) {
            p.FillRectGradient({3.3f, 4.6f, 150.2f, 110.1f}, {0.1f, 0.2f, 0.6f, 1}, {0.9f, 0.5f, 0.2f, 1});
        },
        [](Painter& p) {
            p.FillRectGradient({3.3f, 4.6f, 150.2f, 110.1f}, {1, 1, 1, 0.1f}, {0, 0.3f, 0.2f, 0.7f});
        },
        [](Painter& p) {
            const Vec2 band[] = {{5, 10}, {150, 30}, {140, 110}, {12, 90}};
            p.FillPolygonGradient(band, {5, 10}, {1, 0, 0, 1}, {140, 110}, {0, 0, 1, 0.5f});
        },
        [](Painter& p) {
            p.FillSoftCircle({80, 60}, 50, {1, 1, 0.6f, 0.8f}, {1, 1, 0.6f, 0});
        },
    };
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        Canvas whole, pieces;
        ASSERT_TRUE(whole.renderer && pieces.renderer);
        for (Canvas* c : {&whole, &pieces}) {
            SDL_FillRect(c->surface, nullptr, kGrey);
            Painter painter(c->renderer);
            painter.SetSurface(c->surface);
            if (c == &whole) {
                shapes[i](painter);
            } else {
                for (const SDL_Rect piece :
                     {SDL_Rect{0, 0, 57, kH}, SDL_Rect{57, 0, kW - 57, 41}, SDL_Rect{57, 41, 30, kH - 41},
                      SDL_Rect{87, 41, kW - 87, kH - 41}}) {
                    painter.SetClip(&piece);
                    shapes[i](painter);
                }
            }
            painter.Flush();
        }
        int off = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (whole.At(x, y) != pieces.At(x, y)) ++off;
        EXPECT_EQ(off, 0) << "shape " << i;
    }
}

TEST_F(PainterOnSurface, TrianglesThatShareAnEdgeBlendOnceAlongIt) {
    // A translucent disc without a rim is a fan of triangles: a pixel on two of them painted twice
    // would show as a darker spoke.
    Canvas sdl, direct;
    ASSERT_TRUE(direct.renderer);
    Differences(
        [](Painter& p) {
            p.SetAntialias(false);
            p.FillCircle({80.4f, 60.3f}, 50, {0, 0, 0, 0.5f});
        },
        sdl, direct);
    const Uint32 inside = direct.At(80, 60);
    EXPECT_NE(inside, kGrey);
    for (int y = 25; y < 95; ++y)
        for (int x = 45; x < 115; ++x)
            if ((x - 80) * (x - 80) + (y - 60) * (y - 60) < 30 * 30) {
                ASSERT_EQ(direct.At(x, y), inside) << x << ", " << y;
            }
    // Nothing outside the disc, nor outside a clip.
    EXPECT_EQ(direct.At(2, 2), kGrey);
    EXPECT_EQ(direct.At(157, 117), kGrey);
}

}  // namespace
