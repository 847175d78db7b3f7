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
//
// On a target that keeps its pixels from one frame to the next (the window's own surface with the
// software renderer) the renderer can also draw only what changed: every item of a frame knows the
// pixels it may touch and what its pixels look like, the frame's items are compared with those of
// the last frame drawn (drawing order, place, look), and only the rectangles where they differ are
// drawn again, each with everything that reaches into it, in order. A pulsing button then costs
// its own few pixels instead of the whole screen; when most of the screen changed, it is drawn
// whole.

#include <SDL.h>

#include <cstdint>
#include <memory>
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

    /// Collects what the persistent and active scenes show now, and over them the `steady` scenes
    /// (the window's own overlay, which does not shake); true when that differs from the last
    /// frame drawn (something moved or changed, or a picture on it follows the clock).
    bool Prepare(eng::Engine& engine, const Viewport& viewport, eng::Vec2 shake = {},
                 const std::vector<eng::Scene*>& steady = {});
    /// Draws what Prepare collected: clears the target and draws it all, or with partial redraw
    /// only what changed since the last frame drawn.
    void DrawPrepared();

    /// Draws only what changed since the last frame (off by default). Only for a target that keeps
    /// its pixels between frames and that nothing else draws on.
    void SetPartialRedraw(bool on);
    /// The target lost what it showed (a new surface, an exposed window): the next frame is drawn
    /// whole.
    void Invalidate() { wholeNext_ = true; }
    /// What the last DrawPrepared drew, in target pixels: the whole target, or the rectangles that
    /// changed (none when nothing did). The window shows just these.
    const std::vector<SDL_Rect>& DrawnRects() const { return drawnRects_; }
    bool DrewWhole() const { return drewWhole_; }

    /// The surface the renderer draws on, when it is a software renderer's (the window's own):
    /// shapes painted straight onto the frame (the ball, trails, particles) are then filled into it
    /// by the painter, as kept images are, instead of through SDL's far slower geometry fill.
    /// Null: through the renderer (the default).
    void SetTargetSurface(SDL_Surface* surface) { painter_.SetSurface(surface); }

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
    struct KeptImage;
    struct Kept;
    struct Backdrop;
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
        // The shake this item is drawn with (none for the steady overlay).
        int sx = 0, sy = 0;
        // Labels: everything their pixels depend on.
        std::uint64_t look = 0;
    };
    /// How an item of the frame is drawn, the pixels it may touch and what they look like.
    struct Plan {
        enum class Mode { Backdrop, Image, Direct } mode = Mode::Direct;
        KeptImage* image = nullptr;
        SDL_Rect dst{};          // where a kept image goes
        SDL_Rect bounds{};       // cut to the item's clip; empty when it touches nothing
        std::uint64_t look = 0;  // 0: it looks different every frame
    };
    /// An item of the last frame drawn.
    struct Shown {
        const eng::Component* component;
        SDL_Rect bounds;
        std::uint64_t look;
        // Shown from a big kept image: which, and where.
        Plan::Mode mode;
        SDL_Rect dst;
        std::uint64_t serial;
        std::shared_ptr<const std::vector<Uint32>> pixels;
        bool opaque;
    };

    void Collect(eng::Engine& engine, const std::vector<eng::Scene*>& scenes, const Viewport& viewport,
                 eng::Vec2 shake, const std::vector<eng::Scene*>& steady = {});
    void CollectFrom(const std::vector<eng::Scene*>& scenes, int sx, int sy, std::uint64_t& h, bool& live);
    void DrawItems();
    /// Decides how each item is drawn (painting new kept images) and, for partial redraw, where.
    void Resolve();
    void ResolveSprite(const Item& item, Plan& plan);
    /// Draws the resolved items that reach into `area` (null: all of them).
    void DrawPlanned(const SDL_Rect* area);
    void DrawSprite(const Item& item, const Plan& plan, const SDL_Rect& clip);
    void PaintDirect(const Item& item, Painter& painter, const SDL_Rect& clip, ArtUsage* usage);
    void PaintTrail(const Item& item, Painter& painter);
    void PaintParticles(const Item& item, Painter& painter);
    TextPlacement PlaceText(const Item& item) const;
    static eng::Affine ShakeOf(const Item& item);
    /// The pixels `painter` touched since ResetBounds, cut to `clip`.
    static SDL_Rect TouchedBy(const Painter& painter, const SDL_Rect& clip);
    /// The rectangles that differ from the last frame drawn; false when the frame is better drawn
    /// whole.
    bool FindChanges(std::vector<SDL_Rect>& rects);
    /// Where two looks of a big picture differ, in blocks of its image; kept for looks that come
    /// round again (the crowd's loop).
    const std::vector<SDL_Rect>& ChangedBlocks(const Shown& was, const Shown& now);
    void PaintSprite(const Item& item, Painter& painter, const eng::Affine& shift, const eng::Rect& viewport,
                     ArtUsage* usage);
    /// Paints the sprite into a new kept image; null when it could not be kept.
    KeptImage* Keep(const Item& item, Kept& kept);
    void Blit(const Item& item, const KeptImage& image);
    /// The kept image a sprite item would be shown from as it is, or null; with `stillOnly`, only
    /// for a picture that has not moved for a while and is no posed figure.
    KeptImage* KeptFor(const Item& item, bool stillOnly = false);
    /// Flattens the leading run of kept pictures into one image; answers how many it covers.
    std::size_t ResolveBackdrop();
    void BlitBackdrop();
    void EnsureFillTarget();
    void DropKept();
    std::optional<SDL_Rect> ClipFor(const eng::SceneObject& o, const eng::Affine& worldToPixels);
    void RecordText(const eng::SceneObject& o, const eng::Text& text, const TextPlacement& where,
                    const eng::Affine& worldToPixels);
    std::uint64_t SpriteKey(const eng::Sprite& sprite, const Item& item, const ArtUsage& usage) const;
    /// Rounds the size on screen of a picture that is changing size to whole pixels.
    void SnapResizing(const eng::Sprite& sprite, eng::Affine& picture);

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

    // The frame as resolved, and for partial redraw what the target shows now.
    std::vector<Plan> plans_;
    std::size_t backdropRun_ = 0;
    Backdrop* backdrop_ = nullptr;
    std::uint64_t serials_ = 0;
    Painter measure_;  // tessellates without drawing: where a freshly painted picture lands
    bool partial_ = false;
    bool wholeNext_ = true;
    std::vector<Shown> shown_;
    SDL_Rect shownView_{};
    int targetW_ = 0, targetH_ = 0;
    std::vector<SDL_Rect> drawnRects_;
    bool drewWhole_ = false;
    std::unordered_map<const eng::Component*, std::size_t> shownIndex_;
    std::vector<std::uint8_t> tiles_;
    std::unordered_map<std::uint64_t, std::vector<SDL_Rect>> changedBlocks_;
};

}  // namespace sky::sdl
