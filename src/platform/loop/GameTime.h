#pragma once
// Game time and real time of the frame loop.
//
// The loop runs at a fixed 60 frames per second. Game time advances by the frame step times the
// time scale (0 freezes it); real time advances by the frame step whatever the scale. Both are
// counted in frames, so they never drift from the frame count.
//
// A pause stands game time still as well, but apart from the scale: whoever pauses (the match's
// settings panel) and whoever freezes the scale (an advertisement) cannot undo each other. A pause
// takes effect from the next frame, so a frame never runs half paused.

#include <cstdint>

namespace eng {

class GameTime {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;

    /// Seconds of game time since the loop started (scaled).
    double Time() const { return time_; }
    /// Seconds of real time since the loop started (unscaled).
    double RealTime() const { return realTime_; }
    /// Game seconds of the current frame: the frame step times the time scale (0 while paused).
    float DeltaTime() const { return framePaused_ ? 0.0f : kFrameSeconds * timeScale_; }
    /// Real seconds of the current frame.
    float UnscaledDeltaTime() const { return kFrameSeconds; }
    /// Frames run so far; the first frame is frame 1.
    std::int64_t FrameCount() const { return frame_; }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    /// Stands game time still from the next frame on (or lets it go on again).
    void SetPaused(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }
    /// Whether the current frame is a paused one.
    bool FramePaused() const { return framePaused_; }

    /// Called by the loop at the start of each frame.
    void BeginFrame() {
        ++frame_;
        framePaused_ = paused_;
        const double scale = framePaused_ ? 0.0 : static_cast<double>(timeScale_);
        time_ += static_cast<double>(kFrameSeconds) * scale;
        realTime_ = static_cast<double>(frame_) / kFramesPerSecond;
        physicsDebt_ += static_cast<double>(kFrameSeconds) * scale;
    }

    /// Physics steps of kFrameSeconds owed to game time this frame: 1 at scale 1, 0 at scale 0,
    /// never more than a few (the rest is dropped rather than spiralling).
    int TakePhysicsSteps() {
        int steps = 0;
        while (physicsDebt_ + 1e-9 >= static_cast<double>(kFrameSeconds) && steps < kMaxPhysicsSteps) {
            physicsDebt_ -= static_cast<double>(kFrameSeconds);
            ++steps;
        }
        if (steps == kMaxPhysicsSteps) physicsDebt_ = 0.0;
        return steps;
    }
    static constexpr int kMaxPhysicsSteps = 4;

private:
    double time_ = 0.0;
    double realTime_ = 0.0;
    float timeScale_ = 1.0f;
    bool paused_ = false;
    bool framePaused_ = false;
    std::int64_t frame_ = 0;
    double physicsDebt_ = 0.0;
};

}  // namespace eng
