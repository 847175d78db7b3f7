/*
 * Reads and changes the shared leaderboard and its entry mark in the realtime database. Reads pass
 * their value to a callback, while writes go through transactions. The board's rules sit in static
 * functions that work on plain JSON, and the board transaction applies them to whatever copy of
 * the board it is given. Init has to run first, because until then requests are dropped and their
 * callbacks do not run.
 */
#include "game/league/DBManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "game/profile/Profile.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"

namespace sky {

namespace {

using Json = nlohmann::json;

// Only JSON integers count: 2 gives 2, while 2.0, "2" or a missing field gives 0.
std::int64_t Count(const Json& entry, const char* name) {
    if (!entry.is_object()) return 0;
    const auto it = entry.find(name);
    return it != entry.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// Looked up for each request, so no reference to the services is held between calls.
eng::RealtimeDatabase& Realtime() {
    return eng::Engine::Instance().Services().Realtime();
}

}  // namespace

DBManager& DBManager::Instance() {
    static DBManager instance;
    return instance;
}

void DBManager::Init() {
    initialized_ = true;
}

bool DBManager::Ready(const char* operation) const {
    if (!initialized_) spdlog::debug("DBManager -> {}: not bound to the realtime database yet", operation);
    return initialized_;
}

// 2 wins and 1 draw make 7 points; losses do not matter.
std::int64_t DBManager::GetTotalPointsForLeaderboardObject(const Json& entry) {
    return 3 * Count(entry, "wins") + Count(entry, "draws");
}

std::optional<std::pair<std::int64_t, std::string>> DBManager::GetMinLeaderbardPointsAndKey(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    std::optional<std::pair<std::int64_t, std::string>> weakest;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::int64_t points = GetTotalPointsForLeaderboardObject(it.value());
        // The strict comparison keeps the earlier key on a tie.
        if (!weakest || points < weakest->first) weakest.emplace(points, it.key());
    }
    return weakest;
}

bool DBManager::ApplyEntry(Json& board, const std::string& userId, const Json& entry, int capacity) {
    if (!board.is_object()) board = Json::object();
    // A player already on the board skips this check and is updated even with fewer points. The
    // clamp keeps a negative capacity from turning into a huge unsigned number.
    if (board.size() >= static_cast<std::size_t>(std::max(capacity, 0)) && !board.contains(userId)) {
        const auto weakest = GetMinLeaderbardPointsAndKey(board);
        if (weakest) {
            // Equal points are enough to enter: against a weakest entry of 7, a player with 7
            // replaces it and one with 6 is turned away.
            if (GetTotalPointsForLeaderboardObject(entry) < weakest->first) return false;
            board.erase(weakest->second);
        }
    }
    board[userId] = entry;
    return true;
}

void DBManager::GetLeaderboard(std::function<void(const Json&)> doNext) {
    if (!Ready("GetLeaderboard")) return;
    Realtime().Get(LEADERBOARD, [doNext = std::move(doNext)](bool ok, const Json& value) {
        if (!ok) {
            spdlog::info("GetLeaderboard(): is Faulted: the leaderboard could not be read");
            return;
        }
        if (doNext) doNext(value);
    });
}

void DBManager::GetLastTopScore(std::function<void(std::int64_t)> doNext) {
    if (!Ready("GetLastTopScore")) return;
    Realtime().Get(LAST_TOP_SCORE, [doNext = std::move(doNext)](bool ok, const Json& value) {
        if (!ok) {
            spdlog::info("GetLastTopScore(): is Faulted: the entry mark could not be read");
            return;
        }
        // Stays 0 when the node is null. A float passes only if it is whole, so 12.0 reads as 12
        // and 12.5 is refused; the 9.0e18 limit lies below the int64 maximum of about 9.22e18,
        // which keeps the cast defined.
        std::int64_t score = 0;
        if (value.is_number_integer()) {
            score = value.get<std::int64_t>();
        } else if (value.is_number_float() && std::isfinite(value.get<double>()) &&
                   value.get<double>() == std::trunc(value.get<double>()) &&
                   std::abs(value.get<double>()) < 9.0e18) {
            score = static_cast<std::int64_t>(value.get<double>());
        } else if (!value.is_null()) {
            // A board that has never been full has no mark; anything else there is not ours to guess.
            spdlog::warn("GetLastTopScore(): \"{}\" is not a number: {}", LAST_TOP_SCORE, value.dump());
            return;
        }
        if (doNext) doNext(score);
    });
}

void DBManager::UpdateLeaderboardWithCurrentProfileStats(const Profile& profile, int capacity,
                                                         std::function<void(bool, const Json&)> doNext) {
    if (!Ready("UpdateLeaderboardWithCurrentProfileStats")) return;
    // Captured by value: the body may run again on a fresh read of the board.
    const std::string userId = profile.id;
    const Json entry = Json(profile.CreateLeaderboardEntityMap());
    Realtime().RunTransaction(
        LEADERBOARD,
        [userId, entry, capacity](Json& board) { return ApplyEntry(board, userId, entry, capacity); },
        [doNext = std::move(doNext)](bool committed, const Json& board) {
            if (!committed)
                spdlog::info(
                    "UpdateLeaderboardWithCurrentProfileStats(): is Faulted: not committed (the board is "
                    "full of stronger players, or the service refused or failed)");
            if (doNext) doNext(committed, committed ? board : Json());
        });
}

void DBManager::UpdateLastTopScore(std::int64_t score) {
    if (!Ready("UpdateLastTopScore")) return;
    // The body ignores the value it reads, so running it again gives the same result, and a lower
    // score replaces a higher one.
    Realtime().RunTransaction(
        LAST_TOP_SCORE,
        [score](Json& value) {
            value = score;
            return true;
        },
        [score](bool committed, const Json&) {
            if (!committed) spdlog::info("UpdateLastTopScore(): is Faulted: {} was not stored", score);
        });
}

}  // namespace sky
