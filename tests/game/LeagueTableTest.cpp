// The league during a season, against the embedded document database: the first entry and its
// table, tables filling up to 50 and the next one opening, the open-table query, match results
// and goal difference in the entry and in both documents, the bots and their hourly growth, and
// what is read of other players.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "support/LeagueFixture.h"

namespace {

using sky::DBManagerDocumentsLeague;
using sky::LeagueManager;
using sky::MatchResultStatus;
using sky::ProfileLeague;
namespace keys = sky::keys;

class LeagueTableTest : public test::LeagueFixture {
protected:
    std::string TablePath(const ProfileLeague& e) const {
        return DBManagerDocumentsLeague::TablesPath(e.seasonId, e.leagueId) + "/" + e.tableId;
    }
    eng::Json PlayerDoc(const ProfileLeague& e) const {
        return docs->Read(DBManagerDocumentsLeague::PlayersPath(e) + "/" + e.id);
    }
};

TEST_F(LeagueTableTest, FirstStartMakesTheEntryAndItsTable) {
    Join();
    const ProfileLeague entry = *Entry();
    EXPECT_EQ(entry.id, PLAYER);
    EXPECT_EQ(entry.leagueId, "league12");
    EXPECT_EQ(entry.seasonId, std::to_string(SEASON));
    EXPECT_EQ(entry.name, sky::ProfileManager::Instance().GetUserName());
    EXPECT_EQ(entry.characterId, "1-1");
    EXPECT_FALSE(entry.tableId.empty());
    EXPECT_TRUE(League().IsNewLogic());

    // The table: exactly its four fields, open; the player is its only player.
    const eng::Json table = docs->Read(TablePath(entry));
    // Counting the fields catches an extra one, which the checks by name below would miss.
    EXPECT_EQ(table.size(), 4u) << table.dump();
    EXPECT_EQ(table["isCompleted"], false);
    EXPECT_EQ(table["leagueId"], "league12");
    EXPECT_EQ(table["seasonId"], entry.seasonId);
    EXPECT_TRUE(table["createdAt"].is_number_integer());
    const eng::Json doc = PlayerDoc(entry);
    EXPECT_EQ(doc["wins"], 0);
    EXPECT_FALSE(doc.contains("rewards"));

    // An ASSERT, because events.back() below needs at least one event to exist.
    ASSERT_EQ(JoinEvents(), 1);
    const auto& joined = events.back();
    EXPECT_EQ(joined.params,
              (sky::AnalyticsParams{{"season_id", entry.seasonId}, {"league_id", "league12"}}));
    // The table read after joining holds the player.
    const auto saved = sky::ReadStoredRecord<std::vector<ProfileLeague>>(keys::KEY_LEAGUE_PLAYERS);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ(saved->front().id, PLAYER);

    // A second start only reads the table again.
    League().InitLeague();
    Settle();
    // The entry already belongs to the running season, so the second start keeps its table and
    // reports no second join.
    EXPECT_EQ(Entry()->tableId, entry.tableId);
    EXPECT_EQ(JoinEvents(), 1);
}

// Each round makes a new profile current and joins it, so the same league meets 51 different
// players. The table stays open through player 49, is marked completed by number 50, and number 51
// finds no open table.
TEST_F(LeagueTableTest, TheFiftiethFillsATableAndTheNextOpensAnother) {
    std::string first;
    for (int i = 1; i <= 51; ++i) {
        sky::ProfileManager::Instance().CreateProfile("p" + std::to_string(i));
        Join();
        const ProfileLeague entry = *Entry();
        if (i == 1) first = entry.tableId;
        const eng::Json table =
            docs->Read(DBManagerDocumentsLeague::TablesPath(entry.seasonId, "league12") + "/" + first);
        if (i < 50) {
            EXPECT_EQ(entry.tableId, first) << "player " << i;
            EXPECT_EQ(table["isCompleted"], false) << "player " << i;
        } else if (i == 50) {
            EXPECT_EQ(entry.tableId, first);
            EXPECT_EQ(table["isCompleted"], true) << "the 50th marks it completed";
        } else {
            EXPECT_NE(entry.tableId, first) << "the 51st gets a new table";
            // The newest entry is copied and pointed at the first table, because a table's players
            // are found by season, league and table id.
            ProfileLeague old = entry;
            old.tableId = first;
            // Shows that the callback ran at all, since checks inside one that never runs cannot
            // fail. A failed ASSERT in the lambda leaves only the lambda, and this flag then stays
            // false.
            bool read = false;
            DBManagerDocumentsLeague::Instance().GetPlayersLeague(old, [&](auto players) {
                ASSERT_TRUE(players);
                EXPECT_EQ(players->size(), 50u);
                read = true;
            });
            Frames(1);
            EXPECT_TRUE(read);
        }
    }
}

TEST_F(LeagueTableTest, ACompletedTableIsNeverHandedOut) {
    const std::string tables = DBManagerDocumentsLeague::TablesPath("100", "league3");
    docs->Put(tables + "/A",
              {{"isCompleted", true}, {"leagueId", "league3"}, {"createdAt", 1}, {"seasonId", "100"}});
    docs->Put(tables + "/B",
              {{"isCompleted", false}, {"leagueId", "league3"}, {"createdAt", 2}, {"seasonId", "100"}});
    // The store now also returns tables that the query's filter should have left out. A is
    // completed and older than B, so taking the first result without looking at isCompleted again
    // could hand out A.
    docs->queryIgnoresFilter = true;
    std::optional<sky::Table> open;
    bool answered = false;
    DBManagerDocumentsLeague::Instance().GetNotCompletedTable("100", "league3",
                                                              [&](std::optional<sky::Table> t) {
                                                                  open = t;
                                                                  answered = true;
                                                              });
    Frames(1);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->id, "B");
    EXPECT_FALSE(open->isCompleted);

