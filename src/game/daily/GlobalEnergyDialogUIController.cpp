/*
 * Builds and runs the dialog that shows one character's energy and offers ways to refill it. Open
 * builds the object tree, then Show stores the character and the hide action and calls
 * SetupDialogUI, which reads the energy afresh and decides which buttons are active. A refill
 * writes through GlobalEnergyManager and then calls SetupDialogUI again, so the screen follows the
 * store. Hide and the dialog's onHidden both lead to RunHideAction, which lets the action run once
 * per Show. The video callback may come after the dialog has gone, so it checks a shared flag
 * first.
 */
#include "game/daily/GlobalEnergyDialogUIController.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/ScreenFlow.h"
#include "game/core/StorageKeys.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/DailyUi.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/daily/GlobalEnergyTimer.h"
#include "game/daily/RewardedVideoHook.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

using dailyui::Localize;
using eng::Color;
using eng::Vec2;

constexpr Vec2 PANEL_SIZE{1160.0f, 800.0f};
// Three buttons fit in a row: 3 * 330 + 2 * 36 = 1062 of the panel's 1160, while a fourth would
// need 1428. SetupDialogUI shows at most three, since the video and crystals buttons exclude each
// other.
constexpr Vec2 BUTTON_SIZE{330.0f, 120.0f};
constexpr float BUTTON_GAP = 36.0f;
constexpr float BUTTONS_Y = -260.0f;
constexpr Vec2 BAR_SIZE{600.0f, 40.0f};

// Passes the name of a changed profile field to the hook for the online record; with no hook set
// it does nothing. Both refills call it after their transaction block has closed.
void Mirror(const char* field) {
    const auto& mirror = ProfileManager::Instance().hooks.mirrorToOnlineRecord;
    if (mirror) mirror({field});
}

}  // namespace

GlobalEnergyDialogUIController::GlobalEnergyDialogUIController(eng::SceneObject& owner)
    : eng::Component(owner) {}

// Clears the flag as OnDestroy does, so it is false whichever of the two runs first, and a late
// video callback leaves the dialog alone.
GlobalEnergyDialogUIController::~GlobalEnergyDialogUIController() {
    *alive_ = false;
}

void GlobalEnergyDialogUIController::OnDestroy() {
    *alive_ = false;
}

GlobalEnergyDialogUIController& GlobalEnergyDialogUIController::Open(const std::string& characterId,
                                                                     std::function<void()> onHideAction) {
    eng::SceneObject& canvas = DialogHelper::DialogCanvas();
    GlobalEnergyDialogUIController& controller = Build(canvas.GetScene(), canvas);
    controller.Show(characterId, std::move(onHideAction));
    return controller;
}

void GlobalEnergyDialogUIController::Show(const std::string& characterId,
                                          std::function<void()> onHideAction) {
    Analytics::Instance().Event("low_global_energy");
    characterId_ = characterId;
    onHideAction_ = std::move(onHideAction);
    hideActionRun_ = false;
    // Read once per Show, so the price written on the button is the price onClickRestoreByCrystals
    // takes, even if the remote config changes while the dialog is open.
    crystalsPrice_ = RemoteConfigManger::Instance().GetGlobalEnergyRestoreCrystalsAmount();
    if (dialog) dialog->Show();
    SetupDialogUI();
}

