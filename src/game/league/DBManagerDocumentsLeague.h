#pragma once
// The league's documents in the document database (eng::DocumentDatabase, embedded or
// skyrally-server's; the same calls either way):
//
//   "league"/<seasonId>/<leagueId>/<tableId>               a Table: isCompleted, leagueId, createdAt,
//   seasonId "league"/<seasonId>/<leagueId>/<tableId>/"players"/<id> a ProfileLeague without its rewards
//   "users"/<profile id>, field "league"                   the player's own copy of the entry
//
// Bots never reach the database; they live on each device (LeagueManager).
//
// Every operation with an answer gives it exactly once, on the main thread, also when the
// database fails (then null, false or an empty result as each says), so a caller waiting for it
// always goes on. The writes without an answer are not verified; their failures are logged.
//
// What is read of other players is checked before anyone sees it: the entry's id, season, league
// and table are those of its path, its name is plain printable text of at most
// MAX_NAME_CHARACTERS characters, its counters are capped so that no sum of them overflows, and
// its badge is a league of the ladder or none.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/league/League.h"
#include "game/profile/ProfileLeague.h"

namespace sky {

/// Changed fields of an entry, by their document names ("wins", "goalDifference", ...), in the
/// order they were changed. The player's own document takes the first one.
using LeagueChanges = std::vector<std::pair<std::string, nlohmann::json>>;

class DBManagerDocumentsLeague {
public:
    static constexpr const char* LEAGUE_COLLECTION = "league";
    static constexpr const char* PLAYERS_COLLECTION = "players";
    static constexpr const char* USERS_COLLECTION = "users";
    static constexpr const char* IS_COMPLETED_FIELD = "isCompleted";
    static constexpr const char* LEAGUE_FIELD = "league";
    /// A table that holds this many players after a join is marked completed.
    static constexpr int TABLE_PLAYERS_TO_COMPLETE = 50;
    /// Names read from the tables are cut to this many characters.
    static constexpr int MAX_NAME_CHARACTERS = 24;
    /// Counters read from the tables are held within these bounds (a season of real matches stays
    /// far below), so that 3 x wins + draws + bonus points always fits an int.
    static constexpr int MAX_COUNTER = 1'000'000;
    static constexpr int MAX_GOAL_DIFFERENCE = 10'000'000;

    static DBManagerDocumentsLeague& Instance();

    /// Some table of that season and league whose "isCompleted" is false (the first the query
    /// answers that really is open), with its id; nullopt when there is none or the query fails.
    void GetNotCompletedTable(const std::string& seasonId, const std::string& leagueId,
                              std::function<void(std::optional<Table> table)> doNextAction);
    /// Adds the table with its four fields; answers it with the new document's id, or nullopt
    /// when it could not be added.
    void CreateTable(const Table& table, std::function<void(std::optional<Table> table)> resultAction);
    /// Writes the entry whole as a player of the table, then counts the table's players and marks
    /// it completed at 50 or more. `added` tells whether the entry was written; only then is the
    /// player in the table.
    void AddPlayerToLeague(const ProfileLeague& profileLeague, const Table& table,
                           std::function<void(bool added)> doNextAction);
    /// Every player of the entry's table (the player's own entry among them), checked as above;
    /// an empty list for an empty table; nullopt when the read fails.
    void GetPlayersLeague(const ProfileLeague& profileLeague,
                          std::function<void(std::optional<std::vector<ProfileLeague>> players)> result);
    /// Writes the changed fields into the entry's player document in its table, and the first of
    /// them as "league.<field>" into the player's own document.
    void UpdateProfileLeagueData(const ProfileLeague& profileLeague, const LeagueChanges& data);
    /// Writes the whole entry (without its rewards) as "league" of the player's own document.
    void SaveProfileLeague(const ProfileLeague& profileLeague);

    /// "league/<seasonId>/<leagueId>".
    static std::string TablesPath(const std::string& seasonId, const std::string& leagueId);
    /// "league/<seasonId>/<leagueId>/<tableId>/players".
    static std::string PlayersPath(const ProfileLeague& profileLeague);
    /// The entry as its documents hold it: every field but `rewards`.
    static nlohmann::json EntryDocument(const ProfileLeague& profileLeague);
    /// A player document of that season's, league's and table's players, read and checked as
    /// described above.
    static ProfileLeague ReadPlayer(const std::string& documentId, const nlohmann::json& fields,
                                    const std::string& seasonId, const std::string& leagueId,
                                    const std::string& tableId);
    /// A name as other players may show it: valid UTF-8 without control characters or angle
    /// brackets, at most MAX_NAME_CHARACTERS characters; "Player" when nothing is left.
    static std::string PlainName(const std::string& name);

private:
    DBManagerDocumentsLeague() = default;
};

}  // namespace sky
