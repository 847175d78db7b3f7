// The older bot driver, also the tutorial's coach, on a real court with the ball and both
// characters from their templates.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/bot/AICharacterControl.h"
#include "game/bot/BotDrivers.h"
#include "game/character/Character.h"
#include "game/court/CourtLayout.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/resources/Resources.h"
#include "support/EngineFixture.h"

namespace {

using sky::CharacterAction;
using sky::Side;
using sky::TutorialStage;

bool RunUntil(const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        eng::FrameLoop::RunFrame();
    }
    return done();
}

class AICharacterControlTest : public test::EngineFixture {
protected:
    void Build(float botX, bool tutorial) {
        kicks.clear();
        botServes = 0;
        eng::Scene& scene = ActiveScene();
        sky::RegisterBallResources();
        sky::RegisterCharacterTemplate();
        sky::BuildBallCourt(scene);
        ball = Engine().Res().Instantiate(sky::Ball::PREFAB, scene)->GetComponent<sky::Ball>();
        player = MakeCharacter(false, -680.0f, tutorial);
        bot = MakeCharacter(true, botX, tutorial);
        bot->delegateServe = [this] { ++botServes; };
        ball->delegateKick = [this](Side side, float angle) {
            kicks.push_back(side);
            // As the match does: a strike from the other side reaches the driver.
            if (side == Side::LEFT && driver->IsActive()) driver->TriggerAction(angle);
        };
        driver = static_cast<sky::AICharacterControl*>(sky::BuildBotDrivers(scene).aICharacterControl);
        driver->IsActive(true);
        driver->Init(bot, tutorial ? bot : player, ball,
                     tutorial ? sky::AIControlMode::TUTORIAL : sky::AIControlMode::GAMEPLAY);
        Frames(2);
        player->SetBall(ball, "1");
        bot->SetBall(ball, "1");
    }

    sky::Character* MakeCharacter(bool isBot, float x, bool tutorial) {
        eng::SceneObject* object = Engine().Res().Instantiate(sky::Character::PREFAB, ActiveScene());
        auto* character = object->GetComponent<sky::Character>();
        character->control = isBot ? sky::Control::AI : sky::Control::USER;
        character->isTutorial = tutorial;
        object->SetLocalPosition({x, 0.0f});
        object->SetFacingBack(isBot);
        character->side = isBot ? Side::RIGHT : Side::LEFT;
        character->SetSortingLayout();
        return character;
    }

    void HangBallAtServeSpot(Side side, float position) {
        ball->MoveToStartRoundPosition(side, position);
        ball->UpdateState(sky::Ball::State::VISIBLE);
    }

    void PlayerServes() {
        HangBallAtServeSpot(Side::LEFT, sky::Character::START_ROUND_POSITION_VALUE);
        player->MoveToStartPositionForServe(0.0f, {});
        ASSERT_TRUE(RunUntil([this] { return player->IsServing(); }, 3.0f));
        player->HandleAction(CharacterAction::SERVE, 55.0f, 10.0f, false);
    }

    sky::Ball* ball = nullptr;
    sky::Character* player = nullptr;
    sky::Character* bot = nullptr;
    sky::AICharacterControl* driver = nullptr;
    std::vector<Side> kicks;
    int botServes = 0;
};

