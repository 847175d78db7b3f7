/*
 * Keeps the changing data behind drawn components: palette entries, trail points and live
 * particles. Palette searches small lists by key. Trail and Particles read the engine clock and
 * their object's world position; Play adds a burst, and Update then moves and expires it frame by
 * frame.
 */
#include "platform/scene/Drawables.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/scene/SceneObject.h"

namespace eng {

// Overwrites in place, so a key occurs once and Entries() keeps the order of first setting.
void Palette::Set(const std::string& key, Color c) {
    for (auto& [k, v] : entries_)
        if (k == key) {
            v = c;
            return;
        }
    entries_.emplace_back(key, c);
}

Color Palette::Get(const std::string& key, Color fallback) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return v;
    return fallback;
}

void Palette::SetValue(const std::string& key, float v) {
    for (auto& [k, x] : values_)
        if (k == key) {
            x = v;
            return;
        }
    values_.emplace_back(key, v);
}

float Palette::GetValue(const std::string& key, float fallback) const {
    for (const auto& [k, x] : values_)
        if (k == key) return x;
    return fallback;
}

void Trail::LateUpdate() {
    const double now = Engine::Instance().Time().Time();
    // Runs even when not emitting, so the remaining points still run out after emission stops.
    std::erase_if(points_, [&](const Point& p) { return now - p.time > lifetime; });
    if (emitting && lifetime > 0.0f) points_.push_back({gameObject().WorldPosition(), now});
}

Particles::Particles(SceneObject& owner, Color c) : Component(owner), color(c), rng_(0xD057) {
    // Room for two bursts at once: a point's burst comes in a rally, the storage before it.
    particles_.reserve(static_cast<std::size_t>(2 * burstCount));
}

void Particles::Play() {
    const Vec2 origin = gameObject().WorldPosition();
    // One growth at most for a burst, not one per doubling.
    const std::size_t needed = particles_.size() + static_cast<std::size_t>(std::max(burstCount, 0));
    // With 20 live, capacity 28 and a burst of 14, 34 are needed and max(34, 56) reserves 56.
    if (needed > particles_.capacity()) particles_.reserve(std::max(needed, 2 * particles_.capacity()));
    for (int i = 0; i < burstCount; ++i) {
        // 90 degrees is straight up; a spread of 70 gives angles from 20 to 160.
        const float angle = (90.0f + rng_.Range(-spreadDegrees, spreadDegrees)) * kDegToRad;
        const float speed = rng_.Range(speedMin, speedMax);
        particles_.push_back({origin,
                              {std::cos(angle) * speed, std::sin(angle) * speed * 0.5f},
                              0.0f,
                              rng_.Range(lifeMin, lifeMax),
                              rng_.Range(sizeMin, sizeMax)});
    }
}

void Particles::Update() {
    const float dt = Engine::Instance().Time().DeltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.velocity *= 0.96f;
        // Uses the velocity just changed by gravity and damping, not last frame's.
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace eng
