#pragma once
// Small builders the league's screen pieces share: children that draw on their parent's layer,
// labels and pictures.

#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace eng {
class Scene;
class SceneObject;
class Sprite;
}  // namespace eng

namespace sky::leagueui {

/// A child of `parent` at `position` that draws on its parent's sorting layer.
eng::SceneObject& Child(eng::Scene& scene, eng::SceneObject* parent, const std::string& name,
                        eng::Vec2 position = {});
/// A child with a bold, shadowed label of plain text: tags are shown as written, since names come
/// from other players.
eng::Text& Label(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, eng::Vec2 position,
                 float fontSize, eng::Color color = eng::Color::White(),
                 eng::Text::Align align = eng::Text::Align::Center, bool bold = true);
/// A child with a picture of `size`.
eng::Sprite& Picture(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, eng::Vec2 position,
                     const std::string& picture, eng::Vec2 size, eng::Color tint = eng::Color::White());

}  // namespace sky::leagueui
