#pragma once
// The game's access to the document database: the player's own document ("users"/<profile id>)
// and, with the league, the league tables.
//
// Player document. It holds the profile record's fields under their JSON names (Profile.h). It is
// written whole when a signed-in player's profile is made or promoted (CreateProfile) and then
// field by field as the game changes them; dotted names ("statistics.wins", "skin.skin_head_id")
// reach into the map fields. Each operation reads the stored profile for the document id. Writes
// are fire-and-forget (their failures are logged at debug level and otherwise ignored), and go
// out one after the other in the order they were made. Nothing is
// written before Init(), without a profile, or for a temporary profile, whose document would
// never exist (it gets one, whole, when it is promoted to a real id).
//
// The league entry goes online without its "rewards", which only the device keeps.
//
//   auto& documents = sky::DBManagerDocuments::Instance();
//   sky::ProfileManager::Instance().ChangeCoins(150);
//   documents.SaveCoins();                                   // "coins" = the stored value
//   documents.MirrorProfileFields({"level", "experience"});  // ProfileHooks::mirrorToOnlineRecord

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/SharedTypes.h"

namespace sky {

struct Profile;
struct ProfileLeague;

class DBManagerDocuments {
public:
    static constexpr const char* USERS_COLLECTION = "users";

    /// The one instance of the process, made on first use.
    static DBManagerDocuments& Instance();

    /// Binds to the document database of the current engine's online services and forgets
    /// writes still under way on an earlier one. Called by the sign-in start-up.
    void Init();
    bool IsInitialized() const { return initialized_; }

    // --- player document ---------------------------------------------------------------------

    /// The whole profile record, replacing the document.
    void CreateProfile();
    /// "last_online" = `millis`.
    void SetLastOnline(std::int64_t millis);
    /// "app_version" = the running version.
    void SetLastAppVersion();
    void SetUserName(const std::string& name);
    /// "league" = the whole entry (without its rewards).
    void SaveProfileLeague(const ProfileLeague& entry);
    /// "statistics.wins", ".draws" or ".loses" (for WIN, DRAW, LOSE / TECHNICAL_LOSE) = the stored
    /// count of that result.
    void AddMatchToProfileStats(MatchResultStatus result);
    /// HEAD: "skin.skin_type_id" and "skin.skin_head_id" from the character id; SHIRT ... BALL:
    /// "skin.skin_shirt_id" ... "skin.skin_ball_id"; other types: nothing.
    void SetProfileSkinItem(SkinType type, const std::string& itemId);
    /// Each the stored value of its field.
    void SaveCoins();
    void SaveCrystals();
    void SaveEnergyDrinks();
    void SaveFans();
    void SaveLevel();
    void SaveExperience();
    void SaveAvailableSkillPoints();
    /// "coins" or "crystals"; any other currency: nothing.
    void SaveCurrency(std::string_view currency);
    /// "opened_characters" = the whole list.
    void SaveOpenedCharactersList();
    /// HEAD: as SaveOpenedCharactersList; SHIRT ... BALL: "opened_shirts" ... "opened_balls";
    /// other types: nothing.
    void SaveOpenedSkinItems(SkinType type);

    /// Makes MirrorProfileFields the profile's ProfileHooks::mirrorToOnlineRecord.
    void InstallProfileHooks();
    /// Copies the named fields of the stored profile (JSON names, dotted for a field inside a map
    /// field) into the document: the receiver of ProfileHooks::mirrorToOnlineRecord. A name the
    /// profile does not have is logged and skipped.
    void MirrorProfileFields(const std::vector<std::string>& fields);

    /// Runs `then` once every document write issued so far has been answered (at once when none
    /// is under way). The leaderboard waits so for the statistics it copies, since the server
    /// accepts an entry only with the results of the player's own document.
    void AfterPendingWrites(std::function<void()> then);
    int PendingWrites() const;

    // --- league tables -----------------------------------------------------------------------
    // (The league's table operations join here.)

private:
    DBManagerDocuments() = default;

    using Write = std::function<void(std::function<void(bool ok)> answered)>;
    /// The document's writes, one at a time in the order the game made them: on a server two
    /// requests under way at once may land the other way round (an update before the document it
    /// updates exists). Kept per Init(), so a new engine never waits on answers of an old one.
    struct Writes {
        int pending = 0;  ///< queued or under way
        bool busy = false;
        std::deque<std::pair<const char*, Write>> queue;
        std::vector<std::function<void()>> waiting;
    };

    /// Sets the dotted field paths that `build` makes from the stored profile in the player's
    /// document (nothing when it makes none).
    void UpdateFields(const char* operation, const std::function<nlohmann::json(const Profile&)>& build);
    /// Queues `write` (which calls its argument when answered) behind the writes under way.
    void Track(const char* operation, Write write);
    static void SendNext(const std::shared_ptr<Writes>& writes);

    bool initialized_ = false;
    std::shared_ptr<Writes> writes_ = std::make_shared<Writes>();
};

}  // namespace sky