// Runs on Show, after a refill and when the timer calls back, and sets the whole view again each
// time. The energy is read through GlobalEnergyManager, so regeneration due by now is already in
// the number. The null checks let it work with parts that were not set.
void GlobalEnergyDialogUIController::SetupDialogUI() {
    const GlobalEnergyCharacterData data =
        GlobalEnergyManager::Instance().GetCharacterGlobalEnergy(characterId_);
    if (energyText)
        energyText->text = std::to_string(data.currentEnergy) + " / " +
                           std::to_string(GlobalEnergyManager::MAX_GLOBAL_ENERGY);
    if (energyBar)
        energyBar->fillAmount = std::clamp(static_cast<float>(data.currentEnergy) /
                                               static_cast<float>(GlobalEnergyManager::MAX_GLOBAL_ENERGY),
                                           0.0f, 1.0f);
    if (timer)
        timer->SetTimeToRegenInSec(static_cast<float>(data.GetTimeToNextEnergyInSec()),
                                   [this] { SetupDialogUI(); });

    const RemoteConfigManger& config = RemoteConfigManger::Instance();
    restoreType_ = config.GetGlobalEnergyRestoreType();
    // With rewarded ads off the type becomes NONE, which hides both the video and the crystals
    // button and picks the plain message; the drinks and team buttons stay.
    if (restoreType_ == GlobalEnergyRestoreType::AD && !config.IsAdRewardedEnabled())
        restoreType_ = GlobalEnergyRestoreType::NONE;

    auto show = [](eng::Button* button, bool on) {
        if (button) button->gameObject().SetActive(on);
    };
    if (data.currentEnergy >= GlobalEnergyManager::MAX_GLOBAL_ENERGY) {
        show(teamButton, false);
        show(restoreByAdButton, false);
        show(restoreByCrystalsButton, false);
        show(energyDrinksButton, false);
        show(okButton, true);
        if (message) message->text = Localize("string_dialog_global_energy_max_message");
        // The last unit can arrive by regeneration while the hint is up, and the drinks button it
        // points at has just been hidden.
        HideHandHint();
        LayOutButtons();
        return;
    }

    energyDrinks_ = ProfileManager::Instance().GetEnergyDrinks();
    show(teamButton, true);
    show(energyDrinksButton, true);
    show(okButton, false);
    const char* messageKey = "string_dialog_global_energy_not_max_message";
    if (restoreType_ == GlobalEnergyRestoreType::AD)
        messageKey = "string_dialog_global_energy_not_max_ads_message";
    if (restoreType_ == GlobalEnergyRestoreType::CRYSTALS)
        messageKey = "string_dialog_global_energy_not_max_crystals_message";
    if (message) message->text = Localize(messageKey);

    // The two buttons test the same value, so at most one of them shows; NONE hides both.
    show(restoreByCrystalsButton, restoreType_ == GlobalEnergyRestoreType::CRYSTALS);
    show(restoreByAdButton, restoreType_ == GlobalEnergyRestoreType::AD);
    if (restoreByCrystalsButton)
        dailyui::SetButtonTextWithIcon(*restoreByCrystalsButton, std::to_string(crystalsPrice_),
                                       CurrencyManager::CURRENCY_CRYSTALS_ICON_PATH);
    if (restoreByAdButton)
        dailyui::SetButtonTextWithIcon(*restoreByAdButton,
                                       "+" + std::to_string(RESTORE_GLOBAL_ENERGY_BY_AD_AMOUNT),
                                       CurrencyManager::CURRENCY_AD_ICON_PATH);
    // The label reads as cost over stock: 3 drinks show as "1/3". With none the button offers to
    // buy, and OnClickEnergyDrinks then opens the shop.
    if (energyDrinksButton)
        dailyui::SetButtonTextWithIcon(
            *energyDrinksButton,
            energyDrinks_ > 0 ? "1/" + std::to_string(energyDrinks_) : Localize("string_buy_button"),
            "UI/Common/ic_energy_drink");
    // Runs after all the show calls, because the row is spaced by which buttons are active at that
    // moment.
    LayOutButtons();

    // Shows the hint the first time the player has a drink to use. The stored flag, despite its
    // name, means the hint has been shown already and keeps it from coming back. A hint that is up
    // stays through later calls until a click or full energy hides it.
    if (energyDrinks_ > 0 &&
        !PlayerPrefExtension::GetBool(keys::KEY_GLOBAL_ENERGY_DIALOG_IS_SHOWING, false)) {
        if (handHint) {
            handHint->SetActive(true);
            if (auto* pulse = handHint->GetComponent<dailyui::UiPulse>()) pulse->SetPulse(true);
        }
        PlayerPrefExtension::SetBool(keys::KEY_GLOBAL_ENERGY_DIALOG_IS_SHOWING, true);
    }
}

