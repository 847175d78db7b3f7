// The player's control schemes driving a real character on a real court: moving by buttons and
// keys, the action buttons with fixed and charged power, one held button at a time, serving with
// any button, the switches of the match and the tutorial, and the desktop kick keys in both
// schemes. The device clock moves only when a test moves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/character/Character.h"
#include "game/control/ButtonsCharacterControl.h"
#include "game/control/CharacterControlType.h"
#include "game/control/ControlUtils.h"
#include "game/control/PlayerControls.h"
#include "game/control/PowerBar.h"
#include "game/control/SwipeCharacterControl.h"
#include "game/control/TouchView.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"

namespace {

using sky::CharacterAction;
using sky::CharacterControlType;

// Compares actions as text, so a failed check shows the action's name and not a bare enum value.
std::string Name(CharacterAction a) {
    return std::string(sky::ToString(a));
}

// Shared ground for the tests below. Build makes a fresh engine and world, the input helpers feed
// an event and run a frame so the scheme reacts to it, and each order the scheme gives lands in
// actions_. The raw pointers refer to objects of the current scene, so they hold only until the
// next Build or TearDown.
class ButtonsSchemeTest : public ::testing::Test {
protected:
    // Default world: charging buttons with the character at -600. A test that needs another scheme
    // or position calls Build again in its body, which resets the engine and sets every pointer
    // anew.
    void SetUp() override { Build(CharacterControlType::CONTROL_TYPE_POWER_BUTTON, -600.0f); }
    void TearDown() override { eng::Engine::Shutdown(); }

    /// A court, a ball, the player's character at `x` and the scheme of control `type` on it.
    void Build(int type, float x) {
        // The test keeps one handle to the clock and the engine gets the other, so Advance here is
        // what the controls read as elapsed time.
        clock_ = std::make_shared<eng::SimulatedDeviceClock>();
        eng::EngineConfig config;
        config.deviceClock = clock_;
        // Without this, running frames could move the device clock too, and the exact charge
        // values expected below would depend on the number of frames run.
        config.advanceSimulatedClock = false;
        eng::Engine::Reset(config);
        actions_.clear();

        eng::Scene& scene = eng::Engine::Instance().Scenes().Active();
        // Registration sits between the reset and the Instantiate calls, which ask the engine's
        // resources for the ball and character prefabs.
        sky::RegisterBallResources();
        sky::RegisterCharacterTemplate();
        sky::RegisterControlResources();
        sky::BuildBallCourt(scene);
        ui_ = &scene.CreateObject("GameplayUI");
        ui_->AddComponent<eng::Canvas>();
        // The builder is not told the type. The scheme under test is picked afterwards by its tag.
        sky::BuildPlayerControls(scene, *ui_);

        ball_ =
            eng::Engine::Instance().Res().Instantiate(sky::Ball::PREFAB, scene)->GetComponent<sky::Ball>();
        eng::SceneObject* object = eng::Engine::Instance().Res().Instantiate(sky::Character::PREFAB, scene);
        character_ = object->GetComponent<sky::Character>();
        character_->control = sky::Control::USER;
        character_->side = sky::Side::LEFT;
        object->SetLocalPosition({x, 0.0f});
        character_->SetSortingLayout();

        // As the match does at its start.
        const char* tag = type == CharacterControlType::CONTROL_TYPE_SWIPE ? "SwipeCharacterControl"
                                                                           : "ButtonsCharacterControl";
        // Fixed and charging buttons are the same component under one tag; only IsPowerEnable
        // below tells them apart. Swipe is found under its own tag.
        control_ = scene.FindWithTag(tag)->GetComponent<sky::BaseUserCharacterControl>();
        // Null in the swipe scheme, because the cast fails there. Tests that run in either scheme
        // must go through control_.
        buttons_ = dynamic_cast<sky::ButtonsCharacterControl*>(control_);
        control_->IsPowerEnable(type != CharacterControlType::CONTROL_TYPE_BUTTON);
        control_->IsActive(true);
        control_->SetCharacter(character_);
        // Records every order, walking and idling included. The lambda captures the fixture, which
        // outlives the scene it is used in because TearDown shuts the engine down first.
        control_->delegateAction = [this](CharacterAction a) { actions_.push_back(a); };
        Frames(2);
        character_->SetBall(ball_, "1");
        // The two frames above already produced orders of their own. Dropping them lets tests
        // count from zero.
        actions_.clear();
    }

