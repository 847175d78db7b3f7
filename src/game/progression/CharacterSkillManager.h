#pragma once
// Turns a character's five skill levels (0..100) into the physical values the match uses:
// value = min + level / 100 x (max - min). Levels above 100 (worn bonuses) extrapolate.
//
// The local player's levels are those of the worn character plus the bonus of the worn items
// (ProfileManager::GetTotalSkillAmountByType); an opponent's are handed over by matchmaking, or
// 30 each while nothing was.
//
//   sky::CharacterSkillManager skills(true);
//   float jump = skills.GetSkillValue(sky::SkillType::JUMP_HEIGHT);  // 100 at level 0

#include <array>
#include <string>

#include "game/core/SharedTypes.h"

namespace sky {

class CharacterSkillManager {
public:
    /// The range of one skill.
    struct SkillValues {
        SkillType Type = SkillType::KICK_POWER;
        float MinValue = 0.0f;
        float MaxValue = 0.0f;
    };

    static constexpr float POWER_MAX_VELOCITY_MIN = 13.0f;
    static constexpr float POWER_MAX_VELOCITY_MAX = 18.0f;
    static constexpr float SPEED_MIN = 6.0f;
    static constexpr float SPEED_MAX = 10.0f;
    static constexpr float JUMP_HEIGHT_MIN = 100.0f;
    static constexpr float JUMP_HEIGHT_MAX = 280.0f;
    static constexpr float ENERGY_FACTOR_MIN = 1.0f;
    static constexpr float ENERGY_FACTOR_MAX = 1.6f;
    static constexpr float CHARISMA_FACTOR_MIN = 1.0f;
    static constexpr float CHARISMA_FACTOR_MAX = 2.5f;
    static constexpr int DEFAULT_SKILL_LEVEL = 30;

    /// The local player's levels come from the profile (GetLocalPlayerSkillsData); any other
    /// character takes the opponent levels handed over by matchmaking, or CreateDefaultSkillsData.
    explicit CharacterSkillManager(bool isLocalPlayer);
    /// A manager with the given levels (matchmaking, tests).
    explicit CharacterSkillManager(const SkillsData& levels);

    /// min + level / 100 x (max - min).
    float GetSkillValue(SkillType type) const;
    /// level / 100.
    float GetSkillPercent(SkillType type) const;
    /// (max - min) x skillValue / 100 + min.
    static float GetValueBySkill(float min, float max, float skillValue);
    /// The value of a skill at level 0: what a character without a manager uses.
    static float GetMinSkillValue(SkillType type);
    /// The range of a skill. Throws std::invalid_argument("Unknown skill type") outside the five.
    static SkillValues GetSkillRange(SkillType type);
    /// The level of `type` in `data`. Throws std::invalid_argument("Unknown skill type").
    static int GetSkillValueByType(const SkillsData& data, SkillType type);
    /// Every level 30: an opponent of whom nothing was handed over.
    static SkillsData CreateDefaultSkillsData();
    /// The worn character's five levels with the worn items' bonus, from the stored profile.
    static SkillsData GetLocalPlayerSkillsData();
    /// The icon of a skill ("UI/Player/ic_speed", ...).
    static std::string GetSkillIconPath(SkillType type);

    const SkillsData& GetSkillsData() const { return skillsData; }
    void SetSkillsData(const SkillsData& levels) { skillsData = levels; }
    void SetSkillLevel(SkillType type, int level);

    std::array<SkillValues, 5> skills;
    SkillsData skillsData;

private:
    void BuildRanges();
};

}  // namespace sky
