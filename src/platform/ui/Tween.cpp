/*
 * Animates up to four floats at a time and hands them to a callback on each step. A TweenRunner
 * component owns the running entries: Run adds one, Update advances them by the chosen clock, and
 * finished or stopped ones are only marked done until Update erases them. The Tween functions
 * below wrap Run for position, scale, alpha and plain values, filling unused lanes with 0.
 * AlphaGroup fades a whole subtree by scaling the alpha of its sprites and texts.
 */
#include "platform/ui/Tween.h"

// tweeny's headers use the fixed-width integers without including <cstdint> themselves.
#include <cstdint>

#include <tweeny/tweeny.h>

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace eng {

namespace {
using Tween4 = tweeny::tween<float, float, float, float>;

Tween4 MakeTween(const TweenRunner::Values& from, const TweenRunner::Values& to, float seconds, Ease ease) {
    // Progress is driven by seek(0..1), so the duration only has to be positive for tweeny.
    const auto ms = static_cast<std::uint16_t>(std::clamp(seconds * 1000.0f, 1.0f, 65535.0f));
    Tween4 t = tweeny::from(from[0], from[1], from[2], from[3]).to(to[0], to[1], to[2], to[3]).during(ms);
    switch (ease) {
        case Ease::Linear:
            t.via(tweeny::easing::linear);
            break;
        case Ease::QuadIn:
            t.via(tweeny::easing::quadraticIn);
            break;
        case Ease::QuadOut:
            t.via(tweeny::easing::quadraticOut);
            break;
        case Ease::QuadInOut:
            t.via(tweeny::easing::quadraticInOut);
            break;
        case Ease::CubicOut:
            t.via(tweeny::easing::cubicOut);
            break;
        case Ease::SineInOut:
            t.via(tweeny::easing::sinusoidalInOut);
            break;
        case Ease::BackIn:
            t.via(tweeny::easing::backIn);
            break;
        case Ease::BackOut:
            t.via(tweeny::easing::backOut);
            break;
    }
    return t;
}
}  // namespace

// One tween in progress. The end values are kept beside the curve so that the last step can write
// them exactly.
struct TweenRunner::Entry {
    std::uint64_t id;
    Tween4 tween;
    Values to;
    float seconds;
    double elapsed;  // starts at -delay
    TweenClock clock;
    ApplyFn apply;
    std::function<void()> onFinish;
    bool done = false;
};

TweenRunner::TweenRunner(SceneObject& owner) : Component(owner) {}
// Defined here, where Entry is a complete type, because destroying the owned entries needs it.
TweenRunner::~TweenRunner() = default;

TweenHandle TweenRunner::Run(const Values& from, const Values& to, float seconds, ApplyFn apply,
                             TweenOptions options) {
    seconds = std::max(seconds, 0.0f);
    auto e = std::make_unique<Entry>(Entry{nextId_++, MakeTween(from, to, seconds, options.ease), to, seconds,
                                           -static_cast<double>(std::max(options.delay, 0.0f)), options.clock,
                                           std::move(apply), std::move(options.onFinish)});
    // The start values are written at once, so the target already holds them during a delay. A
    // zero-length tween writes its end values instead, but its onFinish still waits for Update.
    if (e->apply) e->apply(seconds > 0.0f ? from : to);
    const TweenHandle handle{e->id};
    entries_.push_back(std::move(e));
    return handle;
}

// Marks the entry without calling onFinish and leaves the target at its current values. Erasing
// here would shift the indices under Update's loop when a callback stops a tween. An unknown
// handle does nothing.
void TweenRunner::Stop(TweenHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id) e->done = true;
}

// Jumps to the end values and runs onFinish right away, skipping any remaining delay. Tweens
// already done are ignored, so the callback does not run twice.
void TweenRunner::Complete(TweenHandle handle) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.id != handle.id || e.done) continue;
        if (e.apply) e.apply(e.to);
        Finish(e);
        // Leaves at once, since the callback may have changed entries_.
        return;
    }
}

void TweenRunner::StopAll() {
    for (auto& e : entries_) e->done = true;
}

bool TweenRunner::IsRunning(TweenHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == handle.id && !e->done; });
}

bool TweenRunner::IsBusy() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const auto& e) { return !e->done; });
}

void TweenRunner::Finish(Entry& e) {
    // Set before the callback, so IsRunning is already false for this tween inside it.
    e.done = true;
    // The callback may start new tweens on this runner, so it runs from a copy.
    if (auto finish = std::move(e.onFinish)) finish();
}

void TweenRunner::Update() {
    const GameTime& time = Engine::Instance().Time();
    // Tweens started by a finish callback begin on the next frame.
    const std::size_t count = entries_.size();
    // Loops by index because a callback may add entries and reallocate the vector. The entries
    // themselves are held by pointer, so the reference e stays valid.
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.done) continue;
        e.elapsed += e.clock == TweenClock::Game ? time.DeltaTime() : time.UnscaledDeltaTime();
        // Still in the delay: with 0.5 seconds of delay, elapsed climbs from -0.5 and nothing is
        // written until it reaches 0. Time beyond that point counts towards the tween.
        if (e.elapsed < 0.0) continue;
        // Linear progress from 0 to 1, before easing: 0.075 of 0.15 seconds gives 0.5. A zero
        // length counts as complete and avoids the division.
        const float p = e.seconds > 0.0f ? std::min(1.0f, static_cast<float>(e.elapsed / e.seconds)) : 1.0f;
        if (p >= 1.0f) {
            // The end values exactly, whatever the curve computes at 1.
            if (e.apply) e.apply(e.to);
            Finish(e);
        } else if (e.apply) {
            // Seeks to an absolute position, so uneven frame times do not add up to drift; true
            // suppresses tweeny's own callbacks.
            const auto& v = e.tween.seek(p, true);
            e.apply({v[0], v[1], v[2], v[3]});
        }
    }
    // Erased only after the loop, so indices stay stable while callbacks run.
    std::erase_if(entries_, [](const auto& e) { return e->done; });
}

