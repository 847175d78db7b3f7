// The level-based bot on a real court: its decisions, its driver's guards, and how it fares
// against a standard serve at each level. Every scene is the real court with the ball and both
// characters from their templates, stepped frame by frame on a seeded engine.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/ball/BallPrediction.h"
#include "game/bot/BotAI.h"
#include "game/bot/BotActionManager.h"
#include "game/bot/BotControl.h"
#include "game/bot/BotDrivers.h"
#include "game/bot/BotLevelManager.h"
#include "game/character/Character.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/court/CourtLayout.h"
#include "game/match/EnergyBar.h"
#include "game/progression/CharacterSkillManager.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/resources/Resources.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RemoteSettings.h"
#include "support/EngineFixture.h"

namespace {

using sky::BotAction;
using sky::BotAI;
using sky::CharacterAction;
using sky::Side;
using sky::TrajectoryPoint;

constexpr int BEGGINER = 0;
constexpr int LEGENDARY = 4;

/// Replaces remote settings by these values (everything else keeps its default).
void UseSettings(const eng::RemoteValueMap& values) {
    eng::Engine::Instance().Services().RemoteSettings().SetDefaults(values, {});
}

bool RunUntil(const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        eng::FrameLoop::RunFrame();
    }
    return done();
}

/// The real court with the ball, the player's character on the left, the bot's on the right and
/// the level-based driver wired as the match wires it.
struct BotCourt {
    sky::CourtObjects court;
    sky::Ball* ball = nullptr;
    sky::Character* player = nullptr;
    sky::Character* bot = nullptr;
    sky::BotControl* driver = nullptr;

    std::vector<Side> kicks;  // kicker of every kick, in order
    std::optional<Side> winner;
    int orders = 0;   // every order the decision maker gave (moves included)
    int strikes = 0;  // kicks, jump kicks, blocks and serves it ordered
    int botServes = 0;
    std::map<CharacterAction, int> ordered;  // strike orders by action (serves left out)
    std::map<CharacterAction, int> met;      // the bot's strikes that met the ball, by action

    void Build(int level, float playerX = -680.0f, float botX = 680.0f, bool withCourt = true) {
        sky::PlayerPrefExtension::SetInt(sky::BotLevelManager::KEY_BOT_LEVEL, level);
        eng::Scene& scene = eng::Engine::Instance().Scenes().Active();
        sky::RegisterBallResources();
        sky::RegisterCharacterTemplate();
        if (withCourt) court = sky::BuildBallCourt(scene);
        ball = eng::Engine::Instance().Res().Instantiate(sky::Ball::PREFAB, scene)->GetComponent<sky::Ball>();
        player = MakeCharacter(false, playerX);
        bot = MakeCharacter(true, botX);
        bot->delegateServe = [this] { ++botServes; };
        bot->delegateKick = [this](CharacterAction action) { ++met[action]; };
        ball->delegateKick = [this](Side side, float) { kicks.push_back(side); };
        ball->delegateScoring = [this](Side side, float, std::optional<float>, CharacterAction,
                                       std::optional<bool>) {
            if (!winner) winner = side;
        };

        driver = static_cast<sky::BotControl*>(sky::BuildBotDrivers(scene).botControl);
        driver->IsActive(true);
        driver->Init(bot, player, ball, sky::AIControlMode::GAMEPLAY);
        CountOrders();
        eng::FrameLoop::RunFrames(2);
        player->SetBall(ball, "1");
        bot->SetBall(ball, "1");
    }

    sky::Character* MakeCharacter(bool isBot, float x) {
        eng::Scene& scene = eng::Engine::Instance().Scenes().Active();
        eng::SceneObject* object = eng::Engine::Instance().Res().Instantiate(sky::Character::PREFAB, scene);
        auto* character = object->GetComponent<sky::Character>();
        character->control = isBot ? sky::Control::AI : sky::Control::USER;
        // The flights and places below were measured for characters at the lowest skills.
        character->SetSkillManager(std::make_unique<sky::CharacterSkillManager>(sky::SkillsData{}));
        object->SetLocalPosition({x, 0.0f});
        object->SetFacingBack(isBot);
        character->side = isBot ? Side::RIGHT : Side::LEFT;
        character->SetSortingLayout();
        return character;
    }

    /// Counts the decision maker's orders on their way to the driver.
    void CountOrders() {
        BotAI& ai = driver->botAI;
        auto move = ai.delegateMove;
        ai.delegateMove = [this, move](float x, std::function<void()> done) {
            ++orders;
            move(x, std::move(done));
        };
        const std::pair<BotAI::StrikeDelegate*, CharacterAction> delegates[] = {
            {&ai.delegateSimpleKick, CharacterAction::BASE_KICK},
            {&ai.delegateJumpKick, CharacterAction::BASE_JUMP_KICK},
            {&ai.delegateBlockKick, CharacterAction::BLOCK},
            {&ai.delegateServe, CharacterAction::SERVE}};
        for (const auto& [order, action] : delegates) {
            auto inner = *order;
            *order = [this, inner, action = action](float angle, float power) {
                ++orders;
                ++strikes;
                if (action != CharacterAction::SERVE) ++ordered[action];
                inner(angle, power);
            };
        }
    }

    /// The player serves from its serve spot at -680; by default the standard ball: angle 55,
    /// power 10, light.
    void PlayerServes(float angle = 55.0f, float power = 10.0f, bool powerful = false) {
        ball->MoveToStartRoundPosition(Side::LEFT, sky::Character::START_ROUND_POSITION_VALUE);
        ball->UpdateState(sky::Ball::State::VISIBLE);
        player->MoveToStartPositionForServe(0.0f, {});
        ASSERT_TRUE(RunUntil([this] { return player->IsServing(); }, 3.0f));
        player->HandleAction(CharacterAction::SERVE, angle, power, powerful);
    }

    bool PlayerHasStruck() const { return !kicks.empty() && kicks.front() == Side::LEFT; }

    /// Sets the flight the bot reads, in place of a predicted one.
    void SetTrajectory(std::vector<TrajectoryPoint> points) {
        ball->Trajectory()->trajectoryPoints = std::move(points);
    }
};

TrajectoryPoint Point(float x, float y, float time) {
    return TrajectoryPoint{{x, y}, {0.0f, 0.0f}, time};
}

class BotTest : public test::EngineFixture {
protected:
    BotCourt match;
};

// --- how the bot fares against a serve or a kick ------------------------------------------------

