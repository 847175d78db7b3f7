#include "game/control/PlayerControls.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "game/control/ButtonsCharacterControl.h"
#include "game/control/ControlsHint.h"
#include "game/control/PowerBar.h"
#include "game/control/SwipeCharacterControl.h"
#include "game/control/SwipeCursorKick.h"
#include "game/control/TouchView.h"
#include "game/core/LocalizationManager.h"
#include "game/core/SortingLayers.h"
#include "game/court/ResolutionManager.h"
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
// The action buttons sit in one row with the move buttons, below the ground line, so none of them
// covers the court where the characters stand.
constexpr float KICK_X = 820.0f;
constexpr float JUMP_KICK_X = 630.0f;
constexpr float BLOCK_X = 440.0f;
constexpr eng::Vec2 POWER_BAR_POSITION{-680.0f, 150.0f};  // until it follows the character
constexpr eng::Vec2 POWER_BAR_SIZE{220.0f, 30.0f};
// Between the stamina bars and the heads, clear of both characters at their serve places.
constexpr eng::Vec2 HINT_POSITION{0.0f, 150.0f};
constexpr eng::Vec2 HINT_SIZE{1180.0f, 340.0f};
/// Over the heads of both characters (their origin is 295 above the ground, the head above it).
constexpr float CARD_ABOVE_GROUND_WHEN_LARGE = 400.0f;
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

/// The first-play card: moving, the scheme's own kicks and the desktop keys, and the two things a
/// newcomer cannot guess: when to kick (as the ball comes) and how hard (hold to charge, shown by
/// the POWER bar). It also says that nothing is rushed: the serve waits while the card is up.
ControlsHint& BuildControlsHint(eng::Scene& scene, eng::SceneObject& parent, bool swipe) {
    eng::SceneObject& root = scene.CreateObject("ControlsHint", &parent);
    root.SetLocalPosition(HINT_POSITION);
    eng::SceneObject& panel = scene.CreateObject("HintPanel", &root);
    panel.sortingLayer = layers::HUD;
    panel.sortingOrder = HUD_ORDER_HINT;
    panel.AddComponent<eng::Sprite>("UI/Common/Panel", HINT_SIZE, eng::Color::Hex(0x10141c, 0.86f));

    const eng::Color dim = eng::Color::Hex(0xb8c4d6);
    const eng::Color gold = eng::Color::Hex(0xFFE27A);
    const float left = -0.5f * HINT_SIZE.x + 50.0f;
    AddLabel(scene, panel, eng::UpperCase(Text("string_controls_title")), {0.0f, 112.0f}, 32.0f,
             eng::Text::Align::Center)
        .GetComponent<eng::Text>()
        ->bold = true;

    // Row 1: moving.
    AddKeyCap(scene, panel, "A", {left + 32.0f, 50.0f});
    AddKeyCap(scene, panel, "D", {left + 106.0f, 50.0f});
    AddLabel(scene, panel, Text("string_controls_move_buttons"), {left + 152.0f, 50.0f}, 28.0f,
             eng::Text::Align::Left);

    // Row 2: the kicks of the scheme.
    if (swipe) {
        AddLabel(scene, panel, Text("string_controls_swipe_kick"), {left, -14.0f}, 28.0f,
                 eng::Text::Align::Left);
        AddLabel(scene, panel, Text("string_controls_swipe_more"), {left, -64.0f}, 26.0f,
                 eng::Text::Align::Left, dim);
    } else {
        AddKeyCap(scene, panel, "J", {left + 32.0f, -14.0f});
        AddLabel(scene, panel, Text("string_controls_kick"), {left + 78.0f, -14.0f}, 28.0f,
                 eng::Text::Align::Left);
        AddKeyCap(scene, panel, "K", {left + 262.0f, -14.0f});
        AddLabel(scene, panel, Text("string_controls_jump_kick"), {left + 308.0f, -14.0f}, 28.0f,
                 eng::Text::Align::Left);
        AddKeyCap(scene, panel, "L", {left + 562.0f, -14.0f});
        AddLabel(scene, panel, Text("string_controls_block"), {left + 608.0f, -14.0f}, 28.0f,
                 eng::Text::Align::Left);
        AddLabel(scene, panel, Text("string_controls_buttons_space"), {left + 730.0f, -14.0f}, 24.0f,
                 eng::Text::Align::Left, dim);
        AddLabel(scene, panel, Text("string_controls_charge"), {left, -64.0f}, 26.0f, eng::Text::Align::Left,
                 dim);
    }
    // Row 3: timing and the charge bar; row 4: no hurry.
    AddLabel(scene, panel, Text("string_controls_timing"), {left, -114.0f}, 26.0f, eng::Text::Align::Left,
             gold);
    AddLabel(scene, panel, Text("string_controls_no_rush"), {left, -158.0f}, 24.0f, eng::Text::Align::Left,
             dim);

    auto& hint = root.AddComponent<ControlsHint>();
    hint.storeKey = swipe ? ControlsHint::KEY_CONTROLS_HINT_WAS_SHOWN_SWIPE
                          : ControlsHint::KEY_CONTROLS_HINT_WAS_SHOWN_BUTTONS;
    hint.panel = &panel;
    hint.Dismiss();
    return hint;
}