TEST_F(AICharacterControlTest, CoachServesThePreparedBallOfEachStage) {
    struct Row {
        TutorialStage::Stage stage;
        CharacterAction strike;  // what the coach's serve strikes the ball with
        float power;
        float angle;
        bool powerful;
    };
    const std::vector<Row> table = {
        {TutorialStage::Stage::STAGE_KICK, CharacterAction::SERVE, 9.0f, 60.0f, false},
        {TutorialStage::Stage::STAGE_JUMP_KICK, CharacterAction::SERVE, 8.7f, 65.0f, false},
        {TutorialStage::Stage::STAGE_SERVE, CharacterAction::SERVE, 9.0f, 65.0f, false},
        // The block stage gets a bicycle serve from the bicycle spot: a powerful jump kick at 8.
        {TutorialStage::Stage::STAGE_BLOCK, CharacterAction::BASE_JUMP_KICK, 8.0f, 0.0f, true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE("stage " + std::to_string(static_cast<int>(row.stage)));
        ResetEngine(31);
        Build(800.0f, true);
        const bool bicycle = row.stage == TutorialStage::Stage::STAGE_BLOCK;
        HangBallAtServeSpot(Side::RIGHT, bicycle ? sky::Character::START_POSITION_FOR_SERVE_BICYCLE_VALUE
                                                 : sky::Character::START_ROUND_POSITION_VALUE);
        driver->MoveToServeForTutorial(row.stage, 0.2f);
        EXPECT_FLOAT_EQ(driver->serveDelay, sky::AICharacterControl::SERVE_DELAY_FOR_TUTORIAL);
        ASSERT_TRUE(RunUntil([&] { return bot->ReadyToServe(); }, 4.0f));
        EXPECT_NEAR(bot->X(), bicycle ? 200.0f : 680.0f, 6.0f);
        // Nothing before the coach's wait is over.
        eng::FrameLoop::RunSeconds(2.3f);
        EXPECT_EQ(botServes, 0);
        ASSERT_TRUE(RunUntil([&] { return bot->kickData && bot->kickData->Action == row.strike; }, 2.0f));
        EXPECT_EQ(botServes, 1);
        EXPECT_FLOAT_EQ(bot->kickData->Power.value_or(-1.0f), row.power);
        EXPECT_FLOAT_EQ(bot->kickData->Angle.value_or(-1.0f), row.angle);
        EXPECT_EQ(bot->kickData->IsPowerfulKick.value_or(false), row.powerful);
        // A plain serve uses the prepared values up; the bicycle serve has fixed ones and leaves them.
        EXPECT_EQ(driver->targetPower.has_value(), bicycle);
        EXPECT_EQ(driver->targetAngle.has_value(), bicycle);
    }
}

TEST_F(AICharacterControlTest, AnyKickStageServesWithAVaryingPower) {
    std::set<float> powers;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        ResetEngine(seed);
        Build(680.0f, true);
        driver->MoveToServeForTutorial(TutorialStage::Stage::STAGE_ANY_KICK, 0.2f);
        ASSERT_TRUE(driver->targetPower.has_value());
        ASSERT_TRUE(driver->targetAngle.has_value());
        EXPECT_GE(*driver->targetAngle, 50.0f);
        EXPECT_LE(*driver->targetAngle, 60.0f);
        powers.insert(*driver->targetPower);
    }
    for (float power : powers) EXPECT_TRUE(power == 8.0f || power == 9.0f || power == 10.0f) << power;
    EXPECT_GE(powers.size(), 2u);
}

TEST_F(AICharacterControlTest, FarBackItAlwaysAnswersWithAGroundKick) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ResetEngine(seed);
        Build(800.0f, false);
        PlayerServes();
        ASSERT_TRUE(RunUntil([&] { return bot->lastKickAction.has_value(); }, 5.0f));
        EXPECT_EQ(*bot->lastKickAction, CharacterAction::BASE_KICK);
    }
}

TEST_F(AICharacterControlTest, SwitchedOffDriverGivesNoFurtherOrder) {
    Build(500.0f, false);
    PlayerServes();
    ASSERT_TRUE(RunUntil([&] { return !kicks.empty(); }, 3.0f));
    // The reply is planned and waiting; a serve is asked for too.
    driver->MoveToServe(std::nullopt, 0.0f);
    driver->IsActive(false);
    const float target = bot->targetPositionX;
    eng::FrameLoop::RunSeconds(5.0f);
    EXPECT_FALSE(bot->lastKickAction.has_value());
    EXPECT_EQ(botServes, 0);
    EXPECT_FLOAT_EQ(bot->targetPositionX, target);
    EXPECT_EQ(driver->GetBotLevel(), sky::BotLevel::UNDEFINED);
    EXPECT_EQ(driver->GetAILevelListener(), driver);
}

