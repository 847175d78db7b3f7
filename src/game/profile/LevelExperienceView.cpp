/*
 * Builds the level badge with its experience bar and counts a shown level and experience up
 * without storing anything. Create makes the child objects and hands their texts and fill sprite
 * to the component, which keeps plain pointers to them. Each change updates the level, the
 * experience and the next need first, then calls Refresh to push them to the drawables.
 */
#include "game/profile/LevelExperienceView.h"

#include <algorithm>
#include <limits>

#include "game/core/UiBuilders.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/ProfileManager.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

using ui::Child;
using ui::Label;

/// The step of the table the shown level measures against.
int NeedAt(int level) {
    if (const auto need = CurrencyManager::GetExpToNextLevel(level)) return *need;
    // The map is ordered, so its last entry is the step to level 130, 500000. Falling back to it
    // keeps the need above zero for levels that have no next one.
    return CurrencyManager::levelToExpMap.rbegin()->second;
}

}  // namespace

LevelExperienceView& LevelExperienceView::Create(eng::Scene& scene, eng::SceneObject* parent,
                                                 eng::Vec2 position) {
    eng::SceneObject& root = Child(scene, parent, "LevelExperienceView", position);
    // The bar starts 12 units inside the badge's edge: 42 - 12 = 30, which puts its centre at 30 +
    // 190 = 220.
    const float barLeft = 0.5f * BADGE_SIZE - 12.0f;
    const eng::Vec2 barCentre{barLeft + 0.5f * BAR_WIDTH, 0.0f};
    Child(scene, &root, EXP_BAR_BACK, barCentre)
        .AddComponent<eng::Sprite>("UI/Common/BarBack", eng::Vec2{BAR_WIDTH, BAR_HEIGHT});
    auto& fill =
        Child(scene, &root, EXP_BAR_FILL, barCentre)
            .AddComponent<eng::Sprite>("UI/Common/BarFill", eng::Vec2{BAR_WIDTH - 6.0f, BAR_HEIGHT - 6.0f},
                                       eng::Color::Hex(0x7FD64A));
    // Refresh drives the bar through fillAmount, so the sprite has to be in horizontal fill mode.
    fill.fill = eng::Sprite::Fill::Horizontal;
    eng::Text& expText = Label(scene, &root, EXP_TEXT, barCentre, 22.0f);
    eng::SceneObject& badge = Child(scene, &root, LEVEL_BADGE, {});
    badge.AddComponent<eng::Sprite>("UI/Common/Circle", eng::Vec2{BADGE_SIZE + 8.0f, BADGE_SIZE + 8.0f},
                                    eng::Color::Hex(0x14304F));
    Child(scene, &badge, "Face", {})
        .AddComponent<eng::Sprite>("UI/Common/Circle", eng::Vec2{BADGE_SIZE, BADGE_SIZE},
                                   eng::Color::Hex(0xF2B630));
    eng::Text& levelText = Label(scene, &badge, LEVEL_TEXT, {0.0f, 0.0f}, LEVEL_FONT_SIZE);
    return root.AddComponent<LevelExperienceView>(&levelText, &expText, &fill);
}

LevelExperienceView::LevelExperienceView(eng::SceneObject& owner, eng::Text* levelText, eng::Text* expText,
                                         eng::Sprite* fill)
    : eng::Component(owner), levelText_(levelText), expText_(expText), fill_(fill) {
    SetLevelAndExperience(1, 0);
}

// Replaces whatever PlusExp has counted up. Once an award is saved the stored values already
// include it, so calling PlusExp with that award afterwards would show it twice.
void LevelExperienceView::ShowProfile() {
    const auto profile = ProfileManager::Instance().GetProfile();
    if (profile)
        SetLevelAndExperience(profile->level, profile->experience);
    else
        SetLevelAndExperience(1, 0);
}

// Takes the pair as given and steps no levels; experience beyond the need just shows a full bar.
void LevelExperienceView::SetLevelAndExperience(int level, int experience) {
    level_ = level;
    experience_ = std::max(0, experience);
    next_ = NeedAt(level_);
    Refresh();
}

void LevelExperienceView::PlusExp(int amount) {
    const long long sum = static_cast<long long>(experience_) + std::max(0, amount);
    experience_ = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
    // Follows the same table as the stored award. From level 1 with 80, adding 250 gives 330;
    // taking off 100 and then 200 leaves 30 at level 3, against a need of 300. The loop ends at
    // the last level, where there is no need.
    while (const auto need = CurrencyManager::GetExpToNextLevel(level_)) {
        if (experience_ < *need) break;
        experience_ -= *need;
        ++level_;
    }
    next_ = NeedAt(level_);
    Refresh();
}

float LevelExperienceView::GetFillAmount() const {
    if (next_ <= 0) return 1.0f;
    // The upper clamp matters at the last level, where experience can outgrow the step: 750000 of
    // 500000 still shows 1.
    return std::clamp(static_cast<float>(experience_) / static_cast<float>(next_), 0.0f, 1.0f);
}

void LevelExperienceView::Refresh() {
    if (levelText_) {
        levelText_->text = std::to_string(level_);
        // Three digits still fit inside the badge.
        levelText_->fontSize = level_ >= 100 ? LEVEL_FONT_SIZE * 0.78f : LEVEL_FONT_SIZE;
    }
    if (expText_) expText_->text = CurrencyManager::GetFormattedExp(experience_, next_);
    if (fill_) fill_->fillAmount = GetFillAmount();
}

}  // namespace sky
