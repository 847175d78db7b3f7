#pragma once
// The gates that open over the match screen when it starts ("GatesOut") and close over it when
// the player plays again ("GatesIn"). When the closing has run its course the handler opens the
// matchmaking scene for the next match.

#include <memory>

#include "platform/scene/Component.h"

namespace eng {
class Animator;
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

class GameplayUIController;

class GameplaySceneTransitionHandler : public eng::Component {
public:
    static constexpr const char* TRIGGER_GATES_OUT = "GatesOut";
    static constexpr const char* TRIGGER_GATES_IN = "GatesIn";
    /// Seconds the gates take to open or to close.
    static constexpr float GATES_SECONDS = 0.6f;

    explicit GameplaySceneTransitionHandler(eng::SceneObject& owner);

    /// Opens the next scene; wired by the scene.
    GameplayUIController* gameplayUIController = nullptr;

    /// The gates' state machine ("Closed", "Opening", "Open", "Closing", "ClosedEnd").
    eng::Animator& Anim() const { return *animator_; }
    /// Called when the closing has ended.
    void OpenMatchmaking();
    /// Whether the gates cover the screen (fully or partly).
    bool IsCovering() const;

    static GameplaySceneTransitionHandler& Create(eng::Scene& scene, eng::SceneObject* parent);

    void LateUpdate() override;

private:
    eng::Animator* animator_;
    eng::SceneObject* leftGate_ = nullptr;
    eng::SceneObject* rightGate_ = nullptr;
    eng::SceneObject* blocker_ = nullptr;
    bool opened_ = false;
};

}  // namespace sky
