// Interface controls driven by real pointer input through the frame loop: buttons, switches,
// text fields, scroll lists, tweens and group alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Tween.h"
#include "support/EngineFixture.h"

namespace {

using eng::Vec2;

// Works interface controls the way a player does: fingers, text and keys are fed into the input
// state and the frame loop carries them to the controls. The shared fixture supplies a canvas, the
// conversion from local points to screen pixels and helpers for taps, drags and typing, and those
// helpers run frames themselves. Fixtures for single controls add the control and record its
// callbacks. The tests then read both the visible state and the recorded calls, since a control
// may look right and still report too often.
class UiTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Kept as a pointer because the scene owns the canvas; the tests that follow hang their
        // controls below it.
        canvas_ = &ActiveScene().CreateObject("Canvas");
        canvas_->AddComponent<eng::Canvas>();
    }

    eng::SceneObject& Canvas() { return *canvas_; }
    /// Screen pixels of a point given in an object's local units.
    Vec2 ScreenOf(const eng::SceneObject& o, Vec2 local = {}) {
        // Goes from local units to the world and from there to pixels, so positions and scales of
        // all parents are included.
        return Engine().ScreenInfo().WorldToScreen(o.TransformPoint(local));
    }
    /// Screen pixels of a canvas point.
    Vec2 CanvasPoint(Vec2 p) { return ScreenOf(*canvas_, p); }

    // Each of these helpers ends with a frame, so a control sees press, move and release one at a
    // time and never merged into one.
    void Press(Vec2 p) {
        Engine().InputState().FeedFingerDown(0, p);
        Frames(1);
    }
    void MoveTo(Vec2 p) {
        Engine().InputState().FeedFingerMove(0, p);
        Frames(1);
    }
    void Release(Vec2 p) {
        Engine().InputState().FeedFingerUp(0, p);
        Frames(1);
    }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
    /// A drag in `steps` frames, released where it ends.
    void Drag(Vec2 from, Vec2 to, int steps) {
        Press(from);
        // Starts at 1 so that the first move already leaves the start point, and the last lands
        // exactly on the end: with 4 steps the moves go to 25, 50, 75 and 100 percent. The release
        // then adds no motion of its own.
        for (int i = 1; i <= steps; ++i)
            MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Release(to);
    }
    void Type(const std::string& text) {
        Engine().InputState().FeedText(text);
        Frames(1);
    }
    void PressKey(eng::Key key) {
        // Down and up arrive in the same frame, so a control must react to the key being pressed
        // rather than to it being held.
        Engine().InputState().FeedKey(key, true);
        Engine().InputState().FeedKey(key, false);
        Frames(1);
    }

    eng::SceneObject* canvas_ = nullptr;
};

// --- Button --------------------------------------------------------------------------------------

class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        button_ = &eng::Button::Create(ActiveScene(), &Canvas(), "Play", {300, 100}, "PLAY", kTint);
        // Set away from the canvas centre, so a mistake in converting positions makes the taps
        // miss.
        button_->gameObject().SetLocalPosition({200, -100});
        button_->onClick = [this] { ++clicks_; };
    }
    eng::Sprite& Sprite() { return *button_->gameObject().GetComponent<eng::Sprite>(); }
    Vec2 Centre() { return ScreenOf(button_->gameObject()); }

    static constexpr eng::Color kTint = eng::Color::Hex(0x3D8BFF);
    eng::Button* button_ = nullptr;
    int clicks_ = 0;
};

