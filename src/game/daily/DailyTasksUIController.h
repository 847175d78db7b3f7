#pragma once
// The "DailyTasks" screen: the main task on the left, the four ordinary tasks on the right, the
// time to the next set, and the player's balances that collected rewards fly to.
//
// Opening it draws a new set when the period has passed (DailyTasksManager), clears the badge and
// sends "screen_daily_tasks". A reward whose experience reaches a new level pays the level's coins
// with it; the new-level dialog only tells of them, and they count into the shown coins when it
// is closed. One the player never closed (the game was closed first) comes again at the next
// opening, paying nothing more. The countdown runs by frame time; when it reaches 0 on an open
// screen the screen checks the period again, as if it had just been opened.

#include <string>
#include <vector>

#include "game/core/BaseUIController.h"

namespace eng {
class Button;
class Scene;
class SceneObject;
class Text;
}  // namespace eng

namespace sky {

namespace dailyui {
class BalancesView;
}

class DailyTaskItemUiController;

class DailyTasksUIController : public BaseUIController {
public:
    static constexpr const char* SCREEN_NAME = "DailyTasks";
    static constexpr const char* MAIN_SCENE = "Main";

    explicit DailyTasksUIController(eng::SceneObject& owner);

    void Start() override;
    void Update() override;

    /// Reads the stored set and shows it: the main task on its card, the others by tier, the
    /// collected ones last.
    void ShowTasks();
    /// Collects the item's reward, redraws, and shows the new-level dialog when it levelled up
    /// (the coins paid with the reward).
    void Collect(DailyTaskItemUiController& item);
    /// Back (button or device key): the main screen.
    void OnHardwareBackClick() override;
    /// The countdown label's text.
    std::string CountdownText() const;
    double TimeToUpdate() const { return timeToUpdate_; }

    eng::Text* countdown = nullptr;
    eng::Button* backButton = nullptr;
    eng::SceneObject* list = nullptr;
    DailyTaskItemUiController* mainTask = nullptr;
    std::vector<DailyTaskItemUiController*> rows;
    dailyui::BalancesView* balances = nullptr;

    /// Builds the whole screen into `scene`.
    static DailyTasksUIController& Build(eng::Scene& scene);

private:
    void StartCountdown();
    void ZoomList();
    void FlyReward(int rewardType, int amount, eng::SceneObject& from);
    /// The new-level dialog for `bonus` coins paid already, which the shown coins leave out
    /// until it is closed; closing it marks them shown and flies them in.
    void ShowLevelBonusDialog(int bonus);

    /// Seconds; a double, so hours of frame steps add up to the clock.
    double timeToUpdate_ = 0.0;
};

}  // namespace sky
