#pragma once
// What the window measures of its own frames: the interval from one displayed frame to the next
// (what the eye sees) and the work inside it (input, game frames, drawing and presenting, but
// not the wait for the next frame). The counter on screen (--show-fps) and the report written
// when the window closes (--frame-report) both read it.

#include <cstddef>
#include <string>
#include <vector>

namespace sky::sdl {

/// Order statistics of a list of durations, in milliseconds.
struct Spread {
    double median = 0.0;
    double p90 = 0.0;
    double p99 = 0.0;
    double worst = 0.0;

    /// Nearest-rank percentiles of `millis` (left empty: all zero).
    static Spread Of(std::vector<double> millis);
};

struct FrameSummary {
    std::size_t frames = 0;
    /// Real seconds from the first displayed frame to the last.
    double seconds = 0.0;
    double fps = 0.0;
    Spread interval;
    Spread work;
    /// Frames that drew and presented a picture (the others showed an unchanged screen).
    std::size_t drawn = 0;
};

class FrameStats {
public:
    /// The window skips this many frames at the start (window creation, first textures) before
    /// counting: they say nothing about the game's pace.
    static constexpr std::size_t kWarmUpFrames = 30;

    /// One displayed frame: seconds since the previous one began, seconds of work, and whether
    /// it drew. The first call only marks the start.
    void Add(double intervalSeconds, double workSeconds, bool drew);

    FrameSummary Summary() const;
    /// A summary of the last `frames` frames only (the counter on screen).
    FrameSummary Recent(std::size_t frames) const;

    /// The report as one JSON object; `renderer` and `pacing` say how the frames were made.
    static std::string ToJson(const FrameSummary& summary, const std::string& renderer,
                              const std::string& pacing);
    /// Writes ToJson to `path`; false (logged) when the file cannot be written.
    static bool WriteReport(const std::string& path, const FrameSummary& summary, const std::string& renderer,
                            const std::string& pacing);

private:
    FrameSummary SummaryFrom(std::size_t first) const;

    std::size_t seen_ = 0;
    std::vector<double> intervals_;  // seconds
    std::vector<double> work_;       // seconds
    std::vector<bool> drew_;
};

}  // namespace sky::sdl
