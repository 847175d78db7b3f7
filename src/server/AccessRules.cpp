/*
 * Decides whether one request may go ahead: a check that returns has agreed, and one that objects
 * leaves through Forbidden or BadRequest. The code after an objection relies on those calls not
 * returning, since it often dereferences what was just tested. Document requests start at
 * ClassifyDocument, whose DocPath the other document checks take; they index its segments without
 * testing the length again. Realtime requests are checked first by path, then by content in
 * CheckLeaderboardWrite and CheckLastTopScore. Nothing is stored or fetched here: callers pass in
 * the state before and after the write.
 */
#include "server/AccessRules.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace srv {
namespace {

constexpr std::array<const char*, 7> USER_COUNTERS = {"coins",      "crystals",     "energy_drinks", "level",
                                                      "experience", "skill_points", "fans"};
// Looser than the counters: each of these may be null, a time or a short text.
constexpr std::array<const char*, 3> USER_TIMES_AND_IDS = {"created_at", "last_online", "fb_id"};
// Shared by the "league" map of a user document and by a player's league entry. "goalDifference"
// is left out because it may be negative and is checked with IsInt32 instead.
constexpr std::array<const char*, 4> ENTRY_COUNTERS = {"wins", "draws", "loses", "bonusPoints"};
constexpr std::array<const char*, 3> STAT_COUNTERS = {"wins", "draws", "loses"};

// Joins the first `count` segments, which must not exceed their number. {"league", "7", "league3",
// "t1"} with a count of 3 gives "league/7/league3".
std::string Join(const std::vector<std::string>& segments, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += '/';
        out += segments[i];
    }
    return out;
}

