#pragma once
// One character's energy (distinct from the stamina bar inside a match) and the two stored
// wrappers of the per-character map (GlobalEnergyManager).
//
// Energy comes back one unit per 10 minutes of protected time, counted on a grid that starts when
// the character was first drained: the next unit is due GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS
// after `regenerationStartTime`, and partial progress toward it is kept across reads. A start in
// the future (the device clock was moved back) counts as no time passed: energy is never given
// twice for the same stretch of time.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/StoredRecord.h"

namespace sky {

struct GlobalEnergyCharacterData {
    static constexpr int MAX_GLOBAL_ENERGY = 20;
    static constexpr std::int64_t GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS = 600000;

    /// Units, 0 to 20; a new character has 20.
    int currentEnergy = MAX_GLOBAL_ENERGY;
    /// Protected time (ms) from which the next unit is counted; 0 while the character is full.
    std::int64_t regenerationStartTime = 0;

    /// The units due by `nowMillis` added: n whole periods since the start give n units, the start
    /// moves on by n periods; reaching 20 stops the clock (time 0). Unchanged when full or when
    /// no whole period has passed (exactly one period is not yet enough).
    GlobalEnergyCharacterData GetRegeneratedGlobalEnergyCharacterData(std::int64_t nowMillis) const;
    /// The same at the protected now.
    GlobalEnergyCharacterData GetRegeneratedGlobalEnergyCharacterData() const;
    /// Whole seconds until the next unit: 0 when the clock stands (time 0), else (time - now +
    /// 600000) / 1000, never above one period nor below 0.
    std::int64_t GetTimeToNextEnergyInSec(std::int64_t nowMillis) const;
    std::int64_t GetTimeToNextEnergyInSec() const;

    bool operator==(const GlobalEnergyCharacterData&) const = default;
};

/// One entry of the stored map: the character id and its energy.
struct GlobalEnergyKeyValue {
    std::string key;
    GlobalEnergyCharacterData value;
    bool operator==(const GlobalEnergyKeyValue&) const = default;
};

/// The stored map, {"items":[{"key":"1-1","value":{"currentEnergy":15,"regenerationStartTime":...}}]},
/// entries in the order the characters were first added.
struct GlobalEnergyDictionaryArray {
    std::vector<GlobalEnergyKeyValue> items;
    bool operator==(const GlobalEnergyDictionaryArray&) const = default;
};

void to_json(RecordJson& j, const GlobalEnergyCharacterData& v);
void from_json(const RecordJson& j, GlobalEnergyCharacterData& v);
void to_json(RecordJson& j, const GlobalEnergyKeyValue& v);
void from_json(const RecordJson& j, GlobalEnergyKeyValue& v);
void to_json(RecordJson& j, const GlobalEnergyDictionaryArray& v);
void from_json(const RecordJson& j, GlobalEnergyDictionaryArray& v);

}  // namespace sky