/// The layout object of a scheme, wired to its buttons.
ControlsLayout& AddLayout(eng::SceneObject& root, const eng::SceneObject& uiCanvas,
                          BaseUserCharacterControl& control, std::initializer_list<TouchView*> actions,
                          eng::SceneObject* swipeArea) {
    auto& layout = root.AddComponent<ControlsLayout>();
    layout.canvas = uiCanvas.GetComponent<eng::Canvas>();
    layout.moveBack = control.leftButton;
    layout.moveForward = control.rightButton;
    std::size_t i = 0;
    for (TouchView* view : actions)
        if (i < 3) layout.actions[i++] = view;
    layout.swipeArea = swipeArea;
    if (control.controlsHint) layout.card = &control.controlsHint->gameObject();
    layout.Apply();
    return layout;
}

void BuildMoveButtons(eng::Scene& scene, eng::SceneObject& root, BaseUserCharacterControl& control,
                      float rowY) {
    control.leftButton =
        &BuildTouchView(scene, root, "LeftButton", "UI/Controls/ArrowLeft", {MOVE_LEFT_X, rowY});
    control.rightButton =
        &BuildTouchView(scene, root, "RightButton", "UI/Controls/ArrowRight", {MOVE_RIGHT_X, rowY});
}

void BuildSwipeScheme(eng::Scene& scene, eng::SceneObject& uiCanvas, float rowY, bool showControls) {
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
    control.showControls = showControls;
    BuildMoveButtons(scene, root, control, rowY);
    control.powerBar = &BuildPowerBar(scene, root, POWER_BAR_POSITION, POWER_BAR_SIZE, 0.0f,
                                      SwipeCursorKick::KICK_POWER_MAX * 10.0f);
    control.controlsHint = &BuildControlsHint(scene, root, true);
    control.swipeKick = &swipe;
    swipe.overlays = {&control.leftButton->gameObject(), &control.rightButton->gameObject()};
    AddLayout(root, uiCanvas, control, {}, &area);
    // The match's settings button may be built before or after the controls: found by tag.
    swipe.overlayTags = {"BtnSettings"};
    control.Setup();
    control.IsActive(false);
}

void BuildButtonsScheme(eng::Scene& scene, eng::SceneObject& uiCanvas, float rowY, bool showControls) {
    eng::SceneObject& root = scene.CreateObject("ButtonsCharacterControl", &uiCanvas);
    root.tag = "ButtonsCharacterControl";
    auto& control = root.AddComponent<ButtonsCharacterControl>();
    control.showControls = showControls;
    BuildMoveButtons(scene, root, control, rowY);
    control.jumpKickButton =
        &BuildTouchView(scene, root, "JumpKickButton", "UI/Controls/JumpKick", {JUMP_KICK_X, rowY});
    control.kickButton = &BuildTouchView(scene, root, "KickButton", "UI/Controls/Kick", {KICK_X, rowY});
    control.blockButton = &BuildTouchView(scene, root, "BlockButton", "UI/Controls/Block", {BLOCK_X, rowY});
    control.powerBar = &BuildPowerBar(scene, root, POWER_BAR_POSITION, POWER_BAR_SIZE, 0.0f, 100.0f);
    control.controlsHint = &BuildControlsHint(scene, root, false);
    AddLayout(root, uiCanvas, control, {control.kickButton, control.jumpKickButton, control.blockButton},
              nullptr);
    control.Setup();
    control.IsActive(false);
}

}  // namespace

