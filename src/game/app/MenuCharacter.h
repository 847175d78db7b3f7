#pragma once
// The worn character on the main screen: the player's figure in its outfit, standing on the court.
// It walks in from the left when the main screen opens (unless the player comes back from the
// player screen, where it stood waiting), and walks off when the player screen is opened.

#include <functional>

#include "platform/scene/Component.h"

namespace eng {
class Animator;
class Scene;
}  // namespace eng

namespace sky {

class MenuCharacter : public eng::Component {
public:
    /// Where a walk-in starts: outside the screen's left edge.
    static constexpr float ENTER_FROM_X = -1150.0f;
    static constexpr float SCALE = 1.45f;

    explicit MenuCharacter(eng::SceneObject& owner);

    /// Dressed in the profile's outfit, standing at `x` playing "Waiting".
    void StandAt(float x);
    /// Walks from ENTER_FROM_X to `x` in `seconds`, then stands idle.
    void EnterTo(float x, float seconds);
    /// Walks to `x` in `seconds` (game time), then runs `then`.
    void WalkTo(float x, float seconds, std::function<void()> then = {});
    bool IsWalking() const { return walking_; }
    float X() const;

    void Update() override;

    /// The figure (with its shadow) under `parent`, feet on the ground line `groundY`.
    static MenuCharacter& Create(eng::Scene& scene, eng::SceneObject* parent, float groundY);

private:
    void Play(const char* state);

    eng::Animator* animator_ = nullptr;
    eng::SceneObject* shadow_ = nullptr;
    bool walking_ = false;
    float fromX_ = 0.0f;
    float toX_ = 0.0f;
    float seconds_ = 0.0f;
    float elapsed_ = 0.0f;
    const char* endState_ = nullptr;
    std::function<void()> then_;
};

}  // namespace sky
