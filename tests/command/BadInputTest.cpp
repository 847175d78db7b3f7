// Bad input given to the real command, as a careless user or an attacker would give it: every case
// ends in a clear message and its exit code (2: refused before anything ran; 1: refused on the way;
// 0: the game went on with a logged default), never in an abort, a hang or a sanitizer report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/SqliteKeyValueStore.h"
#include "support/Command.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Setup = std::function<void(const fs::path& dir)>;
using Verify = std::function<void(const fs::path& dir, const test::CommandResult& r)>;

constexpr const char* ENERGY_KEY = "KEY_GLOBAL_ENERGY_LIST_DATA";
constexpr const char* BAD_ENERGY = R"({"items":[{"key":"1-1","value":{"currentEnergy":"x"}}]})";

std::string Deep(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']');
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

/// A saved game with a bot level of EXPERT, to tell a store that was read from an empty one.
void MakeStore(const fs::path& dir) {
    fs::create_directories(dir / "data");
    eng::SqliteKeyValueStore store(dir / "data" / "skyrally.db");
    store.SetInt("KEY_BOT_LEVEL", 3);
}

/// Lets "nobody" (who runs the read-only cases when the suite runs as root) reach the folder.
void OpenTo(const fs::path& dir) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

/// The store file may be read but not written; its folder may be written.
void ReadOnlyStoreFile(const fs::path& dir) {
    MakeStore(dir);
    OpenTo(dir);
    fs::permissions(dir / "data", fs::perms::all);
    fs::permissions(dir / "data" / "skyrally.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() == 0 && test::NobodyIds(uid, gid)) {
        if (::chown((dir / "data").c_str(), uid, gid) != 0) ADD_FAILURE() << "chown failed";
    }
}

/// The store file may be written, its folder not (so SQLite can keep no journal there).
void ReadOnlyStoreFolder(const fs::path& dir) {
    MakeStore(dir);
    OpenTo(dir);
    fs::permissions(dir / "data" / "skyrally.db", fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::group_read | fs::perms::group_write |
                                                      fs::perms::others_read | fs::perms::others_write);
    fs::permissions(dir / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
}

/// The saved game is just as it was, and the run started from it (not from an empty store).
void StoreUntouchedAndRead(const fs::path& dir, const test::CommandResult& r) {
    EXPECT_EQ(r.CountInErr("Progress cannot be saved"), 1) << "said once, for the whole run";
    EXPECT_EQ(r.CountInErr("failed"), 0) << r.err;
    EXPECT_NE(r.out.find(R"("botLevelBefore":"EXPERT")"), std::string::npos) << r.out.substr(0, 200);
    fs::permissions(dir / "data", fs::perms::all);
    eng::SqliteKeyValueStore store(dir / "data" / "skyrally.db");
    EXPECT_FALSE(store.MovedAsideTo());
    EXPECT_EQ(store.GetInt("KEY_BOT_LEVEL"), 3);
    EXPECT_FALSE(store.HasKey("KEY_PLAYED_MATCHES_COUNT")) << "nothing of the run reached the file";
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir / "data")) files.push_back(e.path().filename().string());
    for (const auto& f : files) EXPECT_EQ(f.find(".broken-"), std::string::npos) << f;
}