    static void Frames(int n) { eng::FrameLoop::RunFrames(n); }
    static eng::Input& In() { return eng::Engine::Instance().InputState(); }
    // Fingers are fed in screen coordinates while scene objects live in world coordinates, so a
    // touch aimed at a button needs this conversion.
    static eng::Vec2 ScreenOf(const eng::SceneObject& o) {
        return eng::Engine::Instance().ScreenInfo().WorldToScreen(o.WorldPosition());
    }
    // Runs one frame after the touch, so on return the order has been given and the first charge
    // step is done. Different finger numbers allow two buttons to be held at once.
    void Press(sky::TouchView* view, int finger = 0) {
        In().FeedFingerDown(finger, ScreenOf(view->gameObject()));
        Frames(1);
    }
    // Must be given the same finger number as the matching Press, otherwise that finger stays
    // down.
    void Lift(sky::TouchView* view, int finger = 0) {
        In().FeedFingerUp(finger, ScreenOf(view->gameObject()));
        Frames(1);
    }
    // A key stays held over later frames until this is called again with false.
    void Key(eng::Key key, bool down) {
        In().FeedKey(key, down);
        Frames(1);
    }
    /// The orders other than walking and idling, in order.
    std::vector<CharacterAction> Kicks() const {
        // The scheme gives an order every frame, so the raw list is mostly walking or idling. What
        // remains after the filter is kicks, jump kicks and blocks.
        std::vector<CharacterAction> out;
        for (CharacterAction a : actions_)
            if (a != CharacterAction::IDLE && a != CharacterAction::MOVE_BACK &&
                a != CharacterAction::MOVE_FORWARD)
                out.push_back(a);
        return out;
    }
    // Power last sent while charging, as opposed to the power of the original order in kickData.
    // Returns -1 when there is no refinement or it carries no power, which keeps that case apart
    // from a real charge of 0.
    float RefinedPower() const {
        return character_->updateKickData && character_->updateKickData->Power
                   ? *character_->updateKickData->Power
                   : -1.0f;
    }

