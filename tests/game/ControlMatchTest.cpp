// The swipe scheme playing for real: a court, the player's character and the ball, driven only by
// synthetic touches fed to eng::Input, with the device clock running one frame of real time per
// frame as on a phone. The player's swipes must reach the ball.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/character/Character.h"
#include "game/control/CharacterControlType.h"
#include "game/control/PlayerControls.h"
#include "game/control/SwipeCharacterControl.h"
#include "game/control/SwipeCursorKick.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

using sky::CharacterAction;
using sky::Side;

struct Kick {
    Side side;
    float angle;
};

class ControlMatchTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        eng::Scene& scene = ActiveScene();
        sky::RegisterBallResources();
        sky::RegisterCharacterTemplate();
        sky::RegisterControlResources();
        sky::BuildBallCourt(scene);
        ui_ = &scene.CreateObject("GameplayUI");
        ui_->AddComponent<eng::Canvas>();
        sky::BuildPlayerControls(scene, *ui_);

        ball_ = Engine().Res().Instantiate(sky::Ball::PREFAB, scene)->GetComponent<sky::Ball>();
        ball_->delegateKick = [this](Side side, float angle) { kicks_.push_back({side, angle}); };
        eng::SceneObject* object = Engine().Res().Instantiate(sky::Character::PREFAB, scene);
        player_ = object->GetComponent<sky::Character>();
        player_->control = sky::Control::USER;
        player_->side = Side::LEFT;
        object->SetLocalPosition({-sky::Character::START_MATCH_POSITION_VALUE, 0.0f});
        player_->SetSortingLayout();

        control_ = scene.FindWithTag("SwipeCharacterControl")->GetComponent<sky::SwipeCharacterControl>();
        control_->IsPowerEnable(true);
        control_->IsActive(true);
        control_->SetCharacter(player_);
        Frames(2);
        player_->SetBall(ball_, "1");
    }

    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    eng::Vec2 Screen(eng::Vec2 canvas) { return ui_->GetComponent<eng::Canvas>()->CanvasToScreen(canvas); }
    eng::Input& In() { return Engine().InputState(); }

    eng::SceneObject* ui_ = nullptr;
    sky::Ball* ball_ = nullptr;
    sky::Character* player_ = nullptr;
    sky::SwipeCharacterControl* control_ = nullptr;
    std::vector<Kick> kicks_;
};

TEST_F(ControlMatchTest, LongSwipeServesWithTheAngleTheFingerEndedOn) {
    ball_->MoveToStartRoundPosition(Side::LEFT, sky::Character::START_ROUND_POSITION_VALUE);
    ball_->UpdateState(sky::Ball::State::VISIBLE);
    player_->MoveToStartPositionForServe(0.0f, {});
    ASSERT_TRUE(RunUntil([this] { return player_->IsServing(); }, 4.0f));

    // A quick flick up and toward the net, bending flatter at the end: ordered when it passes 350,
    // refined down to the angle it ends on.
    const eng::Vec2 start{-500.0f, -150.0f};
    In().FeedFingerDown(0, Screen(start));
    Frames(1);
    for (eng::Vec2 p : {eng::Vec2{-400.0f, 50.0f}, eng::Vec2{-300.0f, 160.0f}, eng::Vec2{-40.0f, 160.0f}}) {
        In().FeedFingerMove(0, Screen(p));
        Frames(1);
    }
    ASSERT_TRUE(control_->kickData.has_value());
    EXPECT_EQ(control_->kickData->Action, CharacterAction::BASE_KICK);
    EXPECT_EQ(player_->currentAction, CharacterAction::SERVE);
    const float angle = std::atan2(310.0f, 460.0f) * 180.0f / 3.14159265f;  // 34 degrees
    EXPECT_NEAR(*control_->kickData->Angle, angle, 0.01f);
    EXPECT_FLOAT_EQ(*control_->kickData->Power, 11.0f);  // 555 units long
    In().FeedFingerUp(0, Screen({-40.0f, 160.0f}));
    Frames(1);

    ASSERT_TRUE(RunUntil([this] { return !kicks_.empty(); }, 2.0f));
    EXPECT_EQ(kicks_[0].side, Side::LEFT);
    EXPECT_NEAR(kicks_[0].angle, angle, 0.01f);
    // Over the net and into the other half.
    EXPECT_TRUE(RunUntil([this] { return ball_->LocalPosition().x > 100.0f; }, 3.0f));
}

