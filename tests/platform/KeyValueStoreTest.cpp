// The SQLite key-value store: values survive a reopen, a killed writer leaves a usable store and
// whole transactions, and a file that is not a store is moved aside rather than written over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/services/Databases.h"
#include "platform/store/DataDir.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Checks the key-value stores mostly by writing, letting the writer close or die, and opening the
// same path again to see what is there. Two tests fork a child that writes in a loop, wait on a
// pipe until it has finished fifty rounds, kill it and then read its file from the parent. The
// broken-file cases put something unusable at the store's path and compare its bytes, read here in
// binary mode, before and after the store has opened. The last fixture covers the choice of data
// folder, which depends on environment variables shared by the whole process.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SqliteKeyValueStoreTest, ValuesSurviveAReopenWithTheirTypes) {
    test::TempDir dir;
    // The test does not create the "nested" folder; the store has to do so to be persistent.
    const auto file = dir / "nested" / "store.db";
    {
        eng::SqliteKeyValueStore store(file);
        ASSERT_TRUE(store.Persistent());
        // Larger than 32 bits can hold, so a value narrowed on its way to the file or back would
        // show.
        store.SetInt("coins", 9'000'000'000LL);
        // 0.25 is exact in binary floating point, which lets the check after the reopen ask for
        // equality.
        store.SetFloat("volume", 0.25);
        store.SetString("PROFILE", R"({"username":"Player 42","emoji":"\u00e9"})");
        store.SetString("empty", "");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        // Writes a text and then a number under one key; after the reopen only the number may
        // answer.
        store.SetString("retyped", "text first");
        store.SetInt("retyped", 7);
    }
    // The first store was closed at the end of its block, so these values come from the file and
    // not from its memory.
    eng::SqliteKeyValueStore store(file);
    EXPECT_FALSE(store.MovedAsideTo());
    EXPECT_EQ(store.GetInt("coins"), 9'000'000'000LL);
    EXPECT_EQ(store.GetFloat("volume"), 0.25);
    EXPECT_EQ(store.GetString("PROFILE"), R"({"username":"Player 42","emoji":"\u00e9"})");
    // Without a fallback GetString gives an optional, so a stored empty text is not equal to a
    // missing one.
    EXPECT_EQ(store.GetString("empty"), "");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_FALSE(store.HasKey("gone"));
    // A key holds one type at a time, as in the memory store.
    EXPECT_EQ(store.GetInt("retyped"), 7);
    EXPECT_FALSE(store.GetString("retyped"));
    EXPECT_FALSE(store.GetInt("PROFILE"));
    EXPECT_EQ(store.GetInt("missing", -1), -1);

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("coins"));
}

TEST(SqliteKeyValueStoreTest, AWriterKilledMidWayLeavesAConsistentStore) {
    test::TempDir dir;
    const auto file = dir / "store.db";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);

    // The fork comes before any store is opened, because an SQLite connection must not be carried
    // across a fork. Parent and child each open their own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each round writes a record whose text says its own length, then the counter.
        ::close(ready[0]);
        eng::SqliteKeyValueStore store(file);
        // The loop is meant to run longer than the parent waits; a child that got to its end would
        // fail the WIFSIGNALED check.
        for (int i = 1; i <= 200000; ++i) {
            const std::string tag = std::to_string(i) + ":";
            // The length changes from round to round, so a mix of two rounds would not add up.
            // Round 49 writes "49:" and 1000 + 49 * 997 = 49853 letters; round 50 writes "50:" and
            // only 1000.
            std::string record = tag + std::string(static_cast<std::size_t>(1000 + (i % 50) * 997), 'x');
            store.SetString("record", record);
            store.SetInt("counter", i);
            // Sent after both writes of round 50, which is why the parent may insist on a counter
            // of at least 50.
            if (i == 50) {
                const char go = 1;
                (void)!::write(ready[1], &go, 1);
            }
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    // Blocks until the child reports. The parent has closed its own copy of the write end, so if
    // the child dies early the read returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    ::usleep(20'000);  // let it get well into a write
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only if a signal ended the child, so a run in which it finished by itself does not
    // count as a kill.
    ASSERT_TRUE(WIFSIGNALED(status));

    test::LogCapture log;
    // Opened only after waitpid has returned, when the writer is gone and its file locks with it.
    eng::SqliteKeyValueStore store(file);
    EXPECT_FALSE(store.MovedAsideTo()) << "a killed writer must not leave a broken file";
    const auto counter = store.GetInt("counter");
    const auto record = store.GetString("record");
    ASSERT_TRUE(counter && record);
    ASSERT_GE(*counter, 50);
    const auto colon = record->find(':');
    ASSERT_NE(colon, std::string::npos);
    // The number before the colon gives the length to expect. For "73:" the colon is at 2, and 73
    // % 50 = 23 gives 1000 + 23 * 997 = 23931 letters, so the whole record has 2 + 1 + 23931 =
    // 23934 characters.
    const int n = std::stoi(record->substr(0, colon));
    // The record is whole: exactly the length its round wrote.
    EXPECT_EQ(record->size(), colon + 1 + static_cast<std::size_t>(1000 + (n % 50) * 997));
    // The kill may fall between the two writes of a round, never inside one.
    EXPECT_TRUE(n == *counter || n == *counter + 1) << "record " << n << ", counter " << *counter;
    // And the store goes on working.
    store.SetInt("after", 1);
    EXPECT_EQ(store.GetInt("after"), 1);
}

