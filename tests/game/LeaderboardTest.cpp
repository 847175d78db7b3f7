// The online leaderboard: who gets on after a match (capacity, the entry mark, the weakest entry),
// what one update commits, the rows as the screen shows them, and the names matchmaking borrows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/core/StorageKeys.h"
#include "game/core/StoredRecord.h"
#include "game/league/DBManager.h"
#include "game/league/DBManagerDocuments.h"
#include "game/league/LeaderboardManager.h"
#include "game/league/LeaderboardUIController.h"
#include "game/league/LeaderboardUIEntity.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/LateDocuments.h"
#include "support/LogCapture.h"

namespace {

using eng::Json;
using sky::DBManager;
using sky::LeaderboardManager;
using sky::LeaderboardUIEntity;
using sky::ProfileManager;

// The one signed-in player of these tests: the profile id, and so also the key of the player's own
// entry on the board.
constexpr const char* kMe = "user-me";

// Builds a board entry in its stored form. Points are three for a win and one for a draw, so
// Entry(20, 0, 5) is worth 60; losses add nothing.
Json Entry(int wins, int draws = 0, int loses = 0, const char* name = "Someone") {
    return Json{
        {"username", name}, {"user_character", "1-1"}, {"wins", wins}, {"draws", draws}, {"loses", loses}};
}

/// The embedded realtime database with a log of every write, a check of each committed change
/// (as the server's access rules would make one), and, on request, a second writer that commits
/// between a first run of a transaction's body and its commit.
class WatchedRealtime final : public eng::RealtimeDatabase {
public:
    // Only calls made through this wrapper are logged. What a test seeds through Inner() leaves no
    // trace here, so the list holds just what the code under test did.
    std::vector<std::string> writes;
    // Counts runs of a transaction's body, the discarded first run included. Two runs with one
    // commit means that the body was asked to decide twice.
    int bodyRuns = 0;
    /// Runs once, after a first run of the next transaction's body on the board as then stored.
    std::function<void(eng::EmbeddedRealtimeDatabase&)> otherWriter;
    /// Sees each change a transaction commits.
    std::function<void(const Json& before, const Json& after)> onCommit;

    const Json& Tree() const { return inner_.Tree(); }
    // The way round the log, for seeding the board and for playing another client.
    eng::EmbeddedRealtimeDatabase& Inner() { return inner_; }

