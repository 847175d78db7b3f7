/*
 * Turns raw board entries into rows that can be ranked and drawn. FromEntry reads the three counts
 * first and gives up on a bad one, then derives the points, and falls back to defaults for an
 * unusable name or character. DisplayName decodes and re-encodes the text one code point at a
 * time, which is how stray bytes and control characters get replaced. Ranking and win rates use
 * whole numbers only, so results do not depend on floating-point rounding.
 */
#include "game/league/LeaderboardUIEntity.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <limits>

#include "game/progression/CharacterSkinManager.h"
#include "platform/core/Utf8.h"

namespace sky {

namespace {

/// A count as the board should hold it: a whole number from 0 to the int32 maximum (also
/// written as 5.0 by some writers).
bool ReadCount(const nlohmann::json& entry, const char* name, int& out) {
    const auto it = entry.find(name);
    if (it == entry.end()) return false;
    constexpr auto kMax = std::numeric_limits<int>::max();
    // Must come before the signed test: nlohmann's is_number_integer is also true for unsigned
    // values, and one above the int64 maximum would be misread there.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(kMax)) return false;
        out = static_cast<int>(u);
        return true;
    }
    // Negative numbers arrive here, and so do positive ones that were stored from a signed C++
    // int.
    if (it->is_number_integer()) {
        const auto i = it->get<std::int64_t>();
        if (i < 0 || i > kMax) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // The negated range test also rejects NaN, and it runs before the cast because converting
        // an out-of-range double to int is undefined. 5.0 passes; 0.5 fails the trunc comparison.
        if (!(d >= 0.0 && d <= static_cast<double>(kMax)) || d != std::trunc(d)) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

/// A positive decimal number without a sign or leading zeros, small enough to compare; 0 when
/// the text is anything else.
int SmallNumber(const std::string& text) {
    // Three digits at most keep `n` within 999, so it cannot overflow. Refusing a leading zero
    // keeps "01" from passing as another spelling of "1".
    if (text.empty() || text.size() > 3 || text[0] == '0') return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Picks one to four bytes by the size of the code point; U+FFFD takes the three-byte branch and
// becomes EF BF BD.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// With equal points the wins decide: 3 wins and 1 draw rank above 2 wins and 4 draws, both 10
// points.
int LeaderboardUIEntity::CompareTo(const LeaderboardUIEntity& other) const {
    if (totalPoints != other.totalPoints) return totalPoints > other.totalPoints ? -1 : 1;
    if (wins != other.wins) return wins > other.wins ? -1 : 1;
    return 0;
}

int LeaderboardUIEntity::WinRatePercent(std::int64_t wins, std::int64_t draws, std::int64_t loses) {
    const std::int64_t matches = wins + draws + loses;
    if (matches <= 0 || wins <= 0) return 0;
    // In whole numbers: a double would turn an exact half such as 0.125 into 0.12499... or
    // 0.12500...1 depending on the operands.
    const std::int64_t scaled = 100 * wins;
    std::int64_t hundredths = scaled / matches;
    const std::int64_t rest = scaled % matches;
    // Rounds up above a half, and at exactly a half only when the quotient is odd. 1 win in 8
    // gives 100 / 8 = 12 rest 4, a half on an even 12, so 12; 3 in 8 gives 37 rest 4, so 38.
    if (2 * rest > matches || (2 * rest == matches && hundredths % 2 != 0)) ++hundredths;
    return static_cast<int>(hundredths);
}

std::string LeaderboardUIEntity::DisplayName(const std::string& name) {
    std::string out;
    std::size_t characters = 0;
    // The limit counts code points, not bytes. The loop header does not move `i`: the decoder
    // advances it on success, and the failure branch steps over one byte.
    for (std::size_t i = 0; i < name.size() && characters < NAME_CHARACTER_LIMIT; ++characters) {
        // A byte that starts no valid sequence shows as U+FFFD, and only that byte is consumed.
        const std::optional<std::uint32_t> decoded = eng::DecodeUtf8(name, i);
        if (!decoded) ++i;
        std::uint32_t cp = decoded.value_or(0xFFFD);
        if (eng::IsControlCodePoint(cp)) cp = ' ';
        AppendUtf8(out, cp);
    }
    return out;
}

bool LeaderboardUIEntity::IsKnownCharacter(const std::string& characterId) {
    const auto dash = characterId.find('-');
    if (dash == std::string::npos) return false;
    const std::string typeId = characterId.substr(0, dash);
    const int type = SmallNumber(typeId);
    const int head = SmallNumber(characterId.substr(dash + 1));
    // The type is range-checked before its heads are counted. Text with a second dash, such as
    // "2-5-1", fails because "5-1" is not a number.
    if (type < 1 || type > CharacterSkinManager::BODY_TYPES_COUNT || head < 1) return false;
    return head <= CharacterSkinManager::GetHeadsCount(typeId);
}

std::optional<LeaderboardUIEntity> LeaderboardUIEntity::FromEntry(const std::string& key,
                                                                  const nlohmann::json& value) {
    if (!value.is_object()) {
        // The key comes from the board as well, so it is cut and cleaned before it is logged.
        spdlog::warn("Leaderboard: the entry '{}' is not a map; it is left out", DisplayName(key));
        return std::nullopt;
    }
    LeaderboardUIEntity e;
    e.userId = key;
    // The pointers lead into `e`, so the loop fills the counts directly; after a failure the
    // partly filled row is dropped.
    const std::pair<const char*, int*> counts[] = {
        {"wins", &e.wins}, {"draws", &e.draws}, {"loses", &e.loses}};
    for (const auto& [name, count] : counts) {
        if (!ReadCount(value, name, *count)) {
            spdlog::warn(
                "Leaderboard: the entry '{}' has no valid \"{}\" (a whole number from 0 is "
                "needed); it is left out",
                DisplayName(key), name);
            return std::nullopt;
        }
    }
    e.totalPoints = 3 * static_cast<std::int64_t>(e.wins) + e.draws;
    if (const auto it = value.find("username"); it != value.end() && it->is_string())
        e.username = DisplayName(it->get<std::string>());
    if (const auto it = value.find("user_character");
        it != value.end() && it->is_string() && IsKnownCharacter(it->get<std::string>()))
        e.userCharacter = it->get<std::string>();
    return e;
}

// The names are wrapped in an object, and from_json must look under the same "list" key to read
// them back.
void to_json(RecordJson& j, const LeaderboardNamesList& v) {
    j = RecordJson{{"list", v.list}};
}

void from_json(const RecordJson& j, LeaderboardNamesList& v) {
    record::Field(j, "list", v.list);
}

}  // namespace sky
