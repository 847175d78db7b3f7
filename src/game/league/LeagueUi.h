#pragma once
// Small builders the league's screen pieces share: children that draw on their parent's layer,
// labels of other players' names and pictures.

#include <string>

#include "game/core/UiBuilders.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace eng {
class Scene;
class SceneObject;
class Sprite;
}  // namespace eng

namespace sky::leagueui {

using ui::Child;
using ui::Picture;

/// A child with a bold, shadowed label of plain text: tags are shown as written, since names come
/// from other players.
eng::Text& Label(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, eng::Vec2 position,
                 float fontSize, eng::Color color = eng::Color::White(),
                 eng::Text::Align align = eng::Text::Align::Center, bool bold = true);

}  // namespace sky::leagueui
