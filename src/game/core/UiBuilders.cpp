/*
 * Makes scene objects under a parent and puts a text or a sprite on them; Label and Picture both
 * go through Child, so naming and placing happen in one spot.
 */
#include "game/core/UiBuilders.h"

#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace sky::ui {

eng::SceneObject& Child(eng::Scene& scene, eng::SceneObject* parent, const std::string& name,
                        eng::Vec2 position) {
    // A new object names no sorting layer of its own, so it draws on its parent's.
    eng::SceneObject& object = scene.CreateObject(name, parent);
    // The position is local to the parent, so the child moves along with it.
    object.SetLocalPosition(position);
    return object;
}

eng::Text& Label(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, eng::Vec2 position,
                 float fontSize, const std::string& text, eng::Color color, eng::Text::Align align) {
    // The component is returned by reference, so a caller can go on changing it, for instance to
    // make it uppercase.
    auto& label = Child(scene, parent, name, position).AddComponent<eng::Text>(text, fontSize, color);
    label.bold = true;
    label.shadow = true;
    label.align = align;
    return label;
}

eng::Sprite& Picture(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, eng::Vec2 position,
                     const std::string& picture, eng::Vec2 size, eng::Color tint) {
    return Child(scene, parent, name, position).AddComponent<eng::Sprite>(picture, size, tint);
}

}  // namespace sky::ui
