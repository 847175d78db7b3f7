#pragma once
// Draws what the scenes describe: sprites through the art registry, labels, trails, particles,
// with clipping for scroll lists. It only reads the scene; the game never calls it.

#include <SDL.h>

#include <optional>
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

private:
    std::optional<SDL_Rect> ClipFor(const eng::SceneObject& o, const eng::Affine& worldToPixels);
    void DrawObject(const eng::SceneObject& o, const eng::Affine& worldToPixels, const Viewport& viewport,
                    double time, double realTime);

    SDL_Renderer* renderer_;
    const ArtRegistry& art_;
    Painter painter_;
    TextRenderer text_;
    std::unordered_map<const eng::SceneObject*, std::optional<SDL_Rect>> clipCache_;
    std::optional<SDL_Rect> currentClip_;
    SDL_Rect viewportRect_{};
    int spritesDrawn_ = 0;
};

}  // namespace sky::sdl
