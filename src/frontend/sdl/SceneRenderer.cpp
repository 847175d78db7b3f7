#include "frontend/sdl/SceneRenderer.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/DrawOrder.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky::sdl {

using eng::Color;
using eng::Vec2;

namespace {

/// Kept images are painted with this much room around the view, so that a view shake or a
/// picture reaching past the edge does not show a cut.
constexpr int kFillMargin = 32;
/// A picture that keeps looking different (a draining bar, a turning ball) is painted straight
/// onto the frame for a while: keeping images of it would only add work. It counts as such when
/// most of its recent frames needed a new image.
constexpr int kRecentFrames = 16;
constexpr int kChangingFrames = 10;
constexpr std::int64_t kDirectFrames = 60;
/// Images kept per picture: a few for most, one per step of the ambient loop for the stands,
/// and many for a posed figure (one per pose step of each of its animations).
constexpr std::size_t kImagesPerPicture = 3;
constexpr std::size_t kImagesPerFigure = 256;
/// A picture whose size changed within this many frames is drawn at whole-pixel sizes and keeps up
/// to this many images: a pulse of a few per cent comes round to a few dozen sizes.
constexpr std::int64_t kResizingFrames = 30;
constexpr std::size_t kImagesPerResizing = 48;
/// How far a cut side must stay beyond the view's edge (a shaking view moves it a little).
constexpr int kCutSlack = 8;
/// Flattened backgrounds kept (one per step of the ambient loop, with and without what comes and
/// goes in front of the stands, such as a camera flash), and how long a picture must have stood
/// still to be flattened into one: long enough that the shadows of a pause between two rallies
/// stay out, or each rally would flatten the background afresh.
constexpr std::size_t kBackdrops = 16;
constexpr std::int64_t kStillFrames = 300;
/// A kept image at least this share of the view keeps its pixels for partial redraw (the stands,
/// the sky), and blocks of this many pixels square are compared between two of its looks.
constexpr int kBigShare = 8;
constexpr int kBlock = 8;
constexpr std::size_t kChangedBlockPairs = 64;
/// Kept images of sprites not drawn for this many frames are let go.
constexpr std::int64_t kForgetFrames = 180;

// --- hashing of what a frame shows -----------------------------------------------------------

constexpr std::uint64_t kSeed = 1469598103934665603ull;

void Mix(std::uint64_t& h, std::uint64_t v) {
    // FNV-1a over the eight bytes, then a final avalanche per word.
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
}
void Mix(std::uint64_t& h, float v) {
    Mix(h, static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v)));
}
void Mix(std::uint64_t& h, int v) {
    Mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
}
void Mix(std::uint64_t& h, bool v) {
    Mix(h, static_cast<std::uint64_t>(v ? 1 : 0));
}
void Mix(std::uint64_t& h, std::string_view s) {
    Mix(h, static_cast<std::uint64_t>(s.size()));
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
}
void Mix(std::uint64_t& h, const void* p) {
    Mix(h, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
}
void Mix(std::uint64_t& h, Color c) {
    Mix(h, c.r);
    Mix(h, c.g);
    Mix(h, c.b);
    Mix(h, c.a);
}
void Mix(std::uint64_t& h, const SDL_Rect& r) {
    Mix(h, r.x);
    Mix(h, r.y);
    Mix(h, r.w);
    Mix(h, r.h);
}
void MixLinear(std::uint64_t& h, const eng::Affine& m) {
    Mix(h, m.a);
    Mix(h, m.b);
    Mix(h, m.c);
    Mix(h, m.d);
}

SDL_Rect PixelBox(const eng::Affine& m, const eng::Rect& r) {
    const Vec2 corners[] = {m.Apply({r.Left(), r.Bottom()}), m.Apply({r.Right(), r.Bottom()}),
                            m.Apply({r.Right(), r.Top()}), m.Apply({r.Left(), r.Top()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    const int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
    return {ix0, iy0, static_cast<int>(std::ceil(x1)) - ix0, static_cast<int>(std::ceil(y1)) - iy0};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out)) return {a.x, a.y, 0, 0};
    return out;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

eng::Rect ToRect(const SDL_Rect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
            static_cast<float>(r.h)};
}

/// The sprite's rectangle and pivot: its own, or its UiRect's when it has no size of its own.
bool SpriteShape(const eng::SceneObject& o, const eng::Sprite& sprite, Vec2& size, Vec2& pivot) {
    size = sprite.size;
    pivot = sprite.pivot;
    if (size.x == 0 && size.y == 0)
        if (const auto* rect = o.GetComponent<eng::UiRect>()) {
            size = rect->size;
            pivot = rect->pivot;
        }
    return size.x != 0 && size.y != 0;
}

bool CutToFill(const ArtRegistry& art, const eng::Sprite& sprite) {
    const bool linear =
        sprite.fill == eng::Sprite::Fill::Horizontal || sprite.fill == eng::Sprite::Fill::Vertical;
    return linear && sprite.fillAmount < 1.0f && !art.HandlesFill(sprite.picture);
}

/// Painting into a transparent image leaves each pixel's colour multiplied by its coverage;
/// dividing it back out makes the image blend onto the frame exactly as the shapes would have.
/// Answers whether every pixel inside `shown` (the part that can be seen) is opaque. The pixels of
/// `box` go to `out` (rows `outPitch` bytes apart) and, when given, to `copy` (rows of box.w); the
/// painting area is left clear for the next picture. One pass over the pixels: a big picture (the
/// stands, the sky) is some three megabytes.
bool StraightenInto(SDL_Surface* surface, const SDL_Rect& box, const SDL_Rect* shown, Uint8* out,
                    int outPitch, Uint32* copy) {
    // Layer upon opaque layer can still come out a hair short of opaque from the blending's
    // rounding; such pixels count as opaque.
    constexpr Uint32 kOpaqueEnough = 250;
    // (c * 255 + a / 2) / a, capped at 255, for every alpha and channel: a division per channel of
    // every translucent pixel was most of the pass.
    static const std::vector<Uint8> divided = [] {
        std::vector<Uint8> table(256 * 256, 0);
        for (Uint32 a = 1; a < 256; ++a)
            for (Uint32 c = 0; c < 256; ++c)
                table[a * 256 + c] = static_cast<Uint8>(std::min<Uint32>(255, (c * 255 + a / 2) / a));
        return table;
    }();
    bool opaque = shown != nullptr;
    for (int y = box.y; y < box.y + box.h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + box.x;
        auto* dst = reinterpret_cast<Uint32*>(out + static_cast<std::ptrdiff_t>(y - box.y) * outPitch);
        Uint32* kept = copy ? copy + static_cast<std::ptrdiff_t>(y - box.y) * box.w : nullptr;
        const bool rowShown = shown && y >= shown->y && y < shown->y + shown->h;
        const int shownX0 = rowShown ? shown->x - box.x : 0,
                  shownX1 = rowShown ? shown->x + shown->w - box.x : 0;
        for (int x = 0; x < box.w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = p >> 24;
            Uint32 straight = p;
            if (a != 255) {
                if (a < kOpaqueEnough && x >= shownX0 && x < shownX1) opaque = false;
                if (a == 0) {
                    straight = 0;
                } else {
                    const Uint8* by = divided.data() + a * 256;
                    const Uint32 alpha = a >= kOpaqueEnough ? 255 : a;
                    straight = (alpha << 24) | (Uint32{by[(p >> 16) & 0xFF]} << 16) |
                               (Uint32{by[(p >> 8) & 0xFF]} << 8) | by[p & 0xFF];
                }
            }
            dst[x] = straight;
            if (kept) kept[x] = straight;
        }
        std::memset(row, 0, static_cast<std::size_t>(box.w) * 4);
    }
    return opaque;
}

}  // namespace

bool DrawnText::Fits(float slack) const {
    return bounds.x >= box.x - slack && bounds.y >= box.y - slack &&
           bounds.x + bounds.w <= box.x + box.w + slack && bounds.y + bounds.h <= box.y + box.h + slack;
}

/// One kept look of a sprite.
struct SceneRenderer::KeptImage {
    std::uint64_t key = 0;
    SDL_Texture* texture = nullptr;  // null: the picture painted nothing
    SDL_Rect box{};                  // drawable pixels before the shake, at offset (tx, ty)
    int tx = 0, ty = 0;
    // Sides where the picture reached past the painting area: moved, the image is good only while
    // those sides stay out of view.
    bool cutLeft = false, cutTop = false, cutRight = false, cutBottom = false;
    std::int64_t lastUsed = 0;
    // Tells this image from any other ever made, even one of the same key painted again.
    std::uint64_t serial = 0;
    // A big image's own pixels, with partial redraw: where its next look differs from this one,
    // only those pixels need drawing again.
    std::shared_ptr<const std::vector<Uint32>> pixels;
    bool opaque = false;  // copied rather than blended
};

/// The kept images of one sprite, each for one look of it (one key).
struct SceneRenderer::Kept {
    using Image = KeptImage;
    ArtUsage usage;
    bool known = true;
    std::vector<Image> images;
    std::int64_t lastUsed = 0;
    std::int64_t directUntil = -1;
    std::uint32_t recentMisses = 0;  // one bit per recent frame that needed a new image
    // Where it was last shown and since when it has stood there.
    int shownX = 0, shownY = 0;
    std::int64_t stillSince = 0;
    // Its size on screen as laid out (before snapping) and when that last changed.
    bool laidOut = false;
    float layoutA = 0, layoutD = 0;
    std::int64_t resizedAt = std::numeric_limits<std::int64_t>::min() / 2;

    Kept() = default;
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    ~Kept() { Drop(); }
    void Drop() {
        for (Image& image : images)
            if (image.texture) SDL_DestroyTexture(image.texture);
        images.clear();
    }
    /// The image of `key` that can be shown at offset (tx, ty) in `view`, or null.
    Image* Find(std::uint64_t key, int tx, int ty, const SDL_Rect& view) {
        for (Image& image : images) {
            if (image.key != key) continue;
            const int x = image.box.x + tx - image.tx, y = image.box.y + ty - image.ty;
            if (image.cutLeft && x > view.x - kCutSlack) continue;
            if (image.cutTop && y > view.y - kCutSlack) continue;
            if (image.cutRight && x + image.box.w < view.x + view.w + kCutSlack) continue;
            if (image.cutBottom && y + image.box.h < view.y + view.h + kCutSlack) continue;
            return &image;
        }
        return nullptr;
    }
    /// A slot for a new image: a free one, or the one used longest ago.
    Image& Slot(std::size_t capacity) {
        if (images.size() < capacity) return images.emplace_back();
        auto oldest = std::min_element(images.begin(), images.end(), [](const Image& a, const Image& b) {
            return a.lastUsed < b.lastUsed;
        });
        if (oldest->texture) SDL_DestroyTexture(oldest->texture);
        *oldest = {};
        return *oldest;
    }
    void NoteFrame(bool missed) {
        recentMisses = (recentMisses << 1 | (missed ? 1u : 0u)) & ((1u << kRecentFrames) - 1);
    }
};

/// The leading pictures of a frame (sky, stands, ground) flattened into one image.
struct SceneRenderer::Backdrop {
    std::uint64_t key = 0;
    SDL_Texture* texture = nullptr;
    std::int64_t lastUsed = 0;
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const ArtRegistry& art)
    : renderer_(renderer), art_(art), painter_(renderer), text_(renderer) {}

SceneRenderer::~SceneRenderer() {
    DropKept();
    fillPainter_.reset();
    if (fillRenderer_) SDL_DestroyRenderer(fillRenderer_);
    if (fillSurface_) SDL_FreeSurface(fillSurface_);
}

void SceneRenderer::SetCaching(bool on) {
    caching_ = on;
    if (!on) DropKept();
}

void SceneRenderer::DropKept() {
    kept_.clear();
    for (Backdrop& b : backdrops_)
        if (b.texture) SDL_DestroyTexture(b.texture);
    backdrops_.clear();
}

// --- collecting ------------------------------------------------------------------------------

bool SceneRenderer::Prepare(eng::Engine& engine, const Viewport& viewport, Vec2 shake,
                            const std::vector<eng::Scene*>& steady) {
    auto& scenes = engine.Scenes();
    Collect(engine, {&scenes.Persistent(), &scenes.Active()}, viewport, shake, steady);
    return !drawnAny_ || drawnLive_ || live_ || signature_ != drawnSignature_;
}

void SceneRenderer::SetPartialRedraw(bool on) {
    partial_ = on;
    wholeNext_ = true;
}

void SceneRenderer::DrawPrepared() {
    Resolve();
    int tw = 0, th = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &tw, &th);
    drawnRects_.clear();
    bool whole = !partial_ || !renderer_ || wholeNext_ || !drawnAny_ || tw != targetW_ || th != targetH_ ||
                 !SameRect(shownView_, viewportRect_);
    if (!whole) whole = !FindChanges(drawnRects_);
    drewWhole_ = whole;
    const int counted = spritesDrawn_;
    if (whole) {
        if (renderer_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        DrawPlanned(nullptr);
        drawnRects_.assign(1, SDL_Rect{0, 0, tw, th});
    } else {
        for (const SDL_Rect& area : drawnRects_) {
            // Whatever the items leave uncovered is black, as on a cleared frame.
            painter_.SetClip(&area);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &area);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            DrawPlanned(&area);
        }
    }
    painter_.Flush();
    painter_.SetTint(Color::White());
    // With partial redraw the pictures painted afresh were counted when their place was measured.
    if (partial_) spritesDrawn_ = counted;
    text_.EndFrame();
    drawnSignature_ = signature_;
    drawnAny_ = true;
    wholeNext_ = false;
    targetW_ = tw;
    targetH_ = th;
    shownView_ = viewportRect_;
    shown_.clear();
    if (partial_)
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Plan& plan = plans_[i];
            const bool big = plan.image && plan.image->pixels;
            shown_.push_back({items_[i].component, plan.bounds, plan.look, plan.mode, plan.dst,
                              big ? plan.image->serial : 0, big ? plan.image->pixels : nullptr,
                              big && plan.image->opaque});
        }
    // Whether anything drawn followed the clock is known only once it has been drawn.
    drawnLive_ = live_;
    for (const Item& item : items_)
        if (item.kind == Item::Kind::Sprite)
            if (auto it = kept_.find(static_cast<const eng::Sprite*>(item.component));
                it != kept_.end() && it->second->usage.clock)
                drawnLive_ = true;
}

