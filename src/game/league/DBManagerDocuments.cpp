/*
 * Copies parts of the locally stored profile to the player's document in the online document
 * database. Most saves name the fields that changed; their values are taken from the stored
 * profile, turned into a flat map of dotted paths and queued as one update. The queue sends one
 * write at a time in call order, so an older value cannot land after a newer one. Init must come
 * before any save, and the local profile must be stored before its fields are mirrored, because
 * the mirror reads it back.
 */
#include "game/league/DBManagerDocuments.h"

#include <spdlog/spdlog.h>

#include <optional>

#include "game/core/Version.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"

namespace sky {

namespace {

using Json = nlohmann::json;

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsTemporaryId(const std::string& id) {
    return id.rfind(ProfileManager::TEMPORARY_USER_ID_PREFIX, 0) == 0;
}

/// The stored profile when the player's document may be written, else nullopt (logged).
std::optional<Profile> WritableProfile(const char* operation) {
    std::optional<Profile> profile = ProfileManager::Instance().GetProfile();
    if (!profile) {
        spdlog::debug("DBManagerDocuments -> {}: no profile is stored; nothing is written", operation);
        return std::nullopt;
    }
    // The id becomes part of the document path, so a profile with an empty or temporary id has
    // nowhere to be written.
    if (profile->id.empty() || IsTemporaryId(profile->id)) {
        spdlog::debug("DBManagerDocuments -> {}: the profile has no online document yet", operation);
        return std::nullopt;
    }
    return profile;
}

std::string UserPath(const Profile& profile) {
    return std::string(DBManagerDocuments::USERS_COLLECTION) + "/" + profile.id;
}

// The rewards stay in the local profile and are left out of the online copy.
Json LeagueRecord(const ProfileLeague& entry) {
    Json j = Json(RecordJson(entry));
    j.erase("rewards");
    return j;
}

/// The profile as its online document holds it.
Json OnlineRecord(const Profile& profile) {
    Json j = Json(RecordJson(profile));
    // Replaces the full league entry, so mirroring "league" also leaves the rewards out.
    if (profile.league) j["league"] = LeagueRecord(*profile.league);
    return j;
}

/// The value at a dotted field path of `record`, or null when there is none.
const Json* FindField(const Json& record, const std::string& dotted) {
    const Json* node = &record;
    std::size_t start = 0;
    // Takes one part per pass: "statistics.wins" steps into "statistics", then returns the value
    // at "wins". A missing part, or a parent that is not an object, ends the search with null.
    while (true) {
        const std::size_t dot = dotted.find('.', start);
        const std::string part =
            dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->is_object()) return nullptr;
        const auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string::npos) return node;
        start = dot + 1;
    }
}

const char* StatisticsField(MatchResultStatus result) {
    switch (result) {
        case MatchResultStatus::WIN:
            return "statistics.wins";
        case MatchResultStatus::DRAW:
            return "statistics.draws";
        case MatchResultStatus::LOSE:
        // A technical loss is counted together with ordinary losses.
        case MatchResultStatus::TECHNICAL_LOSE:
            return "statistics.loses";
    }
    return nullptr;
}

// Head and body give null: a head is stored as two fields, which SetProfileSkinItem handles
// itself, and a body has no field here.
const char* SkinField(SkinType type) {
    switch (type) {
        case SkinType::SHIRT:
            return "skin.skin_shirt_id";
        case SkinType::SHORTS:
            return "skin.skin_shorts_id";
        case SkinType::SOCKS:
            return "skin.skin_socks_id";
        case SkinType::BUMPS:
            return "skin.skin_bumps_id";
        case SkinType::BALL:
            return "skin.skin_ball_id";
        case SkinType::HEAD:
        case SkinType::BODY:
            break;
    }
    return nullptr;
}

}  // namespace

DBManagerDocuments& DBManagerDocuments::Instance() {
    static DBManagerDocuments instance;
    return instance;
}

