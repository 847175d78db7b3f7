#include "game/daily/GlobalEnergyManager.h"

#include <algorithm>
#include <limits>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "game/profile/ProfileManager.h"
#include "game/time/TimeUtils.h"
#include "platform/core/BoundedInput.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace sky {

namespace {

using nlohmann::json;

constexpr const char* KEY_BACKUP = "KEY_GLOBAL_ENERGY_LIST_DATA_UNREADABLE_BACKUP";

/// The stored list as read, and whether anything in it had to be replaced by a default.
struct Loaded {
    json items = json::array();
    bool damaged = false;
    std::string text;
};

Loaded LoadItems() {
    Loaded loaded;
    const auto text =
        eng::Engine::Instance().Store().GetString(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA);
    if (!text || text->empty()) return loaded;
    loaded.text = *text;
    std::string error;
    auto record = eng::ParseJsonLimited(*text, error);
    if (!record || !record->is_object() || !record->contains("items") || !(*record)["items"].is_array()) {
        spdlog::warn("GlobalEnergyManager: the stored energy map is unreadable ({}); starting empty",
                     record ? "not an object with an \"items\" list" : error);
        loaded.damaged = true;
        return loaded;
    }
    loaded.items = std::move((*record)["items"]);
    return loaded;
}

/// Writes the list back; a record that was read with defaults in place of bad parts is first kept
/// whole under the backup key, so nothing the player had is lost without a trace.
void StoreItems(const Loaded& loaded) {
    auto& store = eng::Engine::Instance().Store();
    if (loaded.damaged && !loaded.text.empty()) {
        store.SetString(KEY_BACKUP, loaded.text);
        spdlog::warn("GlobalEnergyManager: the unreadable energy map is kept under {}", KEY_BACKUP);
    }
    json record = json::object();
    record["items"] = loaded.items;
    store.SetString(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA, record.dump());
}

json* FindItem(json& items, const std::string& characterId) {
    for (auto& item : items) {
        if (!item.is_object()) continue;
        const auto key = item.find("key");
        if (key != item.end() && key->is_string() && key->get_ref<const std::string&>() == characterId)
            return &item;
    }
    return nullptr;
}

/// A whole-number field, or the fallback (logged, and the record marked damaged) when it is there
/// with another type or does not fit in T.
template <typename T>
T Field(const json& object, const char* name, T fallback, const std::string& characterId, bool& damaged) {
    const auto it = object.find(name);
    if (it == object.end()) return fallback;
    if (it->is_number_integer()) {
        const bool fits =
            it->is_number_unsigned()
                ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                : it->get<std::int64_t>() >= std::numeric_limits<T>::min() &&
                      it->get<std::int64_t>() <= std::numeric_limits<T>::max();
        if (fits) return static_cast<T>(it->get<std::int64_t>());
    }
    spdlog::warn("GlobalEnergyManager: \"{}\" of character {} is {} where a whole number belongs; using {}",
                 name, characterId, it->dump(), fallback);
    damaged = true;
    return fallback;
}

GlobalEnergyCharacterData ToData(const json& item, const std::string& characterId, bool& damaged) {
    GlobalEnergyCharacterData data;
    const auto value = item.find("value");
    if (value == item.end()) return data;
    if (!value->is_object()) {
        spdlog::warn("GlobalEnergyManager: the energy of character {} is not a record; using a full one",
                     characterId);
        damaged = true;
        return data;
    }
    data.currentEnergy =
        Field<int>(*value, "currentEnergy", GlobalEnergyManager::MAX_GLOBAL_ENERGY, characterId, damaged);
    data.regenerationStartTime =
        Field<std::int64_t>(*value, "regenerationStartTime", std::int64_t{0}, characterId, damaged);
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
    Loaded loaded = LoadItems();
    if (const json* item = FindItem(loaded.items, characterId)) {
        bool damaged = false;
        return ToData(*item, characterId, damaged);
    }
    const GlobalEnergyCharacterData full;
    loaded.items.push_back(ToItem(characterId, full));
    StoreItems(loaded);
    return full;
}

void GlobalEnergyManager::MinusGlobalEnergy(const std::string& characterId, int amount) {
    Loaded loaded = LoadItems();
    json* item = FindItem(loaded.items, characterId);
    GlobalEnergyCharacterData data =
        item ? ToData(*item, characterId, loaded.damaged) : GlobalEnergyCharacterData{};
    data.currentEnergy = std::max(0, data.currentEnergy - amount);
    if (data.regenerationStartTime == 0)
        data.regenerationStartTime = TimeUtils::GetProtectedCurrentTimeInMillis();
    if (item)
        *item = ToItem(characterId, data);
    else
        loaded.items.push_back(ToItem(characterId, data));
    StoreItems(loaded);
}

}  // namespace sky
