#pragma once
// Per-character energy that every match spends (not the in-match stamina bar).
//
// This is the current minimal version: it keeps each character's energy in the stored map
// "KEY_GLOBAL_ENERGY_LIST_DATA" (the shape {"items":[{"key":id,"value":{"currentEnergy":n,
// "regenerationStartTime":ms}}]}) and spends it. Regeneration over time, refills and the energy
// dialog come with the full manager, which replaces this one under the same names.
//
// The stored map is read as every stored record is (game/core/StoredRecord.h): a field of the
// wrong type reads as its default with a warning, a map that does not parse reads as an empty one
// with an error, and either way the text found is kept under
// "KEY_GLOBAL_ENERGY_LIST_DATA_UNREADABLE_BACKUP".

#include <cstdint>
#include <string>

namespace sky {

struct GlobalEnergyCharacterData {
    int currentEnergy = 20;
    /// Protected time (ms) from which the next unit is counted; 0 while the character is full.
    std::int64_t regenerationStartTime = 0;
};

class GlobalEnergyManager {
public:
    static constexpr int MAX_GLOBAL_ENERGY = 20;
    static constexpr int GLOBAL_ENERGY_MATCH_COST = 5;
    static constexpr const char* KEY_GLOBAL_ENERGY_LIST_DATA = "KEY_GLOBAL_ENERGY_LIST_DATA";

    static GlobalEnergyManager& Instance();

    /// The worn character's id ("type-head", e.g. "1-1") from the profile.
    static std::string GetCurrentCharacterId();

    /// The character's data; a character not stored yet is added full (20, 0).
    GlobalEnergyCharacterData GetCharacterGlobalEnergy(const std::string& characterId);
    GlobalEnergyCharacterData GetCharacterGlobalEnergy() {
        return GetCharacterGlobalEnergy(GetCurrentCharacterId());
    }

    /// energy = max(0, energy - amount); a full character starts its regeneration clock now.
    void MinusGlobalEnergy(const std::string& characterId, int amount);
    void MinusGlobalEnergy(int amount) { MinusGlobalEnergy(GetCurrentCharacterId(), amount); }
};

}  // namespace sky
