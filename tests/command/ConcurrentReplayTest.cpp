// Replays of one recording played at the same time, in the same temporary folder, each agree
// with the recording, and leave nothing behind there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/Command.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(ConcurrentReplay, TwoReplaysOfOneSeedBothPass) {
    test::TempDir dir;
    // Recorded with server values of its own, which every replay must apply.
    std::ofstream(dir / "settings.json") << R"({"match_duration": 20, "stamina_cost_kick": 150})";
    const std::string recording = (dir / "m.rep").string();
    const test::CommandResult recorded =
        test::Command({"--headless", "--matches", "1", "--seed", "8", "--no-data", "--remote-settings",
                       (dir / "settings.json").string(), "--record", recording})
            .Run();
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    ASSERT_NE(recorded.out.find(R"("matchDuration":20)"), std::string::npos);

    const fs::path shared = dir / "tmp";
    fs::create_directories(shared);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<test::Command>> replays;
        for (int i = 0; i < 2; ++i) {
            replays.push_back(std::make_unique<test::Command>(
                std::vector<std::string>{"--headless", "--replay", recording}));
            replays.back()->Env("TMPDIR", shared.string());
        }
        for (auto& replay : replays) replay->Start();
        for (auto& replay : replays) {
            const test::CommandResult r = replay->Wait();
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_TRUE(r.SanitizerSilent()) << r.err;
            EXPECT_NE(r.err.find("all states match"), std::string::npos) << r.err;
            EXPECT_EQ(r.out, recorded.out);
        }
    }
    EXPECT_TRUE(fs::is_empty(shared)) << "a replay leaves no file in the temporary folder";
}

}  // namespace