    void Get(const std::string& path, std::function<void(bool, const Json&)> done) override {
        inner_.Get(path, std::move(done));
    }
    void Set(const std::string& path, Json value, std::function<void(bool)> done) override {
        writes.push_back("set " + path);
        inner_.Set(path, std::move(value), std::move(done));
    }
    void Update(const std::string& path, Json children, std::function<void(bool)> done) override {
        writes.push_back("update " + path);
        inner_.Update(path, std::move(children), std::move(done));
    }
    // Plays the retry of a realtime transaction. With otherWriter set, the body first runs on a
    // copy whose result is dropped, then the other writer commits, then the inner database runs
    // the body again on what is stored by then. A body must therefore decide everything from the
    // value it is handed and keep nothing from an earlier run.
    void RunTransaction(const std::string& path, std::function<bool(Json&)> change,
                        std::function<void(bool, const Json&)> done) override {
        writes.push_back("transaction " + path);
        if (otherWriter) {
            // A copy, so whatever the body does to it never reaches the database. The path is
            // looked up as a top-level key, and a path with nothing stored gives a null value.
            Json stale = Tree().value(path, Json());
            ++bodyRuns;
            change(stale);
            // The writer is moved out and the member cleared before the call, so it runs for one
            // transaction only. The transaction on the mark that follows the board's goes straight
            // through.
            auto writer = std::move(otherWriter);
            otherWriter = nullptr;
            writer(inner_);
        }
        inner_.RunTransaction(
            path,
            [this, path, change = std::move(change)](Json& value) {
                // Transactions on other paths pass through here too, such as the one on the mark;
                // only runs on the board are counted.
                if (path == DBManager::LEADERBOARD) ++bodyRuns;
                // Taken before the body runs, because the body edits the value in place and
                // onCommit needs both states.
                const Json before = value;
                const bool commit = change(value);
                // Called while the inner transaction is still running its body, so a check made in
                // onCommit sees the other services exactly as they are at the moment of the
                // commit.
                if (commit && onCommit && path == DBManager::LEADERBOARD) onCommit(before, value);
                return commit;
            },
            std::move(done));
    }

private:
    eng::EmbeddedRealtimeDatabase inner_{""};
};

// Sets the scene for one player and a board. A test seeds the board, gives the profile its
// results, runs Update() and then reads Board(), Mark() and the write log.
class Leaderboard : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        auto realtime = std::make_unique<WatchedRealtime>();
        // The raw pointer is taken before ownership moves to Services. It stays good only as long
        // as Services keeps this database.
        rt = realtime.get();
        Engine().Services().SetRealtime(std::move(realtime));
        DBManager::Instance().Init();
        sky::DBManagerDocuments::Instance().Init();
        ProfileManager::Instance().CreateProfile(kMe);
    }

    /// `others` entries of 60 points each ("p0000" ...), one of them ("p0500") with `weakest`
    /// points when given.
    void SeedBoard(int others, std::optional<int> weakest = std::nullopt) {
        Json board = Json::object();
        for (int i = 0; i < others; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "p%04d", i);
            // 20 wins make 60 points, so these entries rank above a weakest one of 30 and never
            // tie with it.
            board[key] = Entry(20, 0, 5);
        }
        // The points are split into wins and draws: 30 becomes 10 wins and no draws, 29 would
        // become 9 wins and 2 draws. "p0500" is the 501st key, so a smaller board ignores the
        // request instead of gaining an extra entry.
        if (weakest && others > 500) board["p0500"] = Entry(*weakest / 3, *weakest % 3, 9);
        rt->Inner().Set(DBManager::LEADERBOARD, board, nullptr);
    }
    /// The profile's results, also in its online document (a signed-in player's are).
    void SetResults(int wins, int draws, int loses) {
        // The profile is saved first, so that the online document is created from results already
        // in place; the frame afterwards lets that write go through.
        ProfileManager::Instance().SaveProfileStats({wins, draws, loses});
        sky::DBManagerDocuments::Instance().CreateProfile();
        Frames(1);
    }
    /// Runs the update after a match to its end; whether its completion ran.
    bool Update() {
        bool done = false;
        // Cleared here so that the log covers this one update and none of the preparation.
        rt->writes.clear();
        LeaderboardManager::Instance().TryToUpdateLeaderboard([&done] { done = true; });
        // The update is a chain of asynchronous reads and transactions, each answered in a later
        // frame or so. Six frames are given to it; a false result means that the chain stopped
        // before its completion.
        Frames(6);
        return done;
    }
    const Json& Board() const { return rt->Tree()[DBManager::LEADERBOARD]; }
    // No mark and a mark of 0 are different answers: a board that never filled has none, while a
    // full board whose weakest entry has no points has 0. The stored value must be a number, as
    // the conversion throws on text.
    std::optional<std::int64_t> Mark() const {
        const Json& tree = rt->Tree();
        if (!tree.contains(DBManager::LAST_TOP_SCORE)) return std::nullopt;
        return tree[DBManager::LAST_TOP_SCORE].get<std::int64_t>();
    }

    WatchedRealtime* rt = nullptr;
};

