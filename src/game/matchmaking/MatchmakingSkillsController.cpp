/*
 * Builds and fills one side's panel of skill bars. Create lays out the lines under a new root
 * object and stores each line's fill sprite and value label in the controller's arrays;
 * SetupCharacterSkills later writes to the same slots by index. The panel reads zero until that
 * call.
 */
#include "game/matchmaking/MatchmakingSkillsController.h"

#include <algorithm>
#include <string>

#include "game/daily/DailyUi.h"
#include "game/progression/CharacterSkillManager.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

using eng::Color;
using eng::Vec2;

// Line order of the panel. TITLES runs parallel to it, and SetupCharacterSkills fills its levels
// array in the same order, so a change here must be made in all three places.
constexpr SkillType LINES[] = {SkillType::KICK_POWER, SkillType::SPEED, SkillType::JUMP_HEIGHT,
                               SkillType::ENERGY, SkillType::CHARISMA};
constexpr const char* TITLES[] = {"string_kick_power_title", "string_speed_title", "string_jump_title",
                                  "string_stamina", "string_charisma_title"};
constexpr float PITCH = 74.0f;
constexpr Vec2 BAR_SIZE{300.0f, 24.0f};
constexpr Color FILL = Color::Hex(0x3D8BFF);
constexpr Color OPPONENT_FILL = Color::Hex(0xE5534B);

}  // namespace

void MatchmakingSkillsController::SetupCharacterSkills(int kickPower, int speed, int jumpHeight, int energy,
                                                       int charisma) {
    const int levels[] = {kickPower, speed, jumpHeight, energy, charisma};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // A level of 45 fills 0.45 of the bar. Above 100 the bar stays full and below 0 it stays
        // empty, while the label still shows the unclamped number.
        if (bars[i]) bars[i]->fillAmount = std::clamp(static_cast<float>(levels[i]) / 100.0f, 0.0f, 1.0f);
        if (values[i]) values[i]->text = std::to_string(levels[i]);
    }
}

MatchmakingSkillsController& MatchmakingSkillsController::Create(eng::Scene& scene, eng::SceneObject& parent,
                                                                 const char* name, float x, float top,
                                                                 bool mirrored) {
    using namespace dailyui;
    eng::SceneObject& root = Child(scene, &parent, name, {x, top});
    auto& controller = root.AddComponent<MatchmakingSkillsController>();
    // Multiplying each x offset by this sign mirrors the whole line about the root.
    const float side = mirrored ? -1.0f : 1.0f;
    for (std::size_t i = 0; i < std::size(LINES); ++i) {
        // Lines go downwards: y is 0, -74, -148, -222 and -296.
        const float y = -PITCH * static_cast<float>(i);
        Picture(scene, &root, "Icon", {-200.0f * side, y}, CharacterSkillManager::GetSkillIconPath(LINES[i]),
                {56.0f, 56.0f});
        eng::Text& title =
            Label(scene, &root, "Title", {-160.0f * side, y + 22.0f}, 24.0f, Localize(TITLES[i]), TEXT_DIM);
        title.align = mirrored ? eng::Text::Align::Right : eng::Text::Align::Left;
        // The bar starts at -160, level with the title, and 150 is half its width, so its centre
        // is at -10, or 10 when mirrored. It ends at 140, which leaves room for the value at 180.
        const Vec2 centre{(-160.0f + 150.0f) * side, y - 10.0f};
        Picture(scene, &root, "BarBack", centre, "UI/Common/BarBack", BAR_SIZE);
        // Six units smaller than the back in both directions, so a rim of three units shows around
        // a full bar.
        eng::Sprite& fill = Picture(scene, &root, "BarFill", centre, "UI/Common/BarFill",
                                    {BAR_SIZE.x - 6.0f, BAR_SIZE.y - 6.0f}, mirrored ? OPPONENT_FILL : FILL);
        fill.fill = eng::Sprite::Fill::Horizontal;
        fill.flipX = mirrored;
        fill.fillAmount = 0.0f;
        controller.bars[i] = &fill;
        eng::Text& value = Label(scene, &root, "Value", {180.0f * side, y - 8.0f}, 32.0f, "0");
        controller.values[i] = &value;
    }
    return controller;
}

}  // namespace sky
