/*
 * Turns script text into a list of typed steps, and converts the times and key names they use.
 * ParseScript takes one line at a time: StripComment and Trim cut it down, Tokenize splits it, the
 * first token picks a row of STEPS, and ParseLine checks the arguments for that row's kind and
 * fills a ScriptStep. Nothing is carried out here. Problems travel up as text, with an empty text
 * meaning none, and ParseScript pairs each with its line number and goes on, so one pass can
 * report several bad lines.
 */
#include "frontend/headless/Script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "game/time/TimeUtils.h"

namespace sky::headless {

namespace {

constexpr std::int64_t MS_PER_SECOND = 1000;
constexpr std::int64_t MS_PER_MINUTE = 60 * MS_PER_SECOND;
constexpr std::int64_t MS_PER_HOUR = 60 * MS_PER_MINUTE;
constexpr std::int64_t MS_PER_DAY = 24 * MS_PER_HOUR;
// 36525 days are 100 years of 365.25 days, about 3.16e12 ms. That is far below the 64-bit limit,
// which ParseClockMove relies on when it adds up parts.
constexpr std::int64_t MAX_CLOCK_MOVE = 36525 * MS_PER_DAY;

// Longer waits are surely typos (days pass with `clock`), and would stall a test run for hours.
constexpr double MAX_WAIT_SECONDS = 86400.0;
constexpr double MAX_SWIPE_MS = 60000.0;
constexpr double MAX_WHEEL_NOTCHES = 100.0;
constexpr double DEFAULT_SCENE_TIMEOUT = 30.0;

struct StepInfo {
    const char* word;
    StepKind kind;
    const char* usage;
};

// ParseScript finds a step's word here and lists the words in this order when it meets an unknown
// one. A new step needs a row here and a case in ParseLine; without the case its arguments would
// be accepted unread.
constexpr std::array STEPS{
    StepInfo{"open", StepKind::Open, "open SCENE"},
    StepInfo{"tap", StepKind::Tap, "tap LABEL"},
    StepInfo{"swipe", StepKind::Swipe, "swipe X1 Y1 X2 Y2 MS"},
    StepInfo{"touch", StepKind::Touch, "touch X Y"},
    StepInfo{"wheel", StepKind::Wheel, "wheel X Y NOTCHES"},
    StepInfo{"key", StepKind::Key, "key NAME down|up|press"},
    StepInfo{"type", StepKind::Type, "type TEXT"},
    StepInfo{"wait", StepKind::Wait, "wait SECONDS"},
    StepInfo{"wait-scene", StepKind::WaitScene, "wait-scene NAME [TIMEOUT]"},
    StepInfo{"autopilot", StepKind::Autopilot, "autopilot on|off"},
    StepInfo{"clock", StepKind::Clock, "clock +1d2h30m or clock 2026-06-10T12:00:00Z"},
    StepInfo{"offline", StepKind::Offline, "offline on|off"},
    StepInfo{"restart", StepKind::Restart, "restart"},
    StepInfo{"expect-text", StepKind::ExpectText, "expect-text TEXT"},
    StepInfo{"expect-scene", StepKind::ExpectScene, "expect-scene NAME"},
    StepInfo{"print-key", StepKind::PrintKey, "print-key KEY"},
    StepInfo{"print-profile", StepKind::PrintProfile, "print-profile"},
    StepInfo{"set-profile", StepKind::SetProfile, "set-profile FIELD VALUE"},
    StepInfo{"screenshot", StepKind::Screenshot, "screenshot FILE"},
};

// Names must be in lower case, since KeyFromName lowers its input before comparing.
constexpr std::array<std::pair<const char*, eng::Key>, 20> KEY_NAMES{{
    {"left", eng::Key::Left},     {"right", eng::Key::Right},   {"up", eng::Key::Up},
    {"down", eng::Key::Down},     {"a", eng::Key::A},           {"d", eng::Key::D},
    {"w", eng::Key::W},           {"s", eng::Key::S},           {"j", eng::Key::J},
    {"k", eng::Key::K},           {"l", eng::Key::L},           {"space", eng::Key::Space},
    {"enter", eng::Key::Enter},   {"escape", eng::Key::Escape}, {"back", eng::Key::Back},
    {"f1", eng::Key::F1},         {"tab", eng::Key::Tab},       {"backspace", eng::Key::Backspace},
    {"delete", eng::Key::Delete}, {"pause", eng::Key::Pause},
}};

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Carriage returns go too, because ParseScript splits at '\n' only and a file with Windows line
// ends leaves one on each line. The result is a view into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsSpace(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (IsSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Token {
    std::string text;
    // ParseLine needs this to go back to the line as written: `text` has lost its quotes, and the
    // spaces between tokens are gone.
    std::size_t begin = 0;  // offset of the token in the line
};

/// The line without its comment; `error` is set when a double quote stays open.
std::string_view StripComment(std::string_view line, std::string& error) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Steps over the escaped character, so that \" does not end the quoted part.
            if (c == '\\' && i + 1 < line.size())
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '#' && (i == 0 || IsSpace(line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    if (quoted) error = "a double quote is not closed";
    return line;
}

/// Splits at spaces; a token that starts with a double quote runs to the closing one.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsSpace(line[i])) {
            ++i;
            continue;
        }
        Token t;
        t.begin = i;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += c;
                }
            }
            // StripComment has already paired the quotes, but it also counts those inside a word.
            // In `tap a" "b` it sees a closed pair, while here the second quote starts a token
            // that never closes.
            if (!closed) {
                error = "a double quote is not closed";
                return false;
            }
            // Refuses "a"b, which would otherwise turn silently into two arguments.
            if (i < line.size() && !IsSpace(line[i])) {
                error = "a closing double quote must end its argument";
                return false;
            }
        } else {
            while (i < line.size() && !IsSpace(line[i])) t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

constexpr auto Digits = &CalendarDateTime::ReadDigits;
constexpr auto DaysInMonth = &CalendarDateTime::DaysInMonth;

std::optional<double> Number(std::string_view s) {
    // from_chars takes a minus sign but no plus, so a leading plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end must be reached, which refuses "5px", and the value must be finite, because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

/// Parses one line into `step`; returns the problem, or an empty text when it is sound.
std::string ParseLine(const StepInfo& info, std::string_view code, const std::vector<Token>& tokens,
                      ScriptStep& step) {
    const std::string usage = std::string(" (write: ") + info.usage + ")";
    // Leaves out the step's word. `tokens` must not be empty, or the subtraction would wrap round;
    // ParseScript skips such lines before it calls.
    const std::size_t args = tokens.size() - 1;
    auto missing = [&] { return std::string("missing argument") + usage; };
    auto tooMany = [&] { return std::string("too many arguments") + usage; };
    auto badNumber = [&](const std::string& t) { return "bad number '" + t + "'" + usage; };
    auto exactly = [&](std::size_t n) -> std::string {
        if (args < n) return missing();
        if (args > n) return tooMany();
        return {};
    };
    auto onOff = [&]() -> std::string {
        if (auto e = exactly(1); !e.empty()) return e;
        const std::string v = Lower(tokens[1].text);
        if (v != "on" && v != "off") return "expected on or off, not '" + tokens[1].text + "'" + usage;
        step.on = v == "on";
        return {};
    };
    // The rest of the line is the argument, spaces and all, unless it is written in quotes.
    auto rest = [&]() -> std::string {
        if (args == 0) return missing();
        // Looks at the character in the line, because the token no longer shows whether it was
        // quoted.
        if (tokens[1].begin < code.size() && code[tokens[1].begin] == '"') {
            if (args > 1) return "write the text in one pair of double quotes, or in none" + usage;
            step.text = tokens[1].text;
        } else {
            // Cut from the line rather than joined from tokens, so runs of spaces inside a label
            // survive. Quotes after the first character of the argument stay in the text.
            step.text = std::string(Trim(code.substr(tokens[1].begin)));
        }
        if (step.text.empty()) return "the argument is empty" + usage;
        return {};
    };

    switch (info.kind) {
        case StepKind::Open:
        case StepKind::ExpectScene:
        case StepKind::PrintKey:
        case StepKind::Screenshot:
            if (auto e = exactly(1); !e.empty()) return e;
            step.text = tokens[1].text;
            if (step.text.empty()) return "the argument is empty" + usage;
            return {};
        case StepKind::Tap:
        case StepKind::Type:
        case StepKind::ExpectText:
            return rest();
        case StepKind::PrintProfile:
        case StepKind::Restart:
            return exactly(0);
        case StepKind::SetProfile:
            if (auto e = exactly(2); !e.empty()) return e;
            step.text = tokens[1].text;
            step.value = tokens[2].text;
            if (step.text.empty()) return "the field is empty" + usage;
            return {};
        case StepKind::Swipe:
        case StepKind::Touch:
        case StepKind::Wheel: {
            // The number of coordinates and amounts the step takes: two points and MS, one point
            // and NOTCHES, or one point alone.
            const std::size_t n = info.kind == StepKind::Swipe ? 5 : info.kind == StepKind::Wheel ? 3 : 2;
            if (auto e = exactly(n); !e.empty()) return e;
            for (std::size_t i = 1; i <= n; ++i) {
                const auto v = Number(tokens[i].text);
                if (!v) return badNumber(tokens[i].text);
                step.numbers.push_back(static_cast<float>(*v));
            }
            // Index 4 is MS, the last of the five numbers; for a wheel step index 2 is NOTCHES.
            if (info.kind == StepKind::Swipe && (step.numbers[4] < 0.0f || step.numbers[4] > MAX_SWIPE_MS))
                return "MS must be between 0 and 60000" + usage;
            if (info.kind == StepKind::Wheel && std::fabs(step.numbers[2]) > MAX_WHEEL_NOTCHES)
                return "NOTCHES must be between -100 and 100" + usage;
            return {};
        }
        case StepKind::Key: {
            if (auto e = exactly(2); !e.empty()) return e;
            const auto key = KeyFromName(tokens[1].text);
            if (!key) return "unknown key '" + tokens[1].text + "'" + usage;
            step.key = *key;
            const std::string m = Lower(tokens[2].text);
            if (m == "down")
                step.motion = KeyMotion::Down;
            else if (m == "up")
                step.motion = KeyMotion::Up;
            else if (m == "press")
                step.motion = KeyMotion::Press;
            else
                return "expected down, up or press, not '" + tokens[2].text + "'" + usage;
            return {};
        }
        case StepKind::Wait: {
            if (auto e = exactly(1); !e.empty()) return e;
            const auto v = Number(tokens[1].text);
            if (!v) return badNumber(tokens[1].text);
            if (*v < 0.0 || *v > MAX_WAIT_SECONDS) return "SECONDS must be between 0 and 86400" + usage;
            step.seconds = *v;
            return {};
        }
        case StepKind::WaitScene: {
            if (args < 1) return missing();
            if (args > 2) return tooMany();
            step.text = tokens[1].text;
            // Stands unless a second argument replaces it. Zero is refused there, although `wait`
            // accepts it.
            step.seconds = DEFAULT_SCENE_TIMEOUT;
            if (args == 2) {
                const auto v = Number(tokens[2].text);
                if (!v) return badNumber(tokens[2].text);
                if (*v <= 0.0 || *v > MAX_WAIT_SECONDS)
                    return "TIMEOUT must be above 0 and at most 86400" + usage;
                step.seconds = *v;
            }
            return {};
        }
        case StepKind::Autopilot:
        case StepKind::Offline:
            return onOff();
        case StepKind::Clock: {
            if (auto e = exactly(1); !e.empty()) return e;
            const std::string& t = tokens[1].text;
            // The sign decides how the argument is read: an absolute time starts with the digits
            // of its year, so the two forms cannot be confused. Only the absolute form sets
            // `clockAbsolute`.
            if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
                const auto move = ParseClockMove(t);
                if (!move) return "bad clock move '" + t + "'" + usage;
                step.clockMillis = *move;
            } else {
                const auto at = ParseIsoTime(t);
                if (!at) return "bad time '" + t + "'" + usage;
                step.clockAbsolute = true;
                step.clockMillis = *at;
            }
            return {};
        }
    }
    // Reached only by a kind that has no case above.
    return {};
}

}  // namespace

