// Heap allocations of the frame loop while a rally is in play: every operator new of the process
// is counted, those made inside FrameLoop::RunFrame during ROUND_IN_PROGRESS frames are reported
// per frame. Setting up, scene changes and the autopilot's own work are left out. A program of its
// own, so that the counting allocator does not sit under the other benchmarks.
//
// With SKYRALLY_ALLOC_STACKS=1 in the environment every counted allocation writes its stack to
// stderr (raw frames: `addr2line -fCi -e skyrally_alloc_bench` turns the offsets into names).
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "alloc/ReplacedNew.h"
#include "frontend/headless/MatchDriver.h"
#include "game/app/Game.h"
#include "game/control/CharacterControlType.h"
#include "game/match/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
// Set around the counted frames when the stacks are wanted.
std::atomic<bool> printStacks{false};
thread_local bool inStackPrint = false;
}  // namespace

// Every operator new of the program comes through here (tests/alloc/ReplacedNew.cpp).
void alloc_hook::OnAllocation(std::size_t) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (!printStacks.load(std::memory_order_relaxed) || inStackPrint) return;
    inStackPrint = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    static constexpr char kRule[] = "---- allocation\n";
    [[maybe_unused]] const auto w = write(STDERR_FILENO, kRule, sizeof kRule - 1);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    inStackPrint = false;
}

namespace {

bool StacksWanted() {
    const char* v = std::getenv("SKYRALLY_ALLOC_STACKS");
    if (!v || *v == '\0' || *v == '0') return false;
    // The first backtrace loads the unwinder, which allocates: done here, outside the count.
    void* frames[4];
    backtrace(frames, 4);
    return true;
}

/// One headless match of the autopilot against the bot, frame by frame, counting what the frames
/// of a rally in play allocate.
class CountedMatch {
public:
    CountedMatch(const char* control, std::uint64_t seed) : driver_(Setup(control, seed), nullptr) {
        sky::GameOptions game;
        game.openStore = false;
        game.adsCloseByThemselves = true;
        game.services.userIdSeed = seed;
        opened_ = sky::StartGame(game);
    }
    ~CountedMatch() { eng::Engine::Shutdown(); }

    bool Opened() const { return opened_; }
    bool Done() const { return driver_.Done(); }

    /// Runs frames until one of a rally in play has run (true), or the match is over (false).
    bool NextRallyFrame() {
        while (!driver_.Done()) {
            driver_.BeforeFrame();
            const bool rally = InPlay();
            const std::uint64_t before = allocations.load(std::memory_order_relaxed);
            printStacks.store(rally && stacks_, std::memory_order_relaxed);
            eng::FrameLoop::RunFrame();
            printStacks.store(false, std::memory_order_relaxed);
            const std::uint64_t made = allocations.load(std::memory_order_relaxed) - before;
            driver_.AfterFrame();
            const bool counts = rally && InPlay();
            if (stacks_ && rally && made > 0) {
                // Closes the frame's stacks: those of a frame the rally ended in are not counted.
                static constexpr char kCounted[] = "---- frame counted\n";
                static constexpr char kLeftOut[] = "---- frame left out (the rally ended in it)\n";
                [[maybe_unused]] const auto w = counts ? write(STDERR_FILENO, kCounted, sizeof kCounted - 1)
                                                       : write(STDERR_FILENO, kLeftOut, sizeof kLeftOut - 1);
            }
            if (counts) {
                counted += made;
                framesWithAllocation += made > 0;
                ++frames;
                return true;
            }
        }
        return false;
    }

    std::uint64_t counted = 0, frames = 0, framesWithAllocation = 0;

private:
    static sky::headless::MatchSetup Setup(const char* control, std::uint64_t seed) {
        sky::headless::MatchSetup setup;
        setup.control = control;
        setup.seed = seed;
        sky::headless::NewMatchEngine(setup.seed, nullptr);
        sky::RegisterGame();
        // The scheme the match is played with, as a headless run stores it (the game's default is
        // the buttons, whatever the autopilot plays).
        eng::Engine::Instance().Store().SetInt(std::string(sky::CharacterControlType::KEY_CONTROL_TYPE),
                                               sky::headless::ControlTypeFor(setup.control));
        return setup;
    }
    bool InPlay() const {
        const sky::Gameplay* g = driver_.Probe().Game();
        return g && g->status == sky::GameplayStatus::ROUND_IN_PROGRESS;
    }

    sky::headless::MatchDriver driver_;
    bool opened_ = false;
    bool stacks_ = StacksWanted();
};

const char* ControlOf(const benchmark::State& state) {
    return state.range(0) == 0 ? "swipe" : "buttons";
}

void Report(benchmark::State& state, std::uint64_t counted, std::uint64_t frames,
            std::uint64_t framesWithAllocation) {
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["rally_frames"] = static_cast<double>(frames);
    state.counters["allocs"] = static_cast<double>(counted);
    state.counters["allocs_per_frame"] = static_cast<double>(counted) / n;
    state.counters["frames_with_alloc"] = static_cast<double>(framesWithAllocation) / n;
}

/// The first rally frames of one match, one per iteration.
void BM_RallyFrameAllocations(benchmark::State& state) {
    spdlog::set_level(spdlog::level::err);
    CountedMatch match(ControlOf(state), 1);
    if (!match.Opened()) {
        state.SkipWithError("the match scene could not be opened");
        return;
    }
    for (auto _ : state) {
        if (!match.NextRallyFrame()) {
            state.SkipWithError("the match ended before enough rally frames");
            break;
        }
    }
    Report(state, match.counted, match.frames, match.framesWithAllocation);
}
BENCHMARK(BM_RallyFrameAllocations)->Arg(0)->Arg(1)->Iterations(400)->Unit(benchmark::kMicrosecond);

/// Every rally frame of whole matches (seeds 1 to the second argument): the points scored, the ball out, the
/// blocks and the clock running out fall in the count too.
void BM_MatchRallyAllocations(benchmark::State& state) {
    spdlog::set_level(spdlog::level::err);
    std::uint64_t counted = 0, frames = 0, framesWithAllocation = 0;
    for (auto _ : state) {
        for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(state.range(1)); ++seed) {
            CountedMatch match(ControlOf(state), seed);
            if (!match.Opened()) {
                state.SkipWithError("the match scene could not be opened");
                return;
            }
            while (match.NextRallyFrame()) {
            }
            counted += match.counted;
            frames += match.frames;
            framesWithAllocation += match.framesWithAllocation;
        }
    }
    Report(state, counted, frames, framesWithAllocation);
}
BENCHMARK(BM_MatchRallyAllocations)
    ->Args({0, 4})
    ->Args({1, 4})
    ->Args({0, 30})
    ->Args({1, 30})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
