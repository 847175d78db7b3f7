#pragma once
// Draws what the scenes describe: sprites through the art registry, labels, trails, particles,
// with clipping for scroll lists. It only reads the scene; the game never calls it.
//
// Most pictures look the same from one frame to the next: the arena, the panels, the buttons.
// Painting them again every frame is what made a software renderer crawl, so the renderer
// keeps a finished image of each picture (painted once in software, with its alpha made
// straight again so it blends exactly as the shapes would) and shows that image while nothing
// the picture depends on has changed: its sprite, its size and turn on screen, and whatever the
// art read (see ArtUsage). A picture that moves by whole pixels is the same image moved. Art
// that reads the clock is painted afresh every frame, and so is a picture that keeps changing
// (a draining bar): for those a kept image would only cost more.
//
// Prepare() also tells the window whether the next frame would look any different from the last
// one it drew, so a screen where nothing moves is not drawn again at all.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/Painter.h"
#include "frontend/sdl/TextRenderer.h"
#include "frontend/sdl/ViewMath.h"

namespace eng {
class Component;
class Engine;
class SceneObject;
class Scene;
class Sprite;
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
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Clears the target and draws the persistent and active scenes of `engine` into `viewport`
    /// (whose size the engine's Screen must already have) and the Screen's side margin beside
    /// it. `shake` offsets the view in pixels.
    void Draw(eng::Engine& engine, const Viewport& viewport, eng::Vec2 shake = {});
    /// Draws given scenes without clearing (tests, overlays).
    void DrawScenes(eng::Engine& engine, const std::vector<eng::Scene*>& scenes, const Viewport& viewport,
                    eng::Vec2 shake = {});

    /// Collects what the persistent and active scenes show now; true when that differs from the
    /// last frame drawn (something moved or changed, or a picture on it follows the clock).
    bool Prepare(eng::Engine& engine, const Viewport& viewport, eng::Vec2 shake = {});
    /// Clears the target and draws what Prepare collected.
    void DrawPrepared();

    /// Keeps finished images of pictures (the default); off paints every picture every frame
    /// (single frames such as screenshots gain nothing from it).
    void SetCaching(bool on);

    Painter& GetPainter() { return painter_; }
    TextRenderer& Text() { return text_; }
    /// Sprites drawn in the last Draw (known pictures only).
    int SpritesDrawn() const { return spritesDrawn_; }
    /// Keeps the labels each Draw puts on screen (off by default: the window has no use for them).
    void RecordTexts(bool on) { recordTexts_ = on; }
    /// The labels of the last Draw, in drawing order, when recording.
    const std::vector<DrawnText>& DrawnTexts() const { return drawnTexts_; }
    /// How the pictures of the last frame were drawn.
    struct Counts {
        int kept = 0;     ///< shown from a kept image
        int painted = 0;  ///< painted into a new kept image
        int direct = 0;   ///< painted straight onto the frame
    };
    const Counts& LastCounts() const { return counts_; }

private:
    struct Item {
        enum class Kind { Sprite, Text, Trail, Particles } kind;
        const eng::SceneObject* object;
        const eng::Component* component;
        SDL_Rect clip;
        // Sprites: picture space to pixels before the shake, the integer part of its offset and
        // the key of everything else the image depends on.
        eng::Affine picture;
        int tx = 0, ty = 0;
        std::uint64_t key = 0;
    };
    struct KeptImage;
    struct Kept;
    struct Backdrop;

    void Collect(eng::Engine& engine, const std::vector<eng::Scene*>& scenes, const Viewport& viewport,
                 eng::Vec2 shake);
    void DrawItems();
    void DrawSprite(const Item& item);
    void PaintSprite(const Item& item, Painter& painter, const eng::Affine& shift, const eng::Rect& viewport,
                     ArtUsage* usage);
    /// Paints the sprite into a new kept image; null when it could not be kept.
    KeptImage* Keep(const Item& item, Kept& kept);
    void Blit(const Item& item, const KeptImage& image);
    /// The kept image a sprite item would be shown from as it is, or null; with `stillOnly`, only
    /// for a picture that has not moved for a while.
    KeptImage* KeptFor(const Item& item, bool stillOnly = false);
    /// Draws the leading run of kept pictures as one flattened image; answers how many it drew.
    std::size_t DrawBackdrop();
    void EnsureFillTarget();
    void DropKept();
    std::optional<SDL_Rect> ClipFor(const eng::SceneObject& o, const eng::Affine& worldToPixels);
    void RecordText(const eng::SceneObject& o, const eng::Text& text, const TextPlacement& where,
                    const eng::Affine& worldToPixels);
    std::uint64_t SpriteKey(const eng::Sprite& sprite, const Item& item, const ArtUsage& usage) const;

    SDL_Renderer* renderer_;
    const ArtRegistry& art_;
    Painter painter_;
    TextRenderer text_;
    bool caching_ = true;

    // The frame being prepared.
    std::vector<Item> items_;
    Viewport viewport_;  // the visible area: the game's view widened by the screen's side margin
    SDL_Rect viewportRect_{};
    eng::Affine worldToPixels_;  // before the shake
    int shakeX_ = 0, shakeY_ = 0;
    double time_ = 0.0, realTime_ = 0.0;
    int ambientStep_ = 0;
    std::uint64_t signature_ = 0;
    bool live_ = false;
    // The last frame drawn.
    std::uint64_t drawnSignature_ = 0;
    bool drawnLive_ = true;
    bool drawnAny_ = false;
    std::int64_t frame_ = 0;

    std::unordered_map<const eng::SceneObject*, std::optional<SDL_Rect>> clipCache_;
    std::optional<SDL_Rect> currentClip_;
    std::unordered_map<const eng::Sprite*, std::unique_ptr<Kept>> kept_;
    std::vector<Backdrop> backdrops_;
    // Kept images are painted here, in software, then handed to the renderer as textures.
    SDL_Surface* fillSurface_ = nullptr;
    SDL_Renderer* fillRenderer_ = nullptr;
    std::optional<Painter> fillPainter_;
    int fillW_ = 0, fillH_ = 0;
    int spritesDrawn_ = 0;
    bool recordTexts_ = false;
    std::vector<DrawnText> drawnTexts_;
    Counts counts_;
};

}  // namespace sky::sdl
