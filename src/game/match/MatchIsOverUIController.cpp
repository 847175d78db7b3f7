#include "game/match/MatchIsOverUIController.h"

#include <algorithm>

#include "game/core/SortingLayers.h"
#include "game/core/VibratorController.h"
#include "game/match/MatchUi.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

MatchIsOverUIController::MatchIsOverUIController(eng::SceneObject& owner, eng::SceneObject* banner)
    : eng::Component(owner), banner_(banner) {
    static const auto controller = matchui::ShowHideController("MatchIsOver", SHOW_SECONDS, true);
    animator_ = &owner.AddComponent<eng::Animator>(controller);
    if (banner_) banner_->SetActive(false);
}

void MatchIsOverUIController::Show() {
    VibratorController::Vibrate(VIBRATE_MILLISECONDS);
    animator_->SetBool("isShow", true);
    if (banner_) banner_->SetActive(true);
}

void MatchIsOverUIController::Hide() {
    animator_->SetBool("isShow", false);
    if (banner_) banner_->SetActive(false);
}

eng::RoutineHandle MatchIsOverUIController::Hide(float delay) {
    return eng::Sched().After(this, delay, [this] { Hide(); });
}

bool MatchIsOverUIController::IsShown() const {
    return animator_->GetBool("isShow");
}

void MatchIsOverUIController::LateUpdate() {
    if (!banner_ || !IsShown()) return;
    // Slides in from above and stays.
    const float t = animator_->CurrentState() == "Show" ? std::clamp(animator_->NormalizedTime(), 0.0f, 1.0f)
                    : animator_->CurrentState() == "Shown" ? 1.0f
                                                           : 0.0f;
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    banner_->SetLocalPosition({0.0f, 400.0f * (1.0f - eased)});
}

MatchIsOverUIController& MatchIsOverUIController::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("MatchIsOver", parent);
    root.sortingLayer = layers::UI;
    root.SetLocalPosition({0.0f, 80.0f});
    eng::SceneObject& banner = matchui::Child(scene, &root, "Banner");
    matchui::Picture(scene, &banner, "Backdrop", {}, BANNER_PICTURE, {900.0f, 220.0f});
    matchui::Label(scene, &banner, "Title", {0.0f, -4.0f}, 78.0f, "MATCH IS OVER");
    return root.AddComponent<MatchIsOverUIController>(&banner);
}

}  // namespace sky
