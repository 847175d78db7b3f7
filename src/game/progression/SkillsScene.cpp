/*
 * Builds the skills screen in code and wires it to its controller in both directions. The
 * controller is attached to the panel before the widgets exist; each widget is then created, the
 * ones that change are stored in the controller for Refresh to write to, and the buttons call back
 * into controller methods. Texts such as "0" and "+0" are placeholders until the controller
 * refreshes. Backgrounds are created before what lies on them.
 */
#include "game/progression/SkillsScene.h"

#include <memory>
#include <string>

#include "game/core/LocalizationManager.h"
#include "game/core/SortingLayers.h"
#include "game/core/UiBuilders.h"
#include "game/profile/CurrencyManager.h"
#include "game/progression/CharacterSkillManager.h"
#include "game/progression/PreviewFigure.h"
#include "game/progression/SkillsController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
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
using ui::Child;
using ui::Label;
using ui::Picture;

constexpr const char* PICTURES[] = {"Court/OpenSky",         "UI/Common/Panel",   "UI/Common/Button",
                                    "UI/Common/BarBack",     "UI/Common/BarFill", "UI/Common/ic_coin",
                                    "UI/Common/ic_crystall", "Character/Figure",  "Character/Shadow"};

struct LineInfo {
    SkillType type;
    const char* title;
    const char* button;
    void (SkillsController::*plus)();
};
// Rows from top to bottom. Each row finds its controller slot by type and not by its place here,
// so reordering the table moves rows without mixing up skills.
constexpr LineInfo LINES[] = {
    {SkillType::KICK_POWER, "string_kick_power_title", "BtnKickPowerPlus",
     &SkillsController::OnKickPowerPlusClicked},
    {SkillType::SPEED, "string_speed_title", "BtnSpeedPlus", &SkillsController::OnSpeedPlusClicked},
    {SkillType::JUMP_HEIGHT, "string_jump_title", "BtnJumpHeightPlus",
     &SkillsController::OnJumpHeightPlusClicked},
    {SkillType::ENERGY, "string_stamina", "BtnEnergyPlus", &SkillsController::OnEnergyPlusClicked},
    {SkillType::CHARISMA, "string_charisma_title", "BtnCharismaPlus",
     &SkillsController::OnCharismaPlusClicked},
};

// Layout, canvas units (1920 x 1080, y up).
constexpr float FIRST_LINE_Y = 262.0f;
// The five rows stand at 262, 130, -2, -134 and -266.
constexpr float LINE_PITCH = 132.0f;
constexpr float ICON_X = -250.0f;
constexpr float NAME_X = -180.0f;
// The bar runs from -180 to 420, which leaves 30 units before the level at 450; a longer bar needs
// the columns to its right moved too.
constexpr float BAR_LEFT = -180.0f;
constexpr Vec2 BAR_SIZE{600.0f, 34.0f};
constexpr float LEVEL_X = 450.0f;
constexpr float PLUS_X = 668.0f;
constexpr float PRICE_X = 738.0f;
// The x is also the centre line of the stage, the points text and the not-owned note; at y -265
// the feet stand 65 above the stage's lower edge at -330.
constexpr Vec2 FIGURE_FEET{-640.0f, -265.0f};
constexpr float FIGURE_SCALE = 1.15f;
constexpr float BUTTONS_Y = -420.0f;

constexpr Color CARD = Color::Hex(0x121A2B, 0.92f);
constexpr Color LEVEL_FILL = Color::Hex(0x3D8BFF);
constexpr Color BONUS_FILL = Color::Hex(0x7FD64A);
constexpr Color PREVIEW_FILL = Color::Hex(0xF2B630);
constexpr Color BONUS_TEXT = Color::Hex(0x9BE36B);
constexpr Color MUTED = Color::Hex(0xB8C4DA);

std::string Localize(const char* key) {
    return LocalizationManager::GetLocalizeString(key);
}

// Clearing the layer lets the button and its label draw with the panel they sit on. With an empty
// text no label is set up, so the caller can place its own, as the reset and apply buttons do to
// fit a price beside it.
eng::Button& MakeButton(eng::Scene& scene, eng::SceneObject* parent, const char* name, Vec2 at, Vec2 size,
                        const std::string& text, Color tint, float fontSize = 44.0f) {
    eng::Button& b = eng::Button::Create(scene, parent, name, size, {}, tint);
    b.gameObject().sortingLayer.clear();
    b.gameObject().SetLocalPosition(at);
    if (!text.empty()) {
        b.Label(fontSize).text = text;
        if (eng::SceneObject* label = b.gameObject().FindChild("Label")) label->sortingLayer.clear();
    }
    return b;
}

