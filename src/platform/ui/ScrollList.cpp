/*
 * Scrolls a content object behind a clipping viewport. Drag, wheel, glide and ScrollTo all work by
 * changing offset_, clamping it to the scroll range and calling Place, which moves the content
 * and, in recycled mode, gives the rows their data indices. Each Update handles the wheel first,
 * then the tracked finger, then the glide left after a release. Both velocity_ and scrollTween_
 * can move the list on their own; SetScrollOffset stops both, so a new press, wheel step or
 * ScrollTo calls it first. The range comes from contentHeight_, so a list must be filled and laid
 * out before it can scroll.
 */
#include "platform/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {
constexpr float kDefaultItemHeight = 100.0f;
// Below this speed (content units per second) a glide stops.
constexpr float kMinGlideSpeed = 5.0f;

// Seconds a wheel notch takes to glide to its place.
constexpr float kWheelGlideSeconds = 0.15f;

float LengthOf(const SceneObject& o, bool horizontal, float fallback) {
    const auto* r = o.GetComponent<UiRect>();
    return r ? (horizontal ? r->size.x : r->size.y) : fallback;
}
/// Share of the item's length from its start (top or left edge) to its pivot.
float StartToPivot(const SceneObject& o, bool horizontal) {
    const auto* r = o.GetComponent<UiRect>();
    if (!r) return 0.5f;
    // The pivot's y counts from the bottom edge, the list from the top: a pivot.y of 0.25 lies
    // 0.75 of the height below the start.
    return horizontal ? r->pivot.x : 1.0f - r->pivot.y;
}
}  // namespace

ScrollList::ScrollList(SceneObject& owner, Vec2 viewportSize) : Component(owner) {
    rect_ = owner.GetComponent<UiRect>();
    if (!rect_) rect_ = &owner.AddComponent<UiRect>(viewportSize);
    rect_->raycastTarget = true;
    if (!owner.GetComponent<ClipChildren>()) owner.AddComponent<ClipChildren>();
    content_ = owner.FindChild("Content");
    if (!content_) content_ = &owner.GetScene().CreateObject("Content", &owner);
    Place();
}

float ScrollList::ViewportHeight() const {
    return Horizontal() ? rect_->size.x : rect_->size.y;
}
float ScrollList::MaxScrollOffset() const {
    // Content of 1500 in a viewport of 800 gives 700; content shorter than the viewport gives 0,
    // so it cannot scroll.
    return std::max(0.0f, contentHeight_ - ViewportHeight());
}

int ScrollList::ItemCount() const {
    if (recycled_) return itemCount_;
    int n = 0;
    // The same filter as in Layout and ItemTop, so an index means the same item in all three.
    // Destroyed children can still be in the list and must be skipped.
    for (const auto& ch : content_->Children())
        if (ch->ActiveSelf() && !ch->IsDestroyed()) ++n;
    return n;
}

SceneObject& ScrollList::AddItem(const std::string& name, float height) {
    SceneObject& item = scene().CreateObject(name, content_);
    // The size across the list is copied from the viewport now and does not follow later changes
    // to it.
    item.AddComponent<UiRect>(Horizontal() ? Vec2{height, rect_->size.y} : Vec2{rect_->size.x, height});
    return item;
}

void ScrollList::Layout() {
    if (recycled_) {
        EnsureRows();
        Place();
        return;
    }
    float y = paddingTop;
    int n = 0;
    for (const auto& ch : content_->Children()) {
        if (!ch->ActiveSelf() || ch->IsDestroyed()) continue;
        // Spacing goes between items only: three items of 100 with spacing 10 and no padding start
        // at 0, 110 and 220, and the content is 320 long.
        if (n > 0) y += spacing;
        const float h = LengthOf(*ch, Horizontal(), kDefaultItemHeight);
        ch->SetLocalPosition(ItemPosition(*ch, y, h));
        y += h;
        ++n;
    }
    contentHeight_ = y + paddingBottom;
    // The content may have become shorter, which can leave the old offset beyond the new end.
    offset_ = Clamp(offset_, 0.0f, MaxScrollOffset());
    Place();
}

