#include "frontend/headless/HeadlessRunner.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "frontend/headless/Autopilot.h"
#include "frontend/headless/MatchProbe.h"
#include "frontend/headless/Replay.h"
#include "game/bot/BotLevelManager.h"
#include "game/control/CharacterControlType.h"
#include "game/match/Gameplay.h"
#include "game/match/Scoreboard.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace sky::headless {

namespace {

using ordered_json = nlohmann::ordered_json;

/// The headless screen: the reference shape, so the screen factors are exactly 1.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr const char* kProfileKey = "PROFILE";

int ControlTypeFor(const std::string& control) {
    return control == "buttons" ? CharacterControlType::CONTROL_TYPE_POWER_BUTTON
                                : CharacterControlType::CONTROL_TYPE_SWIPE;
}

struct MatchSetup {
    std::uint64_t seed = 1;
    std::string control = "swipe";
    float skill = 0.6f;
    /// Start-of-match store values a replay must restore.
    int botLevelIndex = 0;
    std::string profile;
    /// Server values of the remote settings in use (key -> text), empty for none.
    nlohmann::json settings = nlohmann::json::object();
};

struct MatchOutcome {
    ordered_json line;
    MatchResultStatus result = MatchResultStatus::DRAW;
    std::vector<RallyRecord> rallies;
    std::int64_t frames = 0;
    bool diverged = false;
    std::string error;
};

/// Builds a fresh engine for one match, carrying the store over.
void NewEngine(std::uint64_t seed, std::unique_ptr<eng::KeyValueStore> store) {
    eng::EngineConfig config;
    config.seed = seed;
    config.deviceClock = std::make_shared<eng::SimulatedDeviceClock>();
    config.screenWidth = kScreenWidth;
    config.screenHeight = kScreenHeight;
    eng::Engine::Reset(config);
    if (store) eng::Engine::Instance().SetStore(std::move(store));
}

nlohmann::json ActiveServerValues() {
    // The values that came from the server (the remote settings file or address) this run.
    nlohmann::json out = nlohmann::json::object();
    auto& service = eng::Engine::Instance().Services().RemoteSettings();
    for (const auto& [key, text] : RemoteConfigManger::BuildDefaults()) {
        const eng::RemoteValue* v = service.GetValue(key);
        if (v && v->source == eng::ValueSource::Remote) out[key] = v->text;
    }
    return out;
}

ordered_json MatchLine(const MatchSetup& setup, BotLevel before, BotLevel after, const Gameplay& game,
                       const std::vector<RallyRecord>& rallies, std::int64_t frames, MatchResultStatus result) {
    ordered_json j;
    j["seed"] = setup.seed;
    j["control"] = setup.control;
    j["botLevelBefore"] = std::string(ToString(before));
    j["botLevelAfter"] = std::string(ToString(after));
    const Score score = game.scoreboard ? game.scoreboard->GetScore() : Score{};
    j["score"] = ordered_json{{"left", score.leftScore}, {"right", score.rightScore}};
    j["result"] = std::string(ToString(result));
    j["matchDuration"] = RemoteConfigManger::Instance().GetMatchDuration();
    j["frames"] = frames;
    ordered_json list = ordered_json::array();
    for (const auto& r : rallies) {
        list.push_back(ordered_json{{"server", std::string(ToString(r.server))},
                                    {"winner", std::string(ToString(r.winner))},
                                    {"kicks", r.kicks},
                                    {"startFrame", r.startFrame},
                                    {"endFrame", r.endFrame},
                                    {"clockStart", r.clockStart},
                                    {"clockEnd", r.clockEnd}});
    }
    j["rallies"] = std::move(list);
    return j;
}

/// Plays one match on the current engine (already set up with its store and seed). With `replay`
/// the recorded inputs are fed and the hashes checked; otherwise the autopilot plays and, with
/// `record`, its inputs are kept.
MatchOutcome PlayMatch(const HeadlessOptions& options, const MatchSetup& setup, const ReplayData* replay,
                       ReplayData* record) {
    MatchOutcome outcome;
    GameOptions game = options.game;
    if (!setup.settings.empty()) {
        // Replays bring their own settings: write them where the embedded service reads them.
        const auto file = std::filesystem::temp_directory_path() /
                          ("skyrally-replay-settings-" + std::to_string(setup.seed) + ".json");
        std::ofstream(file) << setup.settings.dump();
        game.services.remoteSettingsFile = file;
    }

    const BotLevel before = static_cast<BotLevel>(BotLevelManager::ReadStoredIndex());
    if (!StartGame(game)) {
        outcome.error = "the match scene could not be opened";
        return outcome;
    }

    Autopilot autopilot({setup.skill,
                         setup.control == "buttons" ? Autopilot::Scheme::Buttons : Autopilot::Scheme::Swipe,
                         setup.seed});
    MatchProbe probe;
    auto& input = eng::Engine::Instance().InputState();
    std::int64_t frame = 0;
    while (frame < options.maxFramesPerMatch) {
        // Decide and feed the inputs of the next frame.
        if (replay) {
            auto it = replay->inputs.find(frame + 1);
            if (it != replay->inputs.end())
                for (const auto& e : it->second) input.Feed(e);
        } else {
            autopilot.Tick();
        }
        if (record && !input.PendingEvents().empty()) record->inputs[frame + 1] = input.PendingEvents();

        eng::FrameLoop::RunFrame();
        ++frame;
        probe.AfterFrame(frame);

        if (frame % eng::GameTime::kFramesPerSecond == 0) {
            const std::int64_t second = frame / eng::GameTime::kFramesPerSecond;
            const std::uint64_t hash = probe.StateHash();
            if (record) record->hashes[second] = hash;
            if (replay) {
                auto it = replay->hashes.find(second);
                if (it != replay->hashes.end() && it->second != hash) {
                    outcome.diverged = true;
                    outcome.error = "the replay diverges at second " + std::to_string(second) + " (frame " +
                                    std::to_string(frame) + "): recorded state hash " +
                                    std::to_string(it->second) + ", replayed " + std::to_string(hash);
                    return outcome;
                }
            }
        }
        if (probe.Finished()) break;
        if (replay && frame >= replay->frames) break;
    }
    outcome.frames = frame;
    if (record) record->frames = frame;
    Gameplay* g = probe.Game();
    if (!g) {
        outcome.error = "the match scene has no match controller";
        return outcome;
    }
    if (!probe.Finished()) {
        outcome.error = replay ? "the replayed match did not finish where the recording did"
                               : "the match did not finish within " + std::to_string(options.maxFramesPerMatch) +
                                     " frames";
        if (!replay) return outcome;
    }
    if (replay && frame != replay->frames && outcome.error.empty())
        outcome.error = "the replayed match ended at frame " + std::to_string(frame) + ", the recording at " +
                        std::to_string(replay->frames);
    outcome.result = Gameplay::GetMatchResultStatus(g->GetMatchResultData(g->status == GameplayStatus::DISCONNECT));
    const BotLevel after = static_cast<BotLevel>(BotLevelManager::ReadStoredIndex());
    outcome.rallies = probe.Rallies();
    outcome.line = MatchLine(setup, before, after, *g, outcome.rallies, frame, outcome.result);
    return outcome;
}

int Replay(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    auto data = ReadReplay(options.replayFile, error);
    if (!data) {
        err << "skyrally: " << error << '\n';
        return 2;
    }
    MatchSetup setup;
    try {
        const auto& h = data->header;
        setup.seed = h.at("seed").get<std::uint64_t>();
        setup.control = h.at("control").get<std::string>();
        setup.skill = h.at("autopilotSkill").get<float>();
        setup.botLevelIndex = h.at("botLevelIndex").get<int>();
        setup.profile = h.value("profile", std::string());
        setup.settings = h.value("settings", nlohmann::json::object());
    } catch (const std::exception& e) {
        err << "skyrally: " << options.replayFile << ": the replay header is incomplete (" << e.what() << ")\n";
        return 2;
    }
    // A replay never touches the player's saved game: everything stays in memory.
    HeadlessOptions replayOptions = options;
    replayOptions.game.services.dataDir.clear();
    replayOptions.game.openStore = false;
    NewEngine(setup.seed, nullptr);
    RegisterGame();
    auto& store = eng::Engine::Instance().Store();
    store.SetInt(BotLevelManager::KEY_BOT_LEVEL, setup.botLevelIndex);
    store.SetInt(std::string(CharacterControlType::KEY_CONTROL_TYPE), ControlTypeFor(setup.control));
    if (!setup.profile.empty()) store.SetString(kProfileKey, setup.profile);

    MatchOutcome outcome = PlayMatch(replayOptions, setup, &*data, nullptr);
    eng::Engine::Shutdown();
    if (!outcome.error.empty()) {
        err << "skyrally: " << options.replayFile << ": " << outcome.error << '\n';
        return 1;
    }
    out << outcome.line.dump() << '\n';
    err << "replay " << options.replayFile << ": " << data->hashes.size() << " seconds checked, all states match\n";
    return 0;
}

}  // namespace

