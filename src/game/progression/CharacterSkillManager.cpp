/*
 * Maps skill levels linearly onto the ranges the match uses. The constructors fill the levels from
 * the profile, from the opponent data handed over or from a given set, and the getters combine the
 * current level with the fixed range of its skill. Levels are read at each call, so a changed
 * level shows in the next value. A skill type outside the five ends in an exception.
 */
#include "game/progression/CharacterSkillManager.h"

#include <stdexcept>

#include "game/profile/ProfileManager.h"

namespace sky {

namespace {
// Being noreturn, it may close a switch in a function that returns a value; the switches have no
// default, so a compiler can point out a skill added to the enum.
[[noreturn]] void UnknownSkill() {
    throw std::invalid_argument("Unknown skill type");
}
}  // namespace

CharacterSkillManager::CharacterSkillManager(bool isLocalPlayer) {
    BuildRanges();
    if (isLocalPlayer) {
        skillsData = GetLocalPlayerSkillsData();
    } else {
        const auto& handedOver = ScreenTransferData::Instance().opponentSkillsData;
        // The levels are copied, so handing over another opponent later does not change this
        // manager.
        skillsData = handedOver ? *handedOver : CreateDefaultSkillsData();
    }
}

SkillsData CharacterSkillManager::GetLocalPlayerSkillsData() {
    const ProfileManager& profiles = ProfileManager::Instance();
    // Values go in by position: kick power, speed, jump height, energy, charisma, the same order
    // as in BuildRanges.
    return {profiles.GetTotalSkillAmountByType(SkillType::KICK_POWER),
            profiles.GetTotalSkillAmountByType(SkillType::SPEED),
            profiles.GetTotalSkillAmountByType(SkillType::JUMP_HEIGHT),
            profiles.GetTotalSkillAmountByType(SkillType::ENERGY),
            profiles.GetTotalSkillAmountByType(SkillType::CHARISMA)};
}

CharacterSkillManager::CharacterSkillManager(const SkillsData& levels) : skillsData(levels) {
    BuildRanges();
}

void CharacterSkillManager::BuildRanges() {
    // GetSkillValue asks GetSkillRange directly, so editing this public array does not change the
    // values it returns.
    skills = {GetSkillRange(SkillType::KICK_POWER), GetSkillRange(SkillType::SPEED),
              GetSkillRange(SkillType::JUMP_HEIGHT), GetSkillRange(SkillType::ENERGY),
              GetSkillRange(SkillType::CHARISMA)};
}

CharacterSkillManager::SkillValues CharacterSkillManager::GetSkillRange(SkillType type) {
    switch (type) {
        case SkillType::KICK_POWER:
            return {type, POWER_MAX_VELOCITY_MIN, POWER_MAX_VELOCITY_MAX};
        case SkillType::SPEED:
            return {type, SPEED_MIN, SPEED_MAX};
        case SkillType::JUMP_HEIGHT:
            return {type, JUMP_HEIGHT_MIN, JUMP_HEIGHT_MAX};
        case SkillType::ENERGY:
            return {type, ENERGY_FACTOR_MIN, ENERGY_FACTOR_MAX};
        case SkillType::CHARISMA:
            return {type, CHARISMA_FACTOR_MIN, CHARISMA_FACTOR_MAX};
    }
    UnknownSkill();
}

int CharacterSkillManager::GetSkillValueByType(const SkillsData& data, SkillType type) {
    if (const int* level = SkillField(data, type)) return *level;
    UnknownSkill();
}

void CharacterSkillManager::SetSkillLevel(SkillType type, int level) {
    int* field = SkillField(skillsData, type);
    // Checked before the write, so an unknown type leaves the levels as they were; the level
    // itself is not clamped.
    if (!field) UnknownSkill();
    *field = level;
}

float CharacterSkillManager::GetValueBySkill(float min, float max, float skillValue) {
    // A jump height of 100 to 280 at level 30 gives 180 x 30 / 100 + 100 = 154; level 120 goes
    // past the maximum to 316.
    return (max - min) * skillValue / 100.0f + min;
}

float CharacterSkillManager::GetSkillValue(SkillType type) const {
    const SkillValues range = GetSkillRange(type);
    return GetValueBySkill(range.MinValue, range.MaxValue,
                           static_cast<float>(GetSkillValueByType(skillsData, type)));
}

float CharacterSkillManager::GetSkillPercent(SkillType type) const {
    return static_cast<float>(GetSkillValueByType(skillsData, type)) / 100.0f;
}

float CharacterSkillManager::GetMinSkillValue(SkillType type) {
    return GetSkillRange(type).MinValue;
}

SkillsData CharacterSkillManager::CreateDefaultSkillsData() {
    return {DEFAULT_SKILL_LEVEL, DEFAULT_SKILL_LEVEL, DEFAULT_SKILL_LEVEL, DEFAULT_SKILL_LEVEL,
            DEFAULT_SKILL_LEVEL};
}

std::string CharacterSkillManager::GetSkillIconPath(SkillType type) {
    switch (type) {
        case SkillType::KICK_POWER:
            return "UI/Player/ic_kick_power";
        case SkillType::SPEED:
            return "UI/Player/ic_speed";
        case SkillType::JUMP_HEIGHT:
            return "UI/Player/ic_jump_height";
        case SkillType::ENERGY:
            return "UI/Player/ic_energy";
        case SkillType::CHARISMA:
            return "UI/Player/ic_charisma";
    }
    UnknownSkill();
}

}  // namespace sky
