#pragma once
// The level badge and experience bar of the result screen and the main screen: the level in a
// round badge, and beside it a bar filled to current / next with the text "current / next".
//
// It only shows: the experience award (CurrencyManager::SaveResultLevelAndExperience) stores,
// and the screen then counts the award up here with PlusExp, piece by piece as reward icons
// arrive. Reaching the next level's need shows one level more and carries the excess over. At
// the last level the bar measures against the last step of the table and stays full once past
// it; no level follows.
//
//   auto& view = sky::LevelExperienceView::Create(scene, &panel, {-200, 300});
//   view.ShowProfile();     // the stored level and experience
//   view.PlusExp(30);       // as one reward icon lands

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Scene;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class LevelExperienceView : public eng::Component {
public:
    /// Children of the view's object, by name.
    static constexpr const char* LEVEL_BADGE = "LevelBadge";
    static constexpr const char* LEVEL_TEXT = "LevelText";
    static constexpr const char* EXP_BAR_BACK = "ExpBarBack";
    static constexpr const char* EXP_BAR_FILL = "ExpBarFill";
    static constexpr const char* EXP_TEXT = "ExpText";
    /// Size of the whole view in canvas units: the badge on the left, the bar to its right.
    static constexpr float BADGE_SIZE = 84.0f;
    static constexpr float BAR_WIDTH = 380.0f;
    static constexpr float BAR_HEIGHT = 34.0f;
    static constexpr float LEVEL_FONT_SIZE = 38.0f;

    /// The view with its badge, bar and texts as children of a new object "LevelExperienceView"
    /// under `parent`; `position` is the badge's centre. Shows level 1 with no experience until
    /// told otherwise.
    static LevelExperienceView& Create(eng::Scene& scene, eng::SceneObject* parent, eng::Vec2 position);

    LevelExperienceView(eng::SceneObject& owner, eng::Text* levelText, eng::Text* expText, eng::Sprite* fill);

    /// Shows the stored profile's level and experience (level 1 and 0 without a profile).
    void ShowProfile();
    /// Shows `level` with `experience` gathered inside it.
    void SetLevelAndExperience(int level, int experience);
    /// Adds to the shown experience, stepping the shown level up whenever the next need is met.
    void PlusExp(int amount);

    int GetShownLevel() const { return level_; }
    int GetShownExperience() const { return experience_; }
    /// What the shown level needs for the next; at the last level, the last step of the table.
    int GetNextLevelExperience() const { return next_; }
    /// The bar's fill, 0..1.
    float GetFillAmount() const;

private:
    void Refresh();

    eng::Text* levelText_;
    eng::Text* expText_;
    eng::Sprite* fill_;
    int level_ = 1;
    int experience_ = 0;
    int next_ = 0;
};

}  // namespace sky
