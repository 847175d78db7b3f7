/*
 * Follows one finger through the touch list and turns its path into a kick order. Update picks the
 * touch, converts it to canvas units and passes it to the start, dragging or finish handler
 * according to its phase. The handlers store the first and latest samples in points, and distance,
 * power, angle and action are computed from those two whenever they are asked for. isMouseWasDown
 * tells whether a finger is being followed, and isActionInProgress whether the current swipe has
 * already given its order, which keeps it to one order per swipe.
 */
#include "game/control/SwipeCursorKick.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

// Touch positions pass through screen -> world -> canvas in floats. A swipe drawn exactly along
// a border (250 units, 12 degrees) must fall on the side the player drew, so measures are
// rounded to a thousandth before they are compared or truncated.
constexpr double MEASURE_GRAIN = 1000.0;
// A measured length of 349.9998 becomes 350, so it does not count as past the 350 limit, nor as
// short of it.
double Snap(double v) {
    return std::round(v * MEASURE_GRAIN) / MEASURE_GRAIN;
}

// Powers are handed on as whole numbers, truncated; the tiny bias keeps 5.0 from becoming 4.
int TruncatePower(double v) {
    return static_cast<int>(v + 1e-6);
}

bool IsShown(const eng::SceneObject& o) {
    return !o.IsDestroyed() && o.ActiveInHierarchy() && o.visible;
}

}  // namespace

SwipeCursorKick::SwipeCursorKick(eng::SceneObject& owner) : eng::Component(owner) {}

void SwipeCursorKick::Start() {
    CursorEnabled(false);
}

// Update returns early while input is off, so the samples and the followed finger stay as they
// were. If that finger is gone when input returns, the swipe is dropped without a new order. The
// cursor reappears only with the next swipe start.
void SwipeCursorKick::IsEnable(bool value) {
    isEnable = value;
    if (!value) CursorEnabled(false);
}

// --- measures --------------------------------------------------------------------------------

double SwipeCursorKick::DistanceExact() const {
    if (!points[0] || !points[1]) return 0.0;
    const double dx = static_cast<double>(points[1]->point.x) - static_cast<double>(points[0]->point.x);
    const double dy = static_cast<double>(points[1]->point.y) - static_cast<double>(points[0]->point.y);
    return Snap(std::hypot(dx, dy));
}

float SwipeCursorKick::GetDistance() const {
    return static_cast<float>(DistanceExact());
}

// A length of 80 gives 1.6 and is raised to 2, 300 gives 6, and 600 gives 12 and is cut to 11.
// Lengths up to 100 therefore all share the minimum power.
double SwipeCursorKick::PowerExact() const {
    if (!points[0] || !points[1]) return POWER_BY_DEFAULT;
    const double d = DistanceExact();
    if (d < MIN_DISTANCE_FOR_BLOCK) return POWER_BY_DEFAULT;
    const double power = d * POWER_FACTOR;
    if (power < POWER_BY_DEFAULT) return POWER_BY_DEFAULT;
    return std::min(power, static_cast<double>(KICK_POWER_MAX));
}

float SwipeCursorKick::GetPower() const {
    return static_cast<float>(PowerExact());
}

// Finer than the power in the order: a length of 333 gives 6.66, shown as 66 on the bar but
// ordered as 6.
int SwipeCursorKick::GetPowerInPercent() const {
    return TruncatePower(PowerExact() * 10.0);
}

float SwipeCursorKick::GetAngle() const {
    if (!points[0] || !points[1]) return ANGLE_BY_DEFAULT;
    if (DistanceExact() < MIN_DISTANCE_FOR_BLOCK) return ANGLE_BLOCK_BY_DEFAULT;
    const double dx = static_cast<double>(points[1]->point.x) - static_cast<double>(points[0]->point.x);
    const double dy = static_cast<double>(points[1]->point.y) - static_cast<double>(points[0]->point.y);
    // -90 straight up, 0 level, +90 straight down; whichever way the finger went sideways.
    const double a = std::atan2(std::fabs(dx), dy) * 180.0 / std::numbers::pi - 90.0;
    // The sign is turned so that up is positive. A swipe of 300 sideways and 100 up gives a =
    // -71.6 + 53.1 only after the 90 is taken off, that is about -18.4, so the elevation is 18.4;
    // straight up gives 90 and is cut to 75.
    const double elevation = std::clamp(-a, -static_cast<double>(MAX_ANGLE), static_cast<double>(MAX_ANGLE));
    return static_cast<float>(Snap(elevation));
}

CharacterAction SwipeCursorKick::GetAction(float angle) const {
    // Tested before the angle, because a tap has angle 0 and would otherwise pass as a jump kick.
    // Downward swipes have negative angles and so are jump kicks too.
    if (DistanceExact() < MIN_DISTANCE_FOR_BLOCK) return CharacterAction::BLOCK;
    if (angle < JUMP_KICK_MAX_ANGLE) return CharacterAction::BASE_JUMP_KICK;
    return CharacterAction::BASE_KICK;
}