void SceneRenderer::Draw(eng::Engine& engine, const Viewport& viewport, Vec2 shake) {
    Prepare(engine, viewport, shake);
    DrawPrepared();
}

void SceneRenderer::DrawScenes(eng::Engine& engine, const std::vector<eng::Scene*>& scenes,
                               const Viewport& viewport, Vec2 shake) {
    Collect(engine, scenes, viewport, shake);
    DrawItems();
    // What the target shows is no longer what the last prepared frame left there.
    wholeNext_ = true;
}

void SceneRenderer::Collect(eng::Engine& engine, const std::vector<eng::Scene*>& scenes,
                            const Viewport& viewport, Vec2 shake, const std::vector<eng::Scene*>& steady) {
    ++frame_;
    items_.clear();
    worldToPixels_ = WorldToPixels(engine.ScreenInfo(), viewport);
    // Everything the window shows: the game's view and, in a wide window, the room beside it.
    viewport_ = VisibleArea(viewport, engine.Scenes().ShownSideMargin(engine.ScreenInfo()));
    viewportRect_ = {viewport_.x, viewport_.y, viewport_.w, viewport_.h};
    // Whole pixels, so the kept images of a shaking view are the same images moved.
    shakeX_ = static_cast<int>(std::lround(shake.x));
    shakeY_ = static_cast<int>(std::lround(shake.y));
    time_ = engine.Time().Time();
    realTime_ = engine.Time().RealTime();
    ambientStep_ = ArtContext::AmbientStepAt(time_);

    std::uint64_t h = kSeed;
    Mix(h, viewportRect_);
    Mix(h, shakeX_);
    Mix(h, shakeY_);
    bool live = false;
    CollectFrom(scenes, shakeX_, shakeY_, h, live);
    if (!steady.empty()) {
        Mix(h, static_cast<int>(steady.size()));
        CollectFrom(steady, 0, 0, h, live);
    }
    signature_ = h;
    live_ = live;

    // Let go of the images of sprites that have not been seen for a while.
    if (frame_ % 60 == 0)
        std::erase_if(kept_,
                      [this](const auto& entry) { return frame_ - entry.second->lastUsed > kForgetFrames; });
}

