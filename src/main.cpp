// The skyrally command: the game in a window, or headless runs, scripts, screenshots and replays.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "frontend/headless/Autopilot.h"
#include "frontend/headless/HeadlessRunner.h"
#include "frontend/headless/MatchDriver.h"
#include "frontend/headless/ProfileCommand.h"
#include "frontend/headless/Replay.h"
#include "frontend/headless/Script.h"
#include "frontend/headless/ScriptRunner.h"
#include "game/app/Game.h"
#include "game/bot/BotLevelManager.h"
#include "game/control/CharacterControlType.h"
#include "game/core/LocalizationManager.h"
#include "game/core/Version.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "game/match/MatchIsOver.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/SpawnLinkOpener.h"
#include "platform/services/StoredNotifications.h"
#include "platform/store/DataDir.h"
#if SKYRALLY_WITH_SDL
#include "frontend/sdl/DesktopNotifier.h"
#include "frontend/sdl/SdlApp.h"
#include "frontend/sdl/ViewMath.h"
#endif

namespace {

struct Options {
    bool headless = false;
    std::string screenshot;
    float at = 3.0f;
    int width = 1280;
    int height = 720;
    /// --width or --height was given: a script then runs on a screen of that shape.
    bool sizeGiven = false;
    std::string dataDir;
    bool noData = false;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    /// Empty: "Gameplay" for runs that play a match at once (matches, replays, recordings, the
    /// demo), else "Splash".
    std::string scene;
    bool demo = false;
    int matches = 0;
    std::string control = "swipe";
    bool controlGiven = false;
    float autopilotSkill = 0.6f;
    std::string botLevel;
    std::string record;
    std::string replay;
    std::string remoteSettings;
    std::string remoteSettingsUrl;
    std::string timeUrl;
    std::string servicesUrl;
    std::string logLevel = "warn";
    std::string script;
    std::string startTime;
    bool offline = false;
    /// --language: overrides the desktop's language (LC_ALL, LC_MESSAGES, LANG).
    std::string language;
    /// --ads: "none" or "simulated"; empty: the data directory's setting.
    std::string ads;
    int sampleLeaderboard = 0;
    /// --from-notification: the id of the reminder the game was opened from (0: none).
    int fromNotification = 0;
    bool showFps = false;
    std::string frameReport;
    /// --start-time, read: milliseconds since 1970-01-01 UTC.
    std::optional<std::int64_t> startMillis;
};

#if SKYRALLY_WITH_SDL
int RunInWindow(const Options& o);
#endif

// --- option checks ---------------------------------------------------------------------------
// Every option is checked here, before anything runs: each on its own by a validator given when it
// is declared, the options that depend on each other by CheckOptions. A mistake is a clear error
// and exit code 2, never a value quietly wrapped, clamped or ignored.

constexpr double MAX_SCREENSHOT_SECONDS = 3600.0;
constexpr int MAX_PICTURE_SIDE = 8192;
const char* const LOG_LEVELS[] = {"trace", "debug", "info", "warn", "error", "off"};

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

/// A finite number from `lo` to `hi` (NaN and the infinities are refused, which a plain range check
/// lets through).
CLI::Validator FiniteRange(double lo, double hi) {
    const std::string range = fmt::format("a number from {} to {}", lo, hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            const std::string t = Trimmed(text);
            double value = 0.0;
            const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
            if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value) ||
                value < lo || value > hi)
                return "'" + text + "' is not " + range;
            return {};
        },
        range);
}

/// A whole number from 0 to 2^64 - 1, written without a sign: "-5" would wrap around and a larger
/// number would be clamped, each giving a seed nobody asked for.
const CLI::Validator SEED(
    [](std::string& text) -> std::string {
        const std::string t = Trimmed(text);
        std::uint64_t value = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size())
            return "'" + text + "' is not a whole number from 0 to 18446744073709551615";
        text = t;
        return {};
    },
    "a whole number from 0 to 2^64 - 1");

/// Whether `file` can be written, found out before a whole match is played into it. A file the
/// check itself had to create is removed again.
std::string CheckWritable(const std::string& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return file + " is a directory";
    const bool existed = std::filesystem::exists(file, ec);
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) return "cannot write " + file + ": " + std::strerror(errno);
    std::fclose(f);
    if (!existed) std::filesystem::remove(file, ec);
    return {};
}

