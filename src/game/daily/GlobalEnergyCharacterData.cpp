/*
 * Works out how much energy a character has regained from two stored numbers and the time, with no
 * timer running, and turns the record and its list into JSON and back. The overloads without an
 * argument pass in the protected now, so the arithmetic depends only on its inputs. Regeneration
 * returns a copy, and the caller has to store it to keep the gain.
 */
#include "game/daily/GlobalEnergyCharacterData.h"

#include <algorithm>

#include "game/time/TimeUtils.h"

namespace sky {

GlobalEnergyCharacterData GlobalEnergyCharacterData::GetRegeneratedGlobalEnergyCharacterData(
    std::int64_t nowMillis) const {
    GlobalEnergyCharacterData data = *this;
    if (data.currentEnergy == MAX_GLOBAL_ENERGY) return data;
    const std::int64_t elapsed = nowMillis - data.regenerationStartTime;
    if (elapsed <= GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS) return data;
    // The division drops the unfinished period: with 8 energy and 25 minutes elapsed, 2 units make
    // 10 and the start moves on 20 minutes, so the other 5 still count.
    const std::int64_t units = elapsed / GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS;
    if (data.currentEnergy + units >= MAX_GLOBAL_ENERGY) {
        data.currentEnergy = MAX_GLOBAL_ENERGY;
        data.regenerationStartTime = 0;
    } else {
        data.currentEnergy += static_cast<int>(units);
        data.regenerationStartTime += units * GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS;
    }
    return data;
}

GlobalEnergyCharacterData GlobalEnergyCharacterData::GetRegeneratedGlobalEnergyCharacterData() const {
    return GetRegeneratedGlobalEnergyCharacterData(TimeUtils::GetProtectedCurrentTimeInMillis());
}

std::int64_t GlobalEnergyCharacterData::GetTimeToNextEnergyInSec(std::int64_t nowMillis) const {
    if (regenerationStartTime == 0) return 0;
    // A start in the future counts as zero elapsed, so the answer stays at 600; with 250000 ms
    // elapsed it is 350.
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMillis - regenerationStartTime);
    return std::max<std::int64_t>(0, GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS - elapsed) / 1000;
}

std::int64_t GlobalEnergyCharacterData::GetTimeToNextEnergyInSec() const {
    return GetTimeToNextEnergyInSec(TimeUtils::GetProtectedCurrentTimeInMillis());
}

SKY_STORED_RECORD(GlobalEnergyCharacterData, currentEnergy, regenerationStartTime)

SKY_STORED_RECORD(GlobalEnergyKeyValue, key, value)

void to_json(RecordJson& j, const GlobalEnergyDictionaryArray& v) {
    j = RecordJson::object();
    RecordJson items = RecordJson::array();
    for (const GlobalEnergyKeyValue& item : v.items) items.push_back(item);
    j["items"] = std::move(items);
}

void from_json(const RecordJson& j, GlobalEnergyDictionaryArray& v) {
    record::Field(j, "items", v.items);
}

}  // namespace sky
