#pragma once
// Paces the window's frames to the display.
//
// With a display that honours vsync, presenting a frame already waits for the next refresh and
// the pacer adds nothing. Many do not: a machine without a GPU draws through a software renderer
// whose "vsync" returns at once, and the loop would then spin as fast as it can, burning every
// core for frames nobody sees. So the pacer is a frame limiter that sleeps until each frame's
// slot, and steps aside only once presents have been seen to wait for the refresh themselves;
// it keeps watching, and takes over again for good when they stop waiting. Frames that present
// nothing (a screen that has not changed) are always paced by the limiter.
//
// Slots are absolute (start + n x period), so sleeping late never adds up into drift; a frame
// that overruns by more than a whole period starts a new schedule instead of rushing to catch up.
// Time comes from an injected clock, so the pacing can be tested without waiting.

#include <functional>
#include <string>
#include <vector>

namespace sky::sdl {

class FramePacer {
public:
    struct Clock {
        /// Monotonic seconds.
        std::function<double()> now;
        /// Returns at `seconds` on the same clock (at once when it has passed).
        std::function<void(double seconds)> sleepUntil;
    };
    /// Presents watched at a time to decide whether vsync is honoured.
    static constexpr int kProbeFrames = 20;
    /// Presents that take less than this share of the refresh period do not wait for vsync.
    static constexpr double kVsyncShare = 0.7;

    /// `refreshHz` is the display's rate (0 or less: unknown, 60 is assumed); the limiter never
    /// runs faster than the game's 60 frames a second. `vsync` says whether the renderer was asked
    /// to wait for vsync (and claims it does); without it the limiter stays on.
    FramePacer(Clock clock, double refreshHz, bool vsync);

    /// Marks the start of a frame's work.
    void BeginFrame();
    /// Ends the frame after presenting it (or after deciding there was nothing to present) and
    /// waits for the next frame's slot when the display does not.
    void EndFrame(bool presented);

    bool Limiting() const { return limiting_; }
    /// Seconds between frames when limiting.
    double Period() const { return period_; }
    /// How the frames are paced, for the log and the frame report.
    std::string Describe() const;

private:
    Clock clock_;
    double period_;
    bool vsyncClaimed_;
    bool limiting_;
    bool decided_;
    double frameStart_ = 0.0;
    double next_ = 0.0;
    bool scheduled_ = false;
    std::vector<double> probe_;
};

}  // namespace sky::sdl
