#pragma once
// Five skill bars of one side of the matchmaking screen: each bar fills to value / 100 and its
// label reads the value.

#include <array>

#include "platform/scene/Component.h"

namespace eng {
class Scene;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class MatchmakingSkillsController : public eng::Component {
public:
    explicit MatchmakingSkillsController(eng::SceneObject& owner) : eng::Component(owner) {}

    std::array<eng::Sprite*, 5> bars{};
    std::array<eng::Text*, 5> values{};

    void SetupCharacterSkills(int kickPower, int speed, int jumpHeight, int energy, int charisma);

    /// Builds the five lines (icon, title, bar, value) under `parent`, the first at `top`;
    /// `mirrored` puts the value on the left, for the opponent's side.
    static MatchmakingSkillsController& Create(eng::Scene& scene, eng::SceneObject& parent, const char* name,
                                               float x, float top, bool mirrored);
};

}  // namespace sky
