/*
 * Shows and flips the stored sound and vibration switches and leads the player out of the match
 * through a confirming dialog. Create builds the panel and its three buttons and wires each click
 * to the matching handler. Show reads the stored values once; from then on the two flags are the
 * working copy, and each toggle updates flag, icon and store in that order. The owner attaches the
 * callbacks for a sound change and for leaving.
 */
#include "game/match/GameSettings.h"

#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SortingLayers.h"
#include "game/core/SoundSettings.h"
#include "game/match/MatchUi.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace sky {

namespace {

constexpr eng::Vec2 BUTTON_SIZE{110.0f, 110.0f};
constexpr eng::Vec2 ICON_SIZE{64.0f, 64.0f};
constexpr eng::Color BUTTON_TINT = eng::Color::Hex(0x22304A, 0.92f);

}  // namespace

GameSettings::GameSettings(eng::SceneObject& owner, eng::SceneObject* panel)
    : eng::Component(owner), panel_(panel) {
    if (panel_) panel_->SetActive(false);
}

void GameSettings::Show() {
    // Read at the first opening instead of in the constructor. Later openings trust the flags,
    // since the toggles write each change through to the store.
    if (!initialized_) {
        initialized_ = true;
        isVibroOn = PlayerPrefExtension::GetBool(KEY_SETTINGS_VIBRO, true);
        isSoundOn = PlayerPrefExtension::GetBool(KEY_SETTINGS_SOUND, true);
    }
    // The icons are set before the panel appears, so it does not open with the pictures Create
    // gave it.
    ShowIcons();
    if (panel_) panel_->SetActive(true);
}

void GameSettings::Hide() {
    if (panel_) panel_->SetActive(false);
}

bool GameSettings::IsShown() const {
    return panel_ && panel_->ActiveSelf();
}

void GameSettings::ShowIcons() {
    if (soundIcon) soundIcon->picture = isSoundOn ? ICON_SOUND_ON_PATH : ICON_SOUND_OFF_PATH;
    if (vibroIcon) vibroIcon->picture = isVibroOn ? ICON_VIBRO_ON_PATH : ICON_VIBRO_OFF_PATH;
}

void GameSettings::OnSoundToggle() {
    isSoundOn = !isSoundOn;
    ShowIcons();
    // Stored before the callback runs, because the match's callback reads the setting back from
    // the store instead of asking this panel.
    PlayerPrefExtension::SetBool(KEY_SETTINGS_SOUND, isSoundOn);
    if (soundToggleAction) soundToggleAction();
}

void GameSettings::OnVibroToggle() {
    isVibroOn = !isVibroOn;
    ShowIcons();
    PlayerPrefExtension::SetBool(KEY_SETTINGS_VIBRO, isVibroOn);
}

void GameSettings::OnExit() {
    Analytics::Instance().Screen("screen_leave_match");
    DialogHelper::ShowDialog(LocalizationManager::GetLocalizeString("string_return_home_button"),
                             LocalizationManager::GetLocalizeString("string_gameplay_dialog_leave_message"),
                             {}, LocalizationManager::GetLocalizeString("string_no_button"), {},
                             LocalizationManager::GetLocalizeString("string_yes_button"), {}, [this] {
                                 // The callback is looked up when "yes" is pressed, so the one set
                                 // at that moment runs; with none set the press does nothing
                                 // further here.
                                 if (exitAction) exitAction();
                             });
}

GameSettings& GameSettings::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("GameSettings", parent);
    root.sortingLayer = layers::UI;
    eng::SceneObject& panel = matchui::Child(scene, &root, "Panel", {-830.0f, 150.0f});
    panel.AddComponent<eng::UiRect>(eng::Vec2{150.0f, 420.0f}).raycastTarget = true;
    panel.AddComponent<eng::Sprite>("UI/Common/Panel", eng::Vec2{150.0f, 420.0f},
                                    eng::Color::Hex(0x101828, 0.85f));

    // The rows are 130 apart and the buttons 110 high, which leaves 20 units between neighbours.
    auto makeButton = [&](const char* name, float y, const char* icon) -> eng::Button& {
        eng::Button& button = eng::Button::Create(scene, &panel, name, BUTTON_SIZE, {}, BUTTON_TINT);
        button.gameObject().sortingLayer.clear();
        button.gameObject().SetLocalPosition({0.0f, y});
        eng::Sprite& iconSprite = button.Icon(icon, ICON_SIZE);
        iconSprite.gameObject().sortingLayer.clear();
        return button;
    };
    // Both switches are built with their "on" pictures; ShowIcons corrects them at the first Show.
    eng::Button& sound = makeButton("BtnSound", 130.0f, ICON_SOUND_ON_PATH);
    eng::Button& vibro = makeButton("BtnVibro", 0.0f, ICON_VIBRO_ON_PATH);
    eng::Button& exit = makeButton("BtnExit", -130.0f, ICON_EXIT_PATH);

    auto& settings = root.AddComponent<GameSettings>(&panel);
    settings.soundButton = &sound;
    settings.vibroButton = &vibro;
    settings.exitButton = &exit;
    // The lookup result is used without a null check, so it relies on Button::Icon naming its
    // child "Icon".
    settings.soundIcon = sound.gameObject().FindChild("Icon")->GetComponent<eng::Sprite>();
    settings.vibroIcon = vibro.gameObject().FindChild("Icon")->GetComponent<eng::Sprite>();
    // The handlers hold a reference to the component on the root, and the buttons sit below that
    // same root, so the two belong to one object tree.
    sound.onClick = [&settings] { settings.OnSoundToggle(); };
    vibro.onClick = [&settings] { settings.OnVibroToggle(); };
    exit.onClick = [&settings] { settings.OnExit(); };
    return settings;
}

}  // namespace sky
