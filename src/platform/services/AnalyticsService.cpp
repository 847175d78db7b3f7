/*
 * Turns analytics events into lines of JSON appended to a file, and answers lookups over events
 * held in memory. The first event that needs the file opens it and it stays open; a failed open is
 * remembered, so later events return at once. User ids and properties go to the log and do not
 * touch the file.
 */
#include "platform/services/AnalyticsService.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <system_error>

namespace eng {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

std::string JsonLinesAnalytics::ToJsonLine(const std::string& name, const AnalyticsParams& params) {
    nlohmann::ordered_json line;
    line["name"] = name;
    line["params"] = nlohmann::ordered_json::array();
    // Each pair becomes a two-element array rather than an object member, so order and repeated
    // keys survive: ("a","1") given twice is written as [["a","1"],["a","1"]].
    for (const auto& [key, value] : params) line["params"].push_back({key, value});
    // Replace, not throw, on text that is not UTF-8: a player name must never stop the report.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesAnalytics::LogEvent(const std::string& name, const AnalyticsParams& params) {
    if (file_.empty() || failed_) return;
    if (!out_.is_open()) {
        std::error_code ec;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
        out_.open(file_, std::ios::app | std::ios::binary);
        if (!out_) {
            // Headless runs make a service per match; the file's problem is news only once.
            static std::set<std::string> reported;
            // insert reports whether the path was new, so a second service failing on the same
            // path stays quiet but still sets its own failed_.
            if (reported.insert(file_.string()).second)
                spdlog::error("Analytics: cannot write '{}'; events of this run are not kept",
                              file_.string());
            failed_ = true;
            return;
        }
    }
    out_ << ToJsonLine(name, params) << '\n';
    // Flushed per event, so a later crash does not lose lines still held in the stream's buffer.
    out_.flush();
}

void JsonLinesAnalytics::SetUserId(const std::string& userId) {
    spdlog::info("Analytics: user id {}", userId);
}

void JsonLinesAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    spdlog::info("Analytics: user property {} = {}", name, value);
}

std::vector<std::string> RecordingAnalytics::Names() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.name);
    return out;
}

int RecordingAnalytics::Count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
}

}  // namespace eng
