/*
 * Logs each analytics event, then hands it to the engine's service when the run setting allows;
 * numbers were already turned into text by the parameter constructors. Event goes through Send
 * first, then raises the stored count of rewarded completions and sends the milestone events. The
 * one reporter lives in a static slot that Instance fills on demand and SetInstance overwrites.
 */
#include "game/core/Analytics.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>

#include "game/core/PlayerPrefExtension.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"

namespace sky {
namespace {

// to_chars ignores the locale, so a locale with a decimal comma still gives "0.5"; std::to_string
// is only the fallback for a failed conversion.
std::string NumberText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[40];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// Kept apart from the double version because widening 0.1f first would print 0.10000000149011612
// instead of 0.1.
std::string NumberText(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[40];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::unique_ptr<Analytics>& Current() {
    static std::unique_ptr<Analytics> current;
    return current;
}

}  // namespace

AnalyticsParam::AnalyticsParam(std::string paramName, double number)
    : name(std::move(paramName)), value(NumberText(number)) {}
AnalyticsParam::AnalyticsParam(std::string paramName, float number)
    : name(std::move(paramName)), value(NumberText(number)) {}

Analytics& Analytics::Instance() {
    auto& current = Current();
    if (!current) current = std::make_unique<AnalyticsImpl>();
    return *current;
}

// The previous reporter is destroyed here, so a reference taken earlier from Instance() must not
// be used afterwards.
void Analytics::SetInstance(std::unique_ptr<Analytics> analytics) {
    Current() = std::move(analytics);
}

void AnalyticsImpl::Send(const std::string& name, const AnalyticsParams& params) {
    spdlog::info("Analytics event: {}", name);
    for (const auto& p : params) spdlog::info("Analytics event: {}: {} = {}", name, p.name, p.value);

    auto& services = eng::Engine::Instance().Services();
    if (!services.Config().sendAnalytics) return;
    eng::AnalyticsParams out;
    out.reserve(params.size());
    for (const auto& p : params) out.emplace_back(p.name, p.value);
    services.Analytics().LogEvent(name, out);
}

void AnalyticsImpl::Event(const std::string& name, const AnalyticsParams& params) {
    Send(name, params);
    if (name != REWARDED_COMPLETED) return;

    const int count = PlayerPrefExtension::GetInt(KEY_REWARDED_COMPLETED, 0) + 1;
    PlayerPrefExtension::SetInt(KEY_REWARDED_COMPLETED, count);
    // Milestones go through Send, not Event. A stored 4 becomes 5 here and sends the first two.
    if (count >= 3) Send("rewarded_completed_3", {});
    if (count >= 5) Send("rewarded_completed_5", {});
    if (count >= 10) Send("rewarded_completed_10", {});
}

void AnalyticsImpl::SetUserId(const std::string& userId) {
    spdlog::info("Analytics user id: {}", userId);
    eng::Engine::Instance().Services().Analytics().SetUserId(userId);
}

void AnalyticsImpl::SetUserProperty(const std::string& name, const std::string& value) {
    spdlog::info("Analytics user property: {} = {}", name, value);
    auto& services = eng::Engine::Instance().Services();
    if (services.Config().sendAnalytics) services.Analytics().SetUserProperty(name, value);
}

}  // namespace sky
