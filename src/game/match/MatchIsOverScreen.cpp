/*
 * Puts a finished match's result on a panel and offers two ways on. Create builds the object tree
 * and wires the buttons; the panel stays hidden until Show records the result in the profile
 * statistics, fills the texts and turns it on. OnClickStartNewGame and OnClickExit then leave,
 * sharing the leaving_ flag so that one departure blocks the next. The exit action is kept outside
 * the component and matters only where there is no main scene to go back to.
 */
#include "game/match/MatchIsOverScreen.h"

#include <spdlog/spdlog.h>

#include "game/core/LocalizationManager.h"
#include "game/core/SortingLayers.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayUIController.h"
#include "game/match/MatchUi.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

// A function-local static, built on first use and shared by the screens of the process; returning
// a reference lets SetExitAction assign to it.
std::function<void()>& ExitAction() {
    static std::function<void()> action;
    return action;
}

constexpr eng::Color WIN_COLOR{0.40784314f, 0.8392157f, 0.09411765f, 1.0f};
constexpr eng::Color DRAW_COLOR{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr eng::Color LOSE_COLOR{1.0f, 0.07450981f, 0.07450981f, 1.0f};

}  // namespace

PlainMatchIsOver::PlainMatchIsOver(eng::SceneObject& owner, eng::SceneObject* panel)
    : eng::Component(owner), panel_(panel) {
    if (panel_) panel_->SetActive(false);
}

// An empty function takes the action away again, and OnClickExit then stays on the screen where
// there is no main scene.
void PlainMatchIsOver::SetExitAction(std::function<void()> action) {
    ExitAction() = std::move(action);
}

void PlainMatchIsOver::Show(const MatchResultsData& data) {
    // The old count is tested, so the first call sees 0 and passes. This keeps the match from
    // entering the profile statistics twice.
    if (showCount_++ > 0) {
        spdlog::warn("PlainMatchIsOver: the match result was handed over twice; the first one stands");
        return;
    }
    result_ = Gameplay::GetMatchResultStatus(data);
    ProfileManager::Instance().AddMatchToProfileStats(result_);

    // Loss is the starting choice and only a win or a draw replaces it, so TECHNICAL_LOSE shows
    // the loss message and colour too.
    const char* key = "string_gameplay_lose_message";
    eng::Color color = LOSE_COLOR;
    if (result_ == MatchResultStatus::WIN) {
        key = "string_gameplay_win_message";
        color = WIN_COLOR;
    } else if (result_ == MatchResultStatus::DRAW) {
        key = "string_gameplay_draw_message";
        color = DRAW_COLOR;
    }
    if (title) {
        title->text = LocalizationManager::GetLocalizeString(key);
        title->color = color;
    }
    if (leftName) leftName->text = data.LeftName;
    if (rightName) rightName->text = data.RightName;
    if (scoreText)
        scoreText->text = std::to_string(data.Score.leftScore) + ":" + std::to_string(data.Score.rightScore);
    if (panel_) panel_->SetActive(true);
}

// Reads the panel's own active flag; a screen built without a panel reports false even after Show.
bool PlainMatchIsOver::IsShown() const {
    return panel_ && panel_->ActiveSelf();
}

// A second press, or one after an exit has begun, does nothing. Without a gameplayUIController the
// match scene is loaded directly.
void PlainMatchIsOver::OnClickStartNewGame() {
    if (leaving_) return;
    leaving_ = true;
    if (panel_) panel_->SetActive(false);
    if (gameplayUIController)
        gameplayUIController->PlayAgain();
    else
        eng::Engine::Instance().Scenes().LoadScene(GameplayUIController::SCREEN_NAME);
}

void PlainMatchIsOver::OnClickExit() {
    if (leaving_) return;
    auto& scenes = eng::Engine::Instance().Scenes();
    // leaving_ is set only in the branches that really leave. When neither way exists the flag
    // stays false and both buttons keep working.
    if (scenes.Has(MAIN_SCENE)) {
        leaving_ = true;
        scenes.LoadScene(MAIN_SCENE);
    } else if (ExitAction()) {
        leaving_ = true;
        ExitAction()();
    } else {
        spdlog::warn("PlainMatchIsOver: no \"{}\" scene and no exit action; staying", MAIN_SCENE);
    }
}

PlainMatchIsOver& PlainMatchIsOver::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("MatchIsOverScreen", parent);
    root.sortingLayer = layers::UI;
    root.sortingOrder = 5;  // over the match banner
    eng::SceneObject& panel = matchui::Child(scene, &root, "Panel");
    // The backdrop takes every touch, so nothing of the match below can be pressed.
    panel.AddComponent<eng::UiRect>(eng::Vec2{4000.0f, 4000.0f}).raycastTarget = true;
    panel.AddComponent<eng::Sprite>("UI/Common/Panel", eng::Vec2{4000.0f, 4000.0f},
                                    eng::Color::Hex(0x000000, 0.55f));
    matchui::Picture(scene, &panel, "Card", {}, "UI/Common/Panel", {1000.0f, 640.0f},
                     eng::Color::Hex(0x1B2436, 0.97f));

    // The constructor hides the panel it is given, so the labels and buttons below are added to a
    // hidden panel and appear together at Show.
    auto& screen = root.AddComponent<PlainMatchIsOver>(&panel);
    screen.title = &matchui::Label(scene, &panel, "Title", {0.0f, 220.0f}, 80.0f);
    screen.leftName = &matchui::Label(scene, &panel, "LeftName", {-300.0f, 60.0f}, 44.0f);
    screen.rightName = &matchui::Label(scene, &panel, "RightName", {300.0f, 60.0f}, 44.0f);
    screen.scoreText = &matchui::Label(scene, &panel, "Score", {0.0f, 40.0f}, 110.0f);

    // The two buttons sit 400 apart and are 340 wide, which leaves a gap of 60 between them.
    auto makeButton = [&](const char* name, float x, const std::string& text,
                          eng::Color tint) -> eng::Button& {
        eng::Button& button = eng::Button::Create(scene, &panel, name, {340.0f, 110.0f}, text, tint);
        button.gameObject().sortingLayer.clear();
        button.gameObject().SetLocalPosition({x, -200.0f});
        if (eng::SceneObject* label = button.gameObject().FindChild("Label")) label->sortingLayer.clear();
        return button;
    };
    screen.playAgainButton = &makeButton("BtnPlayAgain", 200.0f, "PLAY AGAIN", eng::Color::Hex(0x3DBB5C));
    screen.exitButton =
        &makeButton("BtnExit", -200.0f, LocalizationManager::GetLocalizeString("string_return_home_button"),
                    eng::Color::Hex(0x4A5568));
    // The handlers refer to the component itself, not to a local of Create, so they stay usable
    // after Create returns for as long as the component lives.
    screen.playAgainButton->onClick = [&screen] { screen.OnClickStartNewGame(); };
    screen.exitButton->onClick = [&screen] { screen.OnClickExit(); };
    return screen;
}

}  // namespace sky