TEST_F(ButtonTest, TapClicksOnceAndThePressedLookLastsWhileHeld) {
    Press(Centre());
    EXPECT_TRUE(button_->IsPressed());
    EXPECT_FLOAT_EQ(button_->gameObject().LocalScale().x, 0.95f);
    // The red part of the tint is above zero, so darkening has to show in it.
    EXPECT_LT(Sprite().tint.r, kTint.r) << "darker while held";
    EXPECT_FLOAT_EQ(Sprite().tint.a, kTint.a) << "the look never touches alpha";
    EXPECT_EQ(clicks_, 0) << "a press alone is no click";

    // Holding still must neither end the press nor turn it into a click.
    Frames(5);
    EXPECT_TRUE(button_->IsPressed());

    Release(Centre());
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(button_->IsPressed());
    EXPECT_FLOAT_EQ(button_->gameObject().LocalScale().x, 1.0f);
    EXPECT_EQ(Sprite().tint, kTint);

    // Later frames must not repeat the click from the finished touch.
    Frames(3);
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, APressThatLeavesTheButtonDoesNotClick) {
    // The 400 is added in screen pixels, after the conversion from canvas units.
    const Vec2 outside = Centre() + Vec2{400, 0};
    Press(Centre());
    MoveTo(outside);
    EXPECT_FALSE(button_->IsPressed()) << "the look goes with the finger";
    EXPECT_FLOAT_EQ(button_->gameObject().LocalScale().x, 1.0f);
    Release(outside);
    EXPECT_EQ(clicks_, 0);

    // Sliding off and back on before lifting is still a click, as on a phone.
    Press(Centre());
    MoveTo(outside);
    MoveTo(Centre() + Vec2{10, 0});
    EXPECT_TRUE(button_->IsPressed());
    Release(Centre() + Vec2{10, 0});
    EXPECT_EQ(clicks_, 1);

    // A touch that begins elsewhere and ends on the button is no click either.
    Press(outside);
    // The finger is now on the button, but the touch belongs to the place where it went down.
    MoveTo(Centre());
    Release(Centre());
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, ANonInteractableButtonNeitherPressesNorClicksAndLooksDimmed) {
    button_->interactable = false;
    // The look is brought up to date by the frame, not by setting the flag, so it has to run
    // before the tint is read.
    Frames(1);
    EXPECT_LT(Sprite().tint.g, kTint.g);
    Press(Centre());
    EXPECT_FALSE(button_->IsPressed());
    EXPECT_FLOAT_EQ(button_->gameObject().LocalScale().x, 1.0f);
    Release(Centre());
    EXPECT_EQ(clicks_, 0);

    button_->interactable = true;
    Frames(1);
    EXPECT_EQ(Sprite().tint, kTint) << "the normal look comes back";
    Tap(Centre());
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, TheTopmostControlTakesTheTap) {
    // Same parent and same centre but larger and created later, so it covers the button
    // completely. The later sibling lies on top and the one below gets nothing.
    auto& cover = eng::Button::Create(ActiveScene(), &Canvas(), "Cover", {600, 400});
    cover.gameObject().SetLocalPosition({200, -100});
    int coverClicks = 0;
    cover.onClick = [&] { ++coverClicks; };
    Tap(Centre());
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(clicks_, 0);
}

// --- Switch --------------------------------------------------------------------------------------

class SwitchTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto& o = ActiveScene().CreateObject("Sound", &Canvas());
        o.SetLocalPosition({-300, 200});
        switch_ = &o.AddComponent<eng::Switch>(false, Vec2{120, 64});
        // Records the value of each call, so both the number of callbacks and what they carried
        // can be compared.
        switch_->onValueChanged = [this](bool on) { changes_.push_back(on); };
    }
    float KnobX() { return switch_->Knob().LocalPosition().x; }

    eng::Switch* switch_ = nullptr;
    std::vector<bool> changes_;
};

TEST_F(SwitchTest, ATapTogglesAndTheKnobSlidesToTheOtherSideInRealTime) {
    const float travel = switch_->Travel();
    ASSERT_GT(travel, 0.0f);
    // The knob's place is measured from the middle of the switch: minus travel is off, plus travel
    // is on.
    EXPECT_FLOAT_EQ(KnobX(), -travel);

    // The knob slides on real time: a frozen game (time scale 0) does not stop it.
    Engine().Time().SetTimeScale(0.0f);
    Tap(ScreenOf(switch_->gameObject()));
    EXPECT_TRUE(switch_->IsOn());
    // The value and the callback change with the tap itself; only the knob takes time to follow.
    EXPECT_EQ(changes_, std::vector<bool>{true});
    EXPECT_TRUE(switch_->IsSliding());
    EXPECT_GT(KnobX(), -travel);
    EXPECT_LT(KnobX(), travel);

    Frames(12);  // 0.2 s
    EXPECT_FALSE(switch_->IsSliding());
    EXPECT_FLOAT_EQ(KnobX(), travel);
    const eng::Color track = switch_->gameObject().GetComponent<eng::Sprite>()->tint;
    // The track has to take the colour of the on state along with the knob.
    EXPECT_FLOAT_EQ(track.g, switch_->onColor.g);

    Tap(ScreenOf(switch_->gameObject()));
    Frames(12);
    EXPECT_FALSE(switch_->IsOn());
    EXPECT_FLOAT_EQ(KnobX(), -travel);
    EXPECT_EQ(changes_, (std::vector<bool>{true, false}));
}