TEST(SqliteKeyValueStoreTest, ATransactionKeepsItsWritesTogether) {
    test::TempDir dir;
    const auto file = dir / "store.db";
    {
        eng::SqliteKeyValueStore store(file);
        // The commit happens when this object is destroyed. Locals go in reverse order, so it has
        // to be declared after the store in order to end while the store is still open.
        eng::KeyValueStore::Transaction outer(store);
        store.SetInt("played", 1);
        {
            eng::KeyValueStore::Transaction inner(store);  // nested: only the outer one commits
            store.SetString("PROFILE", "one match");
        }
        EXPECT_EQ(store.GetString("PROFILE"), "one match") << "reads inside see the writes so far";
        // Another connection sees nothing until the outer transaction ends.
        eng::SqliteKeyValueStore other(file);
        EXPECT_FALSE(other.HasKey("played"));
    }
    eng::SqliteKeyValueStore store(file);
    EXPECT_EQ(store.GetInt("played"), 1);
    EXPECT_EQ(store.GetString("PROFILE"), "one match");

    // Left by an exception: none of it stays.
    try {
        // The throw unwinds the stack and destroys the transaction on the way out. It has to undo
        // both an overwritten value and a deleted key.
        eng::KeyValueStore::Transaction transaction(store);
        store.SetInt("played", 2);
        store.DeleteKey("PROFILE");
        throw std::runtime_error("gone half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(store.GetInt("played"), 1);
    EXPECT_EQ(store.GetString("PROFILE"), "one match");

    // The memory store applies each write at once.
    eng::MemoryKeyValueStore memory;
    {
        // The same guard works on the memory store, and the value is still there after it ends.
        eng::KeyValueStore::Transaction transaction(memory);
        memory.SetInt("played", 1);
        EXPECT_EQ(memory.GetInt("played"), 1);
    }
    EXPECT_EQ(memory.GetInt("played"), 1);
}

TEST(SqliteKeyValueStoreTest, AWriterKilledInATransactionKeepsAllOfItOrNone) {
    test::TempDir dir;
    const auto file = dir / "store.db";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        eng::SqliteKeyValueStore store(file);
        for (int i = 1; i <= 200000; ++i) {
            {
                // "first" and "last" carry the same round number around a text of 2000 to 7400
                // letters. A transaction that was only partly kept would leave the two numbers
                // different.
                eng::KeyValueStore::Transaction transaction(store);
                store.SetInt("first", i);
                store.SetString("between", std::string(static_cast<std::size_t>(2000 + (i % 7) * 900), 'x'));
                store.SetInt("last", i);
            }
            // Comes after the transaction's block has closed, so round 50 is committed before the
            // parent hears of it.
            if (i == 50) {
                const char go = 1;
                (void)!::write(ready[1], &go, 1);
            }
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    ::usleep(20'000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    eng::SqliteKeyValueStore store(file);
    EXPECT_FALSE(store.MovedAsideTo());
    const auto first = store.GetInt("first");
    ASSERT_TRUE(first);
    EXPECT_GE(*first, 50);
    // Both sides are optionals, so a missing "last" fails here just as a different number does.
    EXPECT_EQ(store.GetInt("last"), first) << "the kill never falls between writes of one transaction";
}

// A reader that keeps what it last read asks whether the stored text is still the same; the
// answer must be GetString's with its fallback, on both stores, for every kind of value.
TEST(KeyValueStoreTest, AStoredTextIsComparedAsGetStringWouldGiveIt) {
    test::TempDir dir;
    eng::SqliteKeyValueStore sqlite(dir / "store.db");
    eng::MemoryKeyValueStore memory;
    const std::string longText(5000, 'x');
    for (eng::KeyValueStore* store :
         {static_cast<eng::KeyValueStore*>(&sqlite), static_cast<eng::KeyValueStore*>(&memory)}) {
        store->SetString("text", longText);
        store->SetString("empty", "");
        store->SetInt("number", 7);
    }
    // A row asks for key with fallback and compares the result with text; same says whether they
    // must match. For the key "empty" with fallback "fallback", the stored empty text wins, so ""
    // matches and "fallback" does not.
    struct Case {
        const char* key;
        std::string text, fallback;
        bool same;
    };
    const Case cases[] = {
        {"text", longText, "", true},
        {"text", longText.substr(1), "", false},        // one shorter
        {"text", longText + "x", "", false},            // one longer
        {"text", longText.substr(1) + "y", "", false},  // same length, last differs
        {"text", "", "", false},                        // a stored text is not its fallback
        {"empty", "", "fallback", true},
        {"empty", "fallback", "fallback", false},
        {"missing", "", "", true},  // the fallback stands in
        {"missing", "fallback", "fallback", true},
        {"missing", "other", "fallback", false},
        {"number", "7", "", false},  // not a text: the fallback stands in
        {"number", "", "", true},
    };
    for (const Case& c : cases) {
        const std::string key = c.key;
        for (eng::KeyValueStore* store :
             {static_cast<eng::KeyValueStore*>(&sqlite), static_cast<eng::KeyValueStore*>(&memory)}) {
            const char* kind = store == &memory ? "memory" : "sqlite";
            // Holds the table itself against GetString first, so a failure in the next check alone
            // points to StringEquals.
            EXPECT_EQ(store->GetString(key, c.fallback) == c.text, c.same) << kind << " " << key;
            // The message prints lengths because some of the texts run to about 5000 characters.
            EXPECT_EQ(store->StringEquals(key, c.text, c.fallback), c.same)
                << kind << " " << key << " against " << c.text.size() << " characters, fallback "
                << c.fallback.size();
        }
    }
}

// make is a plain function pointer, so the lambdas in the table cannot capture anything; the path
// is all they are given.
struct BrokenFileCase {
    const char* name;
    void (*make)(const std::filesystem::path& file);
};
void PrintTo(const BrokenFileCase& c, std::ostream* os) {
    *os << c.name;
}

const BrokenFileCase BROKEN_FILES[] = {
    {"text", [](const std::filesystem::path& f) { std::ofstream(f) << "this is not a database at all\n"; }},
    {"truncated store",
     [](const std::filesystem::path& f) {
         {
             // The inner block closes the store before its files are cut. 200 values of 500
             // letters make at least 100,000 bytes, so halving the file loses real content.
             eng::SqliteKeyValueStore store(f);
             for (int i = 0; i < 200; ++i) store.SetString("k" + std::to_string(i), std::string(500, 'a'));
         }
         // SQLite keeps recent writes in the -wal file. With the side files gone, the halved main
         // file has to stand on its own and cannot be completed from them.
         std::filesystem::remove(f.string() + "-wal");
         std::filesystem::remove(f.string() + "-shm");
         std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
     }},
    {"another program's database",
     [](const std::filesystem::path& f) {
         // This is a sound SQLite database, so it can only be told from a store by what it
         // contains.
         eng::ServiceDb db(f);
         db.Exec("CREATE TABLE t(x)");
     }},
    {"directory", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
};

class BrokenFileTest : public ::testing::TestWithParam<BrokenFileCase> {};

TEST_P(BrokenFileTest, IsMovedAsideForAFreshStore) {
    test::TempDir dir;
    const auto file = dir / "store.db";
    GetParam().make(file);
    // Noted before the store opens, because afterwards this path holds the fresh store.
    const bool wasDirectory = std::filesystem::is_directory(file);
    const std::string before = wasDirectory ? "" : ReadFile(file);

    test::LogCapture log;
    eng::SqliteKeyValueStore store(file);
    ASSERT_TRUE(store.MovedAsideTo());
    const auto aside = *store.MovedAsideTo();
    EXPECT_EQ(aside.parent_path(), file.parent_path());
    EXPECT_NE(aside.filename().string().find("store.db.broken-"), std::string::npos);
    // The old bytes are all still there, under the new name.
    if (wasDirectory) {
        EXPECT_TRUE(std::filesystem::is_directory(aside));
    } else {
        EXPECT_EQ(ReadFile(aside), before);
    }
    EXPECT_TRUE(log.Contains("moved it aside to '" + aside.string() + "'"));

    EXPECT_TRUE(store.Persistent());
    store.SetString("fresh", "yes");
    // Opens the file a second time while the first store is still open; it must read the new value
    // and not take the fresh store for a broken one.
    eng::SqliteKeyValueStore again(file);
    EXPECT_FALSE(again.MovedAsideTo());
    EXPECT_EQ(again.GetString("fresh"), "yes");
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFileTest, ::testing::ValuesIn(BROKEN_FILES), [](const auto& param) {
    // GoogleTest accepts only letters, digits and underscores in these names, so "another
    // program's database" becomes "another_program_s_database".
    std::string n = param.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(SqliteKeyValueStoreTest, UnwritablePlaceFallsBackToMemoryAndSaysSo) {
    test::TempDir dir;
    std::ofstream(dir / "plain-file") << "x";  // a file where the store's folder should be
    // Set up before the store, since the message is expected from its opening.
    test::LogCapture log;
    {
        eng::SqliteKeyValueStore store(dir / "plain-file" / "store.db");
        EXPECT_FALSE(store.Persistent());
        EXPECT_FALSE(store.MovedAsideTo());
        store.SetInt("a", 1);
        EXPECT_EQ(store.GetInt("a"), 1);
    }
    EXPECT_TRUE(log.Contains("memory only"));
    // The file in the way is left as it was: nothing is moved aside or written over in this case.
    EXPECT_EQ(ReadFile(dir / "plain-file"), "x");
    eng::SqliteKeyValueStore again(dir / "plain-file" / "store.db");
    EXPECT_EQ(again.SaveWarning(),
              "Progress cannot be saved: " + (dir / "plain-file" / "store.db").string() + " cannot be used");
}

// The variables belong to the process, so a change left behind would reach later tests. TearDown
// puts them back even after a failed ASSERT.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        Save("XDG_DATA_HOME", xdg_);
        Save("HOME", home_);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", xdg_);
        Restore("HOME", home_);
    }
    // Leaves out empty when the variable is not set, so that Restore can tell unset from set to an
    // empty text. The value is copied because a later setenv may invalidate the pointer from
    // getenv.
    static void Save(const char* name, std::optional<std::string>& out) {
        if (const char* v = std::getenv(name)) out = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> xdg_, home_;
};

TEST_F(DataDirTest, FollowsXdgDataHomeElseTheHomeFolderAndCreatesIt) {
    test::TempDir dir;
    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(eng::DefaultDataDir(), dir / "xdg" / "skyrally");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "skyrally"));

    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    // HOME points into the temporary folder by now, so the fallback creates its folders there and
    // not in the real home.
    EXPECT_EQ(eng::DefaultDataDir(), dir / "home" / ".local" / "share" / "skyrally");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::DefaultDataDir(), dir / "home" / ".local" / "share" / "skyrally");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home" / ".local" / "share" / "skyrally"));
}

}  // namespace
