#pragma once
// The pictures and the one template of the screens around the match (daily tasks, league,
// leaderboard, match result, player screen, shop, tutorial coach), made known to the resource
// registry so the screens can name them before they are built.

#include <string>
#include <vector>

#include "game/core/SharedTypes.h"
// The skill-bonus template lives with the progression it shows; registered from here.
#include "game/progression/SkillParamIcon.h"

namespace sky {

/// Every picture path of those screens. The shop's pack pictures are listed for the ids 1 to 6 of
/// each pack type, since the shop names them from its data file ("UI/Shop/" + type + "/" + id).
const std::vector<std::string>& ScreenPicturePaths();

/// Registers the paths of `ScreenPicturePaths()` and the large skill badges as pictures, and the
/// `SKILL_PARAM_ICON_PREFAB` template (SkillParamIcon.h). Safe to call again.
void RegisterScreenPictures();

}  // namespace sky
