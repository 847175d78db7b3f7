#pragma once
// The player's entry in a league table (also an opponent's or a bot's entry), kept inside the
// profile under "league" and, field for field, in the league's online tables. Only the record
// lives here; the league's rules come with the league itself.

#include <cstdint>
#include <optional>
#include <string>

#include "game/core/StoredRecord.h"

namespace sky {

/// The reward of a finished season, waiting to be handed out.
struct LeagueRewards {
    int coins = 0;
    int crystals = 0;
    std::string leagueId;
    /// The decimal place in the table; "0" when there was none.
    std::string position;
    std::string seasonId;

    bool operator==(const LeagueRewards&) const = default;
};

struct ProfileLeague {
    /// The player's profile id; a bot's is "bot" followed by five digits.
    std::string id;
    std::string seasonId;
    /// "league1" (top) ... "league12" (bottom).
    std::string leagueId;
    /// The table document the entry was added to.
    std::string tableId;
    std::string name;
    int wins = 0;
    int draws = 0;
    int loses = 0;
    /// Own score minus the opponent's, summed over the season's matches.
    int goalDifference = 0;
    /// League points earned after matches on top of 3 a win and 1 a draw.
    int bonusPoints = 0;
    /// The character shown next to the name.
    std::string characterId = "1-1";
    /// Kept in the local JSON only, never in the online tables.
    std::optional<LeagueRewards> rewards;
    /// The league whose winner's badge the entry shows.
    std::optional<std::string> leagueWinner;

    /// 3 a win, 1 a draw, plus the bonus points.
    int GetTotalPoints() const { return 3 * wins + draws + bonusPoints; }
    /// Table order, best first: negative when this entry ranks above `other` (more points, then
    /// the greater goal difference), 0 when they tie.
    int CompareTo(const ProfileLeague& other) const;

    bool operator==(const ProfileLeague&) const = default;
};

void to_json(RecordJson& j, const LeagueRewards& v);
void from_json(const RecordJson& j, LeagueRewards& v);
void to_json(RecordJson& j, const ProfileLeague& v);
void from_json(const RecordJson& j, ProfileLeague& v);

}  // namespace sky
