// Headless matches: repeatable from their seed, recorded and replayed, refused when tampered with,
// and an autopilot that finds the lowest bot level easier than the highest.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "frontend/headless/HeadlessRunner.h"
#include "frontend/headless/Replay.h"
#include "support/TempDir.h"

namespace {

using sky::headless::HeadlessOptions;
using sky::headless::RunMatches;

struct RunResult {
    int code = 0;
    std::string out;
    std::string err;
};

RunResult Play(const HeadlessOptions& options) {
    std::ostringstream out, err;
    RunResult r;
    r.code = RunMatches(options, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

HeadlessOptions Options(std::uint64_t seed, int matches = 1) {
    HeadlessOptions o;
    o.seed = seed;
    o.matches = matches;
    return o;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override { spdlog::set_level(spdlog::level::err); }
    test::TempDir dir_;
};

TEST_F(HeadlessRunTest, TheSameSeedGivesTheSameMatchFrameForFrame) {
    HeadlessOptions a = Options(21);
    a.recordFile = (dir_.Path() / "a.rep").string();
    HeadlessOptions b = Options(21);
    b.recordFile = (dir_.Path() / "b.rep").string();
    const RunResult first = Play(a);
    const RunResult second = Play(b);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    // The recordings hold the inputs and a state hash for every second: all equal.
    EXPECT_EQ(ReadFile(a.recordFile), ReadFile(b.recordFile));

    const auto line = nlohmann::json::parse(first.out);
    EXPECT_EQ(line["seed"], 21);
    EXPECT_EQ(line["matchDuration"], 45);
    EXPECT_GT(line["rallies"].size(), 3u);
    const RunResult other = Play(Options(22));
    EXPECT_NE(other.out, first.out) << "another seed plays another match";
}

TEST_F(HeadlessRunTest, ALineHasTheFieldsInOrderAndRalliesAddUp) {
    HeadlessOptions o = Options(5, 2);
    o.control = "buttons";
    o.botLevel = "EXPERT";
    const RunResult run = Play(o);
    ASSERT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first.rfind(R"({"seed":5,"control":"buttons","botLevelBefore":"EXPERT","botLevelAfter":)", 0),
              0u)
        << first.substr(0, 120);
    EXPECT_NE(first.find(R"("score":{"left":)"), std::string::npos);
    const auto a = nlohmann::json::parse(first);
    const auto b = nlohmann::json::parse(second);
    EXPECT_EQ(b["seed"], 6) << "match N uses seed S + N - 1";
    EXPECT_EQ(b["botLevelBefore"], a["botLevelAfter"]) << "the stored level carries over to the next match";

    int left = 0, right = 0;
    for (const auto& r : a["rallies"]) {
        const std::string winner = r["winner"];
        left += winner == "LEFT";
        right += winner == "RIGHT";
        EXPECT_LE(r["clockEnd"].get<int>(), r["clockStart"].get<int>());
        EXPECT_LT(r["startFrame"].get<int>(), r["endFrame"].get<int>());
        EXPECT_GE(r["kicks"].get<int>(), 1) << "every rally starts with the serve's kick";
    }
    EXPECT_EQ(left, a["score"]["left"].get<int>());
    EXPECT_EQ(right, a["score"]["right"].get<int>());
    EXPECT_NE(run.err.find("matches 2:"), std::string::npos) << run.err;
}

TEST_F(HeadlessRunTest, ARecordedMatchReplaysToTheSameResultAndATamperedOneStopsAtTheRightSecond) {
    const auto file = dir_.Path() / "m.rep";
    HeadlessOptions rec = Options(33);
    rec.recordFile = file.string();
    rec.startTimeMillis = sky::headless::DEFAULT_START_TIME_MILLIS + 86'400'000;
    const RunResult recorded = Play(rec);
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    std::string error;
    const auto data = sky::headless::ReadReplay(file, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->header["startTime"], rec.startTimeMillis)
        << "the replay's clock starts where the match's did";

    HeadlessOptions rep;
    rep.replayFile = file.string();
    const RunResult replayed = Play(rep);
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);

    // Change the hash of second 12.
    std::string text = ReadFile(file);
    const auto at12 = text.find("\nh 12 ");
    ASSERT_NE(at12, std::string::npos);
    const auto end12 = text.find('\n', at12 + 1);
    text.replace(at12, end12 - at12, "\nh 12 1");
    const auto tampered = dir_.Path() / "t.rep";
    std::ofstream(tampered, std::ios::binary) << text;
    rep.replayFile = tampered.string();
    const RunResult bad = Play(rep);
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("diverges at second 12 "), std::string::npos) << bad.err;

