#pragma once
// The scheduler of timed sequences (see Routine.h).
//
// Routines are resumed once per frame in the order they were started. A routine started during
// a frame runs to its first wait at once and is resumed from the next frame on, so no routine
// runs twice in one frame.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/loop/GameTime.h"
#include "platform/loop/Routine.h"

namespace eng {

namespace detail {
// The action lives in the routine's frame, so a closure of any size costs no allocation of its own.
template <typename Action>
Routine AfterRoutine(float seconds, bool real, Action action) {
    if (real)
        co_await WaitRealSeconds(seconds);
    else
        co_await WaitSeconds(seconds);
    action();
}

template <typename Condition, typename Action>
Routine WhenRoutine(Condition condition, Action action) {
    // The wait holds only a reference to the condition, which the frame keeps alive meanwhile.
    co_await WaitUntil([&condition] { return static_cast<bool>(condition()); });
    action();
}
}  // namespace detail

/// Names one started routine. A default-constructed handle names none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Scheduler {
public:
    explicit Scheduler(const GameTime& time) : time_(time) {
        // Room for a busy scene's routines at once, so that a rally does not grow the lists.
        entries_.reserve(64);
        stack_.reserve(8);
    }
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts a routine for `owner` (any address, usually the component that starts it; may be
    /// null). It runs at once until its first wait. Returns an empty handle if it finished then.
    RoutineHandle Start(const void* owner, Routine routine);

    /// Waits `seconds` of game time, then calls `action`.
    template <typename Action>
    RoutineHandle After(const void* owner, float seconds, Action action) {
        return Start(owner, detail::AfterRoutine(seconds, false, std::move(action)));
    }
    /// Waits `seconds` of real time, then calls `action`.
    template <typename Action>
    RoutineHandle AfterReal(const void* owner, float seconds, Action action) {
        return Start(owner, detail::AfterRoutine(seconds, true, std::move(action)));
    }
    /// Waits until `condition` holds (tested from the next frame on), then calls `action`.
    template <typename Condition, typename Action>
    RoutineHandle When(const void* owner, Condition condition, Action action) {
        return Start(owner, detail::WhenRoutine(std::move(condition), std::move(action)));
    }

    /// Stops one routine; harmless for a finished or empty handle. A routine may stop itself.
    void Stop(RoutineHandle handle);
    /// Stops every routine of `owner`.
    void StopAll(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    /// Resumes every routine whose wait is over. Called once per frame by the loop.
    void Tick();

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        Routine::Handle h;
        bool stopped;
    };
    void Run(Entry& e);
    bool Ready(const Entry& e) const;
    void Prepare() const;

    const GameTime& time_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    std::vector<std::uint64_t> stack_;  // routines being resumed, innermost last
    bool ticking_ = false;
};

}  // namespace eng
