#pragma once
// Template of one skill bonus on an item cell of the player screen: a skill icon with the bonus
// written under it. Its children are `SKILL_PARAM_ICON_IMAGE` (an `eng::Sprite`) and
// `SKILL_PARAM_ICON_VALUE` (an `eng::Text`); it is about 50 units wide, the pitch of the row.

#include "game/core/SharedTypes.h"

namespace eng {
class SceneObject;
}

namespace sky {

inline constexpr const char* SKILL_PARAM_ICON_PREFAB = "Prefabs/SkillParamIcon";
inline constexpr const char* SKILL_PARAM_ICON_IMAGE = "Icon";
inline constexpr const char* SKILL_PARAM_ICON_VALUE = "Value";

/// Registers the `SKILL_PARAM_ICON_PREFAB` template with the engine's resources.
void RegisterSkillParamIconTemplate();

/// Shows `skill` with its bonus ("+5") on an object made from `SKILL_PARAM_ICON_PREFAB`.
/// Does nothing to an object that lacks the template's children.
void SetSkillParamIcon(eng::SceneObject& icon, SkillType skill, int bonus);

}  // namespace sky