TEST_F(SwitchTest, SettingTheValueQuietlyJumpsTheKnob) {
    // With notify off no callback comes, and with animate off the knob is at its end without a
    // frame being run.
    switch_->SetIsOn(true, /*notify=*/false, /*animate=*/false);
    EXPECT_FLOAT_EQ(KnobX(), switch_->Travel());
    EXPECT_TRUE(changes_.empty());
    switch_->SetIsOn(true);
    EXPECT_TRUE(changes_.empty()) << "no change, no callback";

    switch_->interactable = false;
    // A tap that worked would turn the switch off, so staying on shows that it was ignored.
    Tap(ScreenOf(switch_->gameObject()));
    EXPECT_TRUE(switch_->IsOn());
}

// --- TextField -----------------------------------------------------------------------------------

class TextFieldTest : public UiTest {
protected:
    // A limit of 0 means no limit. Has to be called before Focus, which needs the field to exist.
    eng::TextField& MakeField(int limit) {
        auto& o = ActiveScene().CreateObject("Name", &Canvas());
        o.SetLocalPosition({0, 300});
        field_ = &o.AddComponent<eng::TextField>("Your name", limit);
        field_->onEndEdit = [this](const std::string& t) { ended_.push_back(t); };
        return *field_;
    }
    // Focus is gained by a real tap, so the field must be reachable by touch for the tests to
    // work.
    void Focus() { Tap(ScreenOf(field_->gameObject())); }

    eng::TextField* field_ = nullptr;
    std::vector<std::string> ended_;
};

struct LimitCase {
    const char* name;
    int limit;
    std::vector<std::string> typed;  // one chunk per frame
    std::string expected;
};

class TextFieldLimitTest : public TextFieldTest, public ::testing::WithParamInterface<LimitCase> {};

// Every chunk gets its own frame, so the limit has to count the text already there: "Skyrally" has
// 8 characters and leaves room for 3 of "Champion".
TEST_P(TextFieldLimitTest, KeepsItsCharacterLimit) {
    const LimitCase& c = GetParam();
    MakeField(c.limit);
    Focus();
    ASSERT_TRUE(field_->IsFocused());
    for (const auto& chunk : c.typed) Type(chunk);
    EXPECT_EQ(field_->GetText(), c.expected);
    if (c.limit > 0) {
        // Counts characters, not bytes, which is also how the limit is meant: three letters with
        // one accent take four bytes.
        EXPECT_LE(eng::Utf8Length(field_->GetText()), static_cast<std::size_t>(c.limit));
    }
}

// The limits cut between characters and never inside one, for letters of one to four bytes. In the
// emoji case the expected text is split into two literals because an "a" straight after the last
// escape would be read as another hex digit. The name of the case becomes part of the test name,
// so it may hold only letters and digits and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldLimitTest,
    ::testing::Values(
        LimitCase{"AsciiCutAtTheLimit", 11, {"Skyrally", "Champion"}, "SkyrallyCha"},
        LimitCase{"TwoByteLetters", 3, {"h\xC3\xA9llo"}, "h\xC3\xA9l"},
        LimitCase{
            "ThreeByteSymbols", 2, {"\xE2\x9A\xBD\xE2\x9A\xBD\xE2\x9A\xBD"}, "\xE2\x9A\xBD\xE2\x9A\xBD"},
        LimitCase{"FourByteEmojiIsOneCharacter",
                  2,
                  {"\xF0\x9F\x98\x80", "ab"},
                  "\xF0\x9F\x98\x80"
                  "a"},
        LimitCase{"ControlCharactersAreDropped", 0, {"ab\n\tc\x7F", "d"}, "abcd"},
        LimitCase{"NoLimit", 0, {"a very long player name indeed"}, "a very long player name indeed"}),
    [](const ::testing::TestParamInfo<LimitCase>& c) { return std::string(c.param.name); });