    std::shared_ptr<eng::SimulatedDeviceClock> clock_;
    eng::SceneObject* ui_ = nullptr;
    sky::Ball* ball_ = nullptr;
    sky::Character* character_ = nullptr;
    // The scheme under test through its base class, set for swipe and buttons alike.
    sky::BaseUserCharacterControl* control_ = nullptr;
    sky::ButtonsCharacterControl* buttons_ = nullptr;
    // Orders since the last clear, oldest first.
    std::vector<CharacterAction> actions_;
};

// --- walking ----------------------------------------------------------------------------------------

struct MoveCase {
    // Becomes part of the generated test name, so it must be unique in the suite and made of
    // letters and digits.
    const char* name;
    std::vector<eng::Key> keys;
    bool leftButton, rightButton;
    // enableMove false switches walking off in the control; autoMove makes the character walk to a
    // target by itself.
    bool enableMove, autoMove;
    CharacterAction expected;
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of its raw bytes. The other PrintTo functions below do the same.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class Walking : public ButtonsSchemeTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Walking, LeftBeatsRightAndEitherNeedsMovingAllowed) {
    const MoveCase& c = GetParam();
    if (!c.enableMove) control_->IsEnableMove(false);
    if (c.autoMove) {
        // A target 300 units to the left keeps the character busy with its own walk while the
        // control is watched.
        character_->targetPositionX = character_->X() - 300.0f;
        character_->isAutoMove = true;
    }
    // All input goes in before the first frame, so each of the 20 frames sees the same keys and
    // buttons held.
    for (eng::Key k : c.keys) In().FeedKey(k, true);
    if (c.leftButton) In().FeedFingerDown(0, ScreenOf(control_->leftButton->gameObject()));
    // A second finger, so that both buttons can be down together.
    if (c.rightButton) In().FeedFingerDown(1, ScreenOf(control_->rightButton->gameObject()));
    const float x0 = character_->X();
    Frames(20);

    ASSERT_FALSE(actions_.empty());
    // Every frame's order is checked, not just the last, so a single stray step in the wrong
    // direction fails the case.
    for (CharacterAction a : actions_) ASSERT_EQ(Name(a), Name(c.expected));
    EXPECT_EQ(actions_.size(), 20u);  // one order every frame, idling included
    // The control idles here but the character still travels to its own target, so the distance
    // checks do not apply.
    if (c.autoMove) return;
    const float dx = character_->X() - x0;
    if (c.expected == CharacterAction::MOVE_BACK) {
        EXPECT_LT(dx, -10.0f);
    } else if (c.expected == CharacterAction::MOVE_FORWARD) {
        EXPECT_GT(dx, 10.0f);
    } else {
        EXPECT_NEAR(dx, 0.0f, 0.5f);
    }
}

using K = eng::Key;
// Back wins when both directions are held, even across devices: A with the right button still
// moves back. In AutoMoving, D is held and the control idles all the same.
INSTANTIATE_TEST_SUITE_P(
    Controls, Walking,
    ::testing::Values(
        MoveCase{"Nothing", {}, false, false, true, false, CharacterAction::IDLE},
        MoveCase{"KeyA", {K::A}, false, false, true, false, CharacterAction::MOVE_BACK},
        MoveCase{"LeftArrow", {K::Left}, false, false, true, false, CharacterAction::MOVE_BACK},
        MoveCase{"KeyD", {K::D}, false, false, true, false, CharacterAction::MOVE_FORWARD},
        MoveCase{"RightArrow", {K::Right}, false, false, true, false, CharacterAction::MOVE_FORWARD},
        MoveCase{"LeftButton", {}, true, false, true, false, CharacterAction::MOVE_BACK},
        MoveCase{"RightButton", {}, false, true, true, false, CharacterAction::MOVE_FORWARD},
        MoveCase{"BothButtonsMoveBack", {}, true, true, true, false, CharacterAction::MOVE_BACK},
        MoveCase{"LeftKeyRightButton", {K::A}, false, true, true, false, CharacterAction::MOVE_BACK},
        MoveCase{"MovingDisabled", {K::A}, false, false, false, false, CharacterAction::IDLE},
        MoveCase{"MovingDisabledButton", {}, false, true, false, false, CharacterAction::IDLE},
        MoveCase{"AutoMoving", {K::D}, false, false, true, true, CharacterAction::IDLE}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

TEST_F(ButtonsSchemeTest, MovingSwitchedOffAfterADelayOfGameTime) {
    control_->IsEnableMove(false, 0.5f);
    In().FeedKey(eng::Key::D, true);
    Frames(29);
    EXPECT_EQ(Name(actions_.back()), Name(CharacterAction::MOVE_FORWARD));
    Frames(2);
    EXPECT_EQ(Name(actions_.back()), Name(CharacterAction::IDLE));
    // Switching moving off also fades the button, to an alpha of 0.3.
    EXPECT_FLOAT_EQ(control_->leftButton->Image()->tint.a, 0.3f);
}

// --- kick angles ------------------------------------------------------------------------------------

struct AngleCase {
    float x;
    CharacterAction action;
    float angle;
};

// The angle depends on the distance from x = 0 on either side: 650 gives 45 as -650 would. For a
// kick, 150, 300 and 500 belong to the farther band, while 800 still belongs to the nearer one:
// -800 gives 45 and -800.1 gives 50. A jump kick changes from 5 to 10 at 150, a block is flat, and
// other actions get 50.
TEST(ButtonsAngles, FollowTheDistanceFromTheNet) {
    const AngleCase table[] = {
        {-100.0f, CharacterAction::BASE_KICK, 75.0f},      {-149.9f, CharacterAction::BASE_KICK, 75.0f},
        {-150.0f, CharacterAction::BASE_KICK, 65.0f},      {-299.9f, CharacterAction::BASE_KICK, 65.0f},
        {-300.0f, CharacterAction::BASE_KICK, 50.0f},      {-499.9f, CharacterAction::BASE_KICK, 50.0f},
        {-500.0f, CharacterAction::BASE_KICK, 45.0f},      {-800.0f, CharacterAction::BASE_KICK, 45.0f},
        {-800.1f, CharacterAction::BASE_KICK, 50.0f},      {650.0f, CharacterAction::BASE_KICK, 45.0f},
        {-149.9f, CharacterAction::BASE_JUMP_KICK, 5.0f},  {-150.0f, CharacterAction::BASE_JUMP_KICK, 10.0f},
        {-700.0f, CharacterAction::BASE_JUMP_KICK, 10.0f}, {120.0f, CharacterAction::BASE_JUMP_KICK, 5.0f},
        {-100.0f, CharacterAction::BLOCK, 0.0f},           {-900.0f, CharacterAction::BLOCK, 0.0f},
        {-100.0f, CharacterAction::SERVE, 50.0f},          {-600.0f, CharacterAction::IDLE, 50.0f},
    };
    for (const AngleCase& c : table)
        EXPECT_FLOAT_EQ(sky::ControlUtils::GetAngle(c.x, c.action), c.angle)
            << Name(c.action) << " at " << c.x;
}

// --- action buttons -------------------------------------------------------------------------------

enum class Btn { KICK, JUMP_KICK, BLOCK };

struct FixedCase {
    const char* name;
    Btn button;
    float x;
    CharacterAction action;
    float power, angle;
    // Expected IsPowerfulKick flag, which depends on both the action and the position.
    bool powerful;
};
void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedPower : public ButtonsSchemeTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedPower, OrdersAtOnceByPosition) {
    const FixedCase& c = GetParam();
    // Replaces the charging world from SetUp with fixed power at the case's position.
    Build(CharacterControlType::CONTROL_TYPE_BUTTON, c.x);
    // Cases are created before any scene exists, so they name a button by enum and the view is
    // looked up only here.
    sky::TouchView* view = c.button == Btn::KICK        ? buttons_->kickButton
                           : c.button == Btn::JUMP_KICK ? buttons_->jumpKickButton
                                                        : buttons_->blockButton;
    Press(view);
    // ASSERT, because the next line indexes the first element and would read past an empty list.
    ASSERT_EQ(Kicks().size(), 1u);
    EXPECT_EQ(Name(Kicks()[0]), Name(c.action));
    ASSERT_TRUE(character_->kickData.has_value());
    EXPECT_EQ(Name(character_->kickData->Action), Name(c.action));
    EXPECT_FLOAT_EQ(*character_->kickData->Power, c.power);
    EXPECT_FLOAT_EQ(*character_->kickData->Angle, c.angle);
    EXPECT_EQ(*character_->kickData->IsPowerfulKick, c.powerful);
    // Fixed powers neither charge nor show the bar.
    clock_->Advance(200);
    // 200 ms is twice the time of a full charge, so a scheme that charged by mistake would have
    // sent a refined power by now.
    Frames(3);
    EXPECT_FALSE(character_->updateKickData.has_value());
    EXPECT_FALSE(buttons_->powerBar->IsVisible());
    Lift(view);
    EXPECT_FALSE(buttons_->kickData.has_value());
}

// A kick is powerful from behind 450 and a jump kick from in front of it. At exactly -450 a kick
// is not: the limit itself is excluded. Angles follow the distance bands, so -400 gives 50 and
// -200 gives 65.
INSTANTIATE_TEST_SUITE_P(
    Buttons, FixedPower,
    ::testing::Values(
        FixedCase{"KickFarBackIsPowerful", Btn::KICK, -600.0f, CharacterAction::BASE_KICK, 10, 45, true},
        FixedCase{"KickInFrontOf450", Btn::KICK, -400.0f, CharacterAction::BASE_KICK, 10, 50, false},
        FixedCase{"KickAt450IsNotPowerful", Btn::KICK, -450.0f, CharacterAction::BASE_KICK, 10, 50, false},
        FixedCase{"KickNearNet", Btn::KICK, -200.0f, CharacterAction::BASE_KICK, 10, 65, false},
        FixedCase{"JumpKickFarBack", Btn::JUMP_KICK, -600.0f, CharacterAction::BASE_JUMP_KICK, 10, 10, false},
        FixedCase{"JumpKickForwardIsPowerful", Btn::JUMP_KICK, -400.0f, CharacterAction::BASE_JUMP_KICK, 10,
                  10, true},
        FixedCase{"JumpKickAtTheNet", Btn::JUMP_KICK, -140.0f, CharacterAction::BASE_JUMP_KICK, 10, 5, true},
        FixedCase{"BlockNeverPowerful", Btn::BLOCK, -300.0f, CharacterAction::BLOCK, 2, 0, false}),
    [](const ::testing::TestParamInfo<FixedCase>& p) { return std::string(p.param.name); });

// The kick is ordered at once with a provisional power, then corrected through updateKickData on
// later frames for as long as the button is held.
TEST_F(ButtonsSchemeTest, HeldKickChargesFromZeroToTenOver100Milliseconds) {
    Press(buttons_->kickButton);
    ASSERT_TRUE(character_->kickData.has_value());
    EXPECT_FLOAT_EQ(*character_->kickData->Power, 4.0f);  // ordered at the starting power
    EXPECT_FLOAT_EQ(*character_->kickData->Angle, 45.0f);
    sky::PowerBar* bar = buttons_->powerBar;
    EXPECT_TRUE(bar->IsVisible());

    // The press frame's own charge step: nothing held yet.
    EXPECT_FLOAT_EQ(RefinedPower(), 0.0f);
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
    // ms is added to the clock at this step, not the total held time; bar and power are the values
    // expected after it.
    struct Step {
        std::int64_t ms;
        float bar, power;
    };
    // Held time adds up to 30, 59, 100 and 600 ms. The bar shows the milliseconds, capped at 100,
    // and the power is a tenth of that rounded down: 59 ms gives 5, not 5.9, and 600 ms stays at
    // 10.
    for (const Step s : {Step{30, 30, 3}, Step{29, 59, 5}, Step{41, 100, 10}, Step{500, 100, 10}}) {
        clock_->Advance(s.ms);
        Frames(1);
        EXPECT_FLOAT_EQ(bar->Value(), s.bar);
        EXPECT_FLOAT_EQ(RefinedPower(), s.power);
        EXPECT_EQ(Name(character_->updateKickData->Action), Name(CharacterAction::BASE_KICK));
    }
    // A device clock set back behind the press counts as no charge at all.
    clock_->Advance(-10'000);
    Frames(1);
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
    EXPECT_FLOAT_EQ(RefinedPower(), 0.0f);

    // Release clears the charge state at once but leaves the bar up for a while, so the player can
    // still see the result.
    Lift(buttons_->kickButton);
    EXPECT_FALSE(buttons_->kickData.has_value());
    EXPECT_EQ(buttons_->startTouchTime, 0);
    EXPECT_FALSE(control_->isPowerActionInProgress);
    EXPECT_TRUE(bar->IsVisible());
    // The bar is gone within 1.05 s of game time; the device clock does not move here, so it has
    // no part in hiding it.
    eng::FrameLoop::RunSeconds(1.05f);
    EXPECT_FALSE(bar->IsVisible());
}

// Power is enabled in this scheme, yet a block keeps its fixed 2. Held for 80 ms, a kick would
// have been refined to 8.
TEST_F(ButtonsSchemeTest, BlockDoesNotCharge) {
    Press(buttons_->blockButton);
    clock_->Advance(80);
    Frames(2);
    EXPECT_FLOAT_EQ(*character_->kickData->Power, 2.0f);
    EXPECT_FALSE(character_->updateKickData.has_value());
}

TEST_F(ButtonsSchemeTest, SecondButtonIsIgnoredAndEitherReleaseEnds) {
    Press(buttons_->kickButton, 0);
    // The first button keeps hold of the order: this touch adds no kick and leaves kickData on the
    // kick.
    Press(buttons_->blockButton, 1);
    ASSERT_EQ(Kicks().size(), 1u);
    EXPECT_EQ(Name(buttons_->kickData->Action), Name(CharacterAction::BASE_KICK));
    In().FeedKey(eng::Key::K, true);  // the key is one more button
    Frames(1);
    EXPECT_EQ(Kicks().size(), 1u);

    // Lifting the ignored button ends the charge too, although the finger that started it has not
    // moved.
    Lift(buttons_->blockButton, 1);
    EXPECT_FALSE(buttons_->kickData.has_value());
    EXPECT_TRUE(buttons_->kickButton->isTouch);  // still under its finger, but no longer charging
    // Kept as an optional so that "no refinement" compares equal to itself and differs from a
    // power of 0.
    const std::optional<float> before =
        character_->updateKickData ? character_->updateKickData->Power : std::nullopt;
    // Were the kick still charging, these 50 ms would bring its power to 5.
    clock_->Advance(50);
    Frames(1);
    EXPECT_EQ(character_->updateKickData ? character_->updateKickData->Power : std::nullopt, before);
}

struct ServeCase {
    const char* name;
    Btn button;
};
void PrintTo(const ServeCase& c, std::ostream* os) {
    *os << c.name;
}

class ServingButtons : public ButtonsSchemeTest, public ::testing::WithParamInterface<ServeCase> {};

TEST_P(ServingButtons, EveryButtonServes) {
    // The ball is placed and shown before the character is sent to serve.
    ball_->MoveToStartRoundPosition(sky::Side::LEFT, sky::Character::START_ROUND_POSITION_VALUE);
    ball_->UpdateState(sky::Ball::State::VISIBLE);
    character_->MoveToStartPositionForServe(0.0f, {});
    // Walking to the serving spot takes a varying number of frames. The limit of 240 makes a
    // character that never arrives fail the check below instead of hanging the test.
    for (int i = 0; i < 240 && !character_->IsServing(); ++i) Frames(1);
    ASSERT_TRUE(character_->IsServing());
    // Drops the orders given on the way, so the count below covers the press alone.
    actions_.clear();

    const Btn b = GetParam().button;
    Press(b == Btn::KICK        ? buttons_->kickButton
          : b == Btn::JUMP_KICK ? buttons_->jumpKickButton
                                : buttons_->blockButton);
    ASSERT_EQ(Kicks().size(), 1u);
    // The scheme orders a plain kick whichever button was pressed; it is the character that turns
    // it into a serve, as its current action shows.
    EXPECT_EQ(Name(Kicks()[0]), Name(CharacterAction::BASE_KICK));
    EXPECT_EQ(Name(character_->currentAction), Name(CharacterAction::SERVE));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ServingButtons,
                         ::testing::Values(ServeCase{"Kick", Btn::KICK},
                                           ServeCase{"JumpKick", Btn::JUMP_KICK},
                                           ServeCase{"Block", Btn::BLOCK}),
                         [](const ::testing::TestParamInfo<ServeCase>& p) {
                             return std::string(p.param.name);
                         });

// Tries all three ways in, by button, by key and by a direct DoAction call, and expects each to be
// stopped.
TEST_F(ButtonsSchemeTest, KickingSwitchedOffChangesNothingAndRaisesNothing) {
    control_->IsEnableKick(false);
    EXPECT_FLOAT_EQ(buttons_->kickButton->Image()->tint.a, 0.3f);
    Press(buttons_->kickButton);
    Key(eng::Key::J, true);
    // The key has to come up again, so that J further down counts as a new press.
    Key(eng::Key::J, false);
    control_->DoAction(CharacterAction::BASE_KICK, 45.0f, 10.0f, true);
    EXPECT_TRUE(Kicks().empty());
    EXPECT_FALSE(character_->kickData.has_value());
    EXPECT_FALSE(buttons_->powerBar->IsVisible());

    // The tutorial switches it back on after a delay.
    control_->IsEnableKick(true, 0.5f);
    // Slightly longer than the 0.5 s delay, so the switch has taken effect before the key goes
    // down.
    eng::FrameLoop::RunSeconds(0.55f);
    Key(eng::Key::J, true);
    ASSERT_EQ(Kicks().size(), 1u);
    EXPECT_TRUE(character_->kickData.has_value());
}

TEST_F(ButtonsSchemeTest, SwitchingTheSchemeOffLetsGoOfAHeldButton) {
    Press(buttons_->kickButton);
    ASSERT_TRUE(buttons_->kickData.has_value());
    // No finger has been lifted here. Deactivating must itself drop the order, the touch flag and
    // the power state, or a stale press would block the next button.
    control_->IsActive(false);
    EXPECT_FALSE(buttons_->kickData.has_value());
    EXPECT_FALSE(buttons_->kickButton->isTouch);
    EXPECT_FALSE(buttons_->kickButton->gameObject().ActiveSelf());
    EXPECT_FALSE(control_->isPowerActionInProgress);
    // Back on (the tutorial's next stage): the buttons work again.
    Lift(buttons_->kickButton);
    control_->IsActive(true);
    eng::FrameLoop::RunSeconds(1.5f);  // the character lands from its kick
    // Clears the idle orders of the wait, and any other, so only the block press is counted.
    actions_.clear();
    Press(buttons_->blockButton);
    EXPECT_EQ(Kicks().size(), 1u);
}

// --- kick keys --------------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    // One of the CharacterControlType values, handed to Build.
    int type;
    eng::Key key;
    CharacterAction action;
    float startPower;
    // barShown and charges are separate because a block in the swipe scheme shows the bar without
    // ever filling it.
    bool barShown;
    bool charges;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KickKeys : public ButtonsSchemeTest, public ::testing::WithParamInterface<KeyCase> {};

// Reads everything through control_, since buttons_ is null in the swipe cases.
TEST_P(KickKeys, ActLikeTheActionButtonsInEitherScheme) {
    const KeyCase& c = GetParam();
    Build(c.type, -600.0f);
    Key(c.key, true);
    ASSERT_EQ(Kicks().size(), 1u);
    EXPECT_EQ(Name(Kicks()[0]), Name(c.action));
    ASSERT_TRUE(character_->kickData.has_value());
    EXPECT_FLOAT_EQ(*character_->kickData->Power, c.startPower);
    // At -600 this is 45 for a kick, 10 for a jump kick and 0 for a block, the same angles as for
    // the buttons.
    EXPECT_FLOAT_EQ(*character_->kickData->Angle, sky::ControlUtils::GetAngle(-600.0f, c.action));
    EXPECT_EQ(control_->powerBar->IsVisible(), c.barShown);

    // 60 ms is a bar of 60 and a power of 6 where the key charges; elsewhere the time must leave
    // no trace.
    clock_->Advance(60);
    Frames(1);
    if (c.charges) {
        EXPECT_FLOAT_EQ(RefinedPower(), 6.0f);
        EXPECT_FLOAT_EQ(control_->powerBar->Value(), 60.0f);
    } else {
        EXPECT_FALSE(character_->updateKickData.has_value());
        EXPECT_FLOAT_EQ(control_->powerBar->Value(), 0.0f);
    }
    Key(c.key, false);
    EXPECT_FALSE(control_->isPowerActionInProgress);
    // Released: no more charging.
    const float refined = RefinedPower();
    // 30 ms more would lift a running charge from 6 to 9. In the cases that never charge, both
    // readings are -1 and the comparison still holds.
    clock_->Advance(30);
    Frames(1);
    EXPECT_FLOAT_EQ(RefinedPower(), refined);
}

constexpr int SWIPE = CharacterControlType::CONTROL_TYPE_SWIPE;
constexpr int POWER = CharacterControlType::CONTROL_TYPE_POWER_BUTTON;
constexpr int FIXED = CharacterControlType::CONTROL_TYPE_BUTTON;
// With power enabled, kicks and jump kicks start at 4 and charge; with fixed power a jump kick
// starts at its full 10. A block is 2 in both.
INSTANTIATE_TEST_SUITE_P(
    Keys, KickKeys,
    ::testing::Values(
        KeyCase{"JInPowerButtons", POWER, K::J, CharacterAction::BASE_KICK, 4, true, true},
        KeyCase{"SpaceInPowerButtons", POWER, K::Space, CharacterAction::BASE_KICK, 4, true, true},
        KeyCase{"KInFixedButtons", FIXED, K::K, CharacterAction::BASE_JUMP_KICK, 10, false, false},
        KeyCase{"LInFixedButtons", FIXED, K::L, CharacterAction::BLOCK, 2, false, false},
        KeyCase{"JInSwipe", SWIPE, K::J, CharacterAction::BASE_KICK, 4, true, true},
        KeyCase{"KInSwipe", SWIPE, K::K, CharacterAction::BASE_JUMP_KICK, 4, true, true},
        KeyCase{"LInSwipe", SWIPE, K::L, CharacterAction::BLOCK, 2, true, false}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

}  // namespace
