#include "game/daily/GlobalEnergyManager.h"

#include <algorithm>
#include <vector>

#include "game/core/StoredRecord.h"
#include "game/profile/ProfileManager.h"
#include "game/time/TimeUtils.h"

namespace sky {

void to_json(RecordJson& j, const GlobalEnergyCharacterData& v) {
    j = RecordJson{{"currentEnergy", v.currentEnergy}, {"regenerationStartTime", v.regenerationStartTime}};
}

void from_json(const RecordJson& j, GlobalEnergyCharacterData& v) {
    record::Field(j, "currentEnergy", v.currentEnergy);
    record::Field(j, "regenerationStartTime", v.regenerationStartTime);
}

namespace {

struct EnergyItem {
    std::string key;
    GlobalEnergyCharacterData value;
};

struct EnergyList {
    std::vector<EnergyItem> items;
};

void to_json(RecordJson& j, const EnergyItem& v) {
    j = RecordJson{{"key", v.key}, {"value", v.value}};
}

void from_json(const RecordJson& j, EnergyItem& v) {
    record::Field(j, "key", v.key);
    record::Field(j, "value", v.value);
}

void to_json(RecordJson& j, const EnergyList& v) {
    j = RecordJson{{"items", v.items}};
}

void from_json(const RecordJson& j, EnergyList& v) {
    record::Field(j, "items", v.items);
}

// Read as every stored record is: a wrong type reads as its default with a warning, a text that
// does not parse as an empty map with an error, and the text is kept under the backup key.
EnergyList Load() {
    return ReadStoredRecord<EnergyList>(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA)
        .value_or(EnergyList{});
}

void Store(const EnergyList& list) {
    WriteStoredRecord(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA, list);
}

EnergyItem* Find(EnergyList& list, const std::string& characterId) {
    for (auto& item : list.items)
        if (item.key == characterId) return &item;
    return nullptr;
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
    EnergyList list = Load();
    if (const EnergyItem* item = Find(list, characterId)) return item->value;
    const GlobalEnergyCharacterData full;
    list.items.push_back({characterId, full});
    Store(list);
    return full;
}

void GlobalEnergyManager::MinusGlobalEnergy(const std::string& characterId, int amount) {
    EnergyList list = Load();
    EnergyItem* item = Find(list, characterId);
    if (!item) {
        list.items.push_back({characterId, {}});
        item = &list.items.back();
    }
    GlobalEnergyCharacterData& data = item->value;
    data.currentEnergy = std::max(0, data.currentEnergy - amount);
    if (data.regenerationStartTime == 0)
        data.regenerationStartTime = TimeUtils::GetProtectedCurrentTimeInMillis();
    Store(list);
}

}  // namespace sky
