// Animation state machines: parameters, transitions on parameters and exit times, triggers
// consumed once, handlers called in order and able to find their owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "support/EngineFixture.h"

namespace {

using eng::AnimCondition;

// Builds a fresh controller for each test. With only walk set, Idle goes to Walk; with only kick
// set, it goes to Kick; with both set, the any-state rule to Win matches as well. Several tests
// rely on that overlap, so a new transition here can change which state they reach.
std::shared_ptr<eng::AnimatorController> Table() {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "test";
    c->parameters = {{"walk", eng::AnimParamType::Bool, 0},
                     {"kick", eng::AnimParamType::Trigger, 0},
                     {"speed", eng::AnimParamType::Float, 1}};
    c->states = {{"Idle", 1.0f, true, 1.0f, "speed"},
                 {"Walk", 0.5f, true, 1.0f, ""},
                 {"Kick", 0.5f, false, 1.0f, ""},
                 {"Win", 1.0f, true, 1.0f, ""}};
    // "*" matches whatever state is current. All conditions in a list must hold, so kick alone
    // does not lead to Win. Kick back to Idle has no conditions and waits only for its exit time.
    c->transitions = {
        {"*",
         "Win",
         {{"kick", AnimCondition::Op::If, 0}, {"walk", AnimCondition::Op::If, 0}},
         false,
         1.0f,
         false},
        {"Idle", "Walk", {{"walk", AnimCondition::Op::If, 0}}, false, 1.0f, false},
        {"Walk", "Idle", {{"walk", AnimCondition::Op::IfNot, 0}}, false, 1.0f, false},
        {"Idle", "Kick", {{"kick", AnimCondition::Op::If, 0}}, false, 1.0f, false},
        {"Kick", "Idle", {}, true, 1.0f, false},
    };
    c->defaultState = "Idle";
    return c;
}

struct Log {
    std::vector<std::string> lines;
};

// Writes state changes to a shared log. The animator owns the handler, but the log is a raw
// pointer, so the Log must outlive each callback that writes to it.
class Tracer : public eng::StateHandler {
public:
    Tracer(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnStateEnter(eng::Animator& a) override {
        // The name is read through the animator passed in, which shows that a handler can reach
        // its owner without storing it.
        log_->lines.push_back(a.gameObject().name + ":enter:" + name_);
    }
    void OnStateExit(eng::Animator&) override { log_->lines.push_back("exit:" + name_); }
    void OnStateUpdate(eng::Animator&) override { ++updates; }
    int updates = 0;

private:
    Log* log_;
    std::string name_;
};

class AnimatorTest : public test::EngineFixture {};

TEST_F(AnimatorTest, TriggersExitTimesAndHandlers) {
    auto& obj = ActiveScene().CreateObject("Hero");
    auto& anim = obj.AddComponent<eng::Animator>(Table());
    Log log;
    // Registered before the first frame, so that entering the default state is reported too.
    anim.AddHandler("Idle", std::make_unique<Tracer>(&log, "Idle"));
    anim.AddHandler("Kick", std::make_unique<Tracer>(&log, "Kick"));

    Frames(1);
    EXPECT_EQ(anim.CurrentState(), "Idle");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Hero:enter:Idle"}));

    anim.SetTrigger("kick");
    Frames(1);
    EXPECT_EQ(anim.CurrentState(), "Kick");
    EXPECT_FALSE(anim.GetTrigger("kick")) << "a taken transition consumes its trigger";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Hero:enter:Idle", "exit:Idle", "Hero:enter:Kick"}));

    // A 0.5 s clip lasts 30 frames at 60 per second. The counts stop short of that and then go
    // just past it, leaving room for rounding at the boundary.
    Frames(28);
    EXPECT_EQ(anim.CurrentState(), "Kick") << "the 0.5 s clip is not over yet";
    Frames(2);
    EXPECT_EQ(anim.CurrentState(), "Idle") << "exit time 1.0 of a 0.5 s clip";
}

TEST_F(AnimatorTest, AnyStateFirstAndTheSpeedParameterScalesTime) {
    auto& obj = ActiveScene().CreateObject("Hero");
    auto& anim = obj.AddComponent<eng::Animator>(Table());
    // Idle names this parameter as its time scale. After 31 frames the state time is about 1.033
    // s, beyond the 1 s clip, so the check also shows that the time does not wrap.
    anim.SetFloat("speed", 2.0f);
    Frames(31);
    EXPECT_NEAR(anim.StateTime(), 31.0f / 60.0f * 2.0f, 1e-4f) << "the entry frame counts too";

    anim.SetBool("walk", true);
    anim.SetTrigger("kick");
    Frames(1);
    EXPECT_EQ(anim.CurrentState(), "Win") << "any-state transitions are tested before the state's own";
    // Walk would return to Idle on this change, but that transition belongs to Walk and does not
    // apply in Win.
    anim.SetBool("walk", false);
    Frames(10);
    EXPECT_EQ(anim.CurrentState(), "Win") << "no way out of a state without transitions";
}

TEST_F(AnimatorTest, ZeroSpeedPausesAndUnknownParametersAreHarmless) {
    auto& obj = ActiveScene().CreateObject("Hero");
    auto& anim = obj.AddComponent<eng::Animator>(Table());
    Frames(5);
    // This is the animator's own speed field, separate from the "speed" parameter, which stays at
    // 1 here.
    anim.speed = 0.0f;
    const float t = anim.StateTime();
    anim.SetBool("no_such_parameter", true);
    Frames(5);
    EXPECT_FLOAT_EQ(anim.StateTime(), t);
    EXPECT_FALSE(anim.GetBool("no_such_parameter"));
}

}  // namespace
