// Names from other players are bytes anyone may have sent: the decoder takes only well-formed
// UTF-8 and leaves the position alone at anything else, so a caller can drop or replace that byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/Utf8.h"

namespace {

struct Case {
    const char* name;
    // Built from a literal without a length, so a row holding a zero byte would end there.
    std::string bytes;
    std::optional<std::uint32_t> cp;  // nullopt: refused
    std::size_t length;               // bytes consumed when accepted
};

class DecodeUtf8Test : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeUtf8Test, TakesWellFormedSequencesOnly) {
    const Case& c = GetParam();
    // The leading "x" makes the decoder start at 1 instead of 0. The "y" follows the sequence
    // directly: in the cut short row, E2 82 is followed by 0x79, which is no continuation byte.
    const std::string text = "x" + c.bytes + "y";
    std::size_t i = 1;
    const auto cp = eng::DecodeUtf8(text, i);
    EXPECT_EQ(cp, c.cp);
    // The three-byte row moves the position from 1 to 4, onto the "y"; a refused row leaves it at
    // 1.
    EXPECT_EQ(i, 1 + (c.cp ? c.length : 0)) << "a refused byte must leave the position where it was";
}

// The refused rows would give numbers if their payload bits were simply joined: each overlong row
// yields 0x2F, the surrogate row 0xD800 and the last row 0x110000, one past the highest code
// point.
INSTANTIATE_TEST_SUITE_P(Sequences, DecodeUtf8Test,
                         ::testing::Values(Case{"Ascii", "A", 0x41, 1}, Case{"TwoBytes", "\xC3\xA9", 0xE9, 2},
                                           Case{"ThreeBytes", "\xE2\x82\xAC", 0x20AC, 3},
                                           Case{"FourBytes", "\xF0\x9F\x8F\x90", 0x1F3D0, 4},
                                           Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
                                           Case{"StrayContinuation", "\x80", std::nullopt, 0},
                                           Case{"NotALeadByte", "\xFF", std::nullopt, 0},
                                           Case{"CutShortByTheNextCharacter", "\xE2\x82", std::nullopt, 0},
                                           Case{"OverlongTwoBytes", "\xC0\xAF", std::nullopt, 0},
                                           Case{"OverlongThreeBytes", "\xE0\x80\xAF", std::nullopt, 0},
                                           Case{"OverlongFourBytes", "\xF0\x80\x80\xAF", std::nullopt, 0},
                                           Case{"Surrogate", "\xED\xA0\x80", std::nullopt, 0},
                                           Case{"PastUnicode", "\xF4\x90\x80\x80", std::nullopt, 0}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             // GoogleTest puts this name into the test's name, so each must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(param.param.name);
                         });

TEST(DecodeUtf8, ASequenceCutShortByTheEndOfTheTextIsRefused) {
    // F0 announces four bytes and only three exist, with no closing "y" as in the table.
    const std::string text = "\xF0\x9F\x8F";
    std::size_t i = 0;
    EXPECT_EQ(eng::DecodeUtf8(text, i), std::nullopt);
    EXPECT_EQ(i, 0u);
}

}  // namespace
