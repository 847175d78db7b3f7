#pragma once
// The procedural art: picture path -> draw function.
//
// Every picture the game names is drawn by code. A draw function gets the painter set up for the
// sprite's "picture space" (the unit square, x right, y up, (0,0) the bottom-left corner of the
// sprite rectangle), so rotation, mirroring and scale come from the scene for free. Paths match
// case-insensitively; an unknown path is logged once and draws nothing.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Affine.h"
#include "platform/core/Math.h"
#include "platform/scene/Drawables.h"

namespace eng {
class SceneObject;
}

namespace sky::sdl {

class Painter;

/// What a picture is drawn with.
struct ArtContext {
    Painter& painter;
    /// Picture space (unit square) to drawable pixels; the painter starts with this transform.
    eng::Affine picture;
    /// World units to drawable pixels (for pictures laid out in world positions, like the stands).
    eng::Affine world;
    /// The sprite rectangle in the object's local units.
    eng::Vec2 size{1, 1};
    eng::Color tint = eng::Color::White();
    eng::Sprite::Fill fillMode = eng::Sprite::Fill::None;
    float fill = 1.0f;
    float param = 0.0f;
    /// The object carrying the sprite (its Palette and Animator); null in isolated draws.
    const eng::SceneObject* object = nullptr;
    /// Game time (animations that follow the match) and real time (interface pulses), seconds.
    double time = 0.0;
    double realTime = 0.0;
    /// The drawable area of the game, in pixels (the sky fills it whatever the sprite rectangle).
    eng::Rect viewportPixels{0, 0, 1, 1};

    /// Picture space scaled to the sprite's local units: (0,0)..(size.x, size.y), so circles stay
    /// round and radii read in the units the game sized the sprite with.
    eng::Affine LocalSpace() const;
    /// A square design space of `units` across, centred in the sprite (icons).
    eng::Affine IconSpace(float units = 100.0f) const;
    /// The same centre and size as the picture but without its rotation (light from above).
    eng::Affine Upright() const;
    /// Palette colour of the object, or the fallback.
    eng::Color PaletteColor(const std::string& key, eng::Color fallback) const;
    float PaletteValue(const std::string& key, float fallback) const;
};

using ArtFn = std::function<void(const ArtContext&)>;

class ArtRegistry {
public:
    /// Every picture of the game's catalogue.
    static const ArtRegistry& Default();

    /// Adds a picture. `handlesFill`: the picture draws its own fill amount (bars, arcs); the
    /// renderer clips other pictures to their horizontal or vertical fill.
    void Add(std::string_view path, ArtFn fn, bool handlesFill = false);
    bool Has(std::string_view path) const;
    bool HandlesFill(std::string_view path) const;
    /// Draws the picture; false (logged once per path) when the path is unknown.
    bool Draw(std::string_view path, const ArtContext& ctx) const;
    /// Every registered path as the catalogue writes it, sorted.
    std::vector<std::string> Paths() const;

private:
    struct Entry {
        std::string path;  // as first registered, for listings
        ArtFn fn;
        bool handlesFill = false;
    };
    const Entry* Find(std::string_view path) const;

    std::unordered_map<std::string, Entry> entries_;
    mutable std::mutex reportedMutex_;
    mutable std::set<std::string> reported_;
};

// The catalogue, one function per family (ArtCourt.cpp, ArtBall.cpp, ...).
void RegisterCourtArt(ArtRegistry& r);
void RegisterBallArt(ArtRegistry& r);
void RegisterCharacterArt(ArtRegistry& r);
void RegisterInterfaceArt(ArtRegistry& r);
void RegisterIconArt(ArtRegistry& r);
void RegisterShellArt(ArtRegistry& r);

}  // namespace sky::sdl
