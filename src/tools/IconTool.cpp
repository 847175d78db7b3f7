// skyrally-icon: the application icon, drawn with the game's own painter and ball art and written
// as PNGs in the freedesktop hicolor layout, DIR/<N>x<N>/apps/skyrally.png. The build runs it, so
// the icon follows the art instead of being a copied file that drifts away from it.
//
//   skyrally-icon DIR [SIZE...]      (default sizes: the usual hicolor ones, 16 to 512)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/Painter.h"

namespace {

using eng::Color;
using eng::Rect;
using eng::Vec2;
using sky::sdl::ArtContext;
using sky::sdl::Painter;

constexpr int DEFAULT_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int MAX_SIZE = 1024;

/// The part of the convex polygon `poly` at or below the line y = `top`.
std::vector<Vec2> Below(const std::vector<Vec2>& poly, float top) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        if (p.y <= top) out.push_back(p);
        if ((p.y <= top) != (q.y <= top)) out.push_back(p + (q - p) * ((top - p.y) / (q.y - p.y)));
    }
    return out;
}

/// The icon in a design space of 100 x 100 units, y up: a ball flying over the net on the
/// evening court. Small sizes drop what would only blur (a pixel there is four to six units), so
/// thin cords, stars and the trail go and what is left is drawn thicker.
void DrawIcon(Painter& p, int px) {
    const float k = static_cast<float>(px) / 100.0f;
    const eng::Affine toPixels{k, 0, 0, -k, 0, static_cast<float>(px)};
    p.SetTransform(toPixels);
    const bool small = px < 48;
    const bool tiny = px < 24;

    // The tile leaves the margin hicolor icons keep at larger sizes; tiny ones use every pixel.
    const float margin = tiny ? 0.0f : small ? 3.0f : 6.0f;
    const Rect tile{margin, margin, 100 - 2 * margin, 100 - 2 * margin};
    const float radius = tiny ? 16.0f : 20.0f;
    const auto outline = Painter::RoundRectPoints(tile, radius, 12);
    // The match's evening: deep blue above, the sunset glow low over the stands.
    p.FillRoundRectGradient(tile, radius, Color::Hex(0xF48C5E), Color::Hex(0x1D2452));
    if (!small) {
        p.FillSoftEllipse({50, 34}, {44, 16}, Color::Hex(0xF7B267, 0.6f), Color::Hex(0xF7B267, 0));
        for (const Vec2 s : {Vec2{20, 84}, Vec2{31, 72}, Vec2{16, 62}, Vec2{84, 82}, Vec2{44, 88}})
            p.FillCircle(s, 1.0f, Color::Hex(0xFFFFFF, 0.75f));
    }

    // The sand, cut to the tile's rounded bottom.
    const float sandTop = margin + (tiny ? 20.0f : 22.0f);
    p.FillPolygon(Below(outline, sandTop), Color::Hex(0xE9B57C));
    if (!tiny) p.FillPolygon(Below(outline, sandTop - 5.0f), Color::Hex(0xD99A5E));

    // The net across the court: posts at both ends, the mesh, the white tape on top.
    const float netLeft = margin + (tiny ? 8.0f : 11.0f), netRight = 100 - netLeft;
    const float tapeTop = tiny ? 50.0f : 52.0f;
    const float tapeH = tiny ? 8.0f : small ? 6.0f : 4.5f;
    const float meshBottom = sandTop + (tiny ? 6.0f : 7.0f);
    const float postR = tiny ? 4.0f : small ? 3.0f : 2.4f;
    p.FillRect({netLeft, meshBottom, netRight - netLeft, tapeTop - meshBottom}, Color::Hex(0x101425, 0.45f));
    if (!small) {
        const Color cord = Color::Hex(0xF4F4F4, 0.8f);
        for (float x = netLeft + 6; x < netRight - 2; x += 6)
            p.StrokeLine({x, meshBottom}, {x, tapeTop}, 0.7f, cord);
        for (float y = meshBottom; y < tapeTop; y += 5) p.StrokeLine({netLeft, y}, {netRight, y}, 0.7f, cord);
    } else if (!tiny) {
        const Color cord = Color::Hex(0xF4F4F4, 0.6f);
        for (float x = netLeft + 10; x < netRight - 4; x += 10)
            p.StrokeLine({x, meshBottom}, {x, tapeTop}, 1.4f, cord);
        p.StrokeLine({netLeft, (meshBottom + tapeTop) / 2}, {netRight, (meshBottom + tapeTop) / 2}, 1.4f,
                     cord);
    }
    p.FillRect({netLeft, tapeTop - tapeH, netRight - netLeft, tapeH}, Color::Hex(0xFAFAFA));
    if (!tiny) p.FillRect({netLeft, tapeTop - tapeH, netRight - netLeft, tapeH * 0.3f}, Color::Hex(0xC9CEDD));
    for (const float x : {netLeft, netRight}) {
        p.FillCapsule({x, sandTop - 3}, postR + 1.2f, {x, tapeTop + 3}, postR + 1.2f, Color::Hex(0x1A1626));
        p.FillCapsule({x, sandTop - 3}, postR, {x, tapeTop + 3}, postR, Color::Hex(0xC9CEDD));
        if (!tiny) {
            p.FillRoundRect({x - postR * 1.6f, sandTop - 3, postR * 3.2f, 9}, postR, Color::Hex(0xE23B3B));
            p.FillCircle({x, tapeTop + 3}, postR * 1.25f, Color::Hex(0xFFD23F));
        }
    }

    // The ball over the net, its trail behind it.
    const Vec2 ball = tiny ? Vec2{50, 73} : small ? Vec2{54, 72} : Vec2{58, 70};
    const float ballR = tiny ? 22.0f : small ? 22.0f : 18.0f;
    if (!small) {
        std::vector<Vec2> trail;
        std::vector<float> widths;
        std::vector<Color> colors;
        for (int i = 0; i <= 20; ++i) {
            const float t = static_cast<float>(i) / 20.0f;
            trail.push_back(
                {margin + 4 + (ball.x - margin - 4) * t, 46 + (ball.y - 46) * std::sin(t * 1.5708f)});
            widths.push_back(2.0f + ballR * 1.6f * t * t);
            colors.push_back(Color::Hex(0xFFFFFF, 0.45f * t * t));
        }
        p.StrokeStrip(trail, widths, colors);
    }
    if (!tiny) p.FillSoftCircle(ball, ballR * 1.45f, Color::Hex(0xFFF3C4, 0.45f), Color::Hex(0xFFF3C4, 0));

    if (small) {
        // The art's panels and seams would be a pixel wide and blur to grey; a white ball with a
        // dark rim, a dark middle panel and the edges of the ring around it reads.
        p.FillCircle(ball, ballR + (tiny ? 3.5f : 2.5f), Color::Hex(0x141226));
        p.FillCircle(ball, ballR, Color::Hex(0xFFFFFF));
        auto pentagon = [&](Vec2 c, float r, float rotation) {
            std::vector<Vec2> pts;
            for (int i = 0; i < 5; ++i) {
                const float a = (rotation + 72.0f * static_cast<float>(i)) * eng::kDegToRad;
                pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
            }
            return pts;
        };
        p.FillPolygon(pentagon(ball, ballR * (tiny ? 0.45f : 0.38f), 90), Color::Hex(0x1E2233));
        if (!tiny) {
            // Three of the outer panels, where they show inside the rim.
            for (const float a : {-18.0f, 126.0f, 198.0f}) {
                const float r = a * eng::kDegToRad;
                const Vec2 c{ball.x + std::cos(r) * ballR * 0.98f, ball.y + std::sin(r) * ballR * 0.98f};
                p.FillCircle(c, ballR * 0.3f, Color::Hex(0x1E2233));
            }
            p.StrokeCircle(ball, ballR + 1.25f, 2.5f, Color::Hex(0x141226));
        }
    } else {
        // The game's own ball, drawn into a square around its place: the art sizes the ball to
        // the square, its outline just over the edge.
        const float side = 2.0f * ballR / 1.03f;
        const eng::Affine picture = toPixels *
                                    eng::Affine::Translation({ball.x - side / 2, ball.y - side / 2}) *
                                    eng::Affine::Scale({side, side});
        ArtContext ctx{p, picture, toPixels, {1, 1}};
        p.SetTransform(picture);
        sky::sdl::ArtRegistry::Default().Draw("Ball/Ball", ctx);
    }
    p.Flush();
}

