#pragma once
// The character as the screens around the match show it: standing on its shadow in the worn
// outfit (CharacterSkinManager dresses it), breathing slowly while the player looks.

#include "platform/core/Math.h"

namespace eng {
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

/// Builds "FigureShadow" (`shadowSize`, centred on `feet`) and "Figure" under `parent`, the figure
/// scaled by `scale` with its feet at `feet`; returns the figure.
eng::SceneObject& PreviewFigure(eng::Scene& scene, eng::SceneObject& parent, eng::Vec2 feet, float scale,
                                eng::Vec2 shadowSize);

}  // namespace sky
