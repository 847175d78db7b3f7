#include "game/profile/ShopItem.h"

namespace sky {

void to_json(RecordJson& j, const ShopItem& v) {
    j = RecordJson::object();
    j["id"] = v.id;
    j["purchase_id"] = v.purchase_id;
    j["amount"] = v.amount;
    j["type"] = v.type;
    j["price"] = v.price;
    j["currency"] = v.currency;
}

void from_json(const RecordJson& j, ShopItem& v) {
    record::Field(j, "id", v.id);
    record::Field(j, "purchase_id", v.purchase_id);
    record::Field(j, "amount", v.amount);
    record::Field(j, "type", v.type);
    record::Field(j, "price", v.price);
    record::Field(j, "currency", v.currency);
}

void to_json(RecordJson& j, const ShopItemData& v) {
    j = RecordJson::object();
    j["coins"] = v.coins;
    j["energy_drinks"] = v.energy_drinks;
}

void from_json(const RecordJson& j, ShopItemData& v) {
    record::Field(j, "coins", v.coins);
    record::Field(j, "energy_drinks", v.energy_drinks);
}

}  // namespace sky
