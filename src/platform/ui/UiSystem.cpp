#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/DrawOrder.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"

namespace eng {

void UiRect::WorldCorners(Vec2& bottomLeft, Vec2& topRight) const {
    const Rect r = LocalRect();
    const Affine m = gameObject().WorldMatrix();
    const Vec2 a = m.Apply({r.Left(), r.Bottom()});
    const Vec2 b = m.Apply({r.Right(), r.Top()});
    bottomLeft = {std::min(a.x, b.x), std::min(a.y, b.y)};
    topRight = {std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool UiRect::ContainsWorldPoint(Vec2 world) const {
    return LocalRect().Contains(gameObject().InverseTransformPoint(world));
}

bool UiRect::ContainsScreenPoint(Vec2 screen) const {
    return ContainsWorldPoint(Engine::Instance().ScreenInfo().ScreenToWorld(screen));
}

namespace {
SceneObject* HitIn(const std::vector<SceneObject*>& order, Vec2 world) {
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        if (!o->visible) continue;
        auto* r = o->GetComponent<UiRect>();
        // A point outside a clipping ancestor's rectangle cannot hit what the clip hides.
        if (r && r->raycastTarget && r->IsActiveAndEnabled() && r->ContainsWorldPoint(world) &&
            InsideClippingParents(*o, world))
            return o;
    }
    return nullptr;
}
}  // namespace

bool InsideClippingParents(const SceneObject& object, Vec2 world) {
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) {
        if (!p->GetComponent<ClipChildren>()) continue;
        const auto* rect = p->GetComponent<UiRect>();
        if (rect && !rect->ContainsWorldPoint(world)) return false;
    }
    return true;
}

SceneObject* UiSystem::Hit(SceneManager& scenes, Vec2 screen) const {
    // A list of its own, not the one Process works on: a handler may ask while Process runs.
    CollectDrawOrder({&scenes.Persistent(), &scenes.Active()}, hitOrder_);
    return HitIn(hitOrder_, Engine::Instance().ScreenInfo().ScreenToWorld(screen));
}

SceneObject* UiSystem::HitInOrder(const std::vector<SceneObject*>& drawOrder, Vec2 world) {
    return HitIn(drawOrder, world);
}

UiSystem::UiSystem() {
    // More than a hand's fingers and a busy screen's handlers on one object.
    fingers_.reserve(10);
    seen_.reserve(10);
    handlers_.reserve(8);
}

void UiSystem::Reset() {
    fingers_.clear();
}

UiSystem::FingerState& UiSystem::Finger(int finger) {
    for (FingerState& f : fingers_)
        if (f.finger == finger) return f;
    return fingers_.emplace_back(FingerState{finger, nullptr, nullptr});
}

template <typename Fn>
void UiSystem::ForHandlers(SceneObject* o, const std::vector<SceneObject*>& live, Fn fn) {
    if (!o || std::find(live.begin(), live.end(), o) == live.end()) return;
    // Listed before any is told: a handler may add or remove components. Taken out of the member,
    // so that a handler that dispatches pointers again works on a list of its own.
    std::vector<PointerHandler*> hs = std::move(handlers_);
    hs.clear();
    for (const auto& c : o->Components())
        if (c->IsActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) hs.push_back(h);
    for (auto* h : hs) fn(*h);
    hs.clear();
    handlers_ = std::move(hs);
}

void UiSystem::Process(SceneManager& scenes, const Input& input) {
    if (input.Touches().empty() && fingers_.empty()) {
        // A new scene's first frame makes room for its draw orders: its first touch may come in
        // the middle of a rally (a match played with the keys), and must not grow the lists then.
        if (scenes.Loads() != sizedForLoad_) {
            sizedForLoad_ = scenes.Loads();
            ReserveDrawOrder({&scenes.Persistent(), &scenes.Active()}, {&order_, &hitOrder_});
        }
        return;
    }
    CollectDrawOrder({&scenes.Persistent(), &scenes.Active()}, order_);
    const std::vector<SceneObject*>& order = order_;
    const Screen& screen = Engine::Instance().ScreenInfo();
    std::vector<int>& seen = seen_;
    seen.clear();
    for (const Touch& t : input.Touches()) {
        seen.push_back(t.fingerId);
        // The state is copied, not held by reference: a handler may end the finger (a scene
        // change resets them all).
        const int f = t.fingerId;
        const bool lifting = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        SceneObject* hit = lifting ? nullptr : HitIn(order, screen.ScreenToWorld(t.position));
        SceneObject* endHit = lifting ? HitIn(order, screen.ScreenToWorld(t.position)) : nullptr;
        const FingerState st = Finger(f);
        // Stored again after the handlers, unless one of them ended the finger meanwhile.
        auto keep = [this, f](SceneObject* hover, SceneObject* pressed) {
            for (FingerState& now : fingers_)
                if (now.finger == f) {
                    now.hover = hover;
                    now.pressed = pressed;
                }
        };

        if (t.phase == TouchPhase::Began) {
            if (st.hover && st.hover != hit)
                ForHandlers(st.hover, order, [f](PointerHandler& h) { h.OnPointerExit(f); });
            if (hit && st.hover != hit)
                ForHandlers(hit, order, [f](PointerHandler& h) { h.OnPointerEnter(f); });
            keep(hit, hit);
            ForHandlers(hit, order, [f](PointerHandler& h) { h.OnPointerDown(f); });
        } else if (lifting) {
            if (st.pressed) {
                ForHandlers(st.pressed, order, [f](PointerHandler& h) { h.OnPointerUp(f); });
                if (endHit == st.pressed && t.phase == TouchPhase::Ended)
                    ForHandlers(st.pressed, order, [f](PointerHandler& h) { h.OnPointerClick(f); });
            }
            ForHandlers(st.hover, order, [f](PointerHandler& h) { h.OnPointerExit(f); });
            std::erase_if(fingers_, [f](const FingerState& s) { return s.finger == f; });
        } else if (hit != st.hover) {
            ForHandlers(st.hover, order, [f](PointerHandler& h) { h.OnPointerExit(f); });
            ForHandlers(hit, order, [f](PointerHandler& h) { h.OnPointerEnter(f); });
            keep(hit, st.pressed);
        }
    }
    // Fingers that vanished without an end (scene change, focus loss) leave quietly.
    std::erase_if(fingers_, [&seen](const FingerState& s) {
        return std::find(seen.begin(), seen.end(), s.finger) == seen.end();
    });
}

}  // namespace eng
