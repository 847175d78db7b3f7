#pragma once
// The screen and the main camera.
//
// Screen positions are pixels with the origin at the bottom-left corner and y up (the front-end
// turns the window's top-left mouse coordinates into these). The main camera is orthographic,
// centred on the world origin, and always shows the reference width of the court
// (1920 court units = 19.2 world units) across the screen; a taller screen shows more height.
//
// A window wider than the screen's shape may show more of the world on both sides of the
// screen: the side margin, in pixels. It changes nothing the game computes from the screen (its
// shape, the camera); it only tells the interface that there is room beside the court. Only a
// scene that uses that room shows it (Scene::usesSideRoom); any other is pillar-boxed.

#include "platform/core/Math.h"
#include "platform/scene/Units.h"

namespace eng {

class Screen {
public:
    Screen(int width, int height) { SetSize(width, height); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Pixels shown beyond the screen on the left and on the right (0: none).
    int SideMargin() const { return sideMargin_; }
    void SetSideMargin(int pixels) { sideMargin_ = pixels > 0 ? pixels : 0; }
    void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

    /// Screen pixels per world unit.
    float PixelsPerUnit() const {
        return static_cast<float>(width_) / (kReferenceWidth / kCourtUnitsPerWorldUnit);
    }
    /// Half of the visible world height.
    float HalfHeightWorld() const { return 0.5f * static_cast<float>(height_) / PixelsPerUnit(); }

    Vec2 WorldToScreen(Vec2 world) const {
        const float ppu = PixelsPerUnit();
        return {0.5f * static_cast<float>(width_) + world.x * ppu,
                0.5f * static_cast<float>(height_) + world.y * ppu};
    }
    Vec2 ScreenToWorld(Vec2 screen) const {
        const float ppu = PixelsPerUnit();
        return {(screen.x - 0.5f * static_cast<float>(width_)) / ppu,
                (screen.y - 0.5f * static_cast<float>(height_)) / ppu};
    }

private:
    int width_ = 1;
    int height_ = 1;
    int sideMargin_ = 0;
};

}  // namespace eng
