/*
 * Registers two scene builders for the daily systems, and the pictures and dialog templates those
 * scenes draw on. Loading a registered scene runs its builder, which registers the resources
 * before creating any widget. The task scene is handed over to DailyTasksUIController, while the
 * developer scene is assembled here as one canvas with a hub component. The builder gives the hub
 * pointers to its labels and balances, and the four buttons call back into it. The hub polls the
 * reward, task and energy state about once a second, and refreshes at once when a dialog it opened
 * reports back.
 */
#include "game/daily/DailyScenes.h"

#include <string>

#include "game/core/DialogHelper.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyRewardsDialogUIController.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/DailyTasksUIController.h"
#include "game/daily/DailyUi.h"
#include "game/daily/GlobalEnergyDialogUIController.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/loop/Scheduler.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

using eng::Color;
using eng::Vec2;

constexpr const char* PICTURES[] = {
    "UI/Common/Panel",      "UI/Common/Button",      "UI/Common/Circle",           "UI/Common/BarBack",
    "UI/Common/BarFill",    "UI/Common/ic_check",    "UI/Common/ic_global_energy", "UI/Tutorial/ic_hand",
    "UI/Gameplay/ic_close", "UI/Controls/ArrowLeft", "UI/Common/ic_coin",          "UI/Common/ic_crystall",
    "UI/Common/ic_exp",     "UI/Common/ic_fans",     "UI/Common/ic_energy_drink",  "UI/Common/ic_ad",
};

constexpr const char* GAMEPLAY_SCENE = "Gameplay";
/// As the main screen does: the calendar opens a moment after the screen, not over its first frame.
constexpr float DAILY_REWARDS_DELAY_SECONDS = 0.9f;

/// The developer's hub: what the main screen will offer around the daily systems.
class DailyDeveloperScreen : public eng::Component {
public:
    explicit DailyDeveloperScreen(eng::SceneObject& owner) : eng::Component(owner) {}

    // These pointers stay null until BuildDevDailyScene has created the widgets, which happens
    // after the hub is added to the canvas. Refresh therefore checks each one before using it.
    eng::Text* energy = nullptr;
    eng::Text* badges = nullptr;
    dailyui::BalancesView* balances = nullptr;
    bool dialogShowing = false;

    // The labels are filled at once, without waiting for the first one-second poll. The calendar
    // is scheduled only when a reward day has come; otherwise the player opens it with the button.
    void Start() override {
        Refresh();
        if (!DailyRewardsDialogUIController::IsDailyRewardsNewDay()) return;
        dialogShowing = true;
        eng::Sched().AfterReal(this, DAILY_REWARDS_DELAY_SECONDS, [this] { OpenDailyRewards(); });
    }

    void Update() override {
        // Unscaled time keeps the poll running at the same pace when game time is slowed or
        // paused.
        sinceRefresh_ += eng::Engine::Instance().Time().UnscaledDeltaTime();
        if (sinceRefresh_ >= 1.0f) Refresh();
    }

    void Refresh() {
        // The count restarts at zero on every refresh, including those from dialog callbacks, and
        // the overshoot is dropped: with frames of 0.4 s the refresh comes at 1.2 s and the next
        // count starts from 0, not 0.2.
        sinceRefresh_ = 0.0f;
        auto& manager = GlobalEnergyManager::Instance();
        const GlobalEnergyCharacterData data = manager.GetCharacterGlobalEnergy();
        if (energy) {
            energy->text = RemoteConfigManger::Instance().IsGlobalEnergyEnabled()
                               ? "Energy of " + GlobalEnergyManager::GetCurrentCharacterId() + ": " +
                                     std::to_string(data.currentEnergy) + " / " +
                                     std::to_string(GlobalEnergyManager::MAX_GLOBAL_ENERGY)
                               : std::string("Energy is switched off");
        }
        if (badges) {
            // The text is rebuilt from empty, so a badge disappears once its condition ends. With
            // both conditions true the two phrases share one line, parted by the trailing spaces
            // of the first.
            std::string text;
            if (DailyRewardsDialogUIController::IsDailyRewardsNewDay()) text += "Daily reward waiting   ";
            if (DailyTasksManager::Instance().IsNeedToShowBadge()) text += "Daily task finished";
            badges->text = text;
        }
        if (balances) balances->Refresh();
    }

    void OpenDailyRewards() {
        dialogShowing = true;
        DailyRewardsDialogUIController::Open([this] {
            dialogShowing = false;
            Refresh();
        });
    }

