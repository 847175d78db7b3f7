#pragma once
// What the renderer draws for a scene object. The engine only describes; the front-end draws.
//
// - Sprite: a picture by resource path (procedural art in the front-end), a size in the object's
//   local units, a tint with alpha, and a fill amount for bars.
// - Palette: named colours and numbers that a procedural picture may use (a character's outfit,
//   its body type and head style).
// - Trail: the recent world positions of its object, drawn as a fading streak.
// - Particles: a small burst emitter (dust puffs). Its randomness is its own, never the game's,
//   so effects cannot change a match.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/scene/Component.h"

namespace eng {

class Sprite final : public Component {
public:
    enum class Fill { None, Horizontal, Vertical, Radial };

    Sprite(SceneObject& owner, std::string picturePath = {}, Vec2 size = {}, Color tint = Color::White())
        : Component(owner), picture(std::move(picturePath)), size(size), tint(tint) {
        SkipFramePasses();
    }

    std::string picture;     ///< resource path, e.g. "UI/Gameplay/goal"
    Vec2 size;               ///< local units; zero takes the size of the object's UiRect
    Vec2 pivot{0.5f, 0.5f};  ///< 0..1 within the size
    Color tint;              ///< multiplies the picture; alpha 0 hides it
    Fill fill = Fill::None;
    float fillAmount = 1.0f;  ///< 0..1 for filled pictures
    bool flipX = false;
    /// A free parameter for animated procedural pictures (frame, phase, ...).
    float param = 0.0f;
};

class Palette final : public Component {
public:
    explicit Palette(SceneObject& owner) : Component(owner) { SkipFramePasses(); }
    void Set(const std::string& key, Color c);
    /// The colour of `key`, or `fallback` if unset.
    Color Get(const std::string& key, Color fallback = Color::White()) const;
    const std::vector<std::pair<std::string, Color>>& Entries() const { return entries_; }
    const std::vector<std::pair<std::string, float>>& Values() const { return values_; }
    void SetValue(const std::string& key, float v);
    float GetValue(const std::string& key, float fallback = 0.0f) const;

private:
    std::vector<std::pair<std::string, Color>> entries_;
    std::vector<std::pair<std::string, float>> values_;
};

class Trail : public Component {
public:
    Trail(SceneObject& owner, float lifetimeSeconds = 0.25f, float width = 0.3f, Color color = Color::White())
        : Component(owner), lifetime(lifetimeSeconds), width(width), color(color) {
        // Room for a trail of the usual length now, so that it does not grow while it is drawn.
        points_.reserve(32);
    }

    struct Point {
        Vec2 world;
        double time;
    };
    bool emitting = false;
    float lifetime;  ///< seconds a point stays
    float width;     ///< world units at the head
    Color color;
    const std::vector<Point>& Points() const { return points_; }
    void Clear() { points_.clear(); }

    void LateUpdate() override;

private:
    std::vector<Point> points_;
};

/// Children of this object are drawn clipped to its UiRect (scroll lists).
class ClipChildren final : public Component {
public:
    explicit ClipChildren(SceneObject& owner) : Component(owner) { SkipFramePasses(); }
};

class Particles : public Component {
public:
    struct Particle {
        Vec2 position;  ///< world
        Vec2 velocity;  ///< world units per second
        float age;
        float life;
        float size;
    };
    Particles(SceneObject& owner, Color color = Color::White());

    Color color;
    int burstCount = 14;
    float speedMin = 0.4f, speedMax = 1.6f;
    float lifeMin = 0.35f, lifeMax = 0.8f;
    float sizeMin = 0.05f, sizeMax = 0.16f;
    float gravity = -1.0f;     ///< world units per second squared
    float spreadDegrees = 70;  ///< around straight up

    /// Emits one burst at the object's position.
    void Play();
    void Stop() { particles_.clear(); }
    bool IsPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& Live() const { return particles_; }

    void Update() override;

private:
    std::vector<Particle> particles_;
    Random rng_;
};

}  // namespace eng
