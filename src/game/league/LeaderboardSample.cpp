/*
 * Builds a reproducible made-up leaderboard and stores it in the embedded realtime database. One
 * generator, seeded from the count, supplies all the random values, so equal counts give equal
 * players. The rows gather in a single JSON object keyed by player id: generated rows first, then
 * awkward ones over some of the same keys, then the stored profile's entry. The object is written
 * in one Set, and the lowest score follows only when the board has reached capacity.
 */
#include "game/league/LeaderboardSample.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "game/league/DBManager.h"
#include "game/league/LeaderboardManager.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/services/OnlineServices.h"

namespace sky {

namespace {

using Json = nlohmann::json;

constexpr const char* FIRST_NAMES[] = {"Ana",  "Bo",   "Chen", "Dara", "Eli",  "Femi", "Gus",  "Hana",
                                       "Ivo",  "Jun",  "Kofi", "Lena", "Mika", "Nia",  "Omar", "Pia",
                                       "Quin", "Rosa", "Sami", "Tove", "Uma",  "Vik",  "Wren", "Yara"};

// Zero padding makes player 1 "sample00001", so text order matches number order up to 99999.
std::string SampleId(int n) {
    char id[32];
    std::snprintf(id, sizeof id, "sample%05d", n);
    return id;
}

// The body type is drawn first because it decides how many heads there are to choose from.
std::string RandomCharacter(eng::Random& random) {
    const int type = random.RangeInclusive(1, CharacterSkinManager::BODY_TYPES_COUNT);
    const std::string typeId = std::to_string(type);
    return typeId + "-" +
           std::to_string(random.RangeInclusive(1, CharacterSkinManager::GetHeadsCount(typeId)));
}

// A null `character` leaves the key out instead of storing null.
Json Entry(const std::string& name, const Json& character, int wins, int draws, int loses) {
    Json entry{{"username", name}, {"wins", wins}, {"draws", draws}, {"loses", loses}};
    if (!character.is_null()) entry["user_character"] = character;
    return entry;
}

}  // namespace

void FillSampleLeaderboard(int count) {
    auto& services = eng::Engine::Instance().Services();
    if (!services.As<eng::EmbeddedRealtimeDatabase>()) {
        spdlog::warn("FillSampleLeaderboard: only the embedded services' board can be filled");
        return;
    }
    // A source of its own: the sample must not move the game's random draws.
    eng::Random random(0x5EED0000u + static_cast<std::uint64_t>(count));
    Json board = Json::object();
    // Each draw advances the shared generator, so adding or removing one changes the players after
    // it.
    for (int n = 1; n <= count; ++n) {
        const std::string name =
            std::string(FIRST_NAMES[random.Range(0, static_cast<int>(std::size(FIRST_NAMES)))]) +
            std::to_string(random.RangeInclusive(1, 999));
        const int wins = random.RangeInclusive(0, 240);
        const int draws = random.RangeInclusive(0, 80);
        const int loses = random.RangeInclusive(0, 240);
        board[SampleId(n)] = Entry(name, RandomCharacter(random), wins, draws, loses);
    }
    // These rows overwrite ids 1 to 5 from the loop, so the number of made-up players stays
    // `count`.
    if (count >= 8) {
        // Near the top, where a player sees them first.
        board[SampleId(1)] = Entry(
            "<color=#FF0000><b>THE_VERY_BEST_PLAYER_OF_ALL</b></color><size=200>!</size>", "2-5", 251, 3, 12);
        board[SampleId(2)] = Entry("two\nlines", "1-4", 238, 9, 30);
        board[SampleId(3)] = Entry("NoCharacter", Json(), 230, 12, 41);
        board[SampleId(4)] = Entry("Stranger", "9-99", 222, 5, 20);
        // Written without Entry, which takes only int counts. ReadCount rejects the text in
        // "wins", so FromEntry leaves this row out.
        board[SampleId(5)] = Json{{"username", "Hacker"},
                                  {"user_character", "1-2"},
                                  {"wins", "many"},
                                  {"draws", -4},
                                  {"loses", 0.5}};
    }
    if (const auto profile = ProfileManager::Instance().GetProfile())
        board[profile->id] = Json(profile->CreateLeaderboardEntityMap());

    services.Realtime().Set(DBManager::LEADERBOARD, board, nullptr);
    // The size includes the profile's entry, so a count one below capacity can already fill the
    // board.
    if (board.size() >= static_cast<std::size_t>(LeaderboardManager::GetCapacity()))
        if (const auto weakest = DBManager::GetMinLeaderbardPointsAndKey(board))
            services.Realtime().Set(DBManager::LAST_TOP_SCORE, weakest->first, nullptr);
    spdlog::info("FillSampleLeaderboard: {} made-up players on the board", count);
}

}  // namespace sky
