// A season's end as the player meets it: the check at the next table, match or reward visit;
// the place in the rows the table showed, the reward, the badge and the move; the reward handed
// out until it is seen; and what happens when the store fails on the way or two checks meet.
#include <gtest/gtest.h>

#include <string>

#include "game/core/DialogHelper.h"
#include "game/core/SortingLayers.h"
#include "game/league/LeagueRewardsDialog.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "support/LeagueFixture.h"

namespace {

using sky::DBManagerDocumentsLeague;
using sky::LeagueManager;
using sky::LeagueRewards;
using sky::MatchResultStatus;
using sky::ProfileLeague;
namespace keys = sky::keys;

class LeagueSeasonEndTest : public test::LeagueFixture {
protected:
    /// The player's entry in `leagueId` this season with the points that give `place` among the
    /// saved bots of LadderOfBots (the player alone in its table).
    ProfileLeague EntryAtPlace(const std::string& leagueId, int place) {
        ProfileLeague entry = Row(PLAYER, 0, 0, 0, 100);
        entry.name = "Me";
        entry.seasonId = std::to_string(SEASON);
        entry.leagueId = leagueId;
        entry.tableId = "table1";
        const int points = 1000 - place;  // above the bot of equal points by goal difference
        entry.wins = points / 3;
        entry.draws = points % 3;
        SaveEntry(entry);
        sky::PlayerPrefExtension::SetBool(keys::KEY_LEAGUE_NEW_LOGIC, true);
        sky::PlayerPrefExtension::SetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, 150);
        sky::WriteStoredRecord(keys::KEY_LEAGUE_BOTS, LadderOfBots(entry.seasonId, leagueId));
        PutPlayer(entry, entry);
        return entry;
    }
    void NextSeason(std::int64_t after = HOUR) { DeviceClock().Set(SEASON + WEEK + after); }
    bool Check() {
        bool isNew = false;
        League().CheckSeasonLeague([&](bool n) { isNew = n; });
        Settle();
        return isNew;
    }
    void ShowsOnlyTheNewTableAfterTheChange(bool refreshFails);
    std::vector<LeagueRewards> Offered() {
        std::vector<LeagueRewards> offered;
        League().CheckLeagueRewards([&](const LeagueRewards& r) { offered.push_back(r); });
        Settle();
        return offered;
    }
};

struct EndCase {
    const char* league;
    int place;
    const char* next;
    int coins;
    int crystals;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.league << " place " << c.place;
}

class LeagueSeasonEndCases : public LeagueSeasonEndTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LeagueSeasonEndCases, PlaceDecidesRewardAndMove) {
    const EndCase& c = GetParam();
    const ProfileLeague before = EntryAtPlace(c.league, c.place);
    EXPECT_FALSE(Check()) << "the season still runs";

    const int coins = sky::ProfileManager::Instance().GetCoins();
    const int crystals = sky::ProfileManager::Instance().GetCrystals();
    NextSeason();
    EXPECT_TRUE(Check());
    const ProfileLeague after = *Entry();
    EXPECT_EQ(sky::ProfileManager::Instance().GetCoins(), coins + c.coins) << "paid when earned";
    EXPECT_EQ(sky::ProfileManager::Instance().GetCrystals(), crystals + c.crystals);
    EXPECT_EQ(after.seasonId, std::to_string(SEASON + WEEK));
    EXPECT_EQ(after.leagueId, c.next);
    EXPECT_NE(after.tableId, before.tableId);
    EXPECT_EQ(after.GetTotalPoints() + after.loses + after.goalDifference, 0) << "counters start again";
    ASSERT_TRUE(after.rewards);
    EXPECT_EQ(after.rewards->position, std::to_string(c.place));
    EXPECT_EQ(after.rewards->coins, c.coins);
    EXPECT_EQ(after.rewards->crystals, c.crystals);
    EXPECT_EQ(after.rewards->leagueId, c.league);
    EXPECT_EQ(after.rewards->seasonId, before.seasonId);
    EXPECT_EQ(after.leagueWinner.value_or("none"),
              c.place == 1 && std::string(c.league) != "league1" ? c.league : "none");
    // The finished season's bots are gone; the player stands in a table of the new season.
    EXPECT_EQ(Stored(keys::KEY_LEAGUE_BOTS), "");
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, -1), 0);
    EXPECT_EQ(docs->Read(DBManagerDocumentsLeague::PlayersPath(after) + "/" + PLAYER)["leagueId"], c.next);
    ASSERT_EQ(JoinEvents(), 1);
    EXPECT_EQ(events.back().params,
              (sky::AnalyticsParams{{"season_id", after.seasonId}, {"league_id", c.next}}));
    // The next check finds the season running.
    EXPECT_FALSE(Check());
    EXPECT_EQ(JoinEvents(), 1);
}

