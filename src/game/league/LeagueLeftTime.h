#pragma once
// The season countdown on a label: "<prefix> 2d 12h 1m", refreshed every frame from the end of
// the season running now under the rules in force.

#include <string>

#include "platform/scene/Component.h"

namespace eng {
class Text;
}

namespace sky {

class LeagueLeftTime : public eng::Component {
public:
    LeagueLeftTime(eng::SceneObject& owner, eng::Text* label, std::string prefix = {});

    /// Written before the time, with a space ("Season ends in").
    std::string prefix;

    void Update() override;
    /// What the label shows now.
    std::string Compose() const { return Compose(prefix); }
    /// The time left in the season running now, after `before` and a space when there is one.
    static std::string Compose(const std::string& before);

private:
    eng::Text* label_;
};

}  // namespace sky