// The driver strikes when the ball is due at its target: the point at the kick's or the jump's
// height the ball passes on the driver's side. Standing there, its strike meets the ball, for a
// jump kick and a block too, whose lead is the character's own time to meet it.
TEST_F(AICharacterControlTest, AStrikeTimedByTheDriverMeetsTheBallAtItsTarget) {
    struct Row {
        CharacterAction action;
        eng::Vec2 from;  // the player's kick
        float speed;
        float angle;
    };
    const std::vector<Row> table = {
        {CharacterAction::BASE_KICK, {-411.0f, -124.0f}, 10.59f, 41.3f},
        {CharacterAction::BASE_KICK, {-297.0f, -74.0f}, 8.34f, 61.4f},
        {CharacterAction::BASE_JUMP_KICK, {-309.0f, -160.0f}, 13.3f, 69.0f},
        {CharacterAction::BASE_JUMP_KICK, {-525.0f, -20.0f}, 13.06f, 66.1f},
        {CharacterAction::BASE_JUMP_KICK, {-419.0f, 53.0f}, 11.82f, 62.3f},
        {CharacterAction::BASE_JUMP_KICK, {-502.0f, -112.0f}, 12.97f, 62.0f},
        {CharacterAction::BLOCK, {-309.0f, -160.0f}, 13.3f, 69.0f},
        {CharacterAction::BLOCK, {-419.0f, 53.0f}, 11.82f, 62.3f},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(sky::ToString(row.action)) + " of a kick from " +
                     std::to_string(row.from.x));
        ResetEngine(3);
        Build(600.0f, false);
        driver->IsActive(false);      // the strike is ordered here, on the driver's timing
        driver->ChangeRoundLevel(5);  // no timing error
        ball->UpdateState(sky::Ball::State::ACTIVE);
        ball->gameObject().SetLocalPosition(row.from);
        ball->KickWithVelocity(row.speed, row.angle, Side::LEFT, false, CharacterAction::BASE_KICK, false);
        const float height = row.action == CharacterAction::BASE_KICK
                                 ? sky::AICharacterControl::TARGET_Y_FOR_KICK
                                 : bot->GetSkillValue(sky::SkillType::JUMP_HEIGHT) +
                                       sky::AICharacterControl::TARGET_Y_FOR_JUMP_KICK;
        const std::optional<sky::TrajectoryPoint> target = ball->GetTargetPoint(height);
        ASSERT_TRUE(target.has_value());
        bot->gameObject().SetLocalPosition({target->positon.x, 0.0f});
        bool met = false;
        bot->delegateKick = [&met](CharacterAction) { met = true; };
        const float delay = driver->GetKickDelay(row.action, target->time);
        ASSERT_GT(delay, 0.0f);
        eng::Sched().After(bot, delay, [&] { bot->HandleAction(row.action, 10.0f, 5.0f, false); });
        RunUntil([&] { return met || ball->state == sky::Ball::State::UNPLAYABLE; }, 5.0f);
        EXPECT_TRUE(met);
    }
}

