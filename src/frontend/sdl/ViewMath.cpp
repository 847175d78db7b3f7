/*
 * Turns a drawable size into the rectangle the game draws in, and builds the mappings between
 * world, screen, window and sprite coordinates. ComputeViewport comes first: the x offset it
 * yields doubles as the width of a side bar, which SideMargin hands on to VisibleArea and
 * WindowToScreen. Nothing is cached here, so a resized window needs its viewport and transforms
 * computed again.
 */
#include "frontend/sdl/ViewMath.h"

#include <cmath>

#include "platform/scene/Screen.h"

namespace sky::sdl {

Viewport ComputeViewport(int drawableWidth, int drawableHeight, bool exact16by9) {
    // Sizes of zero or less count as 1, which also keeps both boxed sides below at 1 or more.
    const int w = drawableWidth > 0 ? drawableWidth : 1;
    const int h = drawableHeight > 0 ? drawableHeight : 1;
    // Integer comparison avoids a float rounding the exact 16:9 case into a 1-pixel box.
    if (static_cast<long long>(w) * 9 > static_cast<long long>(h) * 16) {
        // A 2560x1080 drawable gives boxed = 1920 and x = 320. With an odd remainder the halving
        // rounds down, so the spare pixel column falls on the right.
        const int boxed = static_cast<int>(std::lround(static_cast<double>(h) * 16.0 / 9.0));
        return {(w - boxed) / 2, 0, boxed, h};
    }
    if (exact16by9 && static_cast<long long>(w) * 9 < static_cast<long long>(h) * 16) {
        const int boxed = static_cast<int>(std::lround(static_cast<double>(w) * 9.0 / 16.0));
        return {0, (h - boxed) / 2, w, boxed};
    }
    return {0, 0, w, h};
}

int SideMargin(const Viewport& viewport, bool exact16by9) {
    return exact16by9 ? 0 : viewport.x;
}

Viewport VisibleArea(const Viewport& viewport, int sideMargin) {
    return {viewport.x - sideMargin, viewport.y, viewport.w + 2 * sideMargin, viewport.h};
}

GameScreen GameScreenFor(int drawableWidth, int drawableHeight) {
    const Viewport vp = ComputeViewport(drawableWidth, drawableHeight);
    return {vp.w, vp.h, SideMargin(vp)};
}

eng::Vec2 WindowToScreen(eng::Vec2 windowPoint, int windowWidth, int windowHeight, int drawableWidth,
                         int drawableHeight, const Viewport& viewport, int sideMargin) {
    const float sx =
        windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    const float sy =
        windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    // With a 1280x540 window, a 2560x1080 drawable, viewport {320, 0, 1920, 1080} and margin 320,
    // the window's top-left corner becomes (-320, 1080).
    const float px = windowPoint.x * sx - static_cast<float>(viewport.x);
    const float py = windowPoint.y * sy - static_cast<float>(viewport.y);
    const float w = static_cast<float>(viewport.w);
    const float h = static_cast<float>(viewport.h);
    const float m = static_cast<float>(sideMargin);
    return {eng::Clamp(px, -m, w + m), eng::Clamp(h - py, 0.0f, h)};
}

eng::Affine ScreenToPixels(const Viewport& viewport) {
    return {1, 0, 0, -1, static_cast<float>(viewport.x), static_cast<float>(viewport.y + viewport.h)};
}

eng::Affine WorldToPixels(const eng::Screen& screen, const Viewport& viewport) {
    const float ppu = screen.PixelsPerUnit();
    const eng::Affine worldToScreen{ppu,
                                    0,
                                    0,
                                    ppu,
                                    0.5f * static_cast<float>(screen.Width()),
                                    0.5f * static_cast<float>(screen.Height())};
    // The right-hand transform applies first: world units are scaled about the screen centre, then
    // y is flipped into the viewport.
    return ScreenToPixels(viewport) * worldToScreen;
}

eng::Affine PictureToLocal(eng::Vec2 size, eng::Vec2 pivot, bool flipX) {
    const float sx = flipX ? -size.x : size.x;
    // The offset uses the signed width, so the pivot lands on local 0 either way: width 100 and
    // pivot 0.25 span -25 to 75, or 25 to -75 when flipped.
    return {sx, 0, 0, size.y, -pivot.x * sx, -pivot.y * size.y};
}

}  // namespace sky::sdl
