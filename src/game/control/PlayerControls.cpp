#include "game/control/PlayerControls.h"

// Placeholder until the control schemes land: the match runs without player input.
namespace sky {

void BuildPlayerControls(eng::Scene&, eng::SceneObject&) {}
void RegisterControlResources() {}

}  // namespace sky
