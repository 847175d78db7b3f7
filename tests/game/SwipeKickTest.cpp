// Swipes fed through eng::Input and the frame loop into the swipe scheme built by
// BuildPlayerControls: how a drag is read (action, angle, power, powerful), when the order and
// its refinements go out, which touches are followed, and the cursor under the finger.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/control/PlayerControls.h"
#include "game/control/PowerBar.h"
#include "game/control/SwipeCharacterControl.h"
#include "game/control/SwipeCursorKick.h"
#include "game/control/TouchView.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"
#include "platform/ui/UiSystem.h"

namespace {

using sky::CharacterAction;

// Actions compared by name, so a failure reads "BASE_KICK" rather than bytes.
std::string Name(CharacterAction a) {
    return std::string(sky::ToString(a));
}

struct Order {
    CharacterAction action;
    float angle;
    int power;
    bool powerful;
    std::int64_t frame;
};
struct Refinement {
    float angle;
    int power;
    bool powerful;
    std::int64_t frame;
};

/// The match's interface canvas with the player controls on it, the swipe scheme switched on
/// and its swipe's notifications recorded. The device clock only moves when a test moves it.
class SwipeKickTest : public ::testing::Test {
protected:
    void SetUp() override { Build(1920, 1080); }
    void Build(int width, int height) {
        clock_ = std::make_shared<eng::SimulatedDeviceClock>();
        eng::EngineConfig config;
        config.deviceClock = clock_;
        config.advanceSimulatedClock = false;
        config.screenWidth = width;
        config.screenHeight = height;
        eng::Engine::Reset(config);
        orders_.clear();
        refinements_.clear();
        starts_ = ends_ = 0;

        eng::Scene& scene = eng::Engine::Instance().Scenes().Active();
        canvas_ = &scene.CreateObject("UICanvas");
        canvas_->AddComponent<eng::Canvas>();
        settings_ = &scene.CreateObject("BtnSettings", canvas_);
        settings_->tag = "BtnSettings";
        settings_->SetLocalPosition({-860.0f, 460.0f});
        settings_->AddComponent<eng::UiRect>(eng::Vec2{120.0f, 120.0f}).raycastTarget = true;

        sky::BuildPlayerControls(scene, *canvas_);
        control_ = scene.FindWithTag("SwipeCharacterControl")->GetComponent<sky::SwipeCharacterControl>();
        ASSERT_NE(control_, nullptr);
        control_->IsActive(true);
        Frames(1);  // Start wires the scheme; the recorders below replace the wiring where needed
        swipe_ = control_->swipeKick;
        swipe_->actionDelegate = [this](CharacterAction a, float angle, int power, bool powerful) {
            orders_.push_back({a, angle, power, powerful, Frame()});
        };
        swipe_->updatedKickDataDelegate = [this](float angle, int power, bool powerful) {
            refinements_.push_back({angle, power, powerful, Frame()});
        };
        swipe_->swipeStartDelegate = [this] { ++starts_; };
        swipe_->swipeEndDelegate = [this] { ++ends_; };
    }
    void TearDown() override { eng::Engine::Shutdown(); }

    static std::int64_t Frame() { return eng::Engine::Instance().Time().FrameCount(); }
    static void Frames(int n) { eng::FrameLoop::RunFrames(n); }
    static eng::Input& In() { return eng::Engine::Instance().InputState(); }
    /// Canvas units to screen pixels (1920 x 1080: the canvas origin is the screen centre).
    eng::Vec2 Screen(eng::Vec2 canvas) const {
        return canvas_->GetComponent<eng::Canvas>()->CanvasToScreen(canvas);
    }

    void Down(eng::Vec2 p, int finger = 0) {
        In().FeedFingerDown(finger, Screen(p));
        Frames(1);
    }
    void Move(eng::Vec2 p, int finger = 0) {
        In().FeedFingerMove(finger, Screen(p));
        Frames(1);
    }
    void Up(eng::Vec2 p, int finger = 0) {
        In().FeedFingerUp(finger, Screen(p));
        Frames(1);
    }
    void After(std::int64_t ms) { clock_->Advance(ms); }