const EndCase END_CASES[] = {
    {"league11", 1, "league10", 15000, 300}, {"league11", 4, "league10", 3750, 75},
    {"league11", 15, "league10", 0, 0},      {"league11", 16, "league11", 0, 0},
    {"league11", 35, "league11", 0, 0},      {"league11", 36, "league12", 0, 0},
    {"league11", 50, "league12", 0, 0},      {"league1", 1, "league1", 400000, 2500},
    {"league1", 15, "league1", 0, 0},        {"league12", 1, "league11", 5000, 100},
    {"league12", 50, "league12", 0, 0},      {"league5", 1, "league4", 160000, 1600},
};

INSTANTIATE_TEST_SUITE_P(Places, LeagueSeasonEndCases, ::testing::ValuesIn(END_CASES), [](const auto& param) {
    return std::string(param.param.league) + "_place" + std::to_string(param.param.place);
});

TEST_F(LeagueSeasonEndTest, RewardIsPaidAtTheSeasonEndAndShownOnce) {
    EntryAtPlace("league12", 1);
    NextSeason();
    std::vector<std::vector<std::string>> fields;
    sky::ProfileManager::Instance().hooks.mirrorToOnlineRecord = [&](const std::vector<std::string>& f) {
        fields.push_back(f);
    };
    const int coins = sky::ProfileManager::Instance().GetCoins();
    const int crystals = sky::ProfileManager::Instance().GetCrystals();
    const auto offered = Offered();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].coins, 5000);
    EXPECT_EQ(offered[0].crystals, 100);
    // Handed out again until its dialog has been seen: a dialog cut short comes again.
    ASSERT_TRUE(Entry()->rewards);
    ASSERT_EQ(Offered().size(), 1u);
    // Paid with the settlement, before any dialog, and copied online.
    EXPECT_EQ(sky::ProfileManager::Instance().GetCoins(), coins + 5000);
    EXPECT_EQ(sky::ProfileManager::Instance().GetCrystals(), crystals + 100);
    EXPECT_EQ(fields, (std::vector<std::vector<std::string>>{{"coins"}, {"crystals"}}));

    // The main screen's dialog: a second later, with the amounts; its button only closes it.
    // Two offers that met (two main-screen visits, say) show one dialog.
    sky::layers::Install();
    sky::DialogHelper::RegisterTemplates();
    Engine().Scenes().Register("Blank", [](eng::Scene&) {});
    // A wait cut short by leaving the screen shows nothing and marks nothing seen.
    Engine().Scenes().LoadSceneNow("Blank");
    sky::LeagueRewardsDialog::Schedule(offered[0]);
    Engine().Scenes().LoadSceneNow("Blank");
    Seconds(1.2f);
    EXPECT_EQ(sky::DialogHelper::DialogCanvas().FindDescendant("OkButton"), nullptr);
    ASSERT_TRUE(Entry()->rewards);
    int closed = 0;
    sky::LeagueRewardsDialog::Schedule(offered[0], [&closed] { ++closed; });
    sky::LeagueRewardsDialog::Schedule(offered[0], [&closed] { ++closed; });
    ASSERT_EQ(events.back().name, "event_league_rewards");
    EXPECT_EQ(events.back().params,
              (sky::AnalyticsParams{
                  {"season_id", std::to_string(SEASON)}, {"league_id", "league12"}, {"position", "1"}}));
    Seconds(0.9f);
    EXPECT_EQ(sky::DialogHelper::DialogCanvas().FindDescendant("OkButton"), nullptr);
    Seconds(0.3f);
    eng::SceneObject* ok = sky::DialogHelper::DialogCanvas().FindDescendant("OkButton");
    ASSERT_NE(ok, nullptr);
    ok->GetComponent<eng::Button>()->Click();
    ok->GetComponent<eng::Button>()->Click();
    Seconds(1.0f);
    EXPECT_EQ(sky::DialogHelper::DialogCanvas().FindDescendant("OkButton"), nullptr) << "one dialog";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(sky::ProfileManager::Instance().GetCoins(), coins + 5000);
    EXPECT_EQ(sky::ProfileManager::Instance().GetCrystals(), crystals + 100);
    EXPECT_EQ(fields.size(), 2u);
    // Seen: it is handed out no more, and paid nothing more.
    EXPECT_FALSE(Entry()->rewards);
    EXPECT_TRUE(Offered().empty());
    EXPECT_EQ(sky::ProfileManager::Instance().GetCoins(), coins + 5000);
}

