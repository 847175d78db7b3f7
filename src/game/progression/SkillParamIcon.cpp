/*
 * Builds a small icon with a number under it as a reusable template, and fills in objects made
 * from it later. The builder is handed to the engine's resources under the prefab name, so
 * registration has to come before anything is made from that name. Builder and setter share no
 * pointers: they meet only through the child names, which both take from the header's constants.
 */
#include "game/progression/SkillParamIcon.h"

#include <string>

#include "game/progression/CharacterSkillManager.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

constexpr float ICON_SIZE = 44.0f;
constexpr float ICON_Y = 10.0f;
constexpr float VALUE_Y = -26.0f;
constexpr float VALUE_FONT_SIZE = 22.0f;

eng::SceneObject& BuildSkillParamIcon(eng::Scene& scene, eng::SceneObject* parent) {
    // No sorting layer of its own: the icon draws with the cell it is put on.
    eng::SceneObject& root = scene.CreateObject("SkillParamIcon", parent);
    eng::SceneObject& image = scene.CreateObject(SKILL_PARAM_ICON_IMAGE, &root);
    image.SetLocalPosition({0.0f, ICON_Y});
    // Kick power and "+0" are placeholders that SetSkillParamIcon replaces.
    image.AddComponent<eng::Sprite>(CharacterSkillManager::GetSkillIconPath(SkillType::KICK_POWER),
                                    eng::Vec2{ICON_SIZE, ICON_SIZE});
    eng::SceneObject& value = scene.CreateObject(SKILL_PARAM_ICON_VALUE, &root);
    value.SetLocalPosition({0.0f, VALUE_Y});
    auto& text = value.AddComponent<eng::Text>("+0", VALUE_FONT_SIZE, eng::Color::White());
    text.bold = true;
    // Cells are bright in places; the shadow keeps the number readable on any of them.
    text.shadow = true;
    return root;
}

}  // namespace

void RegisterSkillParamIconTemplate() {
    eng::Engine::Instance().Res().RegisterTemplate(SKILL_PARAM_ICON_PREFAB, BuildSkillParamIcon);
}

// Each child is looked up and checked on its own, so an object with just one of them still gets
// that half updated. A bonus of 0 is written as "+0"; hiding it is up to the caller.
void SetSkillParamIcon(eng::SceneObject& icon, SkillType skill, int bonus) {
    if (eng::SceneObject* image = icon.FindChild(SKILL_PARAM_ICON_IMAGE))
        if (auto* sprite = image->GetComponent<eng::Sprite>())
            sprite->picture = CharacterSkillManager::GetSkillIconPath(skill);
    if (eng::SceneObject* value = icon.FindChild(SKILL_PARAM_ICON_VALUE))
        if (auto* text = value->GetComponent<eng::Text>()) text->text = "+" + std::to_string(bonus);
}

}  // namespace sky
