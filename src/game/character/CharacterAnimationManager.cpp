/*
 * Builds the one animator graph that every character shares and turns an animation name into the
 * parameters that drive it. DoAnimation records the requested name, raises or lowers flags on the
 * Animator and then tells delegateAnimation. The graph's transitions read those flags and decide
 * when the state really changes, so the recorded name can be ahead of the clip on screen.
 * BuildController and DoAnimation must agree: a parameter needs the same name and kind in both,
 * and the order of precedence among the standing states relies on which flags each request clears.
 */
#include "game/character/CharacterAnimationManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/character/CharacterStates.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {

using A = CharacterAnimationManager;
using Op = eng::AnimCondition::Op;

// Is and Not test a Bool or Trigger parameter for up or down, so the 0 passed as the last value is
// only a filler.
eng::AnimCondition Is(const char* p) {
    return {p, Op::If, 0.0f};
}
eng::AnimCondition Not(const char* p) {
    return {p, Op::IfNot, 0.0f};
}

// Conditions in one list must hold together. Unlike AtEnd, the fourth value is false, so the
// change doesn't wait for the clip to finish.
eng::AnimTransition On(const char* from, const char* to, std::vector<eng::AnimCondition> conditions) {
    return {from, to, std::move(conditions), false, 1.0f, false};
}
/// Leaves `from` for `to` when the clip has played once.
eng::AnimTransition AtEnd(const char* from, const char* to) {
    return {from, to, {}, true, 1.0f, false};
}

// The standing and walking states. Each request sets its own flag and clears most others, so
// the flags are read in one order of precedence: whichever state is wanted is the only one whose
// condition holds.
struct Locomotion {
    const char* state;
    std::vector<eng::AnimCondition> wanted;
};
// Precedence runs forward, back, serve idle, idle, waiting: each entry demands that the flags
// above it are down. Example: WAITING is up and DoAnimation(IDLE) raises IDLE without lowering
// WAITING. Both flags are now up, but WAITING's entry requires IDLE to be down, so only IDLE is
// wanted. With no flag up nothing is wanted and the current state stays. A new standing state
// needs its place here and its flag negated in every entry below it.
const std::vector<Locomotion>& LocomotionStates() {
    static const std::vector<Locomotion> states = {
        {A::MOVE_FORWARD, {Is(A::MOVE_FORWARD_TRANSITION)}},
        {A::MOVE_BACK, {Not(A::MOVE_FORWARD_TRANSITION), Is(A::MOVE_BACK_TRANSITION)}},
        {A::SERVE_IDLE,
         {Not(A::MOVE_FORWARD_TRANSITION), Not(A::MOVE_BACK_TRANSITION), Is(A::SERVE_IDLE_TRANSITION)}},
        {A::IDLE,
         {Not(A::MOVE_FORWARD_TRANSITION), Not(A::MOVE_BACK_TRANSITION), Not(A::SERVE_IDLE_TRANSITION),
          Is(A::IDLE_TRANSITION)}},
        {A::WAITING,
         {Not(A::MOVE_FORWARD_TRANSITION), Not(A::MOVE_BACK_TRANSITION), Not(A::SERVE_IDLE_TRANSITION),
          Not(A::IDLE_TRANSITION), Is(A::WAITING_TRANSITION)}},
    };
    return states;
}

