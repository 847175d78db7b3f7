/*
 * Builds animator state machines from small rows. The short helpers each fill in one state,
 * condition or transition, and ShowHideController puts them together into three states driven by
 * the bool isShow. Nothing is kept between calls, so each call returns a controller of its own.
 */
#include "game/match/MatchUi.h"

#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky::matchui {

eng::AnimState State(const std::string& name, float length, bool loop) {
    eng::AnimState state;
    state.name = name;
    state.length = length;
    state.loop = loop;
    return state;
}

eng::AnimCondition If(const std::string& parameter) {
    eng::AnimCondition condition;
    condition.parameter = parameter;
    condition.op = eng::AnimCondition::Op::If;
    return condition;
}

eng::AnimCondition IfNot(const std::string& parameter) {
    eng::AnimCondition condition = If(parameter);
    condition.op = eng::AnimCondition::Op::IfNot;
    return condition;
}

eng::AnimTransition Transition(const std::string& from, const std::string& to,
                               std::vector<eng::AnimCondition> conditions, bool exitTime) {
    eng::AnimTransition transition;
    transition.from = from;
    transition.to = to;
    transition.conditions = std::move(conditions);
    transition.hasExitTime = exitTime;
    // Filled in for every transition but meant to count only with hasExitTime. The value 1.0 is
    // one full pass of the state, so with a showLength of 0.5 Show gives way to Shown after 0.5 s.
    transition.exitTime = 1.0f;
    return transition;
}

std::shared_ptr<const eng::AnimatorController> ShowHideController(const std::string& name, float showLength,
                                                                  bool loopShown) {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = name;
    c->parameters = {{"isShow", eng::AnimParamType::Bool, 0.0f}};
    c->states = {State("Hidden", 1.0f, true), State("Show", showLength, false),
                 State("Shown", 1.0f, loopShown)};
    // Starting in Hidden keeps a new display out of sight until isShow is set.
    c->defaultState = "Hidden";
    // Hidden itself is excluded by the any-state rule (no transition to self).
    c->transitions = {Transition(eng::AnimTransition::kAnyState, "Hidden", {IfNot("isShow")}),
                      Transition("Hidden", "Show", {If("isShow")}), Transition("Show", "Shown", {}, true)};
    return c;
}

}  // namespace sky::matchui
