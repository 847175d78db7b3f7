#pragma once
// The league screen (scene "League"): the league's badge and name, the season's time left, and
// two tabs, the table (LeagueTableView) and the rewards of every league (LeagueRewardsView).
// Back, or the device's back key, returns to "Main".
//
// While the game has no "Main" scene, back runs the process-wide exit action instead (the
// application quits, as the result screen's exit does), and this screen also hands out a waiting
// season reward the way the main screen will (LeagueRewardsDialog::OfferLeagueRewards).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/profile/ProfileLeague.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class InternetConnectionChecker;
class LeagueRewardsView;
class LeagueTableView;

class LeagueScreenUIController : public eng::Component {
public:
    static constexpr const char* SCENE_NAME = "League";
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* EVENT_MY_LEAGUE_CLICK = "event_league_my_league_click";
    static constexpr const char* EVENT_REWARDS_CLICK = "event_league_rewards_click";

    explicit LeagueScreenUIController(eng::SceneObject& owner);
    ~LeagueScreenUIController() override;

    LeagueTableView* tableView = nullptr;
    LeagueRewardsView* rewardsView = nullptr;
    eng::Button* tableTab = nullptr;
    eng::Button* rewardsTab = nullptr;
    eng::Button* backButton = nullptr;
    eng::Text* leagueName = nullptr;
    eng::Sprite* leagueIcon = nullptr;
    InternetConnectionChecker* connection = nullptr;

    /// Asks for the table (LeagueManager::GetTableLeague); both tabs fill when it comes.
    void Start() override;
    /// The device's back key.
    void Update() override;
    void OnDestroy() override;

    void OnTableTabClick();
    void OnRewardsTabClick();
    /// Loads "Main" when that scene exists, else runs the exit action.
    void OnBackClick();
    void OnHardwareBackClick() { OnBackClick(); }
    /// Whether the table has come.
    bool IsTableShown() const { return tableShown_; }

    /// What back does while there is no "Main" scene (the application quits); process-wide.
    static void SetExitAction(std::function<void()> action);

    static LeagueScreenUIController& Create(eng::Scene& scene);

private:
    void SelectTab(bool table);
    void ShowLeague();
    void ShowTable(const std::vector<ProfileLeague>& rows);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool tableShown_ = false;
    bool rewardsFilled_ = false;
    bool leaving_ = false;
};

/// Registers the screen's pictures and the "League" scene with the current engine.
void RegisterLeagueScene();

}  // namespace sky