TEST_F(ControlMatchTest, SwipeReleasedAsTheBallDropsKicksItBack) {
    // Standing, the player waits for a ball that drops in front of its foot.
    player_->gameObject().SetLocalPosition({-600.0f, 0.0f});
    Frames(2);
    ball_->gameObject().SetLocalPosition({-530.0f, 150.0f});
    ball_->UpdateState(sky::Ball::State::ACTIVE);

    // A short swipe up held under the finger, let go when the ball is at knee height.
    const eng::Vec2 start{-500.0f, -150.0f};
    In().FeedFingerDown(0, Screen(start));
    Frames(1);
    In().FeedFingerMove(0, Screen({start.x + 40.0f, start.y + 150.0f}));
    Frames(1);
    ASSERT_TRUE(RunUntil([this] { return ball_->LocalPosition().y < -120.0f; }, 2.0f));
    In().FeedFingerUp(0, Screen({start.x + 40.0f, start.y + 150.0f}));
    Frames(1);
    ASSERT_TRUE(control_->kickData.has_value());
    EXPECT_EQ(control_->kickData->Action, CharacterAction::BASE_KICK);

    ASSERT_TRUE(RunUntil([this] { return !kicks_.empty(); }, 1.0f));
    EXPECT_EQ(kicks_[0].side, Side::LEFT);
    EXPECT_GT(ball_->Velocity().x, 0.0f);
    EXPECT_GT(ball_->Velocity().y, 0.0f);
}

// The whole match scene, as the game builds it, with swipe control stored as the player's choice:
// the match switches the swipe scheme on, and the player's first serve comes from a swipe.
TEST(ControlMatchScene, PlayerServesTheFirstRallyWithASwipe) {
    auto clock = std::make_shared<eng::SimulatedDeviceClock>();
    eng::EngineConfig config;
    config.deviceClock = clock;
    eng::Engine::Reset(config);
    sky::CharacterControlType::SetDefaultType(sky::CharacterControlType::CONTROL_TYPE_POWER_BUTTON);
    sky::CharacterControlType::SetCurrentType(sky::CharacterControlType::CONTROL_TYPE_SWIPE);
    sky::RegisterGameplayScene();
    eng::Scene& scene = eng::Engine::Instance().Scenes().LoadSceneNow(sky::GAMEPLAY_SCENE);
    eng::FrameLoop::RunFrames(1);

    sky::Gameplay* gameplay = sky::FindGameplay(scene);
    ASSERT_NE(gameplay, nullptr);
    auto* swipe = scene.FindWithTag("SwipeCharacterControl")->GetComponent<sky::SwipeCharacterControl>();
    auto* buttons =
        scene.FindWithTag("ButtonsCharacterControl")->GetComponent<sky::BaseUserCharacterControl>();
    EXPECT_TRUE(swipe->isActive);
    EXPECT_FALSE(buttons->isActive);
    ASSERT_NE(gameplay->playerCharacter, nullptr);
    sky::Character* player = gameplay->playerCharacter;
    EXPECT_EQ(swipe->character, player);

    // The countdown, then the walk to the serve position.
    for (int i = 0; i < 60 * 12 && !player->IsServing(); ++i) eng::FrameLoop::RunFrame();
    ASSERT_TRUE(player->IsServing());

    eng::Input& in = eng::Engine::Instance().InputState();
    const auto* canvas = swipe->swipeKick->gameObject().GetComponentInParent<eng::Canvas>();
    ASSERT_NE(canvas, nullptr);
    const eng::Vec2 start{-500.0f, -150.0f};
    const eng::Vec2 end{-40.0f, 160.0f};  // 34 degrees up, toward the net
    in.FeedFingerDown(0, canvas->CanvasToScreen(start));
    eng::FrameLoop::RunFrame();
    for (float t : {0.3f, 0.6f, 1.0f}) {
        in.FeedFingerMove(0, canvas->CanvasToScreen(start + (end - start) * t));
        eng::FrameLoop::RunFrame();
    }
    in.FeedFingerUp(0, canvas->CanvasToScreen(end));
    eng::FrameLoop::RunFrame();

    sky::Ball* ball = gameplay->ball;
    ASSERT_NE(ball, nullptr);
    for (int i = 0; i < 120 && !ball->moveState; ++i) eng::FrameLoop::RunFrame();
    ASSERT_TRUE(ball->moveState.has_value());
    EXPECT_EQ(ball->GetLastTouch(), Side::LEFT);
    // The swipe's angle, not the automatic serve's 55 degrees.
    EXPECT_NEAR(ball->moveState->Angle, std::atan2(310.0f, 460.0f) * 180.0f / 3.14159265f, 0.01f);
    eng::Engine::Shutdown();
}

}  // namespace
