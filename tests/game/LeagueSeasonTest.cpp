// The league's rules that need no table: the season clock under both rules and with lengths the
// settings or the store may hold, the countdown, the ladder's names, rewards by place, moves up
// and down, and the winner's badge.
#include <gtest/gtest.h>

#include <string>

#include "game/league/League.h"
#include "game/time/TimeUtils.h"
#include "support/LeagueFixture.h"

namespace {

using sky::LeagueManager;
using sky::ProfileLeague;
using Keys = sky::PlayerPrefExtension;

// Milliseconds since the Unix epoch, in UTC. The epoch's first day was a Thursday, so seven-day
// periods counted from it begin on Thursdays: 1717632000000 is exactly 2840 weeks.
constexpr std::int64_t JUNE_10_2024_NOON = 1'718'020'800'000;  // a Monday
constexpr std::int64_t JUNE_6_2024 = 1'717'632'000'000;        // the Thursday before
constexpr std::int64_t JUNE_3_2024 = 1'717'372'800'000;        // Monday 00:00 UTC

class LeagueSeasonTest : public test::LeagueFixture {};

TEST_F(LeagueSeasonTest, CurrentRulesAlignSeasonsToThursdays) {
    DeviceClock().Set(JUNE_10_2024_NOON);
    EXPECT_EQ(League().GetCurrentSeason(), std::to_string(JUNE_6_2024));
    EXPECT_EQ(League().GetEndSeasonDate(JUNE_10_2024_NOON), JUNE_6_2024 + WEEK);
    // A season holds its first millisecond and not its end: Thursday midnight already opens the
    // new season, and one millisecond earlier still belongs to the week before.
    EXPECT_EQ(League().GetCurrentSeason(JUNE_6_2024), std::to_string(JUNE_6_2024));
    EXPECT_EQ(League().GetCurrentSeason(JUNE_6_2024 - 1), std::to_string(JUNE_6_2024 - WEEK));
    // The countdown of that instant.
    EXPECT_EQ(LeagueManager::FormatLeftTime(JUNE_6_2024 + WEEK - JUNE_10_2024_NOON), "2d 12h 1m");
    // The length in force is written down by the first computation.
    EXPECT_EQ(Keys::GetInt(sky::keys::KEY_LEAGUE_CURRENT_SEASON_DURATION, -1), 10080);
}

// The remaining time is cut to whole minutes and one is added, so even 0 shows 1m. The carry runs
// on through hours and days: 59 min 30 s gives 59 + 1 = 60 minutes, shown as 1h 0m, and a day less
// one millisecond gives 1d 0h 0m.
TEST_F(LeagueSeasonTest, TheCountdownRoundsMinutesUpAndCarriesAWholeHour) {
    constexpr std::int64_t SECOND = 1000, MINUTE = 60 * SECOND;
    const struct {
        std::int64_t remaining;
        const char* shown;
    } cases[] = {
        {0, "0d 0h 1m"},
        {30 * SECOND, "0d 0h 1m"},
        {MINUTE, "0d 0h 2m"},
        {59 * MINUTE + 30 * SECOND, "0d 1h 0m"},
        {11 * HOUR + 59 * MINUTE + 30 * SECOND, "0d 12h 0m"},
        {12 * HOUR, "0d 12h 1m"},
        {DAY - 1, "1d 0h 0m"},
        {3 * DAY + 23 * HOUR + 59 * MINUTE, "4d 0h 0m"},
        {WEEK, "7d 0h 1m"},
    };
    for (const auto& c : cases) EXPECT_EQ(LeagueManager::FormatLeftTime(c.remaining), c.shown) << c.remaining;
}

// The id is the Monday's day, month and year written one after the other without padding: 3, 6 and
// 2024 give 362024.
TEST_F(LeagueSeasonTest, WeeklyRulesNameTheWeekByItsMonday) {
    // The first millisecond, one in the middle and the last of the same week must give the same
    // id, start and end.
    for (std::int64_t t : {JUNE_3_2024, JUNE_3_2024 + 3 * DAY + 5 * HOUR, JUNE_3_2024 + WEEK - 1}) {
        EXPECT_EQ(LeagueManager::GetCurrentSeasonOld(t), "362024") << t;
        EXPECT_EQ(LeagueManager::GetStartSeasonDateOld(t), JUNE_3_2024) << t;
        EXPECT_EQ(LeagueManager::GetEndSeasonDateOld(t), JUNE_3_2024 + WEEK) << t;
    }
    EXPECT_EQ(LeagueManager::GetCurrentSeasonOld(JUNE_3_2024 + WEEK), "1062024");
    // Until an entry is made or a season changes, the weekly rules are in force.
    DeviceClock().Set(JUNE_10_2024_NOON);
    EXPECT_FALSE(League().IsNewLogic());
    // With no entry yet, the id and the end come from the weekly clock and not from the Thursday
    // one: the week of 10 June ends on 17 June, two weeks after 3 June.
    EXPECT_EQ(League().GetSeasonIdInForce(), "1062024");
    EXPECT_EQ(League().GetEndSeasonDate(), JUNE_3_2024 + 2 * WEEK);
}

// One combination of setting and stored length. A usable stored value beats the setting, and a
// usable setting beats the default of 10080 minutes. A zero or negative value, or a stored text
// that is no number, falls through to the next source.
struct DurationCase {
    const char* name;
    const char* setting;  // "league_season_duration", nullptr: the default
    const char* stored;   // KEY_LEAGUE_CURRENT_SEASON_DURATION as text, nullptr: absent
    int stored_int;       // used when stored is "int"
    int minutes;          // the length in force
};
void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << c.name;
}

