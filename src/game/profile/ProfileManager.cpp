#include "game/profile/ProfileManager.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace sky {

namespace {

using nlohmann::json;

constexpr const char* KEY_PROFILE_BACKUP = "PROFILE_UNREADABLE_BACKUP";

/// The stored record as JSON; an empty object when absent. `readable` is false when text was
/// stored but was not a JSON object.
json LoadRecord(bool& readable) {
    readable = true;
    const auto text = eng::Engine::Instance().Store().GetString(ProfileManager::KEY_PROFILE);
    if (!text || text->empty()) return json::object();
    json record = json::parse(*text, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        readable = false;
        return json::object();
    }
    return record;
}

std::string Text(const json& object, const char* key, const std::string& fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int Int(const json& object, const char* key, int fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

const json& Object(const json& object, const char* key) {
    static const json empty = json::object();
    const auto it = object.find(key);
    return it != object.end() && it->is_object() ? *it : empty;
}

}  // namespace

ProfileManager& ProfileManager::Instance() {
    static ProfileManager manager;
    return manager;
}

Profile ProfileManager::GetProfile() const {
    bool readable = true;
    const json record = LoadRecord(readable);
    if (!readable) spdlog::warn("ProfileManager: the stored profile does not parse; using a new one");
    Profile profile;
    profile.username = Text(record, "username", profile.username);
    profile.level = Int(record, "level", profile.level);
    const json& skin = Object(record, "skin");
    profile.skin.skin_type_id = Text(skin, "skin_type_id", profile.skin.skin_type_id);
    profile.skin.skin_head_id = Text(skin, "skin_head_id", profile.skin.skin_head_id);
    profile.skin.skin_shirt_id = Text(skin, "skin_shirt_id", profile.skin.skin_shirt_id);
    profile.skin.skin_shorts_id = Text(skin, "skin_shorts_id", profile.skin.skin_shorts_id);
    profile.skin.skin_socks_id = Text(skin, "skin_socks_id", profile.skin.skin_socks_id);
    profile.skin.skin_bumps_id = Text(skin, "skin_bumps_id", profile.skin.skin_bumps_id);
    profile.skin.skin_ball_id = Text(skin, "skin_ball_id", profile.skin.skin_ball_id);
    const json& statistics = Object(record, "statistics");
    profile.statistics.wins = Int(statistics, "wins", 0);
    profile.statistics.draws = Int(statistics, "draws", 0);
    profile.statistics.loses = Int(statistics, "loses", 0);
    return profile;
}

void ProfileManager::SaveProfile(const Profile& profile) {
    auto& store = eng::Engine::Instance().Store();
    bool readable = true;
    json record = LoadRecord(readable);
    if (!readable) {
        // Keep the text we could not read instead of silently overwriting it.
        store.SetString(KEY_PROFILE_BACKUP, store.GetString(KEY_PROFILE, ""));
        spdlog::warn("ProfileManager: unreadable profile kept under {}", KEY_PROFILE_BACKUP);
    }
    record["username"] = profile.username;
    record["level"] = profile.level;
    json& skin = record["skin"];
    if (!skin.is_object()) skin = json::object();
    skin["skin_type_id"] = profile.skin.skin_type_id;
    skin["skin_head_id"] = profile.skin.skin_head_id;
    skin["skin_shirt_id"] = profile.skin.skin_shirt_id;
    skin["skin_shorts_id"] = profile.skin.skin_shorts_id;
    skin["skin_socks_id"] = profile.skin.skin_socks_id;
    skin["skin_bumps_id"] = profile.skin.skin_bumps_id;
    skin["skin_ball_id"] = profile.skin.skin_ball_id;
    json& statistics = record["statistics"];
    if (!statistics.is_object()) statistics = json::object();
    statistics["wins"] = profile.statistics.wins;
    statistics["draws"] = profile.statistics.draws;
    statistics["loses"] = profile.statistics.loses;
    store.SetString(KEY_PROFILE, record.dump());
}

void ProfileManager::SetUserName(const std::string& name) {
    Profile profile = GetProfile();
    profile.username = name;
    SaveProfile(profile);
}

void ProfileManager::AddMatchToProfileStats(MatchResultStatus result) {
    Profile profile = GetProfile();
    switch (result) {
        case MatchResultStatus::WIN:
            ++profile.statistics.wins;
            break;
        case MatchResultStatus::DRAW:
            ++profile.statistics.draws;
            break;
        case MatchResultStatus::LOSE:
        case MatchResultStatus::TECHNICAL_LOSE:
            ++profile.statistics.loses;
            break;
    }
    SaveProfile(profile);
}

}  // namespace sky
