/*
 * Supplies the stored-record conversions for shop items and their two lists.
 */
#include "game/profile/ShopItem.h"

namespace sky {

SKY_STORED_RECORD(ShopItem, id, purchase_id, amount, type, price, currency)

SKY_STORED_RECORD(ShopItemData, coins, energy_drinks)

}  // namespace sky
