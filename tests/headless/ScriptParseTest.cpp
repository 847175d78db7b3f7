// Reading scripts: what each step takes, and the refusals a script writer sees before anything
// runs, each with its line number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/headless/Script.h"

namespace {

using sky::headless::DEFAULT_START_TIME_MILLIS;
using sky::headless::KeyMotion;
using sky::headless::ParseScript;
using sky::headless::Script;
using sky::headless::ScriptError;
using sky::headless::StepKind;

// One hour in milliseconds, the unit of clockMillis and of the parsed times below.
constexpr std::int64_t HOUR = 3'600'000;

// For scripts that must be accepted. An unexpected error is recorded with the script's text but
// does not stop the test, because the fatal ASSERT macros cannot be used in a function that
// returns a value.
Script Parse(const std::string& text) {
    std::vector<ScriptError> errors;
    Script script = ParseScript(text, errors);
    EXPECT_TRUE(errors.empty()) << text << "\n -> " << (errors.empty() ? "" : errors.front().message);
    return script;
}

// One script and the single error it must give. The message is compared whole, so a change to a
// step's usage text or to the list of steps has to be made in this table as well.
struct Refusal {
    const char* script;
    int line;
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// A failing case then shows its script instead of raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.script;
}

class ScriptRefusalTest : public ::testing::TestWithParam<Refusal> {};

// Exactly one error is demanded first, and fatally, so that reading errors[0] is valid and a line
// cannot be reported twice.
TEST_P(ScriptRefusalTest, ComesWithItsLineNumber) {
    const Refusal& r = GetParam();
    std::vector<ScriptError> errors;
    ParseScript(r.script, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, r.line);
    EXPECT_EQ(errors[0].message, r.message);
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptRefusalTest,
    ::testing::Values(
        Refusal{"wait 1\n# a comment\n\ntapp Play", 4,
                "unknown step 'tapp' (steps: open, tap, swipe, touch, wheel, key, type, wait, wait-scene, "
                "autopilot, "
                "clock, offline, restart, expect-text, expect-scene, print-key, print-profile, set-profile, "
                "screenshot)"},
        Refusal{"Wait 1", 1,
                "unknown step 'Wait' (steps: open, tap, swipe, touch, wheel, key, type, wait, wait-scene, "
                "autopilot, "
                "clock, offline, restart, expect-text, expect-scene, print-key, print-profile, set-profile, "
                "screenshot)"},
        Refusal{"tap", 1, "tap: missing argument (write: tap LABEL)"},
        Refusal{"tap   # only a comment", 1, "tap: missing argument (write: tap LABEL)"},
        Refusal{"tap \"\"", 1, "tap: the argument is empty (write: tap LABEL)"},
        Refusal{"tap \"PLAY\" AGAIN", 1,
                "tap: write the text in one pair of double quotes, or in none (write: tap LABEL)"},
        Refusal{"expect-text \"You win", 1, "a double quote is not closed"},
        Refusal{"open \"Main\"Menu", 1, "a closing double quote must end its argument"},
        Refusal{"open", 1, "open: missing argument (write: open SCENE)"},
        Refusal{"open Main Menu", 1, "open: too many arguments (write: open SCENE)"},
        Refusal{"wait", 1, "wait: missing argument (write: wait SECONDS)"},
        Refusal{"wait soon", 1, "wait: bad number 'soon' (write: wait SECONDS)"},
        Refusal{"wait 2s", 1, "wait: bad number '2s' (write: wait SECONDS)"},
        Refusal{"wait nan", 1, "wait: bad number 'nan' (write: wait SECONDS)"},
        Refusal{"wait -1", 1, "wait: SECONDS must be between 0 and 86400 (write: wait SECONDS)"},
        Refusal{"wait 100000", 1, "wait: SECONDS must be between 0 and 86400 (write: wait SECONDS)"},
        Refusal{"wait-scene", 1, "wait-scene: missing argument (write: wait-scene NAME [TIMEOUT])"},
        Refusal{"wait-scene Main 0", 1,
                "wait-scene: TIMEOUT must be above 0 and at most 86400 (write: wait-scene NAME [TIMEOUT])"},
        Refusal{"wait-scene Main 5 6", 1,
                "wait-scene: too many arguments (write: wait-scene NAME [TIMEOUT])"},
        Refusal{"swipe -380 -220 0 100", 1, "swipe: missing argument (write: swipe X1 Y1 X2 Y2 MS)"},
        Refusal{"swipe -380 -220 0 x 100", 1, "swipe: bad number 'x' (write: swipe X1 Y1 X2 Y2 MS)"},
        Refusal{"swipe 0 0 1 1 -5", 1, "swipe: MS must be between 0 and 60000 (write: swipe X1 Y1 X2 Y2 MS)"},
        Refusal{"touch 10", 1, "touch: missing argument (write: touch X Y)"},
        Refusal{"key Q press", 1, "key: unknown key 'Q' (write: key NAME down|up|press)"},
        Refusal{"key space hold", 1,
                "key: expected down, up or press, not 'hold' (write: key NAME down|up|press)"},
        Refusal{"key space", 1, "key: missing argument (write: key NAME down|up|press)"},
        Refusal{"autopilot yes", 1, "autopilot: expected on or off, not 'yes' (write: autopilot on|off)"},
        Refusal{"offline", 1, "offline: missing argument (write: offline on|off)"},
        Refusal{"clock +1x", 1,
                "clock: bad clock move '+1x' (write: clock +1d2h30m or clock 2026-06-10T12:00:00Z)"},
        Refusal{"clock +1d1d", 1,
                "clock: bad clock move '+1d1d' (write: clock +1d2h30m or clock 2026-06-10T12:00:00Z)"},
        Refusal{"clock +1", 1,
                "clock: bad clock move '+1' (write: clock +1d2h30m or clock 2026-06-10T12:00:00Z)"},
        Refusal{"clock +40000d", 1,
                "clock: bad clock move '+40000d' (write: clock +1d2h30m or clock 2026-06-10T12:00:00Z)"},
        Refusal{"clock 1d", 1, "clock: bad time '1d' (write: clock +1d2h30m or clock 2026-06-10T12:00:00Z)"},
        Refusal{
            "clock 2026-06-10T12:00:00", 1,
            "clock: bad time '2026-06-10T12:00:00' (write: clock +1d2h30m or clock 2026-06-10T12:00:00Z)"},
        Refusal{"print-profile now", 1, "print-profile: too many arguments (write: print-profile)"},
        Refusal{"type", 1, "type: missing argument (write: type TEXT)"},
        Refusal{"restart now", 1, "restart: too many arguments (write: restart)"},
        Refusal{"print-key", 1, "print-key: missing argument (write: print-key KEY)"},
        Refusal{"set-profile coins", 1, "set-profile: missing argument (write: set-profile FIELD VALUE)"},
        Refusal{"screenshot a.png b.png", 1, "screenshot: too many arguments (write: screenshot FILE)"}));

// Parsing goes on after a bad line, so a writer sees all mistakes at once. The lines end in CRLF
// to show that the carriage return is not taken into an argument.
TEST(ScriptParse, EveryMalformedLineIsReportedNotOnlyTheFirst) {
    std::vector<ScriptError> errors;
    const Script script = ParseScript("wait 1\r\nwat 2\r\ntap Play\r\nwait x\r\n", errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[1].line, 4);
    EXPECT_EQ(errors[1].message, "wait: bad number 'x' (write: wait SECONDS)");  // no stray '\r'
}

// A '#' starts a comment only where a new word could begin: it cuts off 'the green one', but stays
// part of Rank#1. A label that itself begins with '#' needs quotes.
TEST(ScriptParse, LabelsKeepTheirSpacesAndQuotesProtectWhatWouldBeAComment) {
    const Script s = Parse(
        "tap PLAY AGAIN   # the green one\n"
        "tap \"#1\" # a rank\n"
        "tap Rank#1\n"
        "expect-text \"say \\\"hi\\\" \\\\o/\"\n"
        "expect-text   If you leave now\n");
    ASSERT_EQ(s.steps.size(), 5u);
    EXPECT_EQ(s.steps[0].text, "PLAY AGAIN");
    // The source keeps the step as written, without its comment and the spaces before it.
    EXPECT_EQ(s.steps[0].source, "tap PLAY AGAIN");
    EXPECT_EQ(s.steps[1].text, "#1");
    EXPECT_EQ(s.steps[2].text, "Rank#1");
    // Inside quotes a backslash escapes a quote or another backslash. The script holds "say \"hi\"
    // \\o/", which reads as say "hi" \o/.
    EXPECT_EQ(s.steps[3].text, "say \"hi\" \\o/");
    EXPECT_EQ(s.steps[4].kind, StepKind::ExpectText);
    // Without quotes the spaces before the text are dropped and those between its words are kept.
    EXPECT_EQ(s.steps[4].text, "If you leave now");
    EXPECT_EQ(s.steps[4].line, 5);
}

// Unlike step names, the key names, key motions and on/off words are read in any case, as LEFT,
// Press and ON show.
TEST(ScriptParse, StepsCarryTheirValues) {
    const Script s = Parse(
        "key LEFT down\n"
        "key space Press\n"
        "wait-scene Main\n"
        "wait-scene Gameplay 2.5\n"
        "wait 0.25\n"
        "swipe -380 -220 +20 180 120\n"
        "autopilot ON\n"
        "offline off\n"
        "clock +1d2h30m\n"
        "clock -90s\n"
        "clock 2026-06-10T15:00:00+03:00\n");
    ASSERT_EQ(s.steps.size(), 11u);
    EXPECT_EQ(s.steps[0].key, eng::Key::Left);
    EXPECT_EQ(s.steps[0].motion, KeyMotion::Down);
    EXPECT_EQ(s.steps[1].key, eng::Key::Space);
    EXPECT_EQ(s.steps[1].motion, KeyMotion::Press);
    EXPECT_EQ(s.steps[2].seconds, 30.0);  // the default time-out
    EXPECT_EQ(s.steps[3].seconds, 2.5);
    EXPECT_EQ(s.steps[4].seconds, 0.25);
    // A leading plus sign is accepted, so +20 becomes 20. The order is that of the usage text:
    // start point, end point, milliseconds.
    EXPECT_EQ(s.steps[5].numbers, (std::vector<float>{-380, -220, 20, 180, 120}));
    EXPECT_TRUE(s.steps[6].on);
    EXPECT_FALSE(s.steps[7].on);
    EXPECT_FALSE(s.steps[8].clockAbsolute);
    // One day, two hours and thirty minutes make 26.5 hours, or 95,400,000 ms. A signed move is
    // kept as a difference, with clockAbsolute false.
    EXPECT_EQ(s.steps[8].clockMillis, 26 * HOUR + HOUR / 2);
    EXPECT_EQ(s.steps[9].clockMillis, -90'000);
    EXPECT_TRUE(s.steps[10].clockAbsolute);
    // 15:00 at an offset of +03:00 is 12:00 UTC, the default start time.
    EXPECT_EQ(s.steps[10].clockMillis, DEFAULT_START_TIME_MILLIS);
}

// Different spellings of the same instant must give the same number of milliseconds, and a
// malformed or impossible time must give no value rather than a guess.
TEST(ScriptParse, IsoTimes) {
    using sky::headless::ParseIsoTime;
    const std::int64_t noon = DEFAULT_START_TIME_MILLIS;  // 2026-06-10T12:00:00Z
    EXPECT_EQ(ParseIsoTime("2026-06-10T12:00:00Z"), noon);
    EXPECT_EQ(ParseIsoTime("2026-06-10T12:00Z"), noon);
    // A negative offset is added back to reach UTC: 09:30 plus 2:30 is 12:00.
    EXPECT_EQ(ParseIsoTime("2026-06-10T09:30:00-02:30"), noon);
    EXPECT_EQ(ParseIsoTime("2026-06-10T12:00:00.5Z"), noon + 500);
    // More than three fraction digits are accepted, but the result holds whole milliseconds:
    // .123456 gives 123.
    EXPECT_EQ(ParseIsoTime("2026-06-10T12:00:00.123456Z"), noon + 123);
    // A date alone stands for midnight UTC, twelve hours before noon.
    EXPECT_EQ(ParseIsoTime("2026-06-10"), noon - 12 * HOUR);
    // 2024 is a leap year, so this day exists; the same day in 2025 heads the refused list below.
    EXPECT_TRUE(ParseIsoTime("2024-02-29T00:00:00Z"));
    // Each entry breaks one rule: a day, hour or minute out of range, a space in place of the T, a
    // time without a zone, an offset or month with one digit, a time before 1970, a point with no
    // digits after it, and no text.
    for (const char* bad : {"2025-02-29T00:00:00Z", "2026-06-10T24:00:00Z", "2026-06-10T12:60:00Z",
                            "2026-06-10 12:00:00Z", "2026-06-10T12:00:00", "2026-06-10T12:00:00+3:00",
                            "2026-6-10", "1969-12-31T23:59:59Z", "2026-06-10T12:00:00.Z", ""})
        EXPECT_FALSE(ParseIsoTime(bad)) << bad;
    // 61,042 ms are one minute, one second and 42 ms; the fraction is padded to three digits,
    // giving .042.
    EXPECT_EQ(sky::headless::FormatIsoTime(noon + 61'042), "2026-06-10T12:01:01.042Z");
}

}  // namespace
