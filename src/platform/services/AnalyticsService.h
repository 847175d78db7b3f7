#pragma once
// The analytics service: named events with ordered text parameters, a user id and user
// properties. The game reports through sky::Analytics, which sends through one of these.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace eng {

using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(const std::string& name, const AnalyticsParams& params) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

/// Appends one JSON object per event to a file: {"name":"...","params":[["key","value"],...]}.
/// The user id and user properties are logged, not written. With an empty path nothing is
/// written at all (runs without a data directory).
class JsonLinesAnalytics final : public AnalyticsService {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file);

    void LogEvent(const std::string& name, const AnalyticsParams& params) override;
    void SetUserId(const std::string& userId) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    const std::filesystem::path& File() const { return file_; }
    /// The JSON line an event is written as (without the newline).
    static std::string ToJsonLine(const std::string& name, const AnalyticsParams& params);

private:
    std::filesystem::path file_;
    std::ofstream out_;
    bool failed_ = false;
};

/// Keeps everything in memory, for tests.
class RecordingAnalytics final : public AnalyticsService {
public:
    void LogEvent(const std::string& name, const AnalyticsParams& params) override {
        events.push_back({name, params});
    }
    void SetUserId(const std::string& id) override { userId = id; }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        properties[name] = value;
    }

    /// Names of the recorded events, in order.
    std::vector<std::string> Names() const;
    /// How many events of this name were recorded.
    int Count(const std::string& name) const;

    std::vector<AnalyticsEvent> events;
    std::string userId;
    std::map<std::string, std::string> properties;
};

}  // namespace eng
