/*
 * Assembles the match scene: it registers the resources, creates the objects in a deliberate order
 * and hands them pointers to one another. Registering the scene only stores a builder function,
 * and the objects come into being when the engine calls it. Gameplay is the hub, its fields filled
 * one after another as the court, the two interface canvases, the services and the bot drivers are
 * created. An object must therefore exist before the line that wires it into another, and steps
 * can't be reordered freely. The wired pointers are plain references to objects created in the
 * same scene and own nothing.
 */
#include "game/match/GameplayScene.h"

#include "game/ads/InterstitialManager.h"
#include "game/ads/RewardedVideoManager.h"
#include "game/ball/BallCourt.h"
#include "game/ball/BallMark.h"
#include "game/bot/BotDrivers.h"
#include "game/character/Character.h"
#include "game/control/PlayerControls.h"
#include "game/core/LocalizationManager.h"
#include "game/core/ProgressView.h"
#include "game/core/SortingLayers.h"
#include "game/match/ConnectionManager.h"
#include "game/match/EnergyBar.h"
#include "game/match/FlashesGenerator.h"
#include "game/match/GameSettings.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplaySceneTransitionHandler.h"
#include "game/match/GameplayUIController.h"
#include "game/match/GoalImageController.h"
#include "game/match/MatchIsOver.h"
#include "game/match/MatchIsOverUIController.h"
#include "game/match/MatchStartCountdown.h"
#include "game/match/MatchUi.h"
#include "game/match/MatchUiLayout.h"
#include "game/match/Scoreboard.h"
#include "game/time/InternetConnectionChecker.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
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

constexpr const char* PICTURES[] = {
    "Court/Scoreboard",
    "UI/Gameplay/ic_settings",
    "UI/Gameplay/ic_close",
    "UI/Gameplay/ic_sounds_on",
    "UI/Gameplay/ic_sounds_off",
    "UI/Gameplay/ic_vibro_on",
    "UI/Gameplay/ic_vibro_off",
    "UI/Gameplay/ic_exit",
    "ui/Gameplay/goal",
    "ui/Gameplay/goal_fall",
    "UI/Gameplay/MatchIsOver",
    "UI/Gameplay/Countdown",
    "UI/Gameplay/EnergyBarBack",
    "UI/Gameplay/EnergyBarFill",
    "UI/Gameplay/GateLeft",
    "UI/Gameplay/GateRight",
    "UI/Common/Panel",
    "UI/Common/Button",
    // The result screen.
    "UI/Common/ic_coin",
    "UI/Common/ic_crystall",
    "UI/Common/ic_exp",
    "UI/Common/ic_fans",
    "UI/Common/ic_ad",
    "UI/Common/Circle",
    "UI/Common/BarBack",
    "UI/Common/BarFill",
    "UI/MatchOver/bg_green_circle",
    "UI/MatchOver/bg_red_circle",
    "UI/MatchOver/ic_plus",
    "UI/MatchOver/ic_minus",
    "UI/DailyTasks/ic_task_win",
    BallLandingTarget::PICTURE,
};
// The first two paths repeat Gameplay::WHISTLE_SOUND and Gameplay::CHEER_SOUND as literals, and
// the third is spelled again where the crowd source is created, so a renamed sound has to change
// in both places.
constexpr const char* SOUNDS[] = {"Audio/whistle_middle", "Audio/cheer", "Audio/crowd"};

constexpr float CROWD_VOLUME = 0.45f;
// The fill is made 8 units smaller in each direction, 372 x 22, so the backdrop shows as a rim
// around it.
constexpr eng::Vec2 ENERGY_BAR_SIZE{380.0f, 30.0f};
constexpr float ENERGY_BAR_X = 560.0f;
constexpr float ENERGY_BAR_Y = 378.0f;