    static eng::Vec2 Polar(eng::Vec2 from, float length, float degrees) {
        const double r = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
        return {from.x + static_cast<float>(length * std::cos(r)),
                from.y + static_cast<float>(length * std::sin(r))};
    }

    std::shared_ptr<eng::SimulatedDeviceClock> clock_;
    eng::SceneObject* canvas_ = nullptr;
    eng::SceneObject* settings_ = nullptr;
    sky::SwipeCharacterControl* control_ = nullptr;
    sky::SwipeCursorKick* swipe_ = nullptr;
    std::vector<Order> orders_;
    std::vector<Refinement> refinements_;
    int starts_ = 0;
    int ends_ = 0;
};

// Well inside the player's half, clear of the buttons.
constexpr eng::Vec2 START{-480.0f, -100.0f};

struct DragCase {
    const char* name;
    float length;
    float degrees;  ///< direction of the drag, 0 = toward the net, 90 = straight up
    CharacterAction action;
    float angle;
    int power;
};
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class SwipeClassification : public SwipeKickTest, public ::testing::WithParamInterface<DragCase> {};

// Drags up to 350 units are ordered on release, longer ones while dragging; either way the
// reading is the same, so each case drags in one frame and releases in place.
TEST_P(SwipeClassification, ReadsActionAngleAndPower) {
    const DragCase& c = GetParam();
    const eng::Vec2 end = Polar(START, c.length, c.degrees);
    Down(START);
    After(300);  // slow: no case here is powerful
    if (c.length > 0.0f) Move(end);
    Up(end);

    ASSERT_EQ(orders_.size(), 1u);
    EXPECT_EQ(Name(orders_[0].action), Name(c.action));
    EXPECT_NEAR(orders_[0].angle, c.angle, 0.01f);
    EXPECT_EQ(orders_[0].power, c.power);
    EXPECT_FALSE(orders_[0].powerful);
    EXPECT_EQ(starts_, 1);
    EXPECT_EQ(ends_, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, SwipeClassification,
    ::testing::Values(
        DragCase{"Tap", 0.0f, 0.0f, CharacterAction::BLOCK, 0.0f, 2},
        DragCase{"ShortOfBlockDistance", 49.0f, 60.0f, CharacterAction::BLOCK, 0.0f, 2},
        DragCase{"JustPastBlock", 60.0f, 0.0f, CharacterAction::BASE_JUMP_KICK, 0.0f, 2},
        DragCase{"UnderPowerTwo", 99.0f, 30.0f, CharacterAction::BASE_KICK, 30.0f, 2},
        DragCase{"PowerFive", 250.0f, 30.0f, CharacterAction::BASE_KICK, 30.0f, 5},
        DragCase{"PowerSevenEarlyOrder", 375.0f, 45.0f, CharacterAction::BASE_KICK, 45.0f, 7},
        DragCase{"PowerElevenAt550", 550.0f, 45.0f, CharacterAction::BASE_KICK, 45.0f, 11},
        DragCase{"PowerCappedAt11", 800.0f, 45.0f, CharacterAction::BASE_KICK, 45.0f, 11},
        DragCase{"StraightUp", 300.0f, 90.0f, CharacterAction::BASE_KICK, 75.0f, 6},
        DragCase{"SteepClampedTo75", 300.0f, 80.0f, CharacterAction::BASE_KICK, 75.0f, 6},
        DragCase{"JustUnder75", 300.0f, 74.0f, CharacterAction::BASE_KICK, 74.0f, 6},
        DragCase{"HorizontalTowardNet", 300.0f, 0.0f, CharacterAction::BASE_JUMP_KICK, 0.0f, 6},
        DragCase{"HorizontalAwayFromNet", 300.0f, 180.0f, CharacterAction::BASE_JUMP_KICK, 0.0f, 6},
        DragCase{"UpAndBackCountsLikeUpAndForward", 300.0f, 150.0f, CharacterAction::BASE_KICK, 30.0f, 6},
        DragCase{"DownLeft30", 300.0f, 210.0f, CharacterAction::BASE_JUMP_KICK, -30.0f, 6},
        DragCase{"StraightDown", 300.0f, 270.0f, CharacterAction::BASE_JUMP_KICK, -75.0f, 6},
        DragCase{"ExactlyTwelveIsAKick", 300.0f, 12.0f, CharacterAction::BASE_KICK, 12.0f, 6},
        DragCase{"JustUnderTwelveIsAJumpKick", 300.0f, 11.9f, CharacterAction::BASE_JUMP_KICK, 11.9f, 6},
        DragCase{"BackwardTwelveIsAKickToo", 300.0f, 168.0f, CharacterAction::BASE_KICK, 12.0f, 6}),
    [](const ::testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

struct TimingCase {
    const char* name;
    float length;
    std::int64_t ms;
    bool powerful;
};
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class SwipeTiming : public SwipeKickTest, public ::testing::WithParamInterface<TimingCase> {};

// The time that counts is the time to the order point: the drag frame that passes 350 units, or
// the release of a shorter swipe.
TEST_P(SwipeTiming, PowerfulUnder140Milliseconds) {
    const TimingCase& c = GetParam();
    const eng::Vec2 end = Polar(START, c.length, 50.0f);
    Down(START);
    After(c.ms);
    if (c.length > sky::SwipeCursorKick::MIN_DISTANCE_ACTION) {
        Move(end);
        After(1000);  // a slow release afterwards changes nothing
        Up(end);
    } else {
        Move(end);
        Up(end);  // released on the same device millisecond
    }
    ASSERT_EQ(orders_.size(), 1u);
    EXPECT_EQ(orders_[0].powerful, c.powerful);
}

INSTANTIATE_TEST_SUITE_P(Times, SwipeTiming,
                         ::testing::Values(TimingCase{"Released350In139", 350.0f, 139, true},
                                           TimingCase{"Released350In140", 350.0f, 140, false},
                                           TimingCase{"Passed350In139", 351.0f, 139, true},
                                           TimingCase{"Passed350In140", 351.0f, 140, false}),
                         [](const ::testing::TestParamInfo<TimingCase>& p) {
                             return std::string(p.param.name);
                         });

// Touches arrive in screen pixels; on screens whose pixels are not whole canvas units a drag
// drawn exactly along a border must still land on the side it was drawn on.
TEST_F(SwipeKickTest, BordersHoldOnEveryScreenSize) {
    struct Border {
        float length, degrees;
        CharacterAction action;
        int power;
    };
    const Border borders[] = {{300.0f, 12.0f, CharacterAction::BASE_KICK, 6},
                              {250.0f, 30.0f, CharacterAction::BASE_KICK, 5},
                              {150.0f, 168.0f, CharacterAction::BASE_KICK, 3},
                              {50.0f, 0.0f, CharacterAction::BASE_JUMP_KICK, 2}};
    for (auto [w, h] :
         {std::pair{1920, 1080}, std::pair{1366, 768}, std::pair{1280, 800}, std::pair{2532, 1170}}) {
        for (const Border& b : borders) {
            Build(w, h);
            const eng::Vec2 end = Polar(START, b.length, b.degrees);
            Down(START);
            After(300);
            Move(end);
            Up(end);
            ASSERT_EQ(orders_.size(), 1u) << w << "x" << h;
            EXPECT_EQ(Name(orders_[0].action), Name(b.action))
                << w << "x" << h << " " << b.length << "@" << b.degrees;
            EXPECT_EQ(orders_[0].power, b.power) << w << "x" << h << " " << b.length << "@" << b.degrees;
        }
    }
}

TEST_F(SwipeKickTest, LongSwipeOrdersPast350ThenRefinesEachFrame) {
    Down(START);
    for (float y : {100.0f, 200.0f, 300.0f}) {
        After(10);
        Move({START.x, START.y + y});
    }
    EXPECT_TRUE(orders_.empty());
    EXPECT_TRUE(refinements_.empty());

    After(10);
    Move({START.x, START.y + 400.0f});
    ASSERT_EQ(orders_.size(), 1u);
    ASSERT_EQ(refinements_.size(), 1u);
    EXPECT_EQ(refinements_[0].frame, orders_[0].frame);
    EXPECT_EQ(orders_[0].power, 8);
    EXPECT_TRUE(orders_[0].powerful);  // 40 ms to the order point

    After(200);
    Move({START.x + 100.0f, START.y + 450.0f});
    After(10);
    Move({START.x + 150.0f, START.y + 500.0f});
    ASSERT_EQ(refinements_.size(), 3u);
    EXPECT_EQ(refinements_[2].power, 10);  // hypot(150, 500) = 522
    EXPECT_NEAR(refinements_[2].angle, 73.3f, 0.1f);
    EXPECT_FALSE(refinements_[2].powerful);  // measured afresh: 250 ms by now

    // A frame without motion is no drag frame, and the release adds nothing.
    Frames(2);
    Up({START.x + 600.0f, START.y});
    EXPECT_EQ(orders_.size(), 1u);
    EXPECT_EQ(refinements_.size(), 3u);
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(swipe_->isActionInProgress);
    EXPECT_FALSE(swipe_->isMouseWasDown);
}

TEST_F(SwipeKickTest, SwipeStartingOnAButtonIsNotFollowed) {
    const eng::Vec2 button = control_->leftButton->gameObject().LocalPosition();
    Down(button);
    Move({button.x, button.y + 500.0f});
    Up({button.x, button.y + 500.0f});
    EXPECT_EQ(starts_, 0);
    EXPECT_TRUE(orders_.empty());

    // The settings button the match puts over the swipe area counts the same.
    Down(settings_->LocalPosition());
    Up(settings_->LocalPosition());
    // And so does the bot's half: the swipe area covers only the player's.
    Down({300.0f, 0.0f});
    Up({300.0f, 0.0f});
    EXPECT_EQ(starts_, 0);
    EXPECT_TRUE(orders_.empty());
}

TEST_F(SwipeKickTest, SwipeEndingOnAButtonFinishesAndIgnoresDragsOnIt) {
    const eng::Vec2 button = control_->rightButton->gameObject().LocalPosition();
    const eng::Vec2 start{button.x, button.y + 200.0f};
    Down(start);
    After(500);
    Move(button);  // 200 units down onto the button: not a sample
    EXPECT_FALSE(swipe_->points[1].has_value());
    Up(button);
    ASSERT_EQ(orders_.size(), 1u);
    EXPECT_EQ(Name(orders_[0].action), Name(CharacterAction::BASE_JUMP_KICK));
    EXPECT_NEAR(orders_[0].angle, -75.0f, 0.01f);
    EXPECT_EQ(orders_[0].power, 4);
    EXPECT_EQ(ends_, 1);
}

TEST_F(SwipeKickTest, SecondFingerInTheZoneIsFollowedWhileTheFirstHoldsAButton) {
    const eng::Vec2 button = control_->leftButton->gameObject().LocalPosition();
    Down(button, 0);
    Down(START, 1);
    EXPECT_TRUE(control_->leftButton->isTouch);
    EXPECT_EQ(starts_, 1);
    After(500);
    Move({START.x, START.y + 200.0f}, 1);
    Move({button.x + 5.0f, button.y + 5.0f}, 0);  // the other finger's motion is not a sample
    // The followed finger lifts over the other move button: the swipe still ends, on release.
    const eng::Vec2 other = control_->rightButton->gameObject().LocalPosition();
    Move(other, 1);
    Up(other, 1);
    // Read from its start to where it lifted: 358 units, steeply down.
    ASSERT_EQ(orders_.size(), 1u);
    EXPECT_EQ(Name(orders_[0].action), Name(CharacterAction::BASE_JUMP_KICK));
    EXPECT_EQ(orders_[0].power, 7);
    EXPECT_EQ(ends_, 1);
    EXPECT_TRUE(control_->leftButton->isTouch);
    Up(button, 0);
    EXPECT_EQ(orders_.size(), 1u);
    EXPECT_EQ(starts_, 1);
}

TEST_F(SwipeKickTest, CursorAndTrailFollowTheSwipe) {
    eng::SceneObject* cursor = swipe_->cursor;
    ASSERT_NE(cursor, nullptr);
    auto* trail = cursor->GetComponent<eng::Trail>();
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(cursor->visible);

    Down(START);
    EXPECT_TRUE(cursor->visible);
    EXPECT_TRUE(trail->emitting);
    EXPECT_FLOAT_EQ(trail->lifetime, 2.0f);
    const eng::Vec2 startWorld = canvas_->TransformPoint(START);
    EXPECT_NEAR(cursor->WorldPosition().x, startWorld.x, 1e-4f);

    // It eases toward the finger: a third of the way per frame at 60 frames per second.
    Move({START.x + 300.0f, START.y});
    const eng::Vec2 target = canvas_->TransformPoint({START.x + 300.0f, START.y});
    EXPECT_NEAR(cursor->WorldPosition().x, startWorld.x + (target.x - startWorld.x) / 3.0f, 1e-3f);

    Up({START.x + 300.0f, START.y});
    EXPECT_FALSE(cursor->visible);
    EXPECT_FALSE(trail->emitting);
    EXPECT_FLOAT_EQ(trail->lifetime, 0.0f);
    EXPECT_TRUE(trail->Points().empty());
}

TEST_F(SwipeKickTest, DisabledInputKeepsTheSwipeAndFinishesItAfterwards) {
    Down(START);
    After(500);
    Move({START.x, START.y + 200.0f});
    control_->IsEnableKick(false);
    EXPECT_FALSE(swipe_->cursor->visible);
    Move({START.x, START.y + 300.0f});  // not seen
    control_->IsEnableKick(true);
    Up({START.x, START.y + 250.0f});
    ASSERT_EQ(orders_.size(), 1u);
    EXPECT_EQ(orders_[0].power, 5);
}

TEST_F(SwipeKickTest, SwipeWhoseFingerVanishesIsDroppedWithoutAnOrder) {
    Down(START);
    Move({START.x, START.y + 200.0f});
    In().Clear();  // focus lost: the finger is gone without a release
    Frames(1);
    EXPECT_FALSE(swipe_->isMouseWasDown);
    EXPECT_EQ(ends_, 1);
    EXPECT_TRUE(orders_.empty());

    // The next swipe is read afresh.
    Down(START);
    Up(START);
    ASSERT_EQ(orders_.size(), 1u);
    EXPECT_EQ(Name(orders_[0].action), Name(CharacterAction::BLOCK));
}

// The scheme itself: the power bar follows the swipe and lingers a second of game time.
TEST(SwipeSchemePowerBar, FollowsTheSwipeAndHidesOneSecondAfterIt) {
    eng::EngineConfig config;
    config.advanceSimulatedClock = false;
    config.deviceClock = std::make_shared<eng::SimulatedDeviceClock>();
    eng::Engine::Reset(config);
    eng::Scene& scene = eng::Engine::Instance().Scenes().Active();
    eng::SceneObject& canvas = scene.CreateObject("UICanvas");
    auto& c = canvas.AddComponent<eng::Canvas>();
    sky::BuildPlayerControls(scene, canvas);
    auto* control = scene.FindWithTag("SwipeCharacterControl")->GetComponent<sky::SwipeCharacterControl>();
    control->IsActive(true);
    sky::PowerBar* bar = control->powerBar;
    ASSERT_NE(bar, nullptr);
    eng::FrameLoop::RunFrames(1);
    EXPECT_FALSE(bar->IsVisible());

    eng::Input& in = eng::Engine::Instance().InputState();
    in.FeedFingerDown(0, c.CanvasToScreen(START));
    eng::FrameLoop::RunFrames(1);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
    in.FeedFingerMove(0, c.CanvasToScreen({START.x, START.y + 250.0f}));
    eng::FrameLoop::RunFrames(1);
    EXPECT_FLOAT_EQ(bar->Value(), 50.0f);
    in.FeedFingerUp(0, c.CanvasToScreen({START.x, START.y + 250.0f}));
    eng::FrameLoop::RunFrames(1);
    EXPECT_FALSE(control->isPowerActionInProgress);
    EXPECT_TRUE(bar->IsVisible());
    eng::FrameLoop::RunFrames(55);
    EXPECT_TRUE(bar->IsVisible());
    eng::FrameLoop::RunFrames(6);
    EXPECT_FALSE(bar->IsVisible());
    eng::Engine::Shutdown();
}

}  // namespace
