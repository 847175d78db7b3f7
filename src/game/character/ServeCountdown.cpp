/*
 * Runs the timed serve in two stages: a scheduled wait, then a display played by the Animator.
 * StartCountdown schedules Arm, which raises the animator's bool; ShownState calls
 * OnCountdownFinish when the shown state has played through, and that runs the stored action if
 * the countdown is still armed. LateUpdate redraws the arc, label and seconds from the animator
 * and restarts the wait while it is held. wait_ covers the first stage and armed_ the second, so
 * StopCountdown clears both.
 */
#include "game/character/ServeCountdown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/character/Character.h"
#include "game/core/LocalizationManager.h"
#include "game/core/SortingLayers.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {
constexpr const char* HIDDEN = "Hidden";
constexpr const char* SHOWN = "Shown";

/// Ends the countdown when the shown arc has run out.
class ShownState final : public eng::StateHandler {
public:
    void OnStateEnter(eng::Animator&) override { finished_ = false; }
    void OnStateUpdate(eng::Animator& animator) override {
        // The state may update again before the animator leaves it, so finished_ limits the call
        // to one per entry.
        if (finished_ || animator.NormalizedTime() < 1.0f) return;
        finished_ = true;
        if (auto* countdown = animator.gameObject().GetComponent<ServeCountdown>())
            countdown->OnCountdownFinish();
    }

private:
    bool finished_ = false;
};
}  // namespace

std::shared_ptr<const eng::AnimatorController> ServeCountdown::SharedController() {
    static const std::shared_ptr<const eng::AnimatorController> controller = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->name = "ServeCountdown";
        c->parameters = {{IS_SHOW, eng::AnimParamType::Bool, 0.0f}};
        c->states = {{HIDDEN, 1.0f, true, 1.0f, ""}, {SHOWN, DISPLAY_LENGTH, false, 1.0f, ""}};
        using Op = eng::AnimCondition::Op;
        // Both transitions hang on the bool, so a full arc does not hide the badge by itself:
        // OnCountdownFinish has to clear the bool.
        c->transitions = {{HIDDEN, SHOWN, {{IS_SHOW, Op::If, 0.0f}}, false, 1.0f, false},
                          {SHOWN, HIDDEN, {{IS_SHOW, Op::IfNot, 0.0f}}, false, 1.0f, false}};
        c->defaultState = HIDDEN;
        return c;
    }();
    return controller;
}

ServeCountdown::ServeCountdown(eng::SceneObject& owner, Character* c) : eng::Component(owner), character(c) {
    animator_ = owner.GetComponent<eng::Animator>();
    if (!animator_) animator_ = &owner.AddComponent<eng::Animator>(SharedController());
    animator_->AddHandler(SHOWN, std::make_unique<ShownState>());
    sprite_ = owner.GetComponent<eng::Sprite>();
}

ServeCountdown::~ServeCountdown() = default;

void ServeCountdown::Start() {
    // The badge sits on the character; on a mirrored character it turns back so it reads right.
    if (character && character->side != Side::LEFT) gameObject().SetFacingBack(true);
}

eng::RoutineHandle ServeCountdown::StartCountdown(std::function<void()> action) {
    serveAction = std::move(action);
    // Disarmed until the new wait ends, so a display still running from an earlier start hides
    // without calling the new action.
    armed_ = false;
    eng::Sched().Stop(wait_);
    wait_ = eng::Sched().After(this, START_DELAY, [this] { Arm(); });
    return wait_;
}

void ServeCountdown::Arm() {
    // An empty handle marks the wait as over: LateUpdate restarts only a live wait, so a hold that
    // begins later no longer delays the serve.
    wait_ = {};
    armed_ = true;
    animator_->SetBool(IS_SHOW, true);
}

void ServeCountdown::StopCountdown() {
    eng::Sched().Stop(wait_);
    wait_ = {};
    armed_ = false;
    animator_->SetBool(IS_SHOW, false);
}

void ServeCountdown::OnCountdownFinish() {
    animator_->SetBool(IS_SHOW, false);
    if (!armed_) return;
    armed_ = false;
    // The action may stop this countdown (a serve does): take it out first.
    const std::function<void()> action = serveAction;
    if (action) action();
}

bool ServeCountdown::IsShown() const {
    return animator_->CurrentState() == SHOWN;
}

void ServeCountdown::LateUpdate() {
    // Held: the wait starts again from the beginning once the hold lets go.
    if (wait_ && holdWhile && holdWhile()) {
        eng::Sched().Stop(wait_);
        wait_ = eng::Sched().After(this, START_DELAY, [this] { Arm(); });
    }
    if (!sprite_) return;
    // The bool is checked too because the animator can still be in the shown state just after the
    // bool was cleared.
    const bool shown = IsShown() && animator_->GetBool(IS_SHOW);
    const float elapsed = shown ? eng::Clamp(animator_->NormalizedTime(), 0.0f, 1.0f) : 0.0f;
    sprite_->tint.a = shown ? 1.0f : 0.0f;
    sprite_->param = elapsed;
    if (label) label->gameObject().SetActive(shown);
    if (seconds) {
        seconds->gameObject().SetActive(shown);
        // Rounds up to whole seconds: elapsed 0 gives 3, 0.5 gives 1.5 and so 2. The small
        // subtraction keeps a float error just above 2.0 from showing 3, and the max keeps the
        // last frame at 1 instead of 0.
        const int left = static_cast<int>(std::ceil((1.0f - elapsed) * DISPLAY_LENGTH - 1e-4f));
        seconds->text = std::to_string(std::max(1, left));
    }
}

ServeCountdown& CreateServeCountdown(eng::SceneObject& parent, Character* character, float localY) {
    eng::SceneObject& badge = parent.GetScene().CreateObject("ServeCountdown", &parent);
    badge.SetLocalPosition({0.0f, localY});
    badge.sortingLayer = layers::HUD;
    // Sprite and Animator go on before ServeCountdown, whose constructor looks both up once; a
    // sprite added later would never be drawn to.
    auto& sprite = badge.AddComponent<eng::Sprite>(ServeCountdown::PICTURE, eng::Vec2{110.0f, 110.0f});
    sprite.tint.a = 0.0f;
    badge.AddComponent<eng::Animator>(ServeCountdown::SharedController());
    auto& countdown = badge.AddComponent<ServeCountdown>(character);
    const auto text = [&](const char* name, eng::Vec2 at, float size,
                          const std::string& words) -> eng::Text& {
        eng::SceneObject& o = parent.GetScene().CreateObject(name, &badge);
        o.SetLocalPosition(at);
        auto& t = o.AddComponent<eng::Text>(words, size, eng::Color::White());
        t.bold = true;
        t.shadow = true;
        o.SetActive(false);
        return t;
    };
    countdown.seconds = &text("Seconds", {0.0f, 0.0f}, 46.0f, "3");
    countdown.label =
        &text("Label", {0.0f, -78.0f}, 30.0f,
              eng::UpperCase(LocalizationManager::GetLocalizeString(ServeCountdown::LABEL_TEXT_KEY)));
    return countdown;
}

}  // namespace sky
