#pragma once
// The only keeper of the player's profile (Profile.h), stored as one line of JSON under
// "PROFILE" in the local key-value store.
//
// Nothing is cached: every read parses the stored text afresh, every change reads, changes one
// part and writes the whole record back, so two changes in a row never lose each other. A caller
// that holds a Profile from an earlier GetProfile() and hands it to SaveProfile overwrites what
// changed in between.
//
// With no stored profile GetProfile() answers nullopt, the field readers answer the defaults of
// an empty record, and the changes do nothing (with a warning). The game creates a profile at
// start-up when there is none (sign-in, or a temporary one offline).
//
// A stored text that is not JSON is moved to "PROFILE_UNREADABLE_BACKUP" and reads as no
// profile; fields of the wrong type read as their defaults, the original text kept under the same
// backup key (game/core/StoredRecord.h).
//
// Balances (coins, crystals, energy drinks, fans, skill points) never go below 0 (nor above the
// int32 range): a change that would stores the limit.
//
// Effects on systems above this one go out through the hooks in ProfileHooks, which those
// systems set when they exist; unset hooks do nothing.
//
//   auto& profiles = sky::ProfileManager::Instance();
//   if (!profiles.GetProfile()) profiles.CreateProfile(sky::ProfileManager::TEMPORARY_USER_ID_PREFIX);
//   profiles.ChangeCoins(-150);                   // reports SPEND_COINS 150 to the daily tasks
//   int power = profiles.GetTotalSkillAmountByType(sky::SkillType::KICK_POWER);

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/profile/Profile.h"
#include "game/profile/SkinItemParams.h"

namespace sky {

/// What the profile tells the systems above it. Each is a single callback, set by its owner
/// (the daily tasks, the league, the online record) when that system is created; while unset it
/// is skipped. They run after the stored profile has been written.
struct ProfileHooks {
    /// Daily-task progress: SPEND_COINS / GET_COINS from ChangeCoins, SPEND_CRYSTALS /
    /// GET_CRYSTALS from ChangeCrystals, USE_ENERGETIC from ChangeEnergyDrinks (decreases),
    /// GET_FANS from ChangeFans (increases), with the amount spent or gained.
    std::function<void(DailyTaskType type, int amount)> dailyTaskProgress;
    /// The worn character changed (SetProfileSkinItem(HEAD, id)); the league copies it into the
    /// player's table entry.
    std::function<void(const std::string& characterId)> leagueCharacterChanged;
    /// Profile fields (their JSON names: "level", "skill_points", "experience") that an operation
    /// of this folder changed and that the online record should copy. Only the experience award
    /// (CurrencyManager::SaveResultLevelAndExperience) raises it; every other change is mirrored
    /// by its caller.
    std::function<void(const std::vector<std::string>& fields)> mirrorToOnlineRecord;
};

class ProfileManager {
public:
    static constexpr const char* KEY_PROFILE = "PROFILE";
    /// IsSimpleMode() holds up to this level.
    static constexpr int SIMPLE_MODE_LEVEL = 2;
    /// A profile made without sign-in has this id followed by 8 hexadecimal digits.
    static constexpr const char* TEMPORARY_USER_ID_PREFIX = "TEMP_USER_ID_";
    /// The characters every player owns from the start, in this order.
    static constexpr const char* DEFAULT_CHARACTER_IDS[] = {"1-1", "2-1"};
    /// The owned-items value of a new profile, and what an empty field reads as.
    static constexpr const char* DEFAULT_ITEM_ID = "1";

    /// The one manager of the process (created on first use). It holds no profile state, only
    /// the skin lists read from the stored catalogue and its hooks, so it outlives engine resets.
    static ProfileManager& Instance();

    ProfileHooks hooks;

    // --- reading ------------------------------------------------------------------------------

