/*
 * Plays a parsed script against the running game and turns the outcome into an exit code.
 * RunScriptFile reads and parses the file; RunScript builds an engine, starts the game and hands
 * the steps one by one to ScriptRunner::Run. Steps that need game time go through RunFrames, the
 * one place here that advances the frame loop, plays the autopilot and notices that the game has
 * quit. Results travel as strings: an empty one means passed, anything else is the reason and ends
 * the run. A restart replaces the global engine, so each step fetches the engine afresh rather
 * than keeping a reference from an earlier step.
 */
#include "frontend/headless/ScriptRunner.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "frontend/headless/ScreenQuery.h"
#include "game/bot/BotLevelManager.h"
#include "game/control/CharacterControlType.h"
#include "game/core/SharedTypes.h"
#include "platform/core/BoundedInput.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/loop/GameTime.h"
#include "platform/loop/Loop.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"
#include "platform/scene/Units.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"

namespace sky::headless {

namespace {

constexpr const char* PROFILE_KEY = "PROFILE";
// Goes through FramesFor: at 60 frames a second this is 15 frames.
constexpr double WHEEL_SETTLE_SECONDS = 0.25;
constexpr const char* QUIT_MESSAGE = "the game has closed (its exit was tapped); no frame runs any more";

// Rounds to the nearest whole frame. At 60 frames a second 0.5 s is 30 frames and 0.01 s (0.6 of a
// frame) is 1, but 0.005 s (0.3) is 0, so such a wait runs no frame at all.
std::int64_t FramesFor(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * eng::GameTime::kFramesPerSecond));
}

/// 'a', 'b', 'c'; or `none` for an empty list.
std::string List(const std::vector<std::string>& items, const char* none) {
    if (items.empty()) return none;
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "'" : ", '") + item + "'";
    return out;
}

/// Canvas reference units (1920 wide, origin at the centre, y up) to screen pixels.
eng::Vec2 CanvasToScreen(float x, float y) {
    // Canvas units are first scaled down to world units, because WorldToScreen takes its point in
    // those.
    return eng::Engine::Instance().ScreenInfo().WorldToScreen(eng::Vec2{x, y} / eng::kCourtUnitsPerWorldUnit);
}

// The indent of -1 keeps the JSON on a single line, which the one-record-a-line output relies on;
// the `false` leaves non-ASCII characters unescaped.
std::string Dump(const nlohmann::ordered_json& j) {
    // Stored texts may hold bytes that are not UTF-8; they are shown replaced rather than lost
    // with an exception.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Only a reference to `out` is kept, so the stream must outlive the runner.
ScriptRunner::ScriptRunner(std::ostream& out, Config config) : out_(out), config_(std::move(config)) {}

// The seed is the run's seed plus autopilotLoads_, so that member must be up to date before this
// is called: with seed 1 and a load count of 3 the autopilot gets seed 4.
Autopilot::Config ScriptRunner::AutopilotConfig() const {
    // The autopilot plays with the control scheme the game has in use, as the demo does.
    const bool swipe = CharacterControlType::GetCurrentType() == CharacterControlType::CONTROL_TYPE_SWIPE;
    return {config_.autopilotSkill, swipe ? Autopilot::Scheme::Swipe : Autopilot::Scheme::Buttons,
            config_.seed + autopilotLoads_};
}

// Replaces the autopilot when scenes have been loaded since it was made. Does nothing while the
// autopilot is off.
void ScriptRunner::SyncAutopilot() {
    if (!autopilot_) return;
    const std::uint64_t loads = eng::Engine::Instance().Scenes().Loads();
    // The load count is compared, not the scene's name, so loading the same scene again also
    // brings a new autopilot.
    if (loads == autopilotLoads_) return;
    // A new scene: a fresh autopilot for it, with the control scheme in use now.
    autopilot_->Release();
    // Must come before AutopilotConfig, which reads the count; the other way round the new scene
    // would be played with the previous scene's seed.
    autopilotLoads_ = loads;
    autopilot_.emplace(AutopilotConfig());
}

// There are two ways to quit: the exit action calls Quit(), which sets quit_, or the game asks the
// engine itself.
bool ScriptRunner::HasQuit() const {
    return quit_ || eng::Engine::Instance().QuitRequested();
}

// The quit check stands before each frame, not after. With a count of 3, a quit during frame 2
// fails the step, while a quit during frame 3 lets it pass and the next step that needs a frame
// fails instead. A count of 0 passes even after a quit.
std::string ScriptRunner::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        if (HasQuit()) return QUIT_MESSAGE;
        // Checked every frame, since the frame before may have changed the scene. The autopilot
        // then ticks ahead of the frame, so that what it does is in place when the frame runs.
        SyncAutopilot();
        if (autopilot_) autopilot_->Tick();
        eng::FrameLoop::RunFrame();
        ++frames_;
    }
    return {};
}

