#pragma once
// Who may read and write what:
//
// Documents
// - "users"/<id>: read and written only by the player <id>. Known fields are checked (names,
//   counters, times); the document's "id", when present, is the caller's.
// - "league"/<season>/<league>/<table>: readable by every signed-in player; created (by add, or
//   set on a new id) with exactly "isCompleted" = false, "leagueId" and "seasonId" equal to the
//   path's, and "createdAt"; afterwards only "isCompleted" may change, and only to true; never
//   deleted.
// - ".../<table>/players/<id>": readable by every signed-in player; written only by the player
//   <id>, only in a table that exists, only with the fields of a league entry.
// Realtime database
// - "leaderboard" and "last_top_score": readable by every signed-in player.
// - "leaderboard": a write may set only the caller's own entry, whose wins, draws and losses
//   equal those of the caller's "users" document; it may remove one other entry, together with
//   setting its own, only when the board is at capacity and that entry has no more points than
//   the caller (a player with the weakest entry's points may push it out); a new
//   entry may not take the board past its capacity.
// - "last_top_score": only set, to the real fewest points of a full board.
// Everything else is refused (403).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/Validation.h"

namespace srv {

// --- documents -------------------------------------------------------------------------------

enum class DocKind { User, Table, Player };

struct DocPath {
    DocKind kind;
    std::vector<std::string> segments;
    std::string path;    ///< segments joined with '/'
    std::string parent;  ///< the collection's path
    std::string id;      ///< the last segment
};

/// The document at `segments`, or ApiError 403 for a path no rule allows (400 when it is not a
/// document path at all).
DocPath ClassifyDocument(const std::vector<std::string>& segments);
/// The collection at `segments` may be listed or queried (league tables, table players).
void CheckCollectionRead(const std::vector<std::string>& segments);
void CheckDocumentRead(const std::string& uid, const DocPath& doc);
/// Refuses at once a write to a document only another player may write.
void CheckDocumentOwner(const std::string& uid, const DocPath& doc);
/// `before` and `after` are the stored fields before and after the write; null when absent
/// (an `after` of null deletes). `tableExists` answers for a player document's table.
void CheckDocumentWrite(const std::string& uid, const DocPath& doc, const Json& before, const Json& after,
                        const std::function<bool(const std::string& tablePath)>& tableExists);

// --- realtime database -----------------------------------------------------------------------

inline constexpr const char* LEADERBOARD = "leaderboard";
inline constexpr const char* LAST_TOP_SCORE = "last_top_score";

void CheckRealtimeRead(const std::vector<std::string>& segments);
/// The top-level nodes a write may touch.
void CheckRealtimeWritable(const std::vector<std::string>& segments);

/// Points of a leaderboard entry or of a "users" document's statistics: 3 x wins + draws.
std::int64_t Points(const Json& stats);

struct EntryChange {
    std::string id;
    Json before;  ///< null when absent
    Json after;   ///< null when removed
};

/// `countBefore` entries on the board before the write; `userStats` the caller's "statistics"
/// (null when the caller has no "users" document).
void CheckLeaderboardWrite(const std::string& uid, const std::vector<EntryChange>& changes,
                           std::int64_t countBefore, std::int64_t capacity, const Json& userStats);
/// `boardMin` is the fewest points on the board, unset when it is empty.
void CheckLastTopScore(const Json& value, std::int64_t boardCount, std::optional<std::int64_t> boardMin,
                       std::int64_t capacity);

}  // namespace srv
