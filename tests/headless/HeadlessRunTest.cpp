// Headless matches: repeatable from their seed, recorded and replayed, refused when tampered with,
// and an autopilot that finds the lowest bot level easier than the highest.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/headless/Autopilot.h"
#include "frontend/headless/HeadlessRunner.h"
#include "frontend/headless/MatchDriver.h"
#include "frontend/headless/MatchProbe.h"
#include "frontend/headless/Replay.h"
#include "game/app/Game.h"
#include "game/bot/BotLevelManager.h"
#include "game/control/CharacterControlType.h"
#include "game/daily/GlobalEnergyManager.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/TempDir.h"

namespace {

using sky::headless::HeadlessOptions;
using sky::headless::RunMatches;

// What a run leaves behind. In the tests below code 0 is a finished run, 1 a replay that diverged
// and 2 a replay file that could not be used.
struct RunResult {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs the whole bench inside the test process with both streams caught: `out` gets one JSON line
// per match, while the closing summary and error texts go to `err`, so `out` can be parsed as it
// is.
RunResult Play(const HeadlessOptions& options) {
    std::ostringstream out, err;
    RunResult r;
    r.code = RunMatches(options, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Fields not set here keep their defaults, so a test states just what it varies. With several
// matches the seed is that of the first one, and each later match adds one.
HeadlessOptions Options(std::uint64_t seed, int matches = 1) {
    HeadlessOptions o;
    o.seed = seed;
    o.matches = matches;
    return o;
}

// Reads in binary mode so that recordings compare byte for byte and text offsets match what is in
// the file.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// googletest builds a new fixture object for each test, so each one gets its own temporary
// directory and file names such as "bad.rep" can be reused.
class HeadlessRunTest : public ::testing::Test {
protected:
    // The spdlog level belongs to the whole process and one test below lowers it to warn, so it is
    // set again before each test. The measuring tests print at error level to get past it.
    void SetUp() override { spdlog::set_level(spdlog::level::err); }
    test::TempDir dir_;
};

TEST_F(HeadlessRunTest, TheSameSeedGivesTheSameMatchFrameForFrame) {
    // The two option sets differ in the record file alone. Both runs share one process, so state
    // left behind by the first would show up as a difference in the second.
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

    // One match was asked for, so the whole output is a single JSON document; a second line would
    // make the parse throw.
    const auto line = nlohmann::json::parse(first.out);
    EXPECT_EQ(line["seed"], 21);
    EXPECT_EQ(line["matchDuration"], 45);
    // Guards against two equal but nearly empty matches passing the comparison above.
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
    // A search backwards from position 0 can match only at the start, so this is a starts-with
    // check. It works on the raw text because nlohmann::json sorts object keys when parsing, which
    // loses the written order.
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
        // A rally whose winner is neither side adds to neither count, so the sums can still equal
        // the final score.
        left += winner == "LEFT";
        right += winner == "RIGHT";
        // The match clock counts down and may show the same value at both ends of a short rally,
        // whereas the frame number has to grow.
        EXPECT_LE(r["clockEnd"].get<int>(), r["clockStart"].get<int>());
        EXPECT_LT(r["startFrame"].get<int>(), r["endFrame"].get<int>());
        EXPECT_GE(r["kicks"].get<int>(), 1) << "every rally starts with the serve's kick";
    }
    EXPECT_EQ(left, a["score"]["left"].get<int>());
    EXPECT_EQ(right, a["score"]["right"].get<int>());
    // Every kick of a rally is one side's strike of some kind.
    for (const auto& r : a["rallies"]) {
        EXPECT_TRUE(r["out"].is_boolean());
        // Sums over both sides and all kinds. Equality with `kicks` means no kick was counted
        // under two kinds or left without one.
        int strikes = 0;
        for (const char* side : {"left", "right"})
            for (const auto& [kind, n] : r["actions"][side].items()) strikes += n.get<int>();
        EXPECT_EQ(strikes, r["kicks"].get<int>()) << r.dump();
    }
    EXPECT_NE(run.err.find("matches 2:"), std::string::npos) << run.err;
}

TEST_F(HeadlessRunTest, ARecordingReplaysAndATamperedOneStopsWhereItDiffers) {
    const auto file = dir_.Path() / "m.rep";
    HeadlessOptions rec = Options(33);
    rec.recordFile = file.string();
    // 86,400,000 ms is 24 x 60 x 60 x 1000, one day past the default. With the default itself, a
    // recording that failed to store the start time could go unnoticed.
    rec.startTimeMillis = sky::headless::DEFAULT_START_TIME_MILLIS + 86'400'000;
    const RunResult recorded = Play(rec);
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    std::string error;
    const auto data = sky::headless::ReadReplay(file, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->header["startTime"], rec.startTimeMillis)
        << "the replay's clock starts where the match's did";

    // Only the file is given: the seed and the start time are not repeated here, so an equal
    // output shows that the match was rebuilt from the recording.
    HeadlessOptions rep;
    rep.replayFile = file.string();
    const RunResult replayed = Play(rep);
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);

    // Change the hash of second 12.
    std::string text = ReadFile(file);
    // The leading newline ties the match to the start of a line, and the trailing space keeps "h
    // 12" from matching "h 120".
    const auto at12 = text.find("\nh 12 ");
    ASSERT_NE(at12, std::string::npos);
    // Starts one past the match because the match itself begins with a newline. Searching from
    // `at12` would find that one, giving a length of 0, and the replace would insert text instead
    // of overwriting the line.
    const auto end12 = text.find('\n', at12 + 1);
    text.replace(at12, end12 - at12, "\nh 12 1");
    const auto tampered = dir_.Path() / "t.rep";
    std::ofstream(tampered, std::ios::binary) << text;
    rep.replayFile = tampered.string();
    // Code 1 says the file was read and played but the match came out differently, unlike code 2
    // for a file that cannot be used.
    const RunResult bad = Play(rep);
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("diverges at second 12 "), std::string::npos) << bad.err;

