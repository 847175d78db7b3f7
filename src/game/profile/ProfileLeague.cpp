/*
 * Ranks league entries and converts them to and from JSON. CompareTo derives both totals from the
 * stored counters on each call, so no total is saved that could drift from them. The two
 * conversions mirror each other key by key, so a renamed or added field must change in both to
 * survive a save and load.
 */
#include "game/profile/ProfileLeague.h"

namespace sky {

int ProfileLeague::CompareTo(const ProfileLeague& other) const {
    const int points = GetTotalPoints();
    const int otherPoints = other.GetTotalPoints();
    // 3 wins and 1 draw tie with 2 wins, 3 draws and 1 bonus point at 10 points, so goal
    // difference decides.
    if (points != otherPoints) return points > otherPoints ? -1 : 1;
    if (goalDifference != other.goalDifference) return goalDifference > other.goalDifference ? -1 : 1;
    return 0;
}

SKY_STORED_RECORD(LeagueRewards, coins, crystals, leagueId, position, seasonId)

void to_json(RecordJson& j, const ProfileLeague& v) {
    j = RecordJson::object();
    j["id"] = v.id;
    j["seasonId"] = v.seasonId;
    j["leagueId"] = v.leagueId;
    j["tableId"] = v.tableId;
    j["name"] = v.name;
    j["wins"] = v.wins;
    j["draws"] = v.draws;
    j["loses"] = v.loses;
    j["goalDifference"] = v.goalDifference;
    j["bonusPoints"] = v.bonusPoints;
    j["characterId"] = v.characterId;
    // An absent optional is written as an explicit null, so the key is present either way.
    j["rewards"] = v.rewards ? RecordJson(*v.rewards) : RecordJson(nullptr);
    j["leagueWinner"] = v.leagueWinner ? RecordJson(*v.leagueWinner) : RecordJson(nullptr);
}

void from_json(const RecordJson& j, ProfileLeague& v) {
    record::Field(j, "id", v.id);
    record::Field(j, "seasonId", v.seasonId);
    record::Field(j, "leagueId", v.leagueId);
    record::Field(j, "tableId", v.tableId);
    record::Field(j, "name", v.name);
    record::Field(j, "wins", v.wins);
    record::Field(j, "draws", v.draws);
    record::Field(j, "loses", v.loses);
    record::Field(j, "goalDifference", v.goalDifference);
    record::Field(j, "bonusPoints", v.bonusPoints);
    record::Field(j, "characterId", v.characterId);
    record::Field(j, "rewards", v.rewards);
    record::Field(j, "leagueWinner", v.leagueWinner);
}

}  // namespace sky