void SceneRenderer::CollectFrom(const std::vector<eng::Scene*>& scenes, int sx, int sy, std::uint64_t& h,
                                bool& live) {
    clipCache_.clear();
    const eng::Affine shaken =
        eng::Affine::Translation({static_cast<float>(sx), static_cast<float>(sy)}) * worldToPixels_;
    for (eng::SceneObject* o : eng::CollectDrawOrder(scenes)) {
        if (!o->visible) continue;
        const auto clip = ClipFor(*o, shaken);
        const SDL_Rect clipRect = clip ? *clip : viewportRect_;
        const eng::Affine objectToPixels = worldToPixels_ * o->WorldMatrix();
        for (const auto& component : o->Components()) {
            if (!component->enabled) continue;
            Item item{Item::Kind::Sprite, o, component.get(), clipRect, {}, 0, 0, 0, sx, sy, 0};
            if (const auto* sprite = dynamic_cast<const eng::Sprite*>(component.get())) {
                if (sprite->picture.empty() || sprite->tint.a <= 0.0f) continue;
                Vec2 size, pivot;
                if (!SpriteShape(*o, *sprite, size, pivot)) continue;
                item.picture = objectToPixels * PictureToLocal(size, pivot, sprite->flipX);
                if (caching_ && renderer_) SnapResizing(*sprite, item.picture);
                item.tx = static_cast<int>(std::floor(item.picture.tx));
                item.ty = static_cast<int>(std::floor(item.picture.ty));
                const auto kept = kept_.find(sprite);
                const ArtUsage usage = kept != kept_.end() ? kept->second->usage : ArtUsage{};
                item.key = SpriteKey(*sprite, item, usage);
                if (usage.clock) live = true;
                Mix(h, item.key);
                Mix(h, item.tx);
                Mix(h, item.ty);
            } else if (const auto* text = dynamic_cast<const eng::Text*>(component.get())) {
                item.kind = Item::Kind::Text;
                item.picture = objectToPixels;
                std::uint64_t t = kSeed;
                Mix(t, text->text);
                Mix(t, text->fontSize);
                Mix(t, text->color);
                Mix(t, static_cast<int>(text->align));
                Mix(t, text->bold);
                Mix(t, text->uppercase);
                Mix(t, text->richText);
                Mix(t, text->shadow);
                Mix(t, text->wrapWidth);
                MixLinear(t, objectToPixels);
                Mix(t, objectToPixels.tx);
                Mix(t, objectToPixels.ty);
                if (const auto* rect = o->GetComponent<eng::UiRect>()) {
                    Mix(t, rect->size.x);
                    Mix(t, rect->size.y);
                    Mix(t, rect->pivot.x);
                    Mix(t, rect->pivot.y);
                }
                Mix(h, t);
                Mix(t, sx);
                Mix(t, sy);
                Mix(t, clipRect);
                item.look = t;
            } else if (const auto* trail = dynamic_cast<const eng::Trail*>(component.get())) {
                if (trail->Points().size() < 2 || trail->lifetime <= 0.0f) continue;
                item.kind = Item::Kind::Trail;
                live = true;  // it fades with the clock
            } else if (const auto* particles = dynamic_cast<const eng::Particles*>(component.get())) {
                if (particles->Live().empty()) continue;
                item.kind = Item::Kind::Particles;
                live = true;
            } else {
                continue;
            }
            Mix(h, static_cast<const void*>(component.get()));
            Mix(h, clipRect);
            items_.push_back(item);
        }
    }
}

void SceneRenderer::SnapResizing(const eng::Sprite& sprite, eng::Affine& picture) {
    if (picture.b != 0.0f || picture.c != 0.0f) return;
    auto& slot = kept_[&sprite];
    if (!slot) {
        slot = std::make_unique<Kept>();
        slot->lastUsed = frame_;
    }
    Kept& kept = *slot;
    if (kept.laidOut && (kept.layoutA != picture.a || kept.layoutD != picture.d)) kept.resizedAt = frame_;
    kept.laidOut = true;
    kept.layoutA = picture.a;
    kept.layoutD = picture.d;
    if (frame_ - kept.resizedAt > kResizingFrames) return;
    // A throbbing button is a new size every frame; at whole pixels its beat repeats the same few
    // sizes, and after one beat each frame is shown from kept images. The centre stays put.
    const auto snap = [](float side) {
        return std::copysign(std::max(1.0f, std::round(std::fabs(side))), side);
    };
    const float a = snap(picture.a), d = snap(picture.d);
    picture.tx += 0.5f * (picture.a - a);
    picture.ty += 0.5f * (picture.d - d);
    picture.a = a;
    picture.d = d;
}