float ScrollList::ItemTop(int index) const {
    if (recycled_) return paddingTop + static_cast<float>(std::max(index, 0)) * (itemHeight_ + spacing);
    float y = paddingTop;
    int n = 0;
    for (const auto& ch : content_->Children()) {
        if (!ch->ActiveSelf() || ch->IsDestroyed()) continue;
        if (n == index) return y;
        y += LengthOf(*ch, Horizontal(), kDefaultItemHeight) + spacing;
        ++n;
    }
    // An index that matches no item ends up here, past the last item and its spacing; ScrollTo
    // clamps its index beforehand.
    return y;
}

void ScrollList::SetItemCount(int count, float itemHeight, CreateFn create, BindFn bind) {
    recycled_ = true;
    itemCount_ = std::max(count, 0);
    itemHeight_ = itemHeight > 0.0f ? itemHeight : kDefaultItemHeight;
    create_ = std::move(create);
    bind_ = std::move(bind);
    for (auto& r : rows_) r.index = -1;  // every row is bound afresh
    EnsureRows();
    offset_ = Clamp(offset_, 0.0f, MaxScrollOffset());
    Place();
}

void ScrollList::RefreshItems() {
    if (!recycled_) return;
    // No data index is -1, so PlaceRecycled sees a mismatch and binds each row it shows again.
    for (auto& r : rows_) r.index = -1;
    Place();
}

void ScrollList::EnsureRows() {
    const int n = itemCount_;
    contentHeight_ = paddingTop + static_cast<float>(n) * itemHeight_ +
                     static_cast<float>(std::max(n - 1, 0)) * spacing + paddingBottom;
    const float stride = itemHeight_ + spacing;
    // The two extra rows cover those cut off at the edges. A viewport of 800 with items of 100 and
    // spacing 10 has a stride of 110, so 8 + 2 = 10 rows are enough for any count.
    const int fit = static_cast<int>(std::ceil(ViewportHeight() / stride)) + 2;
    const int needed = std::min(n, fit);
    // The pool only grows: rows from an earlier call stay in use, and `create` runs just for the
    // ones lacking. Without a `create` no rows are added.
    while (static_cast<int>(rows_.size()) < needed && create_) {
        SceneObject& row = create_(*content_);
        if (row.Parent() != content_) row.SetParent(content_);
        if (!row.GetComponent<UiRect>())
            row.AddComponent<UiRect>(Horizontal() ? Vec2{itemHeight_, rect_->size.y}
                                                  : Vec2{rect_->size.x, itemHeight_});
        rows_.push_back({&row, -1});
    }
}

Vec2 ScrollList::ItemPosition(const SceneObject& item, float start, float length) const {
    // The position is that of the pivot, not of the edge: an item of 100 starting at 220 with a
    // centred pivot sits at 270 along the list, which is y = -270 in a vertical one.
    const float along = start + StartToPivot(item, Horizontal()) * length;
    return Horizontal() ? Vec2{along, 0.0f} : Vec2{0.0f, -along};
}

void ScrollList::Place() {
    const Rect r = rect_->LocalRect();
    // The content's origin is the list's start (top or left edge) when the offset is 0.
    if (Horizontal())
        content_->SetLocalPosition({r.Left() - offset_, r.y + 0.5f * r.h});
    else
        content_->SetLocalPosition({r.x + 0.5f * r.w, r.Top() + offset_});
    if (recycled_) PlaceRecycled();
}

