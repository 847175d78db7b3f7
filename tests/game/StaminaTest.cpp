// In-match stamina: the pool and its bar, the costs the bar reads from the remote settings, and
// the two bars of the match screen as the characters pay into them frame by frame (one frame is
// 1/60 s; every amount is per frame).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/character/Character.h"
#include "game/core/Analytics.h"
#include "game/core/SharedTypes.h"
#include "game/match/EnergyBar.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RemoteSettings.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using sky::CharacterAction;
using sky::GameplayStatus;

// Checks stamina first on a lone bar and then in a running match. The fixture installs remote
// settings without values, so costs start at their defaults, and it keeps a pointer to them
// through which tests change values midway. MakeBar then supplies the bar with the picture and the
// animator whose state the tests read back. The match fixture loads the gameplay scene on top of
// this and compares the pools before and after an ordered action or a counted number of frames.
class StaminaBar : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The services own the settings object and this pointer only borrows it, so it must be
        // taken anew whenever the settings are replaced.
        settings = &dynamic_cast<test::FixedRemoteSettings&>(Engine().Services().SetRemoteSettings(
            std::make_unique<test::FixedRemoteSettings>(eng::RemoteValueMap{})));
    }
    /// A bar as the match screen builds it: a fill picture and a warning state machine.
    sky::EnergyBar& MakeBar() {
        eng::SceneObject& object = ActiveScene().CreateObject("EnergyBar");
        fill = &object.AddComponent<eng::Sprite>("UI/Gameplay/EnergyBarFill", eng::Vec2{300.0f, 20.0f});
        auto controller = std::make_shared<eng::AnimatorController>();
        controller->name = "Warning";
        // The bar raises its warning through this bool parameter, and the tests read it back by
        // the same name. The single idle state is only there to give the controller a default
        // state.
        controller->parameters = {{"isShow", eng::AnimParamType::Bool, 0.0f}};
        eng::AnimState idle;
        idle.name = "Idle";
        controller->states = {idle};
        controller->defaultState = "Idle";
        animator = &object.AddComponent<eng::Animator>(controller);
        return object.AddComponent<sky::EnergyBar>(fill);
    }

    // The settings pointer is set in SetUp, while fill and animator stay null until MakeBar runs.
    // The components belong to the scene object.
    test::FixedRemoteSettings* settings = nullptr;
    eng::Sprite* fill = nullptr;
    eng::Animator* animator = nullptr;
};

TEST_F(StaminaBar, ThePoolClampsAtZeroAndAtItsFullThousand) {
    sky::EnergyBar& bar = MakeBar();
    EXPECT_FLOAT_EQ(bar.Pool().energyAmount, 1000.0f);
    bar.PlusEnergy(50.0f);
    EXPECT_FLOAT_EQ(bar.Pool().energyAmount, 1000.0f);
    EXPECT_FLOAT_EQ(bar.GetEnergyPercent(), 1.0f);
    // Spending 1200 of 1000 leaves 0, not -200. The refill of 4.8 below proves it: a hidden debt
    // would swallow it and the pool would still read 0.
    bar.MinusEnergy(1200.0f);
    EXPECT_FLOAT_EQ(bar.Pool().energyAmount, 0.0f);
    EXPECT_FLOAT_EQ(bar.GetEnergyPercent(), 0.0f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f) << "the bar shows 0";
    bar.PlusEnergy(4.8f);
    EXPECT_FLOAT_EQ(bar.Pool().energyAmount, 4.8f);
}

TEST_F(StaminaBar, TheFillFollowsEveryChangeAndWarnsFromFortyPercent) {
    sky::EnergyBar& bar = MakeBar();
    // One payment with the fraction and the warning expected after it.
    struct Step {
        float minus;
        float fraction;
        bool warning;
    };
    // The payments add up on one bar: 1000 - 590 leaves 410 (0.41, no warning), 10 more leaves 400
    // (0.4, warning), and 400 more empties it. The limit of 40 % thus belongs to the warning side.
    const Step steps[] = {
        {0.0f, 1.0f, false}, {590.0f, 0.41f, false}, {10.0f, 0.4f, true}, {400.0f, 0.0f, true}};
    for (const Step& s : steps) {
        // The first row pays nothing, so it checks the bar as it was built, before any change has
        // refreshed the picture.
        if (s.minus > 0.0f) bar.MinusEnergy(s.minus);
        EXPECT_NEAR(bar.GetEnergyPercent(), s.fraction, 1e-6f);
        EXPECT_NEAR(fill->fillAmount, s.fraction, 1e-6f);
        EXPECT_EQ(bar.IsWarningShown(), s.warning) << s.fraction;
        EXPECT_EQ(animator->GetBool("isShow"), s.warning) << s.fraction;
    }
    // From 0 up to 700, which is 70 % and well clear of the limit.
    bar.PlusEnergy(700.0f);
    EXPECT_FALSE(bar.IsWarningShown()) << "refilled past 40 % the warning goes";
}

