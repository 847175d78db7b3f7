#pragma once
// The keeper of the player's profile: the record stored as JSON under "PROFILE" in the local
// key-value store, parsed afresh on every read and written back whole on every change.
//
// This is the current minimal version: a display name, the worn outfit, the level and the match
// statistics, which is all the match and the bot need. The full profile (currencies, experience,
// owned items, league entry) replaces it later under the same names; fields it does not know are
// kept untouched in the stored record, so nothing written by a fuller version is lost.

#include <string>

#include "game/core/SharedTypes.h"

namespace sky {

/// The worn outfit; "1" for every slot on a new profile.
struct ProfileSkin {
    std::string skin_type_id = "1";
    std::string skin_head_id = "1";
    std::string skin_shirt_id = "1";
    std::string skin_shorts_id = "1";
    std::string skin_socks_id = "1";
    std::string skin_bumps_id = "1";
    std::string skin_ball_id = "1";
};

struct ProfileStatistics {
    int wins = 0;
    int draws = 0;
    int loses = 0;

    int GetTotalMatches() const { return wins + draws + loses; }
    /// League-style points: 3 a win, 1 a draw.
    int GetTotalPoints() const { return 3 * wins + draws; }
};

struct Profile {
    std::string username = "Player";
    ProfileSkin skin;
    int level = 1;
    ProfileStatistics statistics;
};

class ProfileManager {
public:
    static constexpr const char* KEY_PROFILE = "PROFILE";

    /// The single manager; it holds no state, so it survives engine resets harmlessly.
    static ProfileManager& Instance();

    /// The stored profile, or a new one when nothing (or nothing readable) is stored.
    Profile GetProfile() const;
    /// Writes the given fields into the stored record, keeping fields this version does not know.
    void SaveProfile(const Profile& profile);

    std::string GetUserName() const { return GetProfile().username; }
    void SetUserName(const std::string& name);
    int GetLevel() const { return GetProfile().level; }
    ProfileStatistics GetStatistics() const { return GetProfile().statistics; }
    /// Counts one finished match: WIN a win, DRAW a draw, LOSE and TECHNICAL_LOSE a loss.
    void AddMatchToProfileStats(MatchResultStatus result);
};

}  // namespace sky