TEST_F(TextFieldTest, BackspaceDeletesOneWholeCharacterAndEnterEndsEditingOnce) {
    MakeField(11);
    Type("ignored");
    EXPECT_EQ(field_->GetText(), "") << "typing before focus goes nowhere";
    Focus();
    // Four characters in five bytes; one Backspace has to leave three bytes, not four.
    Type("Jos\xC3\xA9");
    PressKey(eng::Key::Backspace);
    EXPECT_EQ(field_->GetText(), "Jos") << "the two bytes of the accented letter go together";
    PressKey(eng::Key::Backspace);
    EXPECT_EQ(field_->GetText(), "Jo");

    PressKey(eng::Key::Enter);
    EXPECT_FALSE(field_->IsFocused());
    EXPECT_EQ(ended_, std::vector<std::string>{"Jo"});
    // After Enter the field no longer listens, so neither the letter nor a second Enter may change
    // the text or report again.
    Type("x");
    PressKey(eng::Key::Enter);
    EXPECT_EQ(field_->GetText(), "Jo");
    EXPECT_EQ(ended_.size(), 1u);
}

TEST_F(TextFieldTest, ReadOnlyIgnoresTapsAndTyping) {
    MakeField(11);
    // Text set by code is the starting point; only the player's taps and keys are to be refused
    // afterwards.
    field_->SetText("Keeper");
    field_->readOnly = true;
    Focus();
    EXPECT_FALSE(field_->IsFocused());
    Type("abc");
    PressKey(eng::Key::Backspace);
    EXPECT_EQ(field_->GetText(), "Keeper");

    // Made read-only while editing: editing ends and typing stops.
    field_->readOnly = false;
    Focus();
    ASSERT_TRUE(field_->IsFocused());
    field_->readOnly = true;
    // The flag is noticed in the frame that also carries the text, and the text of that very frame
    // must already be refused.
    Type("zz");
    EXPECT_FALSE(field_->IsFocused());
    EXPECT_EQ(field_->GetText(), "Keeper");
}

TEST_F(TextFieldTest, ATouchElsewhereEndsEditingAndSetTextHonoursTheLimit) {
    MakeField(5);
    field_->SetText("Longer than five");
    // Text set by code is cut by the same limit as typed text: five characters remain.
    EXPECT_EQ(field_->GetText(), "Longe");
    EXPECT_FALSE(field_->PlaceholderLabel().gameObject().ActiveSelf());
    field_->SetText("");
    EXPECT_TRUE(field_->PlaceholderLabel().gameObject().ActiveSelf());

    Focus();
    Type("ab");
    // Checked first because the label contains the bar only while the caret is showing.
    EXPECT_TRUE(field_->CaretVisible());
    EXPECT_EQ(field_->Label().text, "ab|");
    // Lands far below the field, which sits at y 300. Editing ends as with Enter, and the text
    // typed so far is reported.
    Tap(CanvasPoint({0, -400}));
    EXPECT_FALSE(field_->IsFocused());
    EXPECT_EQ(ended_, std::vector<std::string>{"ab"});
    EXPECT_EQ(field_->Label().text, "ab") << "no caret once editing is over";
}

// --- ScrollList ----------------------------------------------------------------------------------

constexpr int kItems = 10;
constexpr float kItemHeight = 100;
// With the item height this makes a step of 110, so item i starts 110 * i below the top of the
// content: item 3 at 330, item 7 at 770.
constexpr float kSpacing = 10;
constexpr float kViewport = 300;
// Ten items and nine gaps, less the part that is always in view: 1000 + 90 - 300.
constexpr float kMaxOffset = kItems * kItemHeight + (kItems - 1) * kSpacing - kViewport;  // 790

class ScrollListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto& o = ActiveScene().CreateObject("List", &Canvas());
        o.SetLocalPosition({0, 0});
        list_ = &o.AddComponent<eng::ScrollList>(Vec2{500, kViewport});
        list_->spacing = kSpacing;
        for (int i = 0; i < kItems; ++i) {
            eng::SceneObject& item = list_->AddItem("Item" + std::to_string(i), kItemHeight);
            auto& b = item.AddComponent<eng::Button>();
            // The index is captured by value, so every button reports its own item and not the
            // final value of the loop.
            b.onClick = [this, i] { clicked_.push_back(i); };
        }
        // Comes after the spacing and all items are set, so the positions and the content height
        // take them all into account.
        list_->Layout();
    }
    // Zero is the middle of the viewport, so its top edge is at 150 and its bottom edge at -150.
    Vec2 ViewportPoint(float y) { return ScreenOf(list_->gameObject(), {0, y}); }
    // 240 frames are four seconds, ample for a glide to die out before the offset is read.
    void SettleGlide() { Frames(240); }

    eng::ScrollList* list_ = nullptr;
    std::vector<int> clicked_;
};

TEST_F(ScrollListTest, DraggingScrollsAndClampsAtBothEnds) {
    EXPECT_FLOAT_EQ(list_->ContentHeight(), kMaxOffset + kViewport);
    Press(ViewportPoint(-100));
    // Seven moves of 20 bring the finger from -100 to 40. Moving up by 140 raises the offset by
    // the same 140.
    for (int i = 1; i <= 7; ++i) MoveTo(ViewportPoint(-100.0f + 20.0f * static_cast<float>(i)));
    EXPECT_NEAR(list_->ScrollOffset(), 140, 1e-3) << "the content follows the finger";
    EXPECT_TRUE(list_->IsDragging());
    Release(ViewportPoint(40));
    SettleGlide();
    EXPECT_GT(list_->ScrollOffset(), 140) << "a flick glides on after the release";
    EXPECT_EQ(list_->Velocity(), 0.0f) << "and comes to rest";

    // Far past the bottom end, on a long screen-crossing drag.
    Press(ViewportPoint(-140));
    for (int i = 1; i <= 20; ++i) {
        MoveTo(ViewportPoint(-140) + Vec2{0, 100.0f * static_cast<float>(i)});
        // Checked on every move, since the offset may not pass the end even for a moment and then
        // spring back.
        ASSERT_LE(list_->ScrollOffset(), kMaxOffset);
    }
    Release(ViewportPoint(-140) + Vec2{0, 2000});
    EXPECT_FLOAT_EQ(list_->ScrollOffset(), kMaxOffset);
    SettleGlide();
    EXPECT_FLOAT_EQ(list_->ScrollOffset(), kMaxOffset);

    // The finger goes down this time, so the offset falls. 3000 pixels are far more than the list
    // can take, and it must stop at exactly 0.
    Drag(ViewportPoint(140), ViewportPoint(140) - Vec2{0, 3000}, 10);
    SettleGlide();
    EXPECT_FLOAT_EQ(list_->ScrollOffset(), 0.0f);
    EXPECT_TRUE(clicked_.empty()) << "drags never click the items they start on";
}

TEST_F(ScrollListTest, ATapClicksTheItemUnderItButADragDoesNot) {
    Tap(ViewportPoint(100));  // item 0 spans 150..50 below the top
    EXPECT_EQ(clicked_, std::vector<int>{0});

    // Five pixels stay below the distance at which a touch turns into a drag, so item 0 is clicked
    // a second time.
    Drag(ViewportPoint(100), ViewportPoint(100) + Vec2{0, 5}, 1);
    EXPECT_EQ(clicked_, (std::vector<int>{0, 0})) << "a small wobble is still a tap";

    // The content moves with the finger, so a drag ends over the item it began on: that must
    // still be no click.
    list_->SetScrollOffset(330);
    Press(ViewportPoint(100));
    for (int i = 1; i <= 4; ++i) MoveTo(ViewportPoint(100.0f + 10.0f * static_cast<float>(i)));
    // 330 + 40 = 370: the distance covered before the touch counted as a drag is not lost.
    EXPECT_FLOAT_EQ(list_->ScrollOffset(), 370) << "locked to the finger from where it went down";
    // Item 3 has moved up by 40 with the finger and now covers 190 to 90, so the release at 140 is
    // still on it. Only the drag can hold back the click.
    Release(ViewportPoint(140));
    EXPECT_EQ(clicked_.size(), 2u);
}

