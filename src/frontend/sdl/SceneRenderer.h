#pragma once
// Draws what the scenes describe: sprites through the art registry, labels, trails, particles,
// with clipping for scroll lists. It only reads the scene; the game never calls it.

#include <SDL.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/Painter.h"
#include "frontend/sdl/TextRenderer.h"
#include "frontend/sdl/ViewMath.h"

namespace eng {
class Engine;
class SceneObject;
class Scene;
}  // namespace eng

namespace sky::sdl {

/// A label as the last Draw put it, beside the box a player sees it in: the label's own rectangle,
/// else that of the nearest ancestor that draws one (a button, a panel), else the view.
struct DrawnText {
    const eng::SceneObject* object = nullptr;
    std::string text;
    eng::Rect bounds;  ///< pixels, x, y = top-left
    eng::Rect box;     ///< pixels, x, y = top-left
    /// The object whose rectangle `box` is; null for the view.
    const eng::SceneObject* boxOwner = nullptr;

    /// Whether the label stays inside its box, give or take `slack` pixels (lines are a little
    /// taller than their glyphs, and rounding moves them by a pixel).
    bool Fits(float slack) const;
};

class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer, const ArtRegistry& art = ArtRegistry::Default());

    /// Clears the target and draws the persistent and active scenes of `engine` into `viewport`
    /// (whose size the engine's Screen must already have). `shake` offsets the view in pixels.
    void Draw(eng::Engine& engine, const Viewport& viewport, eng::Vec2 shake = {});
    /// Draws given scenes without clearing (tests, overlays).
    void DrawScenes(eng::Engine& engine, const std::vector<eng::Scene*>& scenes, const Viewport& viewport,
                    eng::Vec2 shake = {});

    Painter& GetPainter() { return painter_; }
    TextRenderer& Text() { return text_; }
    /// Sprites drawn in the last Draw (known pictures only).
    int SpritesDrawn() const { return spritesDrawn_; }
    /// Keeps the labels each Draw puts on screen (off by default: the window has no use for them).
    void RecordTexts(bool on) { recordTexts_ = on; }
    /// The labels of the last Draw, in drawing order, when recording.
    const std::vector<DrawnText>& DrawnTexts() const { return drawnTexts_; }

private:
    std::optional<SDL_Rect> ClipFor(const eng::SceneObject& o, const eng::Affine& worldToPixels);
    void DrawObject(const eng::SceneObject& o, const eng::Affine& worldToPixels, const Viewport& viewport,
                    double time, double realTime);
    void RecordText(const eng::SceneObject& o, const eng::Text& text, const TextPlacement& where,
                    const eng::Affine& worldToPixels);

    SDL_Renderer* renderer_;
    const ArtRegistry& art_;
    Painter painter_;
    TextRenderer text_;
    std::unordered_map<const eng::SceneObject*, std::optional<SDL_Rect>> clipCache_;
    std::optional<SDL_Rect> currentClip_;
    SDL_Rect viewportRect_{};
    int spritesDrawn_ = 0;
    bool recordTexts_ = false;
    std::vector<DrawnText> drawnTexts_;
};

}  // namespace sky::sdl
