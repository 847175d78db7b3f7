#include "frontend/sdl/FramePacer.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/loop/GameTime.h"

namespace sky::sdl {

FramePacer::FramePacer(Clock clock, double refreshHz, bool vsync)
    : clock_(std::move(clock)),
      period_(1.0 / std::min(refreshHz > 0.0 ? refreshHz : 60.0,
                             static_cast<double>(eng::GameTime::kFramesPerSecond))),
      vsyncClaimed_(vsync),
      limiting_(true),
      decided_(!vsync) {}

void FramePacer::BeginFrame() {
    frameStart_ = clock_.now();
}

void FramePacer::EndFrame(bool presented) {
    const double now = clock_.now();
    if (!decided_ && presented) {
        // A present that waits for vsync ends near the refresh; one that does not comes back as
        // soon as the frame's own work is done. Until that is known the limiter paces anyway.
        probe_.push_back(now - frameStart_);
        if (probe_.size() == static_cast<std::size_t>(kProbeFrames)) {
            std::nth_element(probe_.begin(), probe_.begin() + kProbeFrames / 2, probe_.end());
            const bool waits = probe_[kProbeFrames / 2] >= kVsyncShare * period_;
            probe_.clear();
            if (!waits) {
                limiting_ = true;
                decided_ = true;
            } else {
                // Honoured so far; the first frames may just have been slow, so keep watching.
                limiting_ = false;
            }
        }
    }
    // A frame that waited for vsync needs no slot of ours; one that showed nothing new does.
    if (!limiting_ && presented) {
        scheduled_ = false;
        return;
    }
    if (!scheduled_) {
        next_ = frameStart_ + period_;
        scheduled_ = true;
    } else {
        next_ += period_;
        // More than a whole period late (a stall, a dragged window): start a new schedule
        // rather than rushing frames out to catch up.
        if (next_ < now - period_) next_ = now;
    }
    clock_.sleepUntil(next_);
}

std::string FramePacer::Describe() const {
    if (!limiting_) return "vsync";
    return fmt::format("limiter {:.0f} Hz{}", 1.0 / period_, vsyncClaimed_ ? " (vsync not honoured)" : "");
}

}  // namespace sky::sdl