// Returns the object's runner, adding one on first use, so tweens on the same object share it.
TweenRunner& Tweens(SceneObject& object) {
    if (auto* r = object.GetComponent<TweenRunner>()) return *r;
    return object.AddComponent<TweenRunner>();
}

// The start position is read at the call, not when a delay ends. An earlier position tween is not
// stopped here; a caller replacing one has to stop it through its handle.
TweenHandle TweenPosition(SceneObject& object, Vec2 to, float seconds, TweenOptions options) {
    const Vec2 from = object.LocalPosition();
    SceneObject* o = &object;
    return Tweens(object).Run(
        {from.x, from.y, 0, 0}, {to.x, to.y, 0, 0}, seconds,
        [o](const TweenRunner::Values& v) {
            o->SetLocalPosition({v[0], v[1]});
        },
        std::move(options));
}

TweenHandle TweenWorldPosition(SceneObject& object, Vec2 to, float seconds, TweenOptions options) {
    const Vec2 from = object.WorldPosition();
    SceneObject* o = &object;
    return Tweens(object).Run(
        {from.x, from.y, 0, 0}, {to.x, to.y, 0, 0}, seconds,
        [o](const TweenRunner::Values& v) {
            o->SetWorldPosition({v[0], v[1]});
        },
        std::move(options));
}

TweenHandle TweenScale(SceneObject& object, Vec2 to, float seconds, TweenOptions options) {
    const Vec2 from = object.LocalScale();
    SceneObject* o = &object;
    return Tweens(object).Run(
        {from.x, from.y, 0, 0}, {to.x, to.y, 0, 0}, seconds,
        [o](const TweenRunner::Values& v) {
            o->SetLocalScale({v[0], v[1]});
        },
        std::move(options));
}

TweenHandle TweenAlpha(SceneObject& object, float to, float seconds, TweenOptions options) {
    // An existing group is reused, so the fade starts from its present alpha.
    AlphaGroup* group = object.GetComponent<AlphaGroup>();
    if (!group) group = &object.AddComponent<AlphaGroup>();
    return Tweens(object).Run(
        {group->Alpha(), 0, 0, 0}, {to, 0, 0, 0}, seconds,
        [group](const TweenRunner::Values& v) { group->SetAlpha(v[0]); }, std::move(options));
}

TweenHandle TweenValue(SceneObject& owner, float from, float to, float seconds,
                       std::function<void(float)> apply, TweenOptions options) {
    return Tweens(owner).Run(
        {from, 0, 0, 0}, {to, 0, 0, 0}, seconds,
        [fn = std::move(apply)](const TweenRunner::Values& v) {
            // An empty function is allowed; the tween then only keeps time and runs onFinish.
            if (fn) fn(v[0]);
        },
        std::move(options));
}

// --- AlphaGroup --------------------------------------------------------------------------------

AlphaGroup::AlphaGroup(SceneObject& owner, float alpha) : Component(owner), alpha_(Clamp(alpha, 0.0f, 1.0f)) {
    Apply();
}

void AlphaGroup::SetAlpha(float alpha) {
    alpha_ = Clamp(alpha, 0.0f, 1.0f);
    Apply();
}

namespace {
// Gathers the sprites and texts of the object and its descendants, skipping destroyed children
// together with their subtrees.
void Collect(SceneObject& o, std::vector<Component*>& out) {
    for (const auto& c : o.Components())
        if (dynamic_cast<Sprite*>(c.get()) || dynamic_cast<Text*>(c.get())) out.push_back(c.get());
    for (const auto& ch : o.Children())
        if (!ch->IsDestroyed()) Collect(*ch, out);
}

// The component must be a Sprite or a Text, which Collect guarantees; the unchecked cast relies on
// it.
float& AlphaOf(Component& c) {
    if (auto* s = dynamic_cast<Sprite*>(&c)) return s->tint.a;
    return static_cast<Text&>(c).color.a;
}
}  // namespace

// Multiplies each component's own alpha by the group's. The own alpha (base) is remembered,
// because scaling the already scaled value would darken it further with each call.
void AlphaGroup::Apply() {
    std::vector<Component*> live;
    Collect(gameObject(), live);
    std::unordered_map<const Component*, Tracked> next;
    next.reserve(live.size());
    for (Component* c : live) {
        float& a = AlphaOf(*c);
        Tracked t{a, a};
        // If the alpha is still what was last written, the old base holds; otherwise other code
        // changed it and the new value becomes the base. Base 0.8 at group alpha 0.5 writes 0.4,
        // and back at 1 gives 0.8. If 0.6 was set in between, 0.6 is the base.
        if (auto it = tracked_.find(c); it != tracked_.end() && it->second.written == a)
            t.base = it->second.base;
        t.written = t.base * alpha_;
        a = t.written;
        next.emplace(c, t);
    }
    // Replacing the map drops components no longer in the subtree; the old pointers serve only as
    // keys and are not dereferenced.
    tracked_ = std::move(next);
}

}  // namespace eng
