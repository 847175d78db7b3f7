// The server's own JSON string quoting, which answers use for every stored path and id: it must
// give the very text the JSON library gives, or clients would read other keys than were stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/Validation.h"

namespace srv {
namespace {

TEST(AppendQuotedTest, GivesTheLibrarysTextForEveryKindOfCharacter) {
    const std::vector<std::string> texts = {
        "",
        "leaderboard/Ab3_x-y.z:w@q",
        "quote \" and backslash \\ and slash /",
        std::string("\b\f\n\r\t\x01\x1f\x7f", 8),
        std::string("nul \0 inside", 12),
        "Renée, Łódź, 東京, 🏐",
    };
    for (const auto& text : texts) {
        std::string out = "prefix:";
        AppendQuoted(out, text);
        EXPECT_EQ(out, "prefix:" + Json(text).dump()) << text;
    }
}

TEST(AppendQuotedTest, RefusesTextThatIsNotUtf8AsTheLibraryDoes) {
    std::string out = "kept";
    EXPECT_THROW(AppendQuoted(out, "bad \xff byte"), Json::exception);
    EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace srv