std::uint64_t SceneRenderer::SpriteKey(const eng::Sprite& sprite, const Item& item,
                                       const ArtUsage& usage) const {
    std::uint64_t h = kSeed;
    Mix(h, std::string_view(sprite.picture));
    Mix(h, sprite.size.x);
    Mix(h, sprite.size.y);
    Mix(h, sprite.tint);
    Mix(h, static_cast<int>(sprite.fill));
    Mix(h, sprite.fillAmount);
    Mix(h, sprite.param);
    // The picture's size and turn on screen. Where it sits within its pixel is left out: a kept
    // image is placed to the whole pixel, which nobody sees on a still picture and which keeps a
    // moving one (a figure, a sliding gate) from needing a new image every frame.
    MixLinear(h, item.picture);
    if (usage.world) {
        MixLinear(h, worldToPixels_);
        Mix(h, worldToPixels_.tx - static_cast<float>(item.tx));
        Mix(h, worldToPixels_.ty - static_cast<float>(item.ty));
    }
    if (usage.viewport)
        Mix(h, SDL_Rect{viewport_.x - item.tx, viewport_.y - item.ty, viewport_.w, viewport_.h});
    if (usage.animState || usage.animTime || usage.animPose)
        if (const auto* anim = item.object->GetComponent<eng::Animator>()) {
            Mix(h, std::string_view(anim->CurrentState()));
            if (usage.animTime) Mix(h, anim->NormalizedTime());
            if (usage.animPose) Mix(h, ArtContext::PoseStep(*anim, usage.poseLooping));
        }
    if (usage.ambient) Mix(h, ambientStep_);
    if (usage.loop) Mix(h, ArtContext::LoopStepAt(time_, usage.loopPeriod, usage.loopSteps));
    if (usage.pulse)
        Mix(h, ArtContext::PulseAt(time_, usage.pulsePeriod, usage.pulseLength, usage.pulseOffset));
    if (usage.palette)
        if (const auto* palette = item.object->GetComponent<eng::Palette>()) {
            for (const auto& [name, colour] : palette->Entries()) {
                Mix(h, std::string_view(name));
                Mix(h, colour);
            }
            for (const auto& [name, value] : palette->Values()) {
                Mix(h, std::string_view(name));
                Mix(h, value);
            }
        }
    return h;
}

std::optional<SDL_Rect> SceneRenderer::ClipFor(const eng::SceneObject& o, const eng::Affine& worldToPixels) {
    auto it = clipCache_.find(&o);
    if (it != clipCache_.end()) return it->second;
    std::optional<SDL_Rect> clip;
    if (const eng::SceneObject* parent = o.Parent()) {
        clip = ClipFor(*parent, worldToPixels);
        if (parent->GetComponent<eng::ClipChildren>())
            if (const auto* rect = parent->GetComponent<eng::UiRect>()) {
                const SDL_Rect box = PixelBox(worldToPixels * parent->WorldMatrix(), rect->LocalRect());
                clip = Intersect(clip ? *clip : viewportRect_, box);
            }
    }
    clipCache_[&o] = clip;
    return clip;
}

// --- drawing ---------------------------------------------------------------------------------

void SceneRenderer::DrawItems() {
    Resolve();
    DrawPlanned(nullptr);
    painter_.Flush();
    painter_.SetTint(Color::White());
}

void SceneRenderer::Resolve() {
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Before any kept image is looked at: a new view size lets them all go.
    if (caching_ && renderer_) EnsureFillTarget();
    spritesDrawn_ = 0;
    counts_ = {};
    drawnTexts_.clear();
    plans_.assign(items_.size(), Plan{});
    backdrop_ = nullptr;
    backdropRun_ = ResolveBackdrop();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        Plan& plan = plans_[i];
        if (i < backdropRun_) {
            // Each picture of the backdrop is its kept image, placed where it is now.
            const KeptImage& image = *KeptFor(item);
            const SDL_Rect dst{image.box.x + (item.tx - image.tx) + item.sx,
                               image.box.y + (item.ty - image.ty) + item.sy, image.box.w, image.box.h};
            plan.mode = Plan::Mode::Backdrop;
            plan.image = KeptFor(item);
            plan.dst = dst;
            plan.bounds = image.texture ? Intersect(dst, viewportRect_) : SDL_Rect{};
            std::uint64_t look = kSeed;
            Mix(look, 1);
            Mix(look, static_cast<std::uint64_t>(image.serial));
            Mix(look, dst);
            plan.look = look;
            continue;
        }
        switch (item.kind) {
            case Item::Kind::Sprite:
                ResolveSprite(item, plan);
                break;
            case Item::Kind::Text:
                plan.look = item.look;
                if (partial_) {
                    const TextPlacement where = PlaceText(item);
                    const auto* text = static_cast<const eng::Text*>(item.component);
                    if (const auto extent = text_.Extent(*text, where))
                        plan.bounds = Intersect(*extent, item.clip);
                }
                break;
            case Item::Kind::Trail:
            case Item::Kind::Particles:
                if (partial_) {
                    measure_.ResetBounds();
                    if (item.kind == Item::Kind::Trail)
                        PaintTrail(item, measure_);
                    else
                        PaintParticles(item, measure_);
                    measure_.Flush();
                    plan.bounds = TouchedBy(measure_, item.clip);
                }
                break;
        }
        if (plan.bounds.w <= 0 || plan.bounds.h <= 0) plan.bounds = SDL_Rect{};
    }
}

void SceneRenderer::DrawPlanned(const SDL_Rect* area) {
    currentClip_.reset();
    if (backdropRun_ > 0) {
        const SDL_Rect clip = area ? Intersect(*area, viewportRect_) : viewportRect_;
        painter_.SetClip(&clip);
        currentClip_ = clip;
        BlitBackdrop();
    }
    for (std::size_t i = backdropRun_; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const Plan& plan = plans_[i];
        if (area && !SDL_HasIntersection(&plan.bounds, area)) continue;
        const SDL_Rect clip = area ? Intersect(item.clip, *area) : item.clip;
        if (!currentClip_ || !SameRect(*currentClip_, clip)) {
            painter_.SetClip(&clip);
            currentClip_ = clip;
        }
        switch (item.kind) {
            case Item::Kind::Sprite:
                DrawSprite(item, plan, clip);
                break;
            case Item::Kind::Text: {
                const auto* text = static_cast<const eng::Text*>(item.component);
                painter_.Flush();
                const TextPlacement where = PlaceText(item);
                text_.Draw(*text, where);
                if (recordTexts_ && !area)
                    RecordText(*item.object, *text, where, ShakeOf(item) * worldToPixels_);
                break;
            }
            case Item::Kind::Trail:
                PaintTrail(item, painter_);
                break;
            case Item::Kind::Particles:
                PaintParticles(item, painter_);
                break;
        }
    }
}

TextPlacement SceneRenderer::PlaceText(const Item& item) const {
    const eng::Affine objectToPixels = ShakeOf(item) * worldToPixels_ * item.object->WorldMatrix();
    TextPlacement where;
    where.anchor = objectToPixels.Apply({0, 0});
    where.pixelsPerUnit = objectToPixels.ScaleY();
    if (const auto* rect = item.object->GetComponent<eng::UiRect>()) {
        const SDL_Rect box = PixelBox(objectToPixels, rect->LocalRect());
        where.box = eng::Rect{static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
                              static_cast<float>(box.h)};
    }
    return where;
}