bool SwipeCursorKick::IsPowerfulKick() const {
    if (!points[0] || !points[1]) return false;
    // The time runs to the latest sample, and the limit is strict: 139 ms is powerful, 140 ms is
    // not.
    return points[1]->time - points[0]->time < POWERFUL_SWIPE_TIME_VALUE;
}

// --- zone --------------------------------------------------------------------------------------

eng::Canvas* SwipeCursorKick::TheCanvas() const {
    return canvas ? canvas : gameObject().GetComponentInParent<eng::Canvas>();
}

bool SwipeCursorKick::IsOverlayTouch(eng::Vec2 p) const {
    const eng::Canvas* c = TheCanvas();
    auto inside = [&](const eng::SceneObject* o) {
        if (!o || !IsShown(*o)) return false;
        const auto* rect = o->GetComponent<eng::UiRect>();
        if (!rect) return false;
        eng::Vec2 bottomLeft, topRight;
        rect->WorldCorners(bottomLeft, topRight);
        // The corners are brought into the units of p before they are compared.
        if (c) {
            bottomLeft = c->WorldToCanvas(bottomLeft);
            topRight = c->WorldToCanvas(topRight);
        }
        const float left = std::min(bottomLeft.x, topRight.x), right = std::max(bottomLeft.x, topRight.x);
        const float bottom = std::min(bottomLeft.y, topRight.y), top = std::max(bottomLeft.y, topRight.y);
        // Strict on all four sides, so a point exactly on an overlay's edge still belongs to the
        // swipe area.
        return left < p.x && p.x < right && bottom < p.y && p.y < top;
    };
    for (const eng::SceneObject* o : overlays)
        if (inside(o)) return true;
    for (const std::string& tag : overlayTags) {
        scene().FindAllWithTag(tag, tagged_);
        for (const eng::SceneObject* o : tagged_)
            if (inside(o)) return true;
    }
    if (interfaceBlocksSwipe) {
        eng::Engine& engine = eng::Engine::Instance();
        // The interface is searched in screen positions, so the canvas point is converted back. A
        // hit on the swipe area's own object is ignored, or it would block its own swipes.
        const eng::Vec2 screen = c ? c->CanvasToScreen(p) : engine.ScreenInfo().WorldToScreen(p);
        if (const eng::SceneObject* hit = engine.Ui().Hit(engine.Scenes(), screen);
            hit && hit != &gameObject())
            return true;
    }
    return false;
}

bool SwipeCursorKick::IsInSwipeZone(eng::Vec2 p) const {
    if (IsOverlayTouch(p)) return false;
    if (const auto* area = gameObject().GetComponent<eng::UiRect>()) {
        const eng::Canvas* c = TheCanvas();
        const eng::Vec2 world = c ? c->CanvasToWorld(p) : p;
        return area->ContainsWorldPoint(world);
    }
    return true;
}

// --- per frame -----------------------------------------------------------------------------------

const eng::Touch* SwipeCursorKick::GetTargetTouch(const std::vector<eng::Touch>& touches) const {
    if (touches.empty()) return nullptr;
    // During a swipe other fingers are ignored. A null result tells Update that the followed
    // finger has vanished.
    if (isMouseWasDown) {
        for (const eng::Touch& t : touches)
            if (t.fingerId == followedFinger_) return &t;
        return nullptr;
    }
    // A finger that lands in the zone now wins over one that merely rests there.
    const eng::Touch* firstInZone = nullptr;
    for (const eng::Touch& t : touches) {
        if (!IsInSwipeZone(GetFingerPostion(t))) continue;
        if (t.phase == eng::TouchPhase::Began) return &t;
        if (!firstInZone) firstInZone = &t;
    }
    // The fallback touch may lie outside the zone. It starts nothing, because Update checks the
    // zone again before a swipe begins.
    return firstInZone ? firstInZone : &touches.front();
}

eng::Vec2 SwipeCursorKick::GetFingerPostion(const eng::Touch& touch) const {
    const eng::Canvas* c = TheCanvas();
    return c ? c->ScreenToCanvas(touch.position)
             : eng::Engine::Instance().ScreenInfo().ScreenToWorld(touch.position);
}

