// skyrally-server as a client on the wire sees it: accounts and tokens, every access rule
// allowed and refused, bad input, remote settings, analytics, and durability across SIGKILL.
// Each case runs on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "server/ServerHarness.h"
#include "server/Sql.h"

namespace test {
namespace {

const std::string SEASON = "1717632000000";
// The collection of tables. A table lies at TABLES/id and its entries at
// TABLES/id/players/playerId.
const std::string TABLES = "league/" + SEASON + "/league12";

// A table that the rules accept in TABLES: leagueId and seasonId repeat the path. Tests spoil one
// part of it at a time to get a refusal.
Json Table(bool completed = false) {
    return {{"isCompleted", completed},
            {"leagueId", "league12"},
            {"createdAt", 1717632000123},
            {"seasonId", SEASON}};
}

// A complete entry with id and tableId taken from the arguments, so that a test can make either
// disagree with the path it writes to. The goal difference is negative on purpose: it is a signed
// value, unlike the counts.
Json LeagueEntry(const Player& p, const std::string& tableId) {
    return {{"id", p.id},         {"seasonId", SEASON},   {"leagueId", "league12"},
            {"tableId", tableId}, {"name", "Ann"},        {"wins", 1},
            {"draws", 0},         {"loses", 2},           {"goalDifference", -3},
            {"bonusPoints", 0},   {"characterId", "1-1"}, {"leagueWinner", ""}};
}

// Gives the tests a running server whose leaderboard holds three entries, few enough for a test to
// fill the board with a handful of players.
class ServerRulesTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The skip in the base SetUp does not end this one. Without the check a server would be
        // started with an empty database URL.
        if (IsSkipped()) return;
        StartServer({"--leaderboard-capacity", "3"});
    }
    /// A signed-up player with a "users" document of these results.
    Player PlayerWith(const std::string& name, int wins, int draws, int loses) {
        // EXPECT is used below because ASSERT returns without a value and so cannot stand in a
        // function that returns a Player.
        Player p = api_->SignUp();
        EXPECT_EQ(api_->DocSet(p, "users/" + p.id, UserDoc(name, wins, draws, loses)).status, 200);
        return p;
    }
};

// Checks the tokens twice: as the client receives them, and in the users table read directly while
// the server runs.
TEST_P(ServerRulesTest, SignUpGivesAnIdAndALongRandomTokenThatOnlyItsHashIsStoredOf) {
    const Player a = api_->SignUp();
    const Player b = api_->SignUp();
    EXPECT_FALSE(a.id.empty());
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.token.size(), 64u);  // 256 bits in hex, at least the 128 asked for
    EXPECT_NE(a.token, b.token);
    // Signing in with a token leads back to the same account and makes no new one.
    EXPECT_EQ(api_->Post("/v1/auth/signin", Json::object(), a.token).body.value("userId", ""), a.id);

    auto db = srv::OpenDatabase(db_->Url(), 1);
    db->Read([&](srv::SqlSession& s) {
        const auto r = s.Exec("SELECT id, token_hash FROM users ORDER BY id");
        // The database is new for this test, so the two sign-ups account for the two rows.
        ASSERT_EQ(r.rows.size(), 2u);
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            EXPECT_NE(r.Text(i, 1), a.token);
            EXPECT_NE(r.Text(i, 1), b.token);
            // Also rules out a token stored inside a longer value, which the comparisons for
            // inequality would let pass.
            EXPECT_EQ(r.Text(i, 1).find(a.token), std::string::npos);
        }
    });
}

// Separates two refusals: 401 when the token is missing or belongs to nobody, 403 when it names a
// real player who has no right to the document.
TEST_P(ServerRulesTest, NoTokenIs401AForgedTokenFailsAndAnotherPlayersTokenCannotWrite) {
    const Player a = PlayerWith("Ann", 1, 0, 0);
    const Player b = api_->SignUp();
    EXPECT_EQ(api_->Post("/v1/doc/get", {{"path", "users/" + a.id}}).status, 401);
    EXPECT_EQ(api_->Post("/v1/rt/get", {{"path", "leaderboard"}}).status, 401);
    EXPECT_EQ(api_->Get("/v1/settings").status, 401);

    // Has the length and the hex digits of a real token together with a real player's id; the
    // garbage token further down lacks even the form.
    Player forged{a.id, std::string(64, 'a')};
    EXPECT_EQ(api_->DocSet(forged, "users/" + a.id, UserDoc("Evil", 9, 9, 9)).status, 401);
    Player garbage{a.id, "not-a-token"};
    EXPECT_EQ(api_->DocGet(garbage, "users/" + a.id).status, 401);

    // b is signed in but a's document is a's alone, to read and to write.
    EXPECT_EQ(api_->DocSet(b, "users/" + a.id, UserDoc("Evil", 9, 9, 9)).status, 403);
    EXPECT_EQ(api_->DocUpdate(b, "users/" + a.id, {{"coins", 99999}}).status, 403);
    EXPECT_EQ(api_->DocGet(b, "users/" + a.id).status, 403);
    EXPECT_EQ(api_->Post("/v1/doc/delete", {{"path", "users/" + a.id}}, b.token).status, 403);
    // Read back as the owner: had one of the refused writes or the delete gone through, the name
    // would be "Evil" or missing.
    EXPECT_EQ(api_->DocGet(a, "users/" + a.id).body["fields"]["username"], "Ann");
}