void ScrollList::PlaceRecycled() {
    const float stride = itemHeight_ + spacing;
    // With a stride of 110 and no padding, an offset of 250 gives item 2, which starts at 220 and
    // is partly scrolled out. Inside the top padding the quotient is negative, hence the lower
    // bound of 0.
    const int first = std::max(0, static_cast<int>(std::floor((offset_ - paddingTop) / stride)));
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        Row& row = rows_[k];
        // Row k shows item first + k, so when `first` changes each row takes another index and is
        // bound again. `bind` must therefore overwrite whatever the row showed before.
        const int index = first + static_cast<int>(k);
        if (index >= itemCount_) {
            row.object->SetActive(false);
            // Forgetting the index makes the row bind again when it comes back into use.
            row.index = -1;
            continue;
        }
        row.object->SetActive(true);
        const float top = paddingTop + static_cast<float>(index) * stride;
        row.object->SetLocalPosition(ItemPosition(*row.object, top, itemHeight_));
        if (row.index != index) {
            row.index = index;
            if (bind_) bind_(*row.object, index);
        }
    }
}

void ScrollList::SetScrollOffset(float offset) {
    if (scrollTween_) Tweens(gameObject()).Stop(scrollTween_);
    scrollTween_ = {};
    velocity_ = 0.0f;
    offset_ = Clamp(offset, 0.0f, MaxScrollOffset());
    Place();
}

void ScrollList::ScrollTo(int index, float seconds) {
    const int last = std::max(ItemCount() - 1, 0);
    // Taking paddingTop off makes item 0 land on offset 0; other items keep that same gap to the
    // viewport's start, unless the end of the list stops them earlier.
    const float target = Clamp(ItemTop(Clamp(index, 0, last)) - paddingTop, 0.0f, MaxScrollOffset());
    if (seconds <= 0.0f) {
        SetScrollOffset(target);
        return;
    }
    // Stays in place but stops a running glide or tween, which would otherwise fight the new one
    // over offset_.
    SetScrollOffset(offset_);
    scrollTween_ = TweenValue(
        gameObject(), offset_, target, seconds,
        [this](float v) {
            // Clamped on each step, as the content length may change while the tween runs.
            offset_ = Clamp(v, 0.0f, MaxScrollOffset());
            Place();
        },
        TweenOptions().Eased(Ease::CubicOut));
}

// Measured in the space of the viewport, not of the content, so scrolling the content does not
// shift the finger's own coordinate.
float ScrollList::LocalAlong(Vec2 screen) const {
    const Vec2 local =
        gameObject().InverseTransformPoint(Engine::Instance().ScreenInfo().ScreenToWorld(screen));
    return Horizontal() ? -local.x : local.y;
}

void ScrollList::OnWheel(Vec2 notches, Vec2 screen) {
    if (!rect_->IsActiveAndEnabled() || !rect_->ContainsScreenPoint(screen)) return;
    Engine& engine = Engine::Instance();
    // Only when nothing in front of the list (a dialog) lies under the pointer.
    SceneObject* hit = engine.Ui().Hit(engine.Scenes(), screen);
    // A hit on the list itself or on anything inside it, such as a button in an item, counts as
    // the list's own.
    if (hit != &gameObject() && !(hit && hit->IsDescendantOf(gameObject()))) return;
    // Turning the wheel towards the player moves on through the list; a horizontal list also
    // takes a wheel tilted to the right.
    const float notchesOn = Horizontal() ? notches.x - notches.y : -notches.y;
    if (notchesOn == 0.0f) return;
    const bool gliding = scrollTween_ && Tweens(gameObject()).IsRunning(scrollTween_);
    // Notches during a wheel glide add up from its goal: with a step of 160, a second notch at
    // offset 60 aims for 320, not 220. This must be read before SetScrollOffset clears the tween
    // handle.
    const float from = gliding ? wheelTarget_ : offset_;
    const float target = Clamp(from + notchesOn * wheelStep, 0.0f, MaxScrollOffset());
    SetScrollOffset(offset_);
    // Already at the end in that direction, so there is nothing to animate.
    if (target == offset_) return;
    wheelTarget_ = target;
    scrollTween_ = TweenValue(
        gameObject(), offset_, target, kWheelGlideSeconds,
        [this](float v) {
            offset_ = Clamp(v, 0.0f, MaxScrollOffset());
            Place();
        },
        TweenOptions().Eased(Ease::QuadOut));
}

