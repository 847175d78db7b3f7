// A whole headless match: the autopilot (through the real swipe controls) against the level-based
// bot, from the start countdown to the result screen, engine set-up included.
//
// Beside each match the same number of frames of its bare physics is stepped: a plain Box2D world
// with the live match world's bodies, fixtures, sensors, filters and iterations, no contact
// listener and nothing else. "x_floor" is the whole match's time over that floor, both measured
// in the same run so that a busy machine slows both alike.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "frontend/headless/HeadlessRunner.h"
#include "frontend/headless/MatchDriver.h"
#include "game/app/Game.h"
#include "game/control/CharacterControlType.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace {

/// The live match world as it stands, copied body by body into a world of its own.
class BareMatchWorld {
public:
    explicit BareMatchWorld(eng::PhysicsWorld& live)
        : world_(live.Native().GetGravity()),
          velocityIterations_(live.velocityIterations),
          positionIterations_(live.positionIterations) {
        const b2World& from = live.Native();
        world_.SetAllowSleeping(from.GetAllowSleeping());
        world_.SetWarmStarting(from.GetWarmStarting());
        world_.SetContinuousPhysics(from.GetContinuousPhysics());
        world_.SetSubStepping(from.GetSubStepping());
        for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
            b2BodyDef def;
            def.type = b->GetType();
            def.position = b->GetPosition();
            def.angle = b->GetAngle();
            def.linearVelocity = b->GetLinearVelocity();
            def.angularVelocity = b->GetAngularVelocity();
            def.linearDamping = b->GetLinearDamping();
            def.angularDamping = b->GetAngularDamping();
            def.allowSleep = b->IsSleepingAllowed();
            def.awake = b->IsAwake();
            def.fixedRotation = b->IsFixedRotation();
            def.bullet = b->IsBullet();
            def.enabled = b->IsEnabled();
            def.gravityScale = b->GetGravityScale();
            b2Body* copy = world_.CreateBody(&def);
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.restitutionThreshold = f->GetRestitutionThreshold();
                fd.density = f->GetDensity();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                // The game's colliders are circles and boxes only.
                b2CircleShape circle;
                b2PolygonShape polygon;
                if (f->GetType() == b2Shape::e_circle) {
                    circle = *static_cast<const b2CircleShape*>(f->GetShape());
                    fd.shape = &circle;
                } else if (f->GetType() == b2Shape::e_polygon) {
                    polygon = *static_cast<const b2PolygonShape*>(f->GetShape());
                    fd.shape = &polygon;
                } else {
                    continue;
                }
                copy->CreateFixture(&fd);
            }
            start_.push_back({copy, def.position, def.angle, def.linearVelocity, def.angularVelocity});
        }
    }

    /// `frames` steps; every flight's worth of them the bodies go back to where they were copied,
    /// so the ball keeps flying and the figures keep meeting it as in a rally.
    void Step(std::int64_t frames) {
        for (std::int64_t i = 0; i < frames; ++i) {
            if (i % kFlightFrames == 0)
                for (const Start& s : start_) {
                    s.body->SetTransform(s.position, s.angle);
                    s.body->SetLinearVelocity(s.velocity);
                    s.body->SetAngularVelocity(s.spin);
                }
            world_.Step(1.0f / 60.0f, velocityIterations_, positionIterations_);
        }
    }

    int BodyCount() const { return world_.GetBodyCount(); }

private:
    static constexpr int kFlightFrames = 150;
    struct Start {
        b2Body* body;
        b2Vec2 position;
        float angle;
        b2Vec2 velocity;
        float spin;
    };
    b2World world_;
    int velocityIterations_, positionIterations_;
    std::vector<Start> start_;
};