std::string ScriptRunner::Run(const ScriptStep& step) {
    auto& engine = eng::Engine::Instance();
    switch (step.kind) {
        case StepKind::Open:
            return Open(step);
        case StepKind::Tap:
            return Tap(step);
        case StepKind::Swipe:
        case StepKind::Touch:
        case StepKind::Wheel:
            return Pointer(step);
        case StepKind::Key:
            return KeyStep(step);
        case StepKind::Type:
            // The text is only queued here; the single frame gives the game its chance to take it
            // in.
            engine.InputState().FeedText(step.text);
            return RunFrames(1);
        case StepKind::Restart:
            return Restart();
        case StepKind::Wait:
            return RunFrames(FramesFor(step.seconds));
        case StepKind::WaitScene:
            return WaitScene(step);
        case StepKind::Autopilot:
            // Switching on what is already on, or off what is already off, changes nothing: the
            // running autopilot keeps its state and seed.
            if (step.on && !autopilot_) {
                autopilotLoads_ = engine.Scenes().Loads();
                autopilot_.emplace(AutopilotConfig());
            } else if (!step.on && autopilot_) {
                autopilot_->Release();
                autopilot_.reset();
            }
            return {};
        case StepKind::Clock:
            return Clock(step);
        case StepKind::Offline:
            engine.Services().SetOffline(step.on);
            return {};
        case StepKind::ExpectText:
            return ExpectText(step);
        case StepKind::ExpectScene: {
            // Looks once and runs no frame, unlike wait-scene, so it also works after the game has
            // quit.
            const std::string& active = engine.Scenes().Active().Name();
            return active == step.text ? std::string() : "the active scene is '" + active + "'";
        }
        case StepKind::PrintKey:
            return PrintKey(step);
        case StepKind::PrintProfile:
            return PrintProfile();
        case StepKind::SetProfile:
            return SetProfile(step);
        case StepKind::Screenshot:
            return Screenshot(step);
    }
    // Each StepKind has a case above that returns, so only a value outside the enum, or a new kind
    // without a case, gets here.
    return "this step is not known to the runner";
}

std::string ScriptRunner::Open(const ScriptStep& step) {
    auto& scenes = eng::Engine::Instance().Scenes();
    if (!scenes.Has(step.text))
        return "no scene named '" + step.text + "'; scenes: " + List(scenes.Names(), "none");
    // As the game changes scenes: asked for during a frame, applied at its end.
    scenes.LoadScene(step.text);
    // Without this frame the next step would still find the old scene active.
    return RunFrames(1);
}

// Finds the target once, then presses and lifts at that same point, even if the object moves in
// between. The failure message lists what could have been tapped, to make a mistyped label easy to
// spot.
std::string ScriptRunner::Tap(const ScriptStep& step) {
    const auto target = FindTappable(step.text);
    if (!target) {
        std::string message = "no tappable object '" + step.text + "'";
        if (const std::string why = WhyNotTappable(step.text); !why.empty()) message += " (" + why + ")";
        return message + "; on screen: " + List(TappableLabels(), "nothing tappable");
    }
    auto& input = eng::Engine::Instance().InputState();
    input.FeedFingerDown(FINGER, target->screenPoint);
    // Press and lift get a frame each, so the game sees the finger down before it goes up. A game
    // that closes on the lift still passes this step; one that closes on the press fails it, as
    // the second frame cannot run.
    if (std::string error = RunFrames(1); !error.empty()) return error;
    input.FeedFingerUp(FINGER, target->screenPoint);
    return RunFrames(1);
}

