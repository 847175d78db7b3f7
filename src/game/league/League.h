#pragma once
// The fixed ladder of the twelve leagues, top first, and the table documents the players of one
// season and league share.
//
//   const auto& ladder = sky::League::Ladder();        // ladder[0] is "league1", platinum 1
//   const sky::League* bronze3 = sky::League::Find("league12");
//
// Promotion and relegation places: the first `levelTop` places of a table go up one league, the
// last `levelBottom` of the 50 places go down one; "league1" has no promotion places and
// "league12" no relegation places.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/StoredRecord.h"
#include "game/profile/ProfileLeague.h"

namespace sky {

struct League {
    std::string id;
    std::string nameStringKey;
    int nameNumber = 0;
    std::string image;
    int levelTop = 0;
    int levelBottom = 0;
    /// The base coins and crystals a first place earns (the other places earn a share).
    LeagueRewards rewards;

    /// The ladder with each league's base rewards as the remote settings give them now. The
    /// settings are read at every call rather than kept: the ladder may be needed before the
    /// start-up fetch has brought the server's values.
    static std::vector<League> Ladder();
    /// The ladder row of `id`, rewards read now; nullopt for an id not in the ladder.
    static std::optional<League> Find(std::string_view id);
    /// 0 for "league1" ... 11 for "league12"; -1 for an id not in the ladder.
    static int IndexOf(std::string_view id);
};

/// One table of a season and league in the document database: up to 50 players (more when
/// several joined at the same moment), who are documents of their own under it.
struct Table {
    /// The document's id; not one of its fields.
    std::string id;
    bool isCompleted = false;
    std::string leagueId;
    /// Device clock, milliseconds since 1970.
    std::int64_t createdAt = 0;
    std::string seasonId;
};

/// The four fields of the document (never the id), in this order.
void to_json(RecordJson& j, const Table& v);
void from_json(const RecordJson& j, Table& v);

}  // namespace sky