    // No open table, or a failing query: none.
    docs->Put(tables + "/B",
              {{"isCompleted", true}, {"leagueId", "league3"}, {"createdAt", 2}, {"seasonId", "100"}});
    // In the first pass both tables are completed; in the second the query itself fails. Either
    // way the callback must still be called, with an empty value that replaces the B left in
    // `open` by the query above.
    for (bool fail : {false, true}) {
        if (fail) docs->FailNext("Query");
        answered = false;
        DBManagerDocumentsLeague::Instance().GetNotCompletedTable("100", "league3", [&](auto t) {
            open = t;
            answered = true;
        });
        Frames(1);
        EXPECT_TRUE(answered);
        EXPECT_FALSE(open);
    }
}

TEST_F(LeagueTableTest, MatchResultsReachTheEntryAndBothDocuments) {
    docs->Put("users/player1", {{"id", "player1"}});
    Join();
    League().AddMatchResultToLeague(MatchResultStatus::WIN);
    League().UpdateGoalDifference(3);
    League().AddMatchResultToLeague(MatchResultStatus::WIN);
    League().UpdateGoalDifference(1);
    League().AddMatchResultToLeague(MatchResultStatus::DRAW);
    League().AddMatchResultToLeague(MatchResultStatus::LOSE);
    League().UpdateGoalDifference(-2);
    League().AddMatchResultToLeague(MatchResultStatus::TECHNICAL_LOSE);
    League().UpdateGoalDifference(-3);
    League().UpdateBonusPoints(4);
    Settle();

    // A technical loss counts in loses like a plain one, which makes two. Goal difference is 3 + 1
    // - 2 - 3 = -1, and the points are 2 * 3 + 1 + 4 bonus = 11.
    const ProfileLeague entry = *Entry();
    EXPECT_EQ(entry.wins, 2);
    EXPECT_EQ(entry.draws, 1);
    EXPECT_EQ(entry.loses, 2);
    EXPECT_EQ(entry.goalDifference, -1);
    EXPECT_EQ(entry.bonusPoints, 4);
    EXPECT_EQ(entry.GetTotalPoints(), 11);

    const eng::Json doc = PlayerDoc(entry);
    EXPECT_EQ(doc["wins"], 2);
    EXPECT_EQ(doc["draws"], 1);
    EXPECT_EQ(doc["loses"], 2);
    EXPECT_EQ(doc["goalDifference"], -1);
    EXPECT_EQ(doc["bonusPoints"], 4);
    const eng::Json user = docs->Read("users/player1");
    EXPECT_EQ(user["league"]["wins"], 2) << user.dump();
    EXPECT_EQ(user["league"]["goalDifference"], -1);
    EXPECT_EQ(user["league"]["bonusPoints"], 4);
    EXPECT_FALSE(user["league"].contains("rewards"));

    // The name and the worn character follow the profile.
    League().SetUserName("Renamed");
    sky::ProfileManager::Instance().SetProfileSkinItem(sky::SkinType::HEAD, "2-1");
    // The local entry has changed before another frame runs, whereas the documents are looked at
    // only after one.
    EXPECT_EQ(Entry()->name, "Renamed");
    EXPECT_EQ(Entry()->characterId, "2-1");
    Frames(1);
    EXPECT_EQ(PlayerDoc(entry)["name"], "Renamed");
    EXPECT_EQ(PlayerDoc(entry)["characterId"], "2-1");
    EXPECT_EQ(docs->Read("users/player1")["league"]["characterId"], "2-1");
}

