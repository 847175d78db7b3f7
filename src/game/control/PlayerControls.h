#pragma once
// Builds the player's control schemes into the match (and tutorial) scene: the object tagged
// "SwipeCharacterControl" (swipe scheme) and the one tagged "ButtonsCharacterControl" (button
// scheme), each with its move buttons, action buttons or swipe area, and the power bar, under the
// interface canvas. Both start inactive; the match switches one on.

#include "platform/scene/Component.h"

namespace eng {
class Canvas;
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

class TouchView;

/// Keeps a scheme's touch buttons where a thumb finds them and where they hide no play, whatever
/// the window's shape: in one row along the bottom edge, below the ground line; beside the court
/// when a wide window leaves room there (the move buttons left of it, the action buttons right);
/// larger on a tall window, which has room for bigger ones. The swipe area follows the player's
/// half of what the window shows.
class ControlsLayout : public eng::Component {
public:
    static constexpr float BUTTON_SIZE = 170.0f;
    static constexpr float EDGE_MARGIN = 40.0f;
    static constexpr float BOTTOM_MARGIN = 25.0f;
    static constexpr float GAP = 30.0f;
    /// The room beside the court that takes the buttons, in canvas units.
    static constexpr float SIDE_ROOM = 2.0f * BUTTON_SIZE + GAP + 2.0f * EDGE_MARGIN;

    explicit ControlsLayout(eng::SceneObject& owner) : eng::Component(owner) {}

    const eng::Canvas* canvas = nullptr;
    TouchView* moveBack = nullptr;
    TouchView* moveForward = nullptr;
    /// The action buttons from the outer edge inward (kick, jump kick, block); may be null.
    TouchView* actions[3] = {nullptr, nullptr, nullptr};
    eng::SceneObject* swipeArea = nullptr;
    /// The controls card: kept over the court, a little larger on a tall window.
    eng::SceneObject* card = nullptr;

    /// Lays the buttons out for the canvas's current shape (also done whenever it changes).
    void Apply();
    /// How much bigger the buttons are drawn on this shape.
    static float ButtonScale(float canvasHeight);

    void LateUpdate() override;

private:
    float appliedHalfWidth_ = -1.0f;
    float appliedHeight_ = -1.0f;
};

/// With `showControls` off (a demo) the touch buttons and the controls card never show.
void BuildPlayerControls(eng::Scene& scene, eng::SceneObject& uiCanvas, bool showControls = true);

/// Registers the pictures the controls use.
void RegisterControlResources();

}  // namespace sky