std::shared_ptr<const eng::AnimatorController> BuildController() {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "Character";
    // Bools hold their value until a request changes them, which suits the standing states and the
    // phases of a kick. They start at 0, so a new character stays in the default state until the
    // first request.
    for (const char* b :
         {A::IDLE_TRANSITION, A::SERVE_IDLE_TRANSITION, A::MOVE_FORWARD_TRANSITION, A::MOVE_BACK_TRANSITION,
          A::WAITING_TRANSITION, A::KICK_TRANSITION, A::LIGHT_KICK_TRANSITION, A::JUMP_HEAD_KICK_TRANSITION,
          A::JUMP_BICYCLE_KICK_TRANSITION, A::JUMP_BLOCK_TRANSITION, A::HEAD_KICK_TRANSITION,
          A::BICYCLE_KICK_TRANSITION, A::BLOCK_TRANSITION, A::KICK_LANDING_TRANSITION,
          A::LIGHT_KICK_LANDING_TRANSITION, A::HEAD_KICK_LANDING_TRANSITION,
          A::BICYCLE_KICK_LANDING_TRANSITION, A::BLOCK_LANDING_TRANSITION})
        c->parameters.push_back({b, eng::AnimParamType::Bool, 0.0f});
    // One-off requests, raised with SetTrigger in DoAnimation. Moving a name between this list and
    // the one above means changing its call there as well.
    for (const char* t : {A::THROW_TRANSITION, A::SERVE_TRANSITION, A::LIGHT_SERVE_TRANSITION,
                          A::WIN_TRANSITION, A::LOSE_TRANSITION})
        c->parameters.push_back({t, eng::AnimParamType::Trigger, 0.0f});
    c->parameters.push_back({A::SPEED_MULTIPLIER, eng::AnimParamType::Float, 1.0f});

    // Each row gives the state's name, clip length, whether it loops, and its speed settings. Only
    // IDLE and the two walks name SPEED_MULTIPLIER, so a speed passed to DoAnimation has no effect
    // on the pace of kicks, serves or jumps. States that leave by AtEnd must not loop, and their
    // length here sets how long they last.
    c->states = {
        {A::IDLE, 2.0f, true, 1.0f, A::SPEED_MULTIPLIER},
        {A::WAITING, 2.0f, true, 1.0f, ""},
        {A::MOVE_FORWARD, 0.6f, true, 1.0f, A::SPEED_MULTIPLIER},
        {A::MOVE_BACK, 0.7f, true, 1.0f, A::SPEED_MULTIPLIER},
        {A::SERVE_IDLE, 1.6f, true, 1.0f, ""},
        {A::THROW, A::THROW_LENGTH, false, 1.0f, ""},
        {A::SERVE, A::SERVE_LENGTH, false, 1.0f, ""},
        {A::LIGHT_SERVE, A::SERVE_LENGTH, false, 1.0f, ""},
        {A::KICK, 0.3f, false, 1.0f, ""},
        {A::LIGHT_KICK, 0.25f, false, 1.0f, ""},
        {A::KICK_LANDING, A::KICK_LANDING_LENGTH, false, 1.0f, ""},
        {A::LIGHT_KICK_LANDING, A::KICK_LANDING_LENGTH, false, 1.0f, ""},
        {A::JUMP_HEAD, A::TAKE_OFF_LENGTH, false, 1.0f, ""},
        {A::HEAD_KICK, 0.35f, false, 1.0f, ""},
        {A::HEAD_KICK_LANDING, A::LANDING_LENGTH, false, 1.0f, ""},
        {A::JUMP_BICYCLE_KICK, A::TAKE_OFF_LENGTH, false, 1.0f, ""},
        {A::BICYCLE_KICK, 0.45f, false, 1.0f, ""},
        {A::BICYCLE_KICK_LANDING, A::LANDING_LENGTH, false, 1.0f, ""},
        {A::JUMP_BLOCK, A::TAKE_OFF_LENGTH, false, 1.0f, ""},
        {A::BLOCK, 0.5f, false, 1.0f, ""},
        {A::BLOCK_LANDING, A::LANDING_LENGTH, false, 1.0f, ""},
        {A::WIN, 1.0f, true, 1.0f, ""},
        {A::LOSE, 1.6f, true, 1.0f, ""},
    };
    c->defaultState = A::IDLE;

    auto& t = c->transitions;
    // Win and lose from everywhere, before anything else; nothing leaves them.
    for (const auto& s : c->states) {
        // WIN and LOSE get no outgoing transitions, not even to each other, so whichever is
        // entered first stays. The other 21 states get two transitions each, 42 in all.
        if (s.name == A::WIN || s.name == A::LOSE) continue;
        t.push_back(On(s.name.c_str(), A::WIN, {Is(A::WIN_TRANSITION)}));
        t.push_back(On(s.name.c_str(), A::LOSE, {Is(A::LOSE_TRANSITION)}));
    }
    // The logic treats the jump landings as standing ("Idle" is requested as they begin), so they
    // accept every new order; they return to Idle by themselves when their clip ends.
    const char* landings[] = {A::HEAD_KICK_LANDING, A::BICYCLE_KICK_LANDING, A::BLOCK_LANDING};
    std::vector<const char*> standing;
    for (const auto& l : LocomotionStates()) standing.push_back(l.state);
    // The ground-kick landings are left out of this list on purpose: they accept no order, only
    // win, lose or the end of their clip.
    standing.insert(standing.end(), std::begin(landings), std::end(landings));
    for (const char* from : standing) {
        // Orders are added before the walking and standing transitions because both can hold at
        // once: a kick request lowers the walk and idle flags but leaves WAITING as it was.
        t.push_back(On(from, A::KICK, {Is(A::KICK_TRANSITION)}));
        t.push_back(On(from, A::LIGHT_KICK, {Is(A::LIGHT_KICK_TRANSITION)}));
        t.push_back(On(from, A::JUMP_HEAD, {Is(A::JUMP_HEAD_KICK_TRANSITION)}));
        t.push_back(On(from, A::JUMP_BICYCLE_KICK, {Is(A::JUMP_BICYCLE_KICK_TRANSITION)}));
        t.push_back(On(from, A::JUMP_BLOCK, {Is(A::JUMP_BLOCK_TRANSITION)}));
        t.push_back(On(from, A::THROW, {Is(A::THROW_TRANSITION)}));
        t.push_back(On(from, A::SERVE, {Is(A::SERVE_TRANSITION)}));
        t.push_back(On(from, A::LIGHT_SERVE, {Is(A::LIGHT_SERVE_TRANSITION)}));
        // Wrapping in std::string compares the text; two const char pointers would be compared by
        // address.
        const bool landing = std::string(from) == A::HEAD_KICK_LANDING ||
                             std::string(from) == A::BICYCLE_KICK_LANDING ||
                             std::string(from) == A::BLOCK_LANDING;
        for (const auto& to : LocomotionStates()) {
            // A state's own flag stays up while it is current, so a transition to itself would
            // keep holding.
            if (std::string(to.state) == from) continue;
            // The IDLE flag is already up when a jump landing begins, so this transition would cut
            // the landing off at once. AtEnd below takes its place. A landing therefore gets 8
            // orders, 4 standing states and 1 clip end, 13 in all; IDLE gets 8 and 4.
            if (landing && std::string(to.state) == A::IDLE) continue;
            t.push_back(On(from, to.state, to.wanted));
        }
        if (landing) t.push_back(AtEnd(from, A::IDLE));
    }
    // Take-off -> the action at the top. A jump that never comes near its top still gets there
    // when the take-off clip ends, so its landing follows.
    t.push_back(On(A::JUMP_HEAD, A::HEAD_KICK, {Is(A::HEAD_KICK_TRANSITION)}));
    // Added after the flag's transition, this is the fallback for a jump whose top is never
    // reported.
    t.push_back(AtEnd(A::JUMP_HEAD, A::HEAD_KICK));
    t.push_back(On(A::JUMP_BICYCLE_KICK, A::BICYCLE_KICK, {Is(A::BICYCLE_KICK_TRANSITION)}));
    t.push_back(AtEnd(A::JUMP_BICYCLE_KICK, A::BICYCLE_KICK));
    t.push_back(On(A::JUMP_BLOCK, A::BLOCK, {Is(A::BLOCK_TRANSITION)}));
    t.push_back(AtEnd(A::JUMP_BLOCK, A::BLOCK));
    // In the air until grounded.
    t.push_back(On(A::HEAD_KICK, A::HEAD_KICK_LANDING, {Is(A::HEAD_KICK_LANDING_TRANSITION)}));
    t.push_back(On(A::BICYCLE_KICK, A::BICYCLE_KICK_LANDING, {Is(A::BICYCLE_KICK_LANDING_TRANSITION)}));
    t.push_back(On(A::BLOCK, A::BLOCK_LANDING, {Is(A::BLOCK_LANDING_TRANSITION)}));
    // Neither kick has an AtEnd, so it holds after its clip has played until the landing is
    // requested.
    t.push_back(On(A::KICK, A::KICK_LANDING, {Is(A::KICK_LANDING_TRANSITION)}));
    t.push_back(On(A::LIGHT_KICK, A::LIGHT_KICK_LANDING, {Is(A::LIGHT_KICK_LANDING_TRANSITION)}));
    // Back to standing when the clip ends.
    t.push_back(AtEnd(A::KICK_LANDING, A::IDLE));
    t.push_back(AtEnd(A::LIGHT_KICK_LANDING, A::IDLE));
    // Serves and throws can be left only by win, lose or the end of the clip. A serve that follows
    // a throw therefore passes through IDLE first, as THROW has no transition to SERVE.
    t.push_back(AtEnd(A::SERVE, A::IDLE));
    t.push_back(AtEnd(A::LIGHT_SERVE, A::IDLE));
    t.push_back(AtEnd(A::THROW, A::IDLE));
    return c;
}

}  // namespace