const DurationCase DURATIONS[] = {
    {"Default", nullptr, nullptr, 0, 10080},
    {"FromTheSetting", "1440", nullptr, 0, 1440},
    {"SettingZero", "0", nullptr, 0, 10080},
    {"SettingNegative", "-10", nullptr, 0, 10080},
    {"StoredWins", "1440", "int", 60, 60},
    {"StoredZero", "1440", "int", 0, 1440},
    {"StoredNegative", nullptr, "int", -5, 10080},
    {"StoredNotANumber", "720", "abc", 0, 720},
    // Beyond what a 32-bit period of milliseconds can hold.
    {"LongerThan32Bits", "40000", nullptr, 0, 40000},
};

class LeagueDurationTest : public test::LeagueFixture, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(LeagueDurationTest, TheLengthInForceIsAlwaysAUsableOne) {
    const DurationCase& c = GetParam();
    // Both sources are filled before the first question about the season, because that computation
    // writes down the length in force, and a stored length wins over the setting.
    if (c.setting) settings->Set("league_season_duration", c.setting);
    // The marker "int" stores a real integer, which lets a stored 0 be told from nothing stored.
    // Other text is stored as a string and stands for a damaged record.
    if (c.stored && std::string(c.stored) == "int")
        Keys::SetInt(sky::keys::KEY_LEAGUE_CURRENT_SEASON_DURATION, c.stored_int);
    else if (c.stored)
        Keys::SetString(sky::keys::KEY_LEAGUE_CURRENT_SEASON_DURATION, c.stored);
    EXPECT_EQ(League().GetCurrentSeasonDuration(), c.minutes);
    const std::int64_t period = static_cast<std::int64_t>(c.minutes) * MINUTE;
    const std::int64_t now = JUNE_10_2024_NOON;
    const std::int64_t start = League().GetStartSeasonDate(now);
    // Seasons are whole periods counted from the epoch, with start <= now < start + period. For
    // 40000 minutes (2,400,000,000 ms) 715 periods fit before this noon, so the season starts at
    // 1,716,000,000,000.
    EXPECT_EQ(start % period, 0);
    EXPECT_LE(start, now);
    EXPECT_GT(start + period, now);
    EXPECT_EQ(League().GetEndSeasonDate(now), start + period);
    EXPECT_EQ(League().GetCurrentSeason(now), std::to_string(start));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LeagueDurationTest, ::testing::ValuesIn(DURATIONS),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LeagueSeasonTest, LadderNamesAndImages) {
    const auto ladder = League().GetLeagues();
    ASSERT_EQ(ladder.size(), 12u);
    EXPECT_EQ(ladder.front().id, LeagueManager::LEAGUE_PLATINUM_1_ID);
    EXPECT_EQ(ladder.back().id, LeagueManager::START_LEAGUE_ID);
    // The ladder runs from the top league down, so index 3 is league4, the first of the gold
    // leagues.
    EXPECT_EQ(ladder[3].image, LeagueManager::LEAGUE_GOLD_1_IMAGE_PATH);
    EXPECT_EQ(ladder.front().levelTop, 0);
    EXPECT_EQ(ladder.back().levelBottom, 0);
    EXPECT_EQ(League().GetLeagueName("league1"), "Platinum League 1");
    EXPECT_EQ(League().GetLeagueName("league8"), "Silver League 2");
    EXPECT_EQ(League().GetLeagueName("league99"), "Bronze League 3");
    // Without an entry the player stands in the bottom league.
    EXPECT_EQ(League().GetCurrentLeague().id, "league12");
    // The base rewards are the settings' values at the time they are read.
    settings->Set("league_3_reward_coins", "123");
    EXPECT_EQ(League().GetLeagues()[2].rewards.coins, 123);
}

