// Rules of the shell's screens that a script can reach only slowly: which names the settings
// screen accepts, and at which starts the main screen asks for a rating.
#include <gtest/gtest.h>

#include <string>

#include "game/app/MainScreenUIController.h"
#include "game/app/SettingsScreenUIController.h"

namespace {

using Check = sky::SettingsScreenUIController::NameCheck;

struct NameCase {
    const char* name;
    const char* text;
    Check expected;
};

class NameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRule, AcceptsOnlyShortPlainNames) {
    EXPECT_EQ(sky::SettingsScreenUIController::CheckName(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameRule,
    ::testing::Values(NameCase{"Plain", "Ace", Check::OK},
                      NameCase{"ElevenLetters", "Abcdefghijk", Check::OK},
                      NameCase{"TwelveLetters", "Abcdefghijkl", Check::TOO_LONG},
                      // Eleven characters of two bytes each are still eleven characters.
                      NameCase{"ElevenUmlauts",
                               "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
                               "\xC3\xA4\xC3\xA4\xC3\xA4",
                               Check::OK},
                      NameCase{"SpacesAroundDoNotCount", "  Abcdefghijk  ", Check::OK},
                      NameCase{"Empty", "", Check::EMPTY}, NameCase{"OnlySpaces", "   ", Check::EMPTY},
                      NameCase{"Markup", "<b>Ace</b>", Check::MARKUP},
                      NameCase{"Closing", "Ace>", Check::MARKUP},
                      NameCase{"ControlCharacter",
                               "A\x01"
                               "ce",
                               Check::MARKUP}),
    [](const ::testing::TestParamInfo<NameCase>& p) { return std::string(p.param.name); });

TEST(ReviewStarts, FirstAtFThenEveryStep) {
    const auto at = [](int n, int first, int step) {
        return sky::MainScreenUIController::IsReviewStart(n, first, step);
    };
    // The defaults: 3, 5, 7, ...
    EXPECT_FALSE(at(1, 3, 2));
    EXPECT_FALSE(at(2, 3, 2));
    EXPECT_TRUE(at(3, 3, 2));
    EXPECT_FALSE(at(4, 3, 2));
    EXPECT_TRUE(at(5, 3, 2));
    EXPECT_TRUE(at(7, 3, 2));
    // A step of 0 never reaches the getter's callers (it answers its default), but must not divide.
    EXPECT_TRUE(at(3, 3, 0));
    EXPECT_FALSE(at(4, 3, 0));
}

}  // namespace
