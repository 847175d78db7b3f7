#pragma once
// Scripts of headless runs: a whole session of the game (screens, taps, days passing, matches)
// written one step a line, the way UI automation drives a phone app.
//
//   # leave the match at once
//   wait 4
//   tap BtnSettings
//   tap BtnExit
//   wait 0.5
//   expect-text If you leave now
//   tap Yes
//
// A `#` at the start of a line or after a space starts a comment (inside double quotes it is text).
// An argument may be written in double quotes ("PLAY AGAIN", "#1"); inside them \" and \\ stand
// for a quote and a backslash. The whole script is checked before anything runs, so a typo on the
// last line never leaves a session half done: every malformed line is reported with its number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace sky::headless {

/// 2026-06-10T12:00:00Z: where the device clock of a headless run starts unless told otherwise,
/// so that runs stay reproducible.
inline constexpr std::int64_t DEFAULT_START_TIME_MILLIS = 1'781'092'800'000LL;

enum class StepKind {
    Open,
    Tap,
    Swipe,
    Touch,
    Wheel,
    Key,
    Type,
    Wait,
    WaitScene,
    Autopilot,
    Clock,
    Offline,
    Restart,
    ExpectText,
    ExpectScene,
    PrintKey,
    PrintProfile,
    SetProfile,
    Screenshot,
};

enum class KeyMotion { Down, Up, Press };

struct ScriptStep {
    StepKind kind = StepKind::Wait;
    /// Line number in the script (the first line is 1).
    int line = 0;
    /// The step as written, without its comment (for messages).
    std::string source;
    /// The scene, label, text, store key, profile field or file the step names.
    std::string text;
    /// set-profile: the new value as written (JSON, or else a text).
    std::string value;
    /// swipe: x1 y1 x2 y2 in canvas reference units and the duration in ms; touch: x y; wheel:
    /// x y and the notches (positive turns it away from the player).
    std::vector<float> numbers;
    /// wait: its length; wait-scene: its time-out (game seconds at 60 frames a second).
    double seconds = 0.0;
    /// autopilot, offline: on or off.
    bool on = false;
    eng::Key key = eng::Key::Space;
    KeyMotion motion = KeyMotion::Press;
    /// clock: an instant (absolute) or a move (relative), in milliseconds.
    bool clockAbsolute = false;
    std::int64_t clockMillis = 0;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<ScriptStep> steps;
};

/// Parses a whole script. Every malformed line goes into `errors`, in line order; the script is
/// only meant to run when there are none.
Script ParseScript(std::string_view text, std::vector<ScriptError>& errors);

/// Milliseconds since 1970-01-01 UTC of an ISO 8601 time: "2026-06-10T12:00:00Z", with optional
/// seconds and fraction, "Z" or a "+hh:mm"/"-hh:mm" zone; a bare date means its midnight UTC.
/// Nullopt for anything else (a time without a zone too: it would depend on the machine).
std::optional<std::int64_t> ParseIsoTime(std::string_view text);
/// "2026-06-10T12:00:00.000Z".
std::string FormatIsoTime(std::int64_t millis);
/// A clock move such as "+1d2h30m" or "-90s": a sign, then numbers with the units d, h, m and s
/// (each unit at most once). Nullopt when malformed or longer than 100 years.
std::optional<std::int64_t> ParseClockMove(std::string_view text);

/// The key of a name as scripts write it ("left", "space", "escape", ...; any case).
std::optional<eng::Key> KeyFromName(std::string_view name);

}  // namespace sky::headless