std::optional<eng::Key> KeyFromName(std::string_view name) {
    const std::string lower = Lower(name);
    for (const auto& [n, key] : KEY_NAMES)
        if (lower == n) return key;
    return std::nullopt;
}

// Accepts a date alone, taken as midnight UTC, or a date with hours and minutes, optional seconds
// and fraction, and a required zone. The result is in UTC milliseconds; anything else gives
// nullopt.
std::optional<std::int64_t> ParseIsoTime(std::string_view s) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length is tested before s[4] and s[7] are read, so a short text is refused without
    // reading past its end.
    if (!Digits(s, 0, 4, year) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
        !Digits(s, 8, 2, day))
        return std::nullopt;
    // The month is checked before it is passed to DaysInMonth. A date such as 2026-02-30 is
    // refused rather than carried into March.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    std::int64_t millis = CalendarDateTime::DaysFromCivil(year, month, day) * MS_PER_DAY;
    if (s.size() == 10) return millis;

    std::size_t i = 10;
    // The text is longer than 10 characters here, so s[10] exists. With the T passed, the hour is
    // at 11, the colon at 13 and the minute at 14, and the step of 5 below leads to 16.
    if (s[i++] != 'T' || !Digits(s, i, 2, hour) || i + 2 >= s.size() || s[i + 2] != ':' ||
        !Digits(s, i + 3, 2, minute))
        return std::nullopt;
    i += 5;
    if (i < s.size() && s[i] == ':') {
        if (!Digits(s, i + 1, 2, second)) return std::nullopt;
        i += 3;
        if (i < s.size() && s[i] == '.') {
            ++i;
            const std::size_t start = i;
            std::int64_t fraction = 0, scale = 1;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
                // Digits after the third are read but dropped, not rounded: .1239 gives 123 * 1000
                // / 1000 = 123 ms, and .5 gives 5 * 1000 / 10 = 500 ms.
                if (i - start < 3) {
                    fraction = fraction * 10 + (s[i] - '0');
                    scale *= 10;
                }
                ++i;
            }
            // Refuses a point with no digits after it, and more than nine digits.
            if (i == start || i - start > 9) return std::nullopt;
            millis += fraction * 1000 / scale;
        }
    }
    // Hour 24 and the leap second 60 are refused as well.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    millis += hour * MS_PER_HOUR + minute * MS_PER_MINUTE + second * MS_PER_SECOND;

    // A time that stops here leaves an empty zone and fails the test below, so 2026-06-10T12:00 is
    // refused. The zone must also be the last thing in the text.
    const std::string_view zone = s.substr(std::min(i, s.size()));
    if (zone == "Z") return millis;
    int zh = 0, zm = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !Digits(zone, 1, 2, zh) || zone[3] != ':' ||
        !Digits(zone, 4, 2, zm) || zh > 14 || zm > 59)
        return std::nullopt;
    const std::int64_t offset = zh * MS_PER_HOUR + zm * MS_PER_MINUTE;
    // A zone with a plus runs ahead of UTC, so its offset is taken away: 12:00+02:00 is 10:00 UTC.
    return zone[0] == '+' ? millis - offset : millis + offset;
}

