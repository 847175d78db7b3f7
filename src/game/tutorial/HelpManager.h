#pragma once
// Shows the hand hint of a stage: the gesture of the player's control scheme, at the markers
// where that gesture is made (a swipe on the player's half, or a tap on the right button).
// Blocks are taps in every scheme.

#include "game/core/TutorialStageId.h"
#include "platform/core/Math.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace sky {

class Hand;

class HelpManager : public eng::Component {
public:
    using Help = TutorialHelp;

    explicit HelpManager(eng::SceneObject& owner);
    ~HelpManager() override;

    // Gesture markers on the interface canvas (canvas units, centre origin).
    eng::Vec2 kickSwipeStart{-520.0f, -260.0f};
    eng::Vec2 kickSwipeEnd{-300.0f, -40.0f};
    eng::Vec2 jumpKickSwipeStart{-600.0f, -170.0f};
    eng::Vec2 jumpKickSwipeEnd{-260.0f, -130.0f};
    eng::Vec2 blockTapPoint{-400.0f, -180.0f};
    eng::Vec2 kickButton{820.0f, -430.0f};
    eng::Vec2 jumpKickButton{630.0f, -430.0f};
    eng::Vec2 blockButton{725.0f, -250.0f};

    Hand* hand = nullptr;
    TutorialStage::Stage currentStage = TutorialStage::Stage::STAGE_GREETING;
    int controlType = 1;

    void SetControlType(int type) { controlType = type; }
    /// ShowHand(stage) after `delay` seconds.
    void ShowHand(TutorialStage::Stage stage, float delay);
    void ShowHand(TutorialStage::Stage stage);
    void HideHand();

private:
    eng::RoutineHandle pending_;
};

}  // namespace sky
