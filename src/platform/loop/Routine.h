#pragma once
// Timed sequences written as C++20 coroutines.
//
//   eng::Routine Scoreboard::Clock() {
//       while (currentTime > 0 && isActive) {
//           co_await eng::WaitSeconds(1.0f);      // game time: stands still at time scale 0
//           if (isActive) --currentTime;
//       }
//   }
//   clock_ = eng::Sched().Start(this, Clock());
//
// A routine runs at once until its first wait, then the scheduler resumes it once per frame when
// its wait is over. It can be stopped by its handle or, with every other routine of the same
// owner, by the owner. Components stop their routines when they are destroyed.
//
// Rule: never make a lambda with captures into a coroutine (the captures die with the lambda
// object). Use a member function, or a free function that takes what it needs by value; for the
// common "wait, then act" use eng::Sched().After(...).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/loop/RoutineFramePool.h"

namespace eng {

/// What a suspended routine is waiting for.
struct WaitState {
    enum class Kind : std::uint8_t { NextFrame, GameSeconds, RealSeconds, Condition };
    Kind kind = Kind::NextFrame;
    double until = 0.0;               // deadline in game or real seconds
    std::function<bool()> condition;  // for Condition
    std::int64_t sinceFrame = 0;      // frame in which the wait began
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Routines come and go every few frames of a rally; their frames are recycled.
        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFramePool::Free(frame, size);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
/// Set by the scheduler while it runs a routine: where awaiters record their wait.
struct CurrentWait {
    static double gameTime;
    static double realTime;
    static std::int64_t frame;
};

struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        state.sinceFrame = CurrentWait::frame;
        h.promise().wait = std::move(state);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits until `seconds` of game time have passed (at least until the next frame).
inline detail::WaitAwaiter WaitSeconds(float seconds) {
    WaitState s;
    s.kind = WaitState::Kind::GameSeconds;
    s.until = detail::CurrentWait::gameTime + static_cast<double>(seconds);
    return {std::move(s)};
}

/// Waits until `seconds` of real time have passed, whatever the time scale.
inline detail::WaitAwaiter WaitRealSeconds(float seconds) {
    WaitState s;
    s.kind = WaitState::Kind::RealSeconds;
    s.until = detail::CurrentWait::realTime + static_cast<double>(seconds);
    return {std::move(s)};
}

/// Waits until `condition` is true; it is tested once per frame from the next frame on.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    WaitState s;
    s.kind = WaitState::Kind::Condition;
    s.condition = std::move(condition);
    return {std::move(s)};
}

/// Waits for the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {WaitState{}};
}

}  // namespace eng
