/*
 * Assembles the tutorial's scene in code and hands its pieces to the Tutorial component that runs
 * the lesson. Resources are registered first, then the court, the HUD with the player's controls
 * and the hand, the UI canvas with the coach's dialog and buttons, and the coach's driver are
 * created in turn. The builder stores pointers to them in Tutorial and HelpManager, while button
 * clicks travel back through callbacks into Tutorial. The scene manager reaches the builder
 * through the callback registered near the end, and other code finds the finished component by its
 * object's name.
 */
#include "game/tutorial/TutorialScene.h"

#include "game/ball/BallCourt.h"
#include "game/bot/AICharacterControl.h"
#include "game/character/Character.h"
#include "game/control/ButtonsCharacterControl.h"
#include "game/control/PlayerControls.h"
#include "game/control/TouchView.h"
#include "game/core/DialogHelper.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyUi.h"
#include "game/tutorial/CoachDialog.h"
#include "game/tutorial/Hand.h"
#include "game/tutorial/HelpManager.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialUIController.h"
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
using namespace dailyui;

constexpr const char* PICTURES[] = {
    "UI/Common/Panel",     "UI/Common/Button",        "UI/Tutorial/ic_coach_1", "UI/Tutorial/ic_coach_2",
    "UI/Tutorial/ic_hand", "UI/Controls/SwipeCursor", "UI/Controls/ArrowLeft",  "UI/Gameplay/ic_close"};
constexpr const char* SOUNDS[] = {"Audio/whistle_middle"};
// Order of the hand within the HUD layer, which it shares with the player's controls.
constexpr int HAND_ORDER = 40;

// Returns the object rather than the component, because callers hang children, tags and further
// components on it.
eng::SceneObject& Canvas(eng::Scene& scene, const char* name, const char* layer) {
    eng::SceneObject& canvas = scene.CreateObject(name);
    canvas.sortingLayer = layer;
    canvas.AddComponent<eng::Canvas>();
    return canvas;
}

// Child positions are offsets from the dialog's root, so moving the root moves the whole dialog.
// The coach's picture spans x -700 to -500 and overlaps the bubble's left edge at -530, yet stays
// clear of the text at -470.
CoachDialog& BuildCoachDialog(eng::Scene& scene, eng::SceneObject& canvas) {
    // High and flat enough that the coach's ball, stopped for the jump kick (the highest stop),
    // stays clear below it.
    eng::SceneObject& root = Child(scene, &canvas, "CoachDialog", {60.0f, 425.0f});
    auto& dialog = root.AddComponent<CoachDialog>();
    Picture(scene, &root, "Bubble", {60.0f, 0.0f}, "UI/Common/Panel", {1180.0f, 180.0f},
            Color::Hex(0xFFFFFF, 0.94f));
    dialog.image =
        &Picture(scene, &root, "Coach", {-600.0f, -10.0f}, CoachDialog::IC_COACH_1, {200.0f, 200.0f});
    dialog.title = &Label(scene, &root, "Step", {-470.0f, 55.0f}, 34.0f, {}, Color::Hex(0x3D8BFF));
    // Left alignment makes x the edge where the text starts, so the title and the message line up
    // at -470 whatever their length.
    dialog.title->align = eng::Text::Align::Left;
    dialog.title->shadow = false;
    dialog.message = &Label(scene, &root, "Message", {-470.0f, -20.0f}, 40.0f, {}, Color::Hex(0x1B2436));
    dialog.message->align = eng::Text::Align::Left;
    dialog.message->shadow = false;
    dialog.message->bold = false;
    // The bubble is 1180 wide around x = 60, so it ends at 650; text starting at -470 wraps at
    // 590, which leaves the same 60 margin as on the left.
    dialog.message->wrapWidth = 1060.0f;
    return dialog;
}

// The cursor and the picture are both children of the holder, so moving the holder carries them
// together.
Hand& BuildHand(eng::Scene& scene, eng::SceneObject& canvas) {
    eng::SceneObject& holder = Child(scene, &canvas, "HandHolder");
    holder.sortingLayer = layers::HUD;
    holder.sortingOrder = HAND_ORDER;
    auto& hand = holder.AddComponent<Hand>();
    eng::SceneObject& cursor = Child(scene, &holder, "HandCursor");
    cursor.AddComponent<eng::Sprite>("UI/Controls/SwipeCursor", Vec2{90.0f, 90.0f});
    cursor.AddComponent<eng::Trail>(0.0f, 0.35f, Color::Hex(0x9fe8ff, 0.85f));
    hand.cursor = &cursor;
    // The fingertip is the hand's point: the picture hangs below and to the right of it.
    Picture(scene, &holder, "HandImage", {46.0f, -70.0f}, "UI/Tutorial/ic_hand", {150.0f, 150.0f});
    // Hidden only after the cursor is wired; the scene opens without a gesture on show.
    hand.Active(false);
    return hand;
}

}  // namespace