struct RewardCase {
    const char* leagueId;
    int place;
    int coins;
    int crystals;
};

// The league's base amount is divided by the place and the remainder dropped: 5000 / 3 = 1666
// coins and 100 / 3 = 33 crystals. Coins are given down to place 9, crystals down to place 4.
// Place 0 and an unknown league give nothing.
TEST_F(LeagueSeasonTest, RewardsByPlace) {
    const RewardCase cases[] = {
        {"league12", 1, 5000, 100},  {"league12", 2, 2500, 50}, {"league12", 3, 1666, 33},
        {"league12", 4, 1250, 25},   {"league12", 5, 1000, 0},  {"league12", 9, 555, 0},
        {"league12", 10, 0, 0},      {"league12", 0, 0, 0},     {"league1", 1, 400000, 2500},
        {"league1", 3, 133333, 833}, {"league99", 1, 0, 0},
    };
    for (const RewardCase& c : cases) {
        const sky::LeagueRewards r = League().GetLeagueRewards(c.leagueId, "777", c.place);
        EXPECT_EQ(r.coins, c.coins) << c.leagueId << " place " << c.place;
        EXPECT_EQ(r.crystals, c.crystals) << c.leagueId << " place " << c.place;
        // Position, season and league are filled in even when both amounts are zero, so the record
        // still tells how the season ended.
        EXPECT_EQ(r.position, std::to_string(c.place));
        EXPECT_EQ(r.seasonId, "777");
        EXPECT_EQ(r.leagueId, c.leagueId);
    }
}

struct MoveCase {
    const char* from;
    int place;
    const char* to;
};

// Places 1 to 15 move up, 16 to 35 stay and 36 onwards move down, held at both ends of the ladder.
// Place 0 moves nobody.
TEST_F(LeagueSeasonTest, MovesUpAndDownTheLadder) {
    const MoveCase cases[] = {
        {"league11", 1, "league10"},
        {"league11", 15, "league10"},
        {"league11", 16, "league11"},
        {"league11", 35, "league11"},
        {"league11", 36, "league12"},
        {"league11", 50, "league12"},
        {"league11", 0, "league11"},
        {"league1", 1, "league1"},
        {"league1", 15, "league1"},
        {"league1", 36, "league2"},
        {"league2", 1, "league1"},
        {"league12", 1, "league11"},
        {"league12", 36, "league12"},
        {"league12", 50, "league12"},
        // A table that grew past 50 players: nothing lies below the bottom league.
        {"league12", 57, "league12"},
        {"league11", 57, "league12"},
        // A damaged entry starts again at the bottom.
        {"league0", 1, "league12"},
    };
    for (const MoveCase& c : cases) {
        ProfileLeague entry;
        entry.leagueId = c.from;
        EXPECT_EQ(LeagueManager::GetNewLeagueId(entry, c.place), c.to) << c.from << " place " << c.place;
    }
}

TEST_F(LeagueSeasonTest, WinnerBadgeGoesOnlyToLowerLeagues) {
    ProfileLeague entry;
    // The same entry is used for each win, so the badge carries over from call to call and the
    // order of the calls matters.
    auto win = [&](const char* league) {
        entry.leagueId = league;
        LeagueManager::UpdateLeagueWinner(entry);
        return entry.leagueWinner.value_or("none");
    };
    EXPECT_EQ(win("league5"), "league5");
    // A win higher up leaves the badge alone, and league2 stands above league5. league9 stands
    // below it and so replaces it.
    EXPECT_EQ(win("league2"), "league5");
    EXPECT_EQ(win("league9"), "league9");
    EXPECT_EQ(LeagueManager::GetLeagueWinnerImage(entry), LeagueManager::LEAGUE_SILVER_3_IMAGE_PATH);

    // A fresh entry is needed here, since the badge won above would hide whether league1 gives
    // one.
    ProfileLeague top;
    top.leagueId = "league1";
    LeagueManager::UpdateLeagueWinner(top);
    EXPECT_FALSE(top.leagueWinner) << "a first-ever win of the top league gives no badge";
    EXPECT_EQ(LeagueManager::GetLeagueWinnerImage(top), LeagueManager::NO_BADGE_IMAGE_PATH);
}

}  // namespace
