/*
 * Turns the pattern and hair-style names of a look into the indices the art switches on. Both
 * public functions read the same constant tables through one lookup by part, so a name's position
 * in its table is its number. No state changes, and calls may come in any order.
 */
#include "game/progression/OutfitLook.h"

#include <array>
#include <span>

namespace sky::outfit {

namespace {

// Each table must keep the order of its enum in the header. A missing name still compiles and
// leaves an empty entry at the end.
constexpr std::array<std::string_view, SHIRT_PATTERN_COUNT> SHIRT_NAMES{
    "plain", "stripes", "hoops", "halves", "sash", "chevron", "pinstripes", "checks", "shoulders", "number"};
constexpr std::array<std::string_view, SHORTS_PATTERN_COUNT> SHORTS_NAMES{"plain", "side_stripe", "two_tone",
                                                                          "hem_band", "panel"};
constexpr std::array<std::string_view, SOCKS_PATTERN_COUNT> SOCKS_NAMES{"plain", "hoops", "top_band",
                                                                        "two_tone", "dots"};
constexpr std::array<std::string_view, BUMPS_PATTERN_COUNT> BUMPS_NAMES{"plain", "stripe", "cross", "dots",
                                                                        "split"};
constexpr std::array<std::string_view, BALL_PATTERN_COUNT> BALL_NAMES{"panels",   "stripes", "swirl",
                                                                      "two_tone", "star",    "rings"};
constexpr std::array<std::string_view, HAIR_STYLE_COUNT> HAIR_NAMES{"short", "buzz",     "spiky",  "curly",
                                                                    "long",  "ponytail", "mohawk", "bald",
                                                                    "afro",  "parted",   "bun",    "fringe"};

// The span hides the differing table lengths and stays valid because the tables have static
// storage.
std::span<const std::string_view> NamesOf(SkinType type) {
    switch (type) {
        case SkinType::HEAD:
            return HAIR_NAMES;
        case SkinType::SHIRT:
            return SHIRT_NAMES;
        case SkinType::SHORTS:
            return SHORTS_NAMES;
        case SkinType::SOCKS:
            return SOCKS_NAMES;
        case SkinType::BUMPS:
            return BUMPS_NAMES;
        case SkinType::BALL:
            return BALL_NAMES;
        case SkinType::BODY:
            break;
    }
    // BODY ends here with an empty span, giving no index and a count of 0.
    return {};
}

}  // namespace

// Exact, case-sensitive linear search. The same name can differ by part: "two_tone" is 2 for
// SHORTS but 3 for SOCKS.
std::optional<int> PatternIndex(SkinType type, std::string_view name) {
    const auto names = NamesOf(type);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

int PatternCount(SkinType type) {
    return static_cast<int>(NamesOf(type).size());
}

}  // namespace sky::outfit
