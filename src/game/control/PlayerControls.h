#pragma once
// Builds the player's control schemes into the match (and tutorial) scene: the object tagged
// "SwipeCharacterControl" (swipe scheme) and the one tagged "ButtonsCharacterControl" (button
// scheme), each with its move buttons, action buttons or swipe area, and the power bar, under the
// interface canvas. Both start inactive; the match switches one on.

namespace eng {
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

/// With `showControls` off (a demo) the touch buttons and the controls card never show.
void BuildPlayerControls(eng::Scene& scene, eng::SceneObject& uiCanvas, bool showControls = true);

/// Registers the pictures the controls use.
void RegisterControlResources();

}  // namespace sky