void SwipeCursorKick::Update() {
    if (!isEnable) return;
    eng::Engine& engine = eng::Engine::Instance();
    const std::vector<eng::Touch>& touches = engine.InputState().Touches();

    const eng::Touch* touch = GetTargetTouch(touches);
    if (isMouseWasDown && !touch) {
        // The followed finger vanished without lifting (input cleared, focus lost): drop the
        // swipe rather than leave it hanging, and look at the other fingers afresh.
        isMouseWasDown = false;
        // No order is given and the last sample stays, but the end callback still runs.
        // isMouseWasDown is already false here, so the next search considers every finger.
        HandleSwipeFinish(false, std::nullopt);
        touch = GetTargetTouch(touches);
    }
    if (!touch) return;

    const eng::Vec2 point = GetFingerPostion(*touch);
    const eng::Vec2 world = engine.ScreenInfo().ScreenToWorld(touch->position);
    switch (touch->phase) {
        case eng::TouchPhase::Began:
            // Only a finger that lands in the zone starts a swipe; one that slides in from outside
            // never does.
            if (!isMouseWasDown && IsInSwipeZone(point)) {
                isMouseWasDown = true;
                followedFinger_ = touch->fingerId;
                HandleSwipeStart(world, point);
            }
            break;
        case eng::TouchPhase::Moved:
            // Passing over a button does not count, but the swipe goes on.
            if (isMouseWasDown && !IsOverlayTouch(point)) HandleSwipeDragging(world, point);
            break;
        case eng::TouchPhase::Ended:
            if (isMouseWasDown) {
                isMouseWasDown = false;
                HandleSwipeFinish(true, point);
            }
            break;
        case eng::TouchPhase::Canceled:
            if (isMouseWasDown) {
                isMouseWasDown = false;
                // Cancelling gives no new order, but one already given while dragging is not taken
                // back.
                HandleSwipeFinish(false, point);
            }
            break;
        case eng::TouchPhase::Stationary:
            break;
    }
}

void SwipeCursorKick::HandleSwipeStart(eng::Vec2 world, eng::Vec2 canvasPoint) {
    CursorEnabled(true);
    if (cursor) cursor->SetWorldPosition(world);
    // Clearing the latest sample too keeps the old swipe's end from being measured against the new
    // start.
    points = {};
    points[0] = SwipePoint{canvasPoint, TimeUtils::GetCurrentTimeInMillis()};
    // A new swipe has ordered nothing yet, whatever became of the last one.
    isActionInProgress = false;
    if (swipeStartDelegate) swipeStartDelegate();
}

void SwipeCursorKick::HandleSwipeDragging(eng::Vec2 world, eng::Vec2 canvasPoint) {
    if (cursor) {
        // At 60 frames a second the cursor covers a third of the remaining way per frame. From
        // 0.05 seconds a frame the share is 1, and the clamp keeps it from overshooting the
        // finger.
        const float f = std::clamp(CURSOR_FOLLOW_SPEED * eng::Time().DeltaTime(), 0.0f, 1.0f);
        const eng::Vec2 at = cursor->WorldPosition();
        cursor->SetWorldPosition(at + (world - at) * f);
        cursor->SetDepth(cursor->Depth() * (1.0f - f));
    }
    // Stored before the callbacks below, since every measure they pass on reads this sample.
    points[1] = SwipePoint{canvasPoint, TimeUtils::GetCurrentTimeInMillis()};
    if (progress) progress(GetPowerInPercent());

    // Exactly 350 units is not enough here; such a swipe is ordered on release. The flag stops
    // later frames from ordering again, and the first order is followed by a refinement in the
    // same frame.
    if (DistanceExact() > MIN_DISTANCE_ACTION && !isActionInProgress) {
        isActionInProgress = true;
        const float angle = GetAngle();
        if (actionDelegate)
            actionDelegate(GetAction(angle), angle, TruncatePower(PowerExact()), IsPowerfulKick());
    }
    if (isActionInProgress && updatedKickDataDelegate)
        updatedKickDataDelegate(GetAngle(), TruncatePower(PowerExact()), IsPowerfulKick());
}

void SwipeCursorKick::HandleSwipeFinish(bool needAction, std::optional<eng::Vec2> release) {
    followedFinger_ = -1;
    CursorEnabled(false);
    // The lift point replaces the last drag sample, so a quick flick without any drag frame still
    // has a length and an angle.
    if (release && points[0]) points[1] = SwipePoint{*release, TimeUtils::GetCurrentTimeInMillis()};
    // Reached by taps and short swipes. A swipe already ordered gets no further refinement from
    // its release point.
    if (needAction && !isActionInProgress && points[0]) {
        const float angle = GetAngle();
        if (actionDelegate)
            actionDelegate(GetAction(angle), angle, TruncatePower(PowerExact()), IsPowerfulKick());
    }
    if (swipeEndDelegate) swipeEndDelegate();
    isActionInProgress = false;
}

void SwipeCursorKick::CursorEnabled(bool enabled) {
    if (!cursor) return;
    cursor->visible = enabled;
    if (auto* trail = cursor->GetComponent<eng::Trail>()) {
        trail->emitting = enabled;
        trail->lifetime = enabled ? CURSOR_TRAIL_LIFETIME : 0.0f;
        // Drops the old points, so the next swipe does not begin with a trail left from the last
        // one.
        if (!enabled) trail->Clear();
    }
}

}  // namespace sky
