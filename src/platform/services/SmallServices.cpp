#include "platform/services/SmallServices.h"

#include <spdlog/spdlog.h>

#include "platform/core/Engine.h"

namespace eng {
namespace {
void Post(const std::shared_ptr<int>& alive, std::function<void()> fn) {
    Engine::Instance().MainThread().Post([alive = std::weak_ptr<int>(alive), fn = std::move(fn)] {
        if (alive.lock() && fn) fn();
    });
}
}  // namespace

void LoggedCrashReports::SetUserId(const std::string& id) {
    userId = id;
    spdlog::info("Crash reports: user id {}", id);
}

// --- ads -------------------------------------------------------------------------------------

SimulatedAdMediation::SimulatedAdMediation() = default;
SimulatedAdMediation::~SimulatedAdMediation() = default;

void SimulatedAdMediation::Init(const std::string& appKey) {
    initialized = true;
    spdlog::info("Ads (simulated): initialised{}{}", appKey.empty() ? "" : " with key ", appKey);
}

void SimulatedAdMediation::OnApplicationPause(bool isPaused) {
    paused = isPaused;
    spdlog::debug("Ads (simulated): application {}", isPaused ? "paused" : "resumed");
}

void SimulatedAdMediation::LoadInterstitial() {
    interstitialLoaded_ = initialized && fill;
}

void SimulatedAdMediation::ShowRewardedVideo(const std::string& placement, AdCallbacks callbacks) {
    Show(true, placement, std::move(callbacks));
}

void SimulatedAdMediation::ShowInterstitial(const std::string& placement, AdCallbacks callbacks) {
    Show(false, placement, std::move(callbacks));
}

void SimulatedAdMediation::Show(bool rewarded, const std::string& placement, AdCallbacks cb) {
    const char* kind = rewarded ? "rewarded video" : "interstitial";
    const bool available = rewarded ? IsRewardedVideoAvailable() : interstitialLoaded_;
    if (!available) {
        spdlog::info("Ads (simulated): {} '{}' failed with code {}", kind, placement, failureCode);
        Post(alive_, [failed = std::move(cb.failed), code = failureCode] {
            if (failed) failed(code, "no ad to show");
        });
        return;
    }
    if (rewarded)
        ++rewardedShown;
    else {
        ++interstitialsShown;
        interstitialLoaded_ = false;
    }
    const bool reward = rewarded && complete;
    spdlog::info("Ads (simulated): {} '{}' shown{}", kind, placement,
                 rewarded && !complete ? ", closed early" : "");
    Post(alive_, [cb = std::move(cb), reward] {
        if (cb.opened) cb.opened();
        if (reward && cb.rewarded) cb.rewarded();
        if (cb.closed) cb.closed();
    });
}

// --- notifications ---------------------------------------------------------------------------

LoggedNotifications::LoggedNotifications() = default;
LoggedNotifications::~LoggedNotifications() = default;

void LoggedNotifications::RequestPermission(std::function<void(bool)> done) {
    Post(alive_, [done = std::move(done), granted = permission] {
        if (done) done(granted);
    });
}

void LoggedNotifications::RegisterChannel(const NotificationChannel& channel) {
    channels[channel.id] = channel;
    spdlog::info("Notifications: channel '{}' ({})", channel.id, channel.name);
}

int LoggedNotifications::Schedule(const LocalNotification& n) {
    const int id = nextId_++;
    scheduled[id] = n;
    spdlog::info("Notifications: #{} '{}' / '{}' at {} ms on channel '{}'", id, n.title, n.text,
                 n.fireTimeMillis, n.channelId);
    return id;
}

void LoggedNotifications::Cancel(int id) {
    if (scheduled.erase(id)) spdlog::info("Notifications: #{} cancelled", id);
}

void LoggedNotifications::CancelAll() {
    scheduled.clear();
    spdlog::info("Notifications: all cancelled");
}

// --- links -----------------------------------------------------------------------------------

void LoggedLinkOpener::OpenUrl(const std::string& url) {
    opened.push_back(url);
    spdlog::info("Open link: {}", url);
}

void LoggedLinkOpener::OpenMail(const std::string& to, const std::string& subject, const std::string& body) {
    opened.push_back("mailto:" + to);
    spdlog::info("Open mail to {}: subject '{}', {} characters of text", to, subject, body.size());
}

}  // namespace eng