// Spaces the active buttons evenly around the row's centre. The pitch is 330 + 36 = 366, so three
// buttons stand at -366, 0 and 366, two at -183 and 183, and one at 0.
void GlobalEnergyDialogUIController::LayOutButtons() {
    if (!buttonsRow) return;
    std::vector<eng::SceneObject*> shown;
    // The hint is a child of the same row but has no Button, so it takes no slot.
    for (const auto& child : buttonsRow->Children())
        if (child->ActiveSelf() && child->GetComponent<eng::Button>()) shown.push_back(child.get());
    const float pitch = BUTTON_SIZE.x + BUTTON_GAP;
    // The size is unsigned, so an empty row has to be caught before 1 is subtracted, or the result
    // would wrap to a huge number.
    const float first = -0.5f * pitch * static_cast<float>(shown.empty() ? 0 : shown.size() - 1);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetLocalPosition({first + pitch * static_cast<float>(i), 0.0f});
    // Moved last, since the drinks button has only now got its place; the offset puts the hint to
    // its lower right.
    if (handHint && energyDrinksButton)
        handHint->SetLocalPosition(energyDrinksButton->gameObject().LocalPosition() + Vec2{95.0f, -85.0f});
}

bool GlobalEnergyDialogUIController::IsHandHintShown() const {
    return handHint && handHint->ActiveSelf();
}

void GlobalEnergyDialogUIController::HideHandHint() {
    if (!IsHandHintShown()) return;
    if (auto* pulse = handHint->GetComponent<dailyui::UiPulse>()) pulse->SetPulse(false);
    handHint->SetActive(false);
}

// Hides first, so the hide action runs before another scene is asked for. When the team scene is
// already active, closing the dialog is all it does.
void GlobalEnergyDialogUIController::OnClickTeam() {
    HideHandHint();
    Hide();
    auto& scenes = eng::Engine::Instance().Scenes();
    if (scenes.Active().Name() != TEAM_SCENE) scenes.LoadScene(TEAM_SCENE);
}

// Takes the crystals only if the balance covers the price, an equal balance included; otherwise it
// offers the shop in a second dialog and does not hide this one.
void GlobalEnergyDialogUIController::onClickRestoreByCrystals() {
    HideHandHint();
    ProfileManager& profiles = ProfileManager::Instance();
    if (profiles.GetCrystals() >= crystalsPrice_) {
        const int before =
            GlobalEnergyManager::Instance().GetCharacterGlobalEnergy(characterId_).currentEnergy;
        {
            // The energy and its price together: a game closed in between gives neither away.
            eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
            GlobalEnergyManager::Instance().RestoreGlobalEnergyToMax(characterId_);
            profiles.ChangeCrystals(-crystalsPrice_);
        }
        Mirror("crystals");
        SetupDialogUI();
        Analytics::Instance().Event("restore_global_energy",
                                    {{"from", "crystals"}, {"global_energy", before}});
        return;
    }
    DialogHelper::ShowDialog(
        Localize("string_not_enough_crystals_title"),
        Localize("string_dialog_global_energy_not_enough_message"), {}, Localize("string_no_button"), {},
        Localize("string_buy_button"), CurrencyManager::CURRENCY_CRYSTALS_ICON_PATH,
        [] { ScreenFlow::OpenShop("crystals", MAIN_SCENE, "global_energy_dialog crystals"); });
}

// Works on a copy of the character id and a weak reference to the flag, because the video may end
// long after this method returns. The failure callback captures nothing, so it does not depend on
// the dialog either.
void GlobalEnergyDialogUIController::OnClickRestoreByAd() {
    HideHandHint();
    Analytics::Instance().Event("rewarded_click", {{"from", FROM}});
    const std::string characterId = characterId_;
    std::weak_ptr<bool> alive = alive_;
    RewardedVideoHook::ShowRewardedVideo(
        FROM,
        [this, characterId, alive] {
            // The video was watched: the energy is due even if the dialog has gone meanwhile.
            DailyTasksManager::Instance().TryToAddProgressToDailyTask(DailyTaskType::WATCH_VIDEO, 1);
            const int before =
                GlobalEnergyManager::Instance().GetCharacterGlobalEnergy(characterId).currentEnergy;
            GlobalEnergyManager::Instance().PlusGlobalEnergy(characterId, RESTORE_GLOBAL_ENERGY_BY_AD_AMOUNT);
            // The flag's owner is the controller, so lock gives null once that is destroyed; the
            // stored value covers the time between OnDestroy and the destructor. Members are
            // touched only past this check.
            if (auto still = alive.lock(); still && *still) SetupDialogUI();
            Analytics::Instance().Event("restore_global_energy", {{"from", "ad"}, {"global_energy", before}});
            Analytics::Instance().Event("rewarded_completed", {{"from", FROM}});
        },
        [](const std::string& errorCode) {
            DialogHelper::ShowSmthWentWrongDialog(DialogHelper::GetMessageRewardedFailed(errorCode));
            AnalyticsParams params{{"from", FROM}};
            if (!errorCode.empty()) params.emplace_back("error_code", errorCode);
            Analytics::Instance().Event("rewarded_failed", params);
        });
}

