/*
 * Slides a pair of gates apart and together from a five-state animator, and asks for the next
 * scene once they have shut. The animator supplies a state name and the progress within it;
 * LateUpdate turns these into one closedness value that places both gates and switches the press
 * blocker. GameplayUIController fires the two triggers, and entering the last state calls back
 * into that same controller through OpenMatchmaking.
 */
#include "game/match/GameplaySceneTransitionHandler.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "game/core/SortingLayers.h"
#include "game/match/GameplayUIController.h"
#include "game/match/MatchUi.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

constexpr float GATE_WIDTH = 1000.0f;
constexpr float GATE_HEIGHT = 1600.0f;
/// Centre x of the left gate when closed (it overlaps the middle a little) and when open.
constexpr float LEFT_CLOSED_X = -GATE_WIDTH / 2.0f + 20.0f;
// With a width of 1000 the closed centre is -500 + 20 = -480, so the left gate reaches x = 20 and
// the mirrored right gate starts at -20. The open centre is -480 - 1000 - 20 = -1500, which puts
// the left gate's inner edge at x = -1000.
constexpr float LEFT_OPEN_X = LEFT_CLOSED_X - GATE_WIDTH - 20.0f;

std::shared_ptr<const eng::AnimatorController> GatesController() {
    using H = GameplaySceneTransitionHandler;
    static const auto controller = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->name = "Gates";
        c->parameters = {{H::TRIGGER_GATES_OUT, eng::AnimParamType::Trigger, 0.0f},
                         {H::TRIGGER_GATES_IN, eng::AnimParamType::Trigger, 0.0f}};
        c->states = {matchui::State("Closed", 1.0f, true), matchui::State("Opening", H::GATES_SECONDS, false),
                     matchui::State("Open", 1.0f, true), matchui::State("Closing", H::GATES_SECONDS, false),
                     matchui::State("ClosedEnd", 1.0f, true)};
        c->defaultState = "Closed";
        // The path runs one way: GatesIn is accepted only in Open, and no transition leaves
        // ClosedEnd, so a handler's gates open and close once.
        c->transitions = {matchui::Transition("Closed", "Opening", {matchui::If(H::TRIGGER_GATES_OUT)}),
                          matchui::Transition("Opening", "Open", {}, true),
                          matchui::Transition("Open", "Closing", {matchui::If(H::TRIGGER_GATES_IN)}),
                          matchui::Transition("Closing", "ClosedEnd", {}, true)};
        return c;
    }();
    return controller;
}

class GatesClosed final : public eng::StateHandler {
public:
    explicit GatesClosed(GameplaySceneTransitionHandler& handler) : handler_(handler) {}
    void OnStateEnter(eng::Animator&) override { handler_.OpenMatchmaking(); }

private:
    GameplaySceneTransitionHandler& handler_;
};

// Smoothstep, slow at both ends: 0.25 gives 0.0625 * 2.5 = 0.156 and 0.5 gives 0.5. The clamp
// matters because the polynomial falls again once t passes 1.
float EaseInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

GameplaySceneTransitionHandler::GameplaySceneTransitionHandler(eng::SceneObject& owner)
    : eng::Component(owner) {
    animator_ = &owner.AddComponent<eng::Animator>(GatesController());
    animator_->AddHandler("ClosedEnd", std::make_unique<GatesClosed>(*this));
    leftGate_ = owner.FindChild("GateLeft");
    rightGate_ = owner.FindChild("GateRight");
    blocker_ = owner.FindChild("Blocker");
}

void GameplaySceneTransitionHandler::OpenMatchmaking() {
    // Only the first call goes through, so the next scene is requested once. The flag is set
    // before the controller is checked, so a missing controller is also reported just once.
    if (opened_) return;
    opened_ = true;
    if (gameplayUIController)
        gameplayUIController->OpenMatchmaking();
    else
        spdlog::warn("GameplaySceneTransitionHandler: no interface controller to open the next scene");
}

bool GameplaySceneTransitionHandler::IsCovering() const {
    // Judged by state and not by gate position, so it turns false only when Open is entered.
    return animator_->CurrentState() != "Open";
}

void GameplaySceneTransitionHandler::LateUpdate() {
    const std::string& state = animator_->CurrentState();
    // The starting value of 1 also serves Closed and ClosedEnd, which have no branch below: the
    // screen stays covered before the opening and after the closing.
    float closedness = 1.0f;  // 1 = gates shut, 0 = fully open
    if (state == "Opening")
        closedness = 1.0f - EaseInOut(animator_->NormalizedTime());
    else if (state == "Open")
        closedness = 0.0f;
    else if (state == "Closing")
        closedness = EaseInOut(animator_->NormalizedTime());
    // Halfway through Closing, closedness is 0.5 and the left centre is -1500 + 1020 * 0.5 = -990;
    // the right gate mirrors it at 990.
    const float leftX = LEFT_OPEN_X + (LEFT_CLOSED_X - LEFT_OPEN_X) * closedness;
    if (leftGate_) {
        leftGate_->SetActive(closedness > 0.0f);
        leftGate_->SetLocalPosition({leftX, 0.0f});
    }
    if (rightGate_) {
        rightGate_->SetActive(closedness > 0.0f);
        rightGate_->SetLocalPosition({-leftX, 0.0f});
    }
    // While the gates move or stand shut nothing under them may be pressed.
    if (blocker_) blocker_->SetActive(closedness > 0.0f);
}

GameplaySceneTransitionHandler& GameplaySceneTransitionHandler::Create(eng::Scene& scene,
                                                                       eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("GatesTransition", parent);
    root.sortingLayer = layers::TRANSITION;
    eng::SceneObject& blocker = matchui::Child(scene, &root, "Blocker");
    blocker.AddComponent<eng::UiRect>(eng::Vec2{3000.0f, 3000.0f}).raycastTarget = true;
    matchui::Picture(scene, &root, "GateLeft", {LEFT_CLOSED_X, 0.0f}, "UI/Gameplay/GateLeft",
                     {GATE_WIDTH, GATE_HEIGHT});
    matchui::Picture(scene, &root, "GateRight", {-LEFT_CLOSED_X, 0.0f}, "UI/Gameplay/GateRight",
                     {GATE_WIDTH, GATE_HEIGHT});
    // Added last because the constructor finds the gates and the blocker by name among the
    // children; added earlier, it would keep null pointers and move nothing.
    return root.AddComponent<GameplaySceneTransitionHandler>();
}

}  // namespace sky
