/*
 * Hands the engine the layer names from back to front, with "Default" between the court and the
 * shadows.
 */
#include "game/core/SortingLayers.h"

#include "platform/scene/DrawOrder.h"

namespace sky::layers {

void Install() {
    eng::SetSortingLayers({BACKGROUND, STANDS, COURT, "Default", SHADOWS, CHARACTER_LEFT, CHARACTER_RIGHT,
                           BALL_LEFT, BALL_RIGHT, NET, BALL, EFFECTS, HUD, UI, TRANSITION});
}

}  // namespace sky::layers
