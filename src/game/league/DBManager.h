#pragma once
// The game's access to the realtime database: the leaderboard and its entry mark.
//
//   "leaderboard"     map: profile id -> {"username", "user_character", "wins", "draws", "loses"};
//                     at most `capacity` entries
//   "last_top_score"  the fewest points on the board once it is full: what it takes to enter
//
// The board is changed only inside a transaction on "leaderboard", so updates from many devices
// never lose each other's entries. What one update commits is exactly what the services' access
// rules accept: the player's own entry, with the results of the player's profile (which its
// online document holds), and, on a full board the player is not on yet, the removal of the
// weakest entry when it has no more points than the player: both in the one committed change,
// since the transaction's body may run several times or not commit at all.
//
// Answers come on the main thread. A failed read ends its chain (logged); a failed transaction
// is logged as "UpdateLeaderboardWithCurrentProfileStats(): is Faulted: ..." and answered.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace sky {

struct Profile;

class DBManager {
public:
    static constexpr const char* LEADERBOARD = "leaderboard";
    static constexpr const char* LAST_TOP_SCORE = "last_top_score";

    /// The one instance of the process, made on first use.
    static DBManager& Instance();

    /// Binds to the realtime database of the current engine's online services.
    void Init();
    bool IsInitialized() const { return initialized_; }

    /// The "leaderboard" node as it is (null when absent). No answer when the read fails.
    void GetLeaderboard(std::function<void(const nlohmann::json& map)> doNext);
    /// "last_top_score"; a board that never filled has none, which counts as 0. No answer when
    /// the read fails or the value is not a whole number (logged).
    void GetLastTopScore(std::function<void(std::int64_t score)> doNext);
    /// Puts the profile's entry on the board by transaction (see the top of this file);
    /// `doNext(committed, board)` with the board as committed (null when not).
    void UpdateLeaderboardWithCurrentProfileStats(
        const Profile& profile, int capacity,
        std::function<void(bool committed, const nlohmann::json& board)> doNext);
    /// Sets "last_top_score" to `score` by transaction.
    void UpdateLastTopScore(std::int64_t score);

    /// The change of the board the transaction makes, on the board `board` as read (any JSON; a
    /// non-map counts as an empty board): false when the player does not get on.
    static bool ApplyEntry(nlohmann::json& board, const std::string& userId, const nlohmann::json& entry,
                           int capacity);
    /// The fewest points on the board and the first key that has them (in key order); nullopt for
    /// an empty board or one that is not a map.
    static std::optional<std::pair<std::int64_t, std::string>> GetMinLeaderbardPointsAndKey(
        const nlohmann::json& map);
    /// 3 x "wins" + "draws" of an entry; a count that is not a whole number counts as 0, as it
    /// does for the services' access rules.
    static std::int64_t GetTotalPointsForLeaderboardObject(const nlohmann::json& entry);

private:
    DBManager() = default;
    bool Ready(const char* operation) const;

    bool initialized_ = false;
};

}  // namespace sky
