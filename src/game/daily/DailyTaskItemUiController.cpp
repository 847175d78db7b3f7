/*
 * Shows one daily task, either as a row of the list or as the large card of the main task.
 * CreateRow and CreateMainCard build the scene objects and keep pointers to the parts that change;
 * those parts mean nothing until Bind fills them from a task. Bind keeps a copy of the task, and
 * OnClick later decides from that copy whether to collect, call the main task's callback or load a
 * scene. Paying is left to the screen through onCollect, so the screen has to bind the changed
 * task again afterwards.
 */
#include "game/daily/DailyTaskItemUiController.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "game/daily/DailyUi.h"
#include "game/profile/CurrencyManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

using dailyui::Localize;
using eng::Color;
using eng::Vec2;

std::string Upper(const std::string& text) {
    return eng::UpperCase(text);
}

// Picks the large or the small picture set. A reward code that is not in the map gives an empty
// path instead of an exception.
std::string RewardIcon(int rewardType, bool big) {
    const auto& paths = big ? RewardTypeInfo::bigRewardTypeSpritePath : RewardTypeInfo::rewardTypeSpritePath;
    const auto it = paths.find(static_cast<RewardType>(rewardType));
    return it == paths.end() ? std::string() : it->second;
}

/// The button's look: its colour and label, or hidden behind the check mark once collected.
void StyleButton(eng::Button& button, const std::string& text, Color tint) {
    button.SetText(text);
    // A button without a sprite on its own object gets only the new label.
    if (auto* sprite = button.gameObject().GetComponent<eng::Sprite>()) sprite->tint = tint;
}

}  // namespace

DailyTaskItemUiController::DailyTaskItemUiController(eng::SceneObject& owner) : eng::Component(owner) {}

std::optional<std::string> DailyTaskItemUiController::GetSceneToDoTask(int taskType) {
    using T = DailyTaskType;
    // Checked before the switch because its default would send any stray code to the team scene.
    // The main task's code, 100, is refused here too.
    if (taskType < 0 || taskType > static_cast<int>(T::GET_FANS)) {
        spdlog::error("{} ({})", UNKNOWN_TASK_TYPE, taskType);
        return std::nullopt;
    }
    switch (static_cast<T>(taskType)) {
        case T::GET_COINS:
        case T::GET_CRYSTALS:
        case T::WATCH_VIDEO:
            return SHOP_SCENE;
        case T::SCORE_GOAL:
        case T::SCORE_GOAL_BICYCLE:
        case T::PLAY_MATCH:
        case T::WIN_MATCH:
        case T::WIN_MATCH_ROW:
        case T::GET_FANS:
            return PRE_MATCH_SCENE;
        // Takes the types left over from the cases above: spending coins or crystals, the upgrades
        // and the energy drinks.
        default:
            return TEAM_SCENE;
    }
}

std::string DailyTaskItemUiController::GetTitle(const DailyTask& task) {
    std::string text;
    // The main task has no entry among the title keys, so it is handled before the lookup, which
    // would otherwise report it as unknown.
    if (task.GetTaskType() == DailyTaskType::COMPLETE_ALL_TASKS) {
        text = Localize("string_complete_all_tasks");
    } else if (const auto key = GetDailyTaskTitleKey(task.taskType)) {
        text = Localize(*key);
    } else {
        spdlog::error("{} ({})", UNKNOWN_TASK_TYPE, task.taskType);
        return {};
    }
    const std::string target =
        "<size=40><color=#FFCA00>" + std::to_string(task.taskAmount) + "</color></size>";
    // Replaces each "PARAM", five characters long, and searches on from behind the inserted text.
    // With "Win PARAM matches" and a target of 3, the match is at 4, the 40 characters of markup
    // and number go in, and the next search starts at 44.
    for (std::size_t at = text.find("PARAM"); at != std::string::npos;
         at = text.find("PARAM", at + target.size()))
        text.replace(at, 5, target);
    return text;
}