// The id stays text and is never converted, so twenty digits cannot overflow anything, and "7" and
// "07" are two different seasons.
bool IsSeasonId(std::string_view s) {
    return !s.empty() && s.size() <= 20 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Refusing a leading zero leaves each league a single spelling: "league1" passes, "league01" does
// not. "league12" is read as 1, then 12, and accepted; "league13" fails the final range test.
bool IsLeagueId(std::string_view s) {
    if (s.substr(0, 6) != "league") return false;
    const auto n = s.substr(6);
    // At most two characters get through, so `v` cannot exceed 99 in the loop below.
    if (n.empty() || n.size() > 2 || n[0] == '0') return false;
    int v = 0;
    for (char c : n) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 12;
}

bool IsId(std::string_view s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// Checks as many of the season, league and table segments as the path has, so collection and
// document paths can share it. The caller must have made sure of at least two segments and of what
// s[0] is.
void CheckLeagueSegments(const std::vector<std::string>& s) {
    if (!IsSeasonId(s[1])) Forbidden("a season id is decimal digits");
    if (s.size() > 2 && !IsLeagueId(s[2])) Forbidden("a league id is league1 ... league12");
    if (s.size() > 3 && !IsId(s[3])) Forbidden("a table id is letters and digits");
}

// Null means that the field is absent or that `doc` is no object. A field holding JSON null still
// gives a pointer, so callers that accept null test for it themselves. The pointer leads into
// `doc` and lasts only as long as that is unchanged.
const Json* Field(const Json& doc, const char* name) {
    if (!doc.is_object()) return nullptr;
    auto it = doc.find(name);
    return it == doc.end() ? nullptr : &*it;
}

// Checks only the fields it knows, and only when they are present; other fields pass unexamined,
// unlike in CheckPlayerDocument.
void CheckUserDocument(const std::string& uid, const Json& doc) {
    // An "id" that is not a string never equals `uid`, so a wrong type is refused here too.
    if (const Json* id = Field(doc, "id"); id && *id != uid) Forbidden("\"id\" must be the caller's id");
    if (const Json* name = Field(doc, "username"); name && !IsName(*name))
        BadRequest("\"username\" is not a valid name");
    for (const char* key : USER_COUNTERS)
        if (const Json* v = Field(doc, key); v && !IsCounter(*v))
            BadRequest(std::string("\"") + key + "\" must be a non-negative 32-bit integer");
    for (const char* key : USER_TIMES_AND_IDS)
        if (const Json* v = Field(doc, key); v && !v->is_null() && !IsTime(*v) && !IsShortText(*v, 128))
            BadRequest(std::string("\"") + key + "\" is not valid");
    if (const Json* stats = Field(doc, "statistics")) {
        if (!stats->is_object()) BadRequest("\"statistics\" must be a map");
        for (const char* key : STAT_COUNTERS)
            if (const Json* v = Field(*stats, key); v && !IsCounter(*v))
                BadRequest(std::string("\"statistics.") + key + "\" must be a non-negative 32-bit integer");
    }
    if (const Json* skin = Field(doc, "skin")) {
        if (!skin->is_object()) BadRequest("\"skin\" must be a map");
        // Integers are accepted as well as texts, although the message names only texts.
        for (const auto& v : *skin)
            if (!IsShortText(v, 64) && !IsInt32(v)) BadRequest("skin ids are short texts");
    }
    // A null "league" is treated like a missing one.
    if (const Json* league = Field(doc, "league"); league && !league->is_null()) {
        if (!league->is_object()) BadRequest("\"league\" must be a map");
        if (const Json* name = Field(*league, "name"); name && !IsName(*name))
            BadRequest("\"league.name\" is not a valid name");
        for (const char* key : ENTRY_COUNTERS)
            if (const Json* v = Field(*league, key); v && !IsCounter(*v))
                BadRequest(std::string("\"league.") + key + "\" must be a non-negative 32-bit integer");
        if (const Json* gd = Field(*league, "goalDifference"); gd && !IsInt32(*gd))
            BadRequest("\"league.goalDifference\" must be a 32-bit integer");
    }
}

// Needs a path of kind Player, since segments 1 to 3 are compared with the fields. Any subset of
// the allowed fields will do: none is required here.
void CheckPlayerDocument(const std::string& uid, const DocPath& doc, const Json& fields) {
    static const std::vector<std::string> allowed = {
        "id",    "seasonId", "leagueId",       "tableId",     "name",        "wins",
        "draws", "loses",    "goalDifference", "bonusPoints", "characterId", "leagueWinner"};
    // A closed list: one unknown key refuses the whole write. A new field of a league entry must
    // be added to `allowed` first.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            BadRequest("\"" + it.key() + "\" is not a field of a league entry");
    const auto& s = doc.segments;
    if (const Json* v = Field(fields, "id"); v && *v != uid) Forbidden("\"id\" must be the caller's id");
    if (const Json* v = Field(fields, "seasonId"); v && *v != s[1])
        BadRequest("\"seasonId\" differs from the path");
    if (const Json* v = Field(fields, "leagueId"); v && *v != s[2])
        BadRequest("\"leagueId\" differs from the path");
    if (const Json* v = Field(fields, "tableId"); v && *v != s[3])
        BadRequest("\"tableId\" differs from the path");
    if (const Json* v = Field(fields, "name"); v && !IsName(*v)) BadRequest("\"name\" is not a valid name");
    for (const char* key : ENTRY_COUNTERS)
        if (const Json* v = Field(fields, key); v && !IsCounter(*v))
            BadRequest(std::string("\"") + key + "\" must be a non-negative 32-bit integer");
    if (const Json* v = Field(fields, "goalDifference"); v && !IsInt32(*v))
        BadRequest("\"goalDifference\" must be a 32-bit integer");
    if (const Json* v = Field(fields, "characterId"); v && !IsShortText(*v, 64))
        BadRequest("\"characterId\" is not valid");
    if (const Json* v = Field(fields, "leagueWinner"); v && !v->is_null() && !IsShortText(*v, 64))
        BadRequest("\"leagueWinner\" is not valid");
}

void CheckTableDocument(const DocPath& doc, const Json& before, const Json& after) {
    if (after.is_null()) Forbidden("league tables are never deleted");
    if (before.is_null()) {
        // The size and the four lookups below work together: the size keeps out extra fields, the
        // lookups keep out four fields with other names.
        if (after.size() != 4)
            Forbidden("a table is created with exactly isCompleted, leagueId, createdAt, seasonId");
        const Json* completed = Field(after, "isCompleted");
        const Json* league = Field(after, "leagueId");
        const Json* created = Field(after, "createdAt");
        const Json* season = Field(after, "seasonId");
        if (!completed || !league || !created || !season)
            Forbidden("a table is created with exactly isCompleted, leagueId, createdAt, seasonId");
        if (*completed != false) Forbidden("a table is created open (isCompleted false)");
        if (*league != doc.segments[2] || *season != doc.segments[1])
            Forbidden("a table's ids are those of its path");
        if (!IsTime(*created)) BadRequest("\"createdAt\" must be a time in milliseconds");
        return;
    }
    // Only isCompleted may change, and only from false to true.
    Json a = after;
    // Copies, because the flag is erased from both so that the rest can be compared as a whole. A
    // field added, dropped or altered makes them differ.
    Json b = before;
    // A missing flag reads as null. Writing the same flag again passes, and so does false to true;
    // true to false, or null to true, is refused.
    const Json wasCompleted = b.value("isCompleted", Json());
    const Json isCompleted = a.value("isCompleted", Json());
    a.erase("isCompleted");
    b.erase("isCompleted");
    if (a != b) Forbidden("only a table's isCompleted may change");
    if (wasCompleted != isCompleted && !(wasCompleted == false && isCompleted == true))
        Forbidden("isCompleted only goes from false to true");
}

}  // namespace

// Document paths alternate collection and id, so their length is even.
// "league/7/league3/t1/players/u1" becomes a Player with the id "u1" and a parent ending in
// "/players". The User kind set at first is only a starting value: each accepted branch sets its
// own.
DocPath ClassifyDocument(const std::vector<std::string>& s) {
    if (s.empty() || s.size() % 2 != 0) BadRequest("not a document path");
    DocPath doc{DocKind::User, s, Join(s, s.size()), Join(s, s.size() - 1), s.back()};
    if (s.size() == 2 && s[0] == "users") {
        doc.kind = DocKind::User;
    } else if (s.size() == 4 && s[0] == "league") {
        CheckLeagueSegments(s);
        doc.kind = DocKind::Table;
    } else if (s.size() == 6 && s[0] == "league" && s[4] == "players") {
        CheckLeagueSegments(s);
        if (!IsId(s[5])) Forbidden("a player id is letters and digits");
        doc.kind = DocKind::Player;
    } else {
        Forbidden("no access to this document");
    }
    return doc;
}

void CheckCollectionRead(const std::vector<std::string>& s) {
    if (s.size() == 3 && s[0] == "league") {
        CheckLeagueSegments(s);
        return;
    }
    if (s.size() == 5 && s[0] == "league" && s[4] == "players") {
        CheckLeagueSegments(s);
        return;
    }
    // Reached only by paths that matched neither form above. An even length, zero included, gives
    // 400; an odd one such as "users" gives 403, so user documents cannot be listed.
    if (s.size() % 2 == 0) BadRequest("not a collection path");
    Forbidden("no access to this collection");
}

void CheckDocumentRead(const std::string& uid, const DocPath& doc) {
    if (doc.kind == DocKind::User && doc.id != uid) Forbidden("another player's document");
}

void CheckDocumentWrite(const std::string& uid, const DocPath& doc, const Json& before, const Json& after,
                        const std::function<bool(const std::string&)>& tableExists) {
    switch (doc.kind) {
        case DocKind::User:
            if (doc.id != uid) Forbidden("another player's document");
            // Deleting one's own user document is allowed and has no fields to check.
            if (!after.is_null()) CheckUserDocument(uid, after);
            return;
        case DocKind::Table:
            CheckTableDocument(doc, before, after);
            return;
        case DocKind::Player:
            if (doc.id != uid) Forbidden("another player's league entry");
            if (after.is_null()) Forbidden("league entries are not deleted");
            CheckPlayerDocument(uid, doc, after);
            // The table is looked up only for a new entry, and only after every other check has
            // passed. The first four segments are the table's path.
            if (before.is_null() && !tableExists(Join(doc.segments, 4))) Forbidden("no such league table");
            return;
    }
}

// --- realtime --------------------------------------------------------------------------------

void CheckRealtimeRead(const std::vector<std::string>& s) {
    if (s.empty()) Forbidden("the root is not readable");
    // Anything below the leaderboard is open too, but "last_top_score" only as the node itself.
    if (s[0] == LEADERBOARD || (s[0] == LAST_TOP_SCORE && s.size() == 1)) return;
    Forbidden("no access to this node");
}

void CheckRealtimeWritable(const std::vector<std::string>& s) {
    if (s.empty()) Forbidden("the root is not writable");
    if (s[0] == LEADERBOARD || (s[0] == LAST_TOP_SCORE && s.size() == 1)) return;
    Forbidden("no access to this node");
}

// A missing or non-integer count is taken as 0, and so is everything when `stats` is null. 5 wins
// and 2 draws give 3 * 5 + 2 = 17.
std::int64_t Points(const Json& stats) {
    auto count = [&](const char* key) -> std::int64_t {
        const Json* v = Field(stats, key);
        return v && v->is_number_integer() ? v->get<std::int64_t>() : 0;
    };
    return 3 * count("wins") + count("draws");
}

// Sorts the changes into the caller's own entry and at most one removal, checks the caller's
// entry, then the removal, and last the size of the board.
void CheckLeaderboardWrite(const std::string& uid, const std::vector<EntryChange>& changes,
                           std::int64_t countBefore, std::int64_t capacity, const Json& userStats) {
    const EntryChange* own = nullptr;
    const EntryChange* removed = nullptr;
    std::int64_t added = 0;
    for (const auto& c : changes) {
        if (c.id == uid) {
            own = &c;
            continue;
        }
        if (!c.after.is_null()) Forbidden("only the caller's own leaderboard entry may be set");
        // Skipped before `removed` is set, so that it neither uses up the one removal nor lowers
        // the count below.
        if (c.before.is_null()) continue;  // removing what is not there changes nothing
        if (removed) Forbidden("only one other entry may be removed");
        removed = &c;
    }
    if (own) {
        const Json& e = own->after;
        if (e.is_null()) Forbidden("a leaderboard entry is not removed by its owner");
        if (!e.is_object()) BadRequest("a leaderboard entry is a map");
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k != "username" && k != "user_character" && k != "wins" && k != "draws" && k != "loses")
                BadRequest("\"" + k + "\" is not a field of a leaderboard entry");
        }
        if (!IsName(e.value("username", Json()))) BadRequest("\"username\" is not a valid name");
        if (e.contains("user_character") && !IsShortText(e["user_character"], 64))
            BadRequest("\"user_character\" is not valid");
        // Here all three counters are required: a missing one reads as null and is put to the same
        // test. This must come before the comparison below, where e[key] on a const object needs
        // the key to exist.
        for (const char* key : STAT_COUNTERS)
            if (!IsCounter(e.value(key, Json())))
                BadRequest(std::string("\"") + key + "\" must be a non-negative 32-bit integer");
        if (!userStats.is_object() && !userStats.is_null())
            Forbidden("the caller's statistics are not readable");
        for (const char* key : STAT_COUNTERS) {
            const Json* mine = Field(userStats, key);
            // Without a user document each expected count is 0, so only an entry with all zeros
            // passes.
            const std::int64_t expected = mine && mine->is_number_integer() ? mine->get<std::int64_t>() : 0;
            if (e[key].get<std::int64_t>() != expected)
                Forbidden("the entry's results differ from the caller's own statistics");
        }
        if (own->before.is_null()) ++added;
    }
    if (removed) {
        // Also guards the use of `own->after` two lines down.
        if (!own) Forbidden("an entry is removed only to make room for the caller's own");
        if (countBefore < capacity) Forbidden("entries are removed only from a full board");
        if (Points(removed->before) > Points(own->after)) Forbidden("the removed entry has more points");
    }
    // With a capacity of 100 and 100 entries, a new entry plus a removal gives 100 + 1 - 1 = 100
    // and passes; without the removal it is 101 and refused. Updating an existing entry adds
    // nothing and is not held to the capacity.
    const std::int64_t countAfter = countBefore + added - (removed ? 1 : 0);
    if (added && countAfter > capacity) Forbidden("the board is full");
}

// Needs only the path, so it can run before the stored document is known. Tables have no owner and
// pass.
void CheckDocumentOwner(const std::string& uid, const DocPath& doc) {
    if ((doc.kind == DocKind::User || doc.kind == DocKind::Player) && doc.id != uid)
        Forbidden(doc.kind == DocKind::User ? "another player's document" : "another player's league entry");
}

void CheckLastTopScore(const Json& value, std::int64_t boardCount, std::optional<std::int64_t> boardMin,
                       std::int64_t capacity) {
    if (!value.is_number_integer()) Forbidden("last_top_score is a number of points");
    // The minimum is tested separately because with a capacity of 0 an empty board would pass the
    // count test, and `boardMin` is dereferenced next.
    if (boardCount < capacity || !boardMin) Forbidden("last_top_score is set only for a full board");
    if (value.get<std::int64_t>() != *boardMin) Forbidden("last_top_score must be the board's fewest points");
}

}  // namespace srv
