/*
 * Builds and runs the daily tasks screen on top of DailyTasksManager, which keeps the stored set
 * and pays the rewards. Build creates the scene objects and leaves pointers to them in the
 * controller; Start then brings the set up to date, and ShowTasks binds it to one main card and a
 * fixed number of rows. A collect click goes through Collect, which has the manager pay first and
 * then lets flying icons raise the shown balances to what the profile already holds. The shown
 * amounts may therefore lag behind the profile until BalancesView::Refresh brings them level.
 * Update counts down to the next period and repeats the period check when it runs out.
 */
#include "game/daily/DailyTasksUIController.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/SharedTypes.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyTaskItemUiController.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/DailyUi.h"
#include "game/daily/RewardAnimationManager.h"
#include "game/profile/CurrencyManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

namespace sky {

namespace {

using dailyui::Localize;
using eng::Color;
using eng::Vec2;

constexpr Vec2 LIST_SIZE{1160.0f, 780.0f};
// Four rows and the three gaps between them fill the list's height exactly: 4 x 180 + 3 x 20 =
// 780. Changing the row height, the spacing or the number of rows breaks that fit.
constexpr float ROW_HEIGHT = 180.0f;
constexpr float ROW_SPACING = 20.0f;
constexpr Vec2 LIST_POSITION{330.0f, -80.0f};
constexpr Vec2 MAIN_CARD_SIZE{560.0f, 780.0f};
constexpr Vec2 MAIN_CARD_POSITION{-580.0f, -80.0f};

std::string Upper(const std::string& text) {
    return eng::UpperCase(text);
}

/// Not collected first, each group by tier.
bool ShownBefore(const DailyTask& a, const DailyTask& b) {
    // With a collected tier 1 task and open tasks of tiers 3 and 2, the order becomes 2, 3, then
    // the collected 1.
    if (a.isCollected != b.isCollected) return !a.isCollected;
    return a.tier < b.tier;
}

}  // namespace

DailyTasksUIController::DailyTasksUIController(eng::SceneObject& owner) : BaseUIController(owner) {}

void DailyTasksUIController::Start() {
    ScreenTransferData::Instance().lastOpenedScreen = SCREEN_NAME;
    Analytics::Instance().Screen("screen_daily_tasks");
    DailyTasksManager& tasks = DailyTasksManager::Instance();
    // Must come before ShowTasks, or the screen would open with the set of a period that is
    // already over.
    tasks.UpdateDailyTasksIfPeriodPassed();
    tasks.RemoveBadge();
    ShowTasks();
    StartCountdown();
    // Comes after ShowTasks, whose refresh puts the full profile coins on screen; the dialog then
    // takes the bonus off that amount. In the other order the refresh would show the coins before
    // the dialog is closed.
    if (const int bonus = DailyTasksManager::GetLevelBonusNotShown(); bonus > 0) ShowLevelBonusDialog(bonus);
}

void DailyTasksUIController::StartCountdown() {
    // Read from the clock once and then reduced by frame time in Update, so each new start also
    // removes any drift between the two.
    timeToUpdate_ = static_cast<double>(DailyTasksManager::Instance().GetTimeToNextUpdateInSec());
    if (countdown) countdown->text = CountdownText();
}

std::string DailyTasksUIController::CountdownText() const {
    return Localize("string_update") + ": " + dailyui::FormatHoursMinutes(timeToUpdate_);
}

void DailyTasksUIController::Update() {
    BaseUIController::Update();
    // Unscaled time keeps the countdown running at real speed when the game's time scale is
    // changed.
    timeToUpdate_ -= eng::Engine::Instance().Time().UnscaledDeltaTime();
    if (timeToUpdate_ > 0.0) {
        if (countdown) countdown->text = CountdownText();
        return;
    }
    // The next period has begun while the screen is open.
    if (DailyTasksManager::Instance().UpdateDailyTasksIfPeriodPassed()) ShowTasks();
    // Runs whether or not a new set was drawn. If the frame time ran out a second before the clock
    // did, the countdown restarts at about 1 and the period is checked again a second later.
    StartCountdown();
}

void DailyTasksUIController::ShowTasks() {
    std::vector<DailyTask> tasks = DailyTasksManager::Instance().GetDailyTasks();
    // The stored order changes whenever a task progresses or is collected, so the order on screen
    // is made here. The stable sort keeps tasks of equal rank in their stored order.
    std::stable_sort(tasks.begin(), tasks.end(), ShownBefore);
    std::size_t row = 0;
    for (const DailyTask& task : tasks) {
        if (task.IsMainTask()) {
            if (mainTask) mainTask->Bind(task);
            continue;
        }
        // Ordinary tasks beyond the number of rows are not shown.
        if (row < rows.size()) rows[row++]->Bind(task);
    }
    // Rows left without a task are hidden: with three ordinary tasks, rows 0 to 2 are active and
    // row 3 is not. The layout pass has to follow, since it works on the rows as they now stand.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->gameObject().SetActive(i < row);
    if (list)
        if (auto* scroll = list->GetComponent<eng::ScrollList>()) scroll->Layout();
    // Jumps to the real balances at once, which is why Collect saves the shown amounts before it
    // calls ShowTasks and sets them again afterwards.
    if (balances) balances->Refresh();
}

void DailyTasksUIController::Collect(DailyTaskItemUiController& item) {
    // Shown balances stay where they are until the icons land.
    const long long coins = balances ? balances->Shown(RewardType::COINS) : 0;
    const long long crystals = balances ? balances->Shown(RewardType::CRYSTALS) : 0;
    const long long drinks = balances ? balances->Shown(RewardType::ENERGETIC) : 0;
    // The profile is paid inside this call; everything after it is display only. A second click on
    // the same task gets collected = false and changes nothing on screen.
    const DailyTaskReward reward = DailyTasksManager::Instance().CollectDailyTaskReward(item.Task().taskId);
    if (!reward.collected) return;
    // The start point is taken before ShowTasks, because the redraw sorts the collected task to
    // the end and may bind this row to a different task. After that, item.Task() need not be the
    // task just collected.
    eng::SceneObject& from = item.icon ? item.icon->gameObject() : item.gameObject();
    const Vec2 fromWorld = from.WorldPosition();
    ShowTasks();
    if (balances) {
        balances->SetShown(RewardType::COINS, coins);
        balances->SetShown(RewardType::CRYSTALS, crystals);
        balances->SetShown(RewardType::ENERGETIC, drinks);
        const auto type = static_cast<RewardType>(reward.rewardType);
        // Only these three types have a balance on this screen to fly to. Fans and experience take
        // the other branch, which shows the profile's amounts directly, including any new-level
        // coins.
        if ((type == RewardType::COINS || type == RewardType::CRYSTALS || type == RewardType::ENERGETIC) &&
            reward.rewardAmount > 0) {
            dailyui::BalancesView* view = balances;
            const long long start = view->Shown(type);
            const int amount = reward.rewardAmount;
            RewardAnimationManager::Animate(
                gameObject(), RewardTypeInfo::rewardTypeSpritePath.at(type), fromWorld,
                view->TargetWorld(type), [view, type, start, amount](int i) {
                    // Each icon but the last adds a fifth of the amount in whole numbers, so 503
                    // goes up by 100 per icon. The last one reads the profile instead, which
                    // brings in the dropped remainder and ends on the exact balance.
                    if (i == RewardAnimationManager::ICONS_COUNT - 1)
                        view->Refresh();
                    else
                        view->SetShown(type, start + static_cast<long long>(amount) / 5 * (i + 1));
                });
        } else {
            balances->Refresh();
        }
    }
    if (reward.levelBonus > 0) ShowLevelBonusDialog(reward.levelBonus);
}

void DailyTasksUIController::ShowLevelBonusDialog(int bonus) {
    dailyui::BalancesView* view = balances;
    // The bonus is already in the profile, so it is held back from the shown coins until the
    // dialog closes: with 1500 coins and a bonus of 200 the player sees 1300 first. The lower
    // bound keeps the label from going negative.
    if (view) view->SetShown(RewardType::COINS, std::max(0LL, view->Shown(RewardType::COINS) - bonus));
    eng::Dialog* dialog =
        DialogHelper::ShowDialog(Localize("string_congratulations_title"),
                                 Localize("string_dialog_new_level_message") + " " + std::to_string(bonus) +
                                     " " + Localize("string_reward_coins"),
                                 {}, {}, {}, {}, {}, {}, Localize("string_dialog_new_level_ok_button"));
    // Seen as soon as the player closes it, before a scene change can cut the hide short.
    auto closed = [this, view, bonus] {
        // Done before the check for a view, so the bonus stops waiting even on a screen without
        // balances.
        DailyTasksManager::MarkLevelBonusShown();
        if (!view) return;
        // Read when the dialog closes, not when it opens, so the count goes on from whatever is on
        // screen by then.
        const long long start = view->Shown(RewardType::COINS);
        RewardAnimationManager::Animate(
            gameObject(), RewardTypeInfo::rewardTypeSpritePath.at(RewardType::COINS),
            gameObject().WorldPosition(), view->TargetWorld(RewardType::COINS), [view, start, bonus](int i) {
                if (i == RewardAnimationManager::ICONS_COUNT - 1)
                    view->Refresh();
                else
                    view->SetShown(RewardType::COINS, start + static_cast<long long>(bonus) / 5 * (i + 1));
            });
    };
    // Without a dialog there is no hide event to wait for, so the closing step runs at once;
    // otherwise the bonus would stay unmarked and its coins held back.
    if (dialog)
        dialog->onHide = std::move(closed);
    else
        closed();
}

void DailyTasksUIController::ZoomList() {
    if (!list) return;
    eng::TweenRunner& runner = eng::Tweens(*list);
    // Clicks during a running tween are ignored, so repeated taps on the main task's progress
    // don't pile up scale animations.
    if (runner.IsBusy()) return;
    eng::TweenScale(*list, {1.04f, 1.04f}, 0.15f, eng::TweenOptions().Eased(eng::Ease::QuadOut).Then([this] {
        if (list) eng::TweenScale(*list, {1.0f, 1.0f}, 0.2f);
    }));
}

void DailyTasksUIController::OnHardwareBackClick() {
    auto& scenes = eng::Engine::Instance().Scenes();
    // Without a main scene to load, the player stays on this screen and only a log line is
    // written.
    if (scenes.Has(MAIN_SCENE))
        scenes.LoadScene(MAIN_SCENE);
    else
        spdlog::info("DailyTasksUIController: no \"{}\" scene to go back to", MAIN_SCENE);
}

// --- building ------------------------------------------------------------------------------------

DailyTasksUIController& DailyTasksUIController::Build(eng::Scene& scene) {
    using namespace dailyui;
    eng::SceneObject& canvas = scene.CreateObject("DailyTasksCanvas");
    canvas.sortingLayer = layers::UI;
    canvas.AddComponent<eng::Canvas>();
    canvas.tag = DialogHelper::DIALOG_CANVAS_TAG;
    // The controller is added before its widgets because the click handlers below capture it by
    // reference, and it is filled in step by step as they are created.
    auto& screen = canvas.AddComponent<DailyTasksUIController>();

    Picture(scene, &canvas, "Background", {}, "UI/Common/Panel", {4000.0f, 4000.0f}, Color::Hex(0x121A2A));
    Picture(scene, &canvas, "TopBar", {0.0f, 470.0f}, "UI/Common/Panel", {1920.0f, 160.0f},
            Color::Hex(0x0B1120, 0.9f));

    eng::Button& back = MakeButton(scene, &canvas, "BtnBack", {-870.0f, 470.0f}, {100.0f, 100.0f}, {},
                                   Color::Hex(0x2C3A55), 40.0f, "UI/Common/Circle");
    back.Icon("UI/Controls/ArrowLeft", {56.0f, 56.0f}).gameObject().sortingLayer.clear();
    back.onClick = [&screen] { screen.OnHardwareBackClick(); };
    screen.backButton = &back;

    eng::Text& title = Label(scene, &canvas, "Title", {-780.0f, 490.0f}, 60.0f,
                             Upper(Localize("string_daily_tasks_title")), GOLD);
    title.align = eng::Text::Align::Left;
    eng::Text& countdown = Label(scene, &canvas, "Countdown", {-780.0f, 430.0f}, 32.0f, {}, TEXT_DIM);
    countdown.align = eng::Text::Align::Left;
    screen.countdown = &countdown;
    screen.balances = &BalancesView::Create(scene, &canvas, {560.0f, 470.0f});

    screen.mainTask =
        &DailyTaskItemUiController::CreateMainCard(scene, &canvas, MAIN_CARD_SIZE.x, MAIN_CARD_SIZE.y);
    screen.mainTask->gameObject().SetLocalPosition(MAIN_CARD_POSITION);
    screen.mainTask->onCollect = [&screen](DailyTaskItemUiController& item) { screen.Collect(item); };
    screen.mainTask->onMainTaskProgressClick = [&screen] { screen.ZoomList(); };

    eng::SceneObject& listObject = Child(scene, &canvas, "TasksList", LIST_POSITION);
    auto& scroll = listObject.AddComponent<eng::ScrollList>(LIST_SIZE);
    scroll.spacing = ROW_SPACING;
    screen.list = &listObject;
    // The rows are made once and reused: ShowTasks rebinds or hides them and never creates more.
    for (int i = 0; i < 4; ++i) {
        DailyTaskItemUiController& row =
            DailyTaskItemUiController::CreateRow(scene, &scroll.Content(), LIST_SIZE.x, ROW_HEIGHT);
        row.gameObject().name = "DailyTaskItem" + std::to_string(i + 1);
        row.onCollect = [&screen](DailyTaskItemUiController& item) { screen.Collect(item); };
        screen.rows.push_back(&row);
    }
    scroll.Layout();
    return screen;
}

}  // namespace sky