TEST_F(ScrollListTest, ItemsScrolledOutOfTheViewportTakeNoTaps) {
    list_->SetScrollOffset(330);  // item 3 at the top; items 0..2 above the viewport
    eng::SceneObject* item1 = list_->Content().FindChild("Item1");
    ASSERT_NE(item1, nullptr);
    // The middle of item 1 lies 160 below the content's top. With an offset of 330 that puts it at
    // 150 - 160 + 330 = 320, well above the viewport's edge at 150.
    Tap(ScreenOf(*item1));
    EXPECT_TRUE(clicked_.empty());
    // 50 below the viewport's top is 380 in the content, inside item 3, which covers 330 to 430.
    Tap(ViewportPoint(100));
    EXPECT_EQ(clicked_, std::vector<int>{3});
}

struct ScrollToCase {
    int index;
    float offset;
};

class ScrollToTest : public ScrollListTest, public ::testing::WithParamInterface<ScrollToCase> {};

TEST_P(ScrollToTest, BringsTheItemToTheTopAsFarAsTheEndsAllow) {
    // Without a duration the jump is complete on return, so no frame is needed before the check.
    list_->ScrollTo(GetParam().index);
    EXPECT_FLOAT_EQ(list_->ScrollOffset(), GetParam().offset);

    list_->SetScrollOffset(0);
    list_->ScrollTo(GetParam().index, 0.3f);
    // Half a second, longer than the 0.3 s of the animation.
    Frames(30);
    EXPECT_FLOAT_EQ(list_->ScrollOffset(), GetParam().offset) << "animated, it ends in the same place";
}

// Item 7 starts at 770, just short of the largest offset of 790. Item 9 would start at 990 and is
// held at 790. Indices outside the list are accepted and go to the nearer end.
INSTANTIATE_TEST_SUITE_P(Indices, ScrollToTest,
                         ::testing::Values(ScrollToCase{0, 0}, ScrollToCase{3, 330}, ScrollToCase{7, 770},
                                           ScrollToCase{9, kMaxOffset}, ScrollToCase{-4, 0},
                                           ScrollToCase{42, kMaxOffset}));

TEST_F(UiTest, RecycledRowsAreBoundToTheIndicesTheyShow) {
    auto& o = ActiveScene().CreateObject("Leaderboard", &Canvas());
    auto& list = o.AddComponent<eng::ScrollList>(Vec2{500, 300});
    list.spacing = 0;
    int created = 0;
    // The first function builds a row and the second fills it for an index. A row is filled again
    // when it comes to show another item, so the second must set everything that depends on the
    // index.
    list.SetItemCount(
        1000, 100,
        [&](eng::SceneObject& content) -> eng::SceneObject& {
            ++created;
            auto& row = ActiveScene().CreateObject("Row", &content);
            row.AddComponent<eng::Text>();
            return row;
        },
        [](eng::SceneObject& row, int index) {
            row.GetComponent<eng::Text>()->text = std::to_string(index);
        });
    // 300 / 100 = 3 rows fit, plus 2 makes 5, however long the list is.
    EXPECT_LE(created, 5) << "only what fits in the viewport, plus two";
    EXPECT_FLOAT_EQ(list.ContentHeight(), 100000);

    list.ScrollTo(500);
    EXPECT_FLOAT_EQ(list.ScrollOffset(), 50000);
    // The row at the viewport's top edge shows item 500.
    std::vector<std::string> shown;
    // Rows that are switched off are skipped, because their text is not on show.
    for (const auto& row : list.Content().Children())
        if (row->ActiveSelf()) shown.push_back(row->GetComponent<eng::Text>()->text);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "500"), shown.end());
    // The viewport holds items 500, 501 and 502, so this is the last one fully in view.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "502"), shown.end());
    const eng::SceneObject* top = nullptr;
    for (const auto& row : list.Content().Children())
        if (row->GetComponent<eng::Text>()->text == "500") top = row.get();
    ASSERT_NE(top, nullptr);
    // Local points are measured from the middle: 50 is the top edge of a row 100 high, 150 that of
    // a viewport 300 high. Comparing them on the screen checks the row's place, not just its text.
    EXPECT_NEAR(ScreenOf(*top, {0, 50}).y, ScreenOf(o, {0, 150}).y, 1e-2);

    list.ScrollTo(2000);
    // An index past the end stops at the last full view, 99700, and still needs no further rows.
    EXPECT_FLOAT_EQ(list.ScrollOffset(), 100000 - 300);
    EXPECT_LE(created, 5);
}

