/*
 * Carries the two shipped catalogues from resource files into the preference store and reads them
 * back as typed records. Copying parses a text only to judge it, then stores the raw text under
 * its key. Reading parses that stored text afresh, falls back to an empty record and drops entries
 * with unknown currencies. The readers see whatever was copied last, so the copy has to run before
 * them.
 */
#include "game/profile/ShippedCatalogues.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "game/core/PlayerPrefExtension.h"
#include "game/profile/CurrencyManager.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"

namespace sky {

namespace {

template <class T>
bool CopyOne(const char* path, const char* file, const char* key) {
    auto& resources = eng::Engine::Instance().Res();
    resources.RegisterData(path, file);
    const auto text = resources.LoadText(path);
    if (!text) {
        spdlog::error("Catalogue {} is missing; {} keeps what it holds", file, key);
        return false;
    }
    // A process that starts many games (a headless run of matches) copies the same files every
    // time: a text already checked keeps its verdict.
    static std::string checked;
    // Statics in a function template exist once per T, so each catalogue keeps its own verdict;
    // this holds as long as each T goes with one file.
    static StoredRecordStatus status = StoredRecordStatus::Absent;
    if (checked.empty() || checked != *text) {
        status = StoredRecordStatus::Absent;
        ParseRecord<T>(*text, status);
        checked = *text;
    }
    if (status == StoredRecordStatus::Absent || status == StoredRecordStatus::Unreadable) {
        spdlog::error("Catalogue {} is not the JSON it should be; {} keeps what it holds", file, key);
        return false;
    }
    if (status == StoredRecordStatus::Mended)
        spdlog::warn("Catalogue {} has fields of the wrong type; they read as their defaults", file);
    // Even a mended catalogue is stored as its original text; readers get the defaults when they
    // parse it again.
    PlayerPrefExtension::SetString(key, *text);
    return true;
}

/// Drops the entries whose currency has no icon and no balance, so no screen meets them.
template <class Item>
void DropUnknownCurrencies(std::vector<Item>& items, const char* list) {
    // Only the list in memory shrinks, keeping its order; the stored text still holds the dropped
    // entries.
    std::erase_if(items, [list](const Item& item) {
        if (CurrencyManager::IsKnownCurrency(item.currency)) return false;
        spdlog::error("Catalogue list \"{}\": item \"{}\" has the unknown currency \"{}\" and is left out",
                      list, item.id, item.currency);
        return true;
    });
}

}  // namespace

bool CopyShippedCatalogues() {
    const bool skins =
        CopyOne<SkinItemsParamsData>(SKIN_ITEMS_DATA_PATH, SKIN_ITEMS_DATA_FILE, KEY_SKIN_ITEMS_PARAMS_DATA);
    const bool shop = CopyOne<ShopItemData>(SHOP_ITEMS_DATA_PATH, SHOP_ITEMS_DATA_FILE, KEY_SHOP_ITEMS_DATA);
    // Both copies have already run here, so a failed skin catalogue does not stop the shop's from
    // being copied.
    return skins && shop;
}

SkinItemsParamsData ReadSkinItemsParamsData() {
    SkinItemsParamsData data =
        ReadStoredRecord<SkinItemsParamsData>(KEY_SKIN_ITEMS_PARAMS_DATA).value_or(SkinItemsParamsData{});
    DropUnknownCurrencies(data.characters, "characters");
    DropUnknownCurrencies(data.shirts, "shirts");
    DropUnknownCurrencies(data.shorts, "shorts");
    DropUnknownCurrencies(data.socks, "socks");
    DropUnknownCurrencies(data.bumps, "bumps");
    DropUnknownCurrencies(data.balls, "balls");
    return data;
}

ShopItemData ReadShopItemData() {
    ShopItemData data = ReadStoredRecord<ShopItemData>(KEY_SHOP_ITEMS_DATA).value_or(ShopItemData{});
    DropUnknownCurrencies(data.coins, "coins");
    DropUnknownCurrencies(data.energy_drinks, "energy_drinks");
    return data;
}

}  // namespace sky