void DBManagerDocuments::Init() {
    initialized_ = true;
    writes_ = std::make_shared<Writes>();
}

int DBManagerDocuments::PendingWrites() const {
    return writes_->pending;
}

// Runs `then` at once when nothing is pending, otherwise after the queue has drained. Failed
// writes count as finished, so this does not tell whether the data arrived.
void DBManagerDocuments::AfterPendingWrites(std::function<void()> then) {
    if (!then) return;
    if (writes_->pending == 0) {
        then();
        return;
    }
    writes_->waiting.push_back(std::move(then));
}

// `pending` counts queued writes as well as the one in flight; `busy` covers only the latter. A
// write added while another is in flight is sent from that one's completion.
void DBManagerDocuments::Track(const char* operation, Write write) {
    ++writes_->pending;
    writes_->queue.emplace_back(operation, std::move(write));
    if (!writes_->busy) SendNext(writes_);
}

// Takes the shared state rather than `this`, so the completion callback keeps the state alive by
// itself.
void DBManagerDocuments::SendNext(const std::shared_ptr<Writes>& writes) {
    if (writes->queue.empty()) return;
    auto [operation, write] = std::move(writes->queue.front());
    writes->queue.pop_front();
    // Set before the call, because a write that answers immediately clears the flag inside it;
    // setting it afterwards would leave the queue stuck.
    writes->busy = true;
    write([writes, operation = operation](bool ok) {
        if (!ok) spdlog::debug("DBManagerDocuments -> {}: the write failed", operation);
        // Cleared after a failure too: the failed write is not repeated and the next one goes out.
        writes->busy = false;
        --writes->pending;
        if (!writes->queue.empty()) {
            SendNext(writes);
            return;
        }
        std::vector<std::function<void()>> waiting;
        // Swapped out first, since a callback may register another one and change the list during
        // the loop.
        waiting.swap(writes->waiting);
        for (auto& then : waiting) then();
    });
}

// `build` runs before this returns, which is why callers may capture their arguments by reference.
// The resulting JSON is moved into the queued write, so later profile changes do not alter it.
void DBManagerDocuments::UpdateFields(const char* operation,
                                      const std::function<Json(const Profile&)>& build) {
    if (!initialized_) {
        spdlog::debug("DBManagerDocuments -> {}: not bound to the document database yet", operation);
        return;
    }
    const std::optional<Profile> profile = WritableProfile(operation);
    if (!profile) return;
    Json fieldPaths = build(*profile);
    // An empty map is how a builder says there is nothing to write.
    if (!fieldPaths.is_object() || fieldPaths.empty()) return;
    Track(operation,
          [path = UserPath(*profile), fieldPaths = std::move(fieldPaths)](std::function<void(bool)> done) {
              eng::Engine::Instance().Services().Documents().Update(path, fieldPaths, std::move(done));
          });
}

// --- player document -------------------------------------------------------------------------

void DBManagerDocuments::CreateProfile() {
    if (!initialized_) {
        spdlog::debug("DBManagerDocuments -> CreateProfile: not bound to the document database yet");
        return;
    }
    const std::optional<Profile> profile = WritableProfile("CreateProfile");
    if (!profile) return;
    // The record is captured now, so the write holds the profile as it was at this call even if it
    // waits in the queue.
    Track("CreateProfile",
          [path = UserPath(*profile), record = OnlineRecord(*profile)](std::function<void(bool)> done) {
              eng::Engine::Instance().Services().Documents().Set(path, record, false, std::move(done));
          });
}

void DBManagerDocuments::SetLastOnline(std::int64_t millis) {
    UpdateFields("SetLastOnline", [millis](const Profile&) { return Json{{"last_online", millis}}; });
}

void DBManagerDocuments::SetLastAppVersion() {
    UpdateFields("SetLastAppVersion", [](const Profile&) { return Json{{"app_version", Version()}}; });
}