// A merge and a dotted update must leave the rest of the document alone, and a refused value must
// leave all of it alone.
TEST_P(ServerRulesTest, APlayersOwnDocumentTakesMergesAndDottedUpdatesWithCheckedFields) {
    const Player a = PlayerWith("Ann", 0, 0, 0);
    const std::string path = "users/" + a.id;
    EXPECT_EQ(api_->DocSet(a, path, {{"skin", {{"skin_head_id", "2"}}}}, true).status, 200);
    // A dotted key reaches into a nested object: wins goes from 0 to 4, and skin gets a second
    // member beside the one merged before.
    EXPECT_EQ(api_->DocUpdate(a, path, {{"statistics.wins", 4}, {"skin.skin_type_id", "1"}}).status, 200);
    const Json fields = api_->DocGet(a, path).body["fields"];
    EXPECT_EQ(fields["username"], "Ann");
    EXPECT_EQ(fields["statistics"]["wins"], 4);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(fields["skin"], (Json{{"skin_head_id", "2"}, {"skin_type_id", "1"}}));

    // Bad values are refused and change nothing.
    struct Case {
        Json fields;
        int status;
    };
    // 2147483648 is one above the largest signed 32-bit integer, and 33 characters is one more
    // than the 32 that a later test stores. A changed id is refused with 403 as a matter of
    // rights, while the others are malformed values or keys and get 400; "a..b" has an empty part
    // between its dots.
    const std::vector<Case> cases = {
        {{{"coins", -1}}, 400},
        {{{"coins", 2147483648LL}}, 400},
        {{{"coins", 1.5}}, 400},
        {{{"coins", "10"}}, 400},
        {{{"statistics.loses", -2}}, 400},
        {{{"username", "<b>Ann</b>"}}, 400},
        {{{"username", std::string("An\x01n")}}, 400},
        {{{"username", std::string(33, 'x')}}, 400},
        {{{"username", ""}}, 400},
        {{{"id", "someone-else"}}, 403},
        {{{"a..b", 1}}, 400},
        {{{"league.goalDifference", 3000000000LL}}, 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(api_->DocUpdate(a, path, c.fields).status, c.status) << c.fields.dump();
    // Compares with the fields read before the loop, so a partly applied update would show as
    // well.
    EXPECT_EQ(api_->DocGet(a, path).body["fields"], fields);
    EXPECT_EQ(api_->DocUpdate(a, "users/" + a.id, {{"username", "Åsa Żółw"}}).status, 200);  // any script
    // Another player's path answers 403 even though no document is there, not 404.
    EXPECT_EQ(api_->DocUpdate(a, "users/nobody-here", {{"coins", 1}}).status, 403);
}

// Follows one table through its life: created open with exactly four fields, completed once, never
// reopened or deleted by a player.
TEST_P(ServerRulesTest, LeagueTablesAreCreatedWithTheirFourFieldsAndOnlyEverComplete) {
    const Player a = api_->SignUp();
    const Reply added = api_->DocAdd(a, TABLES, Table());
    // Must be an ASSERT: without an id in the reply the conversion to a string on the next line
    // would throw.
    ASSERT_EQ(added.status, 200);
    const std::string id = added.body["id"];
    EXPECT_EQ(id.size(), 20u);
    const std::string table = TABLES + "/" + id;

    // From here on each refused table differs from the accepted one in a single respect: a fifth
    // field, a field too few, completed from the start, a league other than the path's, and then a
    // path that the unchanged fields no longer match.
    Json extra = Table();
    extra["owner"] = a.id;
    EXPECT_EQ(api_->DocAdd(a, TABLES, extra).status, 403);
    Json missing = Table();
    missing.erase("createdAt");
    EXPECT_EQ(api_->DocAdd(a, TABLES, missing).status, 403);
    EXPECT_EQ(api_->DocAdd(a, TABLES, Table(true)).status, 403);
    Json wrongLeague = Table();
    wrongLeague["leagueId"] = "league3";
    EXPECT_EQ(api_->DocAdd(a, TABLES, wrongLeague).status, 403);
    EXPECT_EQ(api_->DocAdd(a, "league/" + SEASON + "/league13", Table()).status, 403);
    EXPECT_EQ(api_->DocAdd(a, "league/notaseason/league12", Table()).status, 403);

    EXPECT_EQ(api_->DocUpdate(a, table, {{"createdAt", 5}}).status, 403);
    // A set without merge that names two of the four fields is refused, though the values it gives
    // equal the stored ones.
    EXPECT_EQ(api_->DocSet(a, table, {{"isCompleted", false}, {"leagueId", "league12"}}).status, 403);
    EXPECT_EQ(api_->DocUpdate(a, table, {{"isCompleted", true}}).status, 200);
    // Completion goes one way: false to true passes, true to false does not, and true to true is
    // accepted, so a repeated request does no harm.
    EXPECT_EQ(api_->DocUpdate(a, table, {{"isCompleted", false}}).status, 403);
    EXPECT_EQ(api_->DocUpdate(a, table, {{"isCompleted", true}}).status, 200);  // stays true
    EXPECT_EQ(api_->Post("/v1/doc/delete", {{"path", table}}, a.token).status, 403);
    // The whole table is compared, so createdAt still has its first value after the refused update
    // to 5.
    EXPECT_EQ(api_->DocGet(a, table).body["fields"], Table(true));

    // The open-table query finds only open tables.
    const std::string open = api_->DocAdd(a, TABLES, Table()).body["id"];
    // Two tables are stored by now, one completed and one open. The query for false finds one of
    // them, the list below finds both.
    const Reply q = api_->DocQuery(a, TABLES, "isCompleted", false);
    ASSERT_EQ(q.status, 200);
    ASSERT_EQ(q.body["documents"].size(), 1u);
    EXPECT_EQ(q.body["documents"][0]["id"], open);
    EXPECT_EQ(api_->DocList(a, TABLES).body["documents"].size(), 2u);
    // The users collection cannot be listed, not even by a signed-in player.
    EXPECT_EQ(api_->DocList(a, "users").status, 403);
}

// Three things have to agree for a write: the caller, the player id in the path and the id in the
// entry. The table above the entry has to exist too.
TEST_P(ServerRulesTest, APlayerWritesOnlyItsOwnEntryOfAnExistingTableAndAllMayReadThem) {
    const Player a = api_->SignUp();
    const Player b = api_->SignUp();
    const std::string table = api_->DocAdd(a, TABLES, Table()).body["id"];
    const std::string players = TABLES + "/" + table + "/players";

    // The accepted case first, so that the refusals below cannot be blamed on the entry's shape.
    EXPECT_EQ(api_->DocSet(a, players + "/" + a.id, LeagueEntry(a, table)).status, 200);
    EXPECT_EQ(api_->DocSet(b, players + "/" + a.id, LeagueEntry(a, table)).status, 403);
    EXPECT_EQ(api_->DocSet(b, players + "/" + b.id, LeagueEntry(a, table)).status, 403);  // id is a's
    EXPECT_EQ(api_->DocUpdate(b, players + "/" + a.id, {{"wins", 50}}).status, 403);
    // The entry names the same table as the path, so the absent table is what remains to refuse. A
    // write here does not create its parent.
    EXPECT_EQ(api_->DocSet(b, TABLES + "/nosuchtable/players/" + b.id, LeagueEntry(b, "nosuchtable")).status,
              403);
    Json unknown = LeagueEntry(b, table);
    // An unknown field makes the entry malformed, hence 400 where a foreign id gives 403.
    unknown["rewards"] = {{"coins", 100}};
    EXPECT_EQ(api_->DocSet(b, players + "/" + b.id, unknown).status, 400);
    Json wrongTable = LeagueEntry(b, "elsewhere");
    EXPECT_EQ(api_->DocSet(b, players + "/" + b.id, wrongTable).status, 400);
    EXPECT_EQ(api_->DocSet(b, players + "/" + b.id, LeagueEntry(b, table)).status, 200);
    // A goal difference of -7 is valid while wins of -2, on the next line, is not.
    EXPECT_EQ(api_->DocUpdate(b, players + "/" + b.id, {{"wins", 2}, {"goalDifference", -7}}).status, 200);
    EXPECT_EQ(api_->DocUpdate(b, players + "/" + b.id, {{"wins", -2}}).status, 400);
    EXPECT_EQ(api_->Post("/v1/doc/delete", {{"path", players + "/" + b.id}}, b.token).status, 403);

    const Reply list = api_->DocList(a, players);
    ASSERT_EQ(list.status, 200);
    // One entry for a and one for b: none of the refused writes left a third. The next check reads
    // b's entry with a's token.
    ASSERT_EQ(list.body["documents"].size(), 2u);
    EXPECT_EQ(api_->DocGet(a, players + "/" + b.id).body["fields"]["wins"], 2);
}

// The server compares an entry with the statistics in the caller's users document, so a test has
// to store the results there before it writes them to the board.
TEST_P(ServerRulesTest, ALeaderboardEntryIsTheCallersOwnWithItsRealResults) {
    const Player a = PlayerWith("Ann", 2, 1, 0);
    const Player b = PlayerWith("Bob", 1, 0, 0);
    EXPECT_EQ(api_->RtSet(a, "leaderboard/" + a.id, Entry("Ann", 2, 1, 0)).status, 200);
    EXPECT_EQ(api_->RtSet(a, "leaderboard/" + a.id, Entry("Ann", 9, 1, 0)).status, 403);  // not its results
    EXPECT_EQ(api_->RtSet(b, "leaderboard/" + a.id, Entry("Ann", 2, 1, 0)).status, 403);  // not its entry
    EXPECT_EQ(api_->RtSet(b, "leaderboard/" + a.id, nullptr).status, 403);                // board not full
    // Refused because the users document still says 2 wins. The very same request is accepted
    // further down, once that document says 3.
    EXPECT_EQ(api_->RtSet(a, "leaderboard/" + a.id + "/wins", 3).status, 403);
    Json extra = Entry("Ann", 2, 1, 0);
    extra["admin"] = true;
    EXPECT_EQ(api_->RtSet(a, "leaderboard/" + a.id, extra).status, 400);
    EXPECT_EQ(api_->RtSet(a, "leaderboard/" + a.id, Entry("<script>", 2, 1, 0)).status, 400);
    // Both entries are correct in themselves, yet a player may not write the board as a whole.
    EXPECT_EQ(
        api_->RtSet(a, "leaderboard", Json{{a.id, Entry("Ann", 2, 1, 0)}, {b.id, Entry("Bob", 1, 0, 0)}})
            .status,
        403);
    // A path outside the known ones is closed for writing and for reading.
    EXPECT_EQ(api_->RtSet(a, "somewhere_else", 1).status, 403);
    EXPECT_EQ(api_->RtGet(a, "somewhere_else").status, 403);

    // After a match the results grow in both places, and the entry follows.
    EXPECT_EQ(api_->DocUpdate(a, "users/" + a.id, {{"statistics.wins", 3}}).status, 200);
    EXPECT_EQ(api_->RtSet(a, "leaderboard/" + a.id + "/wins", 3).status, 200);
    // Reads are open to every signed-in player.
    const Reply board = api_->RtGet(b, "leaderboard");
    ASSERT_EQ(board.status, 200);
    // Only a's entry is there: b's attempts added nothing, and the refused 9 wins never replaced
    // the real number.
    EXPECT_EQ(board.body["value"], (Json{{a.id, Entry("Ann", 3, 1, 0)}}));
    EXPECT_EQ(board.body["versions"].size(), 1u);
}

// Fills the board, tries the ways to push someone out, and follows last_top_score, which must
// equal the lowest points on the board at the time it is written.
TEST_P(ServerRulesTest, AFullBoardLetsAPlayerPushOutOnlyAWeakerEntryAndSetTheRealLastTopScore) {
    // Capacity 3 (the server's option); points 3 x wins + draws.
    const Player p10 = PlayerWith("Ten", 3, 1, 0);
    // The names tell the points: Ten has 3 x 3 + 1 = 10, Six 3 x 2 + 0 = 6 and Five 3 x 1 + 2 = 5.
    const Player p6 = PlayerWith("Six", 2, 0, 0);
    const Player p5 = PlayerWith("Five", 1, 2, 0);
    // The first element spells out std::pair so that the type of the list can be deduced; the
    // others may then be bare braces.
    for (const auto& [p, e] :
         {std::pair{p10, Entry("Ten", 3, 1, 0)}, {p6, Entry("Six", 2, 0, 0)}, {p5, Entry("Five", 1, 2, 0)}})
        ASSERT_EQ(api_->RtSet(p, "leaderboard/" + p.id, e).status, 200);
    EXPECT_EQ(api_->RtSet(p10, "last_top_score", 6).status, 403);  // not the minimum
    EXPECT_EQ(api_->RtSet(p10, "last_top_score", 5).status, 200);
    // Null would remove the value, which is refused as well.
    EXPECT_EQ(api_->RtSet(p10, "last_top_score", nullptr).status, 403);

    // Worth 3 + 1 = 4 points; Seven has 6 + 1 = 7 and FiveToo 3 + 2 = 5, its three losses counting
    // for nothing.
    const Player p4 = PlayerWith("Four", 1, 1, 0);
    const Player p7 = PlayerWith("Seven", 2, 1, 0);
    const Player p5b = PlayerWith("FiveToo", 1, 2, 3);
    // Reads the board right before it commits and sends back the versions and size from that read.
    // With nobody else writing, a refusal comes from the rules and not from a stale read, which
    // would be 409.
    auto commit = [&](const Player& p, const Json& entry, const std::vector<std::string>& remove) {
        const Json read = api_->RtGet(p, "leaderboard").body;
        return api_->RtCommit(p, {{"path", "leaderboard"},
                                  {"set", {{p.id, entry}}},
                                  {"remove", remove},
                                  {"versions", read["versions"]},
                                  {"children", read["value"].size()}});
    };
    EXPECT_EQ(commit(p7, Entry("Seven", 2, 1, 0), {}).status, 403);        // full: no room without a removal
    EXPECT_EQ(commit(p4, Entry("Four", 1, 1, 0), {p5.id}).status, 403);    // 4 < 5
    EXPECT_EQ(commit(p7, Entry("Seven", 2, 1, 0), {p10.id}).status, 403);  // 10 > 7
    EXPECT_EQ(commit(p7, Entry("Seven", 2, 1, 0), {p5.id, p6.id}).status, 403);  // one at most
    EXPECT_EQ(api_->RtSet(p7, "leaderboard/" + p5.id, nullptr).status, 403);     // not without joining
    EXPECT_EQ(commit(p5b, Entry("FiveToo", 1, 2, 3), {p5.id}).status, 200);      // equal points may replace
    // Seven beats FiveToo by 7 to 5. Five is already gone, so FiveToo is now the weakest entry on
    // the board.
    EXPECT_EQ(commit(p7, Entry("Seven", 2, 1, 0), {p5b.id}).status, 200);

    const Json board = api_->RtGet(p4, "leaderboard").body["value"];
    EXPECT_EQ(board.size(), 3u);
    // The points left are 10, 6 and 7. The minimum has therefore risen from 5 to 6, which decides
    // the next two writes.
    EXPECT_TRUE(board.contains(p10.id) && board.contains(p6.id) && board.contains(p7.id)) << board.dump();
    EXPECT_EQ(api_->RtSet(p4, "last_top_score", 5).status, 403);  // stale
    EXPECT_EQ(api_->RtSet(p4, "last_top_score", 6).status, 200);
    EXPECT_EQ(api_->RtGet(p4, "last_top_score").body["value"], 6);
}

// Three outdated reads: one that does no harm and commits, one with a wrong idea of how full the
// board is, and one with an old version of the entry it writes.
TEST_P(ServerRulesTest, AStaleTransactionIsAConflictAndStoresNothing) {
    const Player a = PlayerWith("Ann", 1, 0, 0);
    const Player b = PlayerWith("Bob", 2, 0, 0);
    const Player c = PlayerWith("Cat", 3, 0, 0);
    const Player d = PlayerWith("Dan", 4, 0, 0);
    // Read before anyone joins and used later, so its versions name no entry at all.
    const Json empty = api_->RtGet(a, "leaderboard").body;
    ASSERT_EQ(api_->RtSet(b, "leaderboard/" + b.id, Entry("Bob", 2, 0, 0)).status, 200);
    // a saw an empty board and b has joined since: below capacity the size decides nothing, and
    // a's own entry is untouched, so it commits.
    Json body = {{"path", "leaderboard"},
                 {"set", {{a.id, Entry("Ann", 1, 0, 0)}}},
                 {"versions", empty["versions"]},
                 {"children", 0}};
    EXPECT_EQ(api_->RtCommit(a, body).status, 200);
    // d saw two entries, so no need to push anyone out; c has filled the board (capacity 3) since.
    const Json two = api_->RtGet(d, "leaderboard").body;
    // The third entry after b's and a's: the board is now full while d still believes it has two.
    ASSERT_EQ(api_->RtSet(c, "leaderboard/" + c.id, Entry("Cat", 3, 0, 0)).status, 200);
    // The answer is 409 and not 403: d may well have a right to join, but has to read the board
    // again and name someone to remove.
    EXPECT_EQ(api_->RtCommit(d, {{"path", "leaderboard"},
                                 {"set", {{d.id, Entry("Dan", 4, 0, 0)}}},
                                 {"versions", two["versions"]},
                                 {"children", 2}})
                  .status,
              409);
    EXPECT_EQ(api_->RtGet(d, "leaderboard").body["value"].size(), 3u);
    // A version that moved on is a conflict too.
    const Json now = api_->RtGet(a, "leaderboard").body;
    // The statistics change first, since the entry's draws may only follow them. The write after
    // this moves a's entry past the version held in now.
    ASSERT_EQ(api_->DocUpdate(a, "users/" + a.id, {{"statistics.draws", 1}}).status, 200);
    ASSERT_EQ(api_->RtSet(a, "leaderboard/" + a.id + "/draws", 1).status, 200);
    Json stale = {{"path", "leaderboard"},
                  {"set", {{a.id, Entry("Ann", 1, 1, 0)}}},
                  {"versions", now["versions"]},
                  {"children", 3}};
    // The results already match a's statistics, so they give no ground for a refusal. The new name
    // makes the commit a real change, which the old version must then stop.
    stale["set"][a.id]["username"] = "Renamed";
    EXPECT_EQ(api_->RtCommit(a, stale).status, 409);
    EXPECT_EQ(api_->RtGet(a, "leaderboard/" + a.id + "/username").body["value"], "Ann");
}

// Only the commits race; the read they share is made once per round, before the threads start.
TEST_P(ServerRulesTest, OfCommitsRacingFromOneReadOfTheBoardOneIsStoredAndAnsweredWithTheBoard) {
    const Player a = PlayerWith("Ann", 1, 0, 0);
    const Player b = PlayerWith("Bob", 2, 0, 0);
    ASSERT_EQ(api_->RtSet(a, "leaderboard/" + a.id, Entry("Ann", 1, 0, 0)).status, 200);
    ASSERT_EQ(api_->RtSet(b, "leaderboard/" + b.id, Entry("Bob", 2, 0, 0)).status, 200);
    // Several of a's devices commit a change of its entry in place, all from the same read: the
    // compare-and-set lets exactly one through, however their reads and writes interleave. (Each
    // value is new: a commit that changes nothing is as good as done before the others.)
    constexpr int RACERS = 6;
    for (int round = 0; round < 5; ++round) {
        // Round 0 has the names RacerAA to RacerAF and round 4 RacerEA to RacerEF, so no commit
        // repeats a name that is already stored.
        auto name = [round](int racer) {
            return std::string("Racer") + char('A' + round) + char('A' + racer);
        };
        const Json read = api_->RtGet(a, "leaderboard").body;
        // Sized before the threads start: each writes to its own element, the vector never grows,
        // and no lock is needed.
        std::vector<Reply> replies(RACERS);
        std::vector<std::thread> racers;
        for (int i = 0; i < RACERS; ++i) {
            racers.emplace_back([&, i] {
                // A client of its own gives the thread its own connection, so that the commits can
                // overlap instead of queuing on one.
                Api api(server_->Port());
                replies[i] = api.RtCommit(a, {{"path", "leaderboard"},
                                              {"set", {{a.id, Entry(name(i), 1, 0, 0)}}},
                                              {"versions", read["versions"]},
                                              {"children", 2}});
            });
        }
        for (auto& t : racers) t.join();
        int winner = -1;
        for (int i = 0; i < RACERS; ++i) {
            if (replies[i].status == 200) {
                // A second 200 in the same round means that two commits passed on one version, the
                // lost update this test is there to catch.
                EXPECT_EQ(winner, -1) << "two commits from one read stored, round " << round;
                winner = i;
            } else {
                EXPECT_EQ(replies[i].status, 409) << replies[i].body.dump();
            }
        }
        // All of them failing would be wrong too: nobody else writes, so the first commit to
        // arrive has a current read.
        ASSERT_NE(winner, -1) << "round " << round;
        // The reply to a commit carries the board after it. It must show the winner's name beside
        // Bob's untouched entry and match a fresh read.
        const Json& answered = replies[winner].body["value"];
        EXPECT_EQ(answered[a.id]["username"], name(winner));
        EXPECT_EQ(answered[b.id], Entry("Bob", 2, 0, 0));
        EXPECT_EQ(answered.size(), 2u);
        EXPECT_EQ(api_->RtGet(a, "leaderboard").body["value"], answered);
    }
}

TEST_P(ServerRulesTest, BadInputGetsAShortJsonErrorAndChangesNothing) {
    const Player a = PlayerWith("Ann", 0, 0, 0);
    const Json before = api_->DocGet(a, "users/" + a.id).body;
    // Sends the text as it stands. Going through Json would make it impossible to send a broken
    // body.
    auto raw = [&](const std::string& route, const std::string& body) {
        return api_->PostRaw(route, body, a.token);
    };

    // Counts the nesting: the body and its fields are two levels, so 40 arrays make 42 and the 30
    // arrays of fine make 32.
    std::string deep = R"({"path":"users/)" + a.id + R"(","fields":{"x":)";
    for (int i = 0; i < 40; ++i) deep += "[";
    for (int i = 0; i < 40; ++i) deep += "]";
    deep += "}}";
    std::string fine = R"({"path":"users/)" + a.id + R"(","fields":{"x":)";
    for (int i = 0; i < 30; ++i) fine += "[";
    for (int i = 0; i < 30; ++i) fine += "]";
    // The merge keeps the username and the rest of the document when this body is accepted at the
    // end.
    fine += "},\"merge\":true}";

    struct Case {
        std::string route;
        std::string body;
        int status;
    };
    // In order: bodies that are not a JSON object, paths that are missing, malformed, of the wrong
    // type or those of a collection, members of the wrong type, nesting that is too deep, then the
    // other routes. The malformed paths get 400 and not the 403 of a foreign document.
    const std::vector<Case> cases = {
        {"/v1/doc/set", "not json", 400},
        {"/v1/doc/set", "[1,2,3]", 400},
        {"/v1/doc/set", R"({"fields":{}})", 400},
        {"/v1/doc/set", R"({"path":"users//x","fields":{}})", 400},
        {"/v1/doc/set", R"({"path":"users/../x","fields":{}})", 400},
        {"/v1/doc/set", R"({"path":"/users/x","fields":{}})", 400},
        {"/v1/doc/set", R"({"path":"users/a b","fields":{}})", 400},
        {"/v1/doc/set", R"({"path":"users/x';DROP TABLE users;--","fields":{}})", 400},
        {"/v1/doc/set", R"({"path":42,"fields":{}})", 400},
        {"/v1/doc/set", R"({"path":"users","fields":{}})", 400},
        {"/v1/doc/set", R"({"path":"users/)" + a.id + R"(","fields":[1]})", 400},
        {"/v1/doc/set", R"({"path":"users/)" + a.id + R"(","fields":{},"merge":"yes"})", 400},
        {"/v1/doc/set", deep, 400},
        {"/v1/rt/set", R"({"path":"leaderboard/.."})", 400},
        {"/v1/rt/commit", R"({"path":"leaderboard","set":[]})", 400},
        {"/v1/nothing", "{}", 404},
        {"/v1/analytics", R"({"batch":"short","events":[]})", 400},
    };
    for (const auto& c : cases) {
        const Reply r = raw(c.route, c.body);
        EXPECT_EQ(r.status, c.status) << c.route << " " << c.body.substr(0, 80);
        // The client can count on an object with a text under "error" for each of these, including
        // the unknown route.
        EXPECT_TRUE(r.body.is_object() && r.body["error"].is_string()) << c.body.substr(0, 80);
    }
    // Well-formed JSON, so size is what is wrong: 71,680 characters in one field here and
    // 1,126,400 in the next request. Both get 413.
    const Reply big = raw("/v1/doc/set", R"({"path":"users/)" + a.id + R"(","fields":{"x":")" +
                                             std::string(70 * 1024, 'a') + R"("}})");
    EXPECT_EQ(big.status, 413);
    const Reply huge = raw("/v1/doc/set", R"({"path":"users/)" + a.id + R"(","fields":{"x":")" +
                                              std::string(1100 * 1024, 'a') + R"("}})");
    EXPECT_EQ(huge.status, 413);
    // Has to come before the request with fine, which succeeds and does change the document.
    EXPECT_EQ(api_->DocGet(a, "users/" + a.id).body, before);
    EXPECT_EQ(raw("/v1/doc/set", fine).status, 200);  // 32 deep is within the limit

    // Text that looks like SQL is only text: parameters, never pasted into statements.
    const std::string bobby = "Robert'); DROP TABLE users;--";
    // The text is 29 characters long, so the cut at 32 leaves it whole and merely keeps it within
    // the limit for names.
    ASSERT_EQ(api_->DocUpdate(a, "users/" + a.id, {{"username", bobby.substr(0, 32)}}).status, 200);
    EXPECT_EQ(api_->DocGet(a, "users/" + a.id).body["fields"]["username"], bobby.substr(0, 32));
    // Signing in needs the users table, so this would fail had the text been run as SQL.
    EXPECT_EQ(api_->Post("/v1/auth/signin", Json::object(), a.token).status, 200);
}