// Every serve the coach prepares for a stage is struck and comes down inside the player's half:
// the bicycle serve of the block stage too, whose jump kick waits for the tossed ball to fall to
// the height where it meets it.
TEST_F(AICharacterControlTest, EveryStagesServeComesDownInsideThePlayersHalf) {
    for (TutorialStage::Stage stage :
         {TutorialStage::Stage::STAGE_SERVE, TutorialStage::Stage::STAGE_KICK,
          TutorialStage::Stage::STAGE_JUMP_KICK, TutorialStage::Stage::STAGE_BLOCK,
          TutorialStage::Stage::STAGE_ANY_KICK}) {
        SCOPED_TRACE("stage " + std::to_string(static_cast<int>(stage)));
        ResetEngine(31);
        Build(800.0f, true);
        const bool bicycle = stage == TutorialStage::Stage::STAGE_BLOCK;
        HangBallAtServeSpot(Side::RIGHT, bicycle ? sky::Character::START_POSITION_FOR_SERVE_BICYCLE_VALUE
                                                 : sky::Character::START_ROUND_POSITION_VALUE);
        std::optional<float> landing;
        ball->delegateScoring = [&landing](Side, float x, std::optional<float>, CharacterAction,
                                           std::optional<bool>) {
            if (!landing) landing = x;
        };
        driver->MoveToServeForTutorial(stage, 0.2f);
        ASSERT_TRUE(RunUntil([&] { return landing.has_value(); }, 10.0f));
        EXPECT_EQ(kicks, std::vector<Side>{Side::RIGHT}) << "the coach struck the ball once";
        EXPECT_LT(*landing, 0.0f);
        EXPECT_GE(*landing, -sky::court::COURT_END_X);
    }
}

// A prepared serve aimed at a point of the player's half keeps the stage's angle and comes down
// through that point: the first place its live ball reaches the height over there is the aimed x,
// also for a target that the stage's own power falls short of (the kick stage's -610 at 200) and
// for a steep serve whose full power meets the top wall (the jump-kick stage's).
TEST_F(AICharacterControlTest, AnAimedTutorialServeComesDownThroughItsTarget) {
    struct Row {
        TutorialStage::Stage stage;
        sky::AICharacterControl::ServeTarget target;
        float angle;
    };
    const std::vector<Row> table = {
        {TutorialStage::Stage::STAGE_KICK, {-610.0f, 200.0f}, 60.0f},
        {TutorialStage::Stage::STAGE_KICK, {-450.0f, 200.0f}, 60.0f},
        {TutorialStage::Stage::STAGE_JUMP_KICK, {-190.0f, 406.0f}, 65.0f},
    };
    for (const Row& row : table) {
        SCOPED_TRACE("target x " + std::to_string(row.target.x));
        ResetEngine(31);
        Build(800.0f, true);
        HangBallAtServeSpot(Side::RIGHT, sky::Character::START_ROUND_POSITION_VALUE);
        std::optional<float> angle;
        std::optional<sky::TrajectoryPoint> there;
        ball->delegateKick = [&](Side side, float a) {
            if (side != Side::RIGHT) return;
            angle = a;
            there = ball->GetTargetPoint(row.target.height);
        };
        driver->MoveToServeForTutorial(row.stage, 0.2f);
        driver->serveTarget = row.target;
        ASSERT_TRUE(RunUntil([&] { return angle.has_value(); }, 10.0f));
        EXPECT_FLOAT_EQ(*angle, row.angle);
        ASSERT_TRUE(there.has_value());
        EXPECT_NEAR(there->positon.x, row.target.x, sky::AICharacterControl::AIM_TOLERANCE);
        EXPECT_FALSE(driver->serveTarget.has_value()) << "the aim is used once";
    }
}

// --- how the older driver fares against a serve or a kick ---------------------------------------

class AICharacterControlRallyTest : public AICharacterControlTest {
protected:
    struct Rate {
        int rallies = 0;
        int returned = 0;                        // the bot struck the ball back across the net
        int out = 0;                             // and it came down beyond the player's end
        std::map<CharacterAction, int> started;  // the bot's strikes that began (jump and window)
        std::map<CharacterAction, int> met;      // those that met the ball
    };

    /// Before Build: the driver's simple mode is that of a profile below level 3.
    void UseProfileLevel(int level) {
        sky::ProfileManager& profiles = sky::ProfileManager::Instance();
        if (!profiles.GetProfile()) profiles.CreateProfile(sky::ProfileManager::TEMPORARY_USER_ID_PREFIX);
        profiles.SetLevel(level);
    }

