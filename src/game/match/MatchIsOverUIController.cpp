/*
 * Brings down the match-over banner with the final score. Show fills the score line, places the
 * root and sets the animator's "isShow" flag; LateUpdate then turns the animator's progress into
 * the banner's slide. Both forms of Hide clear the flag and switch the banner off. The animator
 * sits on the root, which stays active while only the banner child is switched.
 */
#include "game/match/MatchIsOverUIController.h"

#include <algorithm>
#include <string>

#include "game/core/SortingLayers.h"
#include "game/core/VibratorController.h"
#include "game/court/ResolutionManager.h"
#include "game/match/MatchUi.h"
#include "game/match/Scoreboard.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

MatchIsOverUIController::MatchIsOverUIController(eng::SceneObject& owner, eng::SceneObject* banner)
    : eng::Component(owner), banner_(banner) {
    // The controller is built once and shared by later instances; the animator that plays it is
    // added per instance.
    static const auto controller = matchui::ShowHideController("MatchIsOver", SHOW_SECONDS, true);
    animator_ = &owner.AddComponent<eng::Animator>(controller);
    if (banner_) banner_->SetActive(false);
}

void MatchIsOverUIController::Show() {
    VibratorController::Vibrate(VIBRATE_MILLISECONDS);
    // The score and names are copied once here, giving a line such as "Ann   3 : 2   Bob"; a later
    // change on the scoreboard does not reach it.
    if (scoreLine && scoreboard) {
        const Score score = scoreboard->GetScore();
        scoreLine->text = scoreboard->GetLeftPlayerName() + "   " + std::to_string(score.leftScore) + " : " +
                          std::to_string(score.rightScore) + "   " + scoreboard->GetRightPlayerName();
    }
    // Without a scoreboard the line is hidden, so no empty or outdated score is shown.
    if (scoreLine) scoreLine->gameObject().SetActive(scoreboard != nullptr);
    // Over the middle of the court: a taller screen has moved the court down.
    gameObject().SetLocalPosition({0.0f, ResolutionManager::GROUND_POSITION_Y -
                                             ResolutionManager::ComputeAdaptedValueY() +
                                             BANNER_ABOVE_GROUND});
    animator_->SetBool("isShow", true);
    if (banner_) banner_->SetActive(true);
}

void MatchIsOverUIController::Hide() {
    animator_->SetBool("isShow", false);
    if (banner_) banner_->SetActive(false);
}

// The handle is not kept here, so only the caller can hold on to the pending Hide.
eng::RoutineHandle MatchIsOverUIController::Hide(float delay) {
    return eng::Sched().After(this, delay, [this] { Hide(); });
}

bool MatchIsOverUIController::IsShown() const {
    return animator_->GetBool("isShow");
}

void MatchIsOverUIController::LateUpdate() {
    // Before the animator has entered "Show", t is 0 and the banner waits at its starting height.
    if (!banner_ || !IsShown()) return;
    // Slides in from above and stays.
    const float t = animator_->CurrentState() == "Show" ? std::clamp(animator_->NormalizedTime(), 0.0f, 1.0f)
                    : animator_->CurrentState() == "Shown" ? 1.0f
                                                           : 0.0f;
    // Fast at first, then slowing: t = 0 gives a height of 400, t = 0.5 gives eased 0.75 and a
    // height of 100, t = 1 gives 0.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    banner_->SetLocalPosition({0.0f, 400.0f * (1.0f - eased)});
}

MatchIsOverUIController& MatchIsOverUIController::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("MatchIsOver", parent);
    root.sortingLayer = layers::UI;
    // A first placement only; Show sets the position again with the screen's adaptation taken off.
    root.SetLocalPosition({0.0f, ResolutionManager::GROUND_POSITION_Y + BANNER_ABOVE_GROUND});
    eng::SceneObject& banner = matchui::Child(scene, &root, "Banner");
    matchui::Picture(scene, &banner, "Backdrop", {}, BANNER_PICTURE, {900.0f, 220.0f});
    matchui::Label(scene, &banner, "Title", {0.0f, -4.0f}, 78.0f, "MATCH IS OVER");
    // The final score on a dark strip over the title, clear of the characters below.
    matchui::Picture(scene, &banner, "ScoreBack", {0.0f, 165.0f}, "UI/Common/Panel", {760.0f, 100.0f},
                     eng::Color::Hex(0x10141C, 0.88f));
    auto& controller = root.AddComponent<MatchIsOverUIController>(&banner);
    controller.scoreLine = &matchui::Label(scene, &banner, "Score", {0.0f, 165.0f}, 56.0f);
    return controller;
}

}  // namespace sky
