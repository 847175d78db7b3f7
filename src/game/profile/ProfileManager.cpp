/*
 * Reads and changes the one stored player record, and works out what the player owns, wears and
 * can do from it and the skin catalogue. Readers go through GetProfile, which parses the text
 * again only when it differs from the last one read. Most changes pass a small function to Update,
 * which loads a copy, applies it and writes the whole record back; hooks run after that write, and
 * only if a profile was there. CreateProfile and ClearProfile write the stored text directly.
 * Character base values and item bonuses come from SkinItems, which keeps its parsed catalogue in
 * the same way.
 */
#include "game/profile/ProfileManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/core/StoredRecord.h"
#include "game/core/Version.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"

namespace sky {

namespace {

/// value + amount within [0, int32 max]: a balance never goes below 0, nor wraps past the top.
int ClampedSum(int value, int amount) {
    // Widened to 64 bits before adding, because int overflow is undefined: 2147483647 + 1 is
    // clamped back to 2147483647, and 100 - 150 becomes 0.
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

// Maps a worn item type to its owned-ids field inside the given profile. The pointer is valid only
// as long as that profile lives. HEAD has no such field because owned characters are kept as a
// list of records, and BODY has none either; both give null.
std::string* OpenedField(Profile& profile, SkinType type) {
    switch (type) {
        case SkinType::SHIRT:
            return &profile.opened_shirts;
        case SkinType::SHORTS:
            return &profile.opened_shorts;
        case SkinType::SOCKS:
            return &profile.opened_socks;
        case SkinType::BUMPS:
            return &profile.opened_bumps;
        case SkinType::BALL:
            return &profile.opened_balls;
        case SkinType::HEAD:
        case SkinType::BODY:
            break;
    }
    return nullptr;
}

// The result has at least one entry. "1,4,7" gives three ids, while "1,,7" gives an empty id in
// the middle, since empty parts are kept.
std::vector<std::string> SplitIds(const std::string& field) {
    const std::string text = field.empty() ? ProfileManager::DEFAULT_ITEM_ID : field;
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        ids.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return ids;
}

// Reverses SplitIds as long as no id contains a comma. An empty list becomes an empty field, which
// SplitIds then reads as the default item.
std::string JoinIds(const std::vector<std::string>& ids) {
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ',';
        out += ids[i];
    }
    return out;
}

// The part before the first dash: "2-1" gives "2". Without a dash find returns npos, so the whole
// id comes back.
std::string TypeIdOf(const std::string& characterId) {
    return characterId.substr(0, characterId.find('-'));
}

std::string HeadIdOf(const std::string& characterId) {
    const std::size_t dash = characterId.find('-');
    // The npos check matters: npos + 1 wraps to 0, and substr would then return the whole id
    // instead of an empty head id.
    return dash == std::string::npos ? std::string() : characterId.substr(dash + 1);
}

// The types for which OpenedField returns a field. Loops over this array dereference its result
// without a null check, so a type added here needs a case there first.
constexpr SkinType kWornItemTypes[] = {SkinType::SHIRT, SkinType::SHORTS, SkinType::SOCKS, SkinType::BUMPS,
                                       SkinType::BALL};

}  // namespace

ProfileManager& ProfileManager::Instance() {
    static ProfileManager manager;
    return manager;
}

// This generator serves new profiles only while the services' configuration holds no userIdSeed.
ProfileManager::ProfileManager() : identityRandom_(std::random_device{}()) {}

// --- reading ---------------------------------------------------------------------------------

std::optional<Profile> ProfileManager::GetProfile() const {
    std::string text = PlayerPrefExtension::GetString(KEY_PROFILE);
    // Comparing the text rather than setting a flag on change also catches writes that bypass
    // SaveProfile, such as those of CreateProfile and ClearProfile. profileRead_ forces the first
    // read, when profileSource_ is still empty. A missing profile is remembered too, as nullopt.
    if (profileRead_ && text == profileSource_) return profile_;
    profile_ = ReadStoredRecord<Profile>(KEY_PROFILE);
    profileSource_ = std::move(text);
    profileRead_ = true;
    // Callers get a copy, so editing it changes nothing until it is passed to SaveProfile.
    return profile_;
}

ProfileStatistics ProfileManager::GetProfileStats() const {
    return GetProfile().value_or(Profile{}).statistics;
}

ProfileSkin ProfileManager::GetProfileSkin() const {
    return GetProfile().value_or(Profile{}).skin;
}

std::string ProfileManager::GetUserName() const {
    return GetProfile().value_or(Profile{}).username;
}

std::string ProfileManager::GetLastAppVersion() const {
    return GetProfile().value_or(Profile{}).app_version;
}

int ProfileManager::GetCoins() const {
    return GetProfile().value_or(Profile{}).coins;
}

int ProfileManager::GetCrystals() const {
    return GetProfile().value_or(Profile{}).crystals;
}

int ProfileManager::GetEnergyDrinks() const {
    return GetProfile().value_or(Profile{}).energy_drinks;
}

int ProfileManager::GetFans() const {
    return GetProfile().value_or(Profile{}).fans;
}

int ProfileManager::GetLevel() const {
    return GetProfile().value_or(Profile{}).level;
}

int ProfileManager::GetExperience() const {
    return GetProfile().value_or(Profile{}).experience;
}

int ProfileManager::GetAvailableSkillPoints() const {
    return GetProfile().value_or(Profile{}).skill_points;
}

int ProfileManager::GetCurrency(std::string_view currency) const {
    if (currency == "coins") return GetCoins();
    if (currency == "crystals") return GetCrystals();
    // An unknown name throws here because there is no balance to answer with, whereas
    // ChangeCurrency ignores it.
    throw std::invalid_argument("ProfileManager -> GetCurrency -> Try to get unknown currency");
}

bool ProfileManager::IsTempProfile() const {
    return GetProfile().value_or(Profile{}).id.starts_with(TEMPORARY_USER_ID_PREFIX);
}

bool ProfileManager::IsSimpleMode() const {
    return GetLevel() <= SIMPLE_MODE_LEVEL;
}

std::vector<ProfileOpenedCharacter> ProfileManager::GetOpenedCharacters() const {
    return GetProfile().value_or(Profile{}).opened_characters.list;
}

std::optional<ProfileOpenedCharacter> ProfileManager::GetOpenedCharacter(
    const std::string& characterId) const {
    for (const auto& character : GetOpenedCharacters())
        if (character.character_id == characterId) return character;
    return std::nullopt;
}

ProfileOpenedCharacter ProfileManager::GetProfileOpenedCharacterById(const std::string& characterId) const {
    return BaseCharacter(characterId);
}

// Works on a local copy of the profile because OpenedField needs a mutable one. HEAD is present
// even with no owned characters; BODY gets no key, so IsItemOpened answers false for it.
std::map<SkinType, std::vector<std::string>> ProfileManager::GetItemTypeToOpenedIdMap() const {
    Profile profile = GetProfile().value_or(Profile{});
    std::map<SkinType, std::vector<std::string>> map;
    auto& heads = map[SkinType::HEAD];
    for (const auto& character : profile.opened_characters.list) heads.push_back(character.character_id);
    for (SkinType type : kWornItemTypes) map[type] = SplitIds(*OpenedField(profile, type));
    return map;
}

bool ProfileManager::IsItemOpened(SkinType type, const std::string& id) const {
    const auto map = GetItemTypeToOpenedIdMap();
    const auto it = map.find(type);
    return it != map.end() && std::find(it->second.begin(), it->second.end(), id) != it->second.end();
}

bool ProfileManager::IsSkinItemOpened(SkinType type, const SkinItemParams& skinItemParams) const {
    return IsItemOpened(type, skinItemParams.id);
}

// Returns a copy of the first entry with that id, so the result stays valid when the catalogue is
// read again.
std::optional<SkinItemParams> ProfileManager::GetParamsBySkinItem(SkinType type,
                                                                  const std::string& id) const {
    const auto* list = SkinItems().ListOf(type);
    if (!list) return std::nullopt;
    for (const auto& item : *list)
        if (item.id == id) return item;
    return std::nullopt;
}

std::vector<SkinItemParams> ProfileManager::GetSkinItemsParams(SkinType type) const {
    const auto* list = SkinItems().ListOf(type);
    return list ? *list : std::vector<SkinItemParams>{};
}

int ProfileManager::GetTotalSkillAmountByType(SkillType skillType) const {
    const int code = static_cast<int>(skillType);
    // The enum could hold any cast integer, so the range is checked before the value reaches
    // GetSkill.
    if (code < 0 || code > 4)
        throw std::invalid_argument(
            "Profile Manager: unknown Skill Type when try to GetTotalSkillAmountByType()");
    const ProfileSkin skin = GetProfileSkin();
    const std::string characterId = skin.GetCharacterId();
    // An owned character brings its own trained values, an unowned one the catalogue's. With a
    // kick power of 5, a shirt adding 2 and a ball adding 1, the total is 8.
    const ProfileOpenedCharacter character =
        GetOpenedCharacter(characterId).value_or(BaseCharacter(characterId));
    return character.GetSkill(skillType) + GetAppliedBonusParam(skillType, skin);
}

// Uses the outfit passed in, not the stored one, so an outfit can be evaluated without being worn.
// A worn id that the catalogue lacks adds nothing.
int ProfileManager::GetAppliedBonusParam(SkillType skillType, const ProfileSkin& skin) const {
    const int code = static_cast<int>(skillType);
    if (code < 0 || code > 4) return 0;
    int bonus = 0;
    for (SkinType type : kWornItemTypes)
        if (const auto params = GetParamsBySkinItem(type, skin.GetSkinItemIdByType(type)))
            bonus += params->GetSkill(skillType);
    return bonus;
}

std::string ProfileManager::GetRandomUserName() {
    return "Player" + std::to_string(eng::Rng().Range(10000, 99999));
}

// --- changing --------------------------------------------------------------------------------

Profile ProfileManager::CreateProfile(const std::string& userId) {
    const auto& seed = eng::Engine::Instance().Services().Config().userIdSeed;
    // Built anew on each call, so with a seed set, every call yields the same GUID and name.
    // Without one it is constructed but left unused.
    std::mt19937_64 seeded(seed ? *seed ^ 0x9E3779B97F4A7C15ULL : 0);
    std::mt19937_64& random = seed ? seeded : identityRandom_;
    // The GUID is drawn before the name from the same generator; swapping the two would change
    // what a given seed produces.
    const std::string guid = NewGuid(random);
    const std::string shortId = guid.substr(0, 8);
    Profile profile;
    // The suffix equals public_id: if the GUID starts with 1a2b3c4d, the id is
    // TEMP_USER_ID_1a2b3c4d. Any other userId is kept unchanged.
    profile.id = userId == TEMPORARY_USER_ID_PREFIX ? userId + shortId : userId;
    profile.public_id = shortId;
    // This distribution includes both ends, so 99998 can be drawn.
    profile.username = "Player" + std::to_string(std::uniform_int_distribution<int>(10000, 99998)(random));
    profile.created_at = TimeUtils::GetProtectedCurrentTimeInMillis();
    profile.last_online = 0;
    profile.skin = ProfileSkin{};
    profile.coins = 0;
    profile.crystals = 0;
    profile.energy_drinks = 1;
    profile.level = 1;
    profile.experience = 0;
    profile.skill_points = 0;
    profile.fans = RemoteConfigManger::Instance().GetInitFansAmount();
    // BaseCharacter reads the stored catalogue, so it must be in place before this call for the
    // characters to start with its values.
    for (const char* characterId : DEFAULT_CHARACTER_IDS)
        profile.opened_characters.list.push_back(BaseCharacter(characterId));
    profile.opened_shirts = profile.opened_shorts = profile.opened_socks = profile.opened_bumps =
        profile.opened_balls = DEFAULT_ITEM_ID;
    profile.app_version = Version();
    // Serialized once so that the logged text is the stored text. The write replaces any profile
    // already there, so callers check for one first.
    const std::string text = RecordToText(profile);
    spdlog::info("CREATE PROFILE: {}", text);
    PlayerPrefExtension::SetString(KEY_PROFILE, text);
    return profile;
}

void ProfileManager::SaveProfile(const Profile& profile) {
    WriteStoredRecord(KEY_PROFILE, profile);
}

// The change runs before this returns, which is why callers may capture locals by reference. It
// must not call another changing method: the nested write would be overwritten when this outer
// copy is saved. True means the record was written, even if the change left it as it was.
bool ProfileManager::Update(const char* operation, const std::function<void(Profile&)>& change) {
    std::optional<Profile> profile = GetProfile();
    if (!profile) {
        spdlog::warn("ProfileManager -> {}: no profile is stored; nothing changes", operation);
        return false;
    }
    change(*profile);
    SaveProfile(*profile);
    return true;
}

// The amount is passed as a positive size or zero; the direction is in the task type, so callers
// negate a decrease first.
void ProfileManager::Report(DailyTaskType type, int amount) const {
    if (hooks.dailyTaskProgress) hooks.dailyTaskProgress(type, amount);
}

void ProfileManager::SaveProfileStats(const ProfileStatistics& stats) {
    Update("SaveProfileStats", [&](Profile& p) { p.statistics = stats; });
}

void ProfileManager::SaveProfileLeague(const ProfileLeague& league) {
    Update("SaveProfileLeague", [&](Profile& p) { p.league = league; });
}

void ProfileManager::SetProfileSkin(const ProfileSkin& skin) {
    Update("SetProfileSkin", [&](Profile& p) { p.skin = skin; });
}

void ProfileManager::SetFbId(const std::string& id) {
    Update("SetFbId", [&](Profile& p) { p.fb_id = id; });
}

void ProfileManager::SetUserName(const std::string& name) {
    Update("SetUserName", [&](Profile& p) { p.username = name; });
}

void ProfileManager::SetLastOnline(std::int64_t millis) {
    Update("SetLastOnline", [&](Profile& p) { p.last_online = millis; });
}

void ProfileManager::SetLastAppVersion() {
    Update("SetLastAppVersion", [](Profile& p) { p.app_version = Version(); });
}

// Counts only in the profile's overall statistics; the league entry has its own win, draw and loss
// counters, which are left alone here.
void ProfileManager::AddMatchToProfileStats(MatchResultStatus result) {
    Update("AddMatchToProfileStats", [&](Profile& p) {
        switch (result) {
            case MatchResultStatus::WIN:
                ++p.statistics.wins;
                break;
            case MatchResultStatus::DRAW:
                ++p.statistics.draws;
                break;
            case MatchResultStatus::LOSE:
            case MatchResultStatus::TECHNICAL_LOSE:
                ++p.statistics.loses;
                break;
        }
    });
}

void ProfileManager::ChangeCoins(int amount) {
    // Without a stored profile no coins moved, so no daily-task progress is reported either. An
    // amount of 0 counts as a gain and reports GET_COINS with 0.
    if (!Update("ChangeCoins", [&](Profile& p) { p.coins = ClampedSum(p.coins, amount); })) return;
    if (amount < 0)
        Report(DailyTaskType::SPEND_COINS, -amount);
    else
        Report(DailyTaskType::GET_COINS, amount);
}

void ProfileManager::ChangeCrystals(int amount) {
    if (!Update("ChangeCrystals", [&](Profile& p) { p.crystals = ClampedSum(p.crystals, amount); })) return;
    if (amount < 0)
        Report(DailyTaskType::SPEND_CRYSTALS, -amount);
    else
        Report(DailyTaskType::GET_CRYSTALS, amount);
}

void ProfileManager::ChangeCurrency(std::string_view currency, int amount) {
    if (currency == "coins")
        ChangeCoins(amount);
    else if (currency == "crystals")
        ChangeCrystals(amount);
}

void ProfileManager::ChangeEnergyDrinks(int amount) {
    if (!Update("ChangeEnergyDrinks",
                [&](Profile& p) { p.energy_drinks = ClampedSum(p.energy_drinks, amount); }))
        return;
    // Gaining drinks reports nothing, as only drinking them counts towards a task.
    if (amount < 0) Report(DailyTaskType::USE_ENERGETIC, -amount);
}

void ProfileManager::ChangeFans(int amount) {
    if (!Update("ChangeFans", [&](Profile& p) { p.fans = ClampedSum(p.fans, amount); })) return;
    // Losing fans, or a change of 0, reports nothing.
    if (amount > 0) Report(DailyTaskType::GET_FANS, amount);
}

void ProfileManager::AddLevel() {
    Update("AddLevel", [](Profile& p) { ++p.level; });
}

void ProfileManager::SetLevel(int value) {
    Update("SetLevel", [&](Profile& p) { p.level = value; });
}

void ProfileManager::SetExperience(int value) {
    Update("SetExperience", [&](Profile& p) { p.experience = value; });
}

void ProfileManager::ChangeAvailableSkillPoints(int amount) {
    Update("ChangeAvailableSkillPoints",
           [&](Profile& p) { p.skill_points = ClampedSum(p.skill_points, amount); });
}

void ProfileManager::SetAvailableSkillPoints(int value) {
    // Stored exactly as given; the clamp applies to ChangeAvailableSkillPoints alone.
    Update("SetAvailableSkillPoints", [&](Profile& p) { p.skill_points = value; });
}

void ProfileManager::AddCharacterToOpened(const std::string& characterId) {
    Update("AddCharacterToOpened", [&](Profile& p) {
        auto& list = p.opened_characters.list;
        // A character already owned keeps its trained values, since appending or replacing it
        // would bring back the base ones.
        const bool owned = std::any_of(list.begin(), list.end(), [&](const ProfileOpenedCharacter& c) {
            return c.character_id == characterId;
        });
        if (!owned) list.push_back(BaseCharacter(characterId));
    });
}

void ProfileManager::SaveProfileOpenedCharacter(const ProfileOpenedCharacter& character) {
    Update("SaveProfileOpenedCharacter", [&](Profile& p) {
        auto& list = p.opened_characters.list;
        // Removing every match first also clears duplicates, so exactly one record with this id
        // remains. Holders of list positions must look the character up again, because the order
        // changes.
        std::erase_if(
            list, [&](const ProfileOpenedCharacter& c) { return c.character_id == character.character_id; });
        list.push_back(character);
    });
}

void ProfileManager::ResetOpenedCharacters() {
    Update("ResetOpenedCharacters", [&](Profile& p) {
        // BaseCharacter builds a complete new record before the assignment, so passing the id of
        // the element being replaced is fine.
        for (auto& character : p.opened_characters.list) character = BaseCharacter(character.character_id);
    });
}

void ProfileManager::SetProfileSkinItem(SkinType type, const std::string& id) {
    // Set inside the change function, so it stays false when no profile is stored and the league
    // is then not told.
    bool characterChanged = false;
    Update("SetProfileSkinItem", [&](Profile& p) {
        switch (type) {
            case SkinType::HEAD:
                // "2-1" is stored as type "2" and head "1", while the league entry below keeps the
                // joined id.
                p.skin.skin_type_id = TypeIdOf(id);
                p.skin.skin_head_id = HeadIdOf(id);
                if (p.league) p.league->characterId = id;
                characterChanged = true;
                break;
            case SkinType::SHIRT:
                p.skin.skin_shirt_id = id;
                break;
            case SkinType::SHORTS:
                p.skin.skin_shorts_id = id;
                break;
            case SkinType::SOCKS:
                p.skin.skin_socks_id = id;
                break;
            case SkinType::BUMPS:
                p.skin.skin_bumps_id = id;
                break;
            case SkinType::BALL:
                p.skin.skin_ball_id = id;
                break;
            case SkinType::BODY:
                break;
        }
    });
    // Runs after the write, so a callback that reads the profile sees the new character. It also
    // fires when the same character is chosen again.
    if (characterChanged && hooks.leagueCharacterChanged) hooks.leagueCharacterChanged(id);
}

void ProfileManager::SetOpenedSkinItemsIds(SkinType type, const std::vector<std::string>& ids) {
    Update("SetOpenedSkinItemsIds", [&](Profile& p) {
        // HEAD and BODY give a null field and leave the record as it is, though it is still
        // written back.
        if (std::string* field = OpenedField(p, type)) *field = JoinIds(ids);
    });
}

// Reads the owned list and stores it again as two separate steps: with "1,4" stored, adding "7"
// writes "1,4,7".
void ProfileManager::AddOpenedSkinItemId(SkinType type, const std::string& id) {
    if (type == SkinType::HEAD) {
        AddCharacterToOpened(id);
        return;
    }
    // Leaving early avoids a pointless write, since BODY has no owned list to extend.
    if (type == SkinType::BODY) return;
    // The ids are copied out of a temporary map, so taking a reference here instead would dangle.
    auto ids = GetItemTypeToOpenedIdMap()[type];
    ids.push_back(id);
    SetOpenedSkinItemsIds(type, ids);
}

// Resets only ownership and outfit; balances, level, experience, statistics and the league entry
// stay.
void ProfileManager::ClearProfileOpenedItems() {
    Update("ClearProfileOpenedItems", [&](Profile& p) {
        p.opened_characters.list.clear();
        for (const char* characterId : DEFAULT_CHARACTER_IDS)
            p.opened_characters.list.push_back(BaseCharacter(characterId));
        p.skin = ProfileSkin{};
        for (SkinType type : kWornItemTypes) *OpenedField(p, type) = DEFAULT_ITEM_ID;
    });
}

void ProfileManager::ClearProfile() {
    // The changed text makes the next GetProfile read again, so the remembered profile is dropped
    // too. From here until CreateProfile or SaveProfile runs, changes made through Update do
    // nothing.
    PlayerPrefExtension::SetString(KEY_PROFILE, "");
    PlayerPrefExtension::SetString(keys::KEY_GLOBAL_ENERGY_LIST_DATA, "");
    PlayerPrefExtension::SetBool(keys::KEY_IS_MATCH_PLAYED, false);
    PlayerPrefExtension::SetBool(keys::KEY_IS_TUTORIAL_COMPLETED, false);
    PlayerPrefExtension::SetBool(keys::KEY_IS_FIRST_OPEN_APP_TUTORIAL_SHOWED, false);
}

// --- helpers ---------------------------------------------------------------------------------

ProfileOpenedCharacter ProfileManager::BaseCharacter(const std::string& characterId) const {
    ProfileOpenedCharacter character;
    character.character_id = characterId;
    // A character the catalogue lacks keeps the record's default values and just carries its id,
    // so the caller gets a usable record rather than an error.
    if (const auto params = GetParamsBySkinItem(SkinType::HEAD, characterId)) {
        character.kick_power = params->kick_power;
        character.speed = params->speed;
        character.jump_height = params->jump_height;
        character.energy = params->energy;
        character.charisma = params->charisma;
    }
    return character;
}

// The reference, and any list pointer taken from it, refers to skinItems_, which is replaced when
// the stored text changes. Use it at once or copy from it, as the callers above do.
const SkinItemsParamsData& ProfileManager::SkinItems() const {
    // The catalogue's text is long and asked for many times a match: compared where it is kept.
    if (!skinItemsRead_ || !PlayerPrefExtension::StringIs(KEY_SKIN_ITEMS_PARAMS_DATA, skinItemsSource_)) {
        skinItems_ = ReadSkinItemsParamsData();
        // What the read left under the key (an unreadable text is moved aside).
        skinItemsSource_ = PlayerPrefExtension::GetString(KEY_SKIN_ITEMS_PARAMS_DATA);
        skinItemsRead_ = true;
    }
    return skinItems_;
}

std::string ProfileManager::NewGuid(std::mt19937_64& random) {
    // A version-4 GUID in its lowercase hyphenated form.
    unsigned char bytes[16];
    // Two 64-bit draws fill the 16 bytes, lowest byte first. Shifting instead of copying memory
    // gives the same GUID on machines of either byte order.
    for (int i = 0; i < 16; i += 8) {
        std::uint64_t r = random();
        for (int b = 0; b < 8; ++b) bytes[i + b] = static_cast<unsigned char>(r >> (8 * b));
    }
    // Fixes the version and variant bits and keeps the other bits random: 0xAB in byte 6 becomes
    // 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hexadecimal digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace sky