int RunMatches(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    if (!options.replayFile.empty()) return Replay(options, out, err);

    const auto startTime = std::chrono::steady_clock::now();
    std::unique_ptr<eng::KeyValueStore> carried;
    int wins = 0, draws = 0, losses = 0;
    std::int64_t rallyFrames = 0, rallyCount = 0;
    int played = 0;

    for (int m = 0; m < options.matches; ++m) {
        MatchSetup setup;
        setup.seed = options.seed + static_cast<std::uint64_t>(m);
        setup.control = options.control;
        setup.skill = options.autopilotSkill;

        NewEngine(setup.seed, std::move(carried));
        RegisterGame();
        auto& engine = eng::Engine::Instance();
        if (m == 0) {
            // The options set the starting point; later matches carry on from the stored values.
            if (!options.game.services.dataDir.empty())
                engine.SetStore(std::make_unique<eng::SqliteKeyValueStore>(StoreFile(options.game.services.dataDir)));
            if (!options.botLevel.empty())
                if (auto level = BotLevelFromString(options.botLevel))
                    engine.Store().SetInt(BotLevelManager::KEY_BOT_LEVEL, static_cast<int>(*level));
        }
        engine.Store().SetInt(std::string(CharacterControlType::KEY_CONTROL_TYPE), ControlTypeFor(options.control));
        setup.botLevelIndex = BotLevelManager::ReadStoredIndex();
        setup.profile = engine.Store().GetString(kProfileKey, "");

        ReplayData recording;
        const bool recordThis = !options.recordFile.empty() && m == 0;
        HeadlessOptions matchOptions = options;
        matchOptions.game.openStore = false;  // opened above or carried over from the last match
        MatchOutcome outcome = PlayMatch(matchOptions, setup, nullptr, recordThis ? &recording : nullptr);
        if (!outcome.error.empty()) {
            err << "skyrally: match " << (m + 1) << " (seed " << setup.seed << "): " << outcome.error << '\n';
            eng::Engine::Shutdown();
            return 1;
        }
        out << outcome.line.dump() << '\n';
        out.flush();
        ++played;
        switch (outcome.result) {
            case MatchResultStatus::WIN: ++wins; break;
            case MatchResultStatus::DRAW: ++draws; break;
            default: ++losses; break;
        }
        for (const auto& r : outcome.rallies) {
            rallyFrames += r.endFrame - r.startFrame;
            ++rallyCount;
        }
        if (recordThis) {
            recording.header = nlohmann::json{{"seed", setup.seed},
                                              {"control", setup.control},
                                              {"autopilotSkill", setup.skill},
                                              {"botLevelIndex", setup.botLevelIndex},
                                              {"profile", setup.profile},
                                              {"settings", ActiveServerValues()}};
            std::string error;
            if (!WriteReplay(options.recordFile, recording, error)) {
                err << "skyrally: " << error << '\n';
                eng::Engine::Shutdown();
                return 1;
            }
        }
        carried = eng::Engine::Instance().TakeStore();
        eng::Engine::Shutdown();
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "matches %d: %d won, %d drawn, %d lost; mean rally %.2f s over %lld rallies; %.1f matches per second\n",
                  played, wins, draws, losses,
                  rallyCount ? static_cast<double>(rallyFrames) / rallyCount / eng::GameTime::kFramesPerSecond : 0.0,
                  static_cast<long long>(rallyCount), seconds > 0 ? played / seconds : 0.0);
    err << summary;
    return 0;
}

}  // namespace sky::headless
