#pragma once
// Tweens for interface animation: positions, scales, alpha and plain values eased over time.
//
// A TweenRunner component on an object steps its tweens once per frame in its Update, in game
// time or in real time. Interface animation normally runs in real time, so that a dialog still
// opens and a switch still slides while an advertisement has frozen the game (time scale 0).
// The tweens die with the runner's object: a finish callback never runs for a destroyed object.
//
//   eng::TweenScale(panel, {1, 1}, 0.25f, eng::TweenOptions().Eased(eng::Ease::BackOut).Then([] { ... }));
//
// The easing curves are tweeny's.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {

class SceneObject;

/// Easing curves (tweeny's).
enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, CubicOut, SineInOut, BackIn, BackOut };

/// Which clock a tween follows.
enum class TweenClock { Game, Real };

/// Names one tween of a runner. A default-constructed handle names none.
struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

/// How a tween runs. Chain the setters: `TweenOptions().Eased(Ease::BackOut).Then(done)`.
struct TweenOptions {
    Ease ease = Ease::QuadOut;
    TweenClock clock = TweenClock::Real;
    /// Seconds to wait (on the same clock) before the tween starts moving.
    float delay = 0.0f;
    /// Runs once when the tween reaches its end (not when it is stopped).
    std::function<void()> onFinish;

    TweenOptions& Eased(Ease e) {
        ease = e;
        return *this;
    }
    /// Follow the game time (stands still at time scale 0) instead of real time.
    TweenOptions& InGameTime() {
        clock = TweenClock::Game;
        return *this;
    }
    TweenOptions& Delayed(float seconds) {
        delay = seconds;
        return *this;
    }
    TweenOptions& Then(std::function<void()> fn) {
        onFinish = std::move(fn);
        return *this;
    }
};

/// Runs the tweens of one object. Made on demand by the Tween* helpers below.
class TweenRunner : public Component {
public:
    /// Up to four channels are eased together (a position, a scale, a colour...).
    using Values = std::array<float, 4>;
    using ApplyFn = std::function<void(const Values&)>;

    explicit TweenRunner(SceneObject& owner);
    ~TweenRunner() override;

    /// Eases from `from` to `to` over `seconds`, handing every frame's values to `apply`
    /// (`from` at once, `to` exactly at the end). A duration of 0 applies `to` at once and
    /// finishes on the next frame.
    TweenHandle Run(const Values& from, const Values& to, float seconds, ApplyFn apply,
                    TweenOptions options = {});
    /// Stops a tween where it is; its finish callback does not run.
    void Stop(TweenHandle handle);
    /// Jumps a tween to its end and runs its finish callback.
    void Complete(TweenHandle handle);
    void StopAll();
    bool IsRunning(TweenHandle handle) const;
    /// Whether any tween is running.
    bool IsBusy() const;

    void Update() override;

private:
    struct Entry;
    void Finish(Entry& e);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
};

/// The runner of `object`, added on first use.
TweenRunner& Tweens(SceneObject& object);

/// Moves the object's local position to `to`.
TweenHandle TweenPosition(SceneObject& object, Vec2 to, float seconds, TweenOptions options = {});
/// Moves the object's world position to `to` (reward icons flying across canvases).
TweenHandle TweenWorldPosition(SceneObject& object, Vec2 to, float seconds, TweenOptions options = {});
/// Scales the object's local scale to `to`.
TweenHandle TweenScale(SceneObject& object, Vec2 to, float seconds, TweenOptions options = {});
/// Fades the object and everything under it through its AlphaGroup (added on first use).
TweenHandle TweenAlpha(SceneObject& object, float to, float seconds, TweenOptions options = {});
/// Eases a plain value; the runner lives on `owner`.
TweenHandle TweenValue(SceneObject& owner, float from, float to, float seconds,
                       std::function<void(float)> apply, TweenOptions options = {});

/// One alpha for a whole subtree: every Sprite tint and Text colour under the object is drawn at
/// its own alpha times the group's. A drawable added later joins with the alpha it has then, and
/// an alpha that someone else sets on a drawable becomes that drawable's own alpha.
class AlphaGroup : public Component {
public:
    explicit AlphaGroup(SceneObject& owner, float alpha = 1.0f);

    float Alpha() const { return alpha_; }
    /// Sets the group alpha (clamped to 0..1) and applies it to the subtree at once.
    void SetAlpha(float alpha);
    /// Re-applies the alpha, picking up drawables added since (called every LateUpdate).
    void Apply();

    void LateUpdate() override { Apply(); }

private:
    float alpha_;
    struct Tracked {
        float base;     // the drawable's own alpha
        float written;  // what the group last wrote; anything else means someone set a new base
    };
    std::unordered_map<const Component*, Tracked> tracked_;
};

}  // namespace eng
