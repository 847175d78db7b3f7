#include "frontend/headless/ScreenQuery.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/DrawOrder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky::headless {

namespace {

std::vector<eng::SceneObject*> DrawOrder() {
    auto& scenes = eng::Engine::Instance().Scenes();
    return eng::CollectDrawOrder({&scenes.Persistent(), &scenes.Active()});
}

/// The object's rectangle when it takes part in the hit test.
const eng::UiRect* TouchRect(const eng::SceneObject& o) {
    const auto* rect = o.GetComponent<eng::UiRect>();
    return rect && rect->raycastTarget && rect->IsActiveAndEnabled() ? rect : nullptr;
}

struct Handling {
    bool any = false;           // an enabled pointer handler sits on the object
    bool interactable = false;  // and one of them would act on a touch
};

Handling HandlersOf(const eng::SceneObject& o) {
    Handling h;
    for (const auto& c : o.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (const auto* handler = dynamic_cast<const eng::PointerHandler*>(c.get())) {
            h.any = true;
            h.interactable = h.interactable || handler->IsInteractable();
        }
    }
    return h;
}

std::string ShownText(const eng::Text& text) {
    std::string out;
    for (const auto& run : text.Runs()) out += run.text == "\n" ? std::string(" ") : run.text;
    std::replace(out.begin(), out.end(), '\n', ' ');
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

/// Whether the renderer puts the text on screen at all (its place on the screen aside).
bool Drawn(const eng::SceneObject& o, const eng::Text& text) {
    return text.enabled && o.ActiveInHierarchy() && o.visible && text.color.a > 0.0f &&
           std::abs(o.WorldMatrix().Determinant()) > 1e-9f;
}

/// The texts shown on an object that takes touches: its own and those below it, down to the next
/// object that takes touches itself (a button in a list item is a tappable of its own).
void CollectTexts(const eng::SceneObject& o, bool top, std::vector<std::string>& out) {
    if (!top && (!o.ActiveSelf() || TouchRect(o))) return;
    for (const auto& c : o.Components())
        if (const auto* text = dynamic_cast<const eng::Text*>(c.get()); text && Drawn(o, *text))
            if (std::string shown = ShownText(*text); !shown.empty()) out.push_back(std::move(shown));
    for (const auto& child : o.Children())
        if (!child->IsDestroyed()) CollectTexts(*child, false, out);
}

struct ScreenBox {
    float x0, y0, x1, y1;
};

/// What the window shows and takes touches on, in screen pixels: the screen and, in a window
/// wider than the game's shape, the room beside it on both sides (a finger reaches the gear and
/// the buttons there as well).
ScreenBox Shown(const eng::Screen& screen) {
    const auto margin = static_cast<float>(eng::Engine::Instance().Scenes().ShownSideMargin(screen));
    return {-margin, 0.0f, static_cast<float>(screen.Width()) + margin, static_cast<float>(screen.Height())};
}

/// The part of the object's rectangle that the window shows, in screen pixels.
std::optional<ScreenBox> OnScreen(const eng::UiRect& rect) {
    const eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    const ScreenBox shown = Shown(screen);
    eng::Vec2 bl, tr;
    rect.WorldCorners(bl, tr);
    const eng::Vec2 a = screen.WorldToScreen(bl), b = screen.WorldToScreen(tr);
    ScreenBox box{std::max(std::min(a.x, b.x), shown.x0), std::max(std::min(a.y, b.y), shown.y0),
                  std::min(std::max(a.x, b.x), shown.x1), std::min(std::max(a.y, b.y), shown.y1)};
    if (box.x0 > box.x1 || box.y0 > box.y1) return std::nullopt;
    return box;
}

eng::Vec2 Centre(const ScreenBox& box) {
    return {0.5f * (box.x0 + box.x1), 0.5f * (box.y0 + box.y1)};
}

/// A screen point where the hit test finds the object: the centre of its part on the screen when
/// nothing covers it, else the first of a grid of points across it (a dialog's backdrop is reached
/// beside its panel, a list row half scrolled away in its visible half).
std::optional<eng::Vec2> ReachPoint(const eng::SceneObject& o, const eng::UiRect& rect,
                                    const std::vector<eng::SceneObject*>& order) {
    const auto box = OnScreen(rect);
    if (!box) return std::nullopt;
    const eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    static constexpr float STEPS[] = {0.5f, 0.25f, 0.75f, 0.1f, 0.9f};
    for (float fy : STEPS)
        for (float fx : STEPS) {
            const eng::Vec2 p{box->x0 + (box->x1 - box->x0) * fx, box->y0 + (box->y1 - box->y0) * fy};
            if (eng::UiSystem::HitInOrder(order, screen.ScreenToWorld(p)) == &o) return p;
        }
    return std::nullopt;
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

/// Why the object, which a label names, cannot be tapped; empty if it can.
std::string Obstacle(const eng::SceneObject& owner, const std::vector<eng::SceneObject*>& order) {
    const std::string name = Quoted(owner.name);
    if (!owner.ActiveInHierarchy()) return name + " is not active";
    if (!owner.visible) return name + " is hidden";
    const eng::UiRect* rect = TouchRect(owner);
    const Handling h = HandlersOf(owner);
    if (!rect || !h.any) return name + " takes no touches";
    if (!h.interactable) return name + " is not enabled";
    if (ReachPoint(owner, *rect, order)) return {};
    const auto box = OnScreen(*rect);
    if (!box) return name + " is off the screen";
    const eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    const eng::Vec2 world = screen.ScreenToWorld(Centre(*box));
    if (!eng::InsideClippingParents(owner, world)) return name + " is clipped away";
    if (const eng::SceneObject* top = eng::UiSystem::HitInOrder(order, world))
        return name + " is covered by " + Quoted(top->name);
    return name + " cannot be reached";
}

/// Depth first through every object, active or not.
template <typename Fn>
void ForEachObject(eng::SceneObject& o, Fn&& fn) {
    for (const auto& child : o.Children()) {
        if (child->IsDestroyed()) continue;
        fn(*child);
        ForEachObject(*child, fn);
    }
}

}  // namespace

bool SameLabel(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<Tappable> FindTappables() {
    const auto order = DrawOrder();
    std::vector<Tappable> out;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        eng::SceneObject* o = *it;
        if (!o->visible) continue;
        const eng::UiRect* rect = TouchRect(*o);
        if (!rect) continue;
        const Handling h = HandlersOf(*o);
        if (!h.any || !h.interactable) continue;
        const auto point = ReachPoint(*o, *rect, order);
        if (!point) continue;
        Tappable t;
        t.object = o;
        t.screenPoint = *point;
        t.labels.push_back(o->name);
        CollectTexts(*o, true, t.labels);
        out.push_back(std::move(t));
    }
    return out;
}

std::optional<Tappable> FindTappable(std::string_view label) {
    for (Tappable& t : FindTappables())
        for (const std::string& l : t.labels)
            if (SameLabel(l, label)) return std::move(t);
    return std::nullopt;
}

std::vector<std::string> TappableLabels() {
    std::vector<std::string> labels;
    for (const Tappable& t : FindTappables()) labels.insert(labels.end(), t.labels.begin(), t.labels.end());
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    return labels;
}

std::string WhyNotTappable(std::string_view label) {
    const auto order = DrawOrder();
    auto& scenes = eng::Engine::Instance().Scenes();
    std::string why;
    auto look = [&](eng::SceneObject& o) {
        if (!why.empty()) return;
        bool named = SameLabel(o.name, label);
        const eng::Text* shown = nullptr;
        for (const auto& c : o.Components())
            if (const auto* text = dynamic_cast<const eng::Text*>(c.get());
                text && SameLabel(ShownText(*text), label))
                shown = text;
        if (!named && !shown) return;
        // The text of a button sits on a child: the object a touch would have to reach is the
        // nearest one up the chain that takes touches.
        const eng::SceneObject* owner = &o;
        for (const eng::SceneObject* p = &o; p; p = p->Parent())
            if (p->GetComponent<eng::UiRect>() && p->GetComponent<eng::UiRect>()->raycastTarget) {
                owner = p;
                break;
            }
        why = Obstacle(*owner, order);
        if (why.empty() && shown && !named && !Drawn(o, *shown))
            why = "the text on " + Quoted(owner->name) + " is not drawn (transparent or hidden)";
    };
    ForEachObject(scenes.Active().Root(), look);
    ForEachObject(scenes.Persistent().Root(), look);
    return why;
}

std::vector<std::string> VisibleTexts() {
    const eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    const ScreenBox window = Shown(screen);
    std::vector<std::string> out;
    for (const eng::SceneObject* o : DrawOrder()) {
        if (!o->visible) continue;
        for (const auto& c : o->Components()) {
            const auto* text = dynamic_cast<const eng::Text*>(c.get());
            if (!text || !Drawn(*o, *text)) continue;
            std::string shown = ShownText(*text);
            if (shown.empty()) continue;
            const eng::Vec2 anchor = o->WorldPosition();
            const eng::Vec2 p = screen.WorldToScreen(anchor);
            if (p.x < window.x0 || p.y < window.y0 || p.x > window.x1 || p.y > window.y1) continue;
            if (!eng::InsideClippingParents(*o, anchor)) continue;
            out.push_back(std::move(shown));
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace sky::headless