// Reads the numbers by position, so the step must carry as many as its kind needs: 2 for touch, 3
// for wheel, 5 for swipe. The first two are the starting point in all three.
std::string ScriptRunner::Pointer(const ScriptStep& step) {
    auto& input = eng::Engine::Instance().InputState();
    const auto& n = step.numbers;
    const eng::Vec2 from = CanvasToScreen(n[0], n[1]);
    if (step.kind == StepKind::Wheel) {
        input.FeedWheel(from, {0.0f, n[2]});
        // Long enough for a list to glide to where the notches take it.
        return RunFrames(FramesFor(WHEEL_SETTLE_SECONDS));
    }
    if (step.kind == StepKind::Touch) {
        input.FeedFingerDown(FINGER, from);
        if (std::string error = RunFrames(1); !error.empty()) return error;
        input.FeedFingerUp(FINGER, from);
        return RunFrames(1);
    }
    // A swipe moves once a frame, evenly, for its duration; it lifts on the frame after.
    const eng::Vec2 to = CanvasToScreen(n[2], n[3]);
    // A 300 ms swipe makes 18 moves at 60 frames a second, 20 frames with the press and the lift.
    // The minimum of 1 keeps the division below defined and still carries a 0 ms swipe to its end.
    const std::int64_t moves = std::max<std::int64_t>(1, FramesFor(n[4] / 1000.0));
    input.FeedFingerDown(FINGER, from);
    if (std::string error = RunFrames(1); !error.empty()) return error;
    for (std::int64_t i = 1; i <= moves; ++i) {
        // Runs from 1/moves up to exactly 1, so the first move already leaves the start and the
        // last one arrives at the end point.
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        input.FeedFingerMove(FINGER, from + (to - from) * t);
        if (std::string error = RunFrames(1); !error.empty()) return error;
    }
    input.FeedFingerUp(FINGER, to);
    return RunFrames(1);
}

// A Press does both halves, a frame each. Down alone leaves the key held across the following
// steps until an Up step releases it.
std::string ScriptRunner::KeyStep(const ScriptStep& step) {
    auto& input = eng::Engine::Instance().InputState();
    if (step.motion != KeyMotion::Up) {
        input.FeedKey(step.key, true);
        if (std::string error = RunFrames(1); !error.empty()) return error;
    }
    if (step.motion != KeyMotion::Down) {
        input.FeedKey(step.key, false);
        return RunFrames(1);
    }
    return {};
}

std::string ScriptRunner::Restart() {
    // Tested before anything is touched, so a refused restart leaves the autopilot playing.
    if (!config_.restart) return "this run cannot restart the game";
    // The autopilot belongs to the engine that goes; a new start has none until asked.
    if (autopilot_) {
        autopilot_->Release();
        autopilot_.reset();
    }
    if (std::string error = config_.restart(); !error.empty()) return error;
    // Cleared only once the new game has started. No frame is run in this step, which is why it
    // works after a quit and can bring the run back.
    quit_ = false;
    return {};
}

std::string ScriptRunner::WaitScene(const ScriptStep& step) {
    auto& scenes = eng::Engine::Instance().Scenes();
    if (!scenes.Has(step.text))
        return "no scene named '" + step.text + "'; scenes: " + List(scenes.Names(), "none");
    const std::int64_t limit = FramesFor(step.seconds);
    // `i` counts the frames run so far. The scene is looked at before the limit, so arriving on
    // the very last frame still passes: 2 s means up to 120 frames and 121 looks, and a time-out
    // of 0 is a single look.
    for (std::int64_t i = 0;; ++i) {
        if (scenes.Active().Name() == step.text) return {};
        if (i >= limit) {
            std::ostringstream message;
            message << "still on '" << scenes.Active().Name() << "' after " << step.seconds << " s";
            return message.str();
        }
        if (std::string error = RunFrames(1); !error.empty()) return error;
    }
}

// Moves the clock without running a frame; whatever the game does about the new time waits for a
// later step.
std::string ScriptRunner::Clock(const ScriptStep& step) {
    eng::SimulatedDeviceClock* clock = eng::Engine::Instance().SimulatedClock();
    if (!clock) return "this run reads the system clock, which a script cannot move";
    if (step.clockAbsolute)
        clock->Set(step.clockMillis);
    else
        clock->Advance(step.clockMillis);
    spdlog::info("script: the device clock now reads {}", FormatIsoTime(clock->NowMillis()));
    return {};
}

// Matches a part of one visible text, case included; a phrase split over two texts is not found.
// It looks once and does not wait, so a text that appears later needs a wait step first.
std::string ScriptRunner::ExpectText(const ScriptStep& step) {
    const auto texts = VisibleTexts();
    for (const auto& t : texts)
        if (t.find(step.text) != std::string::npos) return {};
    return "no visible text contains '" + step.text + "'; on screen: " + List(texts, "no text");
}