void BuildPlayerControls(eng::Scene& scene, eng::SceneObject& uiCanvas, bool showControls) {
    const float rowY = -0.5f * CanvasHeight(uiCanvas) + BUTTON_BOTTOM_MARGIN;
    BuildSwipeScheme(scene, uiCanvas, rowY, showControls);
    BuildButtonsScheme(scene, uiCanvas, rowY, showControls);
}

float ControlsLayout::ButtonScale(float canvasHeight) {
    // A third of the extra height goes into bigger buttons, up to nearly twice the size.
    const float extra = std::max(0.0f, canvasHeight / eng::kReferenceHeight - 1.0f);
    return std::min(1.8f, 1.0f + 0.35f * extra);
}

void ControlsLayout::LateUpdate() {
    if (!canvas) return;
    if (canvas->VisibleHalfWidth() != appliedHalfWidth_ || canvas->CanvasHeight() != appliedHeight_) Apply();
}

void ControlsLayout::Apply() {
    const float half = canvas ? canvas->VisibleHalfWidth() : 0.5f * eng::kReferenceWidth;
    const float height =
        canvas ? std::max(eng::kReferenceHeight, canvas->CanvasHeight()) : eng::kReferenceHeight;
    appliedHalfWidth_ = canvas ? canvas->VisibleHalfWidth() : half;
    appliedHeight_ = canvas ? canvas->CanvasHeight() : height;
    const float scale = ButtonScale(height);
    const float size = BUTTON_SIZE * scale, step = size + GAP;
    const float bottom = -0.5f * height + BOTTOM_MARGIN + 0.5f * size;
    // Beside the court when the window leaves room for two buttons there, else along the bottom.
    const bool beside = half - 0.5f * eng::kReferenceWidth >= SIDE_ROOM * scale;
    const auto place = [&](TouchView* view, eng::Vec2 at) {
        if (!view) return;
        view->gameObject().SetLocalPosition(at);
        view->gameObject().SetLocalScale({scale, scale});
    };
    const float outer = half - EDGE_MARGIN - 0.5f * size;
    place(moveBack, {-outer, bottom});
    place(moveForward, {-outer + step, bottom});
    place(actions[0], {outer, bottom});
    place(actions[1], {outer - step, bottom});
    // Beside the court the third one goes on top of the other two; below it, in the row.
    place(actions[2],
          beside ? eng::Vec2{outer - 0.5f * step, bottom + step} : eng::Vec2{outer - 2.0f * step, bottom});
    if (card) {
        // Over the court between the heads and the stamina bars, wherever the court has gone.
        const float ground = ResolutionManager::GROUND_POSITION_Y - ResolutionManager::ComputeAdaptedValueY();
        // A larger card reaches over the characters at the sides, so it grows upward from over
        // their heads; at its own size it fits between them.
        const float cardScale = std::min(scale, 0.95f * eng::kReferenceWidth / HINT_SIZE.x);
        const float lowerEdge =
            cardScale > 1.01f
                ? ground + CARD_ABOVE_GROUND_WHEN_LARGE
                : ground + HINT_POSITION.y - ResolutionManager::GROUND_POSITION_Y - 0.5f * HINT_SIZE.y;
        card->SetLocalPosition({0.0f, lowerEdge + 0.5f * HINT_SIZE.y * cardScale});
        card->SetLocalScale({cardScale, cardScale});
    }
    if (swipeArea) {
        // The player's half of what the window shows, from its left edge to the net.
        swipeArea->SetLocalPosition({-0.5f * half, 0.0f});
        if (auto* rect = swipeArea->GetComponent<eng::UiRect>()) rect->size = {half, height};
    }
}

void RegisterControlResources() {
    eng::Resources& resources = eng::Engine::Instance().Res();
    for (const char* picture : PICTURES) resources.RegisterPicture(picture);
}

}  // namespace sky
