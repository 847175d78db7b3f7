#pragma once
// Moving between the screens around the match by their scene names, and the hand-over values
// (ScreenTransferData) that say where the shop and the player screen go back to.
//
//   sky::ScreenFlow::OpenShop("crystals", sky::ScreenFlow::TEAM_SCENE, "player_not_enough crystals");
//   sky::ScreenFlow::GoTo(transfer.sceneNameToLoadOnShopBackPressed);
//
// Not every screen exists in every build of the game yet: a back path to a scene the build lacks
// goes on to "Main", else to the match ("Gameplay"), so a player is never stuck on a screen.

#include <functional>
#include <string>
#include <string_view>

namespace sky {

class ScreenFlow {
public:
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* SHOP_SCENE = "Shop";
    static constexpr const char* TEAM_SCENE = "Team";
    static constexpr const char* PRE_MATCH_SCENE = "PreMatch";
    static constexpr const char* GAMEPLAY_SCENE = "Gameplay";

    /// Loads `scene` at the end of the frame; a scene the build lacks is logged and replaced by
    /// "Main", else "Gameplay". Returns the scene that will open, or "" when there is none (the
    /// player stays).
    static std::string GoTo(const std::string& scene);
    /// A screen's way back to "Main": loads it when the build has it, else runs `exitAction`
    /// (a front-end's way out), else logs as `who` and stays. Returns whether the screen is left.
    static bool LeaveToMain(const std::function<void()>& exitAction, std::string_view who);
    /// Opens the shop on `tab` ("coins", "crystals" or "energy_drink") with `backScene` as the
    /// place its back button returns to, and sends "open_shop" with "from" = `from`.
    static void OpenShop(const std::string& tab, const std::string& backScene, const std::string& from);
};

}  // namespace sky
