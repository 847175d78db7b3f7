// A whole headless match: the autopilot (through the real swipe controls) against the level-based
// bot, from the start countdown to the result screen, engine set-up included.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "frontend/headless/HeadlessRunner.h"
#include "game/app/Game.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "platform/core/Engine.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace {

void Run(benchmark::State& state, sky::headless::HeadlessOptions options) {
    spdlog::set_level(spdlog::level::err);
    options.matches = 1;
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