TEST_F(LeagueSeasonEndTest, NothingToHandOutBelowTheNinthPlace) {
    EntryAtPlace("league12", 10);
    NextSeason();
    EXPECT_TRUE(Offered().empty());
    ASSERT_TRUE(Entry()->rewards);
    EXPECT_EQ(Entry()->rewards->position, "10");
}

// --- faults mended --------------------------------------------------------------------------------

TEST_F(LeagueSeasonEndTest, AFirstJoinThatFailsStoresNothing) {
    Engine().Services().SetOffline(true);
    League().InitLeague();
    Settle();
    EXPECT_FALSE(Entry());
    EXPECT_EQ(JoinEvents(), 0);

    // A table could be made, but the player could not be added to it.
    Engine().Services().SetOffline(false);
    docs->FailNext("Set", "/players/");
    League().InitLeague();
    Settle();
    EXPECT_FALSE(Entry());
    EXPECT_EQ(JoinEvents(), 0);

    League().InitLeague();
    Settle();
    ASSERT_TRUE(Entry());
    EXPECT_EQ(JoinEvents(), 1);
}

TEST_F(LeagueSeasonEndTest, ASeasonChangeThatCannotJoinIsTriedAgain) {
    const ProfileLeague before = EntryAtPlace("league11", 3);
    const std::string bots = Stored(keys::KEY_LEAGUE_BOTS);
    NextSeason();
    docs->FailNext("Set", "/players/");
    const int coins = sky::ProfileManager::Instance().GetCoins();
    EXPECT_FALSE(Check());
    EXPECT_EQ(*Entry(), before) << "not stored as joined";
    EXPECT_EQ(sky::ProfileManager::Instance().GetCoins(), coins) << "nothing paid for an unsettled season";
    EXPECT_EQ(Stored(keys::KEY_LEAGUE_BOTS), bots) << "the finished season's bots are kept for the retry";
    EXPECT_EQ(JoinEvents(), 0);

    EXPECT_TRUE(Check());
    EXPECT_EQ(Entry()->leagueId, "league10");
    ASSERT_TRUE(Entry()->rewards);
    EXPECT_EQ(Entry()->rewards->position, "3");
    EXPECT_EQ(sky::ProfileManager::Instance().GetCoins(), coins + 15000 / 3);
    EXPECT_EQ(JoinEvents(), 1);
}