/// A price: currency icon, then the amount to its right.
eng::Text& Price(eng::Scene& scene, eng::SceneObject* parent, const char* name, Vec2 at, const char* currency,
                 eng::SceneObject** iconOut = nullptr) {
    eng::SceneObject& row = Child(scene, parent, name, at);
    auto& icon = Picture(scene, &row, "Icon", {0.0f, 0.0f}, CurrencyManager::GetIconPathByCurrency(currency),
                         {44.0f, 44.0f});
    // Refresh hides a line's amount and icon separately, so a caller that needs both hidden asks
    // for the icon here.
    if (iconOut) *iconOut = &icon.gameObject();
    return Label(scene, &row, "Amount", {32.0f, 0.0f}, 34.0f, {}, Color::White(), eng::Text::Align::Left);
}

void BuildLine(eng::Scene& scene, eng::SceneObject& panel, SkillsController& controller, const LineInfo& info,
               float y) {
    // The parts of all five rows are children of one panel and repeat names such as "Icon" and
    // "Level", so they are reached through the pointers kept in this slot and not by name.
    SkillsController::SkillLine& line = controller.lines.at(static_cast<std::size_t>(info.type));
    Picture(scene, &panel, "Icon", {ICON_X, y}, CharacterSkillManager::GetSkillIconPath(info.type),
            {96.0f, 96.0f});
    line.name = &Label(scene, &panel, "Name", {NAME_X, y + 36.0f}, 38.0f, Localize(info.title),
                       Color::White(), eng::Text::Align::Left);
    const Vec2 barCentre{BAR_LEFT + 0.5f * BAR_SIZE.x, y - 18.0f};
    Picture(scene, &panel, "BarBack", barCentre, "UI/Common/BarBack", BAR_SIZE);
    // Each fill is 8 units smaller than its 600 by 34 back, so 592 by 26, which leaves a rim of 4
    // units; fillAmount then shows a share of those 592.
    const Vec2 fillSize{BAR_SIZE.x - 8.0f, BAR_SIZE.y - 8.0f};
    // Back to front: the longest bar first, so each shorter one sits over it.
    auto fill = [&](const char* name, Color tint) {
        eng::Sprite& s = Picture(scene, &panel, name, barCentre, "UI/Common/BarFill", fillSize, tint);
        s.fill = eng::Sprite::Fill::Horizontal;
        return &s;
    };
    line.previewBar = fill("PreviewBar", PREVIEW_FILL);
    line.bonusBar = fill("BonusBar", BONUS_FILL);
    line.levelBar = fill("LevelBar", LEVEL_FILL);
    line.level = &Label(scene, &panel, "Level", {LEVEL_X, y - 14.0f}, 52.0f, "0", Color::White(),
                        eng::Text::Align::Left);
    line.bonus = &Label(scene, &panel, "Bonus", {LEVEL_X + 86.0f, y - 14.0f}, 38.0f, "+0", BONUS_TEXT,
                        eng::Text::Align::Left);
    eng::Button& plus = MakeButton(scene, &panel, info.button, {PLUS_X, y - 4.0f}, {96.0f, 96.0f}, "+",
                                   Color::Hex(0x34C759), 64.0f);
    // The method pointer is copied into the handler; the controller is held by reference and
    // belongs to the panel these buttons hang from.
    plus.onClick = [&controller, method = info.plus] { (controller.*method)(); };
    line.plus = &plus;
    line.price = &Price(scene, &panel, "Price", {PRICE_X, y - 4.0f}, "coins", &line.priceIcon);
}

}  // namespace

