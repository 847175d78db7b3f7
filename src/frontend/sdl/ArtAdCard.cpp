// Drawn in the sprite's own units (the whole canvas), so the frame keeps its shape on any screen.
#include "frontend/sdl/ArtAdCard.h"

#include <algorithm>
#include <cmath>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/Painter.h"
#include "platform/services/SimulatedAdCard.h"

namespace sky::sdl {

using eng::Color;
using eng::Rect;
using eng::Vec2;

namespace {

void DrawAdCard(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    p.FillRectGradient({0, 0, w, h}, Color::Hex(0x0B0A1F), Color::Hex(0x2B1650));
    // Broad diagonal bands: the look of a sponsor's break, not of the court.
    for (float x = -h; x < w; x += 220.0f) {
        const Vec2 band[] = {{x, 0}, {x + 90.0f, 0}, {x + 90.0f + h, h}, {x + h, h}};
        p.FillPolygon(band, Color::Hex(0xFFFFFF, 0.035f));
    }
    // The "video": a framed screen in the middle with a play sign.
    const float fw = std::min(660.0f, 0.5f * w), fh = 320.0f;
    const Rect frame{0.5f * (w - fw), 0.5f * h - 0.5f * fh + 10.0f, fw, fh};
    p.FillRoundRect({frame.x - 10, frame.y - 10, frame.w + 20, frame.h + 20}, 34,
                    Color::Hex(0x05040F, 0.85f));
    p.FillRoundRectGradient(frame, 26, Color::Hex(0xFF6A00), Color::Hex(0xFFC04D));
    p.FillRoundRect({frame.x + 24, frame.y + frame.h - 58, frame.w - 48, 30}, 15,
                    Color::Hex(0xFFFFFF, 0.25f));
    const Vec2 c{frame.x + 0.5f * frame.w, frame.y + 0.5f * frame.h};
    p.FillCircle(c, 92, Color::Hex(0x4A1500, 0.55f));
    const Vec2 play[] = {{c.x - 34, c.y - 50}, {c.x + 54, c.y}, {c.x - 34, c.y + 50}};
    p.FillPolygon(play, Color::White());
    // An "AD" tab on the frame's corner, as real networks mark their ads.
    p.FillRoundRect({frame.x + 18, frame.y + frame.h - 20, 96, 52}, 12, Color::Hex(0xFFE14D));
    p.StrokeRoundRect({frame.x + 18, frame.y + frame.h - 20, 96, 52}, 12, 4, Color::Hex(0x4A1500));
}

}  // namespace

void RegisterAdArt(ArtRegistry& r) {
    r.Add(eng::SimulatedAdCard::PICTURE, DrawAdCard);
}

}  // namespace sky::sdl