    // A changed input also shows, at the first second after it.
    std::string inputs = ReadFile(file);
    const auto down = inputs.find(" down 0 ");
    ASSERT_NE(down, std::string::npos);
    const auto lineStart = inputs.rfind('\n', down) + 1;
    const long frame = std::stol(inputs.substr(lineStart + 2, down - lineStart - 2));
    const auto lineEnd = inputs.find('\n', down);
    inputs.replace(down, lineEnd - down, " down 0 1 1");
    std::ofstream(tampered, std::ios::binary | std::ios::trunc) << inputs;
    const RunResult moved = Play(rep);
    EXPECT_EQ(moved.code, 1);
    const auto said = moved.err.find("diverges at second ");
    ASSERT_NE(said, std::string::npos) << moved.err;
    EXPECT_GE(std::stol(moved.err.substr(said + 19)) * 60, frame);
}

struct BadFile {
    const char* name;
    const char* text;
    const char* message;
};

std::string BadFileName(const ::testing::TestParamInfo<BadFile>& p) {
    return p.param.name;
}

class BadReplayTest : public HeadlessRunTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadReplayTest, IsAClearError) {
    const auto file = dir_.Path() / "bad.rep";
    std::ofstream(file, std::ios::binary) << GetParam().text;
    HeadlessOptions rep;
    rep.replayFile = file.string();
    const RunResult r = Play(rep);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadReplayTest,
    ::testing::Values(
        BadFile{"Empty", "", "not a replay"}, BadFile{"Foreign", "hello world\n", "not a skyrally replay"},
        BadFile{"Newer", "skyrally-replay 9\n", "version 9 is not supported"},
        BadFile{"Truncated", "skyrally-replay 1\nheader {\"seed\":1}\ni 5 down 0 1 1\n", "truncated"},
        BadFile{"Garbled", "skyrally-replay 1\nheader {\"seed\":1}\ni x y\nend 3\n", "malformed"},
        BadFile{"NoHeaderFields", "skyrally-replay 1\nheader {\"seed\":1}\nend 3\n", "incomplete"}),
    BadFileName);

TEST_F(HeadlessRunTest, TheAutopilotFindsTheLowestBotLevelEasierThanTheHighest) {
    auto rallyShare = [&](const char* level) {
        int won = 0, total = 0;
        for (std::uint64_t seed = 100; seed < 103; ++seed) {
            HeadlessOptions o = Options(seed);
            o.botLevel = level;
            o.autopilotSkill = 0.6f;
            const RunResult r = Play(o);
            EXPECT_EQ(r.code, 0) << r.err;
            const auto line = nlohmann::json::parse(r.out);
            for (const auto& rally : line["rallies"]) {
                const std::string w = rally["winner"];
                if (w == "UNKNOWN") continue;
                won += w == "LEFT";
                ++total;
            }
        }
        return total ? static_cast<double>(won) / total : 0.0;
    };
    const double easy = rallyShare("BEGGINER");
    const double hard = rallyShare("LEGENDARY");
    EXPECT_GT(easy, 0.5) << "the autopilot wins most rallies against the lowest level";
    EXPECT_LT(hard, easy) << "and fewer against the highest";
}

}  // namespace
