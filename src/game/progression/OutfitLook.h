#pragma once
// What the dresser (CharacterSkinManager) writes on a figure's or a ball's eng::Palette and the
// procedural art reads back: colour keys, number keys and the order of the pattern and hair-style
// names of the catalogue's "look" fields (SkinItemParams.h). The art is in the front-end, so this
// header is the whole contract between the two; a pattern is handed over as its index below.

#include <optional>
#include <string_view>

#include "game/core/SharedTypes.h"

namespace sky::outfit {

// --- colours of a figure ---------------------------------------------------------------------
inline constexpr const char* SKIN = "skin";
inline constexpr const char* HAIR = "hair";
inline constexpr const char* EYES = "eyes";
inline constexpr const char* SHIRT = "shirt";
inline constexpr const char* SHIRT_PATTERN = "shirtPattern";
inline constexpr const char* SHIRT_TRIM = "shirtTrim";
inline constexpr const char* SHORTS = "shorts";
inline constexpr const char* SHORTS_PATTERN = "shortsPattern";
inline constexpr const char* SHORTS_TRIM = "shortsTrim";
inline constexpr const char* SOCKS = "socks";
inline constexpr const char* SOCKS_PATTERN = "socksPattern";
inline constexpr const char* SOCKS_TRIM = "socksTrim";
inline constexpr const char* BUMPS = "bumps";
inline constexpr const char* BUMPS_PATTERN = "bumpsPattern";
inline constexpr const char* BUMPS_EDGE = "bumpsEdge";
inline constexpr const char* SHOES = "shoes";

// --- numbers of a figure ---------------------------------------------------------------------
/// Body type 1..3 (the build).
inline constexpr const char* TYPE = "type";
/// Head number within the type (1..20): the face's features follow it.
inline constexpr const char* HEAD = "head";
/// HairStyle index.
inline constexpr const char* HAIR_STYLE = "hairStyle";
inline constexpr const char* SHIRT_STYLE = "shirtStyle";
inline constexpr const char* SHORTS_STYLE = "shortsStyle";
inline constexpr const char* SOCKS_STYLE = "socksStyle";
inline constexpr const char* BUMPS_STYLE = "bumpsStyle";
/// The shirt's id as a number: what the "number" pattern prints.
inline constexpr const char* SHIRT_NUMBER = "shirtNumber";

// --- the ball --------------------------------------------------------------------------------
inline constexpr const char* BALL = "ball";
inline constexpr const char* BALL_SECONDARY = "ballSecondary";
inline constexpr const char* BALL_SEAM = "ballSeam";
inline constexpr const char* BALL_STYLE = "ballStyle";

// Pattern names in catalogue order; the art switches on these values.
enum class ShirtPattern {
    PLAIN,
    STRIPES,
    HOOPS,
    HALVES,
    SASH,
    CHEVRON,
    PINSTRIPES,
    CHECKS,
    SHOULDERS,
    NUMBER
};
enum class ShortsPattern { PLAIN, SIDE_STRIPE, TWO_TONE, HEM_BAND, PANEL };
enum class SocksPattern { PLAIN, HOOPS, TOP_BAND, TWO_TONE, DOTS };
enum class BumpsPattern { PLAIN, STRIPE, CROSS, DOTS, SPLIT };
enum class BallPattern { PANELS, STRIPES, SWIRL, TWO_TONE, STAR, RINGS };
enum class HairStyle { SHORT, BUZZ, SPIKY, CURLY, LONG, PONYTAIL, MOHAWK, BALD, AFRO, PARTED, BUN, FRINGE };

inline constexpr int SHIRT_PATTERN_COUNT = 10;
inline constexpr int SHORTS_PATTERN_COUNT = 5;
inline constexpr int SOCKS_PATTERN_COUNT = 5;
inline constexpr int BUMPS_PATTERN_COUNT = 5;
inline constexpr int BALL_PATTERN_COUNT = 6;
inline constexpr int HAIR_STYLE_COUNT = 12;

/// The index of a pattern name of `type`'s items (for HEAD a hair style); nullopt for a name
/// that part does not have, or for BODY.
std::optional<int> PatternIndex(SkinType type, std::string_view name);
/// How many patterns `type` has (hair styles for HEAD; 0 for BODY).
int PatternCount(SkinType type);

}  // namespace sky::outfit
