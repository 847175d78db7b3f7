#pragma once
// A list in a viewport, vertical (the default) or horizontal.
//
// The list's object is the viewport: a UiRect (the visible window, a raycast target) and
// ClipChildren, both added when missing. Its child "Content" holds the items, laid out from the
// top down (a horizontal list: from the left to the right) with `spacing` between them; each
// item's length along the list is its UiRect's height (width; 100 without one). A finger that
// goes down inside the viewport and moves more than a few pixels drags the content; the scroll
// offset is kept between 0 (first item at the start) and the content length minus the viewport's.
// On release the list glides on a little and slows down. A drag swallows the click of the button
// it started on. The mouse wheel over the viewport scrolls it too, a notch at a time, unless
// something in front (a dialog) lies under the pointer.
//
// The names speak of a vertical list: along a horizontal one "top" is the left end and a
// "height" a width (paddingTop, ItemTop, ContentHeight, ViewportHeight).
//
// Two ways to fill it:
// - plain: add children to Content() (or AddItem) and call Layout();
// - recycled: SetItemCount(count, itemHeight, create, bind) keeps only the rows that fit in the
//   viewport (plus two) and binds each to the data index it shows as the list scrolls.
//
// The list moves in real time, like every interface animation.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Tween.h"

namespace eng {

class UiRect;

class ScrollList : public Component {
public:
    enum class Axis { Vertical, Horizontal };

    using CreateFn = std::function<SceneObject&(SceneObject& content)>;
    using BindFn = std::function<void(SceneObject& item, int index)>;

    /// Makes the viewport of `viewportSize` (unless the object has a UiRect) and the content.
    explicit ScrollList(SceneObject& owner, Vec2 viewportSize = {600, 800});

    /// Set before filling the list (a change takes effect at the next Layout or SetItemCount).
    Axis axis = Axis::Vertical;
    float spacing = 10.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    /// Glide on after a release.
    bool inertia = true;
    /// Share of the glide speed left after one second.
    float decelerationRate = 0.135f;
    /// Screen pixels a finger must move before a press becomes a drag.
    float dragThreshold = 12.0f;
    /// Content units one wheel notch scrolls.
    float wheelStep = 160.0f;

    SceneObject& Content() const { return *content_; }
    /// A new item object of `height` at the end of a plain list (call Layout() when done).
    SceneObject& AddItem(const std::string& name, float height);
    /// Places the active children of Content() top down and updates the content height.
    void Layout();

    /// Switches to recycled rows. `create` makes one row under the content (it gets a UiRect of
    /// the item height if it has none); `bind` fills a row for a data index.
    void SetItemCount(int count, float itemHeight, CreateFn create, BindFn bind);
    /// Binds every visible row again (the data behind them changed).
    void RefreshItems();
    /// Number of items (children laid out, or the recycled count).
    int ItemCount() const;

    float ContentHeight() const { return contentHeight_; }
    float ViewportHeight() const;
    /// 0 at the top; grows as the content moves up.
    float ScrollOffset() const { return offset_; }
    float MaxScrollOffset() const;
    /// Sets the offset, clamped to 0..MaxScrollOffset(); stops any glide.
    void SetScrollOffset(float offset);
    /// Brings item `index` (clamped to the list) to the top of the viewport, as far as the ends
    /// allow; animated over `seconds` when positive.
    void ScrollTo(int index, float seconds = 0.0f);
    /// Offset of item `index`'s top edge below the content top (paddingTop for item 0).
    float ItemTop(int index) const;

    bool IsDragging() const { return dragging_; }
    /// Whether a touch of `finger` has become (or, by its current position, is becoming) a drag
    /// of this list, so that the button under it must not click.
    bool SwallowsClick(int finger) const;
    float Velocity() const { return velocity_; }

    void Update() override;

private:
    void Place();
    void PlaceRecycled();
    bool Horizontal() const { return axis == Axis::Horizontal; }
    /// Where an item whose start lies `start` along the list from the content's origin sits.
    Vec2 ItemPosition(const SceneObject& item, float start, float length) const;
    /// A screen point's distance along the list, growing the way the offset does as the finger
    /// drags the content on (up in a vertical list, to the left in a horizontal one).
    float LocalAlong(Vec2 screen) const;
    void EnsureRows();
    void OnWheel(Vec2 notches, Vec2 screen);

    UiRect* rect_;
    SceneObject* content_;
    float contentHeight_ = 0.0f;
    float offset_ = 0.0f;
    float velocity_ = 0.0f;  // content units per second, positive = offset grows

    // tracking one finger
    int finger_ = -1;
    Vec2 pressScreen_;
    float lastY_ = 0.0f;
    bool dragging_ = false;
    TweenHandle scrollTween_;
    /// Where the wheel's glide is heading, so quick notches add up.
    float wheelTarget_ = 0.0f;

    // recycled rows
    bool recycled_ = false;
    int itemCount_ = 0;
    float itemHeight_ = 100.0f;
    CreateFn create_;
    BindFn bind_;
    struct Row {
        SceneObject* object;
        int index;
    };
    std::vector<Row> rows_;
};

}  // namespace eng
