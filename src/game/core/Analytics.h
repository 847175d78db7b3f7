#pragma once
// The game's analytics reporter. Every system reports through the one process-wide instance:
//
//   sky::Analytics::Instance().Event("g_match_end", {{"duration", 45}, {"is_win", true}});
//   sky::Analytics::Instance().Screen("screen_main");
//
// Parameters keep their order. Values are sent as text; the typed constructors of
// AnalyticsParam turn them into text the same way everywhere:
//   bool   -> "true" / "false"
//   int    -> decimal ("-3")
//   float  -> shortest text that reads back to the same value, '.' as separator ("0.5", "3",
//             "1e+20"); NaN and infinities as "nan", "inf", "-inf"
//   text   -> as is.

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

/// One event parameter: a name and its value as text.
struct AnalyticsParam {
    AnalyticsParam(std::string paramName, std::string text)
        : name(std::move(paramName)), value(std::move(text)) {}
    AnalyticsParam(std::string paramName, const char* text)
        : name(std::move(paramName)), value(text ? text : "") {}
    AnalyticsParam(std::string paramName, std::string_view text) : name(std::move(paramName)), value(text) {}
    AnalyticsParam(std::string paramName, bool flag)
        : name(std::move(paramName)), value(flag ? "true" : "false") {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) AnalyticsParam(std::string paramName, T number)
        : name(std::move(paramName)), value(std::to_string(number)) {}
    AnalyticsParam(std::string paramName, double number);
    AnalyticsParam(std::string paramName, float number);

    std::string name;
    std::string value;
    bool operator==(const AnalyticsParam&) const = default;
};

using AnalyticsParams = std::vector<AnalyticsParam>;

class Analytics {
public:
    virtual ~Analytics() = default;

    virtual void Event(const std::string& name) = 0;
    virtual void Event(const std::string& name, const AnalyticsParams& params) = 0;
    /// A screen view, sent as an event of that name ("screen_main").
    virtual void Screen(const std::string& name) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;

    /// The process-wide reporter (an AnalyticsImpl unless replaced).
    static Analytics& Instance();
    /// Replaces the reporter; null puts a fresh AnalyticsImpl back (tests).
    static void SetInstance(std::unique_ptr<Analytics> analytics);
    static void ResetInstance() { SetInstance(nullptr); }
};

/// Writes every event name and each parameter to the log, then sends it through the engine's
/// analytics service (eng::Engine::Instance().Services().Analytics()).
///
/// Events are only sent while the run setting eng::OnlineServicesConfig::sendAnalytics is on
/// (the default; a debug session may switch it off); the user id is always sent.
///
/// Every "rewarded_completed" raises the stored count KEY_REWARDED_COMPLETED (also while sending
/// is off, so the count stays true), and with the new count n also sends
/// "rewarded_completed_3" when n >= 3, "rewarded_completed_5" when n >= 5 and
/// "rewarded_completed_10" when n >= 10.
class AnalyticsImpl final : public Analytics {
public:
    static constexpr std::string_view KEY_REWARDED_COMPLETED = "KEY_REWARDED_COMPLETED";
    static constexpr std::string_view REWARDED_COMPLETED = "rewarded_completed";

    void Event(const std::string& name) override { Event(name, {}); }
    void Event(const std::string& name, const AnalyticsParams& params) override;
    void Screen(const std::string& name) override { Event(name, {}); }
    void SetUserId(const std::string& userId) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

private:
    void Send(const std::string& name, const AnalyticsParams& params);
};

}  // namespace sky
