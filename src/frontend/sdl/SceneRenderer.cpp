#include "frontend/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

bool DrawnText::Fits(float slack) const {
    return bounds.x >= box.x - slack && bounds.y >= box.y - slack &&
           bounds.x + bounds.w <= box.x + box.w + slack && bounds.y + bounds.h <= box.y + box.h + slack;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const ArtRegistry& art)
    : renderer_(renderer), art_(art), painter_(renderer), text_(renderer) {}

void SceneRenderer::Draw(eng::Engine& engine, const Viewport& viewport, Vec2 shake) {
    if (renderer_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    auto& scenes = engine.Scenes();
    DrawScenes(engine, {&scenes.Persistent(), &scenes.Active()}, viewport, shake);
    text_.EndFrame();
}

void SceneRenderer::DrawScenes(eng::Engine& engine, const std::vector<eng::Scene*>& scenes,
                               const Viewport& viewport, Vec2 shake) {
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    spritesDrawn_ = 0;
    drawnTexts_.clear();
    clipCache_.clear();
    viewportRect_ = {viewport.x, viewport.y, viewport.w, viewport.h};
    currentClip_ = viewportRect_;
    painter_.SetClip(&viewportRect_);
    const eng::Affine worldToPixels =
        eng::Affine::Translation(shake) * WorldToPixels(engine.ScreenInfo(), viewport);
    const double time = engine.Time().Time();
    const double realTime = engine.Time().RealTime();
    for (eng::SceneObject* o : eng::CollectDrawOrder(scenes)) {
        if (!o->visible) continue;
        const auto clip = ClipFor(*o, worldToPixels);
        const SDL_Rect want = clip ? *clip : viewportRect_;
        if (!currentClip_ || !SameRect(*currentClip_, want)) {
            painter_.SetClip(&want);
            currentClip_ = want;
        }
        DrawObject(*o, worldToPixels, viewport, time, realTime);
    }
    painter_.Flush();
    painter_.SetTint(Color::White());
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

void SceneRenderer::DrawObject(const eng::SceneObject& o, const eng::Affine& worldToPixels,
                               const Viewport& viewport, double time, double realTime) {
    const eng::Affine objectToPixels = worldToPixels * o.WorldMatrix();
    for (const auto& component : o.Components()) {
        if (!component->enabled) continue;
        if (const auto* sprite = dynamic_cast<const eng::Sprite*>(component.get())) {
            if (sprite->picture.empty() || sprite->tint.a <= 0.0f) continue;
            Vec2 size = sprite->size, pivot = sprite->pivot;
            if (size.x == 0 && size.y == 0)
                if (const auto* rect = o.GetComponent<eng::UiRect>()) {
                    size = rect->size;
                    pivot = rect->pivot;
                }
            if (size.x == 0 || size.y == 0) continue;
            const eng::Affine picture = objectToPixels * PictureToLocal(size, pivot, sprite->flipX);
            // Pictures without their own fill are cut to the filled part of their rectangle.
            bool fillClipped = false;
            const bool linearFill =
                sprite->fill == eng::Sprite::Fill::Horizontal || sprite->fill == eng::Sprite::Fill::Vertical;
            if (linearFill && sprite->fillAmount < 1.0f && !art_.HandlesFill(sprite->picture)) {
                const float f = eng::Clamp(sprite->fillAmount, 0.0f, 1.0f);
                if (f <= 0.0f) continue;
                const eng::Rect part = sprite->fill == eng::Sprite::Fill::Horizontal ? eng::Rect{0, 0, f, 1}
                                                                                     : eng::Rect{0, 0, 1, f};
                const SDL_Rect box =
                    Intersect(currentClip_ ? *currentClip_ : viewportRect_, PixelBox(picture, part));
                painter_.SetClip(&box);
                fillClipped = true;
            }
            painter_.SetTransform(picture);
            painter_.SetTint(sprite->tint);
            ArtContext ctx{painter_,
                           picture,
                           worldToPixels,
                           size,
                           sprite->tint,
                           sprite->fill,
                           sprite->fillAmount,
                           sprite->param,
                           &o,
                           time,
                           realTime,
                           {static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                            static_cast<float>(viewport.w), static_cast<float>(viewport.h)}};
            if (art_.Draw(sprite->picture, ctx)) ++spritesDrawn_;
            painter_.SetTint(Color::White());
            if (fillClipped) {
                const SDL_Rect back = currentClip_ ? *currentClip_ : viewportRect_;
                painter_.SetClip(&back);
            }
        } else if (const auto* text = dynamic_cast<const eng::Text*>(component.get())) {
            painter_.Flush();
            TextPlacement where;
            where.anchor = objectToPixels.Apply({0, 0});
            where.pixelsPerUnit = objectToPixels.ScaleY();
            if (const auto* rect = o.GetComponent<eng::UiRect>()) {
                const SDL_Rect box = PixelBox(objectToPixels, rect->LocalRect());
                where.box = eng::Rect{static_cast<float>(box.x), static_cast<float>(box.y),
                                      static_cast<float>(box.w), static_cast<float>(box.h)};
            }
            text_.Draw(*text, where);
            if (recordTexts_) RecordText(o, *text, where, worldToPixels);
        } else if (const auto* trail = dynamic_cast<const eng::Trail*>(component.get())) {
            const auto& pts = trail->Points();
            if (pts.size() < 2 || trail->lifetime <= 0.0f) continue;
            std::vector<Vec2> positions;
            std::vector<float> widths;
            std::vector<Color> colors;
            for (const auto& p : pts) {
                // Young points are wide and opaque; the tail thins and fades out.
                const float k =
                    eng::Clamp(1.0f - static_cast<float>(time - p.time) / trail->lifetime, 0.0f, 1.0f);
                positions.push_back(p.world);
                widths.push_back(trail->width * (0.15f + 0.85f * k));
                colors.push_back(trail->color.WithAlpha(trail->color.a * k));
            }
            painter_.SetTransform(worldToPixels);
            painter_.StrokeStrip(positions, widths, colors);
        } else if (const auto* particles = dynamic_cast<const eng::Particles*>(component.get())) {
            painter_.SetTransform(worldToPixels);
            for (const auto& p : particles->Live()) {
                const float life = p.life > 0 ? eng::Clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
                const float fade = (1.0f - life) * (1.0f - life);
                const float radius = p.size * (0.7f + 0.8f * life);
                const Color c = particles->color;
                painter_.FillSoftCircle(p.position, radius, c.WithAlpha(c.a * 0.75f * fade), c.WithAlpha(0));
                painter_.FillSoftCircle(p.position, radius * 0.5f, c.WithAlpha(c.a * 0.45f * fade),
                                        c.WithAlpha(0));
            }
        }
    }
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
