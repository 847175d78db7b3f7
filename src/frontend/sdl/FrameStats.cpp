/*
 * Records frame timings and boils them down to rates and percentiles. Durations come in and are
 * stored as seconds, and become milliseconds when a summary is taken; the summary can then be
 * turned into JSON and written to a file.
 */
#include "frontend/sdl/FrameStats.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>

namespace sky::sdl {

Spread Spread::Of(std::vector<double> millis) {
    Spread s;
    if (millis.empty()) return s;
    std::sort(millis.begin(), millis.end());
    const auto rank = [&](double p) {
        // Nearest rank: the smallest value with at least p of the list at or below it.
        const auto n = static_cast<double>(millis.size());
        // Ranks count from 1, hence the final subtraction: of 20 values the median is rank
        // ceil(10) = 10, index 9, and p99 is rank ceil(19.8) = 20, index 19, the same as the
        // worst.
        const auto index = static_cast<std::size_t>(std::max(1.0, std::ceil(p * n))) - 1;
        return millis[std::min(index, millis.size() - 1)];
    };
    s.median = rank(0.5);
    s.p90 = rank(0.9);
    s.p99 = rank(0.99);
    s.worst = millis.back();
    return s;
}

void FrameStats::Add(double intervalSeconds, double workSeconds, bool drew) {
    // The first 30 calls are dropped. The three lists below grow together, so one index means the
    // same frame in each of them.
    if (seen_++ < kWarmUpFrames) return;
    intervals_.push_back(intervalSeconds);
    work_.push_back(workSeconds);
    drew_.push_back(drew);
}

FrameSummary FrameStats::Summary() const {
    return SummaryFrom(0);
}

FrameSummary FrameStats::Recent(std::size_t frames) const {
    return SummaryFrom(intervals_.size() > frames ? intervals_.size() - frames : 0);
}

// `first` must not exceed the number of stored frames, since the subtraction below is unsigned;
// Recent guards this by starting at 0 when fewer frames are stored than asked for.
FrameSummary FrameStats::SummaryFrom(std::size_t first) const {
    FrameSummary s;
    s.frames = intervals_.size() - first;
    if (s.frames == 0) return s;
    std::vector<double> interval, work;
    interval.reserve(s.frames);
    work.reserve(s.frames);
    for (std::size_t i = first; i < intervals_.size(); ++i) {
        interval.push_back(intervals_[i] * 1000.0);
        work.push_back(work_[i] * 1000.0);
        if (drew_[i]) ++s.drawn;
    }
    s.seconds =
        std::accumulate(intervals_.begin() + static_cast<std::ptrdiff_t>(first), intervals_.end(), 0.0);
    s.fps = s.seconds > 0.0 ? static_cast<double>(s.frames) / s.seconds : 0.0;
    s.interval = Spread::Of(std::move(interval));
    s.work = Spread::Of(std::move(work));
    return s;
}

std::string FrameStats::ToJson(const FrameSummary& s, const std::string& renderer,
                               const std::string& pacing) {
    const auto spread = [](const Spread& d) {
        return fmt::format(R"({{"median":{:.2f},"p90":{:.2f},"p99":{:.2f},"worst":{:.2f}}})", d.median, d.p90,
                           d.p99, d.worst);
    };
    return fmt::format(
        R"({{"frames":{},"seconds":{:.2f},"fps":{:.2f},"drawn":{},"interval_ms":{},"work_ms":{},"renderer":"{}","pacing":"{}"}})",
        s.frames, s.seconds, s.fps, s.drawn, spread(s.interval), spread(s.work), renderer, pacing);
}

bool FrameStats::WriteReport(const std::string& path, const FrameSummary& summary,
                             const std::string& renderer, const std::string& pacing) {
    std::ofstream out(path, std::ios::trunc);
    out << ToJson(summary, renderer, pacing) << '\n';
    // Closing flushes the buffered text, so the check below also catches a write that fails late,
    // not just a file that would not open.
    out.close();
    if (!out) {
        spdlog::error("frame report: cannot write '{}'", path);
        return false;
    }
    return true;
}

}  // namespace sky::sdl