eng::Affine SceneRenderer::ShakeOf(const Item& item) {
    return eng::Affine::Translation({static_cast<float>(item.sx), static_cast<float>(item.sy)});
}

void SceneRenderer::PaintTrail(const Item& item, Painter& painter) {
    const auto* trail = static_cast<const eng::Trail*>(item.component);
    std::vector<Vec2> positions;
    std::vector<float> widths;
    std::vector<Color> colors;
    for (const auto& p : trail->Points()) {
        // Young points are wide and opaque; the tail thins and fades out.
        const float k = eng::Clamp(1.0f - static_cast<float>(time_ - p.time) / trail->lifetime, 0.0f, 1.0f);
        positions.push_back(p.world);
        widths.push_back(trail->width * (0.15f + 0.85f * k));
        colors.push_back(trail->color.WithAlpha(trail->color.a * k));
    }
    painter.SetTransform(ShakeOf(item) * worldToPixels_);
    painter.StrokeStrip(positions, widths, colors);
}

void SceneRenderer::PaintParticles(const Item& item, Painter& painter) {
    const auto* particles = static_cast<const eng::Particles*>(item.component);
    painter.SetTransform(ShakeOf(item) * worldToPixels_);
    for (const auto& p : particles->Live()) {
        const float life = p.life > 0 ? eng::Clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
        const float fade = (1.0f - life) * (1.0f - life);
        const float radius = p.size * (0.7f + 0.8f * life);
        const Color c = particles->color;
        painter.FillSoftCircle(p.position, radius, c.WithAlpha(c.a * 0.75f * fade), c.WithAlpha(0));
        painter.FillSoftCircle(p.position, radius * 0.5f, c.WithAlpha(c.a * 0.45f * fade), c.WithAlpha(0));
    }
}

SDL_Rect SceneRenderer::TouchedBy(const Painter& painter, const SDL_Rect& clip) {
    const Painter::Bounds b = painter.PaintedBounds();
    if (b.Empty()) return {};
    // Triangles cover pixels whose centres they contain: a pixel of room either side is plenty.
    const auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))) - 1; };
    const auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))) + 1; };
    const SDL_Rect box{lo(b.x0), lo(b.y0), hi(b.x1) - lo(b.x0), hi(b.y1) - lo(b.y0)};
    return Intersect(box, clip);
}

const std::vector<SDL_Rect>& SceneRenderer::ChangedBlocks(const Shown& was, const Shown& now) {
    std::uint64_t key = kSeed;
    Mix(key, was.serial);
    Mix(key, now.serial);
    if (const auto found = changedBlocks_.find(key); found != changedBlocks_.end()) return found->second;
    if (changedBlocks_.size() >= kChangedBlockPairs) changedBlocks_.clear();
    std::vector<SDL_Rect>& blocks = changedBlocks_[key];
    const int w = now.dst.w, h = now.dst.h;
    const Uint32* a = was.pixels->data();
    const Uint32* b = now.pixels->data();
    std::vector<std::uint8_t> changed(static_cast<std::size_t>((w + kBlock - 1) / kBlock));
    for (int y0 = 0; y0 < h; y0 += kBlock) {
        std::fill(changed.begin(), changed.end(), std::uint8_t{0});
        for (int y = y0; y < std::min(h, y0 + kBlock); ++y)
            for (int x0 = 0, k = 0; x0 < w; x0 += kBlock, ++k) {
                if (changed[k]) continue;
                const std::size_t at = static_cast<std::size_t>(y) * w + x0;
                const std::size_t n = static_cast<std::size_t>(std::min(kBlock, w - x0));
                if (std::memcmp(a + at, b + at, n * 4) != 0) changed[k] = 1;
            }
        // Runs of changed blocks along the row.
        for (std::size_t k = 0; k < changed.size();) {
            if (!changed[k]) {
                ++k;
                continue;
            }
            const std::size_t start = k;
            while (k < changed.size() && changed[k]) ++k;
            blocks.push_back({static_cast<int>(start) * kBlock, y0, static_cast<int>(k - start) * kBlock,
                              std::min(kBlock, h - y0)});
        }
    }
    return blocks;
}

bool SceneRenderer::FindChanges(std::vector<SDL_Rect>& rects) {
    // The view in tiles: every pixel that changed marks its tile, and the marked tiles are drawn.
    constexpr int kTile = 16;
    const int cols = (viewportRect_.w + kTile - 1) / kTile, rows = (viewportRect_.h + kTile - 1) / kTile;
    if (cols <= 0 || rows <= 0) return true;
    tiles_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    const auto mark = [&](const SDL_Rect& r) {
        SDL_Rect in{};
        if (r.w <= 0 || r.h <= 0 || !SDL_IntersectRect(&r, &viewportRect_, &in)) return;
        const int x0 = (in.x - viewportRect_.x) / kTile, x1 = (in.x + in.w - 1 - viewportRect_.x) / kTile;
        const int y0 = (in.y - viewportRect_.y) / kTile, y1 = (in.y + in.h - 1 - viewportRect_.y) / kTile;
        for (int y = y0; y <= y1; ++y)
            std::fill_n(tiles_.begin() + y * cols + x0, x1 - x0 + 1, std::uint8_t{1});
    };

    // An item that is new, gone, moved, changed or drawn in another order against the others marks
    // where it was and where it is. Those left unmarked keep their order, so every pixel no marked
    // item touches is made of the same items, drawn the same way, as on the last frame.
    shownIndex_.clear();
    for (std::size_t i = 0; i < shown_.size(); ++i) shownIndex_[shown_[i].component] = i;
    std::vector<bool> matched(shown_.size(), false);
    std::size_t lastKept = 0;
    bool anyKept = false;
    for (std::size_t j = 0; j < items_.size(); ++j) {
        const Plan& plan = plans_[j];
        const auto it = shownIndex_.find(items_[j].component);
        if (it == shownIndex_.end()) {
            mark(plan.bounds);
            continue;
        }
        const std::size_t i = it->second;
        const Shown& old = shown_[i];
        matched[i] = true;
        const bool same = plan.look != 0 && plan.look == old.look && SameRect(plan.bounds, old.bounds) &&
                          (!anyKept || i > lastKept);
        if (same) {
            lastKept = i;
            anyKept = true;
            continue;
        }
        // Another look of a big picture in the same place: only where the two looks differ.
        if (plan.look != 0 && (!anyKept || i > lastKept) && plan.image && plan.image->pixels && old.pixels &&
            plan.mode == old.mode && plan.image->opaque == old.opaque && SameRect(plan.dst, old.dst) &&
            SameRect(plan.bounds, old.bounds) && plan.image->pixels->size() == old.pixels->size()) {
            const Shown now{items_[j].component, plan.bounds,        plan.look,         plan.mode, plan.dst,
                            plan.image->serial,  plan.image->pixels, plan.image->opaque};
            for (const SDL_Rect& block : ChangedBlocks(old, now))
                mark(Intersect({block.x + plan.dst.x, block.y + plan.dst.y, block.w, block.h}, plan.bounds));
            lastKept = i;
            anyKept = true;
            continue;
        }
        mark(old.bounds);
        mark(plan.bounds);
    }
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (!matched[i]) mark(shown_[i].bounds);

    std::size_t marked = 0;
    for (std::uint8_t t : tiles_) marked += t;
    // Mostly changed: a whole frame costs less than many pieces of one.
    if (marked * 10 > tiles_.size() * 6) return false;

    // Runs of marked tiles in each row, grown downwards while the row below has the same run.
    rects.clear();
    std::vector<std::size_t> open, next;  // rectangles that end on the row above, and on this one
    for (int y = 0; y < rows; ++y) {
        next.clear();
        for (int x = 0; x < cols;) {
            if (!tiles_[y * cols + x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < cols && tiles_[y * cols + x]) ++x;
            const SDL_Rect run{viewportRect_.x + start * kTile, viewportRect_.y + y * kTile,
                               (x - start) * kTile, kTile};
            const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t k) {
                return rects[k].x == run.x && rects[k].w == run.w;
            });
            if (above != open.end()) {
                rects[*above].h += kTile;
                next.push_back(*above);
            } else {
                rects.push_back(run);
                next.push_back(rects.size() - 1);
            }
        }
        open.swap(next);
    }
    for (SDL_Rect& r : rects) r = Intersect(r, viewportRect_);
    std::erase_if(rects, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    return true;
}

