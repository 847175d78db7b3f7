// The ball on the match court: one flight prediction (500 steps of the copy world, run inside
// the frame that asks for it at every kick and bot query), and one live frame of the court with
// the ball in flight.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/ball/BallPrediction.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneManager.h"

namespace {

sky::Ball& MatchCourtWithBall() {
    spdlog::set_level(spdlog::level::warn);  // the kicks' analytics lines would drown the figures
    eng::Engine::Reset({});
    eng::Scene& scene = eng::Engine::Instance().Scenes().Active();
    sky::BuildBallCourt(scene);
    auto* ball =
        eng::Engine::Instance().Res().Instantiate(sky::Ball::PREFAB, scene)->GetComponent<sky::Ball>();
    eng::FrameLoop::RunFrames(2);  // the court adapts and the prediction world is built
    return *ball;
}

void Serve(sky::Ball& ball) {
    ball.UpdateState(sky::Ball::State::ACTIVE);
    ball.gameObject().SetLocalPosition({-600.0f, -85.0f});
    ball.KickWithVelocity(13.0f, 55.0f, sky::Side::LEFT, false, sky::CharacterAction::BASE_KICK,
                          std::nullopt);
}

void BM_BallPrediction500Steps(benchmark::State& state) {
    sky::Ball& ball = MatchCourtWithBall();
    sky::BallPredictionManager& prediction = *ball.Prediction();
    const eng::Vec2 velocity = ball.GetVectorVelocity(13.0f, 55.0f, sky::Side::LEFT);
    // Starts a little apart, more of them than the prediction keeps, so every flight is flown.
    int n = 0;
    for (auto _ : state) {
        const eng::Vec2 start{-600.0f - 0.25f * static_cast<float>(n++ % 16), -85.0f};
        auto points = prediction.GetTrajectoryPoints(ball.physics.GetGravityScale(), start, velocity);
        benchmark::DoNotOptimize(points.data());
    }
    eng::Engine::Shutdown();
}
BENCHMARK(BM_BallPrediction500Steps)->Unit(benchmark::kMicrosecond);

/// The same flight asked about again (the kick, then the bot or the player's helper).
void BM_BallPredictionAskedAgain(benchmark::State& state) {
    sky::Ball& ball = MatchCourtWithBall();
    sky::BallPredictionManager& prediction = *ball.Prediction();
    const eng::Vec2 velocity = ball.GetVectorVelocity(13.0f, 55.0f, sky::Side::LEFT);
    for (auto _ : state) {
        auto points =
            prediction.GetTrajectoryPoints(ball.physics.GetGravityScale(), {-600.0f, -85.0f}, velocity);
        benchmark::DoNotOptimize(points.data());
    }
    eng::Engine::Shutdown();
}
BENCHMARK(BM_BallPredictionAskedAgain)->Unit(benchmark::kMicrosecond);

void BM_CourtFrameBallInFlight(benchmark::State& state) {
    sky::Ball& ball = MatchCourtWithBall();
    Serve(ball);
    int frames = 0;
    for (auto _ : state) {
        eng::FrameLoop::RunFrame();
        // A new kick before the ball settles, so every measured frame has it flying or bouncing.
        if (++frames % 90 == 0) {
            state.PauseTiming();
            Serve(ball);
            state.ResumeTiming();
        }
    }
    eng::Engine::Shutdown();
}
BENCHMARK(BM_CourtFrameBallInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
