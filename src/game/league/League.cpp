/*
 * Keeps the league ladder as a compile-time table and makes League objects from it on request.
 * Ladder and Find both go through Build, which joins a table row with the rewards the remote
 * settings hold at that moment. A row's position has meaning: IndexOf returns it and the reward
 * lookup is derived from it, so reordering rows changes ranks and rewards.
 */
#include "game/league/League.h"

#include <array>

#include "game/settings/RemoteConfigManger.h"

namespace sky {

namespace {

// Holds only pointers and ints so that the table can be constexpr; Build copies the text into the
// League's own strings.
struct Row {
    const char* id;
    const char* nameStringKey;
    int nameNumber;
    const char* image;
    int levelTop;
    int levelBottom;
};

// The size is explicit: an extra row does not compile, but a missing one would leave a null `id`
// for IndexOf to compare with.
constexpr std::array<Row, 12> LADDER = {{
    {"league1", "string_platinum_league", 1, "UI/League/ic_platinum_1", 0, 15},
    {"league2", "string_platinum_league", 2, "UI/League/ic_platinum_2", 15, 15},
    {"league3", "string_platinum_league", 3, "UI/League/ic_platinum_3", 15, 15},
    {"league4", "string_gold_league", 1, "UI/League/ic_gold_1", 15, 15},
    {"league5", "string_gold_league", 2, "UI/League/ic_gold_2", 15, 15},
    {"league6", "string_gold_league", 3, "UI/League/ic_gold_3", 15, 15},
    {"league7", "string_silver_league", 1, "UI/League/ic_silver_1", 15, 15},
    {"league8", "string_silver_league", 2, "UI/League/ic_silver_2", 15, 15},
    {"league9", "string_silver_league", 3, "UI/League/ic_silver_3", 15, 15},
    {"league10", "string_bronze_league", 1, "UI/League/ic_bronze_1", 15, 15},
    {"league11", "string_bronze_league", 2, "UI/League/ic_bronze_2", 15, 15},
    {"league12", "string_bronze_league", 3, "UI/League/ic_bronze_3", 15, 0},
}};

// `index` is not checked here; callers must pass one below LADDER.size().
League Build(std::size_t index) {
    const Row& row = LADDER[index];
    const RemoteConfigManger& settings = RemoteConfigManger::Instance();
    League league;
    league.id = row.id;
    league.nameStringKey = row.nameStringKey;
    league.nameNumber = row.nameNumber;
    league.image = row.image;
    league.levelTop = row.levelTop;
    league.levelBottom = row.levelBottom;
    // Reward numbers start at 1, so index 0, "league1", asks for number 1.
    const int number = static_cast<int>(index) + 1;
    league.rewards.coins = settings.GetLeagueRewardCoins(number);
    league.rewards.crystals = settings.GetLeagueRewardCrystals(number);
    return league;
}

}  // namespace

std::vector<League> League::Ladder() {
    std::vector<League> ladder;
    ladder.reserve(LADDER.size());
    for (std::size_t i = 0; i < LADDER.size(); ++i) ladder.push_back(Build(i));
    return ladder;
}

int League::IndexOf(std::string_view id) {
    for (std::size_t i = 0; i < LADDER.size(); ++i)
        if (id == LADDER[i].id) return static_cast<int>(i);
    return -1;
}

std::optional<League> League::Find(std::string_view id) {
    const int index = IndexOf(id);
    // Tested before the cast, which would turn -1 into a huge index.
    if (index < 0) return std::nullopt;
    return Build(static_cast<std::size_t>(index));
}

// A new field of Table is not stored until it is listed here.
SKY_STORED_RECORD(Table, isCompleted, leagueId, createdAt, seasonId)

}  // namespace sky
