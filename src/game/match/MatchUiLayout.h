#pragma once
// Keeps the match screen's interface at the window's edges whatever its shape: the settings
// button and its panel in the top-left corner of what the window shows (beside the court in a
// wide window), the DEMO label in the top-right one, the stamina bars and PAUSED with the
// scoreboard, and on a tall window everything a little larger, so it is not a tiny strip in the
// middle.
//
// The scoreboard itself stays where the match puts it (under the court's top wall); only its size
// follows the window. Looked at every frame, laid out again only when the shape changes.

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Canvas;
class SceneObject;
}  // namespace eng

namespace sky {

class MatchUiLayout : public eng::Component {
public:
    explicit MatchUiLayout(eng::SceneObject& owner) : eng::Component(owner) {}

    const eng::Canvas* canvas = nullptr;
    eng::SceneObject* settingsButton = nullptr;
    eng::SceneObject* settingsPanel = nullptr;
    eng::SceneObject* demoLabel = nullptr;
    eng::SceneObject* scoreboard = nullptr;
    eng::SceneObject* energyLeft = nullptr;
    eng::SceneObject* energyRight = nullptr;
    /// PAUSED: under the stamina bars wherever the scoreboard has gone, growing with the rest.
    eng::SceneObject* pausedLabel = nullptr;
    /// Screen-wide pieces (banners, the result, the countdown) that only grow with a tall window.
    std::vector<eng::SceneObject*> grown;
    /// Where dialogs appear: each one grows with the window too.
    eng::SceneObject* dialogCanvas = nullptr;

    /// How much larger the interface is drawn on a canvas of this height.
    static float Scale(float canvasHeight);
    /// Lays everything out for the canvas's current shape.
    void Apply();

    void LateUpdate() override;

private:
    float appliedHalfWidth_ = -1.0f;
    float appliedHeight_ = -1.0f;
    float appliedBoardY_ = 1e9f;
    std::size_t dialogChildren_ = 0;
};

}  // namespace sky
