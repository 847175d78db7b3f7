#include "game/control/PlayerControls.h"

#include <algorithm>
#include <string>

#include "game/control/ButtonsCharacterControl.h"
#include "game/control/ControlsHint.h"
#include "game/control/PowerBar.h"
#include "game/control/SwipeCharacterControl.h"
#include "game/control/SwipeCursorKick.h"
#include "game/control/TouchView.h"
#include "game/core/LocalizationManager.h"
#include "game/core/SortingLayers.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

// Layout on the 1920 x 1080 interface canvas (origin at the centre). Buttons keep their distance
// from the bottom edge on taller screens.
constexpr float BUTTON_SIZE = 170.0f;
constexpr float BUTTON_BOTTOM_MARGIN = 110.0f;  // centre of the bottom row above the screen's bottom
constexpr float MOVE_LEFT_X = -820.0f;
constexpr float MOVE_RIGHT_X = -620.0f;
constexpr float KICK_X = 820.0f;
constexpr float JUMP_KICK_X = 630.0f;
constexpr float BLOCK_X = 725.0f;
constexpr float BLOCK_ABOVE_ROW = 180.0f;
constexpr eng::Vec2 POWER_BAR_POSITION{-480.0f, 280.0f};
constexpr eng::Vec2 POWER_BAR_SIZE{420.0f, 34.0f};
constexpr eng::Vec2 HINT_POSITION{0.0f, 195.0f};  // under the stamina bars, above the heads
constexpr int HUD_ORDER_BUTTONS = 20;
constexpr int HUD_ORDER_CURSOR = 25;
constexpr int HUD_ORDER_HINT = 30;

constexpr const char* PICTURES[] = {
    "UI/Controls/ArrowLeft",    "UI/Controls/ArrowRight",  "UI/Controls/Kick",    "UI/Controls/JumpKick",
    "UI/Controls/Block",        "UI/Controls/SwipeCursor", "UI/Controls/KeyHint", "UI/Gameplay/PowerBarBack",
    "UI/Gameplay/PowerBarFill", "UI/Common/Panel",
};

float CanvasHeight(const eng::SceneObject& uiCanvas) {
    float height = eng::kReferenceHeight;
    if (const auto* canvas = uiCanvas.GetComponent<eng::Canvas>())
        height = std::max(height, canvas->CanvasHeight());
    return height;
}

TouchView& BuildTouchView(eng::Scene& scene, eng::SceneObject& parent, const std::string& name,
                          const std::string& picture, eng::Vec2 position) {
    eng::SceneObject& object = scene.CreateObject(name, &parent);
    object.SetLocalPosition(position);
    auto& rect = object.AddComponent<eng::UiRect>(eng::Vec2{BUTTON_SIZE, BUTTON_SIZE});
    rect.raycastTarget = true;
    // The image is the first child: it is what shrinks and darkens while held.
    eng::SceneObject& image = scene.CreateObject("Image", &object);
    image.sortingLayer = layers::HUD;
    image.sortingOrder = HUD_ORDER_BUTTONS;
    image.AddComponent<eng::Sprite>(picture, eng::Vec2{BUTTON_SIZE, BUTTON_SIZE});
    return object.AddComponent<TouchView>();
}

std::string Text(const char* key) {
    return LocalizationManager::GetLocalizeString(key);
}

eng::SceneObject& AddLabel(eng::Scene& scene, eng::SceneObject& parent, const std::string& text,
                           eng::Vec2 position, float size, eng::Text::Align align,
                           eng::Color color = eng::Color::White()) {
    eng::SceneObject& object = scene.CreateObject("Label", &parent);
    object.SetLocalPosition(position);
    object.sortingLayer = layers::HUD;
    object.sortingOrder = HUD_ORDER_HINT + 2;
    auto& label = object.AddComponent<eng::Text>(text, size, color);
    label.align = align;
    label.shadow = true;
    return object;
}