/// The player's serve from its spot at -680: by default the standard ball.
struct Serve {
    float angle = 55.0f;
    float power = 10.0f;
    bool powerful = false;
};

/// A ground kick of the player in mid-court: the ball at `from`, the player 70 behind it.
struct KickFlight {
    eng::Vec2 from;
    float speed = 10.0f;
    float angle = 50.0f;
};

class BotRallyTest : public test::EngineFixture {
protected:
    struct Rate {
        int rallies = 0;
        int returned = 0;  // the bot struck the ball back across the net
        int botWon = 0;
        int out = 0;  // returned, and the point still went to the player (who does nothing): out
        int unfinished = 0;
        std::map<CharacterAction, int> ordered;  // the bot's strike orders by action
        std::map<CharacterAction, int> met;      // those that met the ball
    };

    /// One rally on a fresh engine: the player serves and does nothing else.
    void PlayRally(int level, std::uint64_t seed, Rate& rate, Serve serve = {}) {
        ResetEngine(seed);
        BotCourt court;
        court.Build(level);
        court.PlayerServes(serve.angle, serve.power, serve.powerful);
        Follow(court, rate);
    }

    /// One rally on a fresh engine from a kick of the player, who does nothing else. A player
    /// this near the net is answered with jump kicks rather than blocks.
    void PlayKickRally(int level, std::uint64_t seed, Rate& rate, KickFlight flight) {
        ResetEngine(seed);
        BotCourt court;
        court.Build(level, flight.from.x - 70.0f, 500.0f);
        court.ball->UpdateState(sky::Ball::State::ACTIVE);
        court.ball->gameObject().SetLocalPosition(flight.from);
        court.ball->KickWithVelocity(flight.speed, flight.angle, Side::LEFT, false,
                                     CharacterAction::BASE_KICK, false);
        // What the player's character reports after its kick met the ball.
        court.player->delegateKick(CharacterAction::BASE_KICK);
        Follow(court, rate);
    }

    /// Plays the rally out and adds it to `rate`.
    void Follow(BotCourt& court, Rate& rate) {
        bool botStruck = false;
        bool returned = false;
        const bool finished = RunUntil(
            [&] {
                for (Side side : court.kicks) botStruck = botStruck || side == Side::RIGHT;
                if (botStruck && court.ball->LocalPosition().x < 0.0f) returned = true;
                return court.winner.has_value();
            },
            12.0f);
        ++rate.rallies;
        rate.returned += returned ? 1 : 0;
        rate.botWon += court.winner == Side::RIGHT ? 1 : 0;
        rate.out += returned && court.winner == Side::LEFT ? 1 : 0;
        rate.unfinished += finished ? 0 : 1;
        for (const auto& [action, n] : court.ordered) rate.ordered[action] += n;
        for (const auto& [action, n] : court.met) rate.met[action] += n;
    }

    Rate Play(int level, int rallies, std::uint64_t firstSeed, Serve serve = {}) {
        Rate rate;
        for (int i = 0; i < rallies; ++i)
            PlayRally(level, firstSeed + static_cast<std::uint64_t>(i), rate, serve);
        return rate;
    }
};

TEST_F(BotRallyTest, TopLevelReturnsAStandardServeAndTheLowestSometimesMisses) {
    const Rate top = Play(LEGENDARY, 24, 1000);
    const Rate low = Play(BEGGINER, 24, 1000);
    EXPECT_EQ(top.unfinished, 0);
    EXPECT_EQ(low.unfinished, 0);
    EXPECT_GE(top.returned, 20) << "the top level should return almost every plain serve";
    EXPECT_LT(low.returned, low.rallies) << "the lowest level should miss some serves";
    EXPECT_GT(low.returned, 0) << "the lowest level should still return some serves";
    EXPECT_GE(top.returned, low.returned);
}

TEST_F(BotRallyTest, SameSeedPlaysTheSameRally) {
    auto trace = [this](std::uint64_t seed) {
        ResetEngine(seed);
        BotCourt court;
        court.Build(BEGGINER);
        court.PlayerServes();
        std::vector<float> path;
        RunUntil(
            [&] {
                path.push_back(court.bot->X());
                path.push_back(court.ball->LocalPosition().x);
                return court.winner.has_value();
            },
            12.0f);
        path.push_back(static_cast<float>(court.orders));
        return path;
    };
    const std::vector<float> first = trace(77);
    EXPECT_EQ(first, trace(77));
    EXPECT_NE(first, trace(78)) << "another seed should play another rally";
}

// A bot that goes for a block or a jump kick at a point it can reach meets the ball there, at
// every level, whatever the level's reaction time. The timing errors a level makes on purpose are
// switched off, and every plan considers a block or a jump kick.
TEST_F(BotRallyTest, BlocksAndJumpKicksMeetAReachableBallAtEveryLevel) {
    struct Row {
        const char* name;
        std::optional<Serve> serve;  // else the kick
        KickFlight kick;
        CharacterAction expected;
    };
    const std::vector<Row> table = {
        {"light serve", Serve{55.0f, 10.0f, false}, {}, CharacterAction::BLOCK},
        {"powerful serve", Serve{57.0f, 10.0f, true}, {}, CharacterAction::BLOCK},
        {"flat kick", std::nullopt, {{-421.0f, -146.0f}, 11.76f, 46.2f}, CharacterAction::BASE_JUMP_KICK},
        {"steep kick", std::nullopt, {{-351.0f, -178.0f}, 11.67f, 61.0f}, CharacterAction::BASE_JUMP_KICK},
        {"high kick", std::nullopt, {{-444.0f, -103.0f}, 11.5f, 59.1f}, CharacterAction::BASE_JUMP_KICK},
    };
    for (int level = BEGGINER; level <= LEGENDARY; ++level) {
        for (const Row& row : table) {
            SCOPED_TRACE(std::string(row.name) + " at level " + std::to_string(level));
            Rate rate;
            ResetEngine(31);
            UseSettings({{"bot_level_fail_kick_time_probability_first", "0"},
                         {"bot_level_fail_kick_time_probability_second", "0"},
                         {"bot_level_jump_kick_or_block_probabiblty_first", "100"},
                         {"bot_level_jump_kick_or_block_probabiblty_second", "100"}});
            BotCourt court;
            if (row.serve) {
                court.Build(level);
                court.PlayerServes(row.serve->angle, row.serve->power, row.serve->powerful);
            } else {
                court.Build(level, row.kick.from.x - 70.0f, 500.0f);
                court.ball->UpdateState(sky::Ball::State::ACTIVE);
                court.ball->gameObject().SetLocalPosition(row.kick.from);
                court.ball->KickWithVelocity(row.kick.speed, row.kick.angle, Side::LEFT, false,
                                             CharacterAction::BASE_KICK, false);
                court.player->delegateKick(CharacterAction::BASE_KICK);
            }
            Follow(court, rate);
            EXPECT_EQ(rate.unfinished, 0);
            EXPECT_EQ(rate.ordered[row.expected], 1) << "the bot should go for it once";
            EXPECT_EQ(rate.met[row.expected], 1) << "and meet the ball";
            EXPECT_EQ(rate.returned, 1) << "and send it back over the net";
        }
    }
}

