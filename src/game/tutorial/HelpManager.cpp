/*
 * Picks the gesture for a stage and hands its points to the Hand. The delayed ShowHand books the
 * immediate one, which chooses points by stage and control type and starts either a tap or a
 * swipe. HideHand undoes both, the booked call and the visible hand.
 */
#include "game/tutorial/HelpManager.h"

#include <vector>

#include "game/tutorial/Hand.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneObject.h"

namespace sky {

HelpManager::HelpManager(eng::SceneObject& owner) : eng::Component(owner) {}

HelpManager::~HelpManager() {
    if (eng::Engine::Exists()) eng::Sched().StopAll(this);
}

void HelpManager::ShowHand(TutorialStage::Stage stage, float delay) {
    // A new request replaces the one still waiting, so at most one delayed hint is booked.
    eng::Sched().Stop(pending_);
    pending_ = eng::Sched().After(this, delay, [this, stage] { ShowHand(stage); });
}

void HelpManager::ShowHand(TutorialStage::Stage stage) {
    using S = TutorialStage::Stage;
    currentStage = stage;
    if (!hand) return;
    const bool swipe = controlType == 0;
    std::vector<eng::Vec2> positions;
    switch (stage) {
        case S::STAGE_SERVE:
        case S::STAGE_KICK:
            positions = swipe ? std::vector{kickSwipeStart, kickSwipeEnd}
                              : std::vector{ButtonPoint(kickButtonObject, kickButton)};
            break;
        case S::STAGE_JUMP_KICK:
            positions = swipe ? std::vector{jumpKickSwipeStart, jumpKickSwipeEnd}
                              : std::vector{ButtonPoint(jumpKickButtonObject, jumpKickButton)};
            break;
        case S::STAGE_BLOCK:
            positions = {swipe ? blockTapPoint : ButtonPoint(blockButtonObject, blockButton)};
            break;
        default:
            positions = swipe ? std::vector{kickSwipeStart, kickSwipeEnd} : std::vector{kickSwipeStart};
            break;
    }
    // A tap needs one point, a swipe two; StartSwipeAnimation ignores any other count.
    if (!swipe || stage == S::STAGE_BLOCK) {
        hand->swipePositions = {positions.front()};
        hand->StartTouchAnimation();
    } else {
        hand->StartSwipeAnimation(positions);
    }
}

eng::Vec2 HelpManager::ButtonPoint(const eng::SceneObject* button, eng::Vec2 marker) const {
    if (!button || !hand) return marker;
    // The hand is placed in its parent's local space, so the button's world position is converted
    // to that space first.
    const eng::SceneObject* handParent = hand->Holder().Parent();
    return handParent ? handParent->InverseTransformPoint(button->WorldPosition()) : button->WorldPosition();
}

void HelpManager::HideHand() {
    // Without this a hint still waiting would bring the hand back after it was hidden.
    eng::Sched().Stop(pending_);
    if (hand) hand->Active(false);
}

}  // namespace sky