// Built on the first call and kept for the whole run. It is const because the characters share it;
// what differs between them lives in their own Animator.
std::shared_ptr<const eng::AnimatorController> CharacterAnimationManager::SharedController() {
    static const std::shared_ptr<const eng::AnimatorController> controller = BuildController();
    return controller;
}

CharacterAnimationManager::CharacterAnimationManager(eng::SceneObject& owner) : eng::Component(owner) {
    // Room for the longest name at once: the first landing of a long-named kick, late in a rally,
    // would otherwise grow the name's storage then.
    std::size_t longest = 0;
    // The reserve covers the names of the graph's states; a longer id passed to DoAnimation would
    // still make the string grow.
    for (const auto& state : SharedController()->states) longest = std::max(longest, state.name.size());
    currentAnimation.reserve(longest);
    // The Animator has to be on the owner before this component is built, since it is looked up
    // only here. Without one, requests are still recorded and reported but drive nothing.
    animator = owner.GetComponent<eng::Animator>();
    if (animator) AttachCharacterStates(*animator);
}

// Gives the last requested name, not the state the Animator is in. The view points into
// currentAnimation, so the next DoAnimation changes what it shows; copy it to keep it. Without an
// Animator the answer is IDLE whatever was requested.
std::string_view CharacterAnimationManager::GetCurrentAnimation() const {
    return animator ? std::string_view(currentAnimation) : std::string_view(IDLE);
}