/// The match world of a headless match with these options, copied once a rally is under way.
std::unique_ptr<BareMatchWorld> CopyMatchWorld(const sky::headless::HeadlessOptions& options) {
    sky::headless::MatchSetup setup;
    setup.control = options.control;
    setup.skill = options.autopilotSkill;
    sky::headless::NewMatchEngine(setup.seed, nullptr);
    sky::RegisterGame();
    // The scheme stored as a headless run stores it: the game's default is the buttons.
    eng::Engine::Instance().Store().SetInt(std::string(sky::CharacterControlType::KEY_CONTROL_TYPE),
                                           sky::headless::ControlTypeFor(setup.control));
    sky::GameOptions game = options.game;
    game.openStore = false;
    game.adsCloseByThemselves = true;
    game.services.userIdSeed = setup.seed;
    sky::headless::MatchDriver driver(setup, nullptr);
    if (!sky::StartGame(game)) return nullptr;
    // The start countdown, the serve and a few kicks.
    for (int i = 0; i < 10 * 60 && !driver.Done(); ++i) {
        driver.BeforeFrame();
        eng::FrameLoop::RunFrame();
        driver.AfterFrame();
    }
    auto copy = std::make_unique<BareMatchWorld>(eng::Engine::Instance().Scenes().Active().Physics());
    eng::Engine::Shutdown();
    return copy;
}

void Run(benchmark::State& state, sky::headless::HeadlessOptions options) {
    spdlog::set_level(spdlog::level::err);
    options.matches = 1;
    options.autopilotSkill = 0.6f;
    const auto floor = CopyMatchWorld(options);
    if (!floor) {
        state.SkipWithError("the match scene could not be opened");
        return;
    }
    std::uint64_t seed = 1;
    std::int64_t frames = 0;
    double matchSeconds = 0.0, floorSeconds = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        options.seed = seed++;
        std::ostringstream out, err;
        const auto start = Clock::now();
        if (sky::headless::RunMatches(options, out, err) != 0) state.SkipWithError(err.str().c_str());
        matchSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        const std::string line = out.str();
        const auto at = line.find("\"frames\":");
        const std::int64_t matchFrames = at != std::string::npos ? std::stoll(line.substr(at + 9)) : 0;
        frames += matchFrames;
        state.PauseTiming();
        const auto floorStart = Clock::now();
        floor->Step(matchFrames);
        floorSeconds += std::chrono::duration<double>(Clock::now() - floorStart).count();
        state.ResumeTiming();
    }
    state.counters["bodies"] = floor->BodyCount();
    state.counters["floor_ms"] =
        benchmark::Counter(floorSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floorSeconds > 0.0 ? matchSeconds / floorSeconds : 0.0;
    // Game seconds simulated per wall-clock second.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}

void BM_WholeMatch(benchmark::State& state) {
    sky::headless::HeadlessOptions options;
    options.control = state.range(0) == 0 ? "swipe" : "buttons";
    Run(state, options);
}
BENCHMARK(BM_WholeMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// A data directory whose player wears a bought character and an item with skill bonuses in every
/// slot (the bot draws a random outfit of the player's level): both figures fully dressed.
std::filesystem::path DressedPlayer() {
    std::string dir = (std::filesystem::temp_directory_path() / "skyrally-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return {};
    eng::Engine::Reset({});
    eng::Engine::Instance().SetStore(std::make_unique<eng::SqliteKeyValueStore>(sky::StoreFile(dir)));
    sky::CopyShippedCatalogues();
    auto& profiles = sky::ProfileManager::Instance();
    profiles.CreateProfile(sky::ProfileManager::TEMPORARY_USER_ID_PREFIX);
    profiles.SetLevel(40);
    profiles.AddCharacterToOpened("3-17");
    profiles.SetProfileSkinItem(sky::SkinType::HEAD, "3-17");
    for (sky::SkinType type :
         {sky::SkinType::SHIRT, sky::SkinType::SHORTS, sky::SkinType::SOCKS, sky::SkinType::BUMPS})
        profiles.SetProfileSkinItem(type, "62");
    profiles.SetProfileSkinItem(sky::SkinType::BALL, "13");
    eng::Engine::Shutdown();
    return dir;
}

/// Removed with everything in it at exit.
struct BenchDir {
    std::filesystem::path path = DressedPlayer();
    ~BenchDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

void BM_WholeMatchDressed(benchmark::State& state) {
    static const BenchDir dir;
    sky::headless::HeadlessOptions options;
    options.control = "swipe";
    options.game.services.dataDir = dir.path;
    Run(state, options);
}
BENCHMARK(BM_WholeMatchDressed)->Unit(benchmark::kMillisecond);

}  // namespace
