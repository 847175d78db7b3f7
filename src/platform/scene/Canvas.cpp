/*
 * Gives a canvas its scale and converts points between screen, world and canvas units. The
 * constructor sets the object's local scale and the conversions go through that object's
 * transform, with screen points passing through world space on the way. Sizes are computed from
 * the current screen on each call, so they follow a resize.
 */
#include "platform/scene/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"

namespace eng {

Canvas::Canvas(SceneObject& owner, Vec2 referenceResolution)
    : Component(owner), reference_(referenceResolution) {
    // One canvas unit is one court unit: 1/100 of a world unit.
    owner.SetLocalScale({1.0f / kCourtUnitsPerWorldUnit, 1.0f / kCourtUnitsPerWorldUnit});
}

float Canvas::ScaleFactor() const {
    return static_cast<float>(Engine::Instance().ScreenInfo().Width()) / reference_.x;
}

float Canvas::PixelWidth() const {
    return static_cast<float>(Engine::Instance().ScreenInfo().Width());
}

// On a 2560 x 1600 screen with a reference width of 1920, k is 1.333 and the height 1200.
float Canvas::CanvasHeight() const {
    return static_cast<float>(Engine::Instance().ScreenInfo().Height()) / ScaleFactor();
}

float Canvas::VisibleHalfWidth() const {
    const Screen& screen = Engine::Instance().ScreenInfo();
    // A scene made for the screen's shape alone is pillar-boxed: nothing shows beside it.
    const int margin = gameObject().GetScene().usesSideRoom ? screen.SideMargin() : 0;
    // The margin is in pixels, so it is divided by k: 150 at k = 0.75 adds 200 units to 960.
    return 0.5f * reference_.x + static_cast<float>(margin) / ScaleFactor();
}

Vec2 Canvas::WorldToCanvas(Vec2 world) const {
    return gameObject().InverseTransformPoint(world);
}
Vec2 Canvas::CanvasToWorld(Vec2 canvas) const {
    return gameObject().TransformPoint(canvas);
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    return WorldToCanvas(Engine::Instance().ScreenInfo().ScreenToWorld(screen));
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
    return Engine::Instance().ScreenInfo().WorldToScreen(CanvasToWorld(canvas));
}

}  // namespace eng
