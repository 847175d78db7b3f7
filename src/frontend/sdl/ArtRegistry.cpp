/*
 * Maps picture paths to painter functions and supplies the context those functions draw with. Draw
 * looks a path up in normalised form and calls its painter with an ArtContext. Through the context
 * the painter reads time, animation, palette and coordinate spaces, and if a usage record is
 * attached, the accessors for changing inputs note in it what was read. Loops, pulses and poses
 * are reduced to a limited set of states rather than following time continuously. The shared table
 * is filled once, on the first call of Default.
 */
#include "frontend/sdl/ArtRegistry.h"

#include "frontend/sdl/ArtAdCard.h"
#include "frontend/sdl/ArtScreens.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneObject.h"

namespace sky::sdl {

// Flags add up, while details such as a loop's period and steps are taken over from `o` only when
// `o` has that kind of use.
void ArtUsage::Merge(const ArtUsage& o) {
    clock |= o.clock;
    ambient |= o.ambient;
    world |= o.world;
    viewport |= o.viewport;
    animState |= o.animState;
    animTime |= o.animTime;
    palette |= o.palette;
    if (o.animPose) {
        animPose = true;
        poseLooping = o.poseLooping;
    }
    if (o.loop) {
        loop = true;
        loopPeriod = o.loopPeriod;
        loopSteps = o.loopSteps;
    }
    if (o.pulse) {
        pulse = true;
        pulsePeriod = o.pulsePeriod;
        pulseLength = o.pulseLength;
        pulseOffset = o.pulseOffset;
    }
}

double ArtContext::Time() const {
    if (usage) usage->clock = true;
    return time_;
}

double ArtContext::RealTime() const {
    if (usage) usage->clock = true;
    return realTime_;
}

float ArtContext::AmbientPhase() const {
    if (usage) usage->ambient = true;
    return static_cast<float>(ambientStep_) / static_cast<float>(kAmbientSteps);
}

// Wraps while still a double, so a very long game time cannot overflow the conversion to int.
// Negative times count as zero.
int ArtContext::AmbientStepAt(double gameTime) {
    const double steps = std::floor(std::max(0.0, gameTime) * kAmbientStepsPerSecond);
    return static_cast<int>(std::fmod(steps, static_cast<double>(kAmbientSteps)));
}

const eng::Affine& ArtContext::World() const {
    if (usage) usage->world = true;
    return world_;
}

const eng::Rect& ArtContext::ViewportPixels() const {
    if (usage) usage->viewport = true;
    return viewportPixels_;
}

const eng::Animator* ArtContext::Anim() const {
    if (!object) return nullptr;
    if (usage) usage->animState = true;
    return object->GetComponent<eng::Animator>();
}

float ArtContext::AnimTime() const {
    // Anim() has already recorded the dependence on the animator, even when none is found; the
    // time is recorded only when there is one to read.
    const eng::Animator* anim = Anim();
    if (!anim) return 0.0f;
    if (usage) usage->animTime = true;
    return anim->NormalizedTime();
}

float ArtContext::PoseStep(const eng::Animator& anim, bool looping) {
    const float t = anim.NormalizedTime();
    // The clip's length in seconds of the state's own time.
    const float length = t > 0.0f ? anim.StateTime() / t : 1.0f;
    // Slow clips (breathing) need fewer steps a second than quick ones (a kick).
    const float steps = eng::Clamp(std::round(length * static_cast<float>(kPoseStepsPerSecond)),
                                   kMinPoseSteps, kMaxPoseSteps);
    if (!std::isfinite(t)) return 0.0f;
    // With 10 steps, a time of 1.37 gives 0.3 when looping. Rounding down keeps the result below
    // 1, which would be the same pose as 0. A one-shot clip rounds to the nearest step instead, so
    // it can reach its final pose at 1.
    if (looping) return std::floor((t - std::floor(t)) * steps) / steps;
    return std::round(eng::Clamp(t, 0.0f, 1.0f) * steps) / steps;
}

float ArtContext::AnimPose(bool looping) const {
    const eng::Animator* anim = Anim();
    if (!anim) return 0.0f;
    if (usage) {
        usage->animPose = true;
        usage->poseLooping = looping;
    }
    return PoseStep(*anim, looping);
}

bool ArtContext::PulseAt(double gameTime, double period, double length, double offset) {
    if (period <= 0.0) return false;
    // True during the last `length` seconds of each period: with period 4 and length 0.2, time 7.9
    // leaves 3.9, which is past 3.8.
    return std::fmod(gameTime + offset, period) > period - length;
}

int ArtContext::LoopStepAt(double gameTime, double period, int steps) {
    if (period <= 0.0 || steps <= 0) return 0;
    const double phase = std::fmod(std::max(0.0, gameTime), period) / period;
    // With period 1.2 and 24 steps, time 1.5 leaves 0.3, a phase of 0.25 and so step 6. The
    // minimum keeps rounding from yielding a step equal to `steps`.
    return std::min(steps - 1, static_cast<int>(phase * steps));
}

float ArtContext::Loop(double period, int steps) const {
    if (usage) {
        usage->loop = true;
        usage->loopPeriod = period;
        usage->loopSteps = steps;
    }
    // Reads time_ directly, because Time() would also record a dependence on the raw clock. The
    // result stays below 1.
    return steps > 0 ? static_cast<float>(LoopStepAt(time_, period, steps)) / static_cast<float>(steps)
                     : 0.0f;
}

bool ArtContext::Every(double period, double length, double offset) const {
    if (usage) {
        usage->pulse = true;
        usage->pulsePeriod = period;
        usage->pulseLength = length;
        usage->pulseOffset = offset;
    }
    return PulseAt(time_, period, length, offset);
}

eng::Affine ArtContext::LocalSpace() const {
    const float sx = size.x != 0 ? 1.0f / size.x : 1.0f;
    const float sy = size.y != 0 ? 1.0f / size.y : 1.0f;
    // `picture` maps the unit square to the target, so dividing by the size first lets painters
    // use 0 to size.x and 0 to size.y. A zero size falls back to a factor of 1 to avoid dividing
    // by zero.
    return picture * eng::Affine::Scale({sx, sy});
}

eng::Affine ArtContext::IconSpace(float units) const {
    // Fit a square into the sprite rectangle, centred, so icons keep their proportions.
    const float side = std::min(std::fabs(size.x), std::fabs(size.y));
    const float k = side / units;
    const eng::Affine local = LocalSpace();
    // The rightmost factor applies first: scale the icon, move its origin to the centre, then go
    // through local space. For 200 by 100 and 100 units, k is 1 and the origin lands at (100, 50).
    return local * eng::Affine::Translation({0.5f * size.x, 0.5f * size.y}) * eng::Affine::Scale({k, k});
}

eng::Affine ArtContext::Upright() const {
    // Keeps the picture's centre and scale but drops its rotation; the offsets below put (0.5,
    // 0.5) back on this centre.
    const eng::Vec2 c = picture.Apply({0.5f, 0.5f});
    const float sx = picture.ScaleX(), sy = picture.ScaleY();
    // Picture space keeps y up; pixels have y down.
    return {sx, 0, 0, -sy, c.x - 0.5f * sx, c.y + 0.5f * sy};
}

eng::Color ArtContext::PaletteColor(const std::string& key, eng::Color fallback) const {
    if (!object) return fallback;
    // Recorded before the lookup, so a missing palette or key still counts as a dependence.
    if (usage) usage->palette = true;
    const auto* palette = object->GetComponent<eng::Palette>();
    return palette ? palette->Get(key, fallback) : fallback;
}

float ArtContext::PaletteValue(const std::string& key, float fallback) const {
    if (!object) return fallback;
    if (usage) usage->palette = true;
    const auto* palette = object->GetComponent<eng::Palette>();
    return palette ? palette->GetValue(key, fallback) : fallback;
}

const ArtRegistry& ArtRegistry::Default() {
    static ArtRegistry registry;
    static std::once_flag once;
    // Runs the registrations once even if several threads arrive together. Their order matters
    // where two use the same normalised path, since the later one replaces the earlier.
    std::call_once(once, [] {
        RegisterCourtArt(registry);
        RegisterBallArt(registry);
        RegisterCharacterArt(registry);
        RegisterInterfaceArt(registry);
        RegisterIconArt(registry);
        RegisterScreenArt(registry);
        RegisterAdArt(registry);
        RegisterShellArt(registry);
    });
    return registry;
}

void ArtRegistry::Add(std::string_view path, ArtFn fn, bool handlesFill) {
    entries_[eng::Resources::Normalize(path)] = Entry{std::string(path), std::move(fn), handlesFill};
}

const ArtRegistry::Entry* ArtRegistry::Find(std::string_view path) const {
    auto it = entries_.find(eng::Resources::Normalize(path));
    return it == entries_.end() ? nullptr : &it->second;
}

bool ArtRegistry::Has(std::string_view path) const {
    return Find(path) != nullptr;
}

bool ArtRegistry::HandlesFill(std::string_view path) const {
    const Entry* e = Find(path);
    return e && e->handlesFill;
}

bool ArtRegistry::Draw(std::string_view path, const ArtContext& ctx) const {
    const Entry* e = Find(path);
    if (!e) {
        // Draw is const but still writes to the set of reported paths, hence the lock. The insert
        // succeeds only the first time, so an unknown path is logged once, not on every frame.
        std::lock_guard lock(reportedMutex_);
        if (reported_.insert(eng::Resources::Normalize(path)).second)
            spdlog::warn("art: unknown picture '{}' (drawn as nothing)", path);
        return false;
    }
    e->fn(ctx);
    return true;
}

std::vector<std::string> ArtRegistry::Paths() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    // Returns the paths as they were spelled at registration, not the normalised keys.
    for (const auto& [key, e] : entries_) out.push_back(e.path);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sky::sdl
