/*
 * Creates a child object carrying an empty text label with the shared style, and returns it so
 * that the caller can fill in the words.
 */
#include "game/league/LeagueUi.h"

#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace sky::leagueui {

eng::Text& Label(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, eng::Vec2 position,
                 float fontSize, eng::Color color, eng::Text::Align align, bool bold) {
    eng::SceneObject& object = Child(scene, parent, name, position);
    auto& label = object.AddComponent<eng::Text>(std::string(), fontSize, color);
    label.align = align;
    label.bold = bold;
    label.shadow = true;
    // Keeps markup typed into a name from changing how the row looks.
    label.richText = false;
    return label;
}

}  // namespace sky::leagueui