/// A kick of the player from mid-court and the bot's answer to it.
struct Answer {
    const char* name;
    float botX;
    KickFlight flight;
    CharacterAction strike;  // what the bot goes for: a ground kick, or a jump kick when considered
};

// Flights the bot meets at different heights and places: ground kicks near the net and farther
// back, jump kicks low at the net and high in mid-court. From most of them a full-power strike
// would fly out.
const std::vector<Answer> kAnswers = {
    {"kick at the net", 300.0f, {{-297.0f, -74.0f}, 8.34f, 61.4f}, CharacterAction::BASE_KICK},
    {"kick near the net, ball low", 500.0f, {{-511.0f, -180.0f}, 10.44f, 56.0f}, CharacterAction::BASE_KICK},
    {"kick in mid-court", 500.0f, {{-411.0f, -124.0f}, 10.59f, 41.3f}, CharacterAction::BASE_KICK},
    {"kick farther back", 500.0f, {{-336.0f, -152.0f}, 10.97f, 44.3f}, CharacterAction::BASE_KICK},
    {"kick from the back", 300.0f, {{-288.0f, -140.0f}, 12.13f, 43.1f}, CharacterAction::BASE_KICK},
    {"jump kick at the net", 500.0f, {{-480.0f, -112.0f}, 10.59f, 59.4f}, CharacterAction::BASE_JUMP_KICK},
    {"jump kick near the net", 300.0f, {{-414.0f, -91.0f}, 10.93f, 63.3f}, CharacterAction::BASE_JUMP_KICK},
    {"high jump kick", 300.0f, {{-309.0f, -78.0f}, 11.7f, 54.5f}, CharacterAction::BASE_JUMP_KICK},
};

class BotAnswerTest : public test::EngineFixture {
protected:
    struct Outcome {
        std::optional<CharacterAction> ordered;  // the bot's strike order
        float power = 0.0f;
        bool met = false;
        std::optional<float> landing;
        std::optional<Side> winner;
    };

    /// The top level answers `row` with the player at `playerX`, who does nothing else; `settings`
    /// switch the level's deliberate errors on or off.
    Outcome Play(const Answer& row, float playerX, bool weakened, bool mistimed) {
        ResetEngine(31);
        const char* failKick = weakened ? "100" : "-1";
        const char* failTime = mistimed ? "100" : "0";
        const char* jumpKick = row.strike == CharacterAction::BASE_JUMP_KICK ? "100" : "-1";
        UseSettings({{"bot_level_fail_kick_probability_first", failKick},
                     {"bot_level_fail_kick_probability_second", failKick},
                     {"bot_level_fail_kick_time_probability_first", failTime},
                     {"bot_level_fail_kick_time_probability_second", failTime},
                     {"bot_level_jump_kick_or_block_probabiblty_first", jumpKick},
                     {"bot_level_jump_kick_or_block_probabiblty_second", jumpKick}});
        BotCourt court;
        court.Build(LEGENDARY, playerX, row.botX);
        Outcome outcome;
        BotAI& ai = court.driver->botAI;
        for (auto [order, action] : {std::pair{&ai.delegateSimpleKick, CharacterAction::BASE_KICK},
                                     std::pair{&ai.delegateJumpKick, CharacterAction::BASE_JUMP_KICK},
                                     std::pair{&ai.delegateBlockKick, CharacterAction::BLOCK}}) {
            *order = [&outcome, inner = *order, action = action](float angle, float power) {
                outcome.ordered = action;
                outcome.power = power;
                inner(angle, power);
            };
        }
        court.bot->delegateKick = [&outcome](CharacterAction) { outcome.met = true; };
        court.ball->delegateScoring = [&outcome](Side side, float x, std::optional<float>, CharacterAction,
                                                 std::optional<bool>) {
            if (outcome.landing) return;
            outcome.landing = x;
            outcome.winner = side;
        };
        court.ball->UpdateState(sky::Ball::State::ACTIVE);
        court.ball->gameObject().SetLocalPosition(row.flight.from);
        court.ball->KickWithVelocity(row.flight.speed, row.flight.angle, Side::LEFT, false,
                                     CharacterAction::BASE_KICK, false);
        court.player->delegateKick(CharacterAction::BASE_KICK);
        RunUntil([&outcome] { return outcome.landing.has_value(); }, 12.0f);
        return outcome;
    }

    /// The player stands just behind his kick: well within 600 of the net.
    static float NearPlayer(const Answer& row) { return row.flight.from.x - 70.0f; }
};

TEST_F(BotAnswerTest, DeepBallsAgainstAPlayerNearTheNetLandInside) {
    for (const Answer& row : kAnswers) {
        SCOPED_TRACE(row.name);
        const Outcome o = Play(row, NearPlayer(row), false, false);
        EXPECT_EQ(o.ordered, row.strike);
        EXPECT_TRUE(o.met);
        ASSERT_TRUE(o.landing.has_value());
        EXPECT_LT(*o.landing, 0.0f) << "over the net";
        EXPECT_GE(*o.landing, 2.0f * sky::court::BALL_RADIUS - sky::court::COURT_END_X)
            << "and inside, with a margin";
        EXPECT_EQ(o.winner, Side::RIGHT);
    }
}

TEST_F(BotAnswerTest, APlayerFarBackGetsAShorterBall) {
    for (const Answer& row : kAnswers) {
        if (row.strike != CharacterAction::BASE_KICK) continue;
        SCOPED_TRACE(row.name);
        const Outcome deep = Play(row, NearPlayer(row), false, false);
        const Outcome aimed = Play(row, -800.0f, false, false);
        ASSERT_TRUE(deep.landing && aimed.landing);
        EXPECT_TRUE(aimed.met);
        EXPECT_LT(*aimed.landing, 0.0f) << "on the player's side";
        EXPECT_GT(*aimed.landing, *deep.landing) << "and shorter than the deep ball";
        EXPECT_EQ(aimed.winner, Side::RIGHT);
    }
}

