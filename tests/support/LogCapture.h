#pragma once
// Captures what the default spdlog logger writes while it lives (every level), for tests that
// check log lines:
//
//   test::LogCapture log;
//   ...
//   EXPECT_EQ(log.CountStartingWith("Unable to get remote config value. Exception: "), 1);

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class LogCapture {
public:
    explicit LogCapture(std::size_t capacity = 4096)
        : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(capacity)),
          logger_(spdlog::default_logger()),
          level_(logger_->level()) {
        sink_->set_pattern("%v");
        sink_->set_level(spdlog::level::trace);
        logger_->sinks().push_back(sink_);
        logger_->set_level(spdlog::level::trace);
        // Keep the console as quiet as the suite asked for.
        for (auto& s : logger_->sinks())
            if (s != sink_ && s->level() < level_) {
                quieted_.push_back({s, s->level()});
                s->set_level(level_);
            }
    }
    ~LogCapture() {
        auto& sinks = logger_->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        for (auto& [s, lvl] : quieted_) s->set_level(lvl);
        logger_->set_level(level_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every captured message, oldest first (without time or level).
    std::vector<std::string> Lines() const { return sink_->last_formatted(); }

    int CountStartingWith(std::string_view prefix) const {
        int n = 0;
        for (const auto& line : Lines())
            if (std::string_view(line).substr(0, prefix.size()) == prefix) ++n;
        return n;
    }
    int CountEqual(std::string_view text) const {
        int n = 0;
        for (const auto& line : Lines()) n += Trimmed(line) == text ? 1 : 0;
        return n;
    }
    bool Contains(std::string_view fragment) const {
        for (const auto& line : Lines())
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }

private:
    static std::string_view Trimmed(std::string_view s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
        return s;
    }
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> logger_;
    spdlog::level::level_enum level_;
    std::vector<std::pair<spdlog::sink_ptr, spdlog::level::level_enum>> quieted_;
};

}  // namespace test
