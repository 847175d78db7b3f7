// A whole headless match: the autopilot (through the real swipe controls) against the level-based
// bot, from the start countdown to the result screen, engine set-up included.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "frontend/headless/HeadlessRunner.h"

namespace {

void BM_WholeMatch(benchmark::State& state) {
    spdlog::set_level(spdlog::level::err);
    sky::headless::HeadlessOptions options;
    options.matches = 1;
    options.control = state.range(0) == 0 ? "swipe" : "buttons";
    options.autopilotSkill = 0.6f;
    std::uint64_t seed = 1;
    std::int64_t frames = 0;
    for (auto _ : state) {
        options.seed = seed++;
        std::ostringstream out, err;
        if (sky::headless::RunMatches(options, out, err) != 0) state.SkipWithError(err.str().c_str());
        const std::string line = out.str();
        const auto at = line.find("\"frames\":");
        if (at != std::string::npos) frames += std::stoll(line.substr(at + 9));
    }
    // Game seconds simulated per wall-clock second.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
