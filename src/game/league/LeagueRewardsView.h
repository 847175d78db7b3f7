#pragma once
// The rewards tab of the league screen: one row per league, top first, with its badge, its name
// in the colour of its tier, and what a first place earns in coins and crystals.

#include <string>
#include <vector>

#include "game/league/League.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Scene;
class SceneObject;
class ScrollList;
}  // namespace eng

namespace sky {

class LeagueRewardsView : public eng::Component {
public:
    static constexpr float WIDTH = 1400.0f;
    static constexpr float ROW_HEIGHT = 84.0f;
    static constexpr eng::Color PLATINUM_COLOR = eng::Color::Hex(0xF4F6FE);  // 244, 246, 254
    static constexpr eng::Color GOLD_COLOR = eng::Color::Hex(0xFFD600);      // 255, 214, 0
    static constexpr eng::Color SILVER_COLOR = eng::Color::Hex(0xA8D2FF);    // 168, 210, 255
    static constexpr eng::Color BRONZE_COLOR = eng::Color::Hex(0xFBA783);    // 251, 167, 131

    explicit LeagueRewardsView(eng::SceneObject& owner);

    /// One row per league of `ladder`, in its order; the row of `currentLeagueId` (the player's)
    /// stands out and is scrolled into sight.
    void Fill(const std::vector<League>& ladder, const std::string& currentLeagueId);
    /// The colour of a league's name by its tier (its name key); white for another key.
    static eng::Color TierColor(const std::string& nameStringKey);

    static LeagueRewardsView& Create(eng::Scene& scene, eng::SceneObject* parent);

    eng::ScrollList* list = nullptr;
};

}  // namespace sky
