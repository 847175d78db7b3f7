#pragma once
// The pictures and the one template of the screens around the match (daily tasks, league,
// leaderboard, match result, player screen, shop, tutorial coach), made known to the resource
// registry so the screens can name them before they are built.

#include <string>
#include <vector>

#include "game/core/SharedTypes.h"

namespace eng {
class SceneObject;
}

namespace sky {

/// Template of one skill bonus on an item cell of the player screen: a skill icon with the bonus
/// written under it. Its children are `SKILL_PARAM_ICON_IMAGE` (an `eng::Sprite`) and
/// `SKILL_PARAM_ICON_VALUE` (an `eng::Text`); it is about 50 units wide, the pitch of the row.
inline constexpr const char* SKILL_PARAM_ICON_PREFAB = "Prefabs/SkillParamIcon";
inline constexpr const char* SKILL_PARAM_ICON_IMAGE = "Icon";
inline constexpr const char* SKILL_PARAM_ICON_VALUE = "Value";

/// Every picture path of those screens. The shop's pack pictures are listed for the ids 1 to 6 of
/// each pack type, since the shop names them from its data file ("UI/Shop/" + type + "/" + id).
const std::vector<std::string>& ScreenPicturePaths();

/// Registers the paths of `ScreenPicturePaths()` as pictures and the `SKILL_PARAM_ICON_PREFAB`
/// template. Safe to call again.
void RegisterScreenPictures();

/// Shows `skill` with its bonus ("+5") on an object made from `SKILL_PARAM_ICON_PREFAB`.
/// Does nothing to an object that lacks the template's children.
void SetSkillParamIcon(eng::SceneObject& icon, SkillType skill, int bonus);

}  // namespace sky