/// The checks of options that depend on each other; an error message, or empty.
std::string CheckOptions(const Options& o) {
    if (!o.record.empty() && !o.replay.empty())
        return "--record and --replay go apart: a replay plays a recording, it does not make one";
    if (!o.record.empty())
        if (std::string why = CheckWritable(o.record); !why.empty()) return "--record: " + why;
    return {};
}

sky::GameOptions GameOptionsFrom(const Options& o) {
    sky::GameOptions g;
    if (!o.noData)
        g.services.dataDir = o.dataDir.empty() ? eng::DefaultDataDir() : std::filesystem::path(o.dataDir);
    g.services.remoteSettingsFile = o.remoteSettings;
    g.services.remoteSettingsUrl = o.remoteSettingsUrl;
    g.services.timeUrl = o.timeUrl;
    g.services.servicesEndpoint = o.servicesUrl;
    g.services.offline = o.offline;
    if (!o.ads.empty()) g.ads = sky::AdsSettings::ModeFromText(o.ads);
    // Nobody watches the demo's ads: they close by themselves (so do a headless run's matches').
    g.adsCloseByThemselves = o.demo;
    g.sampleLeaderboardPlayers = o.sampleLeaderboard;
    if (o.fromNotification > 0) g.services.openedFromNotification = std::to_string(o.fromNotification);
    const bool playsAtOnce = o.matches > 0 || !o.replay.empty() || !o.record.empty() || o.demo;
    g.firstScene = !o.scene.empty() ? o.scene : playsAtOnce ? "Gameplay" : "Splash";
    return g;
}

std::int64_t StartMillis(const Options& o) {
    return o.startMillis.value_or(sky::headless::DEFAULT_START_TIME_MILLIS);
}

/// A simulated clock moves one frame of time per frame: exactly reproducible headless, and in the
/// window (asked for with --start-time) as good as the real one, in the device's time zone.
[[maybe_unused]] eng::EngineConfig EngineConfigFor(const Options& o, bool simulatedClock, int width,
                                                   int height) {
    eng::EngineConfig c;
    c.seed = o.seedGiven ? o.seed : 1;
    if (simulatedClock)
        c.deviceClock = std::make_shared<eng::SimulatedDeviceClock>(StartMillis(o));
    else if (o.startMillis)
        c.deviceClock = std::make_shared<eng::SimulatedDeviceClock>(
            *o.startMillis, eng::SystemDeviceClock().UtcOffsetSeconds(*o.startMillis));
    c.screenWidth = width;
    c.screenHeight = height;
    return c;
}

/// The demo's autopilot plays with the control scheme the game has in use.
[[maybe_unused]] sky::headless::Autopilot::Config DemoConfig(const Options& o) {
    const bool swipe =
        sky::CharacterControlType::GetCurrentType() == sky::CharacterControlType::CONTROL_TYPE_SWIPE;
    return {o.autopilotSkill,
            swipe ? sky::headless::Autopilot::Scheme::Swipe : sky::headless::Autopilot::Scheme::Buttons,
            o.seedGiven ? o.seed : 1};
}

#if SKYRALLY_WITH_SDL
/// The window options every window run shares.
sky::sdl::WindowOptions WindowOptionsFor(const Options& o) {
    sky::sdl::WindowOptions w;
    w.showFps = o.showFps;
    w.frameReport = o.frameReport;
    return w;
}

int ReportWindow(const sky::sdl::WindowResult& result) {
    if (result.noDisplay) {
        std::fprintf(stderr,
                     "skyrally: no display found (%s).\n"
                     "Run headless instead, for example:\n"
                     "  skyrally --headless --matches 3 --seed 7\n"
                     "  skyrally --headless --screenshot court.png --demo\n",
                     result.error.c_str());
        return 3;
    }
    if (!result.ok) {
        std::fprintf(stderr, "skyrally: %s\n", result.error.c_str());
        return 1;
    }
    return 0;
}

/// In the demo the result screen moves on by itself after a few seconds.
void PlayAgainWhenIdle(int& idleFrames) {
    sky::Gameplay* game = sky::FindGameplay(eng::Engine::Instance().Scenes().Active());
    auto* screen = game ? dynamic_cast<sky::MatchIsOver*>(game->matchIsOver) : nullptr;
    if (!screen || !screen->IsShown()) {
        idleFrames = 0;
        return;
    }
    if (++idleFrames == 4 * eng::GameTime::kFramesPerSecond) screen->OnClickStartNewGame();
}