void AddKeyCap(eng::Scene& scene, eng::SceneObject& parent, const std::string& key, eng::Vec2 position) {
    const float width = key.size() > 2 ? 130.0f : 64.0f;
    eng::SceneObject& cap = scene.CreateObject("KeyHint", &parent);
    cap.SetLocalPosition(position);
    cap.sortingLayer = layers::HUD;
    cap.sortingOrder = HUD_ORDER_HINT + 1;
    cap.AddComponent<eng::Sprite>("UI/Controls/KeyHint", eng::Vec2{width, 58.0f});
    AddLabel(scene, cap, key, {0.0f, 0.0f}, 28.0f, eng::Text::Align::Center, eng::Color::Hex(0x222831));
}

/// The first-play panel: moving, the scheme's own kick input, and the desktop kick keys.
ControlsHint& BuildControlsHint(eng::Scene& scene, eng::SceneObject& parent, bool swipe) {
    eng::SceneObject& root = scene.CreateObject("ControlsHint", &parent);
    root.SetLocalPosition(HINT_POSITION);
    eng::SceneObject& panel = scene.CreateObject("HintPanel", &root);
    panel.sortingLayer = layers::HUD;
    panel.sortingOrder = HUD_ORDER_HINT;
    panel.AddComponent<eng::Sprite>("UI/Common/Panel", eng::Vec2{1240.0f, 250.0f},
                                    eng::Color::Hex(0x10141c, 0.82f));

    const eng::Color dim = eng::Color::Hex(0xb8c4d6);
    AddLabel(scene, panel, eng::UpperCase(Text("string_controls_title")), {0.0f, 88.0f}, 32.0f,
             eng::Text::Align::Center)
        .GetComponent<eng::Text>()
        ->bold = true;

    // Row 1: moving and the scheme's own kicks.
    AddKeyCap(scene, panel, "A", {-560.0f, 28.0f});
    AddKeyCap(scene, panel, "D", {-486.0f, 28.0f});
    AddLabel(scene, panel, Text("string_controls_move"), {-440.0f, 28.0f}, 28.0f, eng::Text::Align::Left);
    AddLabel(scene, panel, Text(swipe ? "string_controls_swipe" : "string_controls_buttons"),
             {-320.0f, 28.0f}, 28.0f, eng::Text::Align::Left);

    // Row 2: the kick keys.
    AddKeyCap(scene, panel, "J", {-560.0f, -48.0f});
    AddLabel(scene, panel, Text("string_controls_kick"), {-514.0f, -48.0f}, 28.0f, eng::Text::Align::Left);
    AddKeyCap(scene, panel, "K", {-330.0f, -48.0f});
    AddLabel(scene, panel, Text("string_controls_jump_kick"), {-284.0f, -48.0f}, 28.0f,
             eng::Text::Align::Left);
    AddKeyCap(scene, panel, "L", {-40.0f, -48.0f});
    AddLabel(scene, panel, Text("string_controls_block"), {6.0f, -48.0f}, 28.0f, eng::Text::Align::Left);
    AddLabel(scene, panel, Text(swipe ? "string_controls_space_swipe" : "string_controls_space"),
             {150.0f, -48.0f}, 24.0f, eng::Text::Align::Left, dim);

    auto& hint = root.AddComponent<ControlsHint>();
    hint.storeKey = swipe ? ControlsHint::KEY_CONTROLS_HINT_WAS_SHOWN_SWIPE
                          : ControlsHint::KEY_CONTROLS_HINT_WAS_SHOWN_BUTTONS;
    hint.panel = &panel;
    hint.Dismiss();
    return hint;
}

void BuildMoveButtons(eng::Scene& scene, eng::SceneObject& root, BaseUserCharacterControl& control,
                      float rowY) {
    control.leftButton =
        &BuildTouchView(scene, root, "LeftButton", "UI/Controls/ArrowLeft", {MOVE_LEFT_X, rowY});
    control.rightButton =
        &BuildTouchView(scene, root, "RightButton", "UI/Controls/ArrowRight", {MOVE_RIGHT_X, rowY});
}

