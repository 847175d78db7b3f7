/*
 * Counts down on the display before a match and then runs a callback once. StartCountdown stores
 * the callback and sets "isShow"; the animator's "Show" state acts as the clock, from which
 * LateUpdate derives the number and its size. Entering "Shown" calls OnCountdownFinish, which
 * hides the display and runs the callback. StopCoutdown ends the count early without running it.
 */
#include "game/match/MatchStartCountdown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/SortingLayers.h"
#include "game/match/MatchUi.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

/// The display's end: reaching "Shown" means the last number has had its second.
class CountdownFinished final : public eng::StateHandler {
public:
    explicit CountdownFinished(MatchStartCountdown& countdown) : countdown_(countdown) {}
    void OnStateEnter(eng::Animator&) override { countdown_.OnCountdownFinish(); }

private:
    MatchStartCountdown& countdown_;
};

}  // namespace

MatchStartCountdown::MatchStartCountdown(eng::SceneObject& owner, eng::SceneObject* display,
                                         eng::Text* number)
    : eng::Component(owner), display_(display), number_(number) {
    // The "Show" state lasts as long as the numbers together, so "Shown" is entered when the last
    // one has had its step. The controller is shared, while the handler below belongs to this
    // instance's animator.
    static const auto controller = matchui::ShowHideController(
        "MatchStartCountdown", static_cast<float>(COUNT_FROM) * STEP_SECONDS, false);
    animator_ = &owner.AddComponent<eng::Animator>(controller);
    animator_->AddHandler("Shown", std::make_unique<CountdownFinished>(*this));
    if (display_) display_->SetActive(false);
}

// Calling this during a count replaces the waiting callback; the earlier one is never run.
void MatchStartCountdown::StartCountdown(std::function<void()> action) {
    matchStartAction = std::move(action);
    animator_->SetBool("isShow", true);
    if (display_) display_->SetActive(true);
}

void MatchStartCountdown::StopCoutdown() {
    matchStartAction = nullptr;
    animator_->SetBool("isShow", false);
    if (display_) display_->SetActive(false);
}

void MatchStartCountdown::OnCountdownFinish() {
    // Take the callback before stopping: stopping disarms it.
    auto action = std::move(matchStartAction);
    // Stopping comes before the call, so a callback that starts a new countdown does not have it
    // stopped again here.
    StopCoutdown();
    if (action) action();
}

bool MatchStartCountdown::IsShown() const {
    return animator_->GetBool("isShow");
}

// Returns 0 while hidden, and the full count until the animator has entered "Show".
int MatchStartCountdown::ShownNumber() const {
    if (!IsShown()) return 0;
    if (animator_->CurrentState() != "Show") return COUNT_FROM;
    // With a count of 3 and steps of 1 s, 1.2 s gives elapsed 1 and shows 2. At exactly 3 s the
    // result would be 0, which the clamp holds at 1.
    const int elapsed = static_cast<int>(std::floor(animator_->StateTime() / STEP_SECONDS));
    return std::clamp(COUNT_FROM - elapsed, 1, COUNT_FROM);
}

void MatchStartCountdown::LateUpdate() {
    if (!IsShown()) return;
    const int shown = ShownNumber();
    if (number_) number_->text = std::to_string(shown);
    if (display_) {
        // Each number pops in large and settles.
        const float inStep = animator_->CurrentState() == "Show"
                                 ? std::fmod(animator_->StateTime(), STEP_SECONDS) / STEP_SECONDS
                                 : 0.0f;
        // The pop takes the first quarter of a step: scale 1.35 at its start, 1.175 after an
        // eighth, and 1 from a quarter on.
        const float scale = 1.0f + 0.35f * std::max(0.0f, 1.0f - inStep * 4.0f);
        display_->SetLocalScale({scale, scale});
    }
}

MatchStartCountdown& MatchStartCountdown::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("MatchStartCountdown", parent);
    root.sortingLayer = layers::UI;
    eng::SceneObject& display = matchui::Child(scene, &root, "Display", {0.0f, 60.0f});
    matchui::Picture(scene, &display, "Badge", {}, "UI/Gameplay/Countdown", {260.0f, 260.0f});
    eng::Text& number =
        matchui::Label(scene, &display, "Number", {0.0f, -6.0f}, 150.0f, std::to_string(COUNT_FROM));
    return root.AddComponent<MatchStartCountdown>(&display, &number);
}

}  // namespace sky