// Both stamina bars share one controller: it is built on the first call, and later calls return
// the same pointer. It is const, so whatever differs between the bars has to live in each bar's
// own Animator.
std::shared_ptr<const eng::AnimatorController> EnergyWarningController() {
    static const auto controller = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->name = "EnergyBar";
        // The parameter starts at 0, which is false, so a bar begins in "Normal" and stays there
        // until isShow is set. The name must match the one used in the two transitions below.
        c->parameters = {{"isShow", eng::AnimParamType::Bool, 0.0f}};
        c->states = {matchui::State("Normal", 1.0f, true), matchui::State("Warning", 0.6f, true)};
        c->defaultState = "Normal";
        // The two transitions test the same flag in opposite senses, so clearing isShow is enough
        // to bring a bar back from the warning.
        c->transitions = {matchui::Transition("Normal", "Warning", {matchui::If("isShow")}),
                          matchui::Transition("Warning", "Normal", {matchui::IfNot("isShow")})};
        return c;
    }();
    return controller;
}

/// A stamina bar: backdrop, fill (draining toward the outer edge) and the label.
EnergyBar& BuildEnergyBar(eng::Scene& scene, eng::SceneObject& parent, const char* name, bool right) {
    // One offset serves both sides: the right bar sits at x = 560 and the left one at x = -560, at
    // the same height.
    eng::SceneObject& root =
        matchui::Child(scene, &parent, name, {right ? ENERGY_BAR_X : -ENERGY_BAR_X, ENERGY_BAR_Y});
    matchui::Picture(scene, &root, "Back", {}, "UI/Gameplay/EnergyBarBack", ENERGY_BAR_SIZE);
    eng::Sprite& fill = matchui::Picture(scene, &root, "Fill", {}, "UI/Gameplay/EnergyBarFill",
                                         {ENERGY_BAR_SIZE.x - 8.0f, ENERGY_BAR_SIZE.y - 8.0f});
    fill.fill = eng::Sprite::Fill::Horizontal;
    // The right bar empties toward its own outer edge, mirroring the left one.
    fill.flipX = right;
    matchui::Label(scene, &root, "Label", {0.0f, 34.0f}, 24.0f,
                   LocalizationManager::GetLocalizeString("string_stamina"));
    root.AddComponent<eng::Animator>(EnergyWarningController());
    // EnergyBar gets the address of the fill sprite, which sits on a child of the same root, so
    // the two belong to one object tree.
    return root.AddComponent<EnergyBar>(&fill);
}

eng::SceneObject& BuildCanvas(eng::Scene& scene, const char* name, const char* layer) {
    eng::SceneObject& canvas = scene.CreateObject(name);
    canvas.sortingLayer = layer;
    canvas.AddComponent<eng::Canvas>();
    return canvas;
}

// The button is created at the origin and moved afterwards; MatchUiLayout later receives the same
// object, so this position is only where it starts.
eng::Button& BuildSettingsButton(eng::Scene& scene, eng::SceneObject& parent) {
    eng::Button& button = eng::Button::Create(scene, &parent, "BtnSettings", {110.0f, 110.0f}, {},
                                              eng::Color::Hex(0x22304A, 0.9f));
    eng::SceneObject& object = button.gameObject();
    object.tag = GameplayUIController::SETTINGS_BUTTON_TAG;
    // The layer name is emptied here and on the icon below, so neither carries a layer of its own
    // beside the one set on the canvas.
    object.sortingLayer.clear();
    object.SetLocalPosition({-870.0f, 470.0f});
    button.Icon(GameplayUIController::ICON_SETTINGS_PATH, {64.0f, 64.0f}).gameObject().sortingLayer.clear();
    return button;
}

}  // namespace

// Runs again each time the scene is built, so anything added here must tolerate being registered
// repeatedly.
void RegisterGameplayResources() {
    layers::Install();
    RegisterBallResources();
    RegisterCharacterTemplate();
    RegisterControlResources();
    FlashesGenerator::RegisterTemplate();
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const char* picture : PICTURES) res.RegisterPicture(picture);
    for (const char* sound : SOUNDS) res.RegisterSound(sound);
}

