#pragma once
// One row of the online leaderboard as the game shows it, and the names kept for matchmaking.
//
// Every entry on the board was written by some player's game, so a row is checked before it is
// shown (the board itself is left as it is):
// - the name is cut to NAME_CHARACTER_LIMIT characters; bytes that are not UTF-8 become U+FFFD
//   and control characters (line breaks included) a space, so a row stays one line. Markup tags
//   stay in the text as they are: labels that show names draw them as plain text;
// - a character the game cannot draw (or none) shows as "1-1";
// - an entry whose "wins", "draws" or "loses" is not a non-negative 32-bit integer is no row at
//   all: it is skipped with a log line naming its key.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/core/StoredRecord.h"

namespace sky {

struct LeaderboardUIEntity {
    static constexpr const char* DEFAULT_CHARACTER = "1-1";
    /// Names are as long as the settings screen lets a player make one.
    static constexpr std::size_t NAME_CHARACTER_LIMIT = 11;

    /// The entry's key on the board: the player's profile id.
    std::string userId;
    std::string username;
    std::string userCharacter = DEFAULT_CHARACTER;
    int wins = 0;
    int draws = 0;
    int loses = 0;
    /// 3 a win, 1 a draw (64-bit: three times the largest count does not fit 32 bits).
    std::int64_t totalPoints = 0;

    /// Board order: negative when this row ranks above `other` (more points, then more wins),
    /// positive when below, 0 when they tie.
    int CompareTo(const LeaderboardUIEntity& other) const;
    /// wins / matches in percent, see WinRatePercent.
    int GetWinRatePercent() const { return WinRatePercent(wins, draws, loses); }

    /// The row of the entry `value` stored under `key`, checked as described at the top; nullopt
    /// (logged) when the entry is no map or its counts are not valid.
    static std::optional<LeaderboardUIEntity> FromEntry(const std::string& key, const nlohmann::json& value);

    /// wins / (wins + draws + loses) rounded to two decimals, halves to the even neighbour, as
    /// a whole percentage (0.125 -> 12, 0.375 -> 38); 0 without matches.
    static int WinRatePercent(std::int64_t wins, std::int64_t draws, std::int64_t loses);
    /// A name fit to show: cut and cleaned as described at the top.
    static std::string DisplayName(const std::string& name);
    /// Whether the game can draw the character "type-head" (types 1 to 3 and their heads).
    static bool IsKnownCharacter(const std::string& characterId);
};

/// "KEY_LEADERBOARD_NAMES": the board's names in board order, where matchmaking picks opponent
/// names from.
struct LeaderboardNamesList {
    std::vector<std::string> list;
};

void to_json(RecordJson& j, const LeaderboardNamesList& v);
void from_json(const RecordJson& j, LeaderboardNamesList& v);

}  // namespace sky