TEST_F(LeagueSeasonEndTest, AFailedReadKeepsTheSeasonsData) {
    const ProfileLeague before = EntryAtPlace("league11", 2);
    League().InitLeague();  // reads the table: the player
    Settle();
    const std::string table = Stored(keys::KEY_LEAGUE_PLAYERS);
    ASSERT_NE(table.find(PLAYER), std::string::npos);
    // A refresh that fails keeps the table read last.
    docs->FailNext("List", "/players");
    League().InitLeague();
    Settle();
    EXPECT_EQ(Stored(keys::KEY_LEAGUE_PLAYERS), table);

    NextSeason();
    const std::string bots = Stored(keys::KEY_LEAGUE_BOTS);
    docs->FailNext("List", "/players");
    EXPECT_FALSE(Check());
    EXPECT_EQ(*Entry(), before);
    EXPECT_EQ(Stored(keys::KEY_LEAGUE_PLAYERS), table);
    EXPECT_EQ(Stored(keys::KEY_LEAGUE_BOTS), bots);

    EXPECT_TRUE(Check());
    ASSERT_TRUE(Entry()->rewards);
    EXPECT_EQ(Entry()->rewards->position, "2") << "placed by the season's own numbers";
    EXPECT_EQ(Entry()->leagueId, "league10");
}

TEST_F(LeagueSeasonEndTest, SettlesFromTheRowsTheTableShows) {
    ProfileLeague entry = EntryAtPlace("league11", 1);
    sky::WriteStoredRecord(keys::KEY_LEAGUE_BOTS, std::vector<ProfileLeague>{});  // weak bots, made afresh
    // A rival with 10 wins; the store still holds the player's first numbers (its updates were
    // lost), while the player has 11 wins here.
    entry.wins = 0;
    entry.draws = 0;
    PutPlayer(entry, entry);
    PutPlayer(entry, Row("rival", 10, 0, 0));
    entry.wins = 11;
    SaveEntry(entry);
    League().InitLeague();
    Settle();
    const auto shown = Table();
    ASSERT_EQ(LeagueManager::GetPlace(shown, PLAYER), 1);

    NextSeason();
    EXPECT_TRUE(Check());
    ASSERT_TRUE(Entry()->rewards);
    EXPECT_EQ(Entry()->rewards->position, "1");
    EXPECT_EQ(Entry()->leagueWinner.value_or(""), "league11");
}

TEST_F(LeagueSeasonEndTest, TwoChecksAtOnceSettleOnce) {
    EntryAtPlace("league11", 1);
    NextSeason();
    const int coins = sky::ProfileManager::Instance().GetCoins();
    int offered = 0;
    bool tableAnswered = false;
    League().InitLeague();
    League().CheckLeagueRewards([&](const LeagueRewards&) { ++offered; });
    League().GetTableLeague([&](const auto& rows) {
        tableAnswered = true;
        EXPECT_EQ(rows.front().leagueId, "league10") << "the new season's table";
    });
    League().CheckLeagueRewards([&](const LeagueRewards&) { ++offered; });
    League().AddMatchResultToLeague(MatchResultStatus::WIN);
    Settle();
    EXPECT_EQ(Entry()->leagueId, "league10") << "moved up once, not twice";
    EXPECT_EQ(JoinEvents(), 1);
    EXPECT_EQ(offered, 2) << "both asks see the one reward, still to be seen";
    EXPECT_EQ(sky::ProfileManager::Instance().GetCoins(), coins + 15000) << "paid once";
    EXPECT_TRUE(tableAnswered);
    EXPECT_EQ(Entry()->wins, 1) << "the match counts for the new season";
}