Tutorial& BuildTutorialScene(eng::Scene& scene) {
    // The match's court and controls: a wide window shows the arena and the buttons beside it.
    scene.usesSideRoom = true;
    // Registration comes before any object is built, since the pictures below are requested by
    // path.
    layers::Install();
    RegisterBallResources();
    RegisterCharacterTemplate();
    RegisterControlResources();
    DialogHelper::RegisterTemplates();
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const char* picture : PICTURES) res.RegisterPicture(picture);
    for (const char* sound : SOUNDS) res.RegisterSound(sound);

    eng::SceneObject& tutorialObject = scene.CreateObject("Tutorial");
    // Its pointers are still null here and are filled in step by step below, so nothing in this
    // function may call into the tutorial early.
    Tutorial& tutorial = tutorialObject.AddComponent<Tutorial>();
    tutorialObject.AddComponent<TutorialUIController>();

    const CourtObjects court = BuildBallCourt(scene);
    tutorial.ground = court.ground;
    tutorial.topWall = court.topWall;

    eng::SceneObject& hud = Canvas(scene, "TutorialHUD", layers::HUD);
    BuildPlayerControls(scene, hud);
    auto& help = hud.AddComponent<HelpManager>();
    help.hand = &BuildHand(scene, hud);
    // The lookup by tag has to follow BuildPlayerControls, which sets up the controls. Without a
    // tagged object or its component, the three button pointers are simply not assigned.
    if (eng::SceneObject* scheme = scene.FindWithTag(Tutorial::BUTTONS_CONTROL_TAG))
        if (const auto* buttons = scheme->GetComponent<ButtonsCharacterControl>()) {
            // A button view that is null gives a null object instead of being dereferenced.
            const auto object = [](const TouchView* view) { return view ? &view->gameObject() : nullptr; };
            help.kickButtonObject = object(buttons->kickButton);
            help.jumpKickButtonObject = object(buttons->jumpKickButton);
            help.blockButtonObject = object(buttons->blockButton);
        }
    tutorial.helpManager = &help;

    eng::SceneObject& ui = Canvas(scene, "UICanvas", layers::UI);
    ui.tag = DialogHelper::DIALOG_CANVAS_TAG;
    tutorial.coachDialog = &BuildCoachDialog(scene, ui);

    eng::Button& home = MakeButton(scene, &ui, "BtnHome", {-870.0f, 470.0f}, {110.0f, 110.0f}, {},
                                   Color::Hex(0x22304A, 0.9f));
    home.Icon("UI/Controls/ArrowLeft", {64.0f, 64.0f}).gameObject().sortingLayer.clear();
    // The callback holds a reference, so the Tutorial component must live as long as the button
    // can be clicked.
    home.onClick = [&tutorial] { tutorial.OnHomeClick(); };

    eng::Button& skip = MakeButton(scene, &ui, "BtnSkip", {820.0f, 200.0f}, {240.0f, 100.0f},
                                   Localize("string_skip_button"), ORANGE, 44.0f);
    skip.onClick = [&tutorial] { tutorial.OnSkipStageClick(); };
    // Starts hidden because skipping is not offered on a new player's first attempts; Tutorial
    // keeps the object, not the button, to switch it on later.
    skip.gameObject().SetActive(false);
    tutorial.skipButton = &skip.gameObject();

    eng::SceneObject& coachDriver = scene.CreateObject("AICharacterControl");
    // Only the driver is made here: the tutorial's coach, userCharacter and ball pointers are not
    // set by this function.
    tutorial.coachControl = &coachDriver.AddComponent<AICharacterControl>();
    return tutorial;
}

// Stores the builder as a callback, so nothing is built at this point; the lambda drops the
// returned reference.
void RegisterTutorialScene() {
    eng::Engine::Instance().Scenes().Register(TUTORIAL_SCENE,
                                              [](eng::Scene& scene) { BuildTutorialScene(scene); });
}

// The name must match the one given in BuildTutorialScene. Returns null when the scene has no such
// object, as in a different scene.
Tutorial* FindTutorial(eng::Scene& scene) {
    eng::SceneObject* object = scene.Find("Tutorial");
    return object ? object->GetComponent<Tutorial>() : nullptr;
}

}  // namespace sky
