// Heap allocations of the frame loop while a rally is in play: every operator new of the process
// is counted, those made inside FrameLoop::RunFrame during ROUND_IN_PROGRESS frames are reported
// per frame. Setting up, scene changes and the autopilot's own work are left out. A program of its
// own, so that the counting allocator does not sit under the other benchmarks.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "frontend/headless/MatchDriver.h"
#include "game/app/Game.h"
#include "game/match/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

void BM_RallyFrameAllocations(benchmark::State& state) {
    spdlog::set_level(spdlog::level::err);
    sky::headless::MatchSetup setup;
    setup.control = state.range(0) == 0 ? "swipe" : "buttons";
    sky::headless::NewMatchEngine(setup.seed, nullptr);
    sky::RegisterGame();
    sky::GameOptions game;
    game.openStore = false;
    game.adsCloseByThemselves = true;
    game.services.userIdSeed = setup.seed;
    sky::headless::MatchDriver driver(setup, nullptr);
    if (!sky::StartGame(game)) {
        state.SkipWithError("the match scene could not be opened");
        return;
    }
    const auto inPlay = [&driver] {
        const sky::Gameplay* g = driver.Probe().Game();
        return g && g->status == sky::GameplayStatus::ROUND_IN_PROGRESS;
    };
    std::uint64_t counted = 0, frames = 0, framesWithAllocation = 0;
    for (auto _ : state) {
        // The next frame of a rally in play; between rallies the frames run uncounted.
        bool played = false;
        while (!played && !driver.Done()) {
            driver.BeforeFrame();
            const bool rally = inPlay();
            const std::uint64_t before = allocations.load(std::memory_order_relaxed);
            eng::FrameLoop::RunFrame();
            const std::uint64_t made = allocations.load(std::memory_order_relaxed) - before;
            driver.AfterFrame();
            if (rally && inPlay()) {
                counted += made;
                framesWithAllocation += made > 0;
                ++frames;
                played = true;
            }
        }
        if (!played) {
            state.SkipWithError("the match ended before enough rally frames");
            break;
        }
    }
    eng::Engine::Shutdown();
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["rally_frames"] = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(counted) / n;
    state.counters["frames_with_alloc"] = static_cast<double>(framesWithAllocation) / n;
}
BENCHMARK(BM_RallyFrameAllocations)->Arg(0)->Arg(1)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace
