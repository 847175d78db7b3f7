#pragma once
// Per-character energy that every match spends (not the in-match stamina bar): at most 20 units
// per owned character, 5 spent at the start of each match played with it, 1 unit back every 10
// minutes of protected time. Below 5 units the pre-match screen and the result screen's play
// again refuse to start a match (CanStartMatch) and open the energy dialog instead
// (GlobalEnergyDialogUIController). The whole feature follows the setting "global_energy".
//
// The map character id -> GlobalEnergyCharacterData is stored under
// "KEY_GLOBAL_ENERGY_LIST_DATA" (GlobalEnergyCharacterData.h has the shape) and read afresh by
// every call; regeneration is applied lazily, when a character's entry is read, and written back.
// A stored map that cannot be read counts as empty (its text is kept under the backup key, see
// game/core/StoredRecord.h); an energy outside 0 to 20 or a negative start time, which cannot
// occur, is logged and put back in range.
//
// Headless --matches runs spend energy like any match but never ask CanStartMatch: a bench of
// matches goes on at 0 units.
//
//   auto& energy = sky::GlobalEnergyManager::Instance();
//   if (!energy.CanStartMatch()) ShowEnergyDialog(); else StartMatch();   // MinusGlobalEnergy(5)

#include <cstdint>
#include <string>
#include <vector>

#include "game/daily/GlobalEnergyCharacterData.h"

namespace sky {

/// How an empty character can be refilled besides an energy drink ("global_energy_restore_type").
struct GlobalEnergyRestoreType {
    static constexpr int NONE = 0;
    static constexpr int AD = 1;
    static constexpr int CRYSTALS = 2;
};

class GlobalEnergyManager {
public:
    static constexpr int MAX_GLOBAL_ENERGY = GlobalEnergyCharacterData::MAX_GLOBAL_ENERGY;
    static constexpr std::int64_t GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS =
        GlobalEnergyCharacterData::GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS;
    static constexpr int GLOBAL_ENERGY_MATCH_COST = 5;
    static constexpr int GLOBAL_ENERGY_AD_RESTORE_AMOUNT = 5;
    static constexpr const char* KEY_GLOBAL_ENERGY_LIST_DATA = "KEY_GLOBAL_ENERGY_LIST_DATA";

    static GlobalEnergyManager& Instance();

    /// The worn character's id ("type-head", e.g. "1-1") from the profile.
    static std::string GetCurrentCharacterId();

    /// The stored map in stored order, as stored (no regeneration); empty when nothing is stored.
    std::vector<GlobalEnergyKeyValue> GetGlobalEnergyMap() const;

    /// The character's data after regeneration (stored when it changed); a character not in the
    /// map yet is added full (20, 0).
    GlobalEnergyCharacterData GetCharacterGlobalEnergy(const std::string& characterId);
    GlobalEnergyCharacterData GetCharacterGlobalEnergy() {
        return GetCharacterGlobalEnergy(GetCurrentCharacterId());
    }

    /// Adds the character full (20, 0) and stores the map (an entry it has is replaced).
    void AddCharacter(const std::string& characterId);
    /// Replaces (or adds) the character's entry and stores the map.
    void UpdateGlobalEnergyCharacterData(const std::string& characterId,
                                         const GlobalEnergyCharacterData& data);

    /// energy = max(0, energy - amount) after regeneration; a full character's clock starts now.
    void MinusGlobalEnergy(const std::string& characterId, int amount);
    void MinusGlobalEnergy(int amount) { MinusGlobalEnergy(GetCurrentCharacterId(), amount); }
    /// energy += amount after regeneration; reaching 20 stops the clock (time 0), else the clock
    /// starts again now (partial progress toward the next unit is dropped).
    void PlusGlobalEnergy(const std::string& characterId, int amount);
    /// 20 units, clock stopped.
    void RestoreGlobalEnergyToMax(const std::string& characterId);
    /// Empties the stored map (the profile is being cleared).
    void ClearGlobalEnergyData();

    /// energy != 20 and more than one period has passed since its clock started.
    bool IsNeedToCorrectGlobalEnergyCharacterData(const GlobalEnergyCharacterData& data) const;

    /// Whether a match may start with the character: always while "global_energy" is off, else
    /// when it has at least GLOBAL_ENERGY_MATCH_COST units.
    bool CanStartMatch(const std::string& characterId);
    bool CanStartMatch() { return CanStartMatch(GetCurrentCharacterId()); }

private:
    GlobalEnergyManager() = default;
};

}  // namespace sky
