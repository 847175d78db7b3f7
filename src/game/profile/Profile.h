#pragma once
// The player's whole progression as one record, stored as one line of JSON under "PROFILE" (see
// ProfileManager) and mirrored field by field to the player's online document.
//
// Member names are the JSON names; they are written in declaration order, null texts as null,
// nested records as nested objects. Reading is tolerant (game/core/StoredRecord.h): a missing or
// null field keeps the default below, which is what a record from an older version reads as;
// the values a new profile starts with are set by ProfileManager::CreateProfile.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/core/StoredRecord.h"
#include "game/profile/ProfileLeague.h"

namespace sky {

/// The worn outfit. A worn character is kept as its two parts: "2-5" is type "2", head "5".
struct ProfileSkin {
    std::string skin_type_id = "1";
    std::string skin_head_id = "1";
    std::string skin_shirt_id = "1";
    std::string skin_shorts_id = "1";
    std::string skin_socks_id = "1";
    std::string skin_bumps_id = "1";
    std::string skin_ball_id = "1";

    /// HEAD the head id, BODY the type id, SHIRT ... BALL their ids.
    std::string GetSkinItemIdByType(SkinType type) const;
    /// "type-head", the id of the worn character.
    std::string GetCharacterId() const { return skin_type_id + "-" + skin_head_id; }
    /// The same outfit in the form the character's dresser takes.
    SkinsData ToSkinsData() const;

    bool operator==(const ProfileSkin&) const = default;
};

/// An owned character with its current skill levels (0..100 each, raised with skill points).
struct ProfileOpenedCharacter {
    std::string character_id;
    int kick_power = 0;
    int speed = 0;
    int jump_height = 0;
    int energy = 0;
    int charisma = 0;

    /// The level of one skill; 0 for a value outside the five.
    int GetSkill(SkillType type) const;
    void SetSkill(SkillType type, int level);

    bool operator==(const ProfileOpenedCharacter&) const = default;
};

struct ProfileOpenedCharactersList {
    std::vector<ProfileOpenedCharacter> list;
    bool operator==(const ProfileOpenedCharactersList&) const = default;
};

struct ProfileStatistics {
    int wins = 0;
    int draws = 0;
    int loses = 0;

    int GetTotalMatches() const { return wins + draws + loses; }
    /// 3 a win, 1 a draw.
    int GetTotalPoints() const { return 3 * wins + draws; }

    bool operator==(const ProfileStatistics&) const = default;
};

struct Profile {
    /// The signed-in user id, or "TEMP_USER_ID_" and 8 hexadecimal digits without sign-in.
    std::string id;
    /// A linked social-network account; nothing in the game sets it.
    std::optional<std::string> fb_id;
    /// The first 8 characters of a random GUID.
    std::string public_id;
    std::string username;
    /// Creation time, milliseconds since 1970 on the protected clock.
    std::int64_t created_at = 0;
    /// The last time the main screen opened, milliseconds since 1970 on the device clock.
    std::int64_t last_online = 0;
    ProfileSkin skin;
    int coins = 0;
    int crystals = 0;
    int energy_drinks = 0;
    int level = 0;
    /// Experience gathered inside the current level.
    int experience = 0;
    int skill_points = 0;
    int fans = 0;
    ProfileOpenedCharactersList opened_characters;
    /// Owned item ids, comma-separated; an empty (or null) field counts as owning "1".
    std::string opened_shirts;
    std::string opened_shorts;
    std::string opened_socks;
    std::string opened_bumps;
    std::string opened_balls;
    ProfileStatistics statistics;
    /// Kept in the record; no feature uses it.
    std::optional<std::string> friends;
    /// The version of the game that last wrote the record.
    std::string app_version;
    std::optional<ProfileLeague> league;

    /// The player's entry on the online leaderboard: "username", "user_character" (the worn
    /// character), "wins", "draws", "loses".
    RecordJson CreateLeaderboardEntityMap() const;

    bool operator==(const Profile&) const = default;

    /// The stored name of the list of owned items of `type` ("opened_characters" for HEAD,
    /// "opened_shirts", ...); null for BODY, which is never owned on its own.
    static const char* OpenedItemsField(SkinType type);
};

void to_json(RecordJson& j, const ProfileSkin& v);
void from_json(const RecordJson& j, ProfileSkin& v);
void to_json(RecordJson& j, const ProfileOpenedCharacter& v);
void from_json(const RecordJson& j, ProfileOpenedCharacter& v);
void to_json(RecordJson& j, const ProfileOpenedCharactersList& v);
void from_json(const RecordJson& j, ProfileOpenedCharactersList& v);
void to_json(RecordJson& j, const ProfileStatistics& v);
void from_json(const RecordJson& j, ProfileStatistics& v);
void to_json(RecordJson& j, const Profile& v);
void from_json(const RecordJson& j, Profile& v);

}  // namespace sky
