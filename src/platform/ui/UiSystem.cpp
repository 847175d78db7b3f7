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
void ForHandlers(SceneObject* o, const std::vector<SceneObject*>& live,
                 const std::function<void(PointerHandler&)>& fn) {
    if (!o || std::find(live.begin(), live.end(), o) == live.end()) return;
    std::vector<PointerHandler*> hs;
    for (const auto& c : o->Components())
        if (c->IsActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) hs.push_back(h);
    for (auto* h : hs) fn(*h);
}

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
    const auto order = CollectDrawOrder({&scenes.Persistent(), &scenes.Active()});
    return HitIn(order, Engine::Instance().ScreenInfo().ScreenToWorld(screen));
}

SceneObject* UiSystem::HitInOrder(const std::vector<SceneObject*>& drawOrder, Vec2 world) {
    return HitIn(drawOrder, world);
}

void UiSystem::Reset() {
    fingers_.clear();
}

void UiSystem::Process(SceneManager& scenes, const Input& input) {
    if (input.Touches().empty() && fingers_.empty()) return;
    CollectDrawOrder({&scenes.Persistent(), &scenes.Active()}, order_);
    const std::vector<SceneObject*>& order = order_;
    const Screen& screen = Engine::Instance().ScreenInfo();
    std::vector<int>& seen = seen_;
    seen.clear();
    for (const Touch& t : input.Touches()) {
        seen.push_back(t.fingerId);
        FingerState& st = fingers_[t.fingerId];
        const bool lifting = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        SceneObject* hit = lifting ? nullptr : HitIn(order, screen.ScreenToWorld(t.position));
        SceneObject* endHit = lifting ? HitIn(order, screen.ScreenToWorld(t.position)) : nullptr;
        const int f = t.fingerId;

        if (t.phase == TouchPhase::Began) {
            if (st.hover && st.hover != hit)
                ForHandlers(st.hover, order, [f](PointerHandler& h) { h.OnPointerExit(f); });
            if (hit && st.hover != hit)
                ForHandlers(hit, order, [f](PointerHandler& h) { h.OnPointerEnter(f); });
            st.hover = hit;
            st.pressed = hit;
            ForHandlers(hit, order, [f](PointerHandler& h) { h.OnPointerDown(f); });
        } else if (lifting) {
            if (st.pressed) {
                ForHandlers(st.pressed, order, [f](PointerHandler& h) { h.OnPointerUp(f); });
                if (endHit == st.pressed && t.phase == TouchPhase::Ended)
                    ForHandlers(st.pressed, order, [f](PointerHandler& h) { h.OnPointerClick(f); });
            }
            ForHandlers(st.hover, order, [f](PointerHandler& h) { h.OnPointerExit(f); });
            fingers_.erase(t.fingerId);
        } else if (hit != st.hover) {
            ForHandlers(st.hover, order, [f](PointerHandler& h) { h.OnPointerExit(f); });
            ForHandlers(hit, order, [f](PointerHandler& h) { h.OnPointerEnter(f); });
            st.hover = hit;
        }
    }
    // Fingers that vanished without an end (scene change, focus loss) leave quietly.
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        if (std::find(seen.begin(), seen.end(), it->first) == seen.end())
            it = fingers_.erase(it);
        else
            ++it;
    }
}

}  // namespace eng