/// The software renderer blends onto a cleared (transparent black) surface, which leaves colours
/// multiplied by their coverage; PNG wants them straight, or every soft edge gets a dark fringe.
void Unpremultiply(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            if (a == 0 || a == 255) continue;
            auto un = [a](Uint8 c) { return static_cast<Uint8>(std::min(255, (c * 255 + a / 2) / a)); };
            row[x] = SDL_MapRGBA(s->format, un(r), un(g), un(b), a);
        }
    }
    SDL_UnlockSurface(s);
}

bool WriteIcon(const std::filesystem::path& file, int px) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, px, px, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        std::fprintf(stderr, "skyrally-icon: no %dx%d surface: %s\n", px, px, SDL_GetError());
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    bool ok = renderer != nullptr;
    if (renderer) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        {
            Painter painter(renderer);
            DrawIcon(painter, px);
        }
        SDL_RenderPresent(renderer);
        SDL_DestroyRenderer(renderer);
        Unpremultiply(surface);
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        ok = IMG_SavePNG(surface, file.c_str()) == 0;
    }
    if (!ok) std::fprintf(stderr, "skyrally-icon: cannot write %s: %s\n", file.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]).starts_with("-")) {
        std::fprintf(stderr, "usage: skyrally-icon DIR [SIZE...]  (writes DIR/<N>x<N>/apps/skyrally.png)\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int n = 0;
        const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
        if (ec != std::errc() || end != arg.data() + arg.size() || n < 1 || n > MAX_SIZE) {
            std::fprintf(stderr, "skyrally-icon: '%s' is not a size from 1 to %d\n", argv[i], MAX_SIZE);
            return 2;
        }
        sizes.push_back(n);
    }
    if (sizes.empty()) sizes.assign(std::begin(DEFAULT_SIZES), std::end(DEFAULT_SIZES));
    for (const int px : sizes) {
        const std::string folder = std::to_string(px) + "x" + std::to_string(px);
        if (!WriteIcon(dir / folder / "apps" / "skyrally.png", px)) return 1;
    }
    return 0;
}
