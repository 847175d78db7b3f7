#pragma once
// The leaderboard as the game uses it: the rows for the leaderboard screen, the update after a
// match, and the names matchmaking borrows for its opponents.
//
//   // the result screen, once the match has been counted in the profile and its document:
//   sky::LeaderboardManager::Instance().TryToUpdateLeaderboard();
//   // the start-up, once the online services are ready:
//   leaderboards.GetLeaderboard([](const auto& rows) { leaderboards.SaveLeaderboardNamesToPrefs(rows); });
//   // matchmaking:
//   std::string name = leaderboards.GetRandomLeaderboardName();
//
// Capacity: the local int "LEADERBOARD_MAX_CAPACITY", DEFAULT_LEADERBOARD_MAX_CAPACITY when
// absent. Points: 3 x wins + draws.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/league/LeaderboardUIEntity.h"

namespace sky {

class LeaderboardManager {
public:
    static constexpr int DEFAULT_LEADERBOARD_MAX_CAPACITY = 1000;
    /// The best names of the board are never given to a made-up opponent.
    static constexpr int PROTECTED_TOP_NAMES = 20;

    /// The one instance of the process, made on first use.
    static LeaderboardManager& Instance();
    static int GetCapacity();

    /// The board's rows, checked (LeaderboardUIEntity.h), best first; equal rows keep key order.
    /// An absent board or one that is not a map gives an empty list; no answer when the read
    /// fails.
    void GetLeaderboard(std::function<void(const std::vector<LeaderboardUIEntity>& list)> doOnNext);
    /// After a match: puts the stored profile on the board when its points reach the board's mark
    /// ("last_top_score"; none yet counts as 0), replacing the weakest entry of a full board. Waits
    /// first for the player document's writes under way, so the entry's results are those the
    /// document holds. Sets the mark when the board it committed is full. `doOnNext` runs after
    /// the transaction, committed or not; a failed read, a profile below the mark, no profile or
    /// a temporary one (whose id is no player's on the services) end the chain without it.
    void TryToUpdateLeaderboard(std::function<void()> doOnNext = {});
    /// Stores the rows' names in their order under "KEY_LEADERBOARD_NAMES" (rows without a name
    /// left out).
    void SaveLeaderboardNamesToPrefs(const std::vector<LeaderboardUIEntity>& list);
    /// With more than PROTECTED_TOP_NAMES stored names: one of those after the first
    /// PROTECTED_TOP_NAMES, uniformly (from the engine's random source). Otherwise a made-up
    /// "PlayerNNNNN".
    std::string GetRandomLeaderboardName();

    /// The rows of a board as read (see GetLeaderboard).
    static std::vector<LeaderboardUIEntity> ParseLeaderboard(const nlohmann::json& map);

private:
    LeaderboardManager() = default;
};

}  // namespace sky