std::string ScriptRunner::PrintKey(const ScriptStep& step) {
    const eng::KeyValueStore& store = eng::Engine::Instance().Store();
    nlohmann::ordered_json line;
    line["key"] = step.text;
    // The store hands out values by type, so each type is tried in turn and the JSON value keeps
    // it. A missing key prints null and still passes.
    if (auto i = store.GetInt(step.text))
        line["value"] = *i;
    else if (auto f = store.GetFloat(step.text))
        line["value"] = *f;
    else if (auto s = store.GetString(step.text))
        line["value"] = *s;
    else
        line["value"] = nullptr;
    out_ << Dump(line) << '\n';
    out_.flush();
    return {};
}

std::string ScriptRunner::PrintProfile() {
    const eng::KeyValueStore& store = eng::Engine::Instance().Store();
    nlohmann::ordered_json line;
    line["key"] = PROFILE_KEY;
    if (auto text = store.GetString(PROFILE_KEY)) {
        // With exceptions switched off, a text that does not parse comes back as a discarded
        // value, tested next. Parsing makes the profile appear as nested JSON instead of one long
        // escaped string.
        auto profile = nlohmann::ordered_json::parse(*text, nullptr, false);
        if (profile.is_discarded())
            return "the stored PROFILE is not JSON: " + text->substr(0, 80) +
                   (text->size() > 80 ? "..." : "");
        line["value"] = std::move(profile);
    } else if (store.HasKey(PROFILE_KEY)) {
        // GetString found no text although the key exists, so the key holds another type; a key
        // that is missing altogether prints null below.
        return "the stored PROFILE is a number, not a JSON text";
    } else {
        line["value"] = nullptr;
    }
    out_ << Dump(line) << '\n';
    out_.flush();
    return {};
}

// Reads the stored profile, walks to the named field, replaces it there and writes the whole text
// back. Every check comes before the write, so a failing step leaves the store as it was. The
// ordered JSON type keeps the fields in their order.
std::string ScriptRunner::SetProfile(const ScriptStep& step) {
    eng::KeyValueStore& store = eng::Engine::Instance().Store();
    const auto text = store.GetString(PROFILE_KEY);
    if (!text) return "there is no stored PROFILE to change";
    auto profile = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (profile.is_discarded() || !profile.is_object()) return "the stored PROFILE is not a JSON object";
    // "skin.skin_shirt_id" reaches into a nested record; every name on the way must exist, so a
    // typo fails instead of adding a field the game never reads.
    nlohmann::ordered_json* field = &profile;
    // Takes one name per round. For "skin.skin_shirt_id" the first dot is at 4, giving "skin"; the
    // search goes on from 5, finds no dot, and the rest is the last name.
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = step.text.find('.', start);
        const std::string name =
            step.text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Has to precede the [] below, which would add a missing name as a null field.
        if (!field->is_object() || !field->contains(name))
            return "the stored PROFILE has no field '" + step.text + "'";
        // Points into `profile` itself, so the assignment at the end changes the document that is
        // written back.
        field = &(*field)[name];
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // A text field takes the value as written; any other the JSON it spells (an empty one, a text
    // when it spells none).
    nlohmann::ordered_json value = step.value;
    // Writing 12 to a text field stores the text "12", to a number field the number 12. A null
    // field tells nothing of its type: 12 becomes a number there, and abc, which is no JSON,
    // becomes a text.
    if (!field->is_string()) {
        value = nlohmann::ordered_json::parse(step.value, nullptr, false);
        if (value.is_discarded() && field->is_null()) value = step.value;
        if (value.is_discarded()) return "'" + step.value + "' is not a JSON value";
    }
    // Numbers count as one kind because the library has separate types for signed, unsigned and
    // floating ones: 5 may become -5 or 5.5. Null fits on either side; true in place of 1 is
    // refused.
    const bool sameKind = field->is_null() || value.is_null() || (field->is_number() && value.is_number()) ||
                          field->type() == value.type();
    if (!sameKind)
        return "the field '" + step.text + "' holds " + field->type_name() + ", not " + value.type_name();
    *field = std::move(value);
    store.SetString(PROFILE_KEY, Dump(profile));
    return {};
}

// Runs no frame, so the picture shows the state the step before left behind.
std::string ScriptRunner::Screenshot(const ScriptStep& step) {
    if (!config_.screenshot) return "this build has no renderer (built without SDL); screenshots need it";
    std::string error;
    if (!config_.screenshot(step.text, error))
        return "cannot write '" + step.text + "'" + (error.empty() ? "" : ": " + error);
    return {};
}

