#pragma once
// Stand-ins the game tests share: remote settings with chosen values, and an analytics reporter
// that keeps what it was told.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Analytics.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/services/RemoteSettings.h"

namespace test {

/// Remote settings that answer the built-in defaults, with some values replaced by the test.
class FixedRemoteSettings final : public eng::RemoteSettingsService {
public:
    explicit FixedRemoteSettings(const eng::RemoteValueMap& overrides = {}) {
        for (const auto& [key, text] : sky::RemoteConfigManger::BuildDefaults())
            values_[key] = {text, eng::ValueSource::Default};
        for (const auto& [key, text] : overrides) values_[key] = {text, eng::ValueSource::Remote};
    }
    /// Replaces a value as a fetch would (getters see it at once).
    void Set(const std::string& key, const std::string& text) {
        values_[key] = {text, eng::ValueSource::Remote};
        ++generation_;
    }
    void SetDefaults(eng::RemoteValueMap, std::function<void()> done) override {
        if (done) done();
    }
    void SetOptions(const eng::RemoteSettingsOptions& options) override { options_ = options; }
    const eng::RemoteSettingsOptions& Options() const override { return options_; }
    void FetchAndActivate(std::function<void(eng::TaskOutcome)> done) override {
        // As a real service: the fetch has ended, so the settings count as ready.
        info_.anyFetchFinished = true;
        info_.status = eng::LastFetchStatus::Success;
        if (done) done(eng::TaskOutcome::Completed);
    }
    const eng::RemoteValue* GetValue(std::string_view key) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    const eng::FetchInfo& Info() const override { return info_; }
    std::uint64_t Generation() const override { return generation_; }

private:
    std::map<std::string, eng::RemoteValue, std::less<>> values_;
    eng::RemoteSettingsOptions options_;
    eng::FetchInfo info_;
    std::uint64_t generation_ = 1;
};

struct RecordedEvent {
    std::string name;
    sky::AnalyticsParams params;
};

/// Keeps every event and screen view (screens as events without parameters) in the vectors it is
/// given: with their parameters, and/or by name only.
class RecordingAnalytics final : public sky::Analytics {
public:
    explicit RecordingAnalytics(std::vector<RecordedEvent>& events) : events_(&events) {}
    explicit RecordingAnalytics(std::vector<std::string>& names) : names_(&names) {}
    RecordingAnalytics() = default;

    void Event(const std::string& name) override { Keep(name, {}); }
    void Event(const std::string& name, const sky::AnalyticsParams& params) override { Keep(name, params); }
    void Screen(const std::string& name) override { Keep(name, {}); }
    void SetUserId(const std::string&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}

private:
    void Keep(const std::string& name, const sky::AnalyticsParams& params) {
        if (events_) events_->push_back({name, params});
        if (names_) names_->push_back(name);
    }
    std::vector<RecordedEvent>* events_ = nullptr;
    std::vector<std::string>* names_ = nullptr;
};

}  // namespace test