SceneRenderer::KeptImage* SceneRenderer::KeptFor(const Item& item, bool stillOnly) {
    if (item.kind != Item::Kind::Sprite || !SameRect(item.clip, viewportRect_)) return nullptr;
    const auto* sprite = static_cast<const eng::Sprite*>(item.component);
    const auto it = kept_.find(sprite);
    if (it == kept_.end()) return nullptr;
    Kept& kept = *it->second;
    if (kept.usage.clock || frame_ < kept.directUntil || CutToFill(art_, *sprite)) return nullptr;
    // A figure standing still still breathes: a new pose every few frames would flatten the
    // whole background again each time.
    if (stillOnly && (kept.usage.animPose || kept.shownX != item.tx || kept.shownY != item.ty ||
                      frame_ - kept.stillSince < kStillFrames))
        return nullptr;
    return kept.Find(item.key, item.tx, item.ty, viewportRect_);
}

std::size_t SceneRenderer::ResolveBackdrop() {
    if (!caching_ || !renderer_ || !fillRenderer_) return 0;
    // The run of leading pictures that are all shown from kept images, over an opaque first one
    // that covers the view (the sky): flattened, it is a single copy instead of several blends.
    std::uint64_t key = kSeed;
    std::size_t run = 0;
    for (; run < items_.size(); ++run) {
        const KeptImage* image = KeptFor(items_[run], true);
        if (!image) break;
        if (run == 0) {
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            if (!image->texture || SDL_GetTextureBlendMode(image->texture, &mode) != 0 ||
                mode != SDL_BLENDMODE_NONE)
                return 0;
            SDL_Rect inView{};
            if (!SDL_IntersectRect(&image->box, &viewportRect_, &inView) || !SameRect(inView, viewportRect_))
                return 0;
        }
        Mix(key, static_cast<const void*>(image));
        Mix(key, image->key);
        Mix(key, items_[run].tx - image->tx);
        Mix(key, items_[run].ty - image->ty);
    }
    if (run < 2) return 0;
    Mix(key, viewportRect_);

    auto found =
        std::find_if(backdrops_.begin(), backdrops_.end(), [key](const Backdrop& b) { return b.key == key; });
    if (found == backdrops_.end()) {
        if (backdrops_.size() < kBackdrops) {
            found = backdrops_.emplace(backdrops_.end());
        } else {
            found = std::min_element(
                backdrops_.begin(), backdrops_.end(),
                [](const Backdrop& a, const Backdrop& b) { return a.lastUsed < b.lastUsed; });
            if (found->texture) SDL_DestroyTexture(found->texture);
            *found = {};
        }
        found->key = key;
        found->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           viewport_.w + 2 * kFillMargin, viewport_.h + 2 * kFillMargin);
        if (!found->texture || SDL_SetRenderTarget(renderer_, found->texture) != 0) {
            if (found->texture) SDL_DestroyTexture(found->texture);
            backdrops_.erase(found);
            SDL_SetRenderTarget(renderer_, nullptr);
            return 0;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        for (std::size_t i = 0; i < run; ++i) {
            const Item& item = items_[i];
            const KeptImage& image = *KeptFor(item);
            if (!image.texture) continue;
            const SDL_Rect dst{image.box.x + (item.tx - image.tx) - viewport_.x + kFillMargin,
                               image.box.y + (item.ty - image.ty) - viewport_.y + kFillMargin, image.box.w,
                               image.box.h};
            SDL_RenderCopy(renderer_, image.texture, nullptr, &dst);
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureBlendMode(found->texture, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    found->lastUsed = frame_;
    for (std::size_t i = 0; i < run; ++i) {
        const Item& item = items_[i];
        auto& kept = *kept_.find(static_cast<const eng::Sprite*>(item.component))->second;
        kept.lastUsed = frame_;
        kept.NoteFrame(false);
        if (KeptImage* image = KeptFor(item)) image->lastUsed = frame_;
        if (kept.known) ++spritesDrawn_;
        ++counts_.kept;
    }
    backdrop_ = &*found;
    return run;
}

void SceneRenderer::BlitBackdrop() {
    if (!backdrop_ || !backdrop_->texture) return;
    painter_.Flush();
    const SDL_Rect dst{viewport_.x - kFillMargin + shakeX_, viewport_.y - kFillMargin + shakeY_,
                       viewport_.w + 2 * kFillMargin, viewport_.h + 2 * kFillMargin};
    SDL_RenderCopy(renderer_, backdrop_->texture, nullptr, &dst);
}

void SceneRenderer::PaintSprite(const Item& item, Painter& painter, const eng::Affine& shift,
                                const eng::Rect& viewport, ArtUsage* usage) {
    const auto* sprite = static_cast<const eng::Sprite*>(item.component);
    const eng::Affine picture = shift * item.picture;
    Vec2 size, pivot;
    SpriteShape(*item.object, *sprite, size, pivot);
    painter.SetTransform(picture);
    painter.SetTint(sprite->tint);
    ArtContext ctx{painter, picture, shift * worldToPixels_, size};
    ctx.tint = sprite->tint;
    ctx.fillMode = sprite->fill;
    ctx.fill = sprite->fillAmount;
    ctx.param = sprite->param;
    ctx.object = item.object;
    ctx.usage = usage;
    ctx.SetClocks(time_, realTime_);
    ctx.SetAmbientStep(ambientStep_);
    ctx.SetViewportPixels(viewport);
    if (art_.Draw(sprite->picture, ctx)) ++spritesDrawn_;
    painter.SetTint(Color::White());
}

void SceneRenderer::PaintDirect(const Item& item, Painter& painter, const SDL_Rect& clip, ArtUsage* usage) {
    const auto* sprite = static_cast<const eng::Sprite*>(item.component);
    const eng::Affine shake = ShakeOf(item);
    const eng::Rect viewport{static_cast<float>(viewport_.x), static_cast<float>(viewport_.y),
                             static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)};
    // Pictures without their own fill are cut to the filled part of their rectangle.
    const bool cut = CutToFill(art_, *sprite);
    if (cut) {
        const float f = eng::Clamp(sprite->fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        const eng::Rect part =
            sprite->fill == eng::Sprite::Fill::Horizontal ? eng::Rect{0, 0, f, 1} : eng::Rect{0, 0, 1, f};
        const SDL_Rect box = Intersect(clip, PixelBox(shake * item.picture, part));
        painter.SetClip(&box);
    }
    PaintSprite(item, painter, shake, viewport, usage);
    if (cut) painter.SetClip(&clip);
}

void SceneRenderer::ResolveSprite(const Item& item, Plan& plan) {
    const auto* sprite = static_cast<const eng::Sprite*>(item.component);
    auto& slot = kept_[sprite];
    if (!slot) slot = std::make_unique<Kept>();
    Kept& kept = *slot;
    kept.lastUsed = frame_;
    if (kept.shownX != item.tx || kept.shownY != item.ty) {
        kept.shownX = item.tx;
        kept.shownY = item.ty;
        kept.stillSince = frame_;
    }

    const auto direct = [&] {
        ++counts_.direct;
        plan.mode = Plan::Mode::Direct;
        plan.look = 0;
        if (!partial_) return;
        // Where it lands is known only once it is painted: painted once without drawing.
        measure_.ResetBounds();
        ArtUsage usage;
        PaintDirect(item, measure_, item.clip, &usage);
        measure_.Flush();
        kept.usage = usage;
        plan.bounds = TouchedBy(measure_, item.clip);
        if (CutToFill(art_, *sprite)) {
            const float f = eng::Clamp(sprite->fillAmount, 0.0f, 1.0f);
            const eng::Rect part =
                sprite->fill == eng::Sprite::Fill::Horizontal ? eng::Rect{0, 0, f, 1} : eng::Rect{0, 0, 1, f};
            plan.bounds =
                f <= 0.0f ? SDL_Rect{} : Intersect(plan.bounds, PixelBox(ShakeOf(item) * item.picture, part));
        }
    };
    const auto fromImage = [&](KeptImage& image) {
        plan.mode = Plan::Mode::Image;
        plan.image = &image;
        const SDL_Rect dst{image.box.x + (item.tx - image.tx) + item.sx,
                           image.box.y + (item.ty - image.ty) + item.sy, image.box.w, image.box.h};
        plan.dst = dst;
        plan.bounds = image.texture ? Intersect(dst, item.clip) : SDL_Rect{};
        std::uint64_t look = kSeed;
        Mix(look, 2);
        Mix(look, static_cast<std::uint64_t>(image.serial));
        Mix(look, dst);
        Mix(look, item.clip);
        plan.look = look;
    };

    if (!caching_ || !renderer_ || CutToFill(art_, *sprite) || kept.usage.clock ||
        frame_ < kept.directUntil) {
        direct();
        return;
    }
    if (Kept::Image* image = kept.Find(item.key, item.tx, item.ty, viewportRect_)) {
        image->lastUsed = frame_;
        kept.NoteFrame(false);
        if (kept.known) ++spritesDrawn_;
        ++counts_.kept;
        fromImage(*image);
        return;
    }
    kept.NoteFrame(true);
    // A figure's poses and a loop's frames come round again; anything else that needs a new
    // image most frames keeps changing.
    // A resizing picture is given room for the sizes of a beat before it counts as changing.
    const bool resizing =
        frame_ - kept.resizedAt <= kResizingFrames && kept.images.size() < kImagesPerResizing;
    if (!kept.usage.animPose && !kept.usage.loop && !resizing &&
        std::popcount(kept.recentMisses) >= kChangingFrames) {
        kept.Drop();
        kept.recentMisses = 0;
        kept.directUntil = frame_ + kDirectFrames;
        direct();
        return;
    }
    const bool first = kept.images.empty();
    Kept::Image* image = Keep(item, kept);
    if (!image) {
        direct();
        return;
    }
    ++counts_.painted;
    if (first && kept.usage.ambient && !kept.usage.clock && !kept.usage.animPose) {
        // The stands come round the ambient loop in a second, and each step newly painted cost a
        // frame a dozen milliseconds while the match opened: every step is painted now, when the
        // picture is first seen (behind the closed gates of a match's start).
        const int shownStep = ambientStep_;
        for (int step = 0; step < ArtContext::kAmbientSteps; ++step) {
            if (step == shownStep) continue;
            ambientStep_ = step;
            if (Keep(item, kept)) ++counts_.painted;
        }
        ambientStep_ = shownStep;
        // The images may have moved in their list.
        image = kept.Find(SpriteKey(*sprite, item, kept.usage), item.tx, item.ty, viewportRect_);
        if (!image) {
            direct();
            return;
        }
    }
    if (kept.known) ++spritesDrawn_;
    fromImage(*image);
}

void SceneRenderer::DrawSprite(const Item& item, const Plan& plan, const SDL_Rect& clip) {
    if (plan.mode == Plan::Mode::Image) {
        if (plan.image) Blit(item, *plan.image);
        return;
    }
    ArtUsage usage;
    PaintDirect(item, painter_, clip, &usage);
    if (auto it = kept_.find(static_cast<const eng::Sprite*>(item.component)); it != kept_.end())
        it->second->usage = usage;
}

void SceneRenderer::EnsureFillTarget() {
    const int w = viewport_.w + 2 * kFillMargin, h = viewport_.h + 2 * kFillMargin;
    if (fillSurface_ && fillW_ == w && fillH_ == h) return;
    // Another view size: every kept image was made for the old one.
    DropKept();
    fillPainter_.reset();
    if (fillRenderer_) SDL_DestroyRenderer(fillRenderer_);
    if (fillSurface_) SDL_FreeSurface(fillSurface_);
    fillRenderer_ = nullptr;
    fillSurface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (fillSurface_) fillRenderer_ = SDL_CreateSoftwareRenderer(fillSurface_);
    if (!fillRenderer_) {
        spdlog::warn("renderer: cannot keep pictures ({}); painting every frame", SDL_GetError());
        if (fillSurface_) SDL_FreeSurface(fillSurface_);
        fillSurface_ = nullptr;
        caching_ = false;
        return;
    }
    SDL_SetRenderDrawBlendMode(fillRenderer_, SDL_BLENDMODE_BLEND);
    fillPainter_.emplace(fillRenderer_);
    fillPainter_->SetSurface(fillSurface_);
    fillW_ = w;
    fillH_ = h;
}

SceneRenderer::KeptImage* SceneRenderer::Keep(const Item& item, Kept& kept) {
    if (!fillRenderer_) return nullptr;
    // The painting area is the view with a margin around it, its top-left corner at (0, 0).
    const eng::Affine shift = eng::Affine::Translation(
        {static_cast<float>(kFillMargin - viewport_.x), static_cast<float>(kFillMargin - viewport_.y)});
    const eng::Rect viewport{static_cast<float>(kFillMargin), static_cast<float>(kFillMargin),
                             static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)};
    Painter& painter = *fillPainter_;
    painter.ResetBounds();
    const int drawnBefore = spritesDrawn_;
    ArtUsage usage;
    PaintSprite(item, painter, shift, viewport, &usage);
    painter.Flush();
    SDL_RenderFlush(fillRenderer_);
    kept.known = spritesDrawn_ > drawnBefore;
    spritesDrawn_ = drawnBefore;
    const Painter::Bounds b = painter.PaintedBounds();
    // The painted box within the painting area, with a pixel of room for the feathered rims.
    const auto within = [](float v, int limit) {
        return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(limit) + 1.0f));
    };
    const int x0 = b.Empty() ? 0 : std::max(0, within(std::floor(b.x0), fillW_) - 2);
    const int y0 = b.Empty() ? 0 : std::max(0, within(std::floor(b.y0), fillH_) - 2);
    const int x1 = b.Empty() ? 0 : std::min(fillW_, within(std::ceil(b.x1), fillW_) + 2);
    const int y1 = b.Empty() ? 0 : std::min(fillH_, within(std::ceil(b.y1), fillH_) + 2);
    const SDL_Rect box{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    const bool painted = !b.Empty() && box.w > 0 && box.h > 0;

    // The key was worked out with what the art read last time; now that is known.
    kept.usage = usage;
    const std::uint64_t key = SpriteKey(*static_cast<const eng::Sprite*>(item.component), item, usage);
    if (usage.clock) {
        // It follows the clock after all: painted afresh from now on.
        if (painted) SDL_FillRect(fillSurface_, &box, 0);
        kept.Drop();
        return nullptr;
    }
    if (Kept::Image* same = kept.Find(key, item.tx, item.ty, viewportRect_)) {
        // Already kept under its real key (the first guess was made without knowing the art).
        if (painted) SDL_FillRect(fillSurface_, &box, 0);
        same->lastUsed = frame_;
        return same;
    }
    std::size_t capacity = kImagesPerPicture;
    if (usage.animPose)
        capacity = kImagesPerFigure;
    else if (usage.loop)
        capacity = static_cast<std::size_t>(std::max(1, usage.loopSteps));
    else if (usage.ambient)
        capacity = static_cast<std::size_t>(ArtContext::kAmbientSteps);
    if (frame_ - kept.resizedAt <= kResizingFrames) capacity = std::max(capacity, kImagesPerResizing);
    Kept::Image& image = kept.Slot(capacity);
    image.key = key;
    image.serial = ++serials_;
    image.tx = item.tx;
    image.ty = item.ty;
    image.lastUsed = frame_;
    if (!painted) return &image;
    image.cutLeft = x0 == 0;
    image.cutTop = y0 == 0;
    image.cutRight = x1 == fillW_;
    image.cutBottom = y1 == fillH_;
    // Only the view shows: a picture that covers all of it needs no blending at all.
    SDL_Rect inView{};
    const SDL_Rect view{kFillMargin, kFillMargin, viewport_.w, viewport_.h};
    const SDL_Rect* shown = SDL_IntersectRect(&box, &view, &inView) ? &inView : nullptr;
    std::shared_ptr<std::vector<Uint32>> copy;
    if (partial_ && box.w * box.h >= viewport_.w * viewport_.h / kBigShare)
        copy = std::make_shared<std::vector<Uint32>>(static_cast<std::size_t>(box.w) * box.h);
    // Straightened straight into the texture's own pixels.
    image.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, box.w, box.h);
    void* texturePixels = nullptr;
    int texturePitch = 0;
    if (image.texture && SDL_LockTexture(image.texture, nullptr, &texturePixels, &texturePitch) != 0) {
        SDL_DestroyTexture(image.texture);
        image.texture = nullptr;
    }
    if (image.texture) {
        const bool opaque = StraightenInto(fillSurface_, box, shown, static_cast<Uint8*>(texturePixels),
                                           texturePitch, copy ? copy->data() : nullptr);
        SDL_UnlockTexture(image.texture);
        SDL_SetTextureBlendMode(image.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (copy) {
            image.pixels = std::move(copy);
            image.opaque = opaque;
        }
    } else {
        SDL_FillRect(fillSurface_, &box, 0);
    }
    image.box = {box.x - kFillMargin + viewport_.x, box.y - kFillMargin + viewport_.y, box.w, box.h};
    if (!image.texture) {
        image.key = 0;
        image.lastUsed = -1;
        return nullptr;
    }
    return &image;
}

void SceneRenderer::Blit(const Item& item, const KeptImage& image) {
    if (!image.texture) return;  // the picture painted nothing
    painter_.Flush();
    const SDL_Rect dst{image.box.x + (item.tx - image.tx) + item.sx,
                       image.box.y + (item.ty - image.ty) + item.sy, image.box.w, image.box.h};
    SDL_RenderCopy(renderer_, image.texture, nullptr, &dst);
}

void SceneRenderer::RecordText(const eng::SceneObject& o, const eng::Text& text, const TextPlacement& where,
                               const eng::Affine& worldToPixels) {
    if (text.color.a * where.alpha <= 0.0f) return;
    const auto bounds = text_.Bounds(text, where);
    if (!bounds) return;
    // A label scrolled out of its list is not on screen at all, and one the list's edge cuts is on
    // its way in or out: neither says anything about the box the label was made for.
    const SDL_Rect visible = currentClip_ ? *currentClip_ : viewportRect_;
    const SDL_Rect drawn{static_cast<int>(bounds->x), static_cast<int>(bounds->y),
                         static_cast<int>(std::ceil(bounds->w)), static_cast<int>(std::ceil(bounds->h))};
    if (!SDL_HasIntersection(&visible, &drawn)) return;
    if (currentClip_ && !SameRect(*currentClip_, viewportRect_)) {
        SDL_Rect inside{};
        if (SDL_IntersectRect(&visible, &drawn, &inside) && !SameRect(inside, drawn)) return;
    }

    DrawnText out;
    out.object = &o;
    out.text = text.text;
    out.bounds = *bounds;
    out.box = ToRect(viewportRect_);
    for (const eng::SceneObject* at = &o; at; at = at->Parent()) {
        // A box is one the player sees: the label's own rectangle, or that of a picture it sits on
        // (a button, a panel, a badge without a rectangle of its own).
        const auto* rect = at->GetComponent<eng::UiRect>();
        const auto* sprite = at->GetComponent<eng::Sprite>();
        const bool shown = sprite && sprite->enabled && !sprite->picture.empty() && sprite->tint.a > 0.0f;
        std::optional<eng::Rect> local;
        if (rect && (at == &o || shown))
            local = rect->LocalRect();
        else if (shown && sprite->size.x > 0.0f && sprite->size.y > 0.0f)
            local = eng::Rect{-sprite->pivot.x * sprite->size.x, -sprite->pivot.y * sprite->size.y,
                              sprite->size.x, sprite->size.y};
        if (!local) continue;
        out.box = ToRect(PixelBox(worldToPixels * at->WorldMatrix(), *local));
        out.boxOwner = at;
        break;
    }
    drawnTexts_.push_back(std::move(out));
}

}  // namespace sky::sdl