// Posts one batch twice and a malformed one once, then counts in the database what was really
// kept.
TEST_P(ServerRulesTest, AnalyticsBatchesAreStoredOnceAndCrashReportsCarryTheCallersId) {
    const Player a = api_->SignUp();
    // The second event has an empty array for its params where the first has an object; both count
    // as valid.
    const Json batch = {
        {"batch", "batch00000001"},
        {"events",
         {{{"name", "g_match_end"}, {"params", {{"result", "WIN"}, {"score", "7:3"}}}, {"time", 1000}},
          {{"name", "screen_main"}, {"params", Json::array()}, {"time", 1001}}}},
        {"userProperties", {{"league", "league12"}}}};
    EXPECT_EQ(api_->Post("/v1/analytics", batch, a.token).body["stored"], 2);
    // The batch name identifies a retry: a client that missed the answer can send the same batch
    // again without doubling its events.
    EXPECT_EQ(api_->Post("/v1/analytics", batch, a.token).body["stored"], 0);  // a retry
    Json bad = batch;
    // Takes a new batch name, so that the request is judged by its contents and not taken for a
    // retry. The space in the event's name is what makes it bad.
    bad["batch"] = "batch00000002";
    bad["events"][0]["name"] = "drop table";
    EXPECT_EQ(api_->Post("/v1/analytics", bad, a.token).status, 400);
    EXPECT_EQ(api_->Post("/v1/crash/user", {{"userId", a.id}}, a.token).status, 200);
    EXPECT_EQ(api_->Post("/v1/crash/user", {{"userId", "someone"}}, a.token).status, 403);

    auto db = srv::OpenDatabase(db_->Url(), 1);
    db->Read([&](srv::SqlSession& s) {
        // Two rows after three posts: neither the retry nor the malformed batch added one.
        EXPECT_EQ(s.Exec("SELECT count(*) FROM analytics_events").Int(0, 0), 2);
        EXPECT_EQ(s.Exec("SELECT name FROM analytics_events WHERE seq = 0").Text(0, 0), "g_match_end");
        EXPECT_EQ(s.Exec("SELECT value FROM user_properties WHERE name = 'league'").Text(0, 0), "league12");
        EXPECT_EQ(s.Exec("SELECT user_id FROM crash_users").Text(0, 0), a.id);
    });
}

