// Rich-text parsing of labels: styles of the known tags, nesting, and tags that are unknown,
// malformed or unbalanced staying visible as text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace eng {
// Readable failures: runs print as {"text" b=.. size=.. rgba=..}.
void PrintTo(const TextRun& r, std::ostream* os) {
    *os << "{\"" << r.text << "\" b=" << r.bold << " size=" << r.size;
    if (r.hasColor) *os << " rgba=" << r.color.r << "," << r.color.g << "," << r.color.b << "," << r.color.a;
    *os << "}";
}
}  // namespace eng

namespace {

using eng::Color;
using eng::TextRun;

TextRun MakeRun(std::string text, bool bold, float size, Color color, bool hasColor) {
    TextRun r;
    r.text = std::move(text);
    r.bold = bold;
    r.size = size;
    r.color = color;
    r.hasColor = hasColor;
    return r;
}
TextRun Plain(std::string text) {
    return MakeRun(std::move(text), false, 0, Color{}, false);
}
TextRun Bold(std::string text) {
    return MakeRun(std::move(text), true, 0, Color{}, false);
}
TextRun Sized(std::string text, float size, bool bold = false) {
    return MakeRun(std::move(text), bold, size, Color{}, false);
}
TextRun Coloured(std::string text, Color c, bool bold = false, float size = 0) {
    return MakeRun(std::move(text), bold, size, c, true);
}

struct RichCase {
    const char* name;
    std::string input;
    std::vector<TextRun> runs;
};

void PrintTo(const RichCase& c, std::ostream* os) {
    *os << c.name;
}

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, Parses) {
    const RichCase& c = GetParam();
    EXPECT_EQ(eng::ParseRichText(c.input), c.runs) << c.input;
    std::string joined;
    for (const auto& r : c.runs) joined += r.text;
    EXPECT_EQ(eng::StripRichText(c.input), joined);
}

const Color kRed = Color::Hex(0xFF0000);
const Color kGold = Color::Hex(0xFFC83D);

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextTest,
    ::testing::Values(
        RichCase{"Empty", "", {}}, RichCase{"PlainText", "Play again", {Plain("Play again")}},
        RichCase{"Bold", "You <b>win</b>!", {Plain("You "), Bold("win"), Plain("!")}},
        RichCase{"Size", "<size=72>3</size>", {Sized("3", 72)}},
        RichCase{"Colour", "<color=#FF0000>-5</color> energy", {Coloured("-5", kRed), Plain(" energy")}},
        RichCase{"ColourWithAlpha",
                 "<color=#FF000080>faint</color>",
                 {Coloured("faint", Color::Hex(0xFF0000, 128.0f / 255.0f))}},
        RichCase{"Nested",
                 "<b>Level <color=#FFC83D><size=60>7</size></color> reached</b>",
                 {Bold("Level "), Coloured("7", kGold, true, 60), Bold(" reached")}},
        RichCase{"NewlineKeepsTheStyle", "<b>one\ntwo</b>", {Bold("one"), Bold("\n"), Bold("two")}},
        RichCase{"UnknownTagStaysText", "<i>tilt</i>", {Plain("<i>tilt</i>")}},
        RichCase{"StrayCloseStaysText", "end</b>", {Plain("end</b>")}},
        RichCase{"CrossedCloseStaysText", "<b>a</size>b</b>", {Bold("a</size>b")}},
        RichCase{"BadColourStaysText", "<color=red>x</color>", {Plain("<color=red>x</color>")}},
        RichCase{"BadSizeStaysText", "<size=-3>x</size>", {Plain("<size=-3>x</size>")}},
        RichCase{"UnclosedAngleStaysText", "2 < 3 and <b", {Plain("2 < 3 and <b")}}),
    [](const ::testing::TestParamInfo<RichCase>& i) { return std::string(i.param.name); });

// Disabled until ParseRichText keeps an opening tag that is never closed as text: today it styles
// the rest of the label instead, so "a<b>c" shows a bold "c" and the tag vanishes.
TEST(RichTextUnbalancedTest, OpeningTagsThatAreNeverClosedStayText) {
    EXPECT_EQ(eng::ParseRichText("a<b>c"), std::vector<TextRun>{Plain("a<b>c")});
    EXPECT_EQ(eng::ParseRichText("<b>x</b><size=50>y"),
              (std::vector<TextRun>{Bold("x"), Plain("<size=50>y")}));
}

class RichTextLabelTest : public test::EngineFixture {};

TEST_F(RichTextLabelTest, TheLabelStyleFillsWhatTheTagsLeaveOpen) {
    eng::SceneObject& o = ActiveScene().CreateObject("Label");
    auto& label = o.AddComponent<eng::Text>("go <color=#FF0000>now</color>", 40, Color::White());
    label.uppercase = true;
    const std::vector<TextRun> runs = label.Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], MakeRun("GO ", false, 40, Color::White(), false));
    EXPECT_EQ(runs[1], MakeRun("NOW", false, 40, kRed, true));

    label.richText = false;
    ASSERT_EQ(label.Runs().size(), 1u);
    EXPECT_EQ(label.Runs()[0].text, "GO <COLOR=#FF0000>NOW</COLOR>");

    // A label in capitals takes its accented letters with it.
    label.text = "<b>Energía</b> für";
    label.richText = true;
    ASSERT_EQ(label.Runs().size(), 2u);
    EXPECT_EQ(label.Runs()[0].text, "ENERGÍA");
    EXPECT_EQ(label.Runs()[1].text, " FÜR");
}

TEST(UpperCaseTest, CapitalsOfTheLettersOurLanguagesUse) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Daily rewards 2x", "DAILY REWARDS 2X"},
        {"Tägliche Übungen für Köche", "TÄGLICHE ÜBUNGEN FÜR KÖCHE"},
        {"Día de energía, ¿año? ñ ç", "DÍA DE ENERGÍA, ¿AÑO? Ñ Ç"},
        {"Straße", "STRASSE"},
        // Already capitals, signs and letters without a Latin-1 capital stay as they are.
        {"ÄÖÜ × ÷ ÿ € ł", "ÄÖÜ × ÷ ÿ € ł"},
        // A lead byte cut off at the end is kept, not read past.
        {"ab\xC3", "AB\xC3"},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::UpperCase(c.in), c.out) << c.in;
}

}  // namespace
