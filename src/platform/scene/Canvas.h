#pragma once
// A canvas: a scene object whose local units are court units (reference 1920 x 1080, origin at
// the centre, x = 0 at the net). Court objects and interface controls alike live under canvases.
// The canvas scales with the screen width (k = screen width / reference width), which matches the
// main camera, so a canvas point and the world point under it always coincide.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Units.h"

namespace eng {

class Canvas final : public Component {
public:
    explicit Canvas(SceneObject& owner, Vec2 referenceResolution = {kReferenceWidth, kReferenceHeight});

    Vec2 ReferenceResolution() const { return reference_; }
    /// Screen pixels per canvas unit (k).
    float ScaleFactor() const;
    /// Width of the canvas in screen pixels.
    float PixelWidth() const;
    /// Height of the canvas in its own units (H_px / k): 1080 on a 16:9 screen, more on a taller one.
    float CanvasHeight() const;
    /// Half the width that can be seen, in canvas units: 960, and more when the window shows
    /// room beside the screen (Screen::SideMargin) and the canvas's scene uses it.
    float VisibleHalfWidth() const;

    Vec2 WorldToCanvas(Vec2 world) const;
    Vec2 CanvasToWorld(Vec2 canvas) const;
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;

private:
    Vec2 reference_;
};

}  // namespace eng
