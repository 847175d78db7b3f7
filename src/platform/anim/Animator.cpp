/*
 * Runs table-driven state machines whose names are resolved to indices once, in the constructor.
 * Setters write parameters into one float array, and Advance reads them back through Passes to
 * choose a transition. Advance and Play both change state through Enter, which runs the exit
 * handlers, resets the clock and runs the enter handlers. The compiled transition lists keep the
 * controller's table order, which decides which of several passing transitions wins.
 */
#include "platform/anim/Animator.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace eng {

// The name is copied into the state first and moved into defaultState afterwards, so both hold the
// same text and the default always resolves.
std::shared_ptr<AnimatorController> AnimatorController::SingleLoop(std::string name, std::string state,
                                                                   float length) {
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    AnimState only;
    only.name = state;
    only.length = length;
    only.loop = true;
    c->states.push_back(std::move(only));
    c->defaultState = std::move(state);
    return c;
}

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

// The controller must not be null, since Compile dereferences it at once. The default state is
// only selected here: its enter handlers wait for the first Advance, so handlers attached in
// between still see the entry.
Animator::Animator(SceneObject& owner, std::shared_ptr<const AnimatorController> controller)
    : Component(owner), controller_(std::move(controller)) {
    Compile();
    current_ = StateIndex(controller_->defaultState);
    // Room for the longest state name at once, so that entering a state never grows it.
    std::size_t longest = controller_->defaultState.size();
    for (const auto& s : controller_->states) longest = std::max(longest, s.name.size());
    currentName_.reserve(longest);
    currentName_ = controller_->defaultState;
    owner.GetScene().AddAnimator(*this);
}

Animator::~Animator() {
    gameObject().GetScene().RemoveAnimator(*this);
}

// Sizes handlers_ and byState_ to the number of states, so a state index is valid in both.
// Parameters must be indexed before the transitions, whose conditions look them up.
void Animator::Compile() {
    const auto& c = *controller_;
    values_.resize(c.parameters.size());
    for (std::size_t i = 0; i < c.parameters.size(); ++i) {
        // If two parameters share a name, the later index wins here, whereas FindParameter returns
        // the first.
        parameterIndex_[c.parameters[i].name] = static_cast<int>(i);
        values_[i] = c.parameters[i].defaultValue;
    }
    byState_.assign(c.states.size(), {});
    handlers_.resize(c.states.size());
    for (const auto& t : c.transitions) {
        Transition compiled{StateIndex(t.to), {}, t.hasExitTime, t.exitTime, t.canTransitionToSelf};
        if (compiled.to < 0) {
            spdlog::warn("Animator '{}': transition to unknown state '{}'", c.name, t.to);
            continue;
        }
        for (const auto& cond : t.conditions) {
            auto it = parameterIndex_.find(cond.parameter);
            // A condition on an unknown parameter is kept with index -1, and Passes then reads its
            // value as 0, so IfNot holds.
            const int index = it == parameterIndex_.end() ? -1 : it->second;
            const bool trigger =
                index >= 0 && c.parameters[static_cast<std::size_t>(index)].type == AnimParamType::Trigger;
            compiled.conditions.push_back({index, cond.op, cond.threshold, trigger});
        }
        if (t.from == AnimTransition::kAnyState) {
            anyState_.push_back(std::move(compiled));
        } else if (const int from = StateIndex(t.from); from >= 0) {
            byState_[static_cast<std::size_t>(from)].push_back(std::move(compiled));
        } else {
            spdlog::warn("Animator '{}': transition from unknown state '{}'", c.name, t.from);
        }
    }
}

int Animator::StateIndex(const std::string& name) const {
    const auto& states = controller_->states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
void Unknown(const AnimatorController& c, std::string_view name) {
    spdlog::warn("Animator '{}': no parameter '{}'", c.name, name);
}
}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
    auto it = parameterIndex_.find(name);
    if (it == parameterIndex_.end()) return Unknown(*controller_, name);
    values_[static_cast<std::size_t>(it->second)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    return it != parameterIndex_.end() && values_[static_cast<std::size_t>(it->second)] != 0.0f;
}

// A trigger is stored as 1 like a bool and stays set over any number of frames until ResetTrigger
// or a taken transition that tests it clears it.
void Animator::SetTrigger(std::string_view name) {
    SetBool(name, true);
}
void Animator::ResetTrigger(std::string_view name) {
    SetBool(name, false);
}
bool Animator::GetTrigger(std::string_view name) const {
    return GetBool(name);
}

