/*
 * Converts the player's record to and from JSON and maps skin and skill types onto its fields. The
 * nested records get their conversions from SKY_STORED_RECORD, while Profile's own pair is written
 * out by hand and relies on them for its nested members. The same key names appear in to_json,
 * from_json and OpenedItemsField, so a renamed or added field has to be changed in each place that
 * uses it.
 */
#include "game/profile/Profile.h"

namespace sky {

namespace {

// Writes an absent text as null, which keeps it distinct from a text that is present but empty.
RecordJson Nullable(const std::optional<std::string>& text) {
    return text ? RecordJson(*text) : RecordJson(nullptr);
}

}  // namespace

std::string ProfileSkin::GetSkinItemIdByType(SkinType type) const {
    switch (type) {
        case SkinType::HEAD:
            return skin_head_id;
        case SkinType::BODY:
            return skin_type_id;
        case SkinType::SHIRT:
            return skin_shirt_id;
        case SkinType::SHORTS:
            return skin_shorts_id;
        case SkinType::SOCKS:
            return skin_socks_id;
        case SkinType::BUMPS:
            return skin_bumps_id;
        case SkinType::BALL:
            return skin_ball_id;
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new skin type is left out of the switch.
    return {};
}

SkinsData ProfileSkin::ToSkinsData() const {
    // Filled by position, with type before head. The ids are all strings, so a swapped pair may
    // compile without complaint.
    return {skin_type_id,  skin_head_id,  skin_shirt_id, skin_shorts_id,
            skin_socks_id, skin_bumps_id, skin_ball_id};
}

int ProfileOpenedCharacter::GetSkill(SkillType type) const {
    const int* level = SkillField(*this, type);
    return level ? *level : 0;
}

void ProfileOpenedCharacter::SetSkill(SkillType type, int level) {
    // A type without a field is ignored. The level is stored as given, so keeping it within 0..100
    // is up to the caller.
    if (int* field = SkillField(*this, type)) *field = level;
}

// The listed member names become the stored keys, so renaming a member stops older records from
// filling it, and a member left out of the list is not saved.
SKY_STORED_RECORD(ProfileSkin, skin_type_id, skin_head_id, skin_shirt_id, skin_shorts_id, skin_socks_id,
                  skin_bumps_id, skin_ball_id)

SKY_STORED_RECORD(ProfileOpenedCharacter, character_id, kick_power, speed, jump_height, energy, charisma)

SKY_STORED_RECORD(ProfileOpenedCharactersList, list)

SKY_STORED_RECORD(ProfileStatistics, wins, draws, loses)

RecordJson Profile::CreateLeaderboardEntityMap() const {
    return RecordJson{{"username", username},
                      {"user_character", skin.GetCharacterId()},
                      {"wins", statistics.wins},
                      {"draws", statistics.draws},
                      {"loses", statistics.loses}};
}

void to_json(RecordJson& j, const Profile& v) {
    // Starts from a fresh object, so nothing j held before survives. The assignments follow the
    // declaration order that the stored text keeps.
    j = RecordJson::object();
    j["id"] = v.id;
    j["fb_id"] = Nullable(v.fb_id);
    j["public_id"] = v.public_id;
    j["username"] = v.username;
    j["created_at"] = v.created_at;
    j["last_online"] = v.last_online;
    j["skin"] = v.skin;
    j["coins"] = v.coins;
    j["crystals"] = v.crystals;
    j["energy_drinks"] = v.energy_drinks;
    j["level"] = v.level;
    j["experience"] = v.experience;
    j["skill_points"] = v.skill_points;
    j["fans"] = v.fans;
    // A nested record with a list, because each character carries skill levels; the other opened
    // fields are plain comma-separated texts.
    j["opened_characters"] = v.opened_characters;
    j["opened_shirts"] = v.opened_shirts;
    j["opened_shorts"] = v.opened_shorts;
    j["opened_socks"] = v.opened_socks;
    j["opened_bumps"] = v.opened_bumps;
    j["opened_balls"] = v.opened_balls;
    j["statistics"] = v.statistics;
    j["friends"] = Nullable(v.friends);
    j["app_version"] = v.app_version;
    j["league"] = v.league ? RecordJson(*v.league) : RecordJson(nullptr);
}

// Fields missing from j leave v as it was, so v should be freshly constructed; a reused profile
// would keep its earlier values for them.
void from_json(const RecordJson& j, Profile& v) {
    record::Field(j, "id", v.id);
    record::Field(j, "fb_id", v.fb_id);
    record::Field(j, "public_id", v.public_id);
    record::Field(j, "username", v.username);
    record::Field(j, "created_at", v.created_at);
    record::Field(j, "last_online", v.last_online);
    record::Field(j, "skin", v.skin);
    record::Field(j, "coins", v.coins);
    record::Field(j, "crystals", v.crystals);
    record::Field(j, "energy_drinks", v.energy_drinks);
    record::Field(j, "level", v.level);
    record::Field(j, "experience", v.experience);
    record::Field(j, "skill_points", v.skill_points);
    record::Field(j, "fans", v.fans);
    record::Field(j, "opened_characters", v.opened_characters);
    record::Field(j, "opened_shirts", v.opened_shirts);
    record::Field(j, "opened_shorts", v.opened_shorts);
    record::Field(j, "opened_socks", v.opened_socks);
    record::Field(j, "opened_bumps", v.opened_bumps);
    record::Field(j, "opened_balls", v.opened_balls);
    record::Field(j, "statistics", v.statistics);
    record::Field(j, "friends", v.friends);
    record::Field(j, "app_version", v.app_version);
    record::Field(j, "league", v.league);
}

// Returns string literals, which the caller must not free. They have to equal the keys written by
// to_json, or a lookup by this name would miss the stored list. Callers must test for null before
// using the result.
const char* Profile::OpenedItemsField(SkinType type) {
    switch (type) {
        case SkinType::HEAD:
            return "opened_characters";
        case SkinType::SHIRT:
            return "opened_shirts";
        case SkinType::SHORTS:
            return "opened_shorts";
        case SkinType::SOCKS:
            return "opened_socks";
        case SkinType::BUMPS:
            return "opened_bumps";
        case SkinType::BALL:
            return "opened_balls";
        // Leaves the switch to share the null result with values outside the enumerators.
        case SkinType::BODY:
            break;
    }
    return nullptr;
}

}  // namespace sky