// The level's deliberate errors are not aimed away: a weakened strike keeps its 70 % and comes
// down far short of the deep ball, and a strike at a shifted moment often misses the ball.
TEST_F(BotAnswerTest, DeliberateErrorsStillSpoilTheStrike) {
    int mistimedMisses = 0;
    for (const Answer& row : kAnswers) {
        SCOPED_TRACE(row.name);
        const Outcome deep = Play(row, NearPlayer(row), false, false);
        const Outcome weak = Play(row, NearPlayer(row), true, false);
        const Outcome mistimed = Play(row, NearPlayer(row), false, true);
        ASSERT_TRUE(deep.landing && weak.landing);
        EXPECT_FLOAT_EQ(weak.power, 0.7f * deep.power);
        EXPECT_TRUE(weak.met);
        EXPECT_GT(*weak.landing, *deep.landing + 150.0f) << "a weakened ball is an easy one";
        // Too late, the strike may not even be ordered before the ball is down.
        mistimedMisses += mistimed.met ? 0 : 1;
    }
    EXPECT_GT(mistimedMisses, 0) << "some strikes at a shifted moment should miss the ball";
}

// Not a check: prints, per level, how often the bot returns the ball, how many of those came down
// out, how often it wins the rally over 200 seeded rallies, and how many of its blocks, jump kicks
// and kicks met the ball: for kicks of the player from mid-court (flights drawn from the seed),
// the standard light serve and a powerful one at 57 degrees. Run with
// --gtest_also_run_disabled_tests.
TEST_F(BotRallyTest, DISABLED_MeasureRalliesPerLevel) {
    auto report = [](const char* name, int level, Rate& rate) {
        auto share = [&](CharacterAction a) {
            return std::to_string(rate.met[a]) + "/" + std::to_string(rate.ordered[a]);
        };
        spdlog::warn(
            "{}, bot level {}: returned {}/{} ({:.1f} %), out {}, won {} ({:.1f} %), unfinished {}; met "
            "blocks {}, jump kicks {}, kicks {}",
            name, level, rate.returned, rate.rallies, 100.0 * rate.returned / rate.rallies, rate.out,
            rate.botWon, 100.0 * rate.botWon / rate.rallies, rate.unfinished, share(CharacterAction::BLOCK),
            share(CharacterAction::BASE_JUMP_KICK), share(CharacterAction::BASE_KICK));
    };
    for (int level = BEGGINER; level <= LEGENDARY; ++level) {
        Rate rate;
        for (std::uint64_t seed = 7000; seed < 7200; ++seed) {
            std::mt19937 draw(static_cast<std::uint32_t>(seed));
            auto between = [&draw](float a, float b) {
                return std::uniform_real_distribution<float>(a, b)(draw);
            };
            KickFlight flight;
            flight.from.x = between(-520.0f, -260.0f);
            flight.from.y = between(-200.0f, -60.0f);
            flight.speed = between(8.0f, 12.5f);
            flight.angle = between(35.0f, 65.0f);
            PlayKickRally(level, seed, rate, flight);
        }
        report("mid-court kick", level, rate);
    }
    const std::pair<const char*, Serve> serves[] = {{"light 55/10 serve", {55.0f, 10.0f, false}},
                                                    {"powerful 57/10 serve", {57.0f, 10.0f, true}}};
    for (const auto& [name, serve] : serves) {
        for (int level = BEGGINER; level <= LEGENDARY; ++level) {
            Rate rate = Play(level, 200, 5000, serve);
            report(name, level, rate);
        }
    }
}

// --- the driver ---------------------------------------------------------------------------------

TEST_F(BotTest, SwitchedOffDriverGivesNoFurtherOrder) {
    enum class Moment { BeforePlanning, WhilePending, WhileJittering };
    for (Moment moment : {Moment::BeforePlanning, Moment::WhilePending, Moment::WhileJittering}) {
        SCOPED_TRACE("moment " + std::to_string(static_cast<int>(moment)));
        ResetEngine(11);
        BotCourt court;
        court.Build(BEGGINER, -680.0f, 500.0f);
        if (moment == Moment::WhileJittering) {
            court.driver->botAI.StartChaoticMovement(40.0f, 100.0f);
            ASSERT_TRUE(RunUntil([&] { return court.orders > 0; }, 3.0f));
        } else {
            court.PlayerServes();
            ASSERT_TRUE(RunUntil([&] { return court.PlayerHasStruck(); }, 3.0f));
            if (moment == Moment::WhilePending) {
                ASSERT_TRUE(RunUntil([&] { return court.driver->botAI.waitingActon.has_value(); }, 2.0f));
            }
        }
        court.driver->IsActive(false);
        const int ordersWhenOff = court.orders;
        EXPECT_FALSE(court.driver->botAI.waitingActon.has_value());
        EXPECT_FALSE(court.driver->botAI.IsChaoticMovementRunning());

        eng::FrameLoop::RunSeconds(5.0f);
        EXPECT_EQ(court.orders, ordersWhenOff);
        EXPECT_FALSE(court.bot->lastKickAction.has_value());
        EXPECT_EQ(court.botServes, 0);
        EXPECT_FALSE(court.driver->IsActive());
    }
}

TEST_F(BotTest, BotServesOnceTheBallHangsInReachAndNeverServesTwice) {
    match.Build(LEGENDARY, -680.0f, 800.0f);
    // The ball still hangs on the player's side: the bot walks to its spot and waits.
    match.ball->MoveToStartRoundPosition(Side::LEFT, sky::Character::START_ROUND_POSITION_VALUE);
    match.ball->UpdateState(sky::Ball::State::VISIBLE);
    match.driver->MoveToServe(std::nullopt, 0.2f);
    ASSERT_TRUE(RunUntil([&] { return match.driver->botAI.waitingActon.has_value(); }, 4.0f));
    EXPECT_EQ(match.driver->botAI.waitingActon->Action, BotAction::SERVE);
    eng::FrameLoop::RunSeconds(0.5f);
    EXPECT_EQ(match.strikes, 0);
    EXPECT_EQ(match.botServes, 0);

    match.ball->MoveToStartRoundPosition(Side::RIGHT, sky::Character::START_ROUND_POSITION_VALUE);
    ASSERT_TRUE(RunUntil([&] { return match.botServes == 1; }, 0.2f));
    EXPECT_FALSE(match.driver->botAI.waitingActon.has_value());

    // A late second serve (the bot's own or a stray order) finds the ball in play and is dropped.
    match.driver->botAI.StartServeAction(0.0f);
    match.driver->actionManager->Serve(50.0f, 10.0f);
    eng::FrameLoop::RunSeconds(2.0f);
    EXPECT_EQ(match.botServes, 1);
    int botKicks = 0;
    for (Side side : match.kicks) botKicks += side == Side::RIGHT ? 1 : 0;
    EXPECT_EQ(botKicks, 1);
}

