#pragma once
// One row of a league table: place, head portrait on its winner's badge, name, wins, draws,
// losses, goal difference, points and the reward of the place. The same row object also serves
// as a divider ("Promotion zone" after the last promotion place, "Relegation zone" before the
// first relegation place), as the scrolling list reuses its rows for whatever comes into view.

#include <string>

#include "game/league/League.h"
#include "game/profile/ProfileLeague.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Scene;
class SceneObject;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class CharacterHeadView;

class LeagueTableRow : public eng::Component {
public:
    static constexpr const char* ROW_PICTURE = "UI/League/bg_league_item";
    static constexpr const char* OWN_ROW_PICTURE = "UI/League/bg_league_user_item";
    static constexpr const char* COIN_PICTURE = "UI/Common/ic_coin";
    static constexpr const char* CRYSTAL_PICTURE = "UI/Common/ic_crystall";
    /// Place colours: promotion places, relegation places, the others.
    static constexpr eng::Color PROMOTION_COLOR = eng::Color::Hex(0x47D845);   // 71, 216, 69
    static constexpr eng::Color RELEGATION_COLOR = eng::Color::Hex(0xFF6A6A);  // 255, 106, 106
    static constexpr eng::Color PLACE_COLOR = eng::Color::Hex(0xFFFFFF);

    explicit LeagueTableRow(eng::SceneObject& owner);

    /// The row of `entry` at `place` of a table of `league` (its zones colour the place); the
    /// reward is that of the entry's own league and season. `isPlayer` marks the player's row.
    void ShowEntry(const ProfileLeague& entry, int place, const League& league, bool isPlayer);
    /// A divider instead of a row.
    void ShowDivider(bool promotion);

    /// The colour of `place` in a table of `league`.
    static eng::Color PlaceColor(const League& league, int place);
    /// "+3", "0", "-2".
    static std::string SignedNumber(int value);

    /// A row `width` x `height` centred on its object.
    static LeagueTableRow& Create(eng::Scene& scene, eng::SceneObject* parent, const std::string& name,
                                  eng::Vec2 size);

    eng::Sprite* background = nullptr;
    eng::Text* place = nullptr;
    /// The head portrait on its winner's badge (the view's background).
    CharacterHeadView* head = nullptr;
    eng::Text* name = nullptr;
    eng::Text* wins = nullptr;
    eng::Text* draws = nullptr;
    eng::Text* loses = nullptr;
    eng::Text* goalDifference = nullptr;
    eng::Text* points = nullptr;
    eng::SceneObject* coinsItem = nullptr;
    eng::Text* coins = nullptr;
    eng::SceneObject* crystalsItem = nullptr;
    eng::Text* crystals = nullptr;
    /// Everything of an entry's row, and the divider's parts; one of the two is shown.
    eng::SceneObject* entryPart = nullptr;
    eng::SceneObject* dividerPart = nullptr;
    eng::Text* dividerLabel = nullptr;
    eng::Sprite* dividerLine = nullptr;
};

/// Column positions, shared by the rows and the table's header (x from the row's centre).
namespace leaguecolumns {
inline constexpr float PLACE = -815.0f;
inline constexpr float HEAD = -735.0f;
inline constexpr float NAME = -685.0f;
inline constexpr float WINS = -10.0f;
inline constexpr float DRAWS = 90.0f;
inline constexpr float LOSES = 190.0f;
inline constexpr float GOAL_DIFFERENCE = 305.0f;
inline constexpr float POINTS = 430.0f;
inline constexpr float COINS = 545.0f;
inline constexpr float CRYSTALS = 715.0f;
}  // namespace leaguecolumns

}  // namespace sky
