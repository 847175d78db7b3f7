#include "platform/loop/Scheduler.h"

#include <algorithm>
#include <array>

namespace eng {

double detail::CurrentWait::gameTime = 0.0;
double detail::CurrentWait::realTime = 0.0;
std::int64_t detail::CurrentWait::frame = 0;

namespace {
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e.h) e.h.destroy();
}

void Scheduler::Prepare() const {
    detail::CurrentWait::gameTime = time_.Time();
    detail::CurrentWait::realTime = time_.RealTime();
    detail::CurrentWait::frame = time_.FrameCount();
}

RoutineHandle Scheduler::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return {};
    Entry e{nextId_++, owner, routine.Release(), false};
    entries_.push_back(e);
    // Run to the first wait now. The entry may move if the routine starts others, so work on a copy
    // and find it again afterwards.
    Entry copy = e;
    Run(copy);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == copy.id; });
    if (it != entries_.end()) {
        if (copy.h == Routine::Handle{}) {
            it->h = {};
            it->stopped = true;
        }
        if (it->stopped) return {};
    }
    return RoutineHandle{copy.id};
}

void Scheduler::Run(Entry& e) {
    stack_.push_back(e.id);
    Prepare();
    e.h.resume();
    stack_.pop_back();
    Prepare();

    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == e.id; });
    const bool stoppedMeanwhile = it == entries_.end() || it->stopped;
    if (e.h.done() || stoppedMeanwhile) {
        std::exception_ptr error = e.h.promise().error;
        e.h.destroy();
        e.h = {};
        if (it != entries_.end()) {
            it->h = {};
            it->stopped = true;
        }
        if (error) std::rethrow_exception(error);
    }
}

bool Scheduler::Ready(const Entry& e) const {
    const WaitState& w = e.h.promise().wait;
    if (time_.FrameCount() <= w.sinceFrame) return false;
    switch (w.kind) {
        case WaitState::Kind::NextFrame:
            return true;
        case WaitState::Kind::GameSeconds:
            return time_.Time() + kTimeEpsilon >= w.until;
        case WaitState::Kind::RealSeconds:
            return time_.RealTime() + kTimeEpsilon >= w.until;
        case WaitState::Kind::Condition:
            return !w.condition || w.condition();
    }
    return true;
}

void Scheduler::Tick() {
    // Only routines that exist when the tick begins are resumed; new ones wait for the next frame.
    const std::size_t count = entries_.size();
    ticking_ = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{ticking_};
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].stopped || !entries_[i].h) continue;
        if (!Ready(entries_[i])) continue;
        Entry copy = entries_[i];
        Run(copy);
    }
    std::erase_if(entries_, [](const Entry& e) { return e.stopped || !e.h; });
}

void Scheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == handle.id; });
    if (it == entries_.end() || it->stopped) return;
    it->stopped = true;
    const bool onStack = std::find(stack_.begin(), stack_.end(), it->id) != stack_.end();
    if (!onStack && it->h) {
        // Not being resumed: its frame can go now. A routine on the stack is destroyed by Run.
        Routine::Handle h = it->h;
        it->h = {};
        h.destroy();
    }
    if (stack_.empty() && !ticking_)
        std::erase_if(entries_, [](const Entry& e) { return e.stopped || !e.h; });
}

void Scheduler::StopAll(const void* owner) {
    // Ids first: stopping ends frames whose closures may stop others. An owner has a few
    // routines at most, so they are listed without an allocation of their own.
    std::array<std::uint64_t, 16> few;
    std::size_t n = 0;
    std::vector<std::uint64_t> many;
    for (const auto& e : entries_) {
        if (e.owner != owner || e.stopped) continue;
        if (n < few.size())
            few[n++] = e.id;
        else
            many.push_back(e.id);
    }
    for (std::size_t i = 0; i < n; ++i) Stop(RoutineHandle{few[i]});
    for (auto id : many) Stop(RoutineHandle{id});
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == handle.id && !e.stopped && e.h; });
}

std::size_t Scheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped && e.h; }));
}

}  // namespace eng