    /// Hooks the bot's strikes and the landing, plays the rally out and adds it to `rate`.
    void Follow(Rate& rate) {
        std::map<CharacterAction, int> started, met;
        bot->delegatePrepareKick = [&](CharacterAction action) {
            if (action != CharacterAction::SERVE) ++started[action];
        };
        bot->delegateKick = [&](CharacterAction action) { ++met[action]; };
        std::optional<float> landing;
        std::optional<Side> lastKicker;
        ball->delegateScoring = [&](Side, float x, std::optional<float>, CharacterAction,
                                    std::optional<bool>) {
            if (!landing) landing = x;
        };
        bool returned = false;
        RunUntil(
            [&] {
                if (!kicks.empty() && kicks.back() == Side::RIGHT && ball->LocalPosition().x < 0.0f)
                    returned = true;
                return landing.has_value();
            },
            12.0f);
        ++rate.rallies;
        rate.returned += returned ? 1 : 0;
        rate.out += returned && landing && *landing < -sky::court::COURT_END_X ? 1 : 0;
        for (const auto& [action, n] : started) rate.started[action] += n;
        for (const auto& [action, n] : met) rate.met[action] += n;
        bot->delegatePrepareKick = nullptr;
        bot->delegateKick = nullptr;
        ball->delegateScoring = nullptr;
    }

    void Report(const char* name, Rate& rate) {
        auto share = [&](CharacterAction a) {
            return std::to_string(rate.met[a]) + "/" + std::to_string(rate.started[a]);
        };
        spdlog::warn("{}: returned {}/{} ({:.1f} %), out {}; met blocks {}, jump kicks {}, kicks {}", name,
                     rate.returned, rate.rallies, 100.0 * rate.returned / rate.rallies, rate.out,
                     share(CharacterAction::BLOCK), share(CharacterAction::BASE_JUMP_KICK),
                     share(CharacterAction::BASE_KICK));
    }
};

// Not a check: prints how often the older driver's strikes meet the ball and its returns come down
// out, in its simple mode (a profile below level 3) and its full one, over 200 seeded rallies
// each: kicks of the player from mid-court (the bot at 300 and at 600) and the player's light
// serve. Run with --gtest_also_run_disabled_tests.
TEST_F(AICharacterControlRallyTest, DISABLED_MeasureRepliesPerMode) {
    for (int level : {1, 5}) {
        const std::string mode =
            level < sky::AICharacterControl::SIMPLE_MODE_PROFILE_LEVEL ? "simple" : "full";
        for (float botX : {300.0f, 600.0f}) {
            Rate rate;
            for (std::uint64_t seed = 7000; seed < 7200; ++seed) {
                std::mt19937 draw(static_cast<std::uint32_t>(seed));
                auto between = [&draw](float a, float b) {
                    return std::uniform_real_distribution<float>(a, b)(draw);
                };
                const eng::Vec2 from{between(-520.0f, -260.0f), between(-200.0f, -60.0f)};
                const float speed = between(8.0f, 12.5f);
                const float angle = between(35.0f, 65.0f);
                ResetEngine(seed);
                UseProfileLevel(level);
                Build(botX, false);
                player->gameObject().SetLocalPosition({from.x - 70.0f, 0.0f});
                ball->UpdateState(sky::Ball::State::ACTIVE);
                ball->gameObject().SetLocalPosition(from);
                ball->KickWithVelocity(speed, angle, Side::LEFT, false, CharacterAction::BASE_KICK, false);
                Follow(rate);
            }
            Report((mode + " mode, mid-court kick, bot at " + std::to_string(static_cast<int>(botX))).c_str(),
                   rate);
        }
        Rate serves;
        for (std::uint64_t seed = 5000; seed < 5200; ++seed) {
            ResetEngine(seed);
            UseProfileLevel(level);
            Build(680.0f, false);
            PlayerServes();
            Follow(serves);
        }
        Report((mode + " mode, light 55/10 serve").c_str(), serves);
    }
}

}  // namespace
