// Input from outside read within bounds: files up to a size, whatever kind of file they are, and
// JSON refused by its nesting before it becomes a tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/core/BoundedInput.h"
#include "support/TempDir.h"

namespace {

struct DepthCase {
    const char* json;
    int depth;
};

TEST(BoundedInputTest, NestingIsCountedOutsideStringsOnly) {
    const DepthCase cases[] = {
        {"", 0},
        {"42", 0},
        {"{}", 1},
        {R"({"a":[1,{"b":[]}]})", 4},
        {R"(["[[[[", "{{{{"])", 1},                    // brackets inside strings do not count
        {R"(["\"[[[", ["x"]])", 2},                    // nor after an escaped quote
        {R"(["\\", [["x"]]])", 3},                     // an escaped backslash does end the string
        {"]]]][[", 2},                                 // malformed: never negative
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", 36},  // unclosed still counts
    };
    for (const DepthCase& c : cases) EXPECT_EQ(eng::JsonNestingDepth(c.json), c.depth) << c.json;
    // The scan stops as soon as the limit is passed, so a huge text costs nothing more.
    EXPECT_EQ(eng::JsonNestingDepth(std::string(10'000'000, '['), 64), 65);
}

TEST(BoundedInputTest, DeepJsonIsRefusedBeforeParsing) {
    std::string error;
    const std::string at64 = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(eng::ParseJsonLimited(at64, error).has_value()) << error;
    const std::string at65 = "[" + at64 + "]";
    EXPECT_FALSE(eng::ParseJsonLimited(at65, error).has_value());
    EXPECT_EQ(error, "nested deeper than 64 levels");
    EXPECT_FALSE(eng::ParseJsonLimited(std::string(100'000, '{'), error).has_value());
    EXPECT_FALSE(eng::ParseJsonLimited(R"({"a": )", error).has_value());
    EXPECT_EQ(error, "not valid JSON");
}

TEST(BoundedInputTest, FilesAreReadUpToTheLimitWithAPlainReason) {
    test::TempDir dir;
    const auto exact = dir / "exact.json";
    std::ofstream(exact, std::ios::binary) << std::string(1024, 'x');
    const auto over = dir / "over.json";
    std::ofstream(over, std::ios::binary) << std::string(1025, 'x');
    const auto fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string path;
        bool read;
        std::string reason;
    };
    const Case cases[] = {
        {exact.string(), true, ""},
        {over.string(), false, over.string() + " is larger than 1 KB, the most this file may hold"},
        {"/dev/zero", false, "/dev/zero holds more than 1 KB, the most this file may hold"},
        {dir.Path().string(), false, dir.Path().string() + " is a directory, not a file"},
        {(dir / "missing").string(), false, (dir / "missing").string() + " does not exist"},
        {fifo.string(), true, ""},  // nobody writes to it: empty, at once, not a hang
    };
    for (const Case& c : cases) {
        std::string error;
        const auto text = eng::ReadFileLimited(c.path, 1024, error);
        EXPECT_EQ(text.has_value(), c.read) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
    std::string error;
    EXPECT_EQ(eng::ReadFileLimited(exact, 1024, error)->size(), 1024u);
}

}  // namespace