namespace {

/// A fresh engine at `clockMillis` on the script's screen, with the game registered.
void NewScriptEngine(const ScriptRunOptions& options, std::int64_t clockMillis) {
    // The configuration must be complete before Reset, which builds the engine from it; the margin
    // and the scenes are then set on the new instance. Serves both the first start and each
    // restart.
    eng::EngineConfig config;
    config.seed = options.seed;
    config.deviceClock = std::make_shared<eng::SimulatedDeviceClock>(clockMillis);
    config.screenWidth = options.screenWidth;
    config.screenHeight = options.screenHeight;
    eng::Engine::Reset(config);
    eng::Engine::Instance().ScreenInfo().SetSideMargin(options.screenSideMargin);
    if (options.registerScenes) options.registerScenes();
    RegisterGame();
}

}  // namespace

int RunScript(const Script& script, const std::string& scriptName, const ScriptRunOptions& options,
              std::ostream& out, std::ostream& err) {
    NewScriptEngine(options, options.startTimeMillis);

    GameOptions game = options.game;
    // A new player of a seeded run gets the same id every time, so the run's output repeats.
    if (!game.services.userIdSeed) game.services.userIdSeed = options.seed;
    auto& engine = eng::Engine::Instance();
    if (game.openStore && !game.services.dataDir.empty()) {
        // Opened ahead of StartGame so that the bot level below goes into the player's own store.
        // The flag is then cleared to keep the store from being opened twice, and the copy for
        // restarts, taken later, inherits that.
        OpenStore(game.services.dataDir, err);
        game.openStore = false;
    }
    // A name that BotLevelFromString does not know leaves the stored level alone.
    if (!options.botLevel.empty())
        if (auto level = BotLevelFromString(options.botLevel))
            engine.Store().SetInt(BotLevelManager::KEY_BOT_LEVEL, static_cast<int>(*level));

    // A restart is the player closing the game and opening it again: the same store (and file),
    // the clock where it was, everything else new, and the start-up from the top.
    GameOptions restartGame = game;
    // Holds `options` by reference, which is enough because the runner calls it only while
    // RunScript is running.
    auto restart = [&options, restartGame]() -> std::string {
        auto& old = eng::Engine::Instance();
        // Store and clock reading must be taken before NewScriptEngine replaces the engine; `old`
        // must not be used after that.
        std::unique_ptr<eng::KeyValueStore> store = old.TakeStore();
        const std::int64_t clock = old.Clock().NowMillis();
        NewScriptEngine(options, clock);
        eng::Engine::Instance().SetStore(std::move(store));
        ScreenTransferData::Reset();
        if (!StartGame(restartGame))
            return "the game cannot start again: no scene named '" + restartGame.firstScene + "'";
        return {};
    };
    ScriptRunner runner(out, {options.seed, options.autopilotSkill, options.screenshot, restart});
    // A game whose every exit leads somewhere still has a way out of a scene without one.
    SetGameExitAction([&runner] { runner.Quit(); });
    int code = 0;
    if (!StartGame(game)) {
        err << "skyrally: the game cannot start: no scene named '" << game.firstScene << "'\n";
        code = 2;
    } else {
        // Stops at the first failure, since later steps build on the state the earlier ones leave.
        for (const ScriptStep& step : script.steps) {
            const std::string why = runner.Run(step);
            if (why.empty()) continue;
            err << scriptName << ':' << step.line << ": " << step.source << ": " << why << '\n';
            code = 1;
            break;
        }
    }
    // The exit action refers to the local `runner`, so it is removed before that goes out of
    // scope. A failed start passes through here too.
    SetGameExitAction(nullptr);
    eng::Engine::Shutdown();
    return code;
}

int RunScriptFile(const std::string& file, const ScriptRunOptions& options, std::ostream& out,
                  std::ostream& err) {
    std::string why;
    // Reading is capped at MAX_INPUT_FILE_BYTES; when it yields nothing, `why` holds the reason.
    const auto text = eng::ReadFileLimited(file, eng::MAX_INPUT_FILE_BYTES, why);
    if (!text) {
        err << "skyrally: cannot read the script: " << why << '\n';
        return 2;
    }
    std::vector<ScriptError> errors;
    const Script script = ParseScript(*text, errors);
    for (const ScriptError& e : errors) err << file << ':' << e.line << ": " << e.message << '\n';
    if (!errors.empty()) return 2;
    return RunScript(script, file, options, out, err);
}

}  // namespace sky::headless
