#pragma once
// Animation state machines as data.
//
// An AnimatorController is a table: parameters (bool, trigger, float), states (clip length, loop,
// a speed and an optional float parameter that multiplies it) and transitions (conditions on
// parameters and/or an exit time). One controller per kind of animated thing is shared by all
// its Animators, so clip lengths are tuned in one place.
//
// An Animator runs one controller on a scene object. Once per frame (after the timed sequences)
// it advances the current state's clock and takes at most one transition: transitions from
// "any state" are tested first, then those of the current state, each in table order. On a
// change it calls the old state's handlers' OnStateExit, then the new state's OnStateEnter;
// triggers that a taken transition tests are consumed. Then the current state's OnStateUpdate.
// The renderer reads the current state and its normalised time to pose the drawing.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/Component.h"

namespace eng {

class Animator;

enum class AnimParamType { Bool, Trigger, Float };

struct AnimCondition {
    enum class Op { If, IfNot, Greater, Less };
    std::string parameter;
    Op op = Op::If;
    float threshold = 0.0f;
};

struct AnimTransition {
    static constexpr const char* kAnyState = "*";
    std::string from;  ///< state name, or kAnyState
    std::string to;
    std::vector<AnimCondition> conditions;
    /// When set, the transition may only fire once the state's normalised time reaches exitTime.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// An any-state transition normally does not re-enter its own target.
    bool canTransitionToSelf = false;
};

struct AnimState {
    std::string name;
    float length = 1.0f;  ///< seconds of the clip at speed 1
    bool loop = false;
    float speed = 1.0f;
    std::string speedParameter;  ///< float parameter multiplying the speed, or empty
};

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    float defaultValue = 0.0f;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimParam> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::string defaultState;

    const AnimState* FindState(const std::string& stateName) const;
    const AnimParam* FindParameter(const std::string& paramName) const;

    /// A table of one state that loops for ever (a figure standing on a menu screen).
    static std::shared_ptr<AnimatorController> SingleLoop(std::string name, std::string state, float length);
};

/// Behaviour attached to one state of an Animator.
class StateHandler {
public:
    virtual ~StateHandler() = default;
    virtual void OnStateEnter(Animator&) {}
    virtual void OnStateUpdate(Animator&) {}
    virtual void OnStateExit(Animator&) {}
};

class Animator : public Component {
public:
    Animator(SceneObject& owner, std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    const AnimatorController& Controller() const { return *controller_; }

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    /// Name of the current state.
    const std::string& CurrentState() const { return currentName_; }
    /// Seconds spent in the current state (scaled by its speed).
    float StateTime() const { return stateTime_; }
    /// Time in the state over the clip length; keeps growing past 1 for looping and held states.
    float NormalizedTime() const;
    /// Jumps to a state now (enter and exit handlers run).
    void Play(const std::string& stateName);

    /// Attaches a handler to a state. Several handlers per state run in the order attached.
    void AddHandler(const std::string& stateName, std::unique_ptr<StateHandler> handler);

    /// Overall playback speed (0 pauses; the PAUSE state of a character uses it).
    float speed = 1.0f;

    /// Advances the machine by `dt` seconds. The loop calls it once per frame for every Animator.
    void Advance(float dt);

private:
    // The controller's table with names resolved to indices, so a frame compares numbers only.
    struct Condition {
        int parameter;  // -1: unknown name (never passes for If/Greater/Less)
        AnimCondition::Op op;
        float threshold;
        bool trigger;
    };
    struct Transition {
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
    };
    void Compile();
    void Enter(int state);
    bool Passes(const Transition& t) const;
    void CallHandlers(int state, int which);
    int StateIndex(const std::string& name) const;

    std::shared_ptr<const AnimatorController> controller_;
    // Found by any string type without making a std::string of the name: the characters set their
    // parameters every frame, by names too long to be kept inline.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> parameterIndex_;
    std::vector<float> values_;
    std::vector<Transition> anyState_;
    std::vector<std::vector<Transition>> byState_;
    std::vector<std::vector<std::unique_ptr<StateHandler>>> handlers_;
    int current_ = -1;
    std::string currentName_;
    float stateTime_ = 0.0f;
    bool entered_ = false;
};

}  // namespace eng
