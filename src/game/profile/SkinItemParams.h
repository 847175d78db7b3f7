#pragma once
// The catalogue of characters and outfit items: what each costs, the level it needs, the skill
// bonus it gives, and how it looks. Shipped as assets/data/skin_items.json and copied at every
// start into the store under "KEY_SKIN_ITEMS_PARAMS_DATA" (ShippedCatalogues.h), from where the
// profile and the shop lists read it.
//
// The data file is one object with six arrays, "characters", "shirts", "shorts", "socks",
// "bumps" and "balls", of objects with the members of SkinItemParams below:
//
//   {"id": "7", "index": 6, "level": 8, "cost": 1500, "currency": "coins",
//    "kick_power": 2, "speed": 0, "jump_height": 0, "energy": 0, "charisma": 1,
//    "look": {"colors": ["#D63A2F", "#F4F4F4", "#1E1E1E"], "pattern": "hoops"}}
//
// A character's id is its body type and head, "type-head" ("3-17"); its five skill values are
// the levels it starts with when bought (an item's are the bonus added while it is worn).
//
// "look" says how the item is drawn, so each one can be told apart on screen (see SkinItemLook
// for the patterns). It is ours: nothing but the drawing reads it, and an item without one is
// drawn from its id as before.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/core/StoredRecord.h"

namespace sky {

/// How a catalogue entry is drawn.
///
/// `colors` are "#RRGGBB" texts, the main colour first:
/// - shirts: [body, pattern, trim (collar and cuffs)]
/// - shorts: [body, pattern, trim (waistband and hem)]
/// - socks: [body, pattern, trim (the top band)]
/// - bumps (knee pads): [pad, pattern, edge]
/// - balls: [base, panels or pattern, seams]
/// - characters: [skin, hair, eyes]
///
/// `pattern` names what the second colour draws:
/// - shirts: "plain", "stripes" (vertical), "hoops" (horizontal), "halves" (left/right),
///   "sash" (diagonal band), "chevron", "pinstripes", "checks", "shoulders" (yoke), "number"
///   (a big number on the chest)
/// - shorts: "plain", "side_stripe", "two_tone" (left/right), "hem_band", "panel"
/// - socks: "plain", "hoops", "top_band", "two_tone" (upper/lower), "dots"
/// - bumps: "plain", "stripe", "cross", "dots", "split"
/// - balls: "panels" (classic pentagons), "stripes", "swirl", "two_tone", "star", "rings"
/// - characters: the hair style: "short", "buzz", "spiky", "curly", "long", "ponytail",
///   "mohawk", "bald", "afro", "parted", "bun", "fringe"
///
/// Ids of the same number share their colours across shirts, shorts, socks and bumps, so a
/// matching kit (the same number in every slot) looks like one.
struct SkinItemLook {
    std::vector<std::string> colors;
    std::string pattern;

    /// The colour at `index` as 0xRRGGBB; nullopt when absent or not "#RRGGBB".
    std::optional<std::uint32_t> ColorValue(std::size_t index) const;

    bool operator==(const SkinItemLook&) const = default;
};

/// Shop and skill data of one character or item.
struct SkinItemParams {
    /// The item id; for a character the character id ("1-1").
    std::string id;
    /// Position in lists.
    int index = 0;
    /// The profile level needed to buy it.
    int level = 0;
    /// Base price; see GetResultCost.
    int cost = 0;
    /// "coins" or "crystals".
    std::string currency = "coins";
    int kick_power = 0;
    int speed = 0;
    int jump_height = 0;
    int energy = 0;
    int charisma = 0;
    SkinItemLook look;

    /// `cost` times the remote setting "skin_items_cost_multiplier".
    int GetResultCost() const;
    /// The skills with a positive value, in the order kick power, speed, jump height, energy,
    /// charisma.
    std::vector<std::pair<SkillType, int>> GetNonZeroParamsMap() const;
    /// The value of one skill; 0 for a value outside the five.
    int GetSkill(SkillType type) const;

    bool operator==(const SkinItemParams&) const = default;
};

/// The whole catalogue, as the data file holds it.
struct SkinItemsParamsData {
    std::vector<SkinItemParams> characters;
    std::vector<SkinItemParams> shirts;
    std::vector<SkinItemParams> shorts;
    std::vector<SkinItemParams> socks;
    std::vector<SkinItemParams> bumps;
    std::vector<SkinItemParams> balls;

    /// The list of a type: HEAD the characters, SHIRT ... BALL their items; null for BODY.
    const std::vector<SkinItemParams>* ListOf(SkinType type) const;
    std::vector<SkinItemParams>* ListOf(SkinType type);

    bool operator==(const SkinItemsParamsData&) const = default;
};

void to_json(RecordJson& j, const SkinItemLook& v);
void from_json(const RecordJson& j, SkinItemLook& v);
void to_json(RecordJson& j, const SkinItemParams& v);
void from_json(const RecordJson& j, SkinItemParams& v);
void to_json(RecordJson& j, const SkinItemsParamsData& v);
void from_json(const RecordJson& j, SkinItemsParamsData& v);

}  // namespace sky