// One match end: the board and mark before it, the player's results, and what must be stored
// afterwards. A row differs from its neighbour by as little as one point, to pin down each limit.
struct BoardCase {
    const char* name;
    int others;                     // entries of other players
    std::optional<int> weakest;     // points of "p0500"
    bool playerOnBoardBefore;       // the player's own entry is there already (counted in others)
    std::optional<int> markBefore;  // "last_top_score"
    int wins, draws;                // the player's results
    bool expectOn;
    bool expectWeakestRemoved;
    std::size_t expectCount;
    std::optional<std::int64_t> expectMark;
    // False when the mark already turns the player away, as the chain then ends early. A player
    // refused inside the board's transaction still gets the completion.
    bool expectDone;
};

class BoardUpdate : public Leaderboard, public ::testing::WithParamInterface<BoardCase> {};

// Runs one row of the table below: seed, update once, then compare the entry, the size of the
// board, the weakest entry and the mark.
TEST_P(BoardUpdate, AfterAMatch) {
    const BoardCase& c = GetParam();
    SeedBoard(c.others, c.weakest);
    if (c.playerOnBoardBefore) {
        Json board = Board();
        // The player's entry takes the place of another one, so the size stays at `others`. The
        // old 90 wins and old name must both be gone afterwards, which shows that the entry is
        // replaced even when the new result is worse.
        board.erase("p0001");
        board[kMe] = Entry(90, 0, 0, "OldMe");
        rt->Inner().Set(DBManager::LEADERBOARD, board, nullptr);
    }
    if (c.markBefore) rt->Inner().Set(DBManager::LAST_TOP_SCORE, *c.markBefore, nullptr);
    SetResults(c.wins, c.draws, 2);

    EXPECT_EQ(Update(), c.expectDone);
    const Json& board = Board();
    // A board with no entries may be stored as nothing at all, so anything but a map counts as
    // empty.
    EXPECT_EQ(board.is_object() ? board.size() : 0u, c.expectCount);
    ASSERT_EQ(board.contains(kMe), c.expectOn);
    if (c.expectOn) {
        EXPECT_EQ(board[kMe]["wins"], c.wins);
        EXPECT_EQ(board[kMe]["draws"], c.draws);
        EXPECT_EQ(board[kMe]["loses"], 2);
        EXPECT_EQ(board[kMe]["username"], ProfileManager::Instance().GetUserName());
        EXPECT_EQ(board[kMe]["user_character"], "1-1");
    }
    if (c.weakest) {
        EXPECT_EQ(!board.contains("p0500"), c.expectWeakestRemoved);
    }
    EXPECT_EQ(Mark(), c.expectMark);
}

// The limits in numbers: 9 wins and 2 draws are 29 points and lose to a weakest 30, while 10 wins
// are 30 and a tie is enough to get on. With a mark of 50, 16 wins and 1 draw (49) stay off and 16
// and 2 (50) get on. After an entry at capacity the mark is the lowest score left: 0 for the
// newcomer on the 1000th place, 30 after the tie, 1 for the player updated in place. The mark of
// 50 stays while the board has only 11 entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardUpdate,
    ::testing::Values(
        // A board that never filled has no mark: it still takes players, and gets its mark the
        // moment it is full.
        BoardCase{"Board999AcceptsAnyone", 999, 30, false, std::nullopt, 0, 0, true, false, 1000, 0, true},
        BoardCase{"NewBoardTakesTheFirstPlayer", 0, std::nullopt, false, std::nullopt, 1, 0, true, false, 1,
                  std::nullopt, true},
        BoardCase{"FullBoardRefuses29", 1000, 30, false, std::nullopt, 9, 2, false, false, 1000, std::nullopt,
                  true},
        BoardCase{"FullBoardTakes30", 1000, 30, false, std::nullopt, 10, 0, true, true, 1000, 30, true},
        BoardCase{"PlayerOnAFullBoardIsUpdatedInPlace", 1000, 30, true, std::nullopt, 0, 1, true, false, 1000,
                  1, true},
        BoardCase{"MarkKeepsA49Off", 10, std::nullopt, false, 50, 16, 1, false, false, 10, 50, false},
        BoardCase{"MarkLetsA50On", 10, std::nullopt, false, 50, 16, 2, true, false, 11, 50, true}),
    [](const auto& p) { return std::string(p.param.name); });

