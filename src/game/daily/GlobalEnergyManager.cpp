/*
 * Keeps each character's energy in one stored list, and reads, spends and refills it. A method
 * loads the list, works on it and writes it back whole. Single reads, spending and partial refills
 * go through ReadChangeWrite, which adds an unknown character, repairs values, applies
 * regeneration and only then makes the change. A refill to full and AddCharacter overwrite the
 * entry without those steps. Reading one character's energy can therefore write to the store.
 */
#include "game/daily/GlobalEnergyManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <optional>

#include "game/core/PlayerPrefExtension.h"
#include "game/core/StoredRecord.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/TimeUtils.h"

namespace sky {

namespace {

using Items = std::vector<GlobalEnergyKeyValue>;

Items Load() {
    const auto stored =
        ReadStoredRecord<GlobalEnergyDictionaryArray>(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA);
    return stored ? stored->items : Items{};
}

void Store(const Items& items) {
    WriteStoredRecord(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA, GlobalEnergyDictionaryArray{items});
}

// Returns a pointer into the vector, which a later push_back can invalidate; with a repeated id
// the first entry wins. Null means the character is not listed.
GlobalEnergyKeyValue* Find(Items& items, const std::string& characterId) {
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const GlobalEnergyKeyValue& item) { return item.key == characterId; });
    return it == items.end() ? nullptr : &*it;
}

/// Values that no change of this manager writes are put back in range, so a damaged entry can
/// neither block a character for good nor overflow the regeneration arithmetic.
GlobalEnergyCharacterData InRange(const std::string& characterId, GlobalEnergyCharacterData data) {
    if (data.currentEnergy < 0 || data.currentEnergy > GlobalEnergyManager::MAX_GLOBAL_ENERGY) {
        spdlog::warn("GlobalEnergyManager: character {} has {} energy stored; reading it as {}", characterId,
                     data.currentEnergy,
                     std::clamp(data.currentEnergy, 0, GlobalEnergyManager::MAX_GLOBAL_ENERGY));
        data.currentEnergy = std::clamp(data.currentEnergy, 0, GlobalEnergyManager::MAX_GLOBAL_ENERGY);
    }
    if (data.regenerationStartTime < 0) {
        spdlog::warn(
            "GlobalEnergyManager: character {} has the regeneration start {} stored; reading it as 0",
            characterId, data.regenerationStartTime);
        data.regenerationStartTime = 0;
    }
    return data;
}

/// Reads the character's entry with regeneration applied and hands it to `change`; stores the
/// map whenever the entry was added, regenerated or changed.
template <class Change>
GlobalEnergyCharacterData ReadChangeWrite(const std::string& characterId, Change change) {
    Items items = Load();
    GlobalEnergyKeyValue* item = Find(items, characterId);
    const bool added = item == nullptr;
    if (added) {
        items.push_back({characterId, GlobalEnergyCharacterData{}});
        item = &items.back();
    }
    // Kept as it was read, before the repair, so that a repaired value differs from it and gets
    // stored.
    const GlobalEnergyCharacterData before = item->value;
    GlobalEnergyCharacterData data = InRange(characterId, before);
    // Regeneration comes before the change. With 3 stored and 25 minutes passed, 2 units make 5,
    // and spending 5 leaves 0; the other way round, 3 - 5 would stop at 0 and the 2 units would be
    // added after it.
    if (GlobalEnergyManager::Instance().IsNeedToCorrectGlobalEnergyCharacterData(data))
        data = data.GetRegeneratedGlobalEnergyCharacterData();
    change(data);
    item->value = data;
    if (added || data != before) Store(items);
    return data;
}

}  // namespace

GlobalEnergyManager& GlobalEnergyManager::Instance() {
    static GlobalEnergyManager manager;
    return manager;
}

std::string GlobalEnergyManager::GetCurrentCharacterId() {
    return ProfileManager::Instance().GetProfileSkin().GetCharacterId();
}

// Gives the list as stored: regeneration due since the last write is not in it.
std::vector<GlobalEnergyKeyValue> GlobalEnergyManager::GetGlobalEnergyMap() const {
    return Load();
}

GlobalEnergyCharacterData GlobalEnergyManager::GetCharacterGlobalEnergy(const std::string& characterId) {
    return ReadChangeWrite(characterId, [](GlobalEnergyCharacterData&) {});
}

void GlobalEnergyManager::AddCharacter(const std::string& characterId) {
    UpdateGlobalEnergyCharacterData(characterId, GlobalEnergyCharacterData{});
}

void GlobalEnergyManager::UpdateGlobalEnergyCharacterData(const std::string& characterId,
                                                          const GlobalEnergyCharacterData& data) {
    Items items = Load();
    if (GlobalEnergyKeyValue* item = Find(items, characterId))
        item->value = data;
    else
        items.push_back({characterId, data});
    Store(items);
}

// Does not refuse when energy is short: 3 minus 5 leaves 0, so a check such as CanStartMatch has
// to come before it.
void GlobalEnergyManager::MinusGlobalEnergy(const std::string& characterId, int amount) {
    ReadChangeWrite(characterId, [amount](GlobalEnergyCharacterData& data) {
        data.currentEnergy = std::max(0, data.currentEnergy - amount);
        // Starts the clock only if it stands at 0; a running one keeps its start, and with it the
        // progress toward the next unit.
        if (data.regenerationStartTime == 0)
            data.regenerationStartTime = TimeUtils::GetProtectedCurrentTimeInMillis();
    });
}

void GlobalEnergyManager::PlusGlobalEnergy(const std::string& characterId, int amount) {
    ReadChangeWrite(characterId, [amount](GlobalEnergyCharacterData& data) {
        // Widened so that a large amount cannot overflow int. 17 plus 5 passes 20, so the energy
        // is capped and the clock stops; 8 plus 5 stores 13 and counts from now.
        if (static_cast<long long>(data.currentEnergy) + amount >= MAX_GLOBAL_ENERGY) {
            data.currentEnergy = MAX_GLOBAL_ENERGY;
            data.regenerationStartTime = 0;
        } else {
            data.currentEnergy += amount;
            data.regenerationStartTime = TimeUtils::GetProtectedCurrentTimeInMillis();
        }
    });
}

// A default record is 20 energy and a stopped clock, so the old entry need not be regenerated
// first.
void GlobalEnergyManager::RestoreGlobalEnergyToMax(const std::string& characterId) {
    UpdateGlobalEnergyCharacterData(characterId, GlobalEnergyCharacterData{});
}

void GlobalEnergyManager::ClearGlobalEnergyData() {
    PlayerPrefExtension::SetString(KEY_GLOBAL_ENERGY_LIST_DATA, "");
}

bool GlobalEnergyManager::IsNeedToCorrectGlobalEnergyCharacterData(
    const GlobalEnergyCharacterData& data) const {
    return data.currentEnergy != MAX_GLOBAL_ENERGY &&
           TimeUtils::GetProtectedCurrentTimeInMillis() - data.regenerationStartTime >
               GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS;
}

bool GlobalEnergyManager::CanStartMatch(const std::string& characterId) {
    // With the feature off the answer comes before any read, so the store stays untouched.
    if (!RemoteConfigManger::Instance().IsGlobalEnergyEnabled()) return true;
    return GetCharacterGlobalEnergy(characterId).currentEnergy >= GLOBAL_ENERGY_MATCH_COST;
}

}  // namespace sky
