// Skill levels into the values the match uses: the five ranges, levels beyond 100, and a type
// outside the five. Where the levels come from is in SkillsTest.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/core/SharedTypes.h"
#include "game/progression/CharacterSkillManager.h"

namespace {

using sky::CharacterSkillManager;
using sky::SkillType;

// Checks that a level maps linearly onto its skill's range, low + (high - low) * level / 100, with
// no clamp at 100. The parameterized cases set one level on a manager and read back its value and
// percent; the plain test covers the error path and the static helpers. The shared hand-over data
// is reset around each case.
struct ValueCase {
    SkillType type;
    int level;
    float value;
};

class SkillValuesTest : public ::testing::TestWithParam<ValueCase> {
protected:
    void SetUp() override { sky::ScreenTransferData::Reset(); }
    void TearDown() override { sky::ScreenTransferData::Reset(); }
};

TEST_P(SkillValuesTest, ALevelMapsOntoItsRange) {
    const ValueCase c = GetParam();
    CharacterSkillManager skills(true);
    // Overwrites whatever level the constructor loaded, so the result depends on the case alone.
    skills.SetSkillLevel(c.type, c.level);
    EXPECT_NEAR(skills.GetSkillValue(c.type), c.value, 1e-4f);
    EXPECT_NEAR(skills.GetSkillPercent(c.type), c.level / 100.0f, 1e-6f);
}

// Kick power runs from 13 to 18, so level 30 gives 13 + 5 * 0.3 = 14.5. Jump height at 150 gives
// 100 + 180 * 1.5 = 370.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SkillValuesTest,
    ::testing::Values(ValueCase{SkillType::KICK_POWER, 0, 13.0f}, ValueCase{SkillType::KICK_POWER, 30, 14.5f},
                      ValueCase{SkillType::KICK_POWER, 100, 18.0f}, ValueCase{SkillType::SPEED, 0, 6.0f},
                      ValueCase{SkillType::SPEED, 30, 7.2f}, ValueCase{SkillType::SPEED, 100, 10.0f},
                      ValueCase{SkillType::JUMP_HEIGHT, 0, 100.0f},
                      ValueCase{SkillType::JUMP_HEIGHT, 30, 154.0f},
                      ValueCase{SkillType::JUMP_HEIGHT, 100, 280.0f}, ValueCase{SkillType::ENERGY, 0, 1.0f},
                      ValueCase{SkillType::ENERGY, 100, 1.6f}, ValueCase{SkillType::CHARISMA, 0, 1.0f},
                      ValueCase{SkillType::CHARISMA, 100, 2.5f},
                      // Worn bonuses can lift a level past 100: the value extrapolates.
                      ValueCase{SkillType::JUMP_HEIGHT, 150, 370.0f}));

TEST(SkillManagerTest, AnUnknownSkillTypeIsAnError) {
    const CharacterSkillManager skills(sky::SkillsData{1, 2, 3, 4, 5});
    const auto unknown = static_cast<SkillType>(9);
    EXPECT_THROW(
        {
            try {
                (void)skills.GetSkillValue(unknown);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Unknown skill type");
                // Thrown on so that the outer EXPECT_THROW still sees the exception after its text
                // was checked.
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_THROW((void)CharacterSkillManager::GetSkillValueByType(sky::SkillsData{}, unknown),
                 std::invalid_argument);
    // This helper returns the raw level, here the fourth of the five, and not a value from the
    // range.
    EXPECT_EQ(CharacterSkillManager::GetSkillValueByType(skills.GetSkillsData(), SkillType::ENERGY), 4);
    EXPECT_FLOAT_EQ(CharacterSkillManager::GetValueBySkill(100.0f, 280.0f, 50.0f), 190.0f);
}

}  // namespace