    void OpenEnergy() {
        GlobalEnergyDialogUIController::Open(GlobalEnergyManager::GetCurrentCharacterId(),
                                             [this] { Refresh(); });
    }

    /// The pre-match screen's rule: below the match cost the energy dialog comes instead.
    void Play() {
        if (!GlobalEnergyManager::Instance().CanStartMatch()) {
            OpenEnergy();
            return;
        }
        eng::Engine::Instance().Scenes().LoadScene(GAMEPLAY_SCENE);
    }

private:
    float sinceRefresh_ = 0.0f;
};

void BuildDailyTasksScene(eng::Scene& scene) {
    RegisterDailyResources();
    DailyTasksUIController::Build(scene);
}

void BuildDevDailyScene(eng::Scene& scene) {
    using namespace dailyui;
    RegisterDailyResources();
    eng::SceneObject& canvas = scene.CreateObject("DevDailyCanvas");
    canvas.sortingLayer = layers::UI;
    canvas.AddComponent<eng::Canvas>();
    // DailyRewardsDialogUIController::Open places its dialog on the active scene's dialog canvas,
    // so this tag lets the hub's own canvas take that role.
    canvas.tag = DialogHelper::DIALOG_CANVAS_TAG;
    auto& hub = canvas.AddComponent<DailyDeveloperScreen>();

    Picture(scene, &canvas, "Background", {}, "UI/Common/Panel", {4000.0f, 4000.0f}, Color::Hex(0x121A2A));
    Label(scene, &canvas, "Title", {0.0f, 420.0f}, 64.0f, "DAILY SYSTEMS", GOLD);
    Label(scene, &canvas, "Subtitle", {0.0f, 350.0f}, 30.0f,
          "developer scene: what the main screen will open", TEXT_DIM);
    hub.balances = &BalancesView::Create(scene, &canvas, {0.0f, 250.0f});
    hub.energy = &Label(scene, &canvas, "Energy", {0.0f, 150.0f}, 40.0f);
    hub.badges = &Label(scene, &canvas, "Badges", {0.0f, 90.0f}, 32.0f, {}, GOLD);

    // Two columns and two rows: centres 600 apart with a width of 480 leave a gap of 120, and rows
    // 170 apart with a height of 130 leave 40.
    const struct {
        const char* name;
        const char* text;
        Color tint;
        float x;
        float y;
    } buttons[] = {{"BtnDailyRewards", "Daily rewards", PURPLE, -300.0f, -60.0f},
                   {"BtnDailyTasks", "Daily tasks", BLUE, 300.0f, -60.0f},
                   {"BtnEnergy", "Energy", ORANGE, -300.0f, -230.0f},
                   {"BtnPlay", "Play", GREEN, 300.0f, -230.0f}};
    for (const auto& b : buttons) {
        eng::Button& button =
            MakeButton(scene, &canvas, b.name, {b.x, b.y}, {480.0f, 130.0f}, b.text, b.tint, 44.0f);
        // A std::string copy is captured, so the handler compares contents rather than pointers
        // and doesn't depend on the loop variable. The names double as keys: one changed in the
        // table but not in the handler leaves its button doing nothing.
        const std::string name = b.name;
        button.onClick = [&hub, name] {
            if (name == "BtnDailyRewards") hub.OpenDailyRewards();
            if (name == "BtnDailyTasks") eng::Engine::Instance().Scenes().LoadScene(DAILY_TASKS_SCENE);
            if (name == "BtnEnergy") hub.OpenEnergy();
            if (name == "BtnPlay") hub.Play();
        };
    }
}

}  // namespace

// Both scene builders call this, so it runs again on every load, and repeated registration has to
// be harmless.
void RegisterDailyResources() {
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const char* picture : PICTURES) res.RegisterPicture(picture);
    DialogHelper::RegisterTemplates();
}

// Only stores the builders; no scene is created until LoadScene asks for it by name. It must run
// before the hub's task button is used, since that button loads DAILY_TASKS_SCENE.
void RegisterDailyScenes() {
    auto& scenes = eng::Engine::Instance().Scenes();
    scenes.Register(DAILY_TASKS_SCENE, [](eng::Scene& scene) { BuildDailyTasksScene(scene); });
    scenes.Register(DEV_DAILY_SCENE, [](eng::Scene& scene) { BuildDevDailyScene(scene); });
}

}  // namespace sky