// Like the crystals refill, with one drink as the price however much is missing: 2 and 18 both go
// to 20. With no drinks it hides the dialog before it opens the shop.
void GlobalEnergyDialogUIController::OnClickEnergyDrinks() {
    HideHandHint();
    ProfileManager& profiles = ProfileManager::Instance();
    if (profiles.GetEnergyDrinks() > 0) {
        const int before =
            GlobalEnergyManager::Instance().GetCharacterGlobalEnergy(characterId_).currentEnergy;
        {
            eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
            GlobalEnergyManager::Instance().RestoreGlobalEnergyToMax(characterId_);
            profiles.ChangeEnergyDrinks(-1);
        }
        Mirror("energy_drinks");
        SetupDialogUI();
        Analytics::Instance().Event("restore_global_energy",
                                    {{"from", "energy_drinks"}, {"global_energy", before}});
        return;
    }
    Hide();
    ScreenFlow::OpenShop("energy_drink", MAIN_SCENE, "global_energy_dialog energy_drink");
}

void GlobalEnergyDialogUIController::OnClickOk() {
    HideHandHint();
    Hide();
}

void GlobalEnergyDialogUIController::OnClickCancel() {
    HideHandHint();
    Hide();
}

// Called from Hide and again from the dialog's onHidden, so one closing can reach it twice; the
// flag lets only the first call through. It is set before the action runs, so an action that
// closes the dialog again cannot start itself over.
void GlobalEnergyDialogUIController::RunHideAction() {
    if (hideActionRun_) return;
    hideActionRun_ = true;
    // A copy is called, so the function object lives through the call even if the action destroys
    // this controller.
    if (auto action = onHideAction_) action();
}

// The state check makes a second call do nothing once the dialog is hiding, as after a double tap
// on close. The action runs before the dialog starts to hide, while the controller still exists.
void GlobalEnergyDialogUIController::Hide() {
    if (!dialog || dialog->IsHiding() || dialog->GetState() == eng::Dialog::State::Hidden) return;
    RunHideAction();
    dialog->Hide();
}

// --- building ------------------------------------------------------------------------------------