// Eight writers note what the server has confirmed, the server is killed under them, and a new
// process on the same database has to know all of it.
TEST_P(ServerRulesTest, AKilledServerLosesNoAcknowledgedWrite) {
    constexpr int WRITERS = 8;
    std::vector<Player> players;
    for (int i = 0; i < WRITERS; ++i) players.push_back(api_->SignUp());
    // Sized at once, because atomics can be neither copied nor moved as a growing vector would
    // need.
    std::vector<std::atomic<int>> acked(WRITERS);
    std::vector<std::vector<std::string>> tables(WRITERS);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    const int port = server_->Port();
    for (int i = 0; i < WRITERS; ++i) {
        threads.emplace_back([&, i] {
            Api client(port);
            for (int n = 1; !stop && n < 100000; ++n) {
                // The value is the running number of the write, so the stored coins tell
                // afterwards how far this writer got.
                const Reply r = client.DocSet(players[i], "users/" + players[i].id, {{"coins", n}}, true);
                if (r.status != 200) break;  // the server is gone
                // Noted after the 200 has arrived, never before: the promise under test covers
                // confirmed writes alone.
                acked[i] = n;
                // Adds a second kind of write, a new document with an id from the server, to the
                // repeated change of one document.
                if (n % 5 == 0) {
                    const Reply t = client.DocAdd(players[i], TABLES, Table());
                    if (t.status != 200) break;
                    tables[i].push_back(t.body["id"]);
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The kill comes before stop is set, so that it meets writers that are still busy. It returns
    // once the process is gone.
    server_->Kill();  // SIGKILL in the middle of the writes
    stop = true;
    // After the join nothing changes acked or tables any more, so the checks may read them without
    // a lock.
    for (auto& t : threads) t.join();

    StartServer({"--leaderboard-capacity", "3"});
    int total = 0;
    for (int i = 0; i < WRITERS; ++i) {
        const int coins = api_->DocGet(players[i], "users/" + players[i].id).body["fields"].value("coins", 0);
        // The write in flight at the kill may or may not have landed; every acknowledged one has.
        EXPECT_GE(coins, acked[i].load()) << "writer " << i;
        // A writer waits for each answer before it goes on, so at most one write is unconfirmed.
        // With 41 acknowledged, 41 and 42 are both right and 43 is not.
        EXPECT_LE(coins, acked[i].load() + 1) << "writer " << i;
        for (const auto& id : tables[i])
            EXPECT_TRUE(api_->DocGet(players[i], TABLES + "/" + id).body.value("exists", false)) << id;
        total += acked[i];
    }
    // Without this the test would also pass if the writers had hardly begun: it asks for more than
    // one confirmed write per writer on average.
    EXPECT_GT(total, WRITERS);  // the writes did run before the kill
}

// Covers the first load, a changed file picked up without a restart, and a broken file that is
// ignored.
TEST_P(ServerRulesTest, RemoteSettingsComeFromTheOperatorsFileAndFollowItsChanges) {
    TempDir dir;
    const auto file = dir / "settings.json";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the server starts.
    std::ofstream(file) << R"({"match_duration": 60, "init_fans_amount": "5"})";
    StartServer({"--remote-settings", file.string()});
    const Player a = api_->SignUp();
    // Values keep the type they have in the file: 60 stays a number and "5" a string.
    EXPECT_EQ(api_->Get("/v1/settings", a.token).body,
              (Json{{"match_duration", 60}, {"init_fans_amount", "5"}}));
    // After more than a second the rewritten file has a different time stamp even where those
    // count in whole seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::ofstream(file) << R"({"match_duration": 30})";
    Json now;
    // Asks up to 40 times, 100 ms apart, and stops at the first answer with the new value. A slow
    // machine gets about four seconds, a fast one hardly waits.
    for (int i = 0; i < 40 && now != Json{{"match_duration", 30}}; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        now = api_->Get("/v1/settings", a.token).body;
    }
    EXPECT_EQ(now, (Json{{"match_duration", 30}}));
    std::ofstream(file) << "{ broken";  // a bad edit keeps the values served before
    // Gives the server time to notice the broken file; an immediate request could be answered
    // before it had looked.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(api_->Get("/v1/settings", a.token).body, (Json{{"match_duration", 30}}));
}

// Twelve players write six rounds each through two servers at once. What is shared between the
// servers is the database, so that alone has to keep the entries apart.
TEST_P(ServerRulesTest, TwoServerProcessesOnOneDatabaseLoseNoLeaderboardEntry) {
    // Stateless processes: a second one on the same database, players writing through either.
    ServerProcess second(db_->Url(), {"--leaderboard-capacity", "1000"});
    ASSERT_TRUE(second.Start());
    // The fixture's server has room for three entries, too few for twelve players, so it is
    // replaced by one with the same capacity as the second.
    server_->Stop();
    StartServer({"--leaderboard-capacity", "1000"});
    // Taken after the restart, as the new process listens on a port of its own.
    const int ports[2] = {server_->Port(), second.Port()};
    constexpr int PLAYERS = 12;
    constexpr int ROUNDS = 6;
    std::vector<Player> players(PLAYERS);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < PLAYERS; ++i) {
        threads.emplace_back([&, i] {
            // Players with an even index begin at the fixture's server, the others at the second
            // one.
            Api first(ports[i % 2]);
            Api other(ports[(i + 1) % 2]);
            Player& p = players[i];
            p = first.SignUp();
            for (int round = 1; round <= ROUNDS; ++round) {
                // Rounds 1, 3 and 5 go to the server of the sign-up and rounds 2, 4 and 6 to the
                // other, which has to accept a token it did not hand out.
                Api& api = round % 2 ? first : other;
                if (api.DocSet(p, "users/" + p.id, UserDoc("P" + std::to_string(i), round, 0, 0)).status !=
                    200)
                    ++failures;
                // The usual loop around a compare-and-set: read, commit, and on 409 read again. A
                // different error, or a conflict on the 52nd try, counts as a failure and ends the
                // loop.
                for (int attempt = 0;; ++attempt) {
                    const Json read = api.RtGet(p, "leaderboard").body;
                    const Reply r =
                        api.RtCommit(p, {{"path", "leaderboard"},
                                         {"set", {{p.id, Entry("P" + std::to_string(i), round, 0, 0)}}},
                                         {"versions", read["versions"]},
                                         {"children", read["value"].is_object() ? read["value"].size() : 0}});
                    if (r.status == 200) break;
                    if (r.status != 409 || attempt > 50) {
                        ++failures;
                        break;
                    }
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    const Json board = api_->RtGet(players[0], "leaderboard").body["value"];
    ASSERT_EQ(board.size(), static_cast<std::size_t>(PLAYERS)) << board.dump();
    // Six wins are the result of the last round. A lost or overwritten commit would leave a
    // smaller number or no entry.
    for (const auto& p : players) EXPECT_EQ(board[p.id]["wins"], ROUNDS);
    second.Stop();
}

// Plays three cases in which a server's own memory of a document is behind the database: another
// field changed, the same field changed, and the document deleted.
TEST_P(ServerRulesTest, AWriteAfterAnotherProcessChangedTheDocumentStartsFromWhatIsStored) {
    // Each process remembers the documents it stored; the other process's writes make that stale.
    ServerProcess second(db_->Url(), {"--leaderboard-capacity", "3"});
    ASSERT_TRUE(second.Start());
    // Speaks to the second process, while api_ keeps speaking to the fixture's.
    Api other(second.Port());
    const Player a = PlayerWith("Ann", 0, 0, 0);
    const std::string users = "users/" + a.id;
    // Reads through the fixture's server, the one whose memory is made stale.
    auto stored = [&] { return api_->DocGet(a, users).body; };

    // A change of another field keeps the other process's change.
    ASSERT_EQ(other.DocUpdate(a, users, {{"coins", 2}}).status, 200);
    EXPECT_EQ(api_->DocUpdate(a, users, {{"level", 5}}).status, 200);
    // The first process stored 10 coins itself. Had it built the update from that copy, the 2
    // would have turned back into 10.
    EXPECT_EQ(stored()["fields"]["coins"], 2);
    EXPECT_EQ(stored()["fields"]["level"], 5);

    // A write of what this process stored last is a change all the same once the other process
    // has changed it.
    ASSERT_EQ(api_->DocUpdate(a, users, {{"coins", 7}}).status, 200);
    ASSERT_EQ(other.DocUpdate(a, users, {{"coins", 8}}).status, 200);
    // Compared with the 7 it remembers, the write would look like no change and the 8 would stay.
    // It has to be compared with what is stored.
    EXPECT_EQ(api_->DocUpdate(a, users, {{"coins", 7}}).status, 200);
    EXPECT_EQ(stored()["fields"]["coins"], 7);

    // Deleted by the other process: an update finds no document and brings none back.
    ASSERT_EQ(other.Post("/v1/doc/delete", {{"path", users}}, a.token).status, 200);
    // The first process last stored this document with 7 coins, yet it must answer 404 and not
    // write its copy back.
    EXPECT_EQ(api_->DocUpdate(a, users, {{"coins", 9}}).status, 404);
    EXPECT_EQ(stored()["exists"], false);
    // Should an ASSERT above leave the test early, the destructor stops the process instead, still
    // before TearDown drops the database.
    second.Stop();
}

// Runs each test once per backend, with BackendName supplying the ending of its name. Without
// PostgreSQL the second half is skipped in SetUp and does not fail.
INSTANTIATE_TEST_SUITE_P(Backends, ServerRulesTest, ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace test