    // A changed input also shows, at the first second after it.
    std::string inputs = ReadFile(file);
    // Takes the first finger press in the recording. Its line has the form "i 5 down 0 1 1": the
    // frame, the event, the finger and the position.
    const auto down = inputs.find(" down 0 ");
    ASSERT_NE(down, std::string::npos);
    const auto lineStart = inputs.rfind('\n', down) + 1;
    // Skips the two characters "i " and stops at the space before "down". For "i 5 down 0 1 1"
    // with `lineStart` 0, `down` is 3, so one character is taken and the frame is 5.
    const long frame = std::stol(inputs.substr(lineStart + 2, down - lineStart - 2));
    const auto lineEnd = inputs.find('\n', down);
    // Moves the press to another position but keeps its frame and finger, so the line stays well
    // formed and the difference has to come from playing it.
    inputs.replace(down, lineEnd - down, " down 0 1 1");
    // Overwrites the file `rep` already points to. The temporary stream closes at the end of the
    // statement, so the text is on disk before the replay opens it.
    std::ofstream(tampered, std::ios::binary | std::ios::trunc) << inputs;
    const RunResult moved = Play(rep);
    EXPECT_EQ(moved.code, 1);
    const auto said = moved.err.find("diverges at second ");
    ASSERT_NE(said, std::string::npos) << moved.err;
    // "diverges at second " is 19 characters long, so the number starts there. At 60 frames a
    // second, a press changed at frame 130 may be reported at second 3 (180) but not at second 2
    // (120), which ended before it.
    EXPECT_GE(std::stol(moved.err.substr(said + 19)) * 60, frame);
}

// One unusable replay file: the test's name, the full contents, and a piece of the error text
// expected for it.
struct BadFile {
    const char* name;
    const char* text;
    const char* message;
};

// googletest appends this to the test name, so the names in the table must be unique and made of
// letters, digits or underscores.
std::string BadFileName(const ::testing::TestParamInfo<BadFile>& p) {
    return p.param.name;
}

// Deriving from HeadlessRunTest brings in the temporary directory and the log level; the second
// base supplies the table row.
class BadReplayTest : public HeadlessRunTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadReplayTest, IsAClearError) {
    const auto file = dir_.Path() / "bad.rep";
    std::ofstream(file, std::ios::binary) << GetParam().text;
    HeadlessOptions rep;
    rep.replayFile = file.string();
    const RunResult r = Play(rep);
    // The code separates a file that cannot be used from a match that diverged (1), and the
    // message then tells the kinds of bad file apart.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// The rows fail at successive stages of reading: no content, a foreign first line, a version too
// high, no closing "end" line, a frame that is not a number, and a well-formed file whose header
// holds nothing but the seed.
INSTANTIATE_TEST_SUITE_P(
    Files, BadReplayTest,
    ::testing::Values(
        BadFile{"Empty", "", "not a replay"}, BadFile{"Foreign", "hello world\n", "not a skyrally replay"},
        BadFile{"Newer", "skyrally-replay 9\n", "version 9 is not supported"},
        BadFile{"Truncated", "skyrally-replay 1\nheader {\"seed\":1}\ni 5 down 0 1 1\n", "truncated"},
        BadFile{"Garbled", "skyrally-replay 1\nheader {\"seed\":1}\ni x y\nend 3\n", "malformed"},
        BadFile{"NoHeaderFields", "skyrally-replay 1\nheader {\"seed\":1}\nend 3\n", "incomplete"}),
    BadFileName);

/// All the experience a profile has gathered: every level's need up to its level, plus what it has
/// inside that level.
long long GatheredExperience(int level, int experience) {
    // Level 3 with 50 inside it gives 50 + 100 + 200 = 350. The step changes at level 10, which
    // adds 1000 after the 800 of level 9. Level 1 adds nothing, as the loop starts at 2.
    long long total = experience;
    for (int l = 2; l <= level; ++l) total += l < 10 ? (l - 1) * 100 : l * 100;
    return total;
}

TEST_F(HeadlessRunTest, RewardsAndProfileAddUpOverThreeMatches) {
    const RunResult run = Play(Options(7, 3));
    ASSERT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    // A new player: level 1, the first 50 fans, one energy drink.
    nlohmann::json before = {{"level", 1},    {"experience", 0}, {"coins", 0},
                             {"crystals", 0}, {"fans", 50},      {"energyDrinks", 1}};
    int matches = 0;
    // Each pass checks one match against the profile the previous one left, so an error in
    // carrying the profile over shows at the match where it happens.
    for (std::string text; std::getline(lines, text); ++matches) {
        const auto line = nlohmann::json::parse(text);
        const auto& rewards = line.at("rewards");
        const auto& after = line.at("profile");
        const std::string result = line.at("result");
        SCOPED_TRACE("match " + std::to_string(matches + 1) + ", " + result);
        EXPECT_EQ(rewards.at("points"), result == "WIN" ? 3 : result == "DRAW" ? 1 : 0);
        // The level-up bonus is paid in coins but reported apart from the match's own coins, so
        // both have to be added.
        EXPECT_EQ(after.at("coins").get<int>(), before.at("coins").get<int>() +
                                                    rewards.at("coins").get<int>() +
                                                    rewards.at("levelUpBonus").get<int>());
        EXPECT_EQ(after.at("crystals").get<int>(),
                  before.at("crystals").get<int>() + rewards.at("crystals").get<int>());
        // The fans reward can be negative, and the count stops at zero: 50 fans with a reward of
        // -60 leave 0.
        EXPECT_EQ(after.at("fans").get<int>(),
                  std::max(0, before.at("fans").get<int>() + rewards.at("fans").get<int>()));
        // Experience inside a level starts again on a level-up, so gathered totals are compared.
        // From level 1 with 80, a gain of 60 leads to level 2 with 40, and both sides come to 140.
        EXPECT_EQ(GatheredExperience(after.at("level"), after.at("experience")),
                  GatheredExperience(before.at("level"), before.at("experience")) +
                      rewards.at("experience").get<int>());
        // Checks both directions: a bonus without a new level fails, and so does a new level
        // without a bonus.
        EXPECT_EQ(rewards.at("levelUpBonus").get<int>() > 0, after.at("level") > before.at("level"));
        EXPECT_EQ(after.at("energyDrinks"), 1);
        EXPECT_GT(rewards.at("coins").get<int>(), 0);
        before = after;
    }
    EXPECT_EQ(matches, 3);
    EXPECT_GT(before.at("level").get<int>(), 1) << "three matches take a new player past level 1";
}

TEST_F(HeadlessRunTest, InMemoryTheOnlineRecordsCarryOverFromMatchToMatch) {
    // Each match runs on an engine of its own; the player's online document made in the first
    // must still be there for the updates of the later ones.
    spdlog::set_level(spdlog::level::warn);
    // Keeps the last 256 messages in memory. The level is lowered to warn first, since the logger
    // drops messages below its level before they reach a sink.
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    spdlog::default_logger()->sinks().push_back(log);
    const RunResult run = Play(Options(7, 3));
    auto& sinks = spdlog::default_logger()->sinks();
    // The default logger outlives this test, so the sink is taken out again, and before the
    // assertion below, which could return early. The local pointer keeps the buffer alive for
    // reading afterwards.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), log), sinks.end());
    ASSERT_EQ(run.code, 0) << run.err;
    for (const std::string& line : log->last_formatted())
        EXPECT_EQ(line.find("no such document"), std::string::npos) << line;
}

TEST_F(HeadlessRunTest, TheAutopilotFindsTheLowestBotLevelEasierThanTheHighest) {
    // The autopilot's share of decided rallies over seeds 100 to 102. Both levels are measured
    // with the same seeds and skill, so the bot's level is the one setting that differs.
    auto rallyShare = [&](const char* level) {
        int won = 0, total = 0;
        for (std::uint64_t seed = 100; seed < 103; ++seed) {
            HeadlessOptions o = Options(seed);
            o.botLevel = level;
            o.autopilotSkill = 0.6f;
            const RunResult r = Play(o);
            // A fatal assertion cannot be used here, because it returns without a value and this
            // lambda returns a double.
            EXPECT_EQ(r.code, 0) << r.err;
            const auto line = nlohmann::json::parse(r.out);
            for (const auto& rally : line["rallies"]) {
                const std::string w = rally["winner"];
                // A rally without a winner is left out of the total as well, so it does not pull
                // the share down.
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

// A clumsy autopilot only kicks from the ground; a strong one also jump-kicks and blocks, and
// the bot meets those strikes with its own reactions.
TEST_F(HeadlessRunTest, AStrongAutopilotAlsoJumpKicksAndBlocks) {
    struct Row {
        const char* control;
        float skill;
        bool allMoves;
    };
    // The two ends of the skill range for each control scheme. The strikes of three matches are
    // summed, so a strong autopilot need not show every move in a single match.
    for (const Row& row : {Row{"swipe", 1.0f, true}, Row{"buttons", 1.0f, true}, Row{"swipe", 0.0f, false},
                           Row{"buttons", 0.0f, false}}) {
        SCOPED_TRACE(std::string(row.control) + " at skill " + std::to_string(row.skill));
        HeadlessOptions o = Options(40, 3);
        o.control = row.control;
        o.autopilotSkill = row.skill;
        const RunResult run = Play(o);
        ASSERT_EQ(run.code, 0) << run.err;
        std::map<std::string, int> left;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            const auto match = nlohmann::json::parse(line);
            // The autopilot plays the left side, so the bot's strikes under "right" are left out.
            for (const auto& r : match["rallies"])
                for (const auto& [kind, n] : r["actions"]["left"].items()) left[kind] += n.get<int>();
        }
        // Reading a kind that was never recorded inserts it with 0, so the checks below hold for
        // absent kinds too.
        EXPECT_GT(left["BASE_KICK"], 0);
        // A bicycle kick counts as a jump kick here, so a weak autopilot must show neither and a
        // strong one passes with either.
        const int jumpKicks = left["BASE_JUMP_KICK"] + left["BICYCLE_KICK"];
        if (row.allMoves) {
            EXPECT_GT(jumpKicks, 0);
            EXPECT_GT(left["BLOCK"], 0);
        } else {
            EXPECT_EQ(jumpKicks, 0);
            EXPECT_EQ(left["BLOCK"], 0);
        }
    }
}

/// One autopilot match on a fresh engine that keeps `store` (null: a new one); the store is
/// handed back for the next match. Empty `rallies` when the match could not start.
struct MeasuredMatch {
    std::vector<sky::headless::RallyRecord> rallies;
    int orders[4] = {0, 0, 0, 0};  // the autopilot's serves, kicks, jump kicks, blocks
};

MeasuredMatch PlayMeasuredMatch(std::uint64_t seed, const char* control, float skill,
                                std::unique_ptr<eng::KeyValueStore>& store, std::optional<int> botLevel) {
    using sky::CharacterAction;
    MeasuredMatch result;
    sky::headless::MatchSetup setup;
    setup.seed = seed;
    setup.control = control;
    setup.skill = skill;
    // Hands the store over to the new engine, leaving the caller's pointer empty until the end of
    // the function. This comes first because the calls below work on the current engine.
    sky::headless::NewMatchEngine(seed, std::move(store));
    sky::RegisterGame();
    eng::KeyValueStore& kv = eng::Engine::Instance().Store();
    // Written before the game starts, so that the start already finds the wanted control scheme in
    // the store.
    kv.SetInt(std::string(sky::CharacterControlType::KEY_CONTROL_TYPE),
              sky::headless::ControlTypeFor(control));
    // Without a value the stored level stays as the previous match left it, which is how the level
    // carries over from match to match.
    if (botLevel) kv.SetInt(sky::BotLevelManager::KEY_BOT_LEVEL, *botLevel);
    sky::GameOptions game;
    // The engine already has the store the caller wants kept, so the start is told not to open
    // one.
    game.openStore = false;
    if (sky::StartGame(game)) {
        sky::headless::MatchDriver driver(setup, nullptr);
        // 60 x 60 x 10 is 36,000 frames, ten minutes at 60 a second. The limit ends a match that
        // does not finish by itself; the rallies recorded up to then are still returned.
        for (int frame = 0; frame < 60 * 60 * 10; ++frame) {
            // The driver wraps each frame: it acts before the engine steps, then looks at the
            // outcome and returns false once there is nothing more to play.
            driver.BeforeFrame();
            eng::FrameLoop::RunFrame();
            if (!driver.AfterFrame()) break;
        }
        if (const sky::headless::Autopilot* player = driver.Player()) {
            // The order fixes the meaning of `orders`: 0 serves, 1 kicks, 2 jump kicks, 3 blocks.
            // The measuring tests read it by these indexes.
            const CharacterAction kinds[] = {CharacterAction::SERVE, CharacterAction::BASE_KICK,
                                             CharacterAction::BASE_JUMP_KICK, CharacterAction::BLOCK};
            for (int k = 0; k < 4; ++k) result.orders[k] = player->Strikes(kinds[k]);
        }
        // Copied out while the driver exists; it is destroyed at the end of this block, before the
        // engine is shut down.
        result.rallies = driver.Probe().Rallies();
    }
    // The store must be taken out before the shutdown to outlast the engine. This runs after a
    // failed start too, so the caller gets its store back either way.
    store = eng::Engine::Instance().TakeStore();
    eng::Engine::Shutdown();
    return result;
}

/// The autopilot (left) scored more points than the bot.
bool AutopilotWon(const MeasuredMatch& match) {
    int left = 0, right = 0;
    for (const auto& rally : match.rallies) {
        left += rally.winner == sky::Side::LEFT ? 1 : 0;
        right += rally.winner == sky::Side::RIGHT ? 1 : 0;
    }
    // A draw does not count as won, and rallies without a winner count for neither side.
    return left > right;
}

/// The bot's own serve came down beyond the autopilot's end: nothing touched it after the serve.
bool IsBotServeOut(const sky::headless::RallyRecord& rally) {
    // The serve is itself counted as the first kick, so exactly one kick means nobody answered it.
    // The point goes to the left because an out is won by the side that did not strike.
    return rally.out && rally.winner == sky::Side::LEFT && rally.server == sky::Side::RIGHT &&
           rally.kicks == 1;
}

// Not a check: prints, per autopilot skill and control scheme, over 50 matches (seeds 1..50, the
// bot's level carried from match to match as in a run), the autopilot's orders by action, the
// strikes of both sides that met the ball by kind, and the share of points won by a ball out
// beyond the far end, and who struck those. Run with --gtest_also_run_disabled_tests.
TEST_F(HeadlessRunTest, DISABLED_MeasureAutopilotPerSkill) {
    using sky::headless::Strike;
    for (const char* control : {"swipe", "buttons"}) {
        for (float skill : {0.0f, 0.3f, 0.6f, 0.8f, 1.0f}) {
            int orders[4] = {0, 0, 0, 0};
            // The first index is the side, 0 for the autopilot and 1 for the bot; the second is
            // the kind of strike.
            int met[2][sky::headless::STRIKE_KINDS] = {};
            int points = 0, outs = 0, wins = 0, botOuts = 0, botServeOuts = 0, matchesWon = 0;
            // Declared inside the skill loop, so each pair of control scheme and skill starts from
            // a new store and its 50 matches share one.
            std::unique_ptr<eng::KeyValueStore> carried;
            for (std::uint64_t seed = 1; seed <= 50; ++seed) {
                const MeasuredMatch match = PlayMeasuredMatch(seed, control, skill, carried, std::nullopt);
                ASSERT_FALSE(match.rallies.empty()) << "seed " << seed;
                for (int k = 0; k < 4; ++k) orders[k] += match.orders[k];
                matchesWon += AutopilotWon(match) ? 1 : 0;
                for (const auto& rally : match.rallies) {
                    // Skips the rally's strikes as well as its point. The orders were added per
                    // match above, so they still include what was ordered in such rallies.
                    if (rally.winner == sky::Side::UNKNOWN) continue;
                    ++points;
                    outs += rally.out ? 1 : 0;
                    // An out wins the point for the side that did not strike it.
                    botOuts += rally.out && rally.winner == sky::Side::LEFT ? 1 : 0;
                    botServeOuts += IsBotServeOut(rally) ? 1 : 0;
                    wins += rally.winner == sky::Side::LEFT ? 1 : 0;
                    for (int side = 0; side < 2; ++side)
                        for (int kind = 0; kind < sky::headless::STRIKE_KINDS; ++kind)
                            met[side][kind] += rally.strikes[side][kind];
                }
            }
            // Builds the list for one side as " name count" pairs. It starts at 1, so kind 0 is
            // left out of the printout.
            auto kinds = [&](int side) {
                std::string text;
                for (int kind = 1; kind < sky::headless::STRIKE_KINDS; ++kind)
                    text += " " + std::string(ToString(static_cast<Strike>(kind))) + " " +
                            std::to_string(met[side][kind]);
                return text;
            };
            // Serves are not part of this sum, so the percentages of kicks, jump kicks and blocks
            // add up to 100. The divisors below are raised to at least 1 for the case of no
            // strikes or points.
            const int strikes = orders[1] + orders[2] + orders[3];
            spdlog::error(
                "{} skill {:.1f}: orders kick {} ({:.1f} %), jump kick {} ({:.1f} %), block {} ({:.1f} %), "
                "serve {}; met, autopilot:{}; bot:{}; points won {}/{}, matches won {}/50, out {} ({:.1f} "
                "%: bot {} = {:.1f} % of the points, {} of them serves; autopilot {})",
                control, skill, orders[1], 100.0 * orders[1] / std::max(strikes, 1), orders[2],
                100.0 * orders[2] / std::max(strikes, 1), orders[3], 100.0 * orders[3] / std::max(strikes, 1),
                orders[0], kinds(0), kinds(1), wins, points, matchesWon, outs,
                100.0 * outs / std::max(points, 1), botOuts, 100.0 * botOuts / std::max(points, 1),
                botServeOuts, outs - botOuts);
        }
    }
}

// Not a check: prints, per bot level held fixed for every match (a fresh store each time) and
// autopilot skill (0.6, 1), the matches and the share of rallies the autopilot wins over 50
// matches (seeds 1..50) and the outs of each side. Run with --gtest_also_run_disabled_tests.
TEST_F(HeadlessRunTest, DISABLED_MeasureRalliesPerBotLevel) {
    // The number is what goes into the store as the bot's level; the name is used for printing.
    const std::pair<const char*, int> levels[] = {
        {"BEGGINER", 0}, {"MASTER", 1}, {"PROFESSIONAL", 2}, {"EXPERT", 3}, {"LEGENDARY", 4}};
    for (const char* control : {"swipe", "buttons"}) {
        // Two schemes, two skills, five levels and 50 seeds make 1000 matches for the whole test.
        for (float skill : {0.6f, 1.0f})
            for (const auto& [name, level] : levels) {
                int points = 0, wins = 0, outs = 0, botOuts = 0, botServeOuts = 0, matchesWon = 0;
                for (std::uint64_t seed = 1; seed <= 50; ++seed) {
                    // Empty for each seed, so no profile or level change passes from one match to
                    // the next, and the level given is the one each match starts with.
                    std::unique_ptr<eng::KeyValueStore> fresh;
                    const MeasuredMatch match = PlayMeasuredMatch(seed, control, skill, fresh, level);
                    ASSERT_FALSE(match.rallies.empty()) << "seed " << seed;
                    matchesWon += AutopilotWon(match) ? 1 : 0;
                    for (const auto& rally : match.rallies) {
                        if (rally.winner == sky::Side::UNKNOWN) continue;
                        ++points;
                        wins += rally.winner == sky::Side::LEFT ? 1 : 0;
                        outs += rally.out ? 1 : 0;
                        botOuts += rally.out && rally.winner == sky::Side::LEFT ? 1 : 0;
                        botServeOuts += IsBotServeOut(rally) ? 1 : 0;
                    }
                }
                // Logged as an error because the fixture hides lower levels. The autopilot's outs
                // are what remains of all outs after the bot's.
                spdlog::error(
                    "{} skill {:.1f} against {}: autopilot won {}/50 matches, {}/{} rallies ({:.1f} %), out "
                    "{} "
                    "({:.1f} %: bot {} = {:.1f} % of the points, {} of them serves; autopilot {})",
                    control, skill, name, matchesWon, wins, points, 100.0 * wins / std::max(points, 1), outs,
                    100.0 * outs / std::max(points, 1), botOuts, 100.0 * botOuts / std::max(points, 1),
                    botServeOuts, outs - botOuts);
            }
    }
}

}  // namespace

namespace {

// A bench of matches spends each match's energy like the game does, and goes on when it runs out:
// only the screens before a match refuse it.
TEST_F(HeadlessRunTest, ABenchOfMatchesSpendsEnergyAndIsNeverRefused) {
    HeadlessOptions o = Options(4, 6);
    // Puts the data in the test's own directory, so the store can be opened again from disk after
    // the run.
    o.game.services.dataDir = dir_.Path();
    const RunResult run = Play(o);
    ASSERT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    int played = 0;
    for (std::string line; std::getline(lines, line);) ++played;
    // The energy pays for four matches (20 / 5), so the fifth and sixth are played with none left.
    EXPECT_EQ(played, 6) << "six matches from 20 units at 5 each";

    // The energy manager works through the current engine, so a new one is set up over the run's
    // store file to read what was saved.
    eng::Engine::Reset(eng::EngineConfig{});
    eng::Engine::Instance().SetStore(std::make_unique<eng::SqliteKeyValueStore>(sky::StoreFile(dir_.Path())));
    const auto map = sky::GlobalEnergyManager::Instance().GetGlobalEnergyMap();
    // `map` is a copy and stays usable after the shutdown, which comes before the assertions so
    // that a failing one does not leave the engine up.
    eng::Engine::Shutdown();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[0].key, "1-1");
    // The last two matches had nothing left to spend, and the stored amount stays at zero instead
    // of going to -10.
    EXPECT_EQ(map[0].value.currentEnergy, 0);
}

}  // namespace