// --- Tweens and group alpha -----------------------------------------------------------------------

TEST_F(UiTest, TweensFollowTheirClockAndFinishExactlyOnce) {
    auto& gameIcon = ActiveScene().CreateObject("GameIcon", &Canvas());
    auto& realIcon = ActiveScene().CreateObject("RealIcon", &Canvas());
    int gameDone = 0, realDone = 0;
    // Tweens run on real time unless InGameTime is asked for; the second one below leaves it out.
    eng::TweenPosition(gameIcon, {300, 200}, 0.5f,
                       eng::TweenOptions().Eased(eng::Ease::BackOut).InGameTime().Then([&] { ++gameDone; }));
    eng::TweenPosition(realIcon, {300, 200}, 0.5f,
                       eng::TweenOptions().Eased(eng::Ease::BackOut).Then([&] { ++realDone; }));

    Engine().Time().SetTimeScale(0.0f);
    // 40 frames are about 0.67 s, past the 0.5 s of the tween.
    Frames(40);
    EXPECT_NEAR(gameIcon.LocalPosition().x, 0.0f, 1e-3) << "game time stands still";
    // Compared exactly: the curve goes beyond the target on its way, so the last step has to set
    // the target itself.
    EXPECT_EQ(realIcon.LocalPosition(), Vec2(300, 200))
        << "real time does not; the end is exact despite overshoot";
    EXPECT_EQ(realDone, 1);

    Engine().Time().SetTimeScale(1.0f);
    Frames(40);
    EXPECT_EQ(gameIcon.LocalPosition(), Vec2(300, 200));
    EXPECT_EQ(gameDone, 1);
    // More frames have passed since the real-time tween ended, and its callback must not have come
    // again.
    EXPECT_EQ(realDone, 1);
    EXPECT_FALSE(eng::Tweens(gameIcon).IsBusy());
}

TEST_F(UiTest, DelaysStopsAndDestroyedObjects) {
    auto& icon = ActiveScene().CreateObject("Icon", &Canvas());
    int done = 0;
    auto h = eng::TweenScale(icon, {2, 2}, 0.5f, eng::TweenOptions().Delayed(0.5f).Then([&] { ++done; }));
    // 20 frames are a third of a second, inside the delay of 0.5 s. The next 20 lead past it and
    // about 0.17 s into the scaling.
    Frames(20);
    EXPECT_EQ(icon.LocalScale(), Vec2(1, 1)) << "still waiting";
    Frames(20);
    EXPECT_GT(icon.LocalScale().x, 1.0f);
    eng::Tweens(icon).Stop(h);
    // Stopping leaves the object where the tween had brought it, neither back at the start nor at
    // the end.
    const Vec2 stoppedAt = icon.LocalScale();
    Frames(60);
    EXPECT_EQ(icon.LocalScale(), stoppedAt);
    EXPECT_EQ(done, 0) << "a stopped tween does not finish";

    eng::TweenPosition(icon, {50, 50}, 0.5f, eng::TweenOptions().Then([&] { ++done; }));
    Frames(5);
    // Only 5 of about 30 frames have run, so the tween is still under way when its object goes.
    ActiveScene().Destroy(icon);
    Frames(60);
    EXPECT_EQ(done, 0) << "a tween dies with its object";
}

