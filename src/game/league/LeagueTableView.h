#pragma once
// The table tab of the league screen: the column header, the scrolling table (places 1 to 50 or
// more, with one divider after the last promotion place and one before the first relegation
// place) and, fixed under it, the player's own row again, so it is in sight wherever the list
// stands.

#include <string>
#include <vector>

#include "game/league/League.h"
#include "game/profile/ProfileLeague.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Scene;
class SceneObject;
class ScrollList;
class Text;
}  // namespace eng

namespace sky {

class LeagueTableRow;

class LeagueTableView : public eng::Component {
public:
    static constexpr float WIDTH = 1760.0f;
    static constexpr float ROW_HEIGHT = 62.0f;
    static constexpr float ROW_SPACING = 6.0f;
    static constexpr float LIST_HEIGHT = 650.0f;

    /// One line of the list: a row of the table (its index) or a divider.
    struct Item {
        int row = -1;
        bool promotionDivider = false;
        bool relegationDivider = false;
        bool operator==(const Item&) const = default;
    };

    explicit LeagueTableView(eng::SceneObject& owner);

    /// "Loading..." until the table comes.
    void ShowLoading();
    /// Shows `rows` (best first, as LeagueManager::GetTableLeague gives them) of a table of
    /// `league`; the row with `playerId` is the player's. Without rows: the no-table message.
    void SetTable(std::vector<ProfileLeague> rows, const League& league, const std::string& playerId);

    /// The lines for `rowCount` rows of a table of `league`.
    static std::vector<Item> BuildItems(int rowCount, const League& league);

    const std::vector<Item>& Items() const { return items_; }
    const std::vector<ProfileLeague>& Rows() const { return rows_; }
    /// The player's place in the table shown; 0 when it is not in it.
    int PlayerPlace() const { return playerPlace_; }

    static LeagueTableView& Create(eng::Scene& scene, eng::SceneObject* parent);

    eng::ScrollList* list = nullptr;
    LeagueTableRow* ownRow = nullptr;
    eng::Text* message = nullptr;

private:
    void Bind(eng::SceneObject& item, int index);

    std::vector<ProfileLeague> rows_;
    std::vector<Item> items_;
    League league_;
    std::string playerId_;
    int playerPlace_ = 0;
};

}  // namespace sky