    /// The stored record, or nullopt when "PROFILE" is absent, empty or unreadable.
    std::optional<Profile> GetProfile() const;
    ProfileStatistics GetProfileStats() const;
    ProfileSkin GetProfileSkin() const;
    std::string GetUserName() const;
    std::string GetLastAppVersion() const;
    int GetCoins() const;
    int GetCrystals() const;
    int GetEnergyDrinks() const;
    int GetFans() const;
    int GetLevel() const;
    int GetExperience() const;
    int GetAvailableSkillPoints() const;
    /// Coins for "coins", crystals for "crystals". Any other name throws std::invalid_argument
    /// ("ProfileManager -> GetCurrency -> Try to get unknown currency").
    int GetCurrency(std::string_view currency) const;
    /// Whether the id starts with "TEMP_USER_ID_".
    bool IsTempProfile() const;
    /// Level 1 and 2: the bot plays its easiest way.
    bool IsSimpleMode() const;

    /// The owned characters in stored order.
    std::vector<ProfileOpenedCharacter> GetOpenedCharacters() const;
    std::optional<ProfileOpenedCharacter> GetOpenedCharacter(const std::string& characterId) const;
    /// A new owned-character record with the catalogue's base values of that character (all 0 for
    /// a character the catalogue lacks). Not stored.
    ProfileOpenedCharacter GetProfileOpenedCharacterById(const std::string& characterId) const;
    /// Owned ids by type: HEAD the owned characters in stored order; SHIRT ... BALL their
    /// comma-separated field split at every comma, an empty field read as "1" (not written back).
    std::map<SkinType, std::vector<std::string>> GetItemTypeToOpenedIdMap() const;
    bool IsItemOpened(SkinType type, const std::string& id) const;
    bool IsSkinItemOpened(SkinType type, const SkinItemParams& skinItemParams) const;

    /// The catalogue entry of that type and id; nullopt for BODY, another type or an unknown id.
    std::optional<SkinItemParams> GetParamsBySkinItem(SkinType type, const std::string& id) const;
    /// The catalogue's list of a type (HEAD the characters), in data-file order; empty for BODY.
    /// Entries with an unknown currency are left out (ShippedCatalogues.h).
    std::vector<SkinItemParams> GetSkinItemsParams(SkinType type) const;
    /// The worn character's level of the skill (the catalogue's base values when the character is
    /// worn without being owned) plus the worn items' bonus. A value outside the five skills
    /// throws std::invalid_argument ("Profile Manager: unknown Skill Type when try to
    /// GetTotalSkillAmountByType()").
    int GetTotalSkillAmountByType(SkillType skillType) const;
    /// The skill's bonus summed over the worn shirt, shorts, socks, bumps and ball; 0 for a value
    /// outside the five skills.
    int GetAppliedBonusParam(SkillType skillType, const ProfileSkin& skin) const;

    /// "Player" followed by a number from 10000 to 99998, drawn from the engine's random source
    /// (the names of found opponents, reproducible from a run's seed).
    static std::string GetRandomUserName();

    // --- changing (each reads the record, changes it and writes it back whole) -----------------

    /// Builds and stores a new record: id = userId, with 8 hexadecimal digits of a new GUID
    /// appended when userId is exactly "TEMP_USER_ID_"; a random "PlayerNNNNN" name (GUID and name
    /// from the device's entropy, or from the services' userIdSeed when a seeded headless run set
    /// one, so its output repeats); created now
    /// on the protected clock; level 1; one energy drink; "init_fans_amount" fans; characters
    /// "1-1" and "2-1" with their catalogue values; the outfit and every owned-items field "1";
    /// the running version. Logs "CREATE PROFILE: " and the JSON. Returns the record.
    Profile CreateProfile(const std::string& userId);
    void SaveProfile(const Profile& profile);
    void SaveProfileStats(const ProfileStatistics& stats);
    void SaveProfileLeague(const ProfileLeague& league);
    void SetProfileSkin(const ProfileSkin& skin);
    void SetFbId(const std::string& id);
    void SetUserName(const std::string& name);
    void SetLastOnline(std::int64_t millis);
    /// "app_version" = the running version.
    void SetLastAppVersion();
    /// WIN a win, DRAW a draw, LOSE and TECHNICAL_LOSE a loss.
    void AddMatchToProfileStats(MatchResultStatus result);