/// On the desktop, links and mails open with the desktop's opener and due reminders show through its
/// notification service (each logged when there is none).
void UseDesktopServices(const sky::GameOptions& g) {
    auto& services = eng::Engine::Instance().Services();
    services.SetLinks(std::make_unique<eng::SpawnLinkOpener>());
    services.SetNotifications(std::make_unique<eng::StoredNotifications>(
        g.services.openedFromNotification, sky::sdl::DesktopNotificationPresenter()));
}

/// Watching a recording in the window, checked state by state as it plays.
int ReplayInWindow(const Options& o) {
    std::string error;
    auto data = sky::headless::ReadReplay(o.replay, error);
    std::optional<sky::headless::MatchSetup> setup;
    if (data) setup = sky::headless::MatchSetup::FromHeader(data->header, error);
    if (!data || !setup) {
        std::fprintf(stderr, "skyrally: %s%s\n", data ? (o.replay + ": ").c_str() : "", error.c_str());
        return 2;
    }
    sky::headless::NewMatchEngine(setup->seed, nullptr, setup->startTimeMillis, o.width, o.width * 9 / 16);
    sky::sdl::RegisterArtGallery(eng::Engine::Instance().Scenes());
    sky::RegisterGame();
    if (!sky::StartGame(sky::headless::PrepareReplay(*setup, GameOptionsFrom(o)))) return 2;
    sky::headless::MatchDriver driver(*data);
    sky::sdl::WindowOptions w = WindowOptionsFor(o);
    w.title = "Skyrally - replay " + o.replay;
    w.exact16by9 = true;
    w.beforeFrame = [&] { driver.BeforeFrame(); };
    // A replay that ends well stays on screen (the result); one that diverges closes at once.
    w.afterFrame = [&] { return driver.AfterFrame() || !driver.Diverged(); };
    const auto result = sky::sdl::RunWindow(w);
    eng::Engine::Shutdown();
    if (const int code = ReportWindow(result); code != 0) return code;
    if (driver.Diverged() || (!driver.Error().empty() && driver.Done())) {
        std::fprintf(stderr, "skyrally: %s: %s\n", o.replay.c_str(), driver.Error().c_str());
        return 1;
    }
    return 0;
}

