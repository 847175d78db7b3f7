#pragma once
// Builds the two bot drivers into the match scene: an object "BotControl" with the level-based
// driver and an object "AICharacterControl" with the older driver. The match picks one by the
// setting "is_new_bot".

namespace eng {
class Scene;
}  // namespace eng

namespace sky {

class BotControlInterface;

struct BotDrivers {
    BotControlInterface* botControl = nullptr;
    BotControlInterface* aICharacterControl = nullptr;
};

BotDrivers BuildBotDrivers(eng::Scene& scene);

}  // namespace sky
