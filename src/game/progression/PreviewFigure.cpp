/*
 * Builds a shadow picture and, beside it under the same parent, a figure sprite that plays one
 * looping animation; only the figure is returned, so a caller can dress it without touching the
 * shadow.
 */
#include "game/progression/PreviewFigure.h"

#include <memory>

#include "game/core/UiBuilders.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {

// The figure's picture and where its feet stand in it.
constexpr eng::Vec2 FIGURE_SIZE{300.0f, 360.0f};
constexpr float FEET_FROM_TOP = 295.0f;

// Built on the first call and shared by every figure after that.
std::shared_ptr<const eng::AnimatorController> WaitingLoop() {
    static const auto controller = eng::AnimatorController::SingleLoop("PreviewFigure", "Waiting", 2.4f);
    return controller;
}

}  // namespace

eng::SceneObject& PreviewFigure(eng::Scene& scene, eng::SceneObject& parent, eng::Vec2 feet, float scale,
                                eng::Vec2 shadowSize) {
    ui::Picture(scene, &parent, "FigureShadow", feet, "Character/Shadow", shadowSize);
    // The offset grows with the scale: at 1.15 it is 339.25, so feet at -265 put the origin at
    // 74.25.
    eng::SceneObject& figure = ui::Child(scene, &parent, "Figure", {feet.x, feet.y + FEET_FROM_TOP * scale});
    figure.SetLocalScale({scale, scale});
    auto& sprite = figure.AddComponent<eng::Sprite>("Character/Figure", FIGURE_SIZE);
    sprite.pivot = {0.5f, FEET_FROM_TOP / FIGURE_SIZE.y};
    figure.AddComponent<eng::Palette>();
    figure.AddComponent<eng::Animator>(WaitingLoop()).Play("Waiting");
    return figure;
}

}  // namespace sky
