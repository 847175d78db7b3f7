#pragma once
// The two catalogues shipped with the game (assets/data/skin_items.json, the characters and
// outfit items; assets/data/shop_items.json, the shop's packs) and their copies in the store,
// which everything else reads.
//
// CopyShippedCatalogues() must run at start-up before anything reads a catalogue (the profile's
// skin lists, the shop, the player screen); StartGame does it first thing after opening the
// store.

#include "game/core/StorageKeys.h"
#include "game/profile/ShopItem.h"
#include "game/profile/SkinItemParams.h"

namespace sky {

inline constexpr const char* KEY_SKIN_ITEMS_PARAMS_DATA = keys::KEY_SKIN_ITEMS_PARAMS_DATA;
inline constexpr const char* KEY_SHOP_ITEMS_DATA = keys::KEY_SHOP_ITEMS_DATA;
/// Resource paths of the shipped files (eng::Resources data, under assets/).
inline constexpr const char* SKIN_ITEMS_DATA_PATH = "Data/SkinItems";
inline constexpr const char* SKIN_ITEMS_DATA_FILE = "data/skin_items.json";
inline constexpr const char* SHOP_ITEMS_DATA_PATH = "Data/ShopItems";
inline constexpr const char* SHOP_ITEMS_DATA_FILE = "data/shop_items.json";

/// Copies both shipped files into "KEY_SKIN_ITEMS_PARAMS_DATA" and "KEY_SHOP_ITEMS_DATA", as
/// they are. A shipped file that is missing or is not its catalogue's JSON is logged and leaves
/// the stored copy as it was (a copy from an earlier start is better than none). True when both
/// were copied.
bool CopyShippedCatalogues();

/// The stored skin catalogue: empty lists when nothing readable is stored. Entries whose currency
/// the game does not know are left out, one log line each, so no list trips over them.
SkinItemsParamsData ReadSkinItemsParamsData();
/// The stored shop catalogue, with the same care for unknown currencies.
ShopItemData ReadShopItemData();

}  // namespace sky