TEST_F(StaminaBar, CostsAreTheRemoteSettingsReadAtEachUse) {
    sky::EnergyBar& bar = MakeBar();
    EXPECT_EQ(bar.GetStaminaCostLightKick(), 170);
    EXPECT_EQ(bar.GetStaminaCostKick(), 170);
    EXPECT_EQ(bar.GetStaminaCostJumpKick(), 220);
    EXPECT_EQ(bar.GetStaminaCostBicycleKick(), 330);
    EXPECT_EQ(bar.GetStaminaCostBlockKick(), 220);
    EXPECT_FLOAT_EQ(bar.GetStaminaCostPerFrameMove(), 2.5f);
    EXPECT_FLOAT_EQ(bar.GetStaminaMoveBackCoefficient(), 0.7f);
    EXPECT_FLOAT_EQ(bar.GetStaminaRestorePerFrameIdle(), 3.0f);
    EXPECT_FLOAT_EQ(bar.GetStaminaCostBotCoefficient(), 0.8f);
    // Values arrive as text and are changed after the bar has already read the defaults, so a cost
    // fixed when the bar was built would fail here.
    settings->Set("stamina_cost_bicycle_kick", "400");
    settings->Set("stamina_cost_bot_coefficient", "0.5");
    EXPECT_EQ(bar.GetStaminaCostBicycleKick(), 400);
    EXPECT_FLOAT_EQ(bar.GetStaminaCostBotCoefficient(), 0.5f);
}

// The per-frame numbers are kept between reads; a kept number must never outlive the values it
// was read from, whether they change in place or a whole new service takes over (which the
// allocator may well put where the old one stood, its generation counting from the same start).
TEST_F(StaminaBar, KeptCostsFollowNewValuesAndNewServices) {
    sky::EnergyBar& bar = MakeBar();
    // Pairs a settings key with the getter that reads it, as a member pointer, so one loop puts
    // all four numbers through the same steps.
    struct NumberCase {
        const char* key;
        float (sky::EnergyBar::*getter)() const;
        float byDefault;
    };
    const NumberCase cases[] = {
        {"stamina_cost_per_frame_move", &sky::EnergyBar::GetStaminaCostPerFrameMove, 2.5f},
        {"stamina_move_back_coefficient", &sky::EnergyBar::GetStaminaMoveBackCoefficient, 0.7f},
        {"stamina_restore_per_frame_idle", &sky::EnergyBar::GetStaminaRestorePerFrameIdle, 3.0f},
        {"stamina_cost_bot_coefficient", &sky::EnergyBar::GetStaminaCostBotCoefficient, 0.8f},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FLOAT_EQ((bar.*c.getter)(), c.byDefault);
        EXPECT_FLOAT_EQ((bar.*c.getter)(), c.byDefault) << "a kept number reads as the first";
        settings->Set(c.key, "1.25");
        EXPECT_FLOAT_EQ((bar.*c.getter)(), 1.25f) << "new values of the same service";
        // The fallback is the built-in default, neither the 1.25 kept from the read before nor a
        // value clamped to the range.
        settings->Set(c.key, "9999");  // out of range: the default again
        EXPECT_FLOAT_EQ((bar.*c.getter)(), c.byDefault);
    }
    // Each round uses a number of its own, 2, then 3, then 4, so a number kept from the service
    // before cannot pass for the new one.
    for (int round = 0; round < 3; ++round) {
        const std::string text = std::to_string(round + 2);
        eng::RemoteValueMap values;
        for (const NumberCase& c : cases) values[c.key] = text;
        // The old service goes first, so the new one may take its place at its generation.
        Engine().Services().SetRemoteSettings(nullptr);
        // The pointer from SetUp went stale when the old service was removed, so it is taken again
        // from the new one.
        settings = &dynamic_cast<test::FixedRemoteSettings&>(
            Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>(values)));
        for (const NumberCase& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_FLOAT_EQ((bar.*c.getter)(), static_cast<float>(round + 2)) << "a new service";
        }
    }
}