int RunInWindow(const Options& o) {
    if (!o.replay.empty()) return ReplayInWindow(o);
    const bool recording = !o.record.empty();
    // A recorded match must read the same device clock in a replay: one frame of time per frame.
    eng::Engine::Reset(EngineConfigFor(o, recording, o.width, o.height));
    sky::sdl::RegisterArtGallery(eng::Engine::Instance().Scenes());
    sky::RegisterGame();
    // The demo's match has nobody at the controls: no touch buttons, no card, a DEMO label.
    if (o.demo) sky::RegisterGameplayScene({.demo = true});
    sky::GameOptions g = GameOptionsFrom(o);
    UseDesktopServices(g);
    if (!sky::StartGame(g)) return 2;
    // The scheme chosen on the command line is kept, as the settings screen's switch keeps it.
    if (o.controlGiven) sky::CharacterControlType::ChooseType(sky::headless::ControlTypeFor(o.control));

    sky::sdl::WindowOptions w = WindowOptionsFor(o);
    // The line on standard error is easy to miss behind a window.
    const bool unsaved = !sky::StoreSaveWarning().empty();
    // The main screen's exit dialog asks the engine to close the game; a screen without a way
    // back (opened with --scene before the main screen exists) may still close it by itself.
    bool exitRequested = false;
    sky::SetGameExitAction([&exitRequested] { exitRequested = true; });
    w.quit = [&exitRequested] { return exitRequested || eng::Engine::Instance().QuitRequested(); };
    std::optional<sky::headless::Autopilot> autopilot;
    std::optional<sky::headless::MatchDriver> recorder;
    sky::headless::ReplayData recordingData;
    sky::headless::MatchSetup setup;
    int idleFrames = 0;
    bool written = false;
    if (o.demo) {
        w.title = "Skyrally - demo";
        autopilot.emplace(DemoConfig(o));
        w.beforeFrame = [&] { autopilot->Tick(); };
        w.afterFrame = [&] {
            PlayAgainWhenIdle(idleFrames);
            return true;
        };
    } else if (recording) {
        auto& store = eng::Engine::Instance().Store();
        setup.seed = o.seedGiven ? o.seed : 1;
        setup.startTimeMillis = StartMillis(o);
        setup.control =
            sky::CharacterControlType::GetCurrentType() == sky::CharacterControlType::CONTROL_TYPE_SWIPE
                ? "swipe"
                : "buttons";
        setup.botLevelIndex = sky::BotLevelManager::ReadStoredIndex();
        setup.profile = store.GetString("PROFILE", "");
        setup.screenWidth = eng::Engine::Instance().ScreenInfo().Width();
        setup.screenHeight = eng::Engine::Instance().ScreenInfo().Height();
        w.title = "Skyrally - recording " + o.record;
        w.exact16by9 = true;
        recorder.emplace(setup, &recordingData, false);
        w.beforeFrame = [&] { recorder->BeforeFrame(); };
        w.afterFrame = [&] {
            if (!recorder->AfterFrame() && !written) {
                written = true;
                setup.screenWidth = eng::Engine::Instance().ScreenInfo().Width();
                setup.screenHeight = eng::Engine::Instance().ScreenInfo().Height();
                recordingData.header = setup.ToHeader();
                std::string error;
                if (sky::headless::WriteReplay(o.record, recordingData, error))
                    std::fprintf(stderr, "skyrally: the match is recorded in %s\n", o.record.c_str());
                else
                    std::fprintf(stderr, "skyrally: %s\n", error.c_str());
            }
            return true;
        };
    }
    if (unsaved) w.title += " - progress cannot be saved";
    const auto result = sky::sdl::RunWindow(w);
    sky::SetGameExitAction(nullptr);
    eng::Engine::Shutdown();
    return ReportWindow(result);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Skyrally: a side-view kick-volleyball game against a bot.", "skyrally"};
    app.add_flag("--headless", o.headless, "Run without a window (no SDL): matches, screenshots, replays");
    app.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the frame at --at seconds and exit (no display needed)");
    app.add_option("--at", o.at, "Game time in seconds of the screenshot")
        ->check(FiniteRange(0.0, MAX_SCREENSHOT_SECONDS))
        ->capture_default_str();
    app.add_option("--width", o.width, "Screenshot width in pixels")
        ->check(CLI::Range(1, MAX_PICTURE_SIDE))
        ->capture_default_str()
        ->each([&](const std::string&) { o.sizeGiven = true; });
    app.add_option("--height", o.height, "Screenshot height in pixels")
        ->check(CLI::Range(1, MAX_PICTURE_SIDE))
        ->capture_default_str()
        ->each([&](const std::string&) { o.sizeGiven = true; });
    app.add_option("--data-dir", o.dataDir,
                   "Folder for the saved game, settings and analytics (default: XDG data dir)");
    app.add_flag("--no-data", o.noData, "Keep everything in memory; write no files");
    app.add_option("--seed", o.seed, "Seed of the random source (a match is repeatable from its seed)")
        ->check(SEED)
        ->each([&](const std::string&) { o.seedGiven = true; });
    app.add_option("--scene", o.scene,
                   "Scene to open at once (default: Splash, the normal start; Gameplay for --matches, "
                   "--replay, --record and --demo)");
    app.add_flag("--demo", o.demo, "Watch the autopilot play the bot");
    app.add_option("--matches", o.matches,
                   "Headless: play this many whole matches and print one JSON line each")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    app.add_option("--control", o.control,
                   "Control scheme: the autopilot's in headless runs; in the window, the one you play with")
        ->check(CLI::IsMember({"swipe", "buttons"}))
        ->capture_default_str()
        ->each([&](const std::string&) { o.controlGiven = true; });
    app.add_option("--autopilot-skill", o.autopilotSkill,
                   "Headless: autopilot skill from 0 (clumsy) to 1 (strong)")
        ->check(FiniteRange(0.0, 1.0))
        ->capture_default_str();
    app.add_option("--bot-level", o.botLevel,
                   "Bot level to start from (BEGGINER, MASTER, PROFESSIONAL, EXPERT, LEGENDARY)")
        ->check(CLI::IsMember({"BEGGINER", "MASTER", "PROFESSIONAL", "EXPERT", "LEGENDARY"}));
    app.add_option("--record", o.record, "Record the inputs of the match to this replay file");
    app.add_option("--replay", o.replay, "Play a recorded match back and check it frame by frame");
    app.add_option("--remote-settings", o.remoteSettings, "JSON file with remote setting values");
    app.add_option("--remote-settings-url", o.remoteSettingsUrl,
                   "Fetch the remote settings JSON from this URL");
    app.add_option("--time-url", o.timeUrl, "Base URL of the world-time service");
    app.add_option("--services-url", o.servicesUrl,
                   "skyrally-server address (http://HOST:PORT) for sign-in, databases, remote settings and "
                   "analytics; default: the embedded local services");
    app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(LOG_LEVELS), std::end(LOG_LEVELS))))
        ->capture_default_str();
    app.add_option("--script", o.script, "Headless: run the steps of this script file (see the README)");
    app.add_option(
        "--start-time", o.startTime,
        "Where the device clock starts, ISO 8601 UTC (default for headless runs: 2026-06-10T12:00:00Z)");
    app.add_flag("--offline", o.offline,
                 "Start with the online services and the world-time service unreachable");
    app.add_flag("--show-fps", o.showFps, "Window: show the frame rate and the work per frame");
    app.add_option("--frame-report", o.frameReport,
                   "Window: write the frame times (count, median, p99, worst) as JSON to this file on exit");
    app.add_option("--language", o.language,
                   "Language of the texts (en, de, ...); default: the desktop's (LC_ALL, LC_MESSAGES, LANG)");
    app.set_version_flag("--version", std::string("skyrally ") + sky::Version());
    app.add_option("--ads", o.ads,
                   "Advertisements: none, or simulated (a placeholder card; the default, unless the data "
                   "directory's ads.txt says none)")
        ->check(CLI::IsMember({"none", "simulated"}));
    app.add_option("--sample-leaderboard", o.sampleLeaderboard,
                   "Developers: fill the embedded leaderboard with N made-up players (some of them odd)")
        ->check(CLI::Range(0, 5000));
    app.add_option("--from-notification", o.fromNotification,
                   "The game was opened from the reminder with this id (as a notification's action does)")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    // `skyrally profile [--data-dir DIR]` prints the saved profile; `--reset --yes` clears it.
    sky::headless::ProfileCommandOptions profileCommand;
    CLI::App* profile = app.add_subcommand("profile", "Print the saved profile as one line of JSON and exit");
    profile->add_flag("--reset", profileCommand.reset, "Clear the saved profile instead (needs --yes)");
    profile->add_flag("--yes", profileCommand.confirmed, "Confirm --reset");
    profile->fallthrough();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help asked for is a success; any mistake in the options is a usage error.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (const std::string why = CheckOptions(o); !why.empty()) {
        std::fprintf(stderr, "skyrally: %s\n", why.c_str());
        return 2;
    }

    // Standard output carries the results of headless runs (JSON lines) and nothing else.
    spdlog::set_default_logger(
        std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_color_sink_mt>()));
    // Without time stamps the same headless run writes the same log, byte for byte.
    if (o.headless || o.matches > 0 || !o.screenshot.empty()) spdlog::set_pattern("[%l] %v");
    spdlog::set_level(spdlog::level::from_str(o.logLevel));
    if (o.language.empty())
        sky::LocalizationManager::SetLanguage(sky::LocalizationManager::DesktopLanguage(),
                                              sky::LocalizationManager::LanguageSource::Desktop);
    else
        sky::LocalizationManager::SetLanguage(o.language,
                                              sky::LocalizationManager::LanguageSource::CommandLine);

    if (*profile) {
        profileCommand.dataDir = GameOptionsFrom(o).services.dataDir;
        return sky::headless::RunProfileCommand(profileCommand, std::cout, std::cerr);
    }

    if (!o.startTime.empty()) {
        o.startMillis = sky::headless::ParseIsoTime(o.startTime);
        if (!o.startMillis) {
            std::fprintf(stderr,
                         "skyrally: --start-time %s is not an ISO 8601 time with its zone, such as "
                         "2026-06-10T12:00:00Z\n",
                         o.startTime.c_str());
            return 2;
        }
    }

    if (!o.script.empty()) {
        if (!o.headless) {
            std::fprintf(stderr, "skyrally: --script runs without a window: add --headless\n");
            return 2;
        }
        if (o.matches > 0 || !o.replay.empty() || !o.record.empty() || !o.screenshot.empty() || o.demo) {
            std::fprintf(
                stderr,
                "skyrally: --script goes alone: not with --matches, --replay, --record, --screenshot "
                "or --demo\n");
            return 2;
        }
        sky::headless::ScriptRunOptions s;
        s.game = GameOptionsFrom(o);
        s.seed = o.seedGiven ? o.seed : 1;
        s.startTimeMillis = StartMillis(o);
        s.autopilotSkill = o.autopilotSkill;
        s.botLevel = o.botLevel;
#if SKYRALLY_WITH_SDL
        s.screenshot = [&o](const std::string& file, std::string&) {
            return sky::sdl::WriteScreenshot(file, o.width, o.height);  // says why in the log
        };
        s.registerScenes = [] { sky::sdl::RegisterArtGallery(eng::Engine::Instance().Scenes()); };
        if (o.sizeGiven) {
            // Screens lay themselves out for the screen they run on: a tall screenshot must come
            // from a tall run, not from a wide one drawn into a tall picture.
            const sky::sdl::GameScreen screen = sky::sdl::GameScreenFor(o.width, o.height);
            s.screenWidth = screen.width;
            s.screenHeight = screen.height;
            s.screenSideMargin = screen.sideMargin;
        }
#endif
        return sky::headless::RunScriptFile(o.script, s, std::cout, std::cerr);
    }

    // Headless matches and replays.
    if (o.matches > 0 || (o.headless && (!o.replay.empty() || !o.record.empty()))) {
        sky::headless::HeadlessOptions h;
        h.game = GameOptionsFrom(o);
        h.matches = o.matches > 0 ? o.matches : 1;
        h.seed = o.seedGiven ? o.seed : 1;
        h.control = o.control;
        h.autopilotSkill = o.autopilotSkill;
        h.botLevel = o.botLevel;
        h.recordFile = o.record;
        h.replayFile = o.replay;
        h.startTimeMillis = StartMillis(o);
        return sky::headless::RunMatches(h, std::cout, std::cerr);
    }

    // A screenshot: simulated clocks, frames up to the asked time, then the software renderer.
    if (!o.screenshot.empty()) {
#if SKYRALLY_WITH_SDL
        // The game runs on the screen a window of the picture's size would give it.
        const sky::sdl::GameScreen screen = sky::sdl::GameScreenFor(o.width, o.height);
        eng::Engine::Reset(EngineConfigFor(o, true, screen.width, screen.height));
        eng::Engine::Instance().ScreenInfo().SetSideMargin(screen.sideMargin);
        sky::sdl::RegisterArtGallery(eng::Engine::Instance().Scenes());
        sky::RegisterGame();
        // A picture of the demo shows what its window shows.
        if (o.demo) sky::RegisterGameplayScene({.demo = true});
        sky::GameOptions g = GameOptionsFrom(o);
        if (!sky::StartGame(g)) return 2;
        std::optional<sky::headless::Autopilot> autopilot;
        if (o.demo) autopilot.emplace(DemoConfig(o));
        const int frames = static_cast<int>(o.at * eng::GameTime::kFramesPerSecond + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (autopilot) autopilot->Tick();
            eng::FrameLoop::RunFrame();
        }
        const bool ok = sky::sdl::WriteScreenshot(o.screenshot, o.width, o.height);
        eng::Engine::Shutdown();
        if (!ok) {
            std::fprintf(stderr, "skyrally: could not write the screenshot %s\n", o.screenshot.c_str());
            return 1;
        }
        return 0;
#else
        std::fprintf(stderr,
                     "skyrally: this build has no renderer (built without SDL); screenshots need it\n");
        return 2;
#endif
    }

    if (o.headless) {
        std::fprintf(
            stderr,
            "skyrally: --headless needs something to do: --matches N, --script FILE, --replay FILE or "
            "--screenshot FILE\n");
        return 2;
    }

#if SKYRALLY_WITH_SDL
    return RunInWindow(o);
#else
    std::fprintf(stderr, "skyrally: built without a window front-end; use --headless\n");
    return 2;
#endif
}