TEST_F(UiTest, GroupAlphaMultipliesEveryDrawableAndKeepsTheirOwnAlpha) {
    auto& panel = ActiveScene().CreateObject("Panel", &Canvas());
    auto& back =
        panel.AddComponent<eng::Sprite>("UI/Common/Panel", Vec2{400, 300}, eng::Color::Hex(0xFFFFFF, 0.8f));
    auto& title = ActiveScene().CreateObject("Title", &panel).AddComponent<eng::Text>("Hello");

    eng::TweenAlpha(panel, 0.5f, 0.2f);
    // 15 frames are 0.25 s, past the 0.2 s fade. What is shown is own alpha times group alpha: 0.8
    // * 0.5 = 0.4 for the panel and 1 * 0.5 for the title.
    Frames(15);
    EXPECT_FLOAT_EQ(back.tint.a, 0.4f);
    EXPECT_FLOAT_EQ(title.color.a, 0.5f);

    // Joins with its own alpha; an alpha set from outside becomes the drawable's own.
    auto& late = ActiveScene().CreateObject("Late", &panel).AddComponent<eng::Sprite>("UI/Common/Circle");
    // Set on a drawable added when the group is already at 0.5, so the next frame has to show 0.6
    // * 0.5 = 0.3.
    late.tint.a = 0.6f;
    // Differs from the 0.5 the group had written, which marks it as a change from outside: 1.0
    // becomes the title's own alpha and is shown as 0.5 again.
    title.color.a = 1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(late.tint.a, 0.3f);
    EXPECT_FLOAT_EQ(title.color.a, 0.5f);

    eng::TweenAlpha(panel, 1.0f, 0.2f);
    Frames(15);
    // With the group back at 1 every drawable returns to its own alpha, so repeated fades must not
    // wear the values down.
    EXPECT_FLOAT_EQ(back.tint.a, 0.8f);
    EXPECT_FLOAT_EQ(late.tint.a, 0.6f);
    EXPECT_FLOAT_EQ(title.color.a, 1.0f);
}

// --- Dialog --------------------------------------------------------------------------------------

TEST_F(UiTest, HidingRaisesTheHideTriggerRunsOnHideAtOnceAndOnHiddenBeforeTheAction) {
    auto& root = ActiveScene().CreateObject("Dialog", &Canvas());
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->name = "Dialog";
    controller->parameters = {{eng::Dialog::HIDE_TRIGGER, eng::AnimParamType::Trigger, 0.0f}};
    controller->states = {{"Shown", 1.0f, true, 1.0f, {}}};
    controller->defaultState = "Shown";
    auto& animator = root.AddComponent<eng::Animator>(controller);
    auto& dialog = root.AddComponent<eng::Dialog>();
    auto& panel = ActiveScene().CreateObject("Panel", &root);
    // The panel takes the touches on itself, so that a tap beyond it can be told from one inside.
    panel.AddComponent<eng::UiRect>(Vec2{600, 400}).raycastTarget = true;
    dialog.hideOnOutsideClick = false;
    std::vector<std::string> order;
    dialog.onHide = [&] { order.push_back("hide"); };
    dialog.onHidden = [&] { order.push_back("hidden"); };
    dialog.outsideClickAction = [&] { order.push_back("outside"); };
    // Nothing here shows the dialog, so its Start has to; the half second lets the opening
    // animation finish and the panel reach full size.
    Frames(30);
    EXPECT_EQ(dialog.GetState(), eng::Dialog::State::Shown) << "Start shows a dialog nobody showed";
    EXPECT_FLOAT_EQ(panel.LocalScale().x, 1.0f);

    // The panel reaches 300 to the side and 200 up, so this point is clearly outside. Neither
    // hiding nor the outside action may follow.
    Tap(CanvasPoint({800, 450}));
    Frames(30);
    EXPECT_EQ(dialog.GetState(), eng::Dialog::State::Shown) << "outside taps may be switched off";
    EXPECT_TRUE(order.empty());

    EXPECT_TRUE(dialog.Hide([&] { order.push_back("action"); }));
    // Read before any frame has run, so the trigger is still raised and Hide must have set it
    // itself.
    EXPECT_TRUE(animator.GetTrigger(eng::Dialog::HIDE_TRIGGER));
    EXPECT_EQ(order, (std::vector<std::string>{"hide"})) << "before the animation";
    // Refused because hiding is already under way. Its action is dropped and not queued, as the
    // final order shows by lacking "second".
    EXPECT_FALSE(dialog.Hide([&] { order.push_back("second"); }));
    Frames(30);
    EXPECT_EQ(order, (std::vector<std::string>{"hide", "hidden", "action"}));
    // The dialog's object is gone once it is hidden, so the references taken above must not be
    // used from here on; the lookup goes by name.
    EXPECT_EQ(ActiveScene().Find("Dialog"), nullptr);
}

}  // namespace
