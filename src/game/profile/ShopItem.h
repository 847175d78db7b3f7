#pragma once
// The shop's packs bought with in-game currency: coins and energy drinks for crystals, or for
// watching a rewarded advertisement. Shipped as assets/data/shop_items.json and copied at every
// start into the store under "KEY_SHOP_ITEMS_DATA" (ShippedCatalogues.h).
//
//   {"coins": [{"id": "1", "purchase_id": "coins_1000_ad", "amount": 1000, "type": "coins",
//               "price": 1, "currency": "ad"}, ...],
//    "energy_drinks": [{"id": "2", ..., "type": "energy_drink", "price": 10, "currency": "crystals"}]}

#include <string>
#include <vector>

#include "game/core/StoredRecord.h"

namespace sky {

struct ShopItem {
    static constexpr const char* TYPE_COINS = "coins";
    static constexpr const char* TYPE_ENERGY_DRINK = "energy_drink";

    /// Also names its picture: "UI/Shop/" + type + "/" + id.
    std::string id;
    /// Sent with the shop's analytics events.
    std::string purchase_id;
    /// How many coins or energy drinks it gives.
    int amount = 0;
    /// "coins" or "energy_drink".
    std::string type;
    /// In the item's currency; rounded half to even when paid.
    float price = 0.0f;
    /// "crystals" or "ad".
    std::string currency;

    /// "UI/Shop/" + type + "/" + id.
    std::string GetPicturePath() const { return "UI/Shop/" + type + "/" + id; }

    bool operator==(const ShopItem&) const = default;
};

struct ShopItemData {
    std::vector<ShopItem> coins;
    std::vector<ShopItem> energy_drinks;
    bool operator==(const ShopItemData&) const = default;
};

void to_json(RecordJson& j, const ShopItem& v);
void from_json(const RecordJson& j, ShopItem& v);
void to_json(RecordJson& j, const ShopItemData& v);
void from_json(const RecordJson& j, ShopItemData& v);

}  // namespace sky