void DBManagerDocuments::SetUserName(const std::string& name) {
    UpdateFields("SetUserName", [&name](const Profile&) { return Json{{"username", name}}; });
}

void DBManagerDocuments::SaveProfileLeague(const ProfileLeague& entry) {
    UpdateFields("SaveProfileLeague", [&entry](const Profile&) {
        return Json{{"league", LeagueRecord(entry)}};
    });
}

// Copies the stored total instead of adding one online, so the match must already be counted in
// the profile; a repeated call does not count it twice.
void DBManagerDocuments::AddMatchToProfileStats(MatchResultStatus result) {
    const char* field = StatisticsField(result);
    if (field) MirrorProfileFields({field});
}

void DBManagerDocuments::SetProfileSkinItem(SkinType type, const std::string& itemId) {
    UpdateFields("SetProfileSkinItem", [type, &itemId](const Profile&) {
        // A head item is a character id such as "1-1", which is split into its type and head so
        // that both fields change in one update.
        if (type == SkinType::HEAD)
            return Json{{"skin.skin_type_id", CharacterSkinManager::GetTypeIdFromCharacterId(itemId)},
                        {"skin.skin_head_id", CharacterSkinManager::GetHeadIdFromCharacterId(itemId)}};
        const char* field = SkinField(type);
        // A type without a field gives an empty object, and UpdateFields then writes nothing.
        return field ? Json{{field, itemId}} : Json::object();
    });
}

void DBManagerDocuments::SaveCoins() {
    MirrorProfileFields({"coins"});
}

void DBManagerDocuments::SaveCrystals() {
    MirrorProfileFields({"crystals"});
}

void DBManagerDocuments::SaveEnergyDrinks() {
    MirrorProfileFields({"energy_drinks"});
}

void DBManagerDocuments::SaveFans() {
    MirrorProfileFields({"fans"});
}

void DBManagerDocuments::SaveLevel() {
    MirrorProfileFields({"level"});
}

void DBManagerDocuments::SaveExperience() {
    MirrorProfileFields({"experience"});
}

void DBManagerDocuments::SaveAvailableSkillPoints() {
    MirrorProfileFields({"skill_points"});
}

// Any currency other than these two is ignored.
void DBManagerDocuments::SaveCurrency(std::string_view currency) {
    if (currency == "coins")
        SaveCoins();
    else if (currency == "crystals")
        SaveCrystals();
}

void DBManagerDocuments::SaveOpenedCharactersList() {
    MirrorProfileFields({"opened_characters"});
}

void DBManagerDocuments::SaveOpenedSkinItems(SkinType type) {
    if (const char* field = Profile::OpenedItemsField(type)) MirrorProfileFields({field});
}

void DBManagerDocuments::InstallProfileHooks() {
    // The hook captures nothing and looks up the instance when it is called.
    ProfileManager::Instance().hooks.mirrorToOnlineRecord = [](const std::vector<std::string>& fields) {
        DBManagerDocuments::Instance().MirrorProfileFields(fields);
    };
}

void DBManagerDocuments::MirrorProfileFields(const std::vector<std::string>& fields) {
    UpdateFields("MirrorProfileFields", [&fields](const Profile& profile) {
        // Must outlive the loop, because FindField returns pointers into it.
        const Json record = OnlineRecord(profile);
        Json paths = Json::object();
        // Keys stay dotted, as in {"statistics.wins": 7}, so the update names that one field and
        // not the whole "statistics" object. An unknown field is skipped and the others are still
        // sent.
        for (const std::string& field : fields) {
            if (const Json* value = FindField(record, field))
                paths[field] = *value;
            else
                spdlog::warn(
                    "DBManagerDocuments -> MirrorProfileFields: the profile has no field \"{}\"; "
                    "it is not copied",
                    field);
        }
        return paths;
    });
}

}  // namespace sky