SkillsController& BuildSkillsScene(eng::Scene& scene) {
    eng::Resources& res = eng::Engine::Instance().Res();
    // Runs before anything below uses these paths.
    for (const char* picture : PICTURES) res.RegisterPicture(picture);
    layers::Install();

    eng::SceneObject& canvas = scene.CreateObject("SkillsCanvas");
    canvas.sortingLayer = layers::UI;
    canvas.tag = "DialogCanvas";
    canvas.AddComponent<eng::Canvas>();
    Picture(scene, &canvas, "Sky", {}, "Court/OpenSky", {2200.0f, 1400.0f});
    Picture(scene, &canvas, "Dim", {}, "UI/Common/Panel", {2400.0f, 1600.0f}, Color::Hex(0x080C18, 0.55f));

    eng::SceneObject& panel = Child(scene, &canvas, "SkillsPanel");
    // Added before the widgets so that the rest of the build has a controller to wire; its view
    // pointers start null, and Refresh skips those not set.
    auto& controller = panel.AddComponent<SkillsController>();
    Picture(scene, &panel, "Card", {0.0f, -10.0f}, "UI/Common/Panel", {1840.0f, 1000.0f}, CARD);
    Picture(scene, &panel, "FigureStage", {FIGURE_FEET.x, 10.0f}, "UI/Common/Panel", {560.0f, 680.0f},
            Color::Hex(0x1F2A42, 0.9f));

    Label(scene, &panel, "Title", {-880.0f, 440.0f}, 64.0f, Localize("string_skills_title"), Color::White(),
          eng::Text::Align::Left);
    controller.coinsText = &Price(scene, &panel, "Coins", {560.0f, 440.0f}, "coins");
    controller.crystalsText = &Price(scene, &panel, "Crystals", {760.0f, 440.0f}, "crystals");

    // The character in the worn outfit, on its own stage.
    eng::SceneObject& figure = PreviewFigure(scene, panel, FIGURE_FEET, FIGURE_SCALE, {220.0f, 44.0f});
    // Once this is set, the controller dresses the figure on its next refresh.
    controller.figure = &figure;
    controller.pointsText = &Label(scene, &panel, "SkillPoints", {FIGURE_FEET.x, 290.0f}, 42.0f);
    // Shown for characters that are not owned, despite the name of the pointer.
    controller.ownedText = &Label(scene, &panel, "NotOwned", {FIGURE_FEET.x, 215.0f}, 30.0f,
                                  Localize("string_skills_not_owned"), MUTED);
    // Keeps a long translation inside the 560 wide stage.
    controller.ownedText->wrapWidth = 500.0f;

    for (std::size_t i = 0; i < std::size(LINES); ++i)
        BuildLine(scene, panel, controller, LINES[i], FIRST_LINE_Y - LINE_PITCH * static_cast<float>(i));

    eng::Button& back = MakeButton(scene, &panel, "BtnBack", {-640.0f, BUTTONS_Y}, {300.0f, 110.0f},
                                   Localize("string_back_button"), Color::Hex(0x4A5568));
    back.onClick = [&controller] { controller.OnBackClicked(); };
    controller.backButton = &back;

    // Reset and apply share one place and size. Refresh never leaves both showing: reset needs no
    // pending presses and apply needs at least one. Moving one means moving the other to keep the
    // swap in place.
    eng::Button& reset = MakeButton(scene, &panel, "BtnReset", {560.0f, BUTTONS_Y}, {420.0f, 110.0f}, {},
                                    Color::Hex(0x8E44AD));
    Label(scene, &reset.gameObject(), "Label", {-70.0f, 0.0f}, 44.0f, Localize("string_reset"));
    controller.resetPrice = &Price(scene, &reset.gameObject(), "Price", {60.0f, 0.0f}, "crystals");
    reset.onClick = [&controller] { controller.OnResetSkillsButtonClicked(); };
    controller.resetButton = &reset;

    // Appears together with apply, to its left: it ends at x 320 and apply begins at 350.
    eng::Button& revert = MakeButton(scene, &panel, "BtnRevert", {180.0f, BUTTONS_Y}, {280.0f, 110.0f},
                                     Localize("string_revert_button"), Color::Hex(0xE5534B));
    revert.onClick = [&controller] { controller.OnRevertSkillPointsClicked(); };
    controller.revertButton = &revert;

    eng::Button& apply = MakeButton(scene, &panel, "BtnApply", {560.0f, BUTTONS_Y}, {420.0f, 110.0f}, {},
                                    Color::Hex(0x34C759));
    Label(scene, &apply.gameObject(), "Label", {-70.0f, 0.0f}, 44.0f, Localize("string_apply_button"));
    controller.applyPrice = &Price(scene, &apply.gameObject(), "Price", {60.0f, 0.0f}, "coins");
    apply.onClick = [&controller] { controller.OnApplySkillPointsClicked(); };
    controller.applyButton = &apply;
    return controller;
}

// The lambda drops the returned controller; code that builds the scene directly gets it and can
// call SetCharacterId on it.
void RegisterSkillsScene() {
    eng::Engine::Instance().Scenes().Register(SKILLS_SCENE,
                                              [](eng::Scene& scene) { BuildSkillsScene(scene); });
}

}  // namespace sky