    /// coins = max(0, coins + amount); reports SPEND_COINS -amount when amount < 0, else GET_COINS.
    void ChangeCoins(int amount);
    /// Likewise for crystals with SPEND_CRYSTALS / GET_CRYSTALS.
    void ChangeCrystals(int amount);
    /// ChangeCoins for "coins", ChangeCrystals for "crystals"; any other name does nothing.
    void ChangeCurrency(std::string_view currency, int amount);
    /// energy_drinks = max(0, energy_drinks + amount); a decrease reports USE_ENERGETIC.
    void ChangeEnergyDrinks(int amount);
    /// fans = max(0, fans + amount); an increase reports GET_FANS.
    void ChangeFans(int amount);
    void AddLevel();
    void SetLevel(int value);
    void SetExperience(int value);
    void ChangeAvailableSkillPoints(int amount);
    void SetAvailableSkillPoints(int value);

    /// Appends the character with its catalogue values unless it is owned already.
    void AddCharacterToOpened(const std::string& characterId);
    /// Removes every owned character with that id and appends the given one (it moves to the end).
    void SaveProfileOpenedCharacter(const ProfileOpenedCharacter& character);
    /// Every owned character back to its catalogue values, ids and order kept.
    void ResetOpenedCharacters();
    /// HEAD: the worn type and head from the character id, the league entry's character (when the
    /// profile has one), and the league told. SHIRT ... BALL: that slot. Other types: nothing.
    void SetProfileSkinItem(SkinType type, const std::string& id);
    /// SHIRT ... BALL: that owned-items field = ids joined with ",". Other types: nothing.
    void SetOpenedSkinItemsIds(SkinType type, const std::vector<std::string>& ids);
    /// HEAD: AddCharacterToOpened. Others: the owned list as GetItemTypeToOpenedIdMap reads it
    /// (so an empty field gives "1" first) with id appended, even when it is there already.
    void AddOpenedSkinItemId(SkinType type, const std::string& id);
    /// Owned characters back to "1-1" and "2-1" with catalogue values, outfit all "1", every
    /// owned-items field "1".
    void ClearProfileOpenedItems();
    /// Empties "PROFILE" and the per-character energy, and sets "KEY_IS_MATCH_PLAYED",
    /// "KEY_IS_TUTORIAL_COMPLETED" and "KEY_IS_FIRST_OPEN_APP_TUTORIAL_SHOWED" to false.
    void ClearProfile();

private:
    ProfileManager();

    /// Reads the record, applies `change` and writes it back; false (nothing written) when no
    /// profile is stored. `operation` names the call in the warning.
    bool Update(const char* operation, const std::function<void(Profile&)>& change);
    void Report(DailyTaskType type, int amount) const;
    ProfileOpenedCharacter BaseCharacter(const std::string& characterId) const;
    /// The skin lists, read again whenever the stored catalogue text differs from the one they
    /// were read from (the first start copies it only after the process began).
    const SkinItemsParamsData& SkinItems() const;
    std::string NewGuid(std::mt19937_64& random);

    /// The profile as last read, with the stored text it was read from: nearly every question
    /// about the player reads the profile, and the text seldom changes between them.
    mutable std::optional<Profile> profile_;
    mutable std::string profileSource_;
    mutable bool profileRead_ = false;
    mutable SkinItemsParamsData skinItems_;
    mutable std::string skinItemsSource_;
    mutable bool skinItemsRead_ = false;
    /// New profiles' GUIDs and names; seeded from the system's random device, so two players
    /// never share a public id.
    std::mt19937_64 identityRandom_;
};

}  // namespace sky
