#pragma once
// The small builders every screen's pieces are made with: children that draw on their parent's
// sorting layer, bold shadowed labels and pictures.

#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace eng {
class Scene;
class SceneObject;
class Sprite;
}  // namespace eng

namespace sky::ui {

/// A child of `parent` at `position` that draws on its parent's sorting layer.
eng::SceneObject& Child(eng::Scene& scene, eng::SceneObject* parent, const std::string& name,
                        eng::Vec2 position = {});
/// A child with a bold, shadowed label.
eng::Text& Label(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, eng::Vec2 position,
                 float fontSize, const std::string& text = {}, eng::Color color = eng::Color::White(),
                 eng::Text::Align align = eng::Text::Align::Center);
/// A child with a picture of `size`.
eng::Sprite& Picture(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, eng::Vec2 position,
                     const std::string& picture, eng::Vec2 size, eng::Color tint = eng::Color::White());

}  // namespace sky::ui