struct BadInput {
    const char* name;
    std::vector<std::string> args;  // "{dir}" stands for the case's own folder
    int code;                       // 2: refused before anything ran; 1: refused on the way; 0: played on
    const char* message;            // a line of standard error holds this ("{dir}" as above)
    Setup setup = nullptr;
    Verify verify = nullptr;
    bool unprivileged = false;
};
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<std::string> MATCH = {"--headless", "--matches", "1", "--no-data"};
std::vector<std::string> Match(std::vector<std::string> more) {
    std::vector<std::string> args = MATCH;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

void NoPicture(const fs::path& dir, const test::CommandResult&) {
    EXPECT_FALSE(fs::exists(dir / "s.png"));
}

const BadInput BAD_INPUTS[] = {
    // Floating-point options: NaN passes a range check, and crashed the bot.
    {"SkillNaN", Match({"--autopilot-skill", "nan"}), 2,
     "--autopilot-skill: 'nan' is not a number from 0 to 1"},
    {"SkillInfinity", Match({"--autopilot-skill", "-inf"}), 2, "'-inf' is not a number from 0 to 1"},
    {"AtNegative",
     {"--headless", "--screenshot", "{dir}/s.png", "--at", "-3"},
     2,
     "--at: '-3' is not a number from 0 to 3600",
     nullptr,
     NoPicture},
    {"AtNaN",
     {"--headless", "--screenshot", "{dir}/s.png", "--at", "nan"},
     2,
     "--at: 'nan' is not a number",
     nullptr,
     NoPicture},
    {"AtInfinity",
     {"--headless", "--screenshot", "{dir}/s.png", "--at", "inf"},
     2,
     "--at: 'inf' is not a number",
     nullptr,
     NoPicture},
    {"AtFarAway",
     {"--headless", "--screenshot", "{dir}/s.png", "--at", "1e9"},
     2,
     "--at: '1e9' is not a number",
     nullptr,
     NoPicture},
    {"ZeroWidth",
     {"--headless", "--screenshot", "{dir}/s.png", "--width", "0"},
     2,
     "--width: Value 0 not in range 1 to 8192",
     nullptr,
     NoPicture},
    // Whole numbers that used to wrap or clamp, and names that used to pass.
    {"NegativeSeed", Match({"--seed", "-5"}), 2,
     "--seed: '-5' is not a whole number from 0 to 18446744073709551615"},
    {"SeedBeyond64Bits", Match({"--seed", "18446744073709551616"}), 2,
     "--seed: '18446744073709551616' is not a whole number"},
    {"UnknownLogLevel", Match({"--log-level", "foo"}), 2,
     "--log-level: foo not in {trace,debug,info,warn,error,off}"},
    {"RecordBesideReplay",
     {"--headless", "--record", "{dir}/r.rep", "--replay", "{dir}/x.rep"},
     2,
     "--record and --replay go apart"},
    {"UnwritableRecord", Match({"--record", "{dir}/missing/r.rep"}), 2,
     "--record: cannot write {dir}/missing/r.rep: No such file or directory"},
    // A stored record of the wrong types: a logged default, the bad text kept.
    {"EnergyOfWrongTypes",
     {"--headless", "--matches", "1", "--data-dir", "{dir}/data"},
     0,
     "Stored record KEY_GLOBAL_ENERGY_LIST_DATA: some fields have the wrong type and read as their defaults "
     "(first: \"currentEnergy\")",
     [](const fs::path& dir) {
         MakeStore(dir);
         eng::SqliteKeyValueStore(dir / "data" / "skyrally.db").SetString(ENERGY_KEY, BAD_ENERGY);
     },
     [](const fs::path& dir, const test::CommandResult&) {
         eng::SqliteKeyValueStore store(dir / "data" / "skyrally.db");
         EXPECT_EQ(store.GetString("KEY_GLOBAL_ENERGY_LIST_DATA_UNREADABLE_BACKUP"), BAD_ENERGY);
         const auto kept = nlohmann::json::parse(store.GetString(ENERGY_KEY, "{}"));
         EXPECT_EQ(kept["items"][0]["value"]["currentEnergy"], 15) << "a full character paid for the match";
     }},
    // Nesting that overflowed the stack.
    {"DeepSettingsFile", Match({"--remote-settings", "{dir}/deep.json"}), 0,
     "{dir}/deep.json: nested deeper than 64 levels",
     [](const fs::path& dir) { Write(dir / "deep.json", "{\"a\":" + Deep(100000) + "}"); }},
    {"DeepReplayHeader",
     {"--headless", "--replay", "{dir}/deep.rep"},
     2,
     "the header is nested deeper than 64 levels",
     [](const fs::path& dir) {
         Write(dir / "deep.rep",
               "skyrally-replay 1\nheader {\"seed\":1,\"settings\":{\"a\":" + Deep(100000) + "}}\nend 1\n");
     }},
    // Endless or huge files.
    {"EndlessSettingsFile", Match({"--remote-settings", "/dev/zero"}), 0, "/dev/zero holds more than 1 MB"},
    {"EndlessReplay", {"--headless", "--replay", "/dev/zero"}, 2, "/dev/zero holds more than 16 MB"},
    {"EndlessScript", {"--headless", "--script", "/dev/zero"}, 2, "/dev/zero holds more than 1 MB"},
    {"HugeSettingsFile", Match({"--remote-settings", "{dir}/huge.json"}), 0,
     "{dir}/huge.json is larger than 1 MB",
     [](const fs::path& dir) { Write(dir / "huge.json", "{\"a\":\"" + std::string(2 << 20, 'x') + "\"}"); }},
    {"DirectoryAsReplay", {"--headless", "--replay", "{dir}"}, 2, "{dir} is a directory, not a file"},
    // Settings outside their sensible range: logged as given, the default used.
    {"EndlessMatch", Match({"--remote-settings", "{dir}/long.json"}), 0,
     R"(Remote config value 1000000000 of "match_duration" cannot be used: it is outside 1..600)",
     [](const fs::path& dir) { Write(dir / "long.json", R"({"match_duration": 1000000000})"); },
     [](const fs::path&, const test::CommandResult& r) {
         EXPECT_NE(r.out.find(R"("matchDuration":45)"), std::string::npos) << r.out.substr(0, 200);
     }},
    {"ProbabilityBeyond100", Match({"--remote-settings", "{dir}/bot.json"}), 0,
     R"(Remote config value 1000 of "bot_level_prediction_probability_first" cannot be used)",
     [](const fs::path& dir) {
         Write(dir / "bot.json", R"({"bot_level_prediction_probability_first": 1000})");
     }},
    // A saved game that cannot be written: played on, said once, never replaced.
    {"ReadOnlyStoreFile",
     {"--headless", "--matches", "2", "--data-dir", "{dir}/data"},
     0,
     "skyrally: Progress cannot be saved: {dir}/data/skyrally.db is read-only",
     ReadOnlyStoreFile,
     StoreUntouchedAndRead,
     true},
    {"ClearingAReadOnlyProfile",
     {"profile", "--data-dir", "{dir}/data", "--reset", "--yes"},
     1,
     "skyrally: the saved profile cannot be cleared: Progress cannot be saved: {dir}/data/skyrally.db is "
     "read-only",
     ReadOnlyStoreFile,
     [](const fs::path& dir, const test::CommandResult&) {
         EXPECT_EQ(eng::SqliteKeyValueStore(dir / "data" / "skyrally.db").GetInt("KEY_BOT_LEVEL"), 3);
     },
     true},
    {"ReadOnlyStoreFolder",
     {"--headless", "--matches", "2", "--data-dir", "{dir}/data"},
     0,
     "skyrally: Progress cannot be saved: {dir}/data is read-only",
     ReadOnlyStoreFolder,
     StoreUntouchedAndRead,
     true},
};

std::string Fill(std::string text, const fs::path& dir) {
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at))
        text.replace(at, 5, dir.string());
    return text;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    test::TempDir dir_;
};

TEST_P(BadInputTest, EndsWithItsMessageAndExitCode) {
    const BadInput& c = GetParam();
    if (c.setup) c.setup(dir_.Path());
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(Fill(a, dir_.Path()));
    test::Command command(args);
    command.Unprivileged(c.unprivileged);
    const test::CommandResult r = command.Run();

    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_TRUE(r.SanitizerSilent()) << r.err;
    EXPECT_NE(r.err.find(Fill(c.message, dir_.Path())), std::string::npos) << r.err;
    if (c.code != 0) {
        EXPECT_EQ(r.out, "") << "refused input runs nothing";
    } else {
        EXPECT_NE(r.out.find("\"result\":"), std::string::npos) << "the match was played";
    }
    if (c.verify) c.verify(dir_.Path(), r);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(BAD_INPUTS),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
