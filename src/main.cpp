// The skyrally command: the game in a window, or headless runs, screenshots and replays.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <iostream>

#include "frontend/headless/HeadlessRunner.h"
#include "game/app/Game.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/store/DataDir.h"
#if SKYRALLY_WITH_SDL
#include "frontend/sdl/SdlApp.h"
#endif

namespace {

struct Options {
    bool headless = false;
    std::string screenshot;
    float at = 3.0f;
    int width = 1280;
    int height = 720;
    std::string dataDir;
    bool noData = false;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string scene = "Gameplay";
    bool demo = false;
    int matches = 0;
    std::string control = "swipe";
    float autopilotSkill = 0.6f;
    std::string botLevel;
    std::string record;
    std::string replay;
    std::string remoteSettings;
    std::string remoteSettingsUrl;
    std::string timeUrl;
    std::string servicesUrl;
    std::string logLevel = "warn";
};

sky::GameOptions GameOptionsFrom(const Options& o) {
    sky::GameOptions g;
    if (!o.noData) g.services.dataDir = o.dataDir.empty() ? eng::DefaultDataDir() : std::filesystem::path(o.dataDir);
    g.services.remoteSettingsFile = o.remoteSettings;
    g.services.remoteSettingsUrl = o.remoteSettingsUrl;
    g.services.timeUrl = o.timeUrl;
    g.services.servicesEndpoint = o.servicesUrl;
    g.firstScene = o.scene;
    return g;
}

eng::EngineConfig EngineConfigFor(const Options& o, bool simulatedClock, int width, int height) {
    eng::EngineConfig c;
    c.seed = o.seedGiven ? o.seed : 1;
    if (simulatedClock) c.deviceClock = std::make_shared<eng::SimulatedDeviceClock>();
    c.screenWidth = width;
    c.screenHeight = height;
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Skyrally: a side-view kick-volleyball game against a bot.", "skyrally"};
    app.add_flag("--headless", o.headless, "Run without a window (no SDL): matches, screenshots, replays");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds and exit (no display needed)");
    app.add_option("--at", o.at, "Game time in seconds of the screenshot")->capture_default_str();
    app.add_option("--width", o.width, "Screenshot width in pixels")->capture_default_str();
    app.add_option("--height", o.height, "Screenshot height in pixels")->capture_default_str();
    app.add_option("--data-dir", o.dataDir, "Folder for the saved game, settings and analytics (default: XDG data dir)");
    app.add_flag("--no-data", o.noData, "Keep everything in memory; write no files");
    app.add_option("--seed", o.seed, "Seed of the random source (a match is repeatable from its seed)")
        ->each([&](const std::string&) { o.seedGiven = true; });
    app.add_option("--scene", o.scene, "Scene to open")->capture_default_str();
    app.add_flag("--demo", o.demo, "Watch the autopilot play the bot");
    app.add_option("--matches", o.matches, "Headless: play this many whole matches and print one JSON line each");
    app.add_option("--control", o.control, "Headless: the autopilot's control scheme")
        ->check(CLI::IsMember({"swipe", "buttons"}))
        ->capture_default_str();
    app.add_option("--autopilot-skill", o.autopilotSkill, "Headless: autopilot skill from 0 (clumsy) to 1 (strong)")
        ->check(CLI::Range(0.0f, 1.0f))
        ->capture_default_str();
    app.add_option("--bot-level", o.botLevel, "Bot level to start from (BEGGINER, MASTER, PROFESSIONAL, EXPERT, LEGENDARY)")
        ->check(CLI::IsMember({"BEGGINER", "MASTER", "PROFESSIONAL", "EXPERT", "LEGENDARY"}));
    app.add_option("--record", o.record, "Record the inputs of the match to this replay file");
    app.add_option("--replay", o.replay, "Play a recorded match back and check it frame by frame");
    app.add_option("--remote-settings", o.remoteSettings, "JSON file with remote setting values");
    app.add_option("--remote-settings-url", o.remoteSettingsUrl, "Fetch the remote settings JSON from this URL");
    app.add_option("--time-url", o.timeUrl, "Base URL of the world-time service");
    app.add_option("--services-url", o.servicesUrl, "Online-services endpoint probed for connectivity");
    app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    spdlog::set_level(spdlog::level::from_str(o.logLevel));

    // Headless matches and replays.
    if (o.matches > 0 || !o.replay.empty() || (o.headless && !o.record.empty())) {
        sky::headless::HeadlessOptions h;
        h.game = GameOptionsFrom(o);
        h.matches = o.matches > 0 ? o.matches : 1;
        h.seed = o.seedGiven ? o.seed : 1;
        h.control = o.control;
        h.autopilotSkill = o.autopilotSkill;
        h.botLevel = o.botLevel;
        h.recordFile = o.record;
        h.replayFile = o.replay;
        return sky::headless::RunMatches(h, std::cout, std::cerr);
    }

    // A screenshot: simulated clocks, frames up to the asked time, then the software renderer.
    if (!o.screenshot.empty()) {
#if SKYRALLY_WITH_SDL
        eng::Engine::Reset(EngineConfigFor(o, true, o.width, o.height));
        sky::RegisterGame();
        sky::GameOptions g = GameOptionsFrom(o);
        if (!sky::StartGame(g)) return 2;
        eng::FrameLoop::RunSeconds(o.at);
        const bool ok = sky::sdl::WriteScreenshot(o.screenshot, o.width, o.height);
        eng::Engine::Shutdown();
        if (!ok) {
            std::fprintf(stderr, "skyrally: could not write the screenshot %s\n", o.screenshot.c_str());
            return 1;
        }
        return 0;
#else
        std::fprintf(stderr, "skyrally: this build has no renderer (built without SDL); screenshots need it\n");
        return 2;
#endif
    }

    if (o.headless) {
        std::fprintf(stderr,
                     "skyrally: --headless needs something to do: --matches N, --replay FILE or --screenshot FILE\n");
        return 2;
    }

#if SKYRALLY_WITH_SDL
    eng::Engine::Reset(EngineConfigFor(o, false, o.width, o.height));
    sky::RegisterGame();
    sky::GameOptions g = GameOptionsFrom(o);
    if (!sky::StartGame(g)) return 2;
    sky::sdl::WindowOptions w;
    const auto result = sky::sdl::RunWindow(w);
    eng::Engine::Shutdown();
    if (result.noDisplay) {
        std::fprintf(stderr,
                     "skyrally: no display found (%s).\n"
                     "Run headless instead, for example:\n"
                     "  skyrally --headless --matches 3 --seed 7\n"
                     "  skyrally --headless --screenshot court.png\n",
                     result.error.c_str());
        return 3;
    }
    if (!result.ok) {
        std::fprintf(stderr, "skyrally: %s\n", result.error.c_str());
        return 1;
    }
    return 0;
#else
    std::fprintf(stderr, "skyrally: built without a window front-end; use --headless\n");
    return 2;
#endif
}