// The player has 45 points. The first run sees "p0500" as the weakest with 30; then that player
// climbs to 120 and "p0007" drops to 33, so the committed run has to pick "p0007".
TEST_F(Leaderboard, TheWeakestGoesOnlyWithTheCommittedChange) {
    // Between a first run of the body and the commit, the weakest player plays and climbs, and
    // another one becomes the weakest: the committed change removes that one, and nothing else
    // ever writes to the board.
    SeedBoard(1000, 30);
    SetResults(15, 0, 0);
    rt->otherWriter = [](eng::EmbeddedRealtimeDatabase& db) {
        db.Update(DBManager::LEADERBOARD, Json{{"p0500", Entry(40)}, {"p0007", Entry(11)}}, nullptr);
    };
    Json committedBefore, committedAfter;
    rt->onCommit = [&](const Json& before, const Json& after) {
        committedBefore = before;
        committedAfter = after;
    };
    ASSERT_TRUE(Update());
    EXPECT_EQ(rt->bodyRuns, 2);
    const Json& board = Board();
    EXPECT_TRUE(board.contains("p0500")) << "the first run's choice is not acted on";
    EXPECT_FALSE(board.contains("p0007"));
    EXPECT_TRUE(board.contains(kMe));
    EXPECT_EQ(board.size(), 1000u);
    // Two transactions and no separate set or update: the removal travels inside the board's own
    // transaction, and the mark is written after it. The other writer is absent because it used
    // the inner database.
    EXPECT_EQ(rt->writes,
              (std::vector<std::string>{"transaction leaderboard", "transaction last_top_score"}));

    // The change is what the server's rules accept: the own entry set, one weaker entry removed.
    std::vector<std::string> changed;
    // Walks the keys of the earlier board, so it finds entries that were removed or altered. The
    // player's new entry is not among them, as it had no key before.
    for (auto it = committedBefore.begin(); it != committedBefore.end(); ++it)
        if (!committedAfter.contains(it.key()) || committedAfter[it.key()] != it.value())
            changed.push_back(it.key());
    EXPECT_EQ(changed, std::vector<std::string>{"p0007"});
    // 45 is the player's own score; the removed entry, 33 by then, must not be above it.
    EXPECT_LE(DBManager::GetTotalPointsForLeaderboardObject(committedBefore["p0007"]), 45);
}

// 9 points against a weakest of 30. The body turns the player down in both runs, so nothing is
// committed, nobody is removed and no transaction on the mark follows, yet the completion still
// runs.
TEST_F(Leaderboard, ARefusedPlayerRemovesNobody) {
    SeedBoard(1000, 30);
    SetResults(3, 0, 0);
    rt->otherWriter = [](eng::EmbeddedRealtimeDatabase&) {};  // the body runs twice
    EXPECT_TRUE(Update());
    EXPECT_EQ(Board().size(), 1000u);
    EXPECT_TRUE(Board().contains("p0500"));
    EXPECT_EQ(rt->writes, std::vector<std::string>{"transaction leaderboard"});
}

// The win must have landed in the player's document before the entry commits. If the board went
// first, onCommit would see a document still without the win beside an entry that has it.
TEST_F(Leaderboard, TheEntryCarriesTheResultsItsDocumentHolds) {
    // Writes land, and are answered, a few frames after they are made, as a server's would.
    auto documents = std::make_unique<test::LateDocuments>(3, 3);
    // The reference is taken before Services becomes the owner, so that the test can read the
    // stored document directly.
    test::LateDocuments& docs = *documents;
    Engine().Services().SetDocuments(std::move(documents));
    sky::DBManagerDocuments::Instance().CreateProfile();
    // Long enough for the delayed creation of the document to land before the match is counted.
    Frames(5);
    rt->onCommit = [&](const Json&, const Json& after) {
        const Json stats = docs.inner.Read(std::string("users/") + kMe)["statistics"];
        for (const char* key : {"wins", "draws", "loses"}) EXPECT_EQ(after[kMe][key], stats[key]) << key;
    };
    // The match end: the profile counts the win, the document is told, the board is asked.
    ProfileManager::Instance().AddMatchToProfileStats(sky::MatchResultStatus::WIN);
    sky::DBManagerDocuments::Instance().AddMatchToProfileStats(sky::MatchResultStatus::WIN);
    bool done = false;
    LeaderboardManager::Instance().TryToUpdateLeaderboard([&done] { done = true; });
    // More frames than Update() gives, because the board has to wait for the late document write
    // first.
    Frames(10);
    ASSERT_TRUE(done);
    EXPECT_EQ(Board()[kMe]["wins"], 1);
}

