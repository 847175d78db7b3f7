// Standard output of a headless run holds the match lines and nothing else, whatever is logged.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Command.h"
#include "support/TempDir.h"

namespace {

// A remote setting the run cannot use is logged on standard error, between the matches.
TEST(StandardOutput, ABadSettingIsLoggedOnStderrAndTheLinesStayJson) {
    test::TempDir dir;
    std::ofstream(dir / "settings.json")
        << R"({"match_duration": "abc", "bot_level_trigger_delay_first": "soon"})";
    const test::CommandResult r =
        test::Command({"--headless", "--matches", "2", "--seed", "9", "--no-data", "--log-level", "info",
                       "--remote-settings", (dir / "settings.json").string()})
            .Run();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.SanitizerSilent()) << r.err;
    std::istringstream lines(r.out);
    int matches = 0;
    for (std::string line; std::getline(lines, line); ++matches) {
        const auto parsed = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << "not a JSON line: " << line;
        EXPECT_EQ(parsed["matchDuration"], 45) << "the bad duration is replaced by the default";
    }
    EXPECT_EQ(matches, 2);
    EXPECT_GE(r.CountInErr("Unable to get remote config value"), 1) << r.err;
    EXPECT_EQ(r.CountInErr("matches 2:"), 1) << r.err;
}

}  // namespace
