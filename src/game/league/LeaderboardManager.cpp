/*
 * Reads the online board into sorted rows, puts the player's result on it after a match, and
 * supplies names for made-up opponents. An update is a chain of answers: pending document writes,
 * then the board's mark, then the transaction, then a new mark if the board is full. The names go
 * from sorted rows into local storage and are later picked by position, so the best-first order
 * has to survive that trip. The object holds no data itself; the board is reached through
 * DBManager, and capacity and names lie in local storage.
 */
#include "game/league/LeaderboardManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/core/StoredRecord.h"
#include "game/league/DBManager.h"
#include "game/league/DBManagerDocuments.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"

namespace sky {

LeaderboardManager& LeaderboardManager::Instance() {
    static LeaderboardManager instance;
    return instance;
}

int LeaderboardManager::GetCapacity() {
    return PlayerPrefExtension::GetInt(keys::LEADERBOARD_MAX_CAPACITY, DEFAULT_LEADERBOARD_MAX_CAPACITY);
}

// Entries that FromEntry rejects are dropped one by one, so a malformed row does not cost the rest
// of the board.
std::vector<LeaderboardUIEntity> LeaderboardManager::ParseLeaderboard(const nlohmann::json& map) {
    std::vector<LeaderboardUIEntity> list;
    if (!map.is_object()) return list;
    list.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it)
        if (auto row = LeaderboardUIEntity::FromEntry(it.key(), it.value())) list.push_back(std::move(*row));
    // The json object iterates in key order and the sort is stable, which gives rows that compare
    // equal the same order on each read.
    std::stable_sort(
        list.begin(), list.end(),
        [](const LeaderboardUIEntity& a, const LeaderboardUIEntity& b) { return a.CompareTo(b) < 0; });
    return list;
}

void LeaderboardManager::GetLeaderboard(
    std::function<void(const std::vector<LeaderboardUIEntity>&)> doOnNext) {
    DBManager::Instance().GetLeaderboard([doOnNext = std::move(doOnNext)](const nlohmann::json& map) {
        const std::vector<LeaderboardUIEntity> list = ParseLeaderboard(map);
        if (doOnNext) doOnNext(list);
    });
}

void LeaderboardManager::TryToUpdateLeaderboard(std::function<void()> doOnNext) {
    if (!ProfileManager::Instance().GetProfile()) {
        spdlog::debug("TryToUpdateLeaderboard(): no profile is stored");
        return;
    }
    if (ProfileManager::Instance().IsTempProfile()) {
        // Its id belongs to no signed-in player; it would stay on the board as a stranger after
        // the profile is promoted to its real id.
        spdlog::debug("TryToUpdateLeaderboard(): a temporary profile does not go on the board");
        return;
    }
    // The lambdas are mutable so that doOnNext can be moved down the chain; in a const lambda the
    // move would silently copy.
    DBManagerDocuments::Instance().AfterPendingWrites([doOnNext = std::move(doOnNext)]() mutable {
        DBManager::Instance().GetLastTopScore([doOnNext =
                                                   std::move(doOnNext)](std::int64_t lastTopScore) mutable {
            // Read again: the profile may have moved on while the answers were on their way.
            const auto profile = ProfileManager::Instance().GetProfile();
            // Both checks are repeated because the profile may have been removed or replaced since
            // the call.
            if (!profile || ProfileManager::Instance().IsTempProfile()) return;
            // Widened before multiplying, so the product cannot overflow an int. For example, 10
            // wins and 4 draws give 34.
            const std::int64_t points =
                3 * static_cast<std::int64_t>(profile->statistics.wins) + profile->statistics.draws;
            // Equal points go on: 34 against a mark of 34 reaches the transaction, against 35 it
            // stops here.
            if (points < lastTopScore) {
                spdlog::debug("TryToUpdateLeaderboard(): {} points do not reach the board's {}", points,
                              lastTopScore);
                return;
            }
            // Read once and captured, so the transaction and the fullness test below use the same
            // limit.
            const int capacity = GetCapacity();
            DBManager::Instance().UpdateLeaderboardWithCurrentProfileStats(
                *profile, capacity,
                [capacity, doOnNext = std::move(doOnNext)](bool committed, const nlohmann::json& board) {
                    // While the board has free places the mark is left alone, so low scores can
                    // still enter. At a capacity of 1000, a board of 999 changes nothing; one of
                    // 1000 sets the mark to its weakest entry's points.
                    if (committed && board.is_object() && board.size() >= static_cast<std::size_t>(capacity))
                        if (const auto weakest = DBManager::GetMinLeaderbardPointsAndKey(board))
                            DBManager::Instance().UpdateLastTopScore(weakest->first);
                    if (doOnNext) doOnNext();
                });
        });
    });
}

// Expects the rows best first, as ParseLeaderboard returns them, because GetRandomLeaderboardName
// protects the leading names by position alone.
void LeaderboardManager::SaveLeaderboardNamesToPrefs(const std::vector<LeaderboardUIEntity>& list) {
    LeaderboardNamesList names;
    names.list.reserve(list.size());
    // A row without a name would give an opponent none.
    for (const auto& row : list)
        if (!row.username.empty()) names.list.push_back(row.username);
    WriteStoredRecord(keys::KEY_LEADERBOARD_NAMES, names);
}

std::string LeaderboardManager::GetRandomLeaderboardName() {
    const auto names = ReadStoredRecord<LeaderboardNamesList>(keys::KEY_LEADERBOARD_NAMES);
    // No stored record counts as zero names and so leads to the made-up name.
    const int count = names ? static_cast<int>(names->list.size()) : 0;
    if (count <= PROTECTED_TOP_NAMES) return ProfileManager::GetRandomUserName();
    // Index 20 is the 21st name. With 21 stored names it is the only candidate, and the check
    // above ensures there is at least one.
    return names->list[static_cast<std::size_t>(eng::Rng().Range(PROTECTED_TOP_NAMES, count))];
}

}  // namespace sky