void BuildGameplayScene(eng::Scene& scene, const GameplaySceneOptions& options) {
    // Comes before any object is created, because the helpers below refer to pictures, sounds and
    // templates by name.
    RegisterGameplayResources();
    // The arena goes on beside the court in a wide window, and the touch buttons move there.
    scene.usesSideRoom = true;

    // The match controller comes first: its per-frame checks run before the input and the bot
    // of the same frame, so a round has started before anybody can serve into it.
    eng::SceneObject& gameplayObject = scene.CreateObject("Gameplay");
    // At this moment the collaborator fields are still null; they are filled in further down. Code
    // that needs them can't go in Gameplay's constructor.
    Gameplay& gameplay = gameplayObject.AddComponent<Gameplay>();

    const CourtObjects court = BuildBallCourt(scene);
    gameplay.ground = court.ground;
    gameplay.topWall = court.topWall;
    // The canvas is looked up by name, so this has to follow BuildBallCourt. If no such object is
    // found, the match is built without a landing target.
    if (eng::SceneObject* marks = scene.Find("BallMarkCanvas"))
        scene.CreateObject("BallLandingTarget", marks).AddComponent<BallLandingTarget>();

    eng::SceneObject& crowd = scene.CreateObject("GameplayCrowdSound");
    // Gameplay has no field for the crowd source, unlike the whistle and the cheer, so this tag is
    // what identifies the object to it.
    crowd.tag = Gameplay::CROWD_SOUND_TAG;
    crowd.AddComponent<eng::AudioSource>("Audio/crowd", CROWD_VOLUME, true, true);

    eng::SceneObject& flashes = scene.CreateObject("FlashesGenerator");
    gameplay.flashesGenerator = &flashes.AddComponent<FlashesGenerator>();

    // The in-match interface: hidden during the countdown and once the match is over.
    eng::SceneObject& matchUi = BuildCanvas(scene, "GameplayUI", layers::HUD);
    // Scoreboard, stamina bars and player controls are all parented to this object, so switching
    // it off hides them together. Anything that must outlast the match play belongs under the
    // other canvas.
    gameplay.ui = &matchUi;
    gameplay.scoreboard = &Scoreboard::Create(scene, &matchUi);
    gameplay.scoreboard->gameObject().sortingLayer.clear();
    gameplay.energyLeft = &BuildEnergyBar(scene, matchUi, "EnergyBarLeft", false);
    gameplay.energyRight = &BuildEnergyBar(scene, matchUi, "EnergyBarRight", true);
    // The last argument is the inverse of the demo option: a normal match passes true, a demo
    // passes false.
    BuildPlayerControls(scene, matchUi, !options.demo);

    // Everything that must stay on screen whatever the match does: countdown, banners,
    // settings, dialogs, the result and the gates.
    eng::SceneObject& screenUi = BuildCanvas(scene, "UICanvas", layers::UI);
    screenUi.tag = "DialogCanvas";
    gameplay.countdown = &MatchStartCountdown::Create(scene, &screenUi);
    gameplay.goalImageController = &GoalImageController::Create(scene, &screenUi);
    gameplay.matchIsOverController = &MatchIsOverUIController::Create(scene, &screenUi);
    // The banner controller reads from the scoreboard created above, so that one has to exist
    // first.
    gameplay.matchIsOverController->scoreboard = gameplay.scoreboard;
    eng::Button& settingsButton = BuildSettingsButton(scene, screenUi);
    GameSettings& settings = GameSettings::Create(scene, &screenUi);
    MatchIsOver& result = MatchIsOver::Create(scene, &screenUi);
    gameplay.matchIsOver = &result;
    GameplaySceneTransitionHandler& gates = GameplaySceneTransitionHandler::Create(scene, &screenUi);
    eng::Text& botLevel = matchui::Label(scene, &screenUi, "BotLevel", {820.0f, 500.0f}, 22.0f);
    gameplay.botLevel = &botLevel;
    eng::Text& paused =
        matchui::Label(scene, &screenUi, "PausedLabel", {0.0f, 250.0f}, 72.0f,
                       eng::UpperCase(LocalizationManager::GetLocalizeString("string_paused")));
    // The label starts switched off; GameplayUIController and the layout both receive this object
    // below.
    paused.gameObject().SetActive(false);
    // Stays null outside a demo, and that null is passed on to the layout, which has to accept a
    // missing demo label.
    eng::SceneObject* demoLabel = nullptr;
    if (options.demo)
        demoLabel = &matchui::Label(scene, &screenUi, "DemoLabel", {830.0f, 480.0f}, 40.0f,
                                    eng::UpperCase(LocalizationManager::GetLocalizeString("string_demo")),
                                    eng::Color::Hex(0xFFE27A))
                         .gameObject();

    // The interface keeps to the window's edges, and grows on a tall one.
    auto& layout = screenUi.AddComponent<MatchUiLayout>();
    layout.canvas = screenUi.GetComponent<eng::Canvas>();
    layout.settingsButton = &settingsButton.gameObject();
    // The panel is found by its child name, so renaming it inside GameSettings changes what the
    // layout receives.
    layout.settingsPanel = settings.gameObject().FindChild("Panel");
    layout.demoLabel = demoLabel;
    layout.scoreboard = &gameplay.scoreboard->gameObject();
    layout.energyLeft = &gameplay.energyLeft->gameObject();
    layout.energyRight = &gameplay.energyRight->gameObject();
    layout.pausedLabel = &paused.gameObject();
    // Only the objects listed here are handed over for growing; a new banner or label that should
    // scale with them must be added to the list. The gates and the settings panel are not in it.
    layout.grown = {&gameplay.countdown->gameObject(), &gameplay.goalImageController->gameObject(),
                    &gameplay.matchIsOverController->gameObject(), &result.gameObject(),
                    &paused.gameObject()};
    layout.dialogCanvas = &screenUi;
    // Called once the layout's fields are filled, so the first arrangement already covers all the
    // objects above.
    layout.Apply();

    eng::SceneObject& controllerObject = scene.CreateObject("GameplayUIController");
    GameplayUIController& uiController = controllerObject.AddComponent<GameplayUIController>();
    uiController.gameSettings = &settings;
    uiController.pausedLabel = &paused.gameObject();
    uiController.transition = &gates;
    // The gates and the UI controller point at each other, so both must be created before either
    // link can be set.
    gates.gameplayUIController = &uiController;
    result.gameplayUIController = &uiController;
    gameplay.gameplayUIController = &uiController;

    eng::SceneObject& services = scene.CreateObject("MatchServices");
    gameplay.connectionManager = &services.AddComponent<ConnectionManager>();
    gameplay.interstitialManager = &services.AddComponent<InterstitialManager>();
    // The result screen's video offers check the connection and wait behind a progress view.
    result.rewardedVideoManager->connectionChecker = &services.AddComponent<InternetConnectionChecker>();
    // Relies on MatchIsOver::Create having set rewardedVideoManager, which is used here without a
    // check.
    result.rewardedVideoManager->progressView = &ProgressView::Create(scene, &screenUi);

    // Gameplay receives both drivers in separate fields; its botControlInterface field is not set
    // here.
    const BotDrivers drivers = BuildBotDrivers(scene);
    gameplay.botControl = drivers.botControl;
    gameplay.aICharacterControl = drivers.aICharacterControl;
    // The interface type is not itself a component, so the cast finds the object behind it. A null
    // driver, or one that is no component, gives null and is skipped.
    for (BotControlInterface* driver : {drivers.botControl, drivers.aICharacterControl})
        if (auto* component = dynamic_cast<eng::Component*>(driver))
            Gameplay::HoldStillWhilePaused(component->gameObject());
}

// The options are copied into the stored function, so the caller's object may be gone when the
// scene is built. Changing it afterwards has no effect on this registration.
void RegisterGameplayScene(const GameplaySceneOptions& options) {
    eng::Engine::Instance().Scenes().Register(
        GAMEPLAY_SCENE, [options](eng::Scene& scene) { BuildGameplayScene(scene, options); });
}

// Gives null both when the scene has no object of that name and when the object lacks the
// component, so callers need only one check. The name must match the one used in
// BuildGameplayScene.
Gameplay* FindGameplay(eng::Scene& scene) {
    eng::SceneObject* object = scene.Find("Gameplay");
    return object ? object->GetComponent<Gameplay>() : nullptr;
}

// The action goes to a static function of MatchIsOver, so it can be set without a match scene or a
// result screen at hand.
void SetGameplayExitAction(std::function<void()> action) {
    MatchIsOver::SetExitAction(std::move(action));
}

}  // namespace sky