void Animator::SetFloat(std::string_view name, float value) {
    auto it = parameterIndex_.find(name);
    if (it == parameterIndex_.end()) return Unknown(*controller_, name);
    values_[static_cast<std::size_t>(it->second)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? 0.0f : values_[static_cast<std::size_t>(it->second)];
}

bool Animator::HasParameter(std::string_view name) const {
    return parameterIndex_.find(name) != parameterIndex_.end();
}

// With a length of 2 and 3 seconds in the state the result is 1.5. A length of zero or less counts
// as finished (1), and without a current state the length is taken as 1.
float Animator::NormalizedTime() const {
    const float len = current_ >= 0 ? controller_->states[static_cast<std::size_t>(current_)].length : 1.0f;
    return len > 0.0f ? stateTime_ / len : 1.0f;
}

void Animator::AddHandler(const std::string& stateName, std::unique_ptr<StateHandler> handler) {
    const int index = StateIndex(stateName);
    if (index < 0) {
        spdlog::warn("Animator '{}': handler for unknown state '{}'", controller_->name, stateName);
        return;
    }
    handlers_[static_cast<std::size_t>(index)].push_back(std::move(handler));
}

// `which` is 0 for enter, 1 for update and anything else for exit. The loop goes by index and
// re-reads the size, so a handler may attach another to the same state while it runs.
void Animator::CallHandlers(int state, int which) {
    if (state < 0) return;
    auto& list = handlers_[static_cast<std::size_t>(state)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        StateHandler& h = *list[i];
        if (which == 0)
            h.OnStateEnter(*this);
        else if (which == 1)
            h.OnStateUpdate(*this);
        else
            h.OnStateExit(*this);
    }
}

// Exit handlers run while current_ still names the old state; enter handlers see the new one with
// its clock at 0. entered_ keeps exit handlers from running for a default state that was never
// entered.
void Animator::Enter(int state) {
    if (entered_) CallHandlers(current_, 2);
    current_ = state;
    // Assigned in place: the name's storage is kept from state to state.
    if (state >= 0)
        currentName_ = controller_->states[static_cast<std::size_t>(state)].name;
    else
        currentName_.clear();
    stateTime_ = 0.0f;
    entered_ = true;
    CallHandlers(current_, 0);
}

// Playing the current state restarts it, with exit and enter handlers. Before the first Advance,
// this replaces the entry into the default state.
void Animator::Play(const std::string& stateName) {
    const int index = StateIndex(stateName);
    if (index < 0) {
        spdlog::warn("Animator '{}': no state '{}'", controller_->name, stateName);
        return;
    }
    Enter(index);
}

// All conditions must hold, so a transition with neither conditions nor exit time passes at once.
// The small tolerance lets a clock that rounding left just short of exitTime still count as there.
bool Animator::Passes(const Transition& t) const {
    if (t.hasExitTime && NormalizedTime() + 1e-6f < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const float v = c.parameter >= 0 ? values_[static_cast<std::size_t>(c.parameter)] : 0.0f;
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
    // A pause also skips transitions and OnStateUpdate, so triggers set meanwhile wait until speed
    // is non-zero again.
    if (speed == 0.0f) return;
    float stateSpeed = speed;
    if (current_ >= 0) {
        const AnimState& s = controller_->states[static_cast<std::size_t>(current_)];
        stateSpeed *= s.speed;
        // The factors multiply: speed 1, state speed 2 and a parameter of 0.5 give 1. An unknown
        // parameter reads as 0 and halts the state's clock, though transitions are still tested.
        if (!s.speedParameter.empty()) stateSpeed *= GetFloat(s.speedParameter);
    }
    stateTime_ += dt * stateSpeed;

    const Transition* taken = nullptr;
    for (const auto& t : anyState_) {
        if (t.to == current_ && !t.canTransitionToSelf) continue;
        if (Passes(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken && current_ >= 0) {
        for (const auto& t : byState_[static_cast<std::size_t>(current_)]) {
            if (Passes(t)) {
                taken = &t;
                break;
            }
        }
    }
    if (taken) {
        // Cleared before Enter, so a trigger that a handler sets during the change survives for
        // the next frame. The trigger flag implies a valid index, so -1 cannot reach the array.
        for (const auto& c : taken->conditions)
            if (c.trigger) values_[static_cast<std::size_t>(c.parameter)] = 0.0f;
        Enter(taken->to);
    }
    // After a transition this updates the new state in the same frame; time beyond the exit point
    // is not carried over.
    CallHandlers(current_, 1);
}

}  // namespace eng