// The serve's angle and power are drawn; a full serve at a flat angle would fly beyond the player's
// end, so the bot takes back power until it comes down inside. Over many draws none is out.
TEST_F(BotTest, BotServesComeDownInsideThePlayersHalf) {
    int served = 0;
    for (std::uint64_t seed = 40; seed < 64; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ResetEngine(seed);
        BotCourt court;
        court.Build(LEGENDARY, -680.0f, 800.0f);
        float power = 0.0f;
        auto serve = court.driver->botAI.delegateServe;
        court.driver->botAI.delegateServe = [&](float angle, float p) {
            power = p;
            serve(angle, p);
        };
        std::optional<float> landing;
        court.ball->delegateScoring = [&](Side side, float x, std::optional<float>, CharacterAction,
                                          std::optional<bool>) {
            if (!court.winner) court.winner = side;
            if (!landing) landing = x;
        };
        court.ball->MoveToStartRoundPosition(Side::RIGHT, sky::Character::START_ROUND_POSITION_VALUE);
        court.ball->UpdateState(sky::Ball::State::VISIBLE);
        court.driver->MoveToServe(std::nullopt, 0.0f);
        ASSERT_TRUE(RunUntil([&] { return court.botServes == 1; }, 5.0f));
        ASSERT_TRUE(RunUntil([&] { return court.winner.has_value(); }, 6.0f));
        ++served;
        EXPECT_EQ(court.winner, Side::RIGHT) << "power " << power << ", landed at " << landing.value_or(0.0f);
        ASSERT_TRUE(landing.has_value());
        EXPECT_LT(*landing, 0.0f);
        EXPECT_GE(*landing, -sky::court::COURT_END_X);
        EXPECT_LE(power, 10.0f);
    }
    EXPECT_EQ(served, 24);
}

TEST_F(BotTest, WalkToASpotInsideTheNetLimitCompletes) {
    struct Row {
        float target;
        float from;
    };
    for (const Row& row :
         std::vector<Row>{{100.0f, 500.0f}, {0.0f, 400.0f}, {-250.0f, 300.0f}, {175.0f, 260.0f}}) {
        SCOPED_TRACE("target " + std::to_string(row.target));
        ResetEngine(3);
        BotCourt court;
        court.Build(BEGGINER, -680.0f, row.from);
        bool done = false;
        court.driver->actionManager->Move(row.target, [&] { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }, 4.0f));
        EXPECT_GE(court.bot->X(), sky::Character::CHARACTER_DISTANCE_TO_NET_BIG_SIZE);
        EXPECT_LT(court.bot->X(), 185.0f);
    }
}

TEST_F(BotTest, PowerfulFlagNeedsMoreThanTheThreshold) {
    struct Row {
        CharacterAction action;
        float power;
        bool powerful;
    };
    const std::vector<Row> table = {
        {CharacterAction::BASE_KICK, 8.0f, false},      {CharacterAction::BASE_KICK, 8.01f, true},
        {CharacterAction::BASE_JUMP_KICK, 8.0f, false}, {CharacterAction::BASE_JUMP_KICK, 8.01f, true},
        {CharacterAction::BLOCK, 10.0f, false},         {CharacterAction::SERVE, 9.0f, false},
        {CharacterAction::SERVE, 9.01f, true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(sky::ToString(row.action)) + " at " + std::to_string(row.power));
        ResetEngine(5);
        BotCourt court;
        court.Build(BEGGINER);
        sky::BotActionManager& orders = *court.driver->actionManager;
        switch (row.action) {
            case CharacterAction::BASE_KICK:
                orders.SimpleKick(45.0f, row.power);
                break;
            case CharacterAction::BASE_JUMP_KICK:
                orders.JumpKick(10.0f, row.power);
                break;
            case CharacterAction::BLOCK:
                orders.Block(0.0f, row.power);
                break;
            default:
                court.ball->MoveToStartRoundPosition(Side::RIGHT, sky::Character::START_ROUND_POSITION_VALUE);
                court.ball->UpdateState(sky::Ball::State::VISIBLE);
                court.bot->MoveToStartPositionForServe(0.0f, {});
                ASSERT_TRUE(RunUntil([&] { return court.bot->IsServing(); }, 3.0f));
                orders.Serve(55.0f, row.power);
                break;
        }
        ASSERT_TRUE(court.bot->kickData.has_value());
        EXPECT_EQ(court.bot->kickData->Action, row.action);
        EXPECT_EQ(court.bot->kickData->IsPowerfulKick.value_or(false), row.powerful);
    }
}

// --- decisions ----------------------------------------------------------------------------------

