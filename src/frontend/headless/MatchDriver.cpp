/*
 * Steps a match from outside the game loop: BeforeFrame puts input into the engine, the caller
 * runs the frame, and AfterFrame counts it, samples the state and decides whether to go on. A
 * MatchSetup travels as a JSON header, from which a recording's starting point can be rebuilt. For
 * a replay, NewMatchEngine has to come before PrepareReplay, which writes into the store of the
 * current engine. Recording and replaying share one numbering: frame_ counts finished frames, and
 * inputs are filed under the frame about to run.
 */
#include "frontend/headless/MatchDriver.h"

#include <filesystem>
#include <fstream>

#include "game/bot/BotLevelManager.h"
#include "game/control/CharacterControlType.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/loop/GameTime.h"
#include "platform/scene/Screen.h"
#include "platform/store/KeyValueStore.h"

namespace sky::headless {

namespace {
constexpr const char* kProfileKey = "PROFILE";
// Where the device clock of a headless match started before recordings named their start.
constexpr std::int64_t kFormerStartTimeMillis = 1'767'225'600'000LL;  // 2026-01-01T00:00:00Z
}  // namespace

// Any name other than "buttons" gives swipe, so unknown names have to be refused earlier, as
// FromHeader does.
int ControlTypeFor(const std::string& control) {
    return control == "buttons" ? CharacterControlType::CONTROL_TYPE_POWER_BUTTON
                                : CharacterControlType::CONTROL_TYPE_SWIPE;
}

nlohmann::json MatchSetup::ToHeader() const {
    return nlohmann::json{{"seed", seed},
                          {"control", control},
                          {"autopilotSkill", skill},
                          {"botLevelIndex", botLevelIndex},
                          {"profile", profile},
                          {"settings", settings},
                          {"screenWidth", screenWidth},
                          {"screenHeight", screenHeight},
                          {"startTime", startTimeMillis}};
}

// Fields read with at() are required; the others fall back to a default when the key is absent. A
// value of the wrong type throws in both cases and ends as the error text.
std::optional<MatchSetup> MatchSetup::FromHeader(const nlohmann::json& h, std::string& error) {
    MatchSetup s;
    try {
        s.seed = h.at("seed").get<std::uint64_t>();
        s.control = h.at("control").get<std::string>();
        s.skill = h.at("autopilotSkill").get<float>();
        s.botLevelIndex = h.at("botLevelIndex").get<int>();
        // An absent profile stays empty, which PrepareReplay takes as leaving the stored one
        // alone.
        s.profile = h.value("profile", std::string());
        s.settings = h.value("settings", nlohmann::json::object());
        s.screenWidth = h.value("screenWidth", 1920);
        s.screenHeight = h.value("screenHeight", 1080);
        s.startTimeMillis = h.value("startTime", kFormerStartTimeMillis);
    } catch (const std::exception& e) {
        error = std::string("the replay header is incomplete (") + e.what() + ")";
        return std::nullopt;
    }
    // BeforeFrame divides by the recorded width, so zero must not get through.
    if (s.screenWidth <= 0 || s.screenHeight <= 0) {
        error = "the replay header has a bad screen size";
        return std::nullopt;
    }
    if (s.control != "swipe" && s.control != "buttons") {
        error = "the replay header names an unknown control scheme '" + s.control + "'";
        return std::nullopt;
    }
    return s;
}

void NewMatchEngine(std::uint64_t seed, std::unique_ptr<eng::KeyValueStore> store,
                    std::int64_t startTimeMillis, int width, int height) {
    eng::EngineConfig config;
    config.seed = seed;
    config.deviceClock = std::make_shared<eng::SimulatedDeviceClock>(startTimeMillis);
    config.screenWidth = width;
    config.screenHeight = height;
    eng::Engine::Reset(config);
    // The store goes in after Reset, because it belongs to the engine that Reset has just set up.
    if (store) eng::Engine::Instance().SetStore(std::move(store));
}

GameOptions PrepareReplay(const MatchSetup& setup, GameOptions game) {
    auto& store = eng::Engine::Instance().Store();
    store.SetInt(BotLevelManager::KEY_BOT_LEVEL, setup.botLevelIndex);
    store.SetInt(std::string(CharacterControlType::KEY_CONTROL_TYPE), ControlTypeFor(setup.control));
    if (!setup.profile.empty()) store.SetString(kProfileKey, setup.profile);
    // A replay never touches the player's saved game: everything stays in memory.
    game.services.dataDir.clear();
    game.openStore = false;
    // A seed chosen by the caller wins; otherwise the match seed is used, so each replay of one
    // recording gets the same value.
    if (!game.services.userIdSeed) game.services.userIdSeed = setup.seed;
    // The recorded server values, where the embedded settings service reads them.
    const auto file = std::filesystem::temp_directory_path() /
                      ("skyrally-replay-settings-" + std::to_string(setup.seed) + ".json");
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before its path is handed on.
    std::ofstream(file, std::ios::trunc) << setup.settings.dump();
    game.services.remoteSettingsFile = file;
    return game;
}

// Without the autopilot nothing is fed here, but BeforeFrame still records whatever input is
// pending. The driver keeps the bare record pointer, so the target must outlive it.
MatchDriver::MatchDriver(const MatchSetup& setup, ReplayData* record, bool autopilot)
    : setup_(setup), record_(record) {
    if (autopilot)
        autopilot_.emplace(Autopilot::Config{
            setup.skill, setup.control == "buttons" ? Autopilot::Scheme::Buttons : Autopilot::Scheme::Swipe,
            setup.seed});
}

// Only a pointer to the replay is kept, so it must outlive the driver.
MatchDriver::MatchDriver(const ReplayData& replay) : replay_(&replay) {
    std::string ignored;
    if (auto s = MatchSetup::FromHeader(replay.header, ignored)) setup_ = *s;
}

void MatchDriver::BeforeFrame() {
    if (done_) return;
    auto& engine = eng::Engine::Instance();
    auto& input = engine.InputState();
    if (replay_) {
        // Before the first frame frame_ is 0, so that frame's inputs are found under 1.
        auto it = replay_->inputs.find(frame_ + 1);
        if (it != replay_->inputs.end()) {
            // Positions were recorded on the recording's screen; this screen has the same shape.
            const float scale =
                static_cast<float>(engine.ScreenInfo().Width()) / static_cast<float>(setup_.screenWidth);
            // Each event is copied, since the recording is const and keeps its own coordinates.
            // Recorded at width 1920 and replayed at 960, the scale is 0.5 and x 800 becomes 400;
            // y uses the same factor.
            for (eng::InputEvent e : it->second) {
                e.position = e.position * scale;
                input.Feed(e);
            }
        }
    } else if (autopilot_) {
        autopilot_->Tick();
    }
    // This comes after the autopilot's tick so that its events are included. Frames without events
    // get no entry, which a replay reads as no input.
    if (record_ && !input.PendingEvents().empty()) record_->inputs[frame_ + 1] = input.PendingEvents();
}

bool MatchDriver::AfterFrame() {
    if (done_) return false;
    const bool going = Watch();
    if (!going) done_ = true;
    return going;
}

bool MatchDriver::Watch() {
    ++frame_;
    // The probe must see the frame before StateHash is taken, because this is where it finds the
    // match.
    probe_.AfterFrame(frame_);
    if (frame_ % eng::GameTime::kFramesPerSecond == 0) {
        const std::int64_t second = frame_ / eng::GameTime::kFramesPerSecond;
        const std::uint64_t hash = probe_.StateHash();
        if (record_) record_->hashes[second] = hash;
        if (replay_) {
            auto it = replay_->hashes.find(second);
            // Seconds missing from the recording go unchecked. At 60 frames a second, a drift in
            // frame 125 shows at frame 180, as second 3.
            if (it != replay_->hashes.end() && it->second != hash) {
                diverged_ = true;
                error_ = "the replay diverges at second " + std::to_string(second) + " (frame " +
                         std::to_string(frame_) + "): recorded state hash " + std::to_string(it->second) +
                         ", replayed " + std::to_string(hash);
                return false;
            }
        }
    }
    // Updated on each frame, so a recording that is stopped early still has its true length.
    if (record_) record_->frames = frame_;
    // The end of the match is tested before the length. With 5000 recorded frames, closing at 5000
    // is a success, closing at 4990 gives the first message, and still playing at 5000 gives the
    // second one below.
    if (probe_.Finished()) {
        if (replay_ && frame_ != replay_->frames) {
            error_ = "the replayed match ended at frame " + std::to_string(frame_) + ", the recording at " +
                     std::to_string(replay_->frames);
        }
        return false;
    }
    if (replay_ && frame_ >= replay_->frames) {
        error_ = "the replayed match did not finish where the recording did (frame " +
                 std::to_string(replay_->frames) + ")";
        return false;
    }
    return true;
}

}  // namespace sky::headless
