#pragma once
// One task on the daily tasks screen: its icon, title with the target, progress bar, reward, and
// the button that either goes where the task is done ("Go"), collects the reward ("Get", pulsing)
// or, for the main task, shows how many of the four are collected. A collected task shows a check
// mark instead of its button.

#include <functional>
#include <optional>
#include <string>

#include "game/daily/DailyTask.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

namespace dailyui {
class UiPulse;
}

class DailyTaskItemUiController : public eng::Component {
public:
    static constexpr const char* UNKNOWN_TASK_TYPE = "DailyTaskItemUiController -> Unknown task type";
    static constexpr const char* SHOP_SCENE = "Shop";
    static constexpr const char* PRE_MATCH_SCENE = "PreMatch";
    static constexpr const char* TEAM_SCENE = "Team";

    explicit DailyTaskItemUiController(eng::SceneObject& owner);

    /// Shows the task.
    void Bind(const DailyTask& task);
    const DailyTask& Task() const { return task_; }
    /// The button: go, collect, or (main task not finished) the zoom of the list.
    void OnClick();

    /// The scene where a task of that type is done; nullopt (logged) for a code above 17 or below 0.
    static std::optional<std::string> GetSceneToDoTask(int taskType);
    /// The title: the type's text with the target in gold in place of "PARAM".
    static std::string GetTitle(const DailyTask& task);

    /// Collecting: the screen pays and redraws (set by the screen).
    std::function<void(DailyTaskItemUiController&)> onCollect;
    /// The main task's button while it is not finished (set by the screen).
    std::function<void()> onMainTaskProgressClick;

    eng::Sprite* icon = nullptr;
    eng::Text* title = nullptr;
    eng::Sprite* progressFill = nullptr;
    eng::Text* progressText = nullptr;
    eng::Sprite* rewardIcon = nullptr;
    eng::Text* rewardAmount = nullptr;
    eng::Button* button = nullptr;
    dailyui::UiPulse* buttonPulse = nullptr;
    eng::SceneObject* checkMark = nullptr;
    eng::Sprite* background = nullptr;

    /// A row of the list (`size` of the row).
    static DailyTaskItemUiController& CreateRow(eng::Scene& scene, eng::SceneObject* parent, float width,
                                                float height);
    /// The large card of the main task.
    static DailyTaskItemUiController& CreateMainCard(eng::Scene& scene, eng::SceneObject* parent, float width,
                                                     float height);

private:
    DailyTask task_;
    bool main_ = false;
};

}  // namespace sky