// A player within 600 of the net gets the deepest ball: the strongest power, 10 whenever 10 lands
// inside, whose ball comes down a ball's width or more inside his end. One farther back gets the
// shortest ball that still lands on his side.
TEST_F(BotTest, NearPlayerGetsTheDeepestBallAndOneFarBackTheShortest) {
    constexpr float deepEnd = 2.0f * sky::court::BALL_RADIUS - sky::court::COURT_END_X;
    struct Row {
        const char* name;
        float playerX;
        float botX;  // the strike is met where the bot stands and takes its angle from there
        eng::Vec2 from;
        bool aimedShort;
    };
    const std::vector<Row> table = {
        {"a full kick flies out", -600.0f, 300.0f, {300.0f, -140.0f}, false},
        {"a full kick lands inside", -600.0f, 700.0f, {700.0f, -140.0f}, false},
        {"just beyond 600", -601.0f, 300.0f, {300.0f, -140.0f}, true},
        {"far back", -800.0f, 300.0f, {300.0f, -140.0f}, true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        ResetEngine(9);
        // Never weakened, so the aim alone decides the power.
        UseSettings({{"bot_level_fail_kick_probability_first", "-1"},
                     {"bot_level_fail_kick_probability_second", "-1"}});
        BotCourt court;
        court.Build(LEGENDARY, row.playerX, row.botX);
        BotAI& ai = court.driver->botAI;
        const float angle = ai.GetAngle(CharacterAction::BASE_KICK);
        const float power = ai.GetPower(CharacterAction::BASE_KICK, row.from, angle);
        auto fall = [&](float p) {
            const std::optional<float> x =
                ai.GetBallFallPosition(p, row.from, angle, CharacterAction::BASE_KICK);
            EXPECT_TRUE(x.has_value());
            return x.value_or(0.0f);
        };
        if (!row.aimedShort) {
            const float full = fall(10.0f);
            const bool fullInside = full < 0.0f && full >= deepEnd;
            if (fullInside) {
                EXPECT_FLOAT_EQ(power, 10.0f);
            } else {
                EXPECT_LT(full, -sky::court::COURT_END_X) << "this spot should send a full kick out";
                EXPECT_LT(power, 10.0f);
            }
            EXPECT_LT(fall(power), 0.0f) << "over the net";
            EXPECT_GE(fall(power), deepEnd) << "and inside, with a margin";
            for (float stronger = power + 0.5f; stronger <= 10.0f; stronger += 0.5f) {
                const float x = fall(stronger);
                EXPECT_FALSE(x < 0.0f && x >= deepEnd) << "power " << stronger << " lands deep inside too";
            }
            continue;
        }
        std::optional<float> best;
        float bestFall = 0.0f;
        for (float candidate : {2.0f, 4.0f, 6.0f, 8.0f, 10.0f}) {
            const float x = fall(candidate);
            if (x < 0.0f && x >= -sky::court::COURT_END_X && (!best || x > bestFall)) {
                best = candidate;
                bestFall = x;
            }
        }
        ASSERT_TRUE(best.has_value()) << "some power must reach the player's side from the net";
        EXPECT_LT(*best, 10.0f) << "a short ball exists from this spot";
        EXPECT_FLOAT_EQ(power, *best);
    }
}

TEST_F(BotTest, AnAimedBallThatMeetsThePlayersEndWallIsOutNotALanding) {
    // From here a full kick at 45 degrees strikes the far wall and would bounce back to about -870.
    const eng::Vec2 from{300.0f, -200.0f};
    match.Build(LEGENDARY, -800.0f, 300.0f);
    const std::optional<float> fall =
        match.driver->botAI.GetBallFallPosition(10.0f, from, 45.0f, CharacterAction::BASE_KICK);
    ASSERT_TRUE(fall.has_value());
    EXPECT_LT(*fall, -sky::court::COURT_END_X);
}

// The aim's landing is where the live ball, struck from there with the same speed, decides the
// point: on the ground, or at the player's end wall for a flight that meets it first, however
// the bounce would bring it back. The wall's face stands 4 units beyond the end for the ball's
// centre, so a predicted step seldom shows the ball beyond the end.
TEST_F(BotTest, AimedLandingIsWhereTheLiveBallDecidesThePoint) {
    struct Row {
        eng::Vec2 from;
        float angle;
        float power;
    };
    const std::vector<Row> table = {
        {{300.0f, -140.0f}, 50.0f, 10.0f}, {{300.0f, -140.0f}, 50.0f, 9.5f},
        {{300.0f, -140.0f}, 50.0f, 8.0f},  {{200.0f, -60.0f}, 45.0f, 9.0f},
        {{200.0f, -60.0f}, 45.0f, 7.0f},   {{500.0f, -220.0f}, 45.0f, 10.0f},
        {{300.0f, 40.0f}, 5.0f, 10.0f},    {{700.0f, -140.0f}, 45.0f, 10.0f},
        {{200.0f, -140.0f}, 65.0f, 10.0f}, {{290.0f, -204.4f}, 50.0f, 10.0f},
        {{397.0f, -255.5f}, 50.0f, 9.5f},
    };
    int outs = 0;
    for (const Row& row : table) {
        SCOPED_TRACE("from " + std::to_string(row.from.x) + "," + std::to_string(row.from.y) + " at " +
                     std::to_string(row.angle) + " power " + std::to_string(row.power));
        ResetEngine(3);
        BotCourt court;
        court.Build(LEGENDARY, -300.0f, 800.0f);
        const CharacterAction action =
            row.angle < 20.0f ? CharacterAction::BASE_JUMP_KICK : CharacterAction::BASE_KICK;
        const std::optional<float> aimed =
            court.driver->botAI.GetBallFallPosition(row.power, row.from, row.angle, action);
        ASSERT_TRUE(aimed.has_value());

        std::optional<float> landing;
        court.ball->delegateScoring = [&landing](Side, float x, std::optional<float>, CharacterAction,
                                                 std::optional<bool>) {
            if (!landing) landing = x;
        };
        court.ball->UpdateState(sky::Ball::State::ACTIVE);
        court.ball->gameObject().SetLocalPosition(row.from);
        court.ball->KickWithVelocity(court.bot->GetVelocityByPower(row.power, action), row.angle, Side::RIGHT,
                                     false, action, false);
        ASSERT_TRUE(RunUntil([&landing] { return landing.has_value(); }, 10.0f));
        const bool out = *landing < -sky::court::COURT_END_X;
        outs += out ? 1 : 0;
        EXPECT_EQ(*aimed < -sky::court::COURT_END_X, out) << "aimed " << *aimed << ", landed " << *landing;
        if (!out) {
            EXPECT_NEAR(*aimed, *landing, 1.0f);
        }
    }
    EXPECT_GT(outs, 0) << "the table should hold flights that meet the end wall";
}

TEST_F(BotTest, WeakeningFollowsTheLevelsFailKickProbability) {
    struct Row {
        const char* first;
        int weakenedMin;
        int weakenedMax;
    };
    // Tested as "probability >= draw": 0 still weakens one strike in a hundred, 100 every one.
    for (const Row& row : std::vector<Row>{{"-1", 0, 0}, {"0", 5, 40}, {"100", 2000, 2000}}) {
        SCOPED_TRACE(std::string("fail kick probability ") + row.first);
        ResetEngine(21);
        UseSettings({{"bot_level_fail_kick_probability_first", row.first},
                     {"bot_level_fail_kick_probability_second", row.first}});
        BotCourt court;
        court.Build(BEGGINER, -300.0f, 300.0f);
        int weakened = 0;
        for (int i = 0; i < 2000; ++i) {
            // From this far back a full kick at 50 degrees lands inside: unweakened, the power is 10.
            const float power =
                court.driver->botAI.GetPower(CharacterAction::BASE_KICK, {700.0f, -140.0f}, 50.0f);
            if (power < 10.0f) {
                EXPECT_FLOAT_EQ(power, 7.0f);
                ++weakened;
            }
        }
        EXPECT_GE(weakened, row.weakenedMin);
        EXPECT_LE(weakened, row.weakenedMax);
        EXPECT_FLOAT_EQ(court.driver->botAI.GetPower(CharacterAction::BLOCK, {300.0f, 0.0f}, 0.0f), 2.0f);
    }
}

TEST_F(BotTest, WithoutAPredictionTheBotFindsNoPointAndAimsFull) {
    // A ball with no court around it: no prediction world and no trajectory display.
    match.Build(LEGENDARY, -800.0f, 300.0f, /*withCourt=*/false);
    ASSERT_EQ(match.ball->Prediction(), nullptr);
    BotAI& ai = match.driver->botAI;
    EXPECT_FALSE(
        ai.GetBallFallPosition(10.0f, {300.0f, 0.0f}, 45.0f, CharacterAction::BASE_KICK).has_value());
    const float power = ai.GetPower(CharacterAction::BASE_KICK, {300.0f, -140.0f}, 50.0f);
    EXPECT_TRUE(power == 10.0f || power == 7.0f) << power;
    EXPECT_FALSE(ai.GetSimpleKickPoint().has_value());
    EXPECT_FALSE(ai.GetJumpKickPoint(*match.bot).has_value());
    EXPECT_FALSE(ai.GetBlockPoint().has_value());
    EXPECT_FALSE(ai.GetSimpleKickFailPoint().has_value());
    EXPECT_FALSE(ai.GetJumpKickFailPoint().has_value());
    EXPECT_FALSE(ai.GetBallPoint().has_value());

    // The player's kick finds nothing to plan, and nothing fires.
    match.player->delegateKick(CharacterAction::BASE_KICK);
    eng::FrameLoop::RunSeconds(1.0f);
    EXPECT_FALSE(ai.waitingActon.has_value());
    EXPECT_EQ(match.orders, 0);
}

TEST_F(BotTest, KickPointIsTheReachablePointNearestTheBotShiftedByTheFailDelay) {
    struct Row {
        const char* probability;
        bool shifted;
    };
    for (const Row& row : std::vector<Row>{{"0", false}, {"100", true}}) {
        SCOPED_TRACE(std::string("fail kick time probability ") + row.probability);
        ResetEngine(13);
        UseSettings({{"bot_level_fail_kick_time_probability_first", row.probability},
                     {"bot_level_fail_kick_time_probability_second", row.probability}});
        BotCourt court;
        court.Build(BEGGINER, -680.0f, 500.0f);
        BotAI& ai = court.driver->botAI;
        eng::Vec2 centre;
        float radius = 0.0f;
        court.bot->GetSimpleKickColliderPosition(centre, radius);
        const float y = court.bot->GetHeightSimpleKick() + centre.y;
        court.SetTrajectory({
            Point(450.0f, y + radius + 1.0f, 2.0f),  // above the zone
            Point(-40.0f, y, 2.0f),                  // the player's side
            Point(300.0f, y, 2.0f),                  // in the zone, farther
            Point(480.0f, y - 10.0f, 0.05f),         // nearest, but too soon to reach
            Point(560.0f, y + 20.0f, 2.0f),          // nearest reachable: chosen
            Point(560.0f, y + 20.0f, 3.0f),          // as near, later: the earlier stays
            Point(620.0f, y + 40.0f, 2.0f),          // reachable, farther
        });
        const std::optional<TrajectoryPoint> kick = ai.GetSimpleKickPoint();
        ASSERT_TRUE(kick.has_value());
        EXPECT_FLOAT_EQ(kick->positon.x, 560.0f);
        const float stored = court.ball->GetTrajectoryPoints()[4].time;
        EXPECT_FLOAT_EQ(court.ball->GetTrajectoryPoints()[5].time, 3.0f);
        if (row.shifted) {
            EXPECT_NEAR(std::fabs(kick->time - 2.0f), 0.5f, 1e-5f);
            EXPECT_FLOAT_EQ(stored, kick->time) << "the flight's own point carries the shift";
        } else {
            EXPECT_FLOAT_EQ(kick->time, 2.0f);
            EXPECT_FLOAT_EQ(stored, 2.0f);
        }
        // The miss point takes a doubled zone and no shift; nothing in reach gives the landing.
        court.SetTrajectory({Point(500.0f, y + 1.5f * radius, 2.0f), Point(700.0f, 400.0f, 3.0f)});
        ASSERT_TRUE(ai.GetSimpleKickFailPoint().has_value());
        EXPECT_FLOAT_EQ(ai.GetSimpleKickFailPoint()->positon.x, 500.0f);
        EXPECT_FLOAT_EQ(ai.GetSimpleKickFailPoint()->time, 2.0f);
        court.SetTrajectory({Point(500.0f, y + 3.0f * radius, 2.0f), Point(700.0f, 400.0f, 3.0f)});
        EXPECT_FLOAT_EQ(ai.GetSimpleKickFailPoint()->positon.x, 700.0f);
    }
}

TEST_F(BotTest, PendingKickFiresOnlyWithTheBallCloseInTimeAndPlace) {
    struct Row {
        float offsetX;
        float timeAhead;  // seconds between the ball now and the pending point
        bool fires;
    };
    const std::vector<Row> table = {{0.0f, 0.1f, true},
                                    {80.0f, 0.1f, true},
                                    {120.0f, 0.1f, false},
                                    {-120.0f, 0.0f, false},
                                    {0.0f, 0.3f, false}};
    for (const Row& row : table) {
        SCOPED_TRACE("offset " + std::to_string(row.offsetX) + ", ahead " + std::to_string(row.timeAhead));
        ResetEngine(17);
        BotCourt court;
        court.Build(LEGENDARY, -300.0f, 500.0f);
        court.ball->MoveToStartRoundPosition(Side::RIGHT, 580.0f);
        court.ball->UpdateState(sky::Ball::State::VISIBLE);
        const eng::Vec2 now = court.ball->LocalPosition();
        court.SetTrajectory({Point(now.x, now.y, 1.0f), Point(now.x - 300.0f, now.y, 1.0f + row.timeAhead)});
        court.driver->botAI.waitingActon = BotAI::WaitingAction{
            BotAction::KICK, {500.0f + row.offsetX, now.y}, court.ball->GetTrajectoryPoints()[1]};
        eng::FrameLoop::RunFrames(2);
        EXPECT_EQ(court.strikes, row.fires ? 1 : 0);
        EXPECT_EQ(court.driver->botAI.waitingActon.has_value(), !row.fires);
        if (row.fires) {
            EXPECT_EQ(court.bot->lastKickAction, CharacterAction::BASE_KICK);
        }
    }
}

TEST_F(BotTest, PlayersJumpKickNearTheNetIsAnsweredBeforeContact) {
    struct Row {
        CharacterAction action;
        float playerX;
        float botX;
        bool answered;
    };
    const std::vector<Row> table = {
        {CharacterAction::BASE_JUMP_KICK, -250.0f, 250.0f, true},
        {CharacterAction::BASE_KICK, -250.0f, 250.0f, false},
        {CharacterAction::BASE_JUMP_KICK, -300.0f, 250.0f, false},
        {CharacterAction::BASE_JUMP_KICK, -250.0f, 300.0f, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(sky::ToString(row.action)) + " from " + std::to_string(row.playerX) +
                     " with the bot at " + std::to_string(row.botX));
        ResetEngine(23);
        BotCourt court;
        court.Build(LEGENDARY, row.playerX, row.botX);  // the top level always predicts
        court.player->delegatePrepareKick(row.action);
        eng::FrameLoop::RunSeconds(0.05f);
        EXPECT_EQ(court.strikes, 0) << "the answer waits a moment";
        eng::FrameLoop::RunSeconds(0.2f);
        EXPECT_EQ(court.strikes, row.answered ? 1 : 0);
        if (row.answered) {
            ASSERT_TRUE(court.bot->lastKickAction.has_value());
            EXPECT_TRUE(*court.bot->lastKickAction == CharacterAction::BLOCK ||
                        *court.bot->lastKickAction == CharacterAction::BASE_JUMP_KICK);
        }
    }
}

TEST_F(BotTest, TiredBotNeitherRunsToTheNetNorJitters) {
    match.Build(LEGENDARY, -680.0f, 500.0f);
    BotAI& ai = match.driver->botAI;
    int toNet = 0;
    for (int i = 0; i < 400; ++i)
        toNet += ai.GetMovePositionAfterAction() == BotAI::POSITION_NEAR_NET ? 1 : 0;
    EXPECT_GT(toNet, 0) << "a fresh bot sometimes runs to the net";

    eng::SceneObject& barObject = eng::Engine::Instance().Scenes().Active().CreateObject("BotEnergy");
    auto& bar = barObject.AddComponent<sky::EnergyBar>();
    match.bot->energyBar = &bar;
    bar.MinusEnergy(0.7f * sky::EnergyBar::ENERGY_INIT);
    ASSERT_TRUE(ai.IsLowEnergy());
    for (int i = 0; i < 400; ++i) EXPECT_NE(ai.GetMovePositionAfterAction(), BotAI::POSITION_NEAR_NET);

    ai.StartChaoticMovement(40.0f, 100.0f);
    eng::FrameLoop::RunSeconds(3.0f);
    EXPECT_EQ(match.orders, 0);
}

TEST_F(BotTest, JitterStaysNearWhereItBegan) {
    match.Build(LEGENDARY, -680.0f, 500.0f);
    BotAI& ai = match.driver->botAI;
    ai.StartChaoticMovement(40.0f, 100.0f);
    float lowest = match.bot->X();
    float highest = lowest;
    for (int i = 0; i < 60 * 20; ++i) {
        eng::FrameLoop::RunFrame();
        lowest = std::min(lowest, match.bot->X());
        highest = std::max(highest, match.bot->X());
    }
    EXPECT_GT(match.orders, 3) << "the jitter keeps stepping";
    // A step is taken only while within 150 of the start, and is at most 100 long.
    EXPECT_GT(lowest, 500.0f - 150.0f - 100.0f - 10.0f);
    EXPECT_LT(highest, 500.0f + 150.0f + 100.0f + 10.0f);
    ai.StopChaoticMovement();
    const int orders = match.orders;
    eng::FrameLoop::RunSeconds(3.0f);
    EXPECT_EQ(match.orders, orders);
}

}  // namespace