GlobalEnergyDialogUIController& GlobalEnergyDialogUIController::Build(eng::Scene& scene,
                                                                      eng::SceneObject& canvas) {
    using namespace dailyui;
    // This method only builds and connects the parts; the refill buttons have no labels until Show
    // runs SetupDialogUI.
    eng::SceneObject& root = scene.CreateObject("GlobalEnergyDialog", &canvas);
    root.sortingLayer.clear();
    eng::Dialog& dialogComponent = root.AddComponent<eng::Dialog>();
    auto& controller = root.AddComponent<GlobalEnergyDialogUIController>();
    controller.dialog = &dialogComponent;
    // A tap beside the panel closes it like the close button, hide action included.
    dialogComponent.onHidden = [&controller] { controller.RunHideAction(); };

    eng::SceneObject& panel = Child(scene, &root, "Panel");
    panel.AddComponent<eng::UiRect>(PANEL_SIZE).raycastTarget = true;
    panel.AddComponent<eng::Sprite>("UI/Common/Panel", Vec2{}, PANEL);

    const float top = PANEL_SIZE.y / 2;
    Label(scene, &panel, "Title", {0.0f, top - 80.0f}, 60.0f, Localize("string_global_energy_title"), GOLD)
        .uppercase = true;
    eng::Button& close = MakeButton(scene, &panel, "BtnClose", {PANEL_SIZE.x / 2 - 70.0f, top - 70.0f},
                                    {88.0f, 88.0f}, {}, Color::Hex(0x3A4660), 40.0f, "UI/Common/Circle");
    close.Icon("UI/Gameplay/ic_close", {40.0f, 40.0f}).gameObject().sortingLayer.clear();
    close.onClick = [&controller] { controller.OnClickCancel(); };
    controller.closeButton = &close;

    // The energy: a bolt, "15 / 20" and the bar, the time to the next unit under it.
    eng::SceneObject& energy = Child(scene, &panel, "Energy", {0.0f, 150.0f});
    Picture(scene, &energy, "Icon", {-BAR_SIZE.x / 2 - 20.0f, 20.0f}, ICON_ENERGY_PATH, {120.0f, 120.0f});
    controller.energyText = &Label(scene, &energy, "EnergyText", {30.0f, 55.0f}, 64.0f, "20 / 20");
    Picture(scene, &energy, "BarBack", {30.0f, -20.0f}, "UI/Common/BarBack", BAR_SIZE);
    // The fill is 8 smaller than the back both ways, 592 by 32, and shares its centre, so a rim of
    // 4 is left all round.
    eng::Sprite& fill = Picture(scene, &energy, "BarFill", {30.0f, -20.0f}, "UI/Common/BarFill",
                                {BAR_SIZE.x - 8.0f, BAR_SIZE.y - 8.0f}, Color::Hex(0xFFD23F));
    fill.fill = eng::Sprite::Fill::Horizontal;
    controller.energyBar = &fill;
    eng::SceneObject& timerObject = Child(scene, &energy, "Timer", {30.0f, -80.0f});
    Label(scene, &timerObject, "Next", {-60.0f, 0.0f}, 34.0f, Localize("string_global_energy_next"),
          TEXT_DIM);
    eng::Text& timerText = Label(scene, &timerObject, "Time", {60.0f, 0.0f}, 36.0f, "00:00");
    controller.timer = &timerObject.AddComponent<GlobalEnergyTimer>(&timerText);

    eng::Text& text = Label(scene, &panel, "Message", {0.0f, -80.0f}, 36.0f, {}, Color::Hex(0xE4E9F5));
    text.bold = false;
    text.wrapWidth = PANEL_SIZE.x - 160.0f;
    controller.message = &text;

    eng::SceneObject& row = Child(scene, &panel, "Buttons", {0.0f, BUTTONS_Y});
    controller.buttonsRow = &row;
    // The buttons are all made at the same spot; LayOutButtons places the active ones, in the
    // order in which the row lists its children.
    controller.teamButton = &MakeButton(scene, &row, "BtnTeam", {}, BUTTON_SIZE,
                                        Localize("string_global_energy_team_button"), GREY, 36.0f);
    controller.teamButton->onClick = [&controller] { controller.OnClickTeam(); };
    controller.energyDrinksButton =
        &MakeButton(scene, &row, "BtnEnergyDrinks", {}, BUTTON_SIZE, {}, ORANGE, 44.0f);
    controller.energyDrinksButton->onClick = [&controller] { controller.OnClickEnergyDrinks(); };
    controller.restoreByAdButton =
        &MakeButton(scene, &row, "BtnRestoreByAd", {}, BUTTON_SIZE, {}, PURPLE, 44.0f);
    controller.restoreByAdButton->onClick = [&controller] { controller.OnClickRestoreByAd(); };
    controller.restoreByCrystalsButton =
        &MakeButton(scene, &row, "BtnRestoreByCrystals", {}, BUTTON_SIZE, {}, BLUE, 44.0f);
    controller.restoreByCrystalsButton->onClick = [&controller] { controller.onClickRestoreByCrystals(); };
    controller.okButton =
        &MakeButton(scene, &row, "BtnOk", {}, BUTTON_SIZE, Localize("string_ok_button"), GREEN, 44.0f);
    controller.okButton->onClick = [&controller] { controller.OnClickOk(); };

    // The hint points at the drink; it takes no touch itself, so a tap on it reaches the button.
    eng::SceneObject& hand = Child(scene, &row, "HandHint");
    hand.sortingOrder = 5;
    hand.AddComponent<eng::Sprite>(ICON_HAND_PATH, Vec2{120.0f, 120.0f});
    UiPulse& pulse = hand.AddComponent<UiPulse>();
    pulse.amplitude = 0.15f;
    pulse.periodSeconds = 0.8f;
    // Starts hidden; SetupDialogUI decides whether it appears.
    hand.SetActive(false);
    controller.handHint = &hand;
    return controller;
}

}  // namespace sky