// Uses a form that ParseIsoTime accepts for years from 1970 to 9999, always with three digits of
// milliseconds.
std::string FormatIsoTime(std::int64_t millis) {
    const CalendarDateTime t = CalendarDateTime::FromWallMillis(millis);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return buffer;
}

// Adds up number and unit pairs, each unit at most once and in any order: +1d2h30m is 86400000 +
// 7200000 + 1800000 = 95400000 ms. The one sign at the front applies to the whole sum.
std::optional<std::int64_t> ParseClockMove(std::string_view s) {
    // The shortest move is a sign, a digit and a unit, as in +1d.
    if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return std::nullopt;
    const bool back = s[0] == '-';
    std::int64_t total = 0;
    std::string seen;
    std::size_t i = 1;
    while (i < s.size()) {
        const std::size_t start = i;
        std::int64_t n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // Twelve digits at most keep `n` below 10^12, so building it cannot overflow.
            if (i - start >= 12) return std::nullopt;
            n = n * 10 + (s[i++] - '0');
        }
        // Refuses a unit without a number, and a number at the end without a unit, as in +10.
        if (i == start || i == s.size()) return std::nullopt;
        const char unit = s[i++];
        if (seen.find(unit) != std::string::npos) return std::nullopt;
        seen += unit;
        std::int64_t scale = 0;
        switch (unit) {
            case 'd':
                scale = MS_PER_DAY;
                break;
            case 'h':
                scale = MS_PER_HOUR;
                break;
            case 'm':
                scale = MS_PER_MINUTE;
                break;
            case 's':
                scale = MS_PER_SECOND;
                break;
            default:
                return std::nullopt;
        }
        // Dividing the limit avoids a multiplication that could overflow; for days it allows n up
        // to 36525. The sum needs its own check below, since in +36525d1s each part passes alone.
        if (n > MAX_CLOCK_MOVE / scale) return std::nullopt;
        total += n * scale;
        if (total > MAX_CLOCK_MOVE) return std::nullopt;
    }
    return back ? -total : total;
}

