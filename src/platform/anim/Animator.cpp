#include "platform/anim/Animator.h"

#include <spdlog/spdlog.h>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace eng {

const AnimState* AnimatorController::FindState(const std::string& stateName) const {
    for (const auto& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

const AnimParam* AnimatorController::FindParameter(const std::string& paramName) const {
    for (const auto& p : parameters)
        if (p.name == paramName) return &p;
    return nullptr;
}

Animator::Animator(SceneObject& owner, std::shared_ptr<const AnimatorController> controller)
    : Component(owner), controller_(std::move(controller)) {
    for (const auto& p : controller_->parameters) values_[p.name] = p.defaultValue;
    current_ = controller_->defaultState;
    currentState_ = controller_->FindState(current_);
    owner.GetScene().AddAnimator(*this);
}

Animator::~Animator() { gameObject().GetScene().RemoveAnimator(*this); }

namespace {
void Unknown(const AnimatorController& c, const std::string& name) {
    spdlog::warn("Animator '{}': no parameter '{}'", c.name, name);
}
}  // namespace

void Animator::SetBool(const std::string& name, bool value) {
    auto it = values_.find(name);
    if (it == values_.end()) return Unknown(*controller_, name);
    it->second = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second != 0.0f;
}

void Animator::SetTrigger(const std::string& name) { SetBool(name, true); }
void Animator::ResetTrigger(const std::string& name) { SetBool(name, false); }
bool Animator::GetTrigger(const std::string& name) const { return GetBool(name); }

void Animator::SetFloat(const std::string& name, float value) {
    auto it = values_.find(name);
    if (it == values_.end()) return Unknown(*controller_, name);
    it->second = value;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0.0f : it->second;
}

bool Animator::HasParameter(const std::string& name) const { return values_.count(name) != 0; }

float Animator::NormalizedTime() const {
    const float len = currentState_ ? currentState_->length : 1.0f;
    return len > 0.0f ? stateTime_ / len : 1.0f;
}

void Animator::AddHandler(const std::string& stateName, std::unique_ptr<StateHandler> handler) {
    handlers_[stateName].push_back(std::move(handler));
}

void Animator::CallHandlers(const std::string& state, int which) {
    auto it = handlers_.find(state);
    if (it == handlers_.end()) return;
    for (auto& h : it->second) {
        if (which == 0) h->OnStateEnter(*this);
        else if (which == 1) h->OnStateUpdate(*this);
        else h->OnStateExit(*this);
    }
}

void Animator::Enter(const std::string& stateName) {
    const std::string old = current_;
    if (entered_) CallHandlers(old, 2);
    current_ = stateName;
    currentState_ = controller_->FindState(stateName);
    stateTime_ = 0.0f;
    entered_ = true;
    CallHandlers(current_, 0);
}

void Animator::Play(const std::string& stateName) {
    if (!controller_->FindState(stateName)) {
        spdlog::warn("Animator '{}': no state '{}'", controller_->name, stateName);
        return;
    }
    Enter(stateName);
}

bool Animator::Passes(const AnimTransition& t) const {
    if (t.hasExitTime && NormalizedTime() + 1e-6f < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const float v = GetFloat(c.parameter);
        switch (c.op) {
            case AnimCondition::Op::If:
                if (v == 0.0f) return false;
                break;
            case AnimCondition::Op::IfNot:
                if (v != 0.0f) return false;
                break;
            case AnimCondition::Op::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case AnimCondition::Op::Less:
                if (!(v < c.threshold)) return false;
                break;
        }
    }
    return true;
}

void Animator::Advance(float dt) {
    if (!entered_) {
        // The default state is entered on the first update, like a clip that starts playing.
        Enter(current_);
    }
    if (speed == 0.0f) return;
    float stateSpeed = speed;
    if (currentState_) {
        stateSpeed *= currentState_->speed;
        if (!currentState_->speedParameter.empty()) stateSpeed *= GetFloat(currentState_->speedParameter);
    }
    stateTime_ += dt * stateSpeed;

    const AnimTransition* taken = nullptr;
    for (const auto& t : controller_->transitions) {
        if (t.from != AnimTransition::kAnyState) continue;
        if (t.to == current_ && !t.canTransitionToSelf) continue;
        if (Passes(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken) {
        for (const auto& t : controller_->transitions) {
            if (t.from != current_) continue;
            if (Passes(t)) {
                taken = &t;
                break;
            }
        }
    }
    if (taken) {
        for (const auto& c : taken->conditions) {
            const AnimParam* p = controller_->FindParameter(c.parameter);
            if (p && p->type == AnimParamType::Trigger) values_[c.parameter] = 0.0f;
        }
        Enter(taken->to);
    }
    CallHandlers(current_, 1);
}

}  // namespace eng