/// The match screen with its two bars; no bot driver, so the bot only does what the test orders.
class StaminaInMatch : public StaminaBar {
protected:
    // The bot's skills are handed over before the scene is loaded, and after the reset that would
    // wipe them. The base runs first because the match screen reads its costs from the settings
    // installed there.
    void SetUp() override {
        StaminaBar::SetUp();
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>());
        sky::ScreenTransferData::Reset();
        sky::SkillsData botSkills;
        botSkills.Energy = 100;  // ENERGY 1.6
        sky::ScreenTransferData::Instance().opponentSkillsData = botSkills;
        sky::RegisterGameplayScene();
        eng::Scene& scene = Engine().Scenes().LoadSceneNow(sky::GAMEPLAY_SCENE);
        // Switches the bot's drivers off if the scene has them, and the pointers to them are
        // cleared below so that the match does not call them either.
        for (const char* name : {"BotControl", "AICharacterControl"})
            if (eng::SceneObject* real = scene.Find(name)) real->SetActive(false);
        gameplay = sky::FindGameplay(scene);
        gameplay->botControl = nullptr;
        gameplay->aICharacterControl = nullptr;
    }
    // The engine goes down first, so the match scene no longer exists when the analytics and the
    // hand-over are reset.
    void TearDown() override {
        eng::Engine::Shutdown();
        sky::Analytics::ResetInstance();
        sky::ScreenTransferData::Reset();
    }
    // The left bar is the player's and the right one the bot's; the first match test asserts this
    // pairing.
    float Left() const { return gameplay->energyLeft->Pool().energyAmount; }
    float Right() const { return gameplay->energyRight->Pool().energyAmount; }
    void WaitUntilBotStands() {
        // Gives up after 180 frames, three seconds, so a bot that does not come to rest cannot
        // hang the test. Reaching the limit is not reported here.
        for (int i = 0; i < 180 && gameplay->botCharacter->currentAction != CharacterAction::IDLE; ++i)
            Frames(1);
        Frames(2);
    }

    sky::Gameplay* gameplay = nullptr;
};

TEST_F(StaminaInMatch, NothingPaidBeforeStartThenBotKicksWithItsFactor) {
    Frames(1);
    sky::Character& bot = *gameplay->botCharacter;
    ASSERT_EQ(bot.energyBar, gameplay->energyRight);
    ASSERT_EQ(gameplay->playerCharacter->energyBar, gameplay->energyLeft);
    // Checked on every frame, not once at the end, because a cost paid and refilled between two
    // checks would go unseen.
    while (gameplay->status == GameplayStatus::COUNTDOWN) {
        Frames(1);
        ASSERT_FLOAT_EQ(Left(), 1000.0f) << "the walk to the start spot during the countdown is free";
        ASSERT_FLOAT_EQ(Right(), 1000.0f);
    }
    ASSERT_EQ(gameplay->status, GameplayStatus::PRE_ROUND);
    WaitUntilBotStands();

    // No frame runs between the order and the check, so the cost has to be paid within DoAction
    // itself.
    bot.DoAction(CharacterAction::BASE_KICK, 50.0f, 9.0f, true);
    EXPECT_NEAR(1000.0f - Right(), 136.0f, 1e-3f) << "a hard kick: 170 x 0.8";
    WaitUntilBotStands();
    // The bar may have refilled while the bot came to rest, so the second kick is measured from
    // here and not from 1000 - 136.
    const float beforeBicycle = Right();
    // With these arguments the jump kick is charged as a bicycle kick; the plain jump kick rate
    // would give 220 x 0.8 = 176.
    bot.DoAction(CharacterAction::BASE_JUMP_KICK, 30.0f, 9.0f, true);
    EXPECT_NEAR(beforeBicycle - Right(), 264.0f, 1e-3f) << "a bicycle kick: 330 x 0.8";
}

TEST_F(StaminaInMatch, StandingRefillsTheBarAndWaitingToServeDoesNot) {
    while (gameplay->status != GameplayStatus::PRE_ROUND) Frames(1);
    WaitUntilBotStands();
    // Leaves room for the refill to be seen: at 4.8 a frame 500 takes about 105 frames, so the 60
    // measured ones stay clear of the upper limit.
    gameplay->energyRight->MinusEnergy(500.0f);
    for (int frame = 0; frame < 60; ++frame) {
        const float before = Right();
        Frames(1);
        ASSERT_NEAR(Right() - before, 4.8f, 1e-3f) << "3.0 x ENERGY 1.6 a frame (frame " << frame << ")";
    }
    EXPECT_NEAR(Right(), 500.0f + 60 * 4.8f, 0.05f) << "one second of standing";
    // After 60 frames the bar is at 788, and the missing 212 take 45 frames. The remaining 75 push
    // against the limit.
    for (int frame = 0; frame < 120; ++frame) Frames(1);
    EXPECT_FLOAT_EQ(Right(), 1000.0f) << "never past the full bar";

    // The player serves first: while it waits at its spot its bar neither drains nor refills.
    sky::Character& player = *gameplay->playerCharacter;
    for (int i = 0; i < 120 && !player.ReadyToServe(); ++i) Frames(1);
    ASSERT_TRUE(player.isServeWaiting);
    // At a full bar the upper limit would hide a refill, so some is taken away first; now a change
    // in either direction shows.
    gameplay->energyLeft->MinusEnergy(300.0f);
    const float waiting = Left();
    Frames(30);
    EXPECT_FLOAT_EQ(Left(), waiting);
}

}  // namespace