void DailyTaskItemUiController::Bind(const DailyTask& task) {
    // The copy lets OnClick act on exactly what is shown, even after the caller's list is gone.
    task_ = task;
    // The main card pictures its reward in large, while a row pictures the kind of task. A code
    // without an icon gives an empty path.
    if (icon)
        icon->picture =
            main_ ? RewardIcon(task.rewardType, true) : GetDailyTaskIconPath(task.taskType).value_or("");
    if (title) title->text = GetTitle(task);
    // At least 1, so that a stored target of 0 does not divide by zero in the bar below.
    const int target = std::max(1, task.taskAmount);
    const int shownProgress = std::clamp(task.currentProgressAmount, 0, task.taskAmount);
    if (progressFill)
        progressFill->fillAmount = std::clamp(
            static_cast<float>(task.currentProgressAmount) / static_cast<float>(target), 0.0f, 1.0f);
    // Progress may run past the target, since one match can add several goals: 12 of 10 reads "10
    // / 10" and the bar stays at 1.0.
    const std::string progress = std::to_string(shownProgress) + " / " + std::to_string(task.taskAmount);
    if (progressText) progressText->text = progress;
    if (rewardIcon) rewardIcon->picture = RewardIcon(task.rewardType, false);
    if (rewardAmount) rewardAmount->text = CurrencyManager::GetFormattedCurrency(task.rewardAmount, false);
    if (background) background->tint = task.isCollected ? dailyui::CARD_DONE : dailyui::CARD;

    // Set before the button is looked at, so a layout without a button still shows the mark.
    if (checkMark) checkMark->SetActive(task.isCollected);
    if (!button) return;
    button->gameObject().SetActive(!task.isCollected);
    // A collected task keeps its full progress and still counts as completed, so both conditions
    // are needed.
    const bool collectable = !task.isCollected && task.IsCompleted();
    // Must come before the return below: a task that has just been collected has to stop pulsing.
    if (buttonPulse) buttonPulse->SetPulse(collectable);
    if (task.isCollected) return;
    // A finished task offers its reward on a row and on the main card alike. Only unfinished ones
    // differ: the main card shows its count, such as "2 / 4", and a row offers to go and do the
    // task.
    if (collectable)
        StyleButton(*button, Upper(Localize("string_get")), dailyui::GREEN);
    else if (main_)
        StyleButton(*button, Localize("string_progress") + "\n" + progress, dailyui::GREY);
    else
        StyleButton(*button, Upper(Localize("string_go")), dailyui::BLUE);
}

void DailyTaskItemUiController::OnClick() {
    // Tested first, because a collected task is also completed and would reach onCollect again.
    if (task_.isCollected) return;
    if (task_.IsCompleted()) {
        if (onCollect) onCollect(*this);
        return;
    }
    // Has to return before the scene lookup, which logs an error for the main task's code.
    if (main_) {
        if (onMainTaskProgressClick) onMainTaskProgressClick();
        return;
    }
    // An unknown type yields no scene, so the click does nothing beyond the log entry.
    if (const auto scene = GetSceneToDoTask(task_.taskType))
        eng::Engine::Instance().Scenes().LoadScene(*scene);
}

// --- building ------------------------------------------------------------------------------------

DailyTaskItemUiController& DailyTaskItemUiController::CreateRow(eng::Scene& scene, eng::SceneObject* parent,
                                                                float width, float height) {
    using namespace dailyui;
    eng::SceneObject& root = Child(scene, parent, "DailyTaskItem");
    root.AddComponent<eng::UiRect>(Vec2{width, height});
    auto& item = root.AddComponent<DailyTaskItemUiController>();
    item.background = &root.AddComponent<eng::Sprite>("UI/Common/Panel", Vec2{width, height}, CARD);

    // Left to right: the task's icon, its title over the progress bar, the reward, the button.
    const float left = -width / 2;
    // Positions are measured from the middle of the row, so its edges lie at minus and plus half
    // the width and the reward and button keep their distance from the right edge at any width.
    const float right = width / 2;
    item.icon = &Picture(scene, &root, "Icon", {left + 95.0f, 0.0f}, {}, {130.0f, 130.0f});
    eng::Text& title = Label(scene, &root, "Title", {left + 185.0f, 36.0f}, 34.0f);
    title.align = eng::Text::Align::Left;
    title.wrapWidth = 560.0f;
    item.title = &title;

    constexpr Vec2 BAR{460.0f, 36.0f};
    // The position is the bar's centre, so half its length is added to line its left end up with
    // the title. For a row 1200 wide, left is -600 and barX is -185, and the bar runs from -415 to
    // 45.
    const float barX = left + 185.0f + BAR.x / 2;
    Picture(scene, &root, "BarBack", {barX, -42.0f}, "UI/Common/BarBack", BAR);
    eng::Sprite& fill = Picture(scene, &root, "BarFill", {barX, -42.0f}, "UI/Common/BarFill",
                                {BAR.x - 8.0f, BAR.y - 8.0f}, Color::Hex(0x4CD964));
    // Makes the fillAmount that Bind sets act along the bar's width.
    fill.fill = eng::Sprite::Fill::Horizontal;
    item.progressFill = &fill;
    item.progressText = &Label(scene, &root, "Progress", {barX, -42.0f}, 24.0f);

    Picture(scene, &root, "RewardBack", {right - 335.0f, 0.0f}, "UI/Common/Panel", {190.0f, 120.0f},
            Color::Hex(0x0E1422, 0.55f));
    item.rewardIcon = &Picture(scene, &root, "RewardIcon", {right - 335.0f, 22.0f}, {}, {64.0f, 64.0f});
    item.rewardAmount = &Label(scene, &root, "RewardAmount", {right - 335.0f, -34.0f}, 34.0f);

    eng::Button& button =
        MakeButton(scene, &root, "BtnTask", {width / 2 - 120.0f, 0.0f}, {200.0f, 100.0f}, "GO", BLUE, 40.0f);
    // The capture refers to the component itself, not to a local variable, so it stays valid after
    // this function returns and for as long as the row exists.
    button.onClick = [&item] { item.OnClick(); };
    item.button = &button;
    item.buttonPulse = &button.gameObject().AddComponent<UiPulse>();
    // Sits exactly where the button is. It starts inactive, and Bind shows one of the two at a
    // time.
    eng::SceneObject& check = Child(scene, &root, "Collected", {width / 2 - 120.0f, 0.0f});
    check.AddComponent<eng::Sprite>("UI/Common/ic_check", Vec2{90.0f, 90.0f});
    check.SetActive(false);
    item.checkMark = &check;
    return item;
}

