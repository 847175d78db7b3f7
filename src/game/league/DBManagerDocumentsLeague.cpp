/*
 * Maps league operations to calls on the engine's document database and maps the answers back to
 * tables and entries. A join takes a Table with its id from GetNotCompletedTable or CreateTable
 * and passes it to AddPlayerToLeague; later changes go out through UpdateProfileLeagueData or
 * SaveProfileLeague. Entries are written whole through EntryDocument, and players' documents are
 * read back through ReadPlayer, which overrides or caps what the stored fields claim. The class
 * keeps no state between calls: each callback holds its own copies of the paths and ids it needs,
 * so a caller's arguments may be gone when the answer arrives.
 */
#include "game/league/DBManagerDocumentsLeague.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Utf8.h"
#include "platform/services/Databases.h"
#include "platform/services/OnlineServices.h"

namespace sky {

namespace {

using Json = nlohmann::json;

// Looked up through the engine on each call, so no reference to a database is held between calls.
eng::DocumentDatabase& Documents() {
    return eng::Engine::Instance().Services().Documents();
}

// The parts are joined as they are. An empty tableId would leave a path ending in "/", so the
// table must already have its document id.
std::string TablePath(const std::string& seasonId, const std::string& leagueId, const std::string& tableId) {
    return DBManagerDocumentsLeague::TablesPath(seasonId, leagueId) + "/" + tableId;
}

/// The player's own document: the profile's id (the entry carries the same one).
std::string UserPath(const ProfileLeague& entry) {
    const auto profile = ProfileManager::Instance().GetProfile();
    // The stored profile's id wins; the entry's id serves when there is no profile or its id is
    // empty. The reference binds to a string inside `profile` or `entry`, so `profile` has to live
    // until the path is built.
    const std::string& id = profile && !profile->id.empty() ? profile->id : entry.id;
    return std::string(DBManagerDocumentsLeague::USERS_COLLECTION) + "/" + id;
}

void LogWrite(const char* operation, const std::string& path, bool ok) {
    // Offline every call fails, and a player document that does not exist yet fails every update:
    // worth a line for a developer, not a warning for the player.
    if (!ok) spdlog::info("{}(): is Faulted: {}", operation, path);
}

// Needs low <= high, since std::clamp is undefined otherwise. Callers pass 0 to a maximum, or a
// maximum with both signs.
int Clamp(int value, int low, int high) {
    return std::clamp(value, low, high);
}

}  // namespace

DBManagerDocumentsLeague& DBManagerDocumentsLeague::Instance() {
    static DBManagerDocumentsLeague instance;
    return instance;
}

std::string DBManagerDocumentsLeague::TablesPath(const std::string& seasonId, const std::string& leagueId) {
    return std::string(LEAGUE_COLLECTION) + "/" + seasonId + "/" + leagueId;
}

// Built from the entry's own ids, so the entry must already carry the table it was placed in.
std::string DBManagerDocumentsLeague::PlayersPath(const ProfileLeague& entry) {
    return TablePath(entry.seasonId, entry.leagueId, entry.tableId) + "/" + PLAYERS_COLLECTION;
}

// The keys are the document names that LeagueChanges uses too; renaming one here would make
// partial updates write a different field from the whole entry.
Json DBManagerDocumentsLeague::EntryDocument(const ProfileLeague& entry) {
    Json doc = Json::object();
    doc["id"] = entry.id;
    doc["seasonId"] = entry.seasonId;
    doc["leagueId"] = entry.leagueId;
    doc["tableId"] = entry.tableId;
    doc["name"] = entry.name;
    doc["wins"] = entry.wins;
    doc["draws"] = entry.draws;
    doc["loses"] = entry.loses;
    doc["goalDifference"] = entry.goalDifference;
    doc["bonusPoints"] = entry.bonusPoints;
    doc["characterId"] = entry.characterId;
    // Without a winner the key is still written, as null, so the document has the same twelve
    // fields either way.
    doc["leagueWinner"] = entry.leagueWinner ? Json(*entry.leagueWinner) : Json(nullptr);
    return doc;
}

// Walks the name one code point at a time and keeps the acceptable ones. The limit counts kept
// characters, not bytes, and dropped ones do not use it up: "<b>Al" becomes "bAl", three
// characters.
std::string DBManagerDocumentsLeague::PlainName(const std::string& name) {
    std::string out;
    int characters = 0;
    std::size_t i = 0;
    while (i < name.size() && characters < MAX_NAME_CHARACTERS) {
        const std::size_t start = i;
        const std::optional<std::uint32_t> decoded = eng::DecodeUtf8(name, i);
        if (!decoded) {
            ++i;  // a broken byte is dropped, the rest is kept
            continue;
        }
        // From here `i` already stands behind the character, so skipping it with `continue` still
        // moves the loop on.
        const std::uint32_t cp = *decoded;
        // Control characters would break the row; angle brackets could be read as text tags.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == '<' || cp == '>') continue;
        // Copies the character's original bytes, from `start` up to `i`, so a multi-byte character
        // is never cut in half.
        out.append(name, start, i - start);
        ++characters;
    }
    // An empty string also gives npos, so this covers both "nothing kept" and "only spaces".
    // Spaces around other characters stay.
    const bool blank = out.find_first_not_of(' ') == std::string::npos;
    return blank ? std::string("Player") : out;
}

ProfileLeague DBManagerDocumentsLeague::ReadPlayer(const std::string& documentId, const Json& fields,
                                                   const std::string& seasonId, const std::string& leagueId,
                                                   const std::string& tableId) {
    ProfileLeague entry;
    // Fields that are not an object are read as an empty record, so a malformed document still
    // yields an entry for its id instead of failing the whole list.
    const RecordJson record = fields.is_object() ? RecordJson(fields) : RecordJson::object();
    from_json(record, entry);
    // The path says whose entry it is and where it stands; the fields inside may say otherwise.
    entry.id = documentId;
    // These must come after from_json, which would otherwise put the document's own values back.
    entry.seasonId = seasonId;
    entry.leagueId = leagueId;
    entry.tableId = tableId;
    // EntryDocument never writes rewards, so whatever a document holds under that name is not
    // taken over.
    entry.rewards.reset();
    entry.name = PlainName(entry.name);
    // At the caps, 3 x 1,000,000 + 1,000,000 + 1,000,000 is 5,000,000, well inside an int. A
    // negative count such as -5 becomes 0.
    entry.wins = Clamp(entry.wins, 0, MAX_COUNTER);
    entry.draws = Clamp(entry.draws, 0, MAX_COUNTER);
    entry.loses = Clamp(entry.loses, 0, MAX_COUNTER);
    entry.bonusPoints = Clamp(entry.bonusPoints, 0, MAX_COUNTER);
    // Unlike the counters this may be negative, so the range is symmetric.
    entry.goalDifference = Clamp(entry.goalDifference, -MAX_GOAL_DIFFERENCE, MAX_GOAL_DIFFERENCE);
    // Accepts 1 to 16 bytes of digits and hyphens: "12-3" stays, while "1-a" or an empty id
    // becomes "1-1".
    if (entry.characterId.empty() || entry.characterId.size() > 16 ||
        entry.characterId.find_first_not_of("0123456789-") != std::string::npos)
        entry.characterId = "1-1";
    if (entry.leagueWinner && League::IndexOf(*entry.leagueWinner) < 0) entry.leagueWinner.reset();
    return entry;
}

void DBManagerDocumentsLeague::GetNotCompletedTable(const std::string& seasonId, const std::string& leagueId,
                                                    std::function<void(std::optional<Table>)> doNextAction) {
    Documents().Query(
        TablesPath(seasonId, leagueId), IS_COMPLETED_FIELD, Json(false),
        [seasonId, leagueId, doNextAction = std::move(doNextAction)](
            bool ok, const std::vector<eng::DocumentDatabase::Document>& docs) {
            if (!ok) {
                spdlog::info("GetNotCompletedTable(): is Faulted: {}", TablesPath(seasonId, leagueId));
                if (doNextAction) doNextAction(std::nullopt);
                return;
            }
            // Goes through the answers in the order given and stops at the first open table, so
            // doNextAction runs once however many match.
            for (const auto& [id, fields] : docs) {
                Table table;
                from_json(fields.is_object() ? RecordJson(fields) : RecordJson::object(), table);
                // Whatever the query held: a completed table is never handed out.
                const auto completed = fields.is_object() ? fields.find(IS_COMPLETED_FIELD) : fields.end();
                // The object test comes first, so `completed` is dereferenced only when the field
                // was found. The value must be the boolean false: a missing field, null or the
                // number 0 skips the table.
                if (!fields.is_object() || completed == fields.end() || *completed != false) continue;
                // The id is the document's name, and season and league are those queried, whatever
                // the fields say.
                table.id = id;
                table.seasonId = seasonId;
                table.leagueId = leagueId;
                if (doNextAction) doNextAction(table);
                return;
            }
            if (doNextAction) doNextAction(std::nullopt);
        });
}

void DBManagerDocumentsLeague::CreateTable(const Table& table,
                                           std::function<void(std::optional<Table>)> resultAction) {
    RecordJson fields = table;
    Documents().Add(TablesPath(table.seasonId, table.leagueId), Json(fields),
                    [table, resultAction = std::move(resultAction)](bool ok, const std::string& id) {
                        // Success without an id counts as a failure, because no path to the table
                        // could be built from it.
                        if (!ok || id.empty()) {
                            spdlog::info("CreateTable(): is Faulted: {}",
                                         TablesPath(table.seasonId, table.leagueId));
                            if (resultAction) resultAction(std::nullopt);
                            return;
                        }
                        // The captured table is const inside the lambda, so the id is set on a
                        // copy.
                        Table created = table;
                        created.id = id;
                        if (resultAction) resultAction(created);
                    });
}

// Three steps, each started in the answer to the one before: write the entry, list the players,
// mark the table. Listing earlier could miss the new entry and leave a full table open.
void DBManagerDocumentsLeague::AddPlayerToLeague(const ProfileLeague& entry, const Table& table,
                                                 std::function<void(bool)> doNextAction) {
    const std::string tablePath = TablePath(table.seasonId, table.leagueId, table.id);
    const std::string playersPath = tablePath + "/" + PLAYERS_COLLECTION;
    // Shared because the nested callbacks all need it and either of two branches may be the one
    // that calls it.
    auto done = std::make_shared<std::function<void(bool)>>(std::move(doNextAction));
    // The document is named by the player's id, so joining the same table again overwrites the
    // entry instead of counting twice. The path comes from `table` but the stored ids come from
    // `entry`, so the caller sets those first.
    Documents().Set(playersPath + "/" + entry.id, EntryDocument(entry), false,
                    [tablePath, playersPath, done](bool added) {
                        LogWrite("AddPlayerToLeague", playersPath, added);
                        // The count is made whether or not the write went through: others may have filled it.
                        Documents().List(
                            playersPath,
                            [tablePath, playersPath, done, added](
                                bool ok, const std::vector<eng::DocumentDatabase::Document>& docs) {
                                if (!ok)
                                    spdlog::info("AddPlayerToLeague(): is Faulted: reading {}", playersPath);
                                // With 49 players the table stays open, with 50 or more it is
                                // marked. A failed read gives no count, so the table is left as it
                                // is.
                                if (!ok || static_cast<int>(docs.size()) < TABLE_PLAYERS_TO_COMPLETE) {
                                    if (*done) (*done)(added);
                                    return;
                                }
                                // The caller hears `added` even when this marking fails, since the
                                // player's place does not depend on it.
                                Documents().Update(tablePath, Json{{IS_COMPLETED_FIELD, true}},
                                                   [tablePath, done, added](bool marked) {
                                                       LogWrite("AddPlayerToLeague", tablePath, marked);
                                                       if (*done) (*done)(added);
                                                   });
                            });
                    });
}

void DBManagerDocumentsLeague::GetPlayersLeague(
    const ProfileLeague& entry, std::function<void(std::optional<std::vector<ProfileLeague>>)> result) {
    const std::string path = PlayersPath(entry);
    Documents().List(path, [path, seasonId = entry.seasonId, leagueId = entry.leagueId,
                            tableId = entry.tableId, result = std::move(result)](
                               bool ok, const std::vector<eng::DocumentDatabase::Document>& docs) {
        if (!ok) {
            spdlog::info("GetPlayersLeague(): is Faulted: {}", path);
            if (result) result(std::nullopt);
            return;
        }
        std::vector<ProfileLeague> players;
        players.reserve(docs.size());
        for (const auto& [id, fields] : docs)
            players.push_back(ReadPlayer(id, fields, seasonId, leagueId, tableId));
        // The players come in the database's order; nothing is sorted here.
        if (result) result(std::move(players));
    });
}

void DBManagerDocumentsLeague::UpdateProfileLeagueData(const ProfileLeague& entry,
                                                       const LeagueChanges& data) {
    // Besides saving a pointless write, this guards data.front() below, which is undefined on an
    // empty list.
    if (data.empty()) return;
    Json fields = Json::object();
    for (const auto& [name, value] : data) fields[name] = value;
    const std::string playerPath = PlayersPath(entry) + "/" + entry.id;
    Documents().Update(playerPath, std::move(fields),
                       [playerPath](bool ok) { LogWrite("UpdateProfileLeagueData", playerPath, ok); });
    const std::string userPath = UserPath(entry);
    // For changes {"wins", 5}, {"goalDifference", 7} the table's document gets both, while this
    // one gets "league.wins" = 5. The two updates are independent: neither waits for the other or
    // undoes it on failure.
    Documents().Update(userPath,
                       Json{{std::string(LEAGUE_FIELD) + "." + data.front().first, data.front().second}},
                       [userPath](bool ok) { LogWrite("UpdateProfileLeagueData", userPath, ok); });
}

void DBManagerDocumentsLeague::SaveProfileLeague(const ProfileLeague& entry) {
    const std::string userPath = UserPath(entry);
    // Sets "league" as one object, where UpdateProfileLeagueData reaches a single field inside it
    // by a dotted name.
    Documents().Update(userPath, Json{{LEAGUE_FIELD, EntryDocument(entry)}},
                       [userPath](bool ok) { LogWrite("SaveProfileLeague", userPath, ok); });
}

}  // namespace sky