// Two ways for the chain to end without its completion: reads that fail while offline, and a mark
// that is not a number.
TEST_F(Leaderboard, FailedReadsAndABrokenMarkEndTheChain) {
    SeedBoard(5);
    SetResults(4, 0, 0);
    Engine().Services().SetOffline(true);
    EXPECT_FALSE(Update());
    bool answered = false;
    LeaderboardManager::Instance().GetLeaderboard([&](const auto&) { answered = true; });
    Frames(3);
    EXPECT_FALSE(answered) << "a read that fails answers nothing";
    Engine().Services().SetOffline(false);

    // Five entries and 12 points would get the player on without a mark, so it is the unreadable
    // mark alone that keeps the entry off.
    rt->Inner().Set(DBManager::LAST_TOP_SCORE, "lots", nullptr);
    test::LogCapture log;
    EXPECT_FALSE(Update());
    EXPECT_FALSE(Board().contains(kMe));
    EXPECT_TRUE(log.Contains("is not a number"));
}

// 90 points would be enough for a place on any seeded board here; the id alone decides. The empty
// log shows that the update stops before it starts a single transaction.
TEST_F(Leaderboard, ATemporaryProfileStaysOffTheBoard) {
    ProfileManager::Instance().CreateProfile(ProfileManager::TEMPORARY_USER_ID_PREFIX);
    ProfileManager::Instance().SaveProfileStats({30, 0, 0});
    EXPECT_FALSE(Update());
    EXPECT_TRUE(rt->writes.empty());
}

// --- rows -------------------------------------------------------------------------------------

struct RowCase {
    // The expected name and character matter only when `shown` is true; for a skipped entry the
    // test ends at the log check.
    const char* name;
    Json entry;
    bool shown;
    std::string username;
    std::string character;
};

class LeaderboardRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(LeaderboardRow, IsCheckedBeforeItIsShown) {
    const RowCase& c = GetParam();
    test::LogCapture log;
    const auto row = LeaderboardUIEntity::FromEntry("key-1", c.entry);
    ASSERT_EQ(row.has_value(), c.shown);
    if (!row) {
        EXPECT_TRUE(log.Contains("'key-1'")) << "a skipped entry is logged by its key";
        return;
    }
    EXPECT_EQ(row->userId, "key-1");
    EXPECT_EQ(row->username, c.username);
    EXPECT_EQ(row->userCharacter, c.character);
}

// Takes a good entry and changes one field, so each row case has a single reason for its result. A
// null value removes the field instead of storing null.
Json With(const char* field, Json value) {
    Json e = Entry(4, 2, 1, "Ana");
    if (value.is_null())
        e.erase(field);
    else
        e[field] = std::move(value);
    return e;
}

