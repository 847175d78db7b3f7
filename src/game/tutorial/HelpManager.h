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
    eng::Vec2 kickButton{835.0f, -430.0f};
    eng::Vec2 jumpKickButton{635.0f, -430.0f};
    eng::Vec2 blockButton{435.0f, -430.0f};
    /// The button scheme's own buttons, when the scene has them. The window's shape moves them
    /// (beside the court in a wide window, larger on a tall one), so the hand taps them where they
    /// are; the markers above stand in only without them.
    const eng::SceneObject* kickButtonObject = nullptr;
    const eng::SceneObject* jumpKickButtonObject = nullptr;
    const eng::SceneObject* blockButtonObject = nullptr;

    Hand* hand = nullptr;
    TutorialStage::Stage currentStage = TutorialStage::Stage::STAGE_GREETING;
    int controlType = 1;

    void SetControlType(int type) { controlType = type; }
    /// ShowHand(stage) after `delay` seconds.
    void ShowHand(TutorialStage::Stage stage, float delay);
    void ShowHand(TutorialStage::Stage stage);
    void HideHand();

private:
    /// Where the hand taps a button: on the button itself when it is known, else on `marker`.
    eng::Vec2 ButtonPoint(const eng::SceneObject* button, eng::Vec2 marker) const;

    eng::RoutineHandle pending_;
};

}  // namespace sky
