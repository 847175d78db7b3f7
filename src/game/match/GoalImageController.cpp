/*
 * Shows a short banner after a point, with picture, words and colour chosen by who won it. Show
 * starts a routine that vibrates, waits, fills in the banner and raises the animator's "isShow"
 * flag. The animator times the display, and its "Shown" state calls OnShowAnimationFinished to
 * lower the flag and hide the banner. LateUpdate meanwhile scales the picture as it drops in.
 */
#include "game/match/GoalImageController.h"

#include <algorithm>

#include "game/core/LocalizationManager.h"
#include "game/core/SortingLayers.h"
#include "game/core/VibratorController.h"
#include "game/court/ResolutionManager.h"
#include "game/match/MatchIsOverUIController.h"
#include "game/match/MatchUi.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

class BannerFinished final : public eng::StateHandler {
public:
    explicit BannerFinished(GoalImageController& controller) : controller_(controller) {}
    void OnStateEnter(eng::Animator&) override { controller_.OnShowAnimationFinished(); }

private:
    GoalImageController& controller_;
};

}  // namespace

GoalImageController::GoalImageController(eng::SceneObject& owner, eng::Sprite* banner)
    : eng::Component(owner), banner_(banner) {
    // One controller definition is shared by all instances; the animator that plays it belongs to
    // this object.
    static const auto controller = matchui::ShowHideController("GoalImage", BANNER_SECONDS, false);
    animator_ = &owner.AddComponent<eng::Animator>(controller);
    animator_->AddHandler("Shown", std::make_unique<BannerFinished>(*this));
    // Hides only the banner's object. In the tree built by Create that is a child, so the root
    // carrying the animator and this component stays active.
    if (banner_) banner_->gameObject().SetActive(false);
}

eng::RoutineHandle GoalImageController::Show(bool isPlayerGoal) {
    // The routine is started with this component as its owner, and the handle lets the caller
    // follow the sequence. It covers the delay and the setup, not the time the banner stays up.
    return eng::Sched().Start(this, ShowSequence(isPlayerGoal));
}

// Everything visible is set before the flag is raised, so the animation starts with the right
// content. The position is worked out again for each point, because Create places the root without
// the adapted value.
eng::Routine GoalImageController::ShowSequence(bool isPlayerGoal) {
    VibratorController::Vibrate(VIBRATE_MILLISECONDS);
    co_await eng::WaitSeconds(SHOW_DELAY);
    picture_ = isPlayerGoal ? GOAL_PICTURE : GOAL_FALL_PICTURE;
    // The same place as the match-over banner: over the middle of the court.
    gameObject().SetLocalPosition({0.0f, ResolutionManager::GROUND_POSITION_Y -
                                             ResolutionManager::ComputeAdaptedValueY() +
                                             MatchIsOverUIController::BANNER_ABOVE_GROUND});
    if (banner_) {
        banner_->picture = picture_;
        banner_->gameObject().SetActive(true);
    }
    if (label_) {
        label_->text = LocalizationManager::GetLocalizeString(isPlayerGoal ? GOAL_TEXT : GOAL_FALL_TEXT);
        label_->color = isPlayerGoal ? eng::Color::Hex(0xFFF4C2) : eng::Color::Hex(0xD9DEE8);
    }
    animator_->SetBool("isShow", true);
}

void GoalImageController::OnShowAnimationFinished() {
    // The flag stays true until it is lowered here, and IsShown reads it directly; it is therefore
    // still false during the 0.1 second delay.
    animator_->SetBool("isShow", false);
    if (banner_) banner_->gameObject().SetActive(false);
}

bool GoalImageController::IsShown() const {
    return animator_->GetBool("isShow");
}
// The name is kept after the banner comes down, so between points this still returns the last
// picture shown.
const std::string& GoalImageController::ShownPicture() const {
    return picture_;
}

void GoalImageController::LateUpdate() {
    if (!banner_ || animator_->CurrentState() != "Show") return;
    // Drops in slightly oversized and settles during the first fifth of its time.
    const float t = std::clamp(animator_->NormalizedTime() * 5.0f, 0.0f, 1.0f);
    // The scale runs from 1.25 at the start through 1.125 at a tenth of the state's time to 1.0 at
    // a fifth, where the clamp on t holds it.
    const float scale = 1.25f - 0.25f * t;
    banner_->gameObject().SetLocalScale({scale, scale});
}

GoalImageController& GoalImageController::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("GoalImage", parent);
    root.sortingLayer = layers::HUD;
    root.SetLocalPosition(
        {0.0f, ResolutionManager::GROUND_POSITION_Y + MatchIsOverUIController::BANNER_ABOVE_GROUND});
    eng::Sprite& banner = matchui::Picture(scene, &root, "Banner", {}, GOAL_PICTURE, {620.0f, 200.0f});
    // The words ride on the banner, so they drop in and go with it.
    eng::SceneObject& words = scene.CreateObject("Words", &banner.gameObject());
    auto& label = words.AddComponent<eng::Text>("", 84.0f, eng::Color::White());
    label.bold = true;
    label.shadow = true;
    auto& controller = root.AddComponent<GoalImageController>(&banner);
    // The label is set only here; a controller constructed directly has none and shows the picture
    // without words.
    controller.label_ = &label;
    return controller;
}

}  // namespace sky
