#pragma once
// Turns one finger swipe on the match screen into a kick order: which action, at which angle,
// with which power, and whether it is a powerful kick. It also reports the swipe's start and end
// and a running power for the power bar, and draws a glowing cursor with a trail under the
// finger. It knows nothing of characters: SwipeCharacterControl wires its notifications to one.
//
// The component sits on the swipe area object (an eng::UiRect under an eng::Canvas). Samples are
// taken in the canvas's local units (court units, origin at the centre) and timed by the device
// clock, so a swipe measures the same on every screen size and replays the same headless.
//
// Reading a swipe (start = first sample, current = latest sample, d = their distance):
// - a tap (d < 50) is a block with angle 0 and power 2;
// - power = d x 0.02, at least 2 and at most 11 (reached at d = 550);
// - angle = the swipe's elevation above the horizontal, left or right alike, within +-75;
//   flatter than 12 degrees is a jump kick, 12 or steeper a ground kick;
// - powerful when the order point is reached in under 140 ms.
// A long swipe is ordered while the finger is still moving, the moment it passes 350 units, and
// every later drag frame refines that order; a shorter one is ordered on release.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/SharedTypes.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Canvas;
class Trail;
struct Touch;
}  // namespace eng

namespace sky {

class SwipeCursorKick : public eng::Component {
public:
    /// One sample of the swipe.
    struct SwipePoint {
        eng::Vec2 point;    ///< canvas units
        std::int64_t time;  ///< device clock, milliseconds since 1970-01-01 UTC
    };

    static constexpr double POWER_FACTOR = 0.02;
    static constexpr float KICK_POWER_MAX = 11.0f;
    static constexpr float MAX_ANGLE = 75.0f;
    static constexpr int POWER_BY_DEFAULT = 2;
    static constexpr float ANGLE_BY_DEFAULT = -5.0f;
    static constexpr float ANGLE_BLOCK_BY_DEFAULT = 0.0f;
    static constexpr float MIN_DISTANCE_FOR_BLOCK = 50.0f;
    static constexpr float MIN_DISTANCE_ACTION = 350.0f;
    static constexpr float JUMP_KICK_MAX_ANGLE = 12.0f;
    static constexpr std::int64_t POWERFUL_SWIPE_TIME_VALUE = 140;
    /// Share of the remaining way the cursor catches up with the finger per second of game time.
    static constexpr float CURSOR_FOLLOW_SPEED = 20.0f;
    /// Seconds a trail point lasts while the cursor is shown.
    static constexpr float CURSOR_TRAIL_LIFETIME = 2.0f;

    explicit SwipeCursorKick(eng::SceneObject& owner);

    /// Index 0: where the swipe began; index 1: the latest sample (empty until the first drag or
    /// the release). Renewed at every swipe start.
    std::array<std::optional<SwipePoint>, 2> points;
    /// The cursor object (a sprite and an eng::Trail); may be null.
    eng::SceneObject* cursor = nullptr;
    /// The canvas whose units the samples use; the nearest canvas above the object when null.
    eng::Canvas* canvas = nullptr;
    /// Interface elements laid over the swipe area (objects with an eng::UiRect). A touch
    /// strictly inside one that exists and is shown is not a swipe touch.
    std::vector<eng::SceneObject*> overlays;
    /// Overlays found by tag each time they are needed (elements built by others, or later).
    std::vector<std::string> overlayTags;
    /// Any interface element that takes pointers (a panel, a dialog) counts as an overlay too, so
    /// tapping the in-match settings or a dialog never kicks.
    bool interfaceBlocksSwipe = true;

    std::function<void()> swipeStartDelegate;
    std::function<void()> swipeEndDelegate;
    /// Running power x 10 while dragging (20 ... 110).
    std::function<void(int)> progress;
    /// The kick order: action, angle, power, powerful.
    std::function<void(CharacterAction, float, int, bool)> actionDelegate;
    /// Refinement of the order already given in this swipe: angle, power, powerful.
    std::function<void(float, int, bool)> updatedKickDataDelegate;

    bool isMouseWasDown = false;
    bool isEnable = true;
    bool isActionInProgress = false;

    /// Switches input on or off; off also hides the cursor. A swipe in progress is kept.
    void IsEnable(bool value);

    // --- measures of the current swipe ---------------------------------------------------------
    float GetAngle() const;
    float GetPower() const;
    int GetPowerInPercent() const;
    CharacterAction GetAction(float angle) const;
    bool IsPowerfulKick() const;
    /// Distance between the first and the latest sample (0 without both).
    float GetDistance() const;

    // --- zone ------------------------------------------------------------------------------------
    /// Where a swipe may begin: inside the swipe area's own rectangle (when it has one) and not
    /// strictly inside a shown overlay.
    bool IsInSwipeZone(eng::Vec2 canvasPoint) const;
    /// Strictly inside a shown overlay, or on an interface element that takes pointers.
    bool IsOverlayTouch(eng::Vec2 canvasPoint) const;

    void Start() override;
    void Update() override;

private:
    const eng::Touch* GetTargetTouch(const std::vector<eng::Touch>& touches) const;
    /// The touch's screen position in the canvas's units.
    eng::Vec2 GetFingerPostion(const eng::Touch& touch) const;
    eng::Canvas* TheCanvas() const;

    void HandleSwipeStart(eng::Vec2 world, eng::Vec2 canvasPoint);
    void HandleSwipeDragging(eng::Vec2 world, eng::Vec2 canvasPoint);
    /// Ends the swipe. `needAction` orders a swipe that has not been ordered yet; `release` is
    /// the last sample when the finger is still known.
    void HandleSwipeFinish(bool needAction, std::optional<eng::Vec2> release);
    void CursorEnabled(bool enabled);
    /// Distance of the samples as a double, with the float dust of the screen-to-canvas
    /// conversions rounded away.
    double DistanceExact() const;
    double PowerExact() const;

    int followedFinger_ = -1;
    // The objects of an overlay tag, kept from touch to touch: every frame of a swipe asks.
    mutable std::vector<eng::SceneObject*> tagged_;
};

}  // namespace sky