void BuildSwipeScheme(eng::Scene& scene, eng::SceneObject& uiCanvas, float rowY) {
    eng::SceneObject& root = scene.CreateObject("SwipeCharacterControl", &uiCanvas);
    root.tag = "SwipeCharacterControl";

    // The swipe area covers the player's half of the screen; it takes no pointer events itself,
    // so the buttons above it keep theirs.
    eng::SceneObject& area = scene.CreateObject("SwipeArea", &root);
    area.SetLocalPosition({-0.25f * eng::kReferenceWidth, 0.0f});
    area.AddComponent<eng::UiRect>(eng::Vec2{0.5f * eng::kReferenceWidth, CanvasHeight(uiCanvas)});
    auto& swipe = area.AddComponent<SwipeCursorKick>();
    swipe.canvas = uiCanvas.GetComponent<eng::Canvas>();

    eng::SceneObject& cursor = scene.CreateObject("SwipeCursor", &area);
    cursor.sortingLayer = layers::HUD;
    cursor.sortingOrder = HUD_ORDER_CURSOR;
    cursor.AddComponent<eng::Sprite>("UI/Controls/SwipeCursor", eng::Vec2{90.0f, 90.0f});
    cursor.AddComponent<eng::Trail>(0.0f, 0.35f, eng::Color::Hex(0x9fe8ff, 0.85f));
    swipe.cursor = &cursor;

    auto& control = root.AddComponent<SwipeCharacterControl>();
    BuildMoveButtons(scene, root, control, rowY);
    control.powerBar = &BuildPowerBar(scene, root, POWER_BAR_POSITION, POWER_BAR_SIZE, 0.0f,
                                      SwipeCursorKick::KICK_POWER_MAX * 10.0f);
    control.controlsHint = &BuildControlsHint(scene, root, true);
    control.swipeKick = &swipe;
    swipe.overlays = {&control.leftButton->gameObject(), &control.rightButton->gameObject()};
    // The match's settings button may be built before or after the controls: found by tag.
    swipe.overlayTags = {"BtnSettings"};
    control.Setup();
    control.IsActive(false);
}

void BuildButtonsScheme(eng::Scene& scene, eng::SceneObject& uiCanvas, float rowY) {
    eng::SceneObject& root = scene.CreateObject("ButtonsCharacterControl", &uiCanvas);
    root.tag = "ButtonsCharacterControl";
    auto& control = root.AddComponent<ButtonsCharacterControl>();
    BuildMoveButtons(scene, root, control, rowY);
    control.jumpKickButton =
        &BuildTouchView(scene, root, "JumpKickButton", "UI/Controls/JumpKick", {JUMP_KICK_X, rowY});
    control.kickButton = &BuildTouchView(scene, root, "KickButton", "UI/Controls/Kick", {KICK_X, rowY});
    control.blockButton =
        &BuildTouchView(scene, root, "BlockButton", "UI/Controls/Block", {BLOCK_X, rowY + BLOCK_ABOVE_ROW});
    control.powerBar = &BuildPowerBar(scene, root, POWER_BAR_POSITION, POWER_BAR_SIZE, 0.0f, 100.0f);
    control.controlsHint = &BuildControlsHint(scene, root, false);
    control.Setup();
    control.IsActive(false);
}

}  // namespace

void BuildPlayerControls(eng::Scene& scene, eng::SceneObject& uiCanvas) {
    const float rowY = -0.5f * CanvasHeight(uiCanvas) + BUTTON_BOTTOM_MARGIN;
    BuildSwipeScheme(scene, uiCanvas, rowY);
    BuildButtonsScheme(scene, uiCanvas, rowY);
}

void RegisterControlResources() {
    eng::Resources& resources = eng::Engine::Instance().Res();
    for (const char* picture : PICTURES) resources.RegisterPicture(picture);
}

}  // namespace sky
