#include "game/daily/GlobalEnergyManager.h"

#include <algorithm>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "game/profile/ProfileManager.h"
#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace sky {

namespace {

using nlohmann::json;

json LoadItems() {
    const auto text =
        eng::Engine::Instance().Store().GetString(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA);
    if (!text || text->empty()) return json::array();
    const json record = json::parse(*text, nullptr, false);
    if (record.is_discarded() || !record.is_object() || !record.contains("items") ||
        !record["items"].is_array()) {
        spdlog::warn("GlobalEnergyManager: stored energy map does not parse; starting empty");
        return json::array();
    }
    return record["items"];
}

void StoreItems(const json& items) {
    json record = json::object();
    record["items"] = items;
    eng::Engine::Instance().Store().SetString(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA,
                                              record.dump());
}

json* FindItem(json& items, const std::string& characterId) {
    for (auto& item : items)
        if (item.is_object() && item.value("key", std::string{}) == characterId) return &item;
    return nullptr;
}

GlobalEnergyCharacterData ToData(const json& item) {
    GlobalEnergyCharacterData data;
    const auto value = item.find("value");
    if (value == item.end() || !value->is_object()) return data;
    data.currentEnergy = value->value("currentEnergy", GlobalEnergyManager::MAX_GLOBAL_ENERGY);
    data.regenerationStartTime = value->value("regenerationStartTime", std::int64_t{0});
    return data;
}

json ToItem(const std::string& characterId, const GlobalEnergyCharacterData& data) {
    return json{
        {"key", characterId},
        {"value",
         {{"currentEnergy", data.currentEnergy}, {"regenerationStartTime", data.regenerationStartTime}}}};
}

}  // namespace

GlobalEnergyManager& GlobalEnergyManager::Instance() {
    static GlobalEnergyManager manager;
    return manager;
}

std::string GlobalEnergyManager::GetCurrentCharacterId() {
    return ProfileManager::Instance().GetProfileSkin().GetCharacterId();
}

GlobalEnergyCharacterData GlobalEnergyManager::GetCharacterGlobalEnergy(const std::string& characterId) {
    json items = LoadItems();
    if (const json* item = FindItem(items, characterId)) return ToData(*item);
    const GlobalEnergyCharacterData full;
    items.push_back(ToItem(characterId, full));
    StoreItems(items);
    return full;
}

void GlobalEnergyManager::MinusGlobalEnergy(const std::string& characterId, int amount) {
    json items = LoadItems();
    json* item = FindItem(items, characterId);
    GlobalEnergyCharacterData data = item ? ToData(*item) : GlobalEnergyCharacterData{};
    data.currentEnergy = std::max(0, data.currentEnergy - amount);
    if (data.regenerationStartTime == 0)
        data.regenerationStartTime = TimeUtils::GetProtectedCurrentTimeInMillis();
    if (item)
        *item = ToItem(characterId, data);
    else
        items.push_back(ToItem(characterId, data));
    StoreItems(items);
}

}  // namespace sky