namespace {

// A walk's completion goes down to the character and may outlive the walk, the driver's switch
// and the bot itself: it runs for as long as, and only while, the walk's generation is current
// and the bot alive, however many walks were ordered since.
TEST_F(BotTest, AWalksCompletionRunsOnlyWhileItsBotAndGenerationLast) {
    match.Build(BEGGINER, -680.0f, 500.0f);
    BotAI& ai = match.driver->botAI;
    std::vector<std::function<void()>> completions;
    ai.delegateMove = [&completions](float, std::function<void()> done) {
        if (done) completions.push_back(std::move(done));
    };
    ai.StartChaoticMovement(40.0f, 100.0f);
    // Each completion carries the jitter on to its next walk.
    ASSERT_TRUE(RunUntil([&] { return !completions.empty(); }, 10.0f));
    while (completions.size() < 40) {
        const std::size_t n = completions.size();
        completions.back()();
        ASSERT_TRUE(RunUntil([&] { return completions.size() > n; }, 10.0f));
    }
    // The jitter now waits for the last walk's completion; the first one's, forty walks back,
    // carries it on just as well, every time it is called.
    for (int call = 0; call < 2; ++call) {
        const std::size_t n = completions.size();
        completions.front()();
        ASSERT_TRUE(RunUntil([&] { return completions.size() > n; }, 10.0f)) << "call " << call;
    }

    // A driver's own walk makes every earlier completion void.
    const std::function<void()> old = completions.back();
    ai.PrepareForDriverMove();
    ai.StartChaoticMovement(40.0f, 100.0f);
    const std::size_t n = completions.size();
    ASSERT_TRUE(RunUntil([&] { return completions.size() > n; }, 10.0f));
    old();
    completions.front()();
    eng::FrameLoop::RunSeconds(3.0f);
    EXPECT_EQ(completions.size(), n + 1) << "a completion of an earlier generation walked on";
    EXPECT_TRUE(ai.IsChaoticMovementRunning());

    // The bot goes: its completions do nothing (under the address sanitizer, touch nothing).
    const std::function<void()> last = completions.back();
    eng::Engine::Instance().Scenes().Active().Destroy(match.driver->gameObject());
    eng::FrameLoop::RunFrame();
    last();
    completions.front()();
}

}  // namespace