// Fills the same fields as CreateRow, only stacked from top to bottom, so Bind and OnClick serve
// both layouts.
DailyTaskItemUiController& DailyTaskItemUiController::CreateMainCard(eng::Scene& scene,
                                                                     eng::SceneObject* parent, float width,
                                                                     float height) {
    using namespace dailyui;
    eng::SceneObject& root = Child(scene, parent, "MainTask");
    root.AddComponent<eng::UiRect>(Vec2{width, height});
    auto& item = root.AddComponent<DailyTaskItemUiController>();
    // This flag, not the tier of the bound task, selects the main card's icon, label and click, so
    // the main task has to be bound to this card.
    item.main_ = true;
    item.background = &root.AddComponent<eng::Sprite>("UI/Common/Panel", Vec2{width, height}, CARD);

    // Heights count down from the upper edge, and the button counts up from the lower one: for a
    // height of 800, top is 400 and the button's centre is at -315.
    const float top = height / 2;
    // Not kept in a field: the header is localized once, here, and Bind leaves it alone.
    Label(scene, &root, "Header", {0.0f, top - 55.0f}, 40.0f, Upper(Localize("string_daily_tasks_main")),
          GOLD);
    Picture(scene, &root, "Glow", {0.0f, top - 250.0f}, "UI/Common/Circle", {300.0f, 300.0f},
            Color::Hex(0x3D8BFF, 0.25f));
    item.icon = &Picture(scene, &root, "Icon", {0.0f, top - 250.0f}, {}, {260.0f, 260.0f});
    eng::Text& amount = Label(scene, &root, "RewardAmount", {0.0f, top - 420.0f}, 64.0f);
    item.rewardAmount = &amount;
    eng::Text& title = Label(scene, &root, "Title", {0.0f, top - 500.0f}, 34.0f, {}, Color::Hex(0xE4E9F5));
    title.wrapWidth = width - 60.0f;
    item.title = &title;

    constexpr float BAR_WIDTH = 420.0f;
    Picture(scene, &root, "BarBack", {0.0f, top - 570.0f}, "UI/Common/BarBack", {BAR_WIDTH, 34.0f});
    eng::Sprite& fill = Picture(scene, &root, "BarFill", {0.0f, top - 570.0f}, "UI/Common/BarFill",
                                {BAR_WIDTH - 8.0f, 26.0f}, GOLD);
    fill.fill = eng::Sprite::Fill::Horizontal;
    item.progressFill = &fill;
    eng::Text& progress = Label(scene, &root, "Progress", {0.0f, top - 570.0f}, 26.0f);
    item.progressText = &progress;

    // Created without a label, because Bind writes one for every state in which the button is
    // visible.
    eng::Button& button =
        MakeButton(scene, &root, "BtnMainTask", {0.0f, -top + 85.0f}, {320.0f, 110.0f}, {}, GREY, 34.0f);
    button.onClick = [&item] { item.OnClick(); };
    item.button = &button;
    item.buttonPulse = &button.gameObject().AddComponent<UiPulse>();
    eng::SceneObject& check = Child(scene, &root, "Collected", {0.0f, -top + 85.0f});
    check.AddComponent<eng::Sprite>("UI/Common/ic_check", Vec2{110.0f, 110.0f});
    check.SetActive(false);
    item.checkMark = &check;
    return item;
}

}  // namespace sky
