#pragma once
// One cell of the player screen's item list: a character or an outfit item with its picture, the
// skill bonus it gives, and its state: owned (nothing more to show), for sale (its price, red
// while that balance falls short) or locked by level (a lock and the level it needs). The worn
// item carries a check mark, the selected one a lit background, and owned characters the frame
// that joins them into the player's team.
//
// The list recycles its cells: Bind fills one for another item. Each part has its own cell
// class, which draws the item's picture: HeadItemCell the character's head, ShirtItemCell,
// ShortsItemCell, SocksItemCell and BumpsItemCell a close-up of the player's figure wearing the
// item, BallItemCell the ball.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/profile/SkinItemParams.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class CharacterHeadView;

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

    SkinItemCell(eng::SceneObject& owner, SkinType type);

    /// Fills the cell for an item.
    void Bind(const Content& content);
    /// Only the selection changed.
    void SetSelected(bool selected);
    void SetWorn(bool worn);

    const std::string& Id() const { return id_; }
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
    eng::SceneObject* pictureHolder = nullptr;
    eng::SceneObject* skillIcons = nullptr;
    eng::SceneObject* priceRow = nullptr;
    eng::Sprite* priceIcon = nullptr;
    eng::Text* priceText = nullptr;
    eng::SceneObject* lock = nullptr;
    eng::Text* lockLevel = nullptr;
    eng::SceneObject* wornMark = nullptr;
    eng::Sprite* teamFrame = nullptr;
    eng::SceneObject* teamLabel = nullptr;

    /// Builds the parts every cell has under its object; the part's own picture comes from
    /// BuildPicture.
    void BuildParts();

    /// A cell of the class that draws `type`, under `parent`.
    static SkinItemCell& Create(eng::Scene& scene, eng::SceneObject& parent, SkinType type);

protected:
    /// Makes the part's picture under pictureHolder.
    virtual void BuildPicture() = 0;
    /// Shows the item on the picture.
    virtual void ShowPicture(const Content& content) = 0;
    /// Whether the cell shows the item's skill bonus (not for characters: those are their levels).
    virtual bool ShowsSkillBonus() const { return true; }

private:
    void ShowSkillIcons();

    SkinType itemType_;
    std::string id_;
    Content content_;
};

class HeadItemCell final : public SkinItemCell {
public:
    explicit HeadItemCell(eng::SceneObject& owner) : SkinItemCell(owner, SkinType::HEAD) {}

protected:
    void BuildPicture() override;
    void ShowPicture(const Content& content) override;
    bool ShowsSkillBonus() const override { return false; }

private:
    CharacterHeadView* head_ = nullptr;
};

/// The figure wearing the item, framed on the part that shows it.
class FigureItemCell : public SkinItemCell {
public:
    FigureItemCell(eng::SceneObject& owner, SkinType type) : SkinItemCell(owner, type) {}

protected:
    void BuildPicture() override;
    void ShowPicture(const Content& content) override;

private:
    eng::SceneObject* figure_ = nullptr;
};

class ShirtItemCell final : public FigureItemCell {
public:
    explicit ShirtItemCell(eng::SceneObject& owner) : FigureItemCell(owner, SkinType::SHIRT) {}
};
class ShortsItemCell final : public FigureItemCell {
public:
    explicit ShortsItemCell(eng::SceneObject& owner) : FigureItemCell(owner, SkinType::SHORTS) {}
};
class SocksItemCell final : public FigureItemCell {
public:
    explicit SocksItemCell(eng::SceneObject& owner) : FigureItemCell(owner, SkinType::SOCKS) {}
};
class BumpsItemCell final : public FigureItemCell {
public:
    explicit BumpsItemCell(eng::SceneObject& owner) : FigureItemCell(owner, SkinType::BUMPS) {}
};

class BallItemCell final : public SkinItemCell {
public:
    explicit BallItemCell(eng::SceneObject& owner) : SkinItemCell(owner, SkinType::BALL) {}

protected:
    void BuildPicture() override;
    void ShowPicture(const Content& content) override;

private:
    eng::SceneObject* ball_ = nullptr;
};

}  // namespace sky
