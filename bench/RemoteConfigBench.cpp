// Remote-setting getters are read in per-frame code (stamina every frame), so they must stay a
// lookup and a conversion.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/services/OnlineServices.h"

namespace {

/// A fresh engine with the defaults registered (as after start-up, offline).
sky::RemoteConfigManger& Ready() {
    spdlog::set_level(spdlog::level::warn);
    eng::Engine::Reset();
    auto& config = sky::RemoteConfigManger::Instance();
    config.Init();
    for (int i = 0; i < 5 && !config.IsRemoteConfigReady(); ++i) eng::FrameLoop::RunFrame();
    return config;
}

void BM_GetMatchDuration(benchmark::State& state) {
    auto& config = Ready();
    for (auto _ : state) benchmark::DoNotOptimize(config.GetMatchDuration());
    eng::Engine::Shutdown();
}
BENCHMARK(BM_GetMatchDuration);

void BM_GetStaminaCostPerFrameMove(benchmark::State& state) {
    auto& config = Ready();
    for (auto _ : state) benchmark::DoNotOptimize(config.GetStaminaCostPerFrameMove());
    eng::Engine::Shutdown();
}
BENCHMARK(BM_GetStaminaCostPerFrameMove);

void BM_IsAdaptivePowerEnabled(benchmark::State& state) {
    auto& config = Ready();
    for (auto _ : state) benchmark::DoNotOptimize(config.IsAdaptivePowerEnabled());
    eng::Engine::Shutdown();
}
BENCHMARK(BM_IsAdaptivePowerEnabled);

}  // namespace
