// Timed sequences: waits in game and real time, cancellation, order within a frame.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/Routine.h"
#include "platform/loop/RoutineFramePool.h"
#include "support/EngineFixture.h"

namespace {

// Drives the routine scheduler by whole frames and checks when waiting code resumes. Routines are
// coroutines that run up to their first wait inside Start and go on from there in later frames,
// while After, AfterReal and When wrap plain functions in the same way. Handles stop one routine
// and owner addresses stop a group. The last test leaves the scheduler aside and checks the pool
// that hands out memory for coroutine frames.
class SchedulerTest : public test::EngineFixture {};

// Never finishes by itself, so it runs until it is stopped. The count is reached through a pointer
// and must outlive the routine.
eng::Routine Counter(int* count, float step) {
    for (;;) {
        co_await eng::WaitSeconds(step);
        ++*count;
    }
}

eng::Routine RealCounter(int* count, float step) {
    for (;;) {
        co_await eng::WaitRealSeconds(step);
        ++*count;
    }
}

TEST_F(SchedulerTest, GameTimeWaitsFreezeAtTimeScaleZeroButRealTimeWaitsDoNot) {
    int game = 0, real = 0;
    eng::Sched().Start(nullptr, Counter(&game, 1.0f));
    eng::Sched().Start(nullptr, RealCounter(&real, 1.0f));
    Frames(60);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
    Engine().Time().SetTimeScale(0.0f);
    // 180 frames are three seconds: the real-time count goes from 1 to 1 + 3 = 4.
    Frames(180);
    EXPECT_EQ(game, 1) << "a game-time wait must stand still while time is frozen";
    EXPECT_EQ(real, 4);
    Engine().Time().SetTimeScale(1.0f);
    // The frozen wait had made no progress, so it needs its full 60 frames after time resumes.
    Frames(60);
    EXPECT_EQ(game, 2);
}

TEST_F(SchedulerTest, OneSecondIsExactlySixtyFrames) {
    int fired = 0;
    eng::Sched().After(nullptr, 1.0f, [&] { ++fired; });
    // A second is made of 60 steps, and rounding in their sum must not move the action to frame 59
    // or 61.
    Frames(59);
    EXPECT_EQ(fired, 0);
    Frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, StopByHandleAndByOwner) {
    int a = 0, b = 0, c = 0;
    // Owners are told apart by address alone; the values of these integers play no part.
    int ownerA = 0, ownerB = 0;
    auto ha = eng::Sched().Start(&ownerA, Counter(&a, 0.1f));
    eng::Sched().Start(&ownerB, Counter(&b, 0.1f));
    eng::Sched().Start(&ownerB, Counter(&c, 0.1f));
    // Six frames are 0.1 s, just enough for one tick of every counter.
    Frames(6);
    EXPECT_EQ(a, 1);
    eng::Sched().Stop(ha);
    EXPECT_FALSE(eng::Sched().IsRunning(ha));
    eng::Sched().StopAll(&ownerB);
    Frames(60);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(eng::Sched().Count(), 0u);
    eng::Sched().Stop(ha);  // stopping twice is harmless
}

// The name is taken by value so that the coroutine keeps its own copy. A reference to the caller's
// temporary would be dead by the time the routine resumes.
eng::Routine Logger(std::vector<std::string>* log, std::string name) {
    log->push_back(name + ":start");
    co_await eng::NextFrame();
    log->push_back(name + ":resumed");
}

TEST_F(SchedulerTest, RoutinesRunAtOnceAndResumeInStartOrder) {
    std::vector<std::string> log;
    eng::Sched().Start(nullptr, Logger(&log, "first"));
    eng::Sched().Start(nullptr, Logger(&log, "second"));
    EXPECT_EQ(log, (std::vector<std::string>{"first:start", "second:start"}));
    Frames(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first:start", "second:start", "first:resumed", "second:resumed"}));
}

// Takes a pointer to the handle because the handle exists only once Start has returned. The wait
// must therefore come before the first use: the part ahead of it runs while the caller's handle is
// still unset.
eng::Routine SelfStopper(eng::RoutineHandle* self, int* ticks) {
    for (;;) {
        co_await eng::NextFrame();
        ++*ticks;
        if (*ticks == 2) eng::Sched().Stop(*self);
    }
}

TEST_F(SchedulerTest, ARoutineMayStopItself) {
    int ticks = 0;
    eng::RoutineHandle h;
    h = eng::Sched().Start(nullptr, SelfStopper(&h, &ticks));
    Frames(5);
    // The stop is asked for while the routine is running, and the next wait is then never resumed.
    EXPECT_EQ(ticks, 2);
}

TEST_F(SchedulerTest, ConditionWaitsAreTestedOncePerFrame) {
    bool flag = false;
    int fired = 0;
    eng::Sched().When(
        nullptr, [&] { return flag; }, [&] { ++fired; });
    Frames(3);
    EXPECT_EQ(fired, 0);
    flag = true;
    EXPECT_EQ(fired, 0) << "nothing runs between frames";
    Frames(1);
    EXPECT_EQ(fired, 1);
}

// Actions live in their routine's frame: captures of any size must arrive whole, and go when the
// routine ends, whether it fired or was stopped.
TEST_F(SchedulerTest, ScheduledActionsKeepLargeCapturesUntilTheirRoutineEnds) {
    auto token = std::make_shared<int>(7);
    std::array<int, 64> payload{};
    for (int i = 0; i < 64; ++i) payload[static_cast<std::size_t>(i)] = i * 3;
    int sum = 0;
    eng::Sched().After(nullptr, 0.5f, [token, payload, &sum] {
        for (int v : payload) sum += v;
        sum += *token;
    });
    const auto stopped = eng::Sched().After(nullptr, 0.5f, [token, payload, &sum] { sum = -1; });
    const auto real = eng::Sched().AfterReal(nullptr, 0.5f, [token] {});
    // The test's own token plus one copy in each of the three actions. A stray copy left behind
    // while scheduling would raise the number.
    EXPECT_EQ(token.use_count(), 4);
    eng::Sched().Stop(stopped);
    EXPECT_EQ(token.use_count(), 3) << "a stopped routine must release its action's captures";
    Frames(30);
    // The payload adds 3 * 2016 = 6048 and the token 7, so 6055. The stopped action would have
    // left -1 instead.
    EXPECT_EQ(sum, 3 * (63 * 64 / 2) + 7);
    EXPECT_FALSE(eng::Sched().IsRunning(real));
    EXPECT_EQ(token.use_count(), 1) << "a finished routine must release its action's captures";
}

TEST_F(SchedulerTest, AConditionKeepsItsStateFromFrameToFrame) {
    int tests = 0;
    bool done = false;
    eng::Sched().When(
        nullptr,
        [n = 0, &tests]() mutable {
            ++tests;
            return ++n == 3;
        },
        [&done] { done = true; });
    Frames(2);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(tests, 3);
    Frames(3);
    EXPECT_EQ(tests, 3);
}

TEST_F(SchedulerTest, StopAllStopsEveryRoutineOfAnOwnerHoweverMany) {
    int owner = 0, other = 0;
    int fired = 0, otherFired = 0;
    for (int i = 0; i < 40; ++i) eng::Sched().After(&owner, 0.1f, [&fired] { ++fired; });
    eng::Sched().After(&other, 0.1f, [&otherFired] { ++otherFired; });
    // Called before any frame, while all forty are still waiting; the routine of the other owner
    // must survive the sweep.
    eng::Sched().StopAll(&owner);
    Frames(10);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(otherFired, 1);
    EXPECT_EQ(eng::Sched().Count(), 0u);
}

TEST(RoutineFramePoolTest, AFreedFrameIsHandedOutAgainForAFrameOfItsSize) {
    // Frames go by 64-byte classes: 200 and 250 bytes share one.
    void* first = eng::RoutineFramePool::Allocate(200);
    std::memset(first, 0xAB, 200);
    // The size is passed back because it tells the pool which class the block belongs to. 200 and
    // 250 both round up to 256, so the next request can get this block.
    eng::RoutineFramePool::Free(first, 200);
    void* again = eng::RoutineFramePool::Allocate(250);
    EXPECT_EQ(again, first);
    std::memset(again, 0xCD, 250);  // the whole class is usable again, under the sanitizer too
    // The only block known to be free is in use again, so a second request must get different
    // memory.
    void* other = eng::RoutineFramePool::Allocate(250);
    EXPECT_NE(other, first);
    eng::RoutineFramePool::Free(other, 250);
    eng::RoutineFramePool::Free(again, 250);
    // Far larger than any routine: straight from the heap and back.
    void* big = eng::RoutineFramePool::Allocate(1 << 16);
    ASSERT_NE(big, nullptr);
    eng::RoutineFramePool::Free(big, 1 << 16);
}

}  // namespace
