// A run killed at any moment, above all between a match's end and its result screen, leaves a
// saved game whose match counters and profile statistics agree, and loses no printed result.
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
    // The same seed every time, so every run plays the same matches; the kill moments sweep the
    // last part of the third match, where the match ends and its result screen follows 3.5 s of
    // game time (some 4 % of a match) later. The length of the second match sets the pace.
    constexpr int KILLS = 24;
    int killedInTheRun = 0;
    for (int k = 0; k < KILLS; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        test::TempDir dir;
        const auto data = dir.Path() / "data";
        test::Command command({"--headless", "--matches", "5", "--seed", "11", "--data-dir", data.string()});
        command.Start();
        Clock::time_point first, second;
        ASSERT_TRUE(WaitForLines(command, 1, first));
        ASSERT_TRUE(WaitForLines(command, 2, second));
        const auto period = second - first;
        const double at = 0.7 + 0.5 * k / (KILLS - 1);  // 0.7 .. 1.2 of a match after the second
        std::this_thread::sleep_until(second + std::chrono::duration_cast<Clock::duration>(period * at));
        command.Kill();
        const test::CommandResult r = command.Wait();
        killedInTheRun += r.signaled;
        ASSERT_TRUE(r.SanitizerSilent()) << r.err;

        eng::SqliteKeyValueStore store(data / "skyrally.db");
        ASSERT_FALSE(store.MovedAsideTo()) << "a kill never damages the store";
        const auto played = store.GetInt("KEY_PLAYED_MATCHES_COUNT", 0);
        const auto profile = nlohmann::json::parse(store.GetString("PROFILE", "{}"), nullptr, false);
        ASSERT_TRUE(profile.is_object());
        const auto stats = profile.value("statistics", nlohmann::json::object());
        const int counted = stats.value("wins", 0) + stats.value("draws", 0) + stats.value("loses", 0);
        EXPECT_EQ(played, counted) << "counters and statistics of the same matches";
        EXPECT_EQ(store.GetInt("KEY_NEW_BOT_PLAYED_MATCHES_COUNT", 0), played);
        EXPECT_GE(played, Lines(r.out)) << "every printed result is saved";
        EXPECT_LE(played, Lines(r.out) + 1) << "at most the match that was ending when killed";
    }
    EXPECT_GE(killedInTheRun, KILLS / 2) << "most runs must really be killed mid-way";
}

}  // namespace