// A result does not create an entry by itself; that takes a join. Without an entry the table has
// no rows either, not even bots.
TEST_F(LeagueTableTest, WithoutAnEntryResultsChangeNothing) {
    League().AddMatchResultToLeague(MatchResultStatus::WIN);
    League().UpdateGoalDifference(3);
    League().UpdateBonusPoints(2);
    League().SetUserName("x");
    Settle();
    EXPECT_FALSE(Entry());
    EXPECT_TRUE(Table().empty());
}

TEST_F(LeagueTableTest, BotsGrowOncePerHourOfTheSeason) {
    Join();
    // Half an hour in: the bots have not played.
    const auto first = Table();
    ASSERT_EQ(first.size(), 50u);
    for (const ProfileLeague& row : first)
        if (row.id != PLAYER) {
            EXPECT_TRUE(row.id.starts_with("bot")) << row.id;
            EXPECT_EQ(row.GetTotalPoints() + row.loses, 0) << row.id;
        }
    // This counter holds the hours already applied to the bots, so each hour is applied once: 0 at
    // half an hour, 5 at 5 h 10 min.
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, -1), 0);
    const std::string startBots = Stored(keys::KEY_LEAGUE_BOTS);

    // Five hours in: exactly five steps, with the bots' own random source.
    DeviceClock().Set(SEASON + 5 * HOUR + 10 * MINUTE);
    // Called for its effect: asking for the table is what brings the bots up to date and saves
    // them.
    Table();
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, -1), 5);
    sky::StoredRecordStatus status;
    auto expected = sky::ParseRecord<std::vector<ProfileLeague>>(startBots, status);
    ASSERT_TRUE(expected);
    // The seed text must equal the one the growth uses, and one generator has to run through all
    // five steps; a new one for each step would draw other numbers.
    eng::Random random = LeagueManager::BotRandom("growth|" + std::to_string(SEASON) + "|0");
    for (int step = 0; step < 5; ++step) LeagueManager::UpdateStatsOfBots(*expected, random);
    // The bots are saved best first and the comparison is of whole texts, so the replayed bots
    // need the same order.
    std::stable_sort(expected->begin(), expected->end(),
                     [](const ProfileLeague& a, const ProfileLeague& b) { return a.CompareTo(b) < 0; });
    EXPECT_EQ(Stored(keys::KEY_LEAGUE_BOTS), sky::RecordToText(*expected));
    EXPECT_NE(Stored(keys::KEY_LEAGUE_BOTS), startBots);

    // Later in the same hour: nothing more.
    const std::string afterFive = Stored(keys::KEY_LEAGUE_BOTS);
    // 5 h 55 min cut to whole hours is still 5, the number already applied, so no step is left to
    // take.
    DeviceClock().Set(SEASON + 5 * HOUR + 55 * MINUTE);
    Table();
    EXPECT_EQ(Stored(keys::KEY_LEAGUE_BOTS), afterFive);
}

// Three real players leave 50 - 3 = 47 places for bots. All 50 bots stay saved, and only the rows
// shown are cut.
TEST_F(LeagueTableTest, RealPlayersTakeTheStrongestBotsPlaces) {
    Join();
    const ProfileLeague entry = *Entry();
    // The rivals are written straight to the store, so the player's saved copy of the table lacks
    // them until the table is read again.
    PutPlayer(entry, Row("rivalA", 1, 0, 0));
    PutPlayer(entry, Row("rivalB", 0, 1, 0));
    DeviceClock().Set(SEASON + 30 * HOUR);
    League().InitLeague();  // reads the table again
    Settle();
    const auto rows = Table();
    ASSERT_EQ(rows.size(), 50u);
    const auto saved = sky::ReadStoredRecord<std::vector<ProfileLeague>>(keys::KEY_LEAGUE_BOTS);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 50u);
    std::set<std::string> weakest;
    // The saved bots stand best first, so indexes 0 to 2 are the three that make room, and the
    // rest begin at 3.
    for (std::size_t i = 3; i < saved->size(); ++i) weakest.insert((*saved)[i].id);
    std::set<std::string> shown;
    for (const ProfileLeague& row : rows)
        if (row.id.starts_with("bot")) shown.insert(row.id);
    EXPECT_EQ(shown, weakest) << "the 47 weakest of the 50 saved bots";
    for (const char* id : {"rivalA", "rivalB", PLAYER}) EXPECT_GT(LeagueManager::GetPlace(rows, id), 0) << id;
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const ProfileLeague& a, const ProfileLeague& b) {
        return a.CompareTo(b) < 0;
    }));
}

