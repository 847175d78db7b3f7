#pragma once
// The fixed-step accumulator of the window loop: real time in, whole 1/60 s frames out.
//
// At most kMaxSteps frames run per displayed frame. When more are owed (a stall, a dragged
// window) the rest is dropped, so the game slows down for a moment instead of spiralling into
// ever longer catch-ups.

#include <algorithm>

#include "platform/loop/GameTime.h"

namespace sky::sdl {

class FrameClock {
public:
    static constexpr int kMaxSteps = 4;
    /// Longer gaps than this count as this much (a breakpoint is not caught up on).
    static constexpr double kMaxElapsed = 0.25;

    /// Adds `elapsedSeconds` of real time and answers how many frames to run now.
    int Advance(double elapsedSeconds) {
        accumulator_ += std::clamp(elapsedSeconds, 0.0, kMaxElapsed);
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
