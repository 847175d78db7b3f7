/*
 * Builds the settings screen and connects its controls to the stored preferences, the profile and
 * the optional shell hooks. Build creates the objects and fills the controller's pointers; Start
 * then loads the current values into them, so the pointers must be set by then. SetEditing
 * switches the name area between reading and editing, and saving passes through TrimName and
 * CheckName before anything is stored. Each switch callback flips its own preference and, for
 * music and notifications, acts on the result at once.
 */
#include "game/app/SettingsScreenUIController.h"

#include <spdlog/spdlog.h>

#include "game/app/MenuMusic.h"
#include "game/app/NotificationsController.h"
#include "game/app/ShellHooks.h"
#include "game/app/SwitchHandler.h"
#include "game/control/CharacterControlType.h"
#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SharedTypes.h"
#include "game/core/SortingLayers.h"
#include "game/core/SoundSettings.h"
#include "game/core/Version.h"
#include "game/daily/DailyUi.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"

namespace sky {

namespace {

using dailyui::Localize;
using eng::Color;
using eng::Vec2;

constexpr Color SETTINGS_CARD = Color::Hex(0x1B2436, 0.95f);
constexpr Color HINT_ERROR = Color::Hex(0xFF6B5E);
// Vertical distance between neighbouring switch rows; Build also derives the first row's height
// and the divider positions from it.
constexpr float ROW_PITCH = 128.0f;

std::string Upper(const std::string& text) {
    return eng::UpperCase(text);
}

bool IsNameSpace(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Moves two indexes inwards over spaces and tabs, without touching blanks inside the name: "  Al B
// " becomes "Al B". For a name of blanks alone both indexes meet at the end and the result is
// empty.
std::string SettingsScreenUIController::TrimName(const std::string& name) {
    std::size_t first = 0, last = name.size();
    while (first < last && IsNameSpace(name[first])) ++first;
    while (last > first && IsNameSpace(name[last - 1])) --last;
    return name.substr(first, last - first);
}

// Trims for itself, so raw field text can be passed in. The tests run in order and the first
// failure is returned: a name that is both too long and contains '<' gives TOO_LONG.
SettingsScreenUIController::NameCheck SettingsScreenUIController::CheckName(const std::string& name) {
    const std::string trimmed = TrimName(name);
    if (trimmed.empty()) return NameCheck::EMPTY;
    // Counts characters rather than bytes, so eleven two-byte letters still fit although they take
    // 22 bytes.
    if (eng::Utf8Length(trimmed) > static_cast<std::size_t>(NAME_LIMIT)) return NameCheck::TOO_LONG;
    for (const char ch : trimmed) {
        // Where char is signed, the bytes of a non-ASCII letter are negative and would pass for
        // control characters: 0xC3, the first byte of "é", would read as -61, below 0x20. As
        // unsigned it is 195 and is accepted.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '<' || ch == '>' || c < 0x20 || c == 0x7F) return NameCheck::MARKUP;
    }
    return NameCheck::OK;
}

SettingsScreenUIController::SettingsScreenUIController(eng::SceneObject& owner) : BaseUIController(owner) {}

void SettingsScreenUIController::Start() {
    ScreenTransferData::Instance().lastOpenedScreen = SCENE;
    Analytics::Instance().Screen("screen_settings");
    if (versionText) versionText->text = Localize("string_settings_version") + " " + Version();
    if (nameField) {
        nameField->characterLimit = NAME_LIMIT;
        nameField->SetText(ProfileManager::Instance().GetUserName());
    }
    // Puts the name area in its read-only state, with the edit button showing and the save button
    // and counter hidden.
    SetEditing(false);
    // Each switch gets its starting position from the stored value, with on as the default. The
    // defaults here must match those in the OnToggle methods, or a first flip of an unset
    // preference would start from a different value than the one displayed.
    if (notificationsSwitch)
        notificationsSwitch->Init(PlayerPrefExtension::GetBool(KEY_SETTINGS_NOTIFICATIONS, true),
                                  [this](int) { OnToggleNotifications(); });
    if (musicSwitch)
        musicSwitch->Init(PlayerPrefExtension::GetBool(KEY_SETTINGS_MUSIC, true),
                          [this](int) { OnToggleMusic(); });
    if (soundSwitch)
        soundSwitch->Init(PlayerPrefExtension::GetBool(KEY_SETTINGS_SOUND, true),
                          [this](int) { OnToggleSound(); });
    if (vibroSwitch)
        vibroSwitch->Init(PlayerPrefExtension::GetBool(KEY_SETTINGS_VIBRO, true),
                          [this](int) { OnToggleVibro(); });
    // Swipe control has no preference read here; the knob is on when the current control type is
    // the swipe type.
    if (proControlSwitch)
        proControlSwitch->Init(
            CharacterControlType::GetCurrentType() == CharacterControlType::CONTROL_TYPE_SWIPE,
            [this](int) { OnToggleProControl(); });
}

void SettingsScreenUIController::Update() {
    BaseUIController::Update();
    // Rewritten every frame from the live field text, for example "3 / 11" for "Ann". Surrounding
    // spaces count here, whereas saving measures the trimmed name.
    if (nameCounter && nameField)
        nameCounter->text =
            std::to_string(eng::Utf8Length(nameField->GetText())) + " / " + std::to_string(NAME_LIMIT);
}

// The field's readOnly flag is the editing state itself, so no separate flag can disagree with it.
// Without a field the answer is false.
bool SettingsScreenUIController::IsEditing() const {
    return nameField && !nameField->readOnly;
}

// The one place that changes the editing state: it sets the field, the two buttons and the counter
// together. Each part is tested for null, so a screen built with fewer controls still works.
void SettingsScreenUIController::SetEditing(bool editing) {
    if (nameField) {
        nameField->readOnly = !editing;
        if (editing)
            nameField->Focus();
        else
            nameField->EndEdit(false);
    }
    if (editButton) editButton->gameObject().SetActive(!editing);
    if (saveButton) saveButton->gameObject().SetActive(editing);
    if (nameCounter) nameCounter->gameObject().SetActive(editing);
    // Cleared on closing alone, so a refusal stays readable while the player corrects the name.
    if (nameHint && !editing) nameHint->text.clear();
}

void SettingsScreenUIController::OnEditBtnClicked() {
    SetEditing(true);
}

void SettingsScreenUIController::OnSaveBtnClicked() {
    if (!nameField) return;
    const std::string name = TrimName(nameField->GetText());
    // Stays null for an acceptable name; otherwise it holds the key of the localized reason.
    const char* why = nullptr;
    switch (CheckName(name)) {
        case NameCheck::OK:
            break;
        case NameCheck::EMPTY:
            why = "string_settings_name_empty";
            break;
        case NameCheck::TOO_LONG:
            why = "string_settings_name_too_long";
            break;
        case NameCheck::MARKUP:
            why = "string_settings_name_markup";
            break;
    }
    // Leaves before anything is stored, so a refused name reaches neither the profile nor the
    // hooks, and editing stays open.
    if (why) {
        spdlog::info("Settings: name '{}' refused", name);
        if (nameHint) nameHint->text = Localize(why);
        nameField->Focus();
        return;
    }
    ProfileManager::Instance().SetUserName(name);
    const ShellHooks& hooks = ShellHooks::Instance();
    // The hooks are optional, so each is tested before its call; the profile above is updated
    // either way.
    if (hooks.setOnlineUserName) hooks.setOnlineUserName(name);
    if (hooks.setLeagueUserName) hooks.setLeagueUserName(name);
    // Shows the name as stored, so " Ann " turns into "Ann" in the field too.
    nameField->SetText(name);
    SetEditing(false);
}

void SettingsScreenUIController::OnToggleNotifications() {
    // ToggleBool hands back the new value, so this cancels just after switching off.
    if (!PlayerPrefExtension::ToggleBool(KEY_SETTINGS_NOTIFICATIONS, true))
        NotificationsController::CancelNotifications();
}

void SettingsScreenUIController::OnToggleMusic() {
    // The flipped value goes straight to the player, so stored setting and sound change in the
    // same step. Instance() creates the player if there is none yet.
    MenuMusic::Instance().SetOn(PlayerPrefExtension::ToggleBool(KEY_SETTINGS_MUSIC, true));
}

void SettingsScreenUIController::OnToggleSound() {
    PlayerPrefExtension::ToggleBool(KEY_SETTINGS_SOUND, true);
}

void SettingsScreenUIController::OnToggleVibro() {
    PlayerPrefExtension::ToggleBool(KEY_SETTINGS_VIBRO, true);
}

void SettingsScreenUIController::OnToggleProControl() {
    CharacterControlType::ToggleSwipeControl();
}

void SettingsScreenUIController::OnControlInfoBtn() {
    auto& scenes = eng::Engine::Instance().Scenes();
    const std::string title = Localize("string_swipe_control_title");
    const std::string message = Localize("string_dialog_settings_swipe_control_message");
    // Without a tutorial scene the dialog only explains swipe control and offers an OK button; the
    // button that loads the tutorial would have nowhere to go.
    if (!scenes.Has(TUTORIAL_SCENE)) {
        DialogHelper::ShowDialog(title, message, {}, {}, {}, {}, {}, {}, Localize("string_ok_button"), {},
                                 true);
        return;
    }
    DialogHelper::ShowDialog(
        title, message, {}, {}, {}, {}, {}, {}, Localize("string_tutorial_button"),
        [] {
            // Comes before the scene load, so the tutorial's start and origin are already recorded
            // when that scene is requested.
            CharacterControlType::StartSwipeTutorial(CharacterControlType::FROM_SETTINGS);
            eng::Engine::Instance().Scenes().LoadScene(TUTORIAL_SCENE);
        },
        true);
}

void SettingsScreenUIController::OnBackClicked() {
    auto& scenes = eng::Engine::Instance().Scenes();
    // Stays on this screen when the engine has no main scene.
    if (scenes.Has(MAIN_SCENE)) scenes.LoadScene(MAIN_SCENE);
}

// --- building ---------------------------------------------------------------------------------

SettingsScreenUIController& SettingsScreenUIController::Build(eng::Scene& scene) {
    using namespace dailyui;
    eng::SceneObject& canvas = scene.CreateObject("SettingsCanvas");
    canvas.sortingLayer = layers::UI;
    canvas.AddComponent<eng::Canvas>();
    canvas.tag = DialogHelper::DIALOG_CANVAS_TAG;
    // Created before the controls so that the pointers below can be stored in it. The click
    // handlers capture the component this reference is bound to, so they remain usable after Build
    // returns for as long as the component exists.
    auto& screen = canvas.AddComponent<SettingsScreenUIController>();

    Picture(scene, &canvas, "Background", {}, "UI/Common/Panel", {4000.0f, 4000.0f}, Color::Hex(0x121A2A));
    Picture(scene, &canvas, "TopBar", {0.0f, 470.0f}, "UI/Common/Panel", {2000.0f, 160.0f},
            Color::Hex(0x0B1120, 0.9f));
    eng::Button& back = MakeButton(scene, &canvas, "BtnBack", {-870.0f, 470.0f}, {100.0f, 100.0f}, {},
                                   Color::Hex(0x2C3A55), 40.0f, "UI/Common/Circle");
    back.Icon("UI/Controls/ArrowLeft", {56.0f, 56.0f}).gameObject().sortingLayer.clear();
    back.onClick = [&screen] { screen.OnBackClicked(); };
    eng::Text& title = Label(scene, &canvas, "Title", {-780.0f, 470.0f}, 60.0f,
                             Upper(Localize("string_settings_title")), GOLD);
    title.align = eng::Text::Align::Left;

    // The player's name, on the left.
    eng::SceneObject& profileCard = Child(scene, &canvas, "ProfileCard", {-470.0f, -40.0f});
    Picture(scene, &profileCard, "Back", {}, "UI/Common/Panel", {780.0f, 760.0f}, SETTINGS_CARD);
    Picture(scene, &profileCard, "Avatar", {0.0f, 200.0f}, "UI/Main/ic_team", {170.0f, 170.0f});
    Label(scene, &profileCard, "NameTitle", {0.0f, 70.0f}, 34.0f, Localize("string_settings_name"), TEXT_DIM);
    eng::SceneObject& field = Child(scene, &profileCard, "NameField", {-60.0f, -20.0f});
    // Starts empty; Start fills in the user name, and likewise the version text further down.
    screen.nameField = &field.AddComponent<eng::TextField>(std::string(), NAME_LIMIT, Vec2{520.0f, 100.0f});
    screen.editButton =
        &MakeButton(scene, &profileCard, "BtnEdit", {265.0f, -20.0f}, {110.0f, 100.0f}, {}, BLUE);
    screen.editButton->Icon("UI/Settings/ic_edit", {60.0f, 60.0f}).gameObject().sortingLayer.clear();
    screen.editButton->onClick = [&screen] { screen.OnEditBtnClicked(); };
    // Occupies the same spot as the edit button; SetEditing shows one and hides the other.
    screen.saveButton =
        &MakeButton(scene, &profileCard, "BtnSave", {265.0f, -20.0f}, {110.0f, 100.0f}, {}, GREEN);
    screen.saveButton->Icon("UI/Common/ic_check", {64.0f, 64.0f}).gameObject().sortingLayer.clear();
    screen.saveButton->onClick = [&screen] { screen.OnSaveBtnClicked(); };
    screen.nameCounter = &Label(scene, &profileCard, "NameCounter", {140.0f, -100.0f}, 26.0f, {}, TEXT_DIM);
    screen.nameHint = &Label(scene, &profileCard, "NameHint", {-60.0f, -150.0f}, 28.0f, {}, HINT_ERROR);
    screen.nameHint->wrapWidth = 640.0f;
    screen.nameHint->richText = false;
    screen.versionText = &Label(scene, &profileCard, "Version", {0.0f, -330.0f}, 28.0f, {}, TEXT_DIM);

    // The switches, on the right.
    eng::SceneObject& switches = Child(scene, &canvas, "SwitchesCard", {430.0f, -40.0f});
    Picture(scene, &switches, "Back", {}, "UI/Common/Panel", {940.0f, 760.0f}, SETTINGS_CARD);
    const struct {
        const char* name;
        const char* labelKey;
        const char* icon;
        // Address of the controller's pointer for this row, through which the loop below stores
        // the switch it creates. A new switch needs an entry here as well as its Init call in
        // Start.
        SwitchHandler** handler;
    } rows[] = {
        {"SwitchNotifications", "string_settings_notifications", "UI/Settings/ic_notifications",
         &screen.notificationsSwitch},
        {"SwitchMusic", "string_settings_music", "UI/Settings/ic_music", &screen.musicSwitch},
        {"SwitchSound", "string_settings_sound", "UI/Gameplay/ic_sounds_on", &screen.soundSwitch},
        {"SwitchVibration", "string_settings_vibration", "UI/Gameplay/ic_vibro_on", &screen.vibroSwitch},
        {"SwitchSwipeControl", "string_swipe_control_title", "UI/Settings/ic_swipe",
         &screen.proControlSwitch},
    };
    // Five rows centred on the card, at 256, 128, 0, -128 and -256. Another row would need a new
    // starting height to stay centred.
    float y = 2.0f * ROW_PITCH;
    for (const auto& row : rows) {
        eng::SceneObject& line = Child(scene, &switches, std::string(row.name) + "Row", {0.0f, y});
        // Draws a divider halfway to the next row, and none under the last: there y is -256, which
        // is not greater than -256.
        if (y > -2.0f * ROW_PITCH)
            Picture(scene, &line, "Rule", {0.0f, -ROW_PITCH / 2}, "UI/Common/Panel", {860.0f, 3.0f},
                    Color::Hex(0xFFFFFF, 0.08f));
        Picture(scene, &line, "Icon", {-380.0f, 0.0f}, row.icon, {76.0f, 76.0f});
        eng::Text& label = Label(scene, &line, "Label", {-320.0f, 0.0f}, 40.0f, Localize(row.labelKey));
        label.align = eng::Text::Align::Left;
        *row.handler = &SwitchHandler::Create(scene, &line, row.name, {350.0f, 0.0f});
        y -= ROW_PITCH;
    }
    // Finds the row by the name the loop gave it, the entry's name plus "Row", so renaming that
    // entry means changing this string too. The info button sits between the row's label and its
    // switch.
    eng::SceneObject* swipeRow = switches.FindChild("SwitchSwipeControlRow");
    eng::Button& info = MakeButton(scene, swipeRow, "BtnControlInfo", {200.0f, 0.0f}, {76.0f, 76.0f}, "?",
                                   Color::Hex(0x2C3A55), 44.0f, "UI/Common/Circle");
    info.onClick = [&screen] { screen.OnControlInfoBtn(); };
    return screen;
}

}  // namespace sky
