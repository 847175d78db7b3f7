#pragma once
// Runs scripts (Script.h) headless: the game starts as it always does, and each step runs in game
// frames through the real frame loop and the real input path. A tap is a finger pressed and lifted
// at the object's centre in the touch list, so a script exercises the very code a player's touches
// do; nothing is clicked from behind.
//
// Output: standard output carries only the JSON lines of print-key and print-profile; a failing
// step stops the run with one line on the error stream, "NAME:LINE: STEP: why".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "frontend/headless/Autopilot.h"
#include "frontend/headless/Script.h"
#include "game/app/Game.h"

namespace sky::headless {

/// Writes a PNG of the current frame; false, with `error` set, when it cannot.
using ScreenshotWriter = std::function<bool(const std::string& file, std::string& error)>;

class ScriptRunner {
public:
    struct Config {
        /// Seeds the autopilot (one draw per loaded scene, so matches differ but repeat).
        std::uint64_t seed = 1;
        float autopilotSkill = 0.6f;
        /// Null in a build without a renderer: screenshot steps fail and say so.
        ScreenshotWriter screenshot;
        /// Closes the game and starts it again on the same store, the clock going on (a new
        /// application start); an error text when it cannot. Null: restart steps fail.
        std::function<std::string()> restart;
    };

    /// The finger of the script's own touches. The autopilot swipes with finger 0, so a script
    /// may tap the settings while it plays.
    static constexpr int FINGER = 1;

    /// Steps run on the current engine, whose game has started; JSON lines go to `out`.
    ScriptRunner(std::ostream& out, Config config);

    /// Runs one step; empty when it passed, else why it failed (one line, no step or line number).
    std::string Run(const ScriptStep& step);

    /// The game has closed itself (its exit was tapped, or it asked the engine to quit): no frame
    /// runs any more, and steps that need one fail, until a restart.
    void Quit() { quit_ = true; }
    bool HasQuit() const;
    /// Frames run by the steps so far.
    std::int64_t Frames() const { return frames_; }
    bool AutopilotOn() const { return autopilot_.has_value(); }

private:
    /// Runs `count` frames (the autopilot playing when on); an error text once the game has quit.
    std::string RunFrames(std::int64_t count);
    void SyncAutopilot();
    Autopilot::Config AutopilotConfig() const;

    std::string Open(const ScriptStep& step);
    std::string Tap(const ScriptStep& step);
    std::string Pointer(const ScriptStep& step);
    std::string KeyStep(const ScriptStep& step);
    std::string Restart();
    std::string WaitScene(const ScriptStep& step);
    std::string Clock(const ScriptStep& step);
    std::string ExpectText(const ScriptStep& step);
    std::string PrintKey(const ScriptStep& step);
    std::string PrintProfile();
    std::string SetProfile(const ScriptStep& step);
    std::string Screenshot(const ScriptStep& step);

    std::ostream& out_;
    Config config_;
    std::optional<Autopilot> autopilot_;
    std::uint64_t autopilotLoads_ = 0;
    std::int64_t frames_ = 0;
    bool quit_ = false;
};

struct ScriptRunOptions {
    /// Data directory, first scene, service addresses; `game.services.offline` starts offline.
    GameOptions game;
    std::uint64_t seed = 1;
    /// Where the device clock starts (milliseconds since 1970-01-01 UTC; the zone is UTC).
    std::int64_t startTimeMillis = DEFAULT_START_TIME_MILLIS;
    float autopilotSkill = 0.6f;
    /// Bot level to store before the start ("" keeps the stored one).
    std::string botLevel;
    int screenWidth = 1920;
    int screenHeight = 1080;
    /// Room shown beside the screen (see eng::Screen::SideMargin), for screenshots of wide shapes.
    int screenSideMargin = 0;
    ScreenshotWriter screenshot;
    /// Registers scenes beyond the game's own (the window build's art gallery), before the game's.
    std::function<void()> registerScenes;
};

/// Starts the game on a fresh engine and runs the whole script. Returns the exit code: 0 when every
/// step passed, 1 at the first failing step, 2 when the game cannot start. `scriptName` begins each
/// failure line.
int RunScript(const Script& script, const std::string& scriptName, const ScriptRunOptions& options,
              std::ostream& out, std::ostream& err);

/// Reads and checks the script file first: a file that cannot be read, or any malformed line, is
/// refused with exit code 2 before anything runs ("FILE:LINE: message", one line each).
int RunScriptFile(const std::string& file, const ScriptRunOptions& options, std::ostream& out,
                  std::ostream& err);

}  // namespace sky::headless