// Text is repaired, counts are not. A bad or missing character becomes "1-1", and a name is cut to
// 11 characters, not bytes: "Ünïcødé_Ñäm" takes 17 bytes. Each broken byte turns into one
// replacement character. A count that is missing, text, negative, fractional or one past the
// 32-bit maximum drops the whole row, while 4.0 passes as a whole number.
INSTANTIATE_TEST_SUITE_P(
    Entries, LeaderboardRow,
    ::testing::Values(
        RowCase{"Plain", With("user_character", "2-13"), true, "Ana", "2-13"},
        RowCase{"NoCharacter", With("user_character", nullptr), true, "Ana", "1-1"},
        RowCase{"UnknownCharacter", With("user_character", "9-99"), true, "Ana", "1-1"},
        RowCase{"HeadPastItsType", With("user_character", "2-14"), true, "Ana", "1-1"},
        RowCase{"CharacterNotText", With("user_character", 11), true, "Ana", "1-1"},
        RowCase{"LongNameWithTags", With("username", "<color=#FF0000><b>BOSS</b></color>"), true,
                "<color=#FF0", "1-1"},
        RowCase{"NameCutByCharacters", With("username", "Ünïcødé_Ñämé_long"), true, "Ünïcødé_Ñäm", "1-1"},
        RowCase{"LineBreaksBecomeSpaces", With("username", "two\nlines\t!"), true, "two lines !", "1-1"},
        RowCase{"BrokenUtf8", With("username", std::string("a\xff\xc3")), true, "a\xef\xbf\xbd\xef\xbf\xbd",
                "1-1"},
        RowCase{"NameNotText", With("username", 42), true, "", "1-1"},
        RowCase{"WholeFloatCount", With("wins", 4.0), true, "Ana", "1-1"},
        RowCase{"CountAsText", With("wins", "4"), false, "", ""},
        RowCase{"NegativeCount", With("draws", -1), false, "", ""},
        RowCase{"FractionCount", With("loses", 0.5), false, "", ""},
        RowCase{"CountPast32Bits", With("wins", 2147483648LL), false, "", ""},
        RowCase{"MissingCount", With("draws", nullptr), false, "", ""},
        RowCase{"NotAMap", Json("Ana"), false, "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// "a-draws", "b-wins" and "d-wins-too" all have 30 points: more wins go first, and equal wins fall
// back to the key. "e-bad" has an unreadable count and takes no place.
TEST(LeaderboardRows, BestFirstThenMoreWinsThenKeyOrder) {
    const Json board{{"a-draws", Entry(0, 30)},    {"b-wins", Entry(10, 0)},     {"c-top", Entry(20, 1)},
                     {"d-wins-too", Entry(10, 0)}, {"e-bad", With("wins", "x")}, {"f-last", Entry(0, 0)}};
    test::LogCapture log;
    const auto rows = LeaderboardManager::ParseLeaderboard(board);
    std::vector<std::string> order;
    for (const auto& r : rows) order.push_back(r.userId);
    EXPECT_EQ(order, (std::vector<std::string>{"c-top", "b-wins", "d-wins-too", "a-draws", "f-last"}));
    EXPECT_EQ(rows[0].totalPoints, 61);
    EXPECT_TRUE(LeaderboardManager::ParseLeaderboard(Json()).empty()) << "no board yet";
    EXPECT_TRUE(LeaderboardManager::ParseLeaderboard(Json("junk")).empty());
}

// Three times the largest 32-bit count plus the same again is 8589934588, so the sum has to be
// made in 64 bits.
TEST(LeaderboardRows, TotalPointsDoNotOverflow) {
    const auto row = LeaderboardUIEntity::FromEntry("k", Entry(2147483647, 2147483647));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->totalPoints, 4LL * 2147483647LL);
}

TEST(LeaderboardRows, WinRateRoundsToTwoDecimalsHalvesToEven) {
    struct Case {
        int wins, draws, loses, percent;
    };
    const Case cases[] = {
        {0, 0, 0, 0},      // no matches
        {1, 7, 0, 12},     // 0.125 -> 0.12
        {3, 5, 0, 38},     // 0.375 -> 0.38
        {5, 3, 0, 62},     // 0.625 -> 0.62
        {57, 143, 0, 28},  // 0.285 -> 0.28
        {1, 0, 199, 0},    // 0.005 -> 0.00
        {3, 0, 197, 2},    // 0.015 -> 0.02
        {2, 1, 0, 67},     // 0.666... -> 0.67
        {1, 2, 0, 33},     // 0.333... -> 0.33
        {7, 0, 0, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaderboardUIEntity::WinRatePercent(c.wins, c.draws, c.loses), c.percent)
            << c.wins << "/" << c.draws << "/" << c.loses;
    }
    EXPECT_EQ(sky::LeaderboardUIController::WinRateText(1, 7, 0), "12%");
}

// A player in the list gets index plus one. One who is missing is placed right behind the last row
// while the board has room, so 999 rows give "1000."; behind a full board only ">1000." can be
// said.
TEST(LeaderboardRows, TheSummaryPlace) {
    // With the default of -1 no index matches, so the list has no row of the player's.
    auto rows = [](int n, int ownAt = -1) {
        std::vector<LeaderboardUIEntity> list(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) list[static_cast<std::size_t>(i)].userId = i == ownAt ? kMe : "other";
        return list;
    };
    using sky::LeaderboardUIController;
    EXPECT_EQ(LeaderboardUIController::SummaryPlace(rows(40, 2), kMe, 1000), "3.");
    EXPECT_EQ(LeaderboardUIController::SummaryPlace(rows(1000, 999), kMe, 1000), "1000.");
    EXPECT_EQ(LeaderboardUIController::SummaryPlace(rows(40), kMe, 1000), "41.");
    EXPECT_EQ(LeaderboardUIController::SummaryPlace(rows(0), kMe, 1000), "1.");
    EXPECT_EQ(LeaderboardUIController::SummaryPlace(rows(999), kMe, 1000), "1000.");
    EXPECT_EQ(LeaderboardUIController::SummaryPlace(rows(1000), kMe, 1000), ">1000.");
}

// --- names for matchmaking ---------------------------------------------------------------------

/// "Player" and five digits, as ProfileManager::GetRandomUserName makes them.
bool IsMadeUpName(const std::string& name) {
    // Eleven characters are the six of "Player" plus five more, and the search from index 6 makes
    // sure that those five are digits.
    return name.size() == 11 && name.rfind("Player", 0) == 0 &&
           name.find_first_not_of("0123456789", 6) == std::string::npos;
}

class LeaderboardNames : public test::EngineFixture {};

// The first 20 stored names are held back, and with nothing left after them a made-up name is
// given instead.
TEST_F(LeaderboardNames, OpponentsNeverTakeTheTop20) {
    auto& leaderboards = LeaderboardManager::Instance();
    EXPECT_TRUE(IsMadeUpName(leaderboards.GetRandomLeaderboardName())) << "no names stored yet";

    std::vector<LeaderboardUIEntity> rows(26);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].username = "Name" + std::to_string(i + 1);
    // This is Name4, so 25 names are stored and the first 20 of them reach to Name21. The cut is
    // made on stored names, not on places: Name21 is held back although it stands 21st.
    rows[3].username.clear();  // a row without a name gives none
    leaderboards.SaveLeaderboardNamesToPrefs(rows);
    const auto stored = sky::ReadStoredRecord<sky::LeaderboardNamesList>(sky::keys::KEY_LEADERBOARD_NAMES);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->list.size(), 25u);
    std::set<std::string> seen;
    // With five names to draw from, 300 even draws practically never miss one, so the set can be
    // compared exactly.
    for (int i = 0; i < 300; ++i) seen.insert(leaderboards.GetRandomLeaderboardName());
    EXPECT_EQ(seen, (std::set<std::string>{"Name22", "Name23", "Name24", "Name25", "Name26"}));

    rows.resize(21);  // 20 names once the nameless row is left out
    leaderboards.SaveLeaderboardNamesToPrefs(rows);
    EXPECT_TRUE(IsMadeUpName(leaderboards.GetRandomLeaderboardName()));
}

}  // namespace
