#pragma once
// The maths between the engine's screen and the window: the 16:9 pillar-box, the mouse mapping
// and the transforms the renderer hands to the art.
//
// Window pixels have their origin at the top-left corner with y down; engine screen pixels have
// theirs at the bottom-left corner of the viewport with y up. Every transform here maps into
// window (drawable) pixels.

#include "platform/core/Affine.h"
#include "platform/core/Math.h"

namespace eng {
class Screen;
}

namespace sky::sdl {

/// The part of the drawable area the game draws into, in drawable pixels (top-left origin).
struct Viewport {
    int x = 0;
    int y = 0;
    int w = 1;
    int h = 1;
    bool operator==(const Viewport&) const = default;
};

/// A window wider than 16:9 is pillar-boxed to 16:9 (centred); a taller one uses its full size,
/// since the camera always shows the full court width and simply shows more sky.
/// The 16:9 game view inside the drawable: pillar-boxed when wider; when taller it uses the full
/// size, unless `exact16by9` asks for letter-boxing too (replays keep the recorded shape).
Viewport ComputeViewport(int drawableWidth, int drawableHeight, bool exact16by9 = false);

/// How far beyond the game view the window still shows the scene on each side, in drawable
/// pixels: a window wider than 16:9 fills its bars with more of the arena and the interface can
/// move into them. None when the view must be exactly 16:9 (recordings and replays).
int SideMargin(const Viewport& viewport, bool exact16by9 = false);
/// The game view widened by the side margin: everything the window shows of the scene.
Viewport VisibleArea(const Viewport& viewport, int sideMargin);

/// The engine screen a window of this drawable size gives the game: its size and side margin.
/// Headless runs that draw a picture of that size use it too, so the game lays itself out as it
/// would in the window.
struct GameScreen {
    int width = 1;
    int height = 1;
    int sideMargin = 0;
};
GameScreen GameScreenFor(int drawableWidth, int drawableHeight);

/// A mouse position in window coordinates (points, top-left origin) to engine screen pixels
/// (bottom-left origin of the viewport, y up), clamped into the viewport and the side margin
/// beside it. The window and drawable sizes differ on high-density displays.
eng::Vec2 WindowToScreen(eng::Vec2 windowPoint, int windowWidth, int windowHeight, int drawableWidth,
                         int drawableHeight, const Viewport& viewport, int sideMargin = 0);

/// Engine screen pixels (bottom-left origin) to drawable pixels.
eng::Affine ScreenToPixels(const Viewport& viewport);
/// World units to drawable pixels through the main camera.
eng::Affine WorldToPixels(const eng::Screen& screen, const Viewport& viewport);

/// The unit square of a sprite ("picture space": x right, y up, (0,0) the bottom-left corner of
/// the sprite rectangle) to the object's local units. `flipX` mirrors the picture about the pivot.
eng::Affine PictureToLocal(eng::Vec2 size, eng::Vec2 pivot, bool flipX);

}  // namespace sky::sdl
