#pragma once
// The fixed-step accumulator of the window loop: real time in, whole 1/60 s frames out.
//
// At most kMaxSteps frames run per displayed frame. When more are owed (a stall, a dragged
// window) the rest is dropped, so the game slows down for a moment instead of spiralling into
// ever longer catch-ups.
//
// A display paced at the game's own rate hands in intervals a hair off 1/60 s (a sleep wakes a
// little late, a 59.94 Hz screen). Summed up raw, that jitter now and then gives a display frame
// no game frame and the next one two: a visible stutter. Intervals within `snapSeconds` of a
// whole number of frames therefore count as exactly that many.

#include <algorithm>
#include <cmath>

#include "platform/loop/GameTime.h"

namespace sky::sdl {

class FrameClock {
public:
    static constexpr int kMaxSteps = 4;
    /// Longer gaps than this count as this much (a breakpoint is not caught up on).
    static constexpr double kMaxElapsed = 0.25;

    /// Adds `elapsedSeconds` of real time and answers how many frames to run now.
    int Advance(double elapsedSeconds, double snapSeconds = 0.0) {
        double elapsed = std::clamp(elapsedSeconds, 0.0, kMaxElapsed);
        const double whole = std::round(elapsed / kStep);
        if (whole >= 1.0 && std::fabs(elapsed - whole * kStep) <= snapSeconds) elapsed = whole * kStep;
        accumulator_ += elapsed;
        int steps = 0;
        while (accumulator_ + 1e-9 >= kStep && steps < kMaxSteps) {
            accumulator_ -= kStep;
            ++steps;
        }
        if (accumulator_ + 1e-9 >= kStep) accumulator_ = 0.0;
        return steps;
    }
    /// Real time owed to the next frame, in seconds.
    double Pending() const { return accumulator_; }

private:
    static constexpr double kStep = 1.0 / eng::GameTime::kFramesPerSecond;
    double accumulator_ = 0.0;
};

}  // namespace sky::sdl