TEST_F(LeagueTableTest, OtherPlayersAreCheckedBeforeTheyAreShown) {
    Join();
    // One win puts the player ahead of the bots, which have no points this early in the season, so
    // the last check can expect place 2, right behind "cheat".
    League().AddMatchResultToLeague(MatchResultStatus::WIN);
    Settle();
    const ProfileLeague entry = *Entry();
    const std::string path = DBManagerDocumentsLeague::PlayersPath(entry);
    docs->Put(path + "/cheat", {{"id", PLAYER},
                                {"seasonId", "1"},
                                {"leagueId", "league1"},
                                {"tableId", "elsewhere"},
                                {"name", "<size=400>Huge\n\x01Name that goes on and on for ever and ever"},
                                {"wins", 2147483647},
                                {"draws", -7},
                                {"loses", "many"},
                                {"goalDifference", -2147483647},
                                {"bonusPoints", 2147483647},
                                {"characterId", "../../x"},
                                {"leagueWinner", "league77"},
                                {"rewards", {{"coins", 1000000}}}});
    docs->Put(path + "/blank", {{"name", "  "}});
    League().InitLeague();
    Settle();
    const auto rows = Table();
    // The row's id is the document's key, not the id field inside it, which names the player.
    const auto cheat =
        std::find_if(rows.begin(), rows.end(), [](const ProfileLeague& r) { return r.id == "cheat"; });
    ASSERT_NE(cheat, rows.end());
    // Season, league and table are those of the table that was read; the values the document gives
    // for them are not used.
    EXPECT_EQ(cheat->seasonId, entry.seasonId);
    EXPECT_EQ(cheat->leagueId, entry.leagueId);
    EXPECT_EQ(cheat->tableId, entry.tableId);
    // The angle brackets, the line break and the control character are dropped, and the rest is
    // cut to 24 characters: 8 for "size=400", 8 for "HugeName" and 8 for " that go".
    EXPECT_EQ(cheat->name, "size=400HugeName that go");
    // Counters are held within limits: wins come down to the maximum, -7 draws become 0, and text
    // in loses counts as 0. Goal difference may be negative, but only down to its own limit.
    EXPECT_EQ(cheat->wins, DBManagerDocumentsLeague::MAX_COUNTER);
    EXPECT_EQ(cheat->draws, 0);
    EXPECT_EQ(cheat->loses, 0);
    EXPECT_EQ(cheat->goalDifference, -DBManagerDocumentsLeague::MAX_GOAL_DIFFERENCE);
    EXPECT_EQ(cheat->characterId, "1-1");
    // league77 is not on the ladder, so it gives no badge, and a reward written in another
    // player's document is not taken over.
    EXPECT_FALSE(cheat->leagueWinner);
    EXPECT_FALSE(cheat->rewards);
    // Three points for each of 2147483647 wins would not fit in 32 bits; with the counters held
    // down the sum does.
    EXPECT_EQ(rows.front().id, "cheat") << "its points still rank, without overflowing";
    const auto blank =
        std::find_if(rows.begin(), rows.end(), [](const ProfileLeague& r) { return r.id == "blank"; });
    ASSERT_NE(blank, rows.end());
    EXPECT_EQ(blank->name, "Player");
    // Bytes that are not UTF-8 never reach a label.
    EXPECT_EQ(DBManagerDocumentsLeague::PlainName("A\xff\xfe"
                                                  "B\xc3\xa9\xed\xa0\x80"),
              "AB\xc3\xa9");
    // The player's own row is the local entry, not the document that claims the player's id.
    EXPECT_EQ(LeagueManager::GetPlace(rows, PLAYER), 2);
}

}  // namespace
