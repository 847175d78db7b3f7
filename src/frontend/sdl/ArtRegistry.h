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
class Animator;
class SceneObject;
}  // namespace eng

namespace sky::sdl {

class Painter;

/// What a drawing of a picture depended on, beyond its sprite and place. The renderer keeps a
/// finished image of a picture and shows it again while nothing it depended on has changed, so
/// the art reads the changeable inputs through ArtContext's accessors, which note them here.
struct ArtUsage {
    bool clock = false;      ///< game or real time: the picture changes every frame
    bool ambient = false;    ///< the arena's ambient loop phase
    bool world = false;      ///< the world-to-pixels transform (pictures laid out in world units)
    bool viewport = false;   ///< the viewport rectangle (pictures that fill the view)
    bool animState = false;  ///< the object's Animator state
    bool animTime = false;   ///< the object's Animator time within its state
    bool palette = false;    ///< the object's Palette
    /// The Animator time in pose steps (see ArtContext::AnimPose), looping or held at the end.
    /// A posed figure is also placed to the whole pixel, so one image serves wherever it stands.
    bool animPose = false;
    bool poseLooping = false;
    /// A blink of the clock (see ArtContext::Every): its period, length and offset.
    bool pulse = false;
    double pulsePeriod = 0.0, pulseLength = 0.0, pulseOffset = 0.0;
    /// A looping animation on the clock (see ArtContext::Loop): its period and steps.
    bool loop = false;
    double loopPeriod = 0.0;
    int loopSteps = 0;
    void Merge(const ArtUsage& o);
};

/// What a picture is drawn with.
class ArtContext {
public:
    /// How many steps the ambient loop has, and how many it takes per second of game time.
    static constexpr int kAmbientSteps = 6;
    static constexpr double kAmbientStepsPerSecond = 8.0;

    ArtContext(Painter& painter, const eng::Affine& picture, const eng::Affine& world, eng::Vec2 size)
        : painter(painter), picture(picture), size(size), world_(world) {}

    Painter& painter;
    /// Picture space (unit square) to drawable pixels; the painter starts with this transform.
    eng::Affine picture;
    /// The sprite rectangle in the object's local units.
    eng::Vec2 size{1, 1};
    eng::Color tint = eng::Color::White();
    eng::Sprite::Fill fillMode = eng::Sprite::Fill::None;
    float fill = 1.0f;
    float param = 0.0f;
    /// The object carrying the sprite (its Palette and Animator); null in isolated draws.
    const eng::SceneObject* object = nullptr;
    /// Where the drawing notes what it read (null: nobody asks).
    ArtUsage* usage = nullptr;

    /// Game time (animations that follow the match), seconds.
    double Time() const;
    /// Real time (interface pulses that go on while the game stands still), seconds.
    double RealTime() const;
    /// Where the arena's ambient loop is, 0..1 in kAmbientSteps steps: a crowd that bobs, lights
    /// that shimmer. It follows game time, so it stands still with the game.
    float AmbientPhase() const;
    /// World units to drawable pixels (for pictures laid out in world positions, like the stands).
    const eng::Affine& World() const;
    /// The drawable area of the game, in pixels (the sky fills it whatever the sprite rectangle).
    const eng::Rect& ViewportPixels() const;
    /// The object's Animator (null without one) and how far it is into its state.
    const eng::Animator* Anim() const;
    float AnimTime() const;
    /// How far the object's Animator is into its state, wrapped into one loop (`looping`) or held
    /// at the end, in steps of 1/kPoseStepsPerSecond of the clip: a figure posed from it is kept
    /// as one image per step and pose.
    float AnimPose(bool looping) const;
    static constexpr double kPoseStepsPerSecond = 20.0;
    static constexpr float kMinPoseSteps = 6.0f;
    static constexpr float kMaxPoseSteps = 24.0f;
    /// The pose step of an Animator, 0..1 (what AnimPose answers).
    static float PoseStep(const eng::Animator& anim, bool looping);
    /// True for the last `length` seconds of every `period` seconds of game time (shifted by
    /// `offset`): a blink, without making the picture follow the clock frame by frame.
    bool Every(double period, double length, double offset) const;
    static bool PulseAt(double gameTime, double period, double length, double offset);
    /// Where a looping animation of `period` seconds of game time is, 0..1 in `steps` steps: its
    /// frames come round again, so each step's image is painted once and shown every loop.
    float Loop(double period, int steps) const;
    static int LoopStepAt(double gameTime, double period, int steps);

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

    // --- set by whoever draws -------------------------------------------------------------------
    void SetClocks(double gameTime, double realTime) {
        time_ = gameTime;
        realTime_ = realTime;
    }
    void SetWorld(const eng::Affine& world) { world_ = world; }
    void SetViewportPixels(const eng::Rect& rect) { viewportPixels_ = rect; }
    /// The ambient step the drawing shows, 0..kAmbientSteps-1.
    void SetAmbientStep(int step) { ambientStep_ = step; }
    /// The ambient step for a game time.
    static int AmbientStepAt(double gameTime);

private:
    eng::Affine world_;
    eng::Rect viewportPixels_{0, 0, 1, 1};
    double time_ = 0.0;
    double realTime_ = 0.0;
    int ambientStep_ = 0;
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