// Uses animator unchecked, so call it only where that is known to be set, as DoAnimation does.
void CharacterAnimationManager::SetBools(std::initializer_list<const char*> names, bool value) {
    for (const char* n : names) animator->SetBool(n, value);
}

// The name is stored first and the delegate called last, so a listener that asks for the current
// animation gets the new one, with the flags already set. An id that matches no branch changes no
// flag but is still stored and reported.
void CharacterAnimationManager::DoAnimation(std::string_view id, std::optional<float> speed) {
    currentAnimation = id;
    if (animator) {
        eng::Animator& a = *animator;
        // Without a speed the old multiplier stays: after MOVE_FORWARD at 1.5, a plain IDLE
        // request still runs at 1.5.
        auto setSpeed = [&] {
            if (speed) a.SetFloat(SPEED_MULTIPLIER, *speed);
        };
        if (id == IDLE) {
            SetBools({MOVE_FORWARD_TRANSITION, MOVE_BACK_TRANSITION, SERVE_IDLE_TRANSITION}, false);
            a.SetBool(IDLE_TRANSITION, true);
            setSpeed();
        } else if (id == MOVE_FORWARD) {
            SetBools({MOVE_BACK_TRANSITION, SERVE_IDLE_TRANSITION, IDLE_TRANSITION, WAITING_TRANSITION},
                     false);
            a.SetBool(MOVE_FORWARD_TRANSITION, true);
            setSpeed();
        } else if (id == MOVE_BACK) {
            // MOVE_FORWARD has to go down here, because it outranks MOVE_BACK and would win while
            // up.
            SetBools({MOVE_FORWARD_TRANSITION, SERVE_IDLE_TRANSITION, IDLE_TRANSITION, WAITING_TRANSITION},
                     false);
            a.SetBool(MOVE_BACK_TRANSITION, true);
            setSpeed();
        } else if (id == WAITING) {
            SetBools({IDLE_TRANSITION, MOVE_FORWARD_TRANSITION, MOVE_BACK_TRANSITION}, false);
            a.SetBool(WAITING_TRANSITION, true);
        } else if (id == SERVE_IDLE) {
            SetBools({MOVE_FORWARD_TRANSITION, MOVE_BACK_TRANSITION, IDLE_TRANSITION}, false);
            a.SetBool(SERVE_IDLE_TRANSITION, true);
        } else if (id == KICK || id == LIGHT_KICK) {
            // KICK_TRANSITION is lowered even for KICK itself, which raises it again just below;
            // for LIGHT_KICK it has to stay down, or the full kick could start instead.
            SetBools({MOVE_FORWARD_TRANSITION, MOVE_BACK_TRANSITION, SERVE_IDLE_TRANSITION, IDLE_TRANSITION,
                      JUMP_HEAD_KICK_TRANSITION, JUMP_BLOCK_TRANSITION, KICK_TRANSITION,
                      JUMP_BICYCLE_KICK_TRANSITION},
                     false);
            a.SetBool(id == KICK ? KICK_TRANSITION : LIGHT_KICK_TRANSITION, true);
        } else if (id == JUMP_HEAD) {
            // The walk and idle flags go down so that no standing state is wanted during the jump,
            // and the other kicks' flags so that only this take-off is ordered.
            SetBools(
                {MOVE_FORWARD_TRANSITION, MOVE_BACK_TRANSITION, SERVE_IDLE_TRANSITION, IDLE_TRANSITION,
                 JUMP_BLOCK_TRANSITION, JUMP_BICYCLE_KICK_TRANSITION, KICK_TRANSITION, LIGHT_KICK_TRANSITION},
                false);
            a.SetBool(JUMP_HEAD_KICK_TRANSITION, true);
        } else if (id == JUMP_BICYCLE_KICK) {
            SetBools(
                {MOVE_FORWARD_TRANSITION, MOVE_BACK_TRANSITION, SERVE_IDLE_TRANSITION, IDLE_TRANSITION,
                 JUMP_HEAD_KICK_TRANSITION, JUMP_BLOCK_TRANSITION, KICK_TRANSITION, LIGHT_KICK_TRANSITION},
                false);
            a.SetBool(JUMP_BICYCLE_KICK_TRANSITION, true);
        } else if (id == JUMP_BLOCK) {
            SetBools({MOVE_FORWARD_TRANSITION, MOVE_BACK_TRANSITION, SERVE_IDLE_TRANSITION, IDLE_TRANSITION,
                      JUMP_BICYCLE_KICK_TRANSITION, JUMP_HEAD_KICK_TRANSITION, KICK_TRANSITION,
                      LIGHT_KICK_TRANSITION},
                     false);
            a.SetBool(JUMP_BLOCK_TRANSITION, true);
        } else if (id == KICK_LANDING) {
            // The order's flag goes down before the landing leads back to IDLE; left up, it would
            // start the same kick again from there.
            a.SetBool(KICK_TRANSITION, false);
            a.SetBool(KICK_LANDING_TRANSITION, true);
        } else if (id == LIGHT_KICK_LANDING) {
            a.SetBool(LIGHT_KICK_TRANSITION, false);
            a.SetBool(LIGHT_KICK_LANDING_TRANSITION, true);
        } else if (id == HEAD_KICK) {
            // Lets JUMP_HEAD move on before its take-off clip ends. The branches for the tops and
            // landings of jumps only raise their own flag and leave the take-off flag as it is.
            a.SetBool(HEAD_KICK_TRANSITION, true);
        } else if (id == BICYCLE_KICK) {
            a.SetBool(BICYCLE_KICK_TRANSITION, true);
        } else if (id == BLOCK) {
            a.SetBool(BLOCK_TRANSITION, true);
        } else if (id == HEAD_KICK_LANDING) {
            a.SetBool(HEAD_KICK_LANDING_TRANSITION, true);
        } else if (id == BICYCLE_KICK_LANDING) {
            a.SetBool(BICYCLE_KICK_LANDING_TRANSITION, true);
        } else if (id == BLOCK_LANDING) {
            a.SetBool(BLOCK_LANDING_TRANSITION, true);
        } else if (id == THROW) {
            // The standing flags are left alone. If SERVE_IDLE was up before the throw and nothing
            // lowers it meanwhile, the clip ends in IDLE and the graph goes straight on to
            // SERVE_IDLE.
            a.SetTrigger(THROW_TRANSITION);
        } else if (id == SERVE) {
            a.SetTrigger(SERVE_TRANSITION);
        } else if (id == LIGHT_SERVE) {
            a.SetTrigger(LIGHT_SERVE_TRANSITION);
        } else if (id == WIN) {
            a.SetTrigger(WIN_TRANSITION);
        } else if (id == LOSE) {
            a.SetTrigger(LOSE_TRANSITION);
        }
    }
    // The stored name, which is `id`: no string is made for the call.
    if (delegateAnimation) delegateAnimation(currentAnimation);
}

}  // namespace sky