TEST_F(LeagueSeasonEndTest, BotsGrowForTheSeasonInForceOnly) {
    // Bots all at 0 and 10 hours applied; the player with one win leads.
    ProfileLeague entry = EntryAtPlace("league12", 1);
    std::vector<ProfileLeague> bots;
    eng::Random random(5);
    for (int i = 0; i < 50; ++i)
        bots.push_back(LeagueManager::CreateBot(entry.seasonId, entry.leagueId, random));
    sky::WriteStoredRecord(keys::KEY_LEAGUE_BOTS, bots);
    sky::PlayerPrefExtension::SetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, 10);
    entry.wins = 1;
    entry.draws = 0;
    SaveEntry(entry);

    // 150 hours into the next season: the finished season's bots stand as they were shown.
    NextSeason(150 * HOUR);
    EXPECT_TRUE(Check());
    EXPECT_EQ(Entry()->rewards->position, "1");

    // The new season's bots are grown for its own 150 hours.
    const auto rows = Table();
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, -1), 150);
    EXPECT_EQ(rows.front().seasonId, std::to_string(SEASON + WEEK));
    EXPECT_GT(rows.front().GetTotalPoints(), 0);
}

TEST_F(LeagueSeasonEndTest, WeeklyRulesGrowBotsFromTheirMonday) {
    // Monday 2026-06-15, 05:30: the weekly season began 5 hours and a half ago (the current rules'
    // season began on Thursday).
    const std::int64_t monday = SEASON + 4 * DAY;
    DeviceClock().Set(monday + 5 * HOUR + 30 * MINUTE);
    ProfileLeague entry = Row(PLAYER, 0, 0, 0);
    entry.seasonId = LeagueManager::GetCurrentSeasonOld(monday);
    entry.leagueId = "league12";
    entry.tableId = "t";
    SaveEntry(entry);
    ASSERT_FALSE(League().IsNewLogic());
    EXPECT_EQ(Table().size(), 50u);
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, -1), 5);
}

TEST_F(LeagueSeasonEndTest, TheSwitchFromWeeklyRulesSettlesTwice) {
    const std::int64_t monday = SEASON + 4 * DAY;
    ProfileLeague entry = Row(PLAYER, 0, 0, 0);
    entry.seasonId = LeagueManager::GetCurrentSeasonOld(monday);
    entry.leagueId = "league12";
    entry.tableId = "t";
    SaveEntry(entry);
    DeviceClock().Set(monday + WEEK + HOUR);
    EXPECT_TRUE(Check());
    EXPECT_EQ(Entry()->seasonId, LeagueManager::GetCurrentSeasonOld(monday + WEEK))
        << "the id before the switch";
    EXPECT_TRUE(League().IsNewLogic());
    EXPECT_TRUE(Check());
    EXPECT_EQ(Entry()->seasonId, League().GetCurrentSeason());
    EXPECT_FALSE(Check());
}

void LeagueSeasonEndTest::ShowsOnlyTheNewTableAfterTheChange(bool refreshFails) {
    const ProfileLeague entry = EntryAtPlace("league12", 20);
    PutPlayer(entry, Row("lastSeason", 3, 0, 0));
    League().InitLeague();
    Settle();
    ASSERT_NE(Stored(keys::KEY_LEAGUE_PLAYERS).find("lastSeason"), std::string::npos);

    NextSeason();
    // The join counts the new table's players, then the table is read for the screens.
    if (refreshFails) docs->FailNext("List", "league/" + std::to_string(SEASON + WEEK) + "/", 2);
    const auto rows = Table();
    ASSERT_EQ(Entry()->seasonId, std::to_string(SEASON + WEEK));
    EXPECT_EQ(LeagueManager::GetPlace(rows, "lastSeason"), 0)
        << "last season's rival is not in the new table";
    EXPECT_GT(LeagueManager::GetPlace(rows, PLAYER), 0);
    EXPECT_EQ(rows.size(), 50u);
}

TEST_F(LeagueSeasonEndTest, TheNewTableIsReadBeforeItIsShown) {
    ShowsOnlyTheNewTableAfterTheChange(false);
}

TEST_F(LeagueSeasonEndTest, ATableOfLastSeasonIsNeverShownAsTheNew) {
    ShowsOnlyTheNewTableAfterTheChange(true);
}

}  // namespace
