#pragma once
// One cell of the player screen's item list: a character or an outfit item drawn on a small
// figure (the ball on its own), the skill bonus it gives, and its state: owned (nothing more to
// show), for sale (its price, red while that balance falls short) or locked by level (a lock and
// the level it needs). The worn item carries a check mark, the selected one a lit background,
// and owned characters the frame that joins them into the player's team.
//
// The list rebuilds its cells for every tab, so Bind fills a fresh cell once.

#include <functional>
#include <string>

#include "game/core/SharedTypes.h"
#include "game/profile/SkinItemParams.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class SkinItemCell : public eng::Component {
public:
    static constexpr float SKIN_ITEM_WIDTH = 310.0f;
    static constexpr float SKIN_ITEM_HEIGHT = 360.0f;
    /// Pitch of the skill icons on their row.
    static constexpr float SKILL_ICON_PITCH = 50.0f;

    enum class State { OWNED, FOR_SALE, LOCKED };
    enum class TeamFrame { NONE, START, MIDDLE, END };

    /// What a cell shows, worked out by the list.
    struct Content {
        SkinItemParams params;
        State state = State::OWNED;
        bool worn = false;
        bool selected = false;
        /// The price as it is paid (GetResultCost) and whether the balance falls short.
        int price = 0;
        bool priceShort = false;
        TeamFrame frame = TeamFrame::NONE;
        /// The look the picture shows the item on (the worn outfit with this item in its part).
        SkinsData look;
    };

    explicit SkinItemCell(eng::SceneObject& owner);

    void Bind(SkinType type, const Content& content);
    void SetSelected(bool selected);
    void SetWorn(bool worn);

    const std::string& Id() const { return content_.params.id; }
    SkinType ItemType() const { return itemType_; }
    const SkinItemParams& Params() const { return content_.params; }
    bool IsSelected() const { return content_.selected; }
    State GetState() const { return content_.state; }
    bool IsWorn() const { return content_.worn; }
    TeamFrame GetTeamFrame() const { return content_.frame; }

    /// Runs when the cell is tapped.
    std::function<void(SkinItemCell&)> onClick;

    // Parts, found by tests by their names.
    eng::Button* button = nullptr;
    eng::Sprite* background = nullptr;
    eng::SceneObject* figure = nullptr;
    eng::SceneObject* ball = nullptr;
    eng::SceneObject* skillIcons = nullptr;
    eng::SceneObject* priceRow = nullptr;
    eng::Sprite* priceIcon = nullptr;
    eng::Text* priceText = nullptr;
    eng::SceneObject* lock = nullptr;
    eng::Text* lockLevel = nullptr;
    eng::SceneObject* wornMark = nullptr;
    eng::Sprite* teamFrame = nullptr;
    eng::SceneObject* teamLabel = nullptr;

    /// A cell under `parent`; once bound its button is named "Cell_" + the item id.
    static SkinItemCell& Create(eng::Scene& scene, eng::SceneObject& parent);

private:
    void ShowSkillIcons();

    SkinType itemType_ = SkinType::HEAD;
    Content content_;
};

}  // namespace sky
