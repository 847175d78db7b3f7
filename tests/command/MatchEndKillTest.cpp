// A run killed between a match's end and its result screen leaves a saved game whose match
// counters, profile statistics and rewards agree, and loses no printed result.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/store/SqliteKeyValueStore.h"
#include "support/Command.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

int Lines(const std::string& text) {
    int n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

/// Waits until the child has printed `lines` lines (or ended); the moment it saw them.
bool WaitForLines(test::Command& command, int lines, Clock::time_point& seen) {
    const auto giveUp = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < giveUp) {
        if (Lines(command.OutSoFar()) >= lines) {
            seen = Clock::now();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

TEST(MatchEndKill, CountersAndStatisticsStayInStep) {
    // Each run is watched through the store itself and killed a moment after a match has counted
    // itself as played: right where the result screen used to write the statistics seconds later.
    constexpr int KILLS = 12;
    for (int k = 0; k < KILLS; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        test::TempDir dir;
        const auto data = dir.Path() / "data";
        test::Command command(
            {"--headless", "--matches", "4", "--seed", std::to_string(20 + k), "--data-dir", data.string()});
        command.Start();
        Clock::time_point seen;
        // After the first result the store exists and is whole, so a second reader is harmless.
        ASSERT_TRUE(WaitForLines(command, 1, seen));
        {
            eng::SqliteKeyValueStore watch(data / "skyrally.db");
            const auto before = watch.GetInt("KEY_PLAYED_MATCHES_COUNT", 0);
            const auto giveUp = Clock::now() + std::chrono::seconds(120);
            while (watch.GetInt("KEY_PLAYED_MATCHES_COUNT", 0) == before && Clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(k));  // 0 .. 11 ms after the end
        command.Kill();
        const test::CommandResult r = command.Wait();
        EXPECT_TRUE(r.signaled) << "the run was killed mid-way";
        ASSERT_TRUE(r.SanitizerSilent()) << r.err;

        eng::SqliteKeyValueStore store(data / "skyrally.db");
        ASSERT_FALSE(store.MovedAsideTo()) << "a kill never damages the store";
        const auto played = store.GetInt("KEY_PLAYED_MATCHES_COUNT", 0);
        const auto profile = nlohmann::json::parse(store.GetString("PROFILE", "{}"), nullptr, false);
        ASSERT_TRUE(profile.is_object());
        const auto stats = profile.value("statistics", nlohmann::json::object());
        const int counted = stats.value("wins", 0) + stats.value("draws", 0) + stats.value("loses", 0);
        EXPECT_EQ(played, counted) << "counters and statistics of the same matches";
        // The rewards go in the same transaction: the experience of exactly those results (at
        // these first levels every result pays its base experience).
        long long gathered = profile.value("experience", 0);
        for (int level = 2; level <= profile.value("level", 1); ++level) gathered += (level - 1) * 100;
        EXPECT_EQ(gathered,
                  150 * stats.value("wins", 0) + 70 * stats.value("draws", 0) + 30 * stats.value("loses", 0))
            << "rewards and statistics of the same matches";
        EXPECT_EQ(store.GetInt("KEY_NEW_BOT_PLAYED_MATCHES_COUNT", 0), played);
        EXPECT_GE(played, Lines(r.out)) << "every printed result is saved";
    }
}

}  // namespace