// A bad line adds to `errors` and is left out of the result, so the returned script may lack
// steps; look at `errors` before using it.
Script ParseScript(std::string_view text, std::vector<ScriptError>& errors) {
    Script script;
    int lineNumber = 0;
    // The line number test lets an empty text through once, which yields no steps. A final line
    // break does not start another line.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        std::string error;
        // The comment goes before the trimming, so the spaces in front of it go too. Token offsets
        // count from the start of `code`, so Tokenize and ParseLine must both get this same view.
        const std::string_view code = Trim(StripComment(raw, error));
        std::vector<Token> tokens;
        // The bool result can be ignored, because a failure also sets `error`.
        if (error.empty()) Tokenize(code, tokens, error);
        if (!error.empty()) {
            errors.push_back({lineNumber, error});
            continue;
        }
        if (tokens.empty()) continue;

        const StepInfo* info = nullptr;
        // Step words must match exactly, in lower case, unlike key names and on/off.
        for (const StepInfo& s : STEPS)
            if (tokens[0].text == s.word) info = &s;
        if (!info) {
            std::string known;
            for (const StepInfo& s : STEPS) known += (known.empty() ? "" : ", ") + std::string(s.word);
            errors.push_back({lineNumber, "unknown step '" + tokens[0].text + "' (steps: " + known + ")"});
            continue;
        }
        ScriptStep step;
        step.kind = info->kind;
        step.line = lineNumber;
        step.source = std::string(code);
        if (std::string problem = ParseLine(*info, code, tokens, step); !problem.empty()) {
            errors.push_back({lineNumber, std::string(info->word) + ": " + problem});
            continue;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

}  // namespace sky::headless