bool ScrollList::SwallowsClick(int finger) const {
    // Only the tracked finger can be swallowed. Once Update has handled its lift, finger_ is -1
    // and the answer for it is false.
    if (finger != finger_) return false;
    if (dragging_) return true;
    // dragging_ is set in Update, so a control asking earlier in the frame needs the touch's
    // current distance to get the right answer.
    for (const Touch& t : Engine::Instance().InputState().Touches())
        if (t.fingerId == finger) return Vec2::Distance(t.position, pressScreen_) > dragThreshold;
    return false;
}

void ScrollList::Update() {
    Engine& engine = Engine::Instance();
    const auto& touches = engine.InputState().Touches();
    const float dt = engine.Time().UnscaledDeltaTime();
    const Vec2 wheel = engine.InputState().WheelDelta();
    // The wheel is ignored while a finger holds the list.
    if (finger_ < 0 && (wheel.x != 0.0f || wheel.y != 0.0f))
        OnWheel(wheel, engine.InputState().WheelPosition());

    if (finger_ >= 0 &&
        std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == finger_; })) {
        // The finger vanished without lifting (focus loss): no glide.
        finger_ = -1;
        dragging_ = false;
        velocity_ = 0.0f;
    }

    for (const Touch& t : touches) {
        if (finger_ < 0) {
            if (t.phase != TouchPhase::Began || !rect_->IsActiveAndEnabled() ||
                !rect_->ContainsScreenPoint(t.position))
                continue;
            // Only when nothing in front of the list (a dialog) took the touch.
            SceneObject* hit = engine.Ui().Hit(engine.Scenes(), t.position);
            if (hit != &gameObject() && !(hit && hit->IsDescendantOf(gameObject()))) continue;
            finger_ = t.fingerId;
            pressScreen_ = t.position;
            lastY_ = LocalAlong(t.position);
            dragging_ = false;
            // A touch catches a gliding list and holds it where it is.
            SetScrollOffset(offset_);
            continue;
        }
        // Skips other fingers.
        if (t.fingerId != finger_ || t.phase == TouchPhase::Began) continue;

        const float y = LocalAlong(t.position);
        // Stays set until the finger is gone, so moving back to the starting point does not turn a
        // drag into a tap again.
        if (!dragging_ && Vec2::Distance(t.position, pressScreen_) > dragThreshold) dragging_ = true;
        if (dragging_) {
            const float dy = y - lastY_;
            // Only the offset is clamped; `dy` still feeds the velocity when the list is at its
            // end.
            offset_ = Clamp(offset_ + dy, 0.0f, MaxScrollOffset());
            Place();
            // Smoothed, so that a finger that rests before lifting leaves little speed.
            velocity_ = 0.5f * (velocity_ + dy / dt);
            // Only while dragging: the first drag step takes up the movement below the threshold
            // too, so the content stays under the finger from where it went down.
            lastY_ = y;
        }
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // A plain tap or a list without inertia stops here; otherwise the smoothed drag speed
            // carries on as the glide below, beginning in this same frame.
            if (!dragging_ || !inertia) velocity_ = 0.0f;
            finger_ = -1;
            dragging_ = false;
        }
    }

    if (finger_ < 0 && velocity_ != 0.0f) {
        const float next = offset_ + velocity_ * dt;
        offset_ = Clamp(next, 0.0f, MaxScrollOffset());
        // The power of dt makes the slowdown independent of the frame rate: at a rate of 0.135, a
        // speed of 1000 is down to 135 after one second, however many frames that took.
        velocity_ *= std::pow(decelerationRate, dt);
        // An offset that differs from `next` was cut by the clamp, so the list has reached an end
        // and the glide is over.
        if (offset_ != next || std::fabs(velocity_) < kMinGlideSpeed) velocity_ = 0.0f;
        Place();
    }
}

}  // namespace eng
