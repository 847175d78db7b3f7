/*
 * Stands in for device services by recording requests in public fields and writing them to the
 * log. The ad simulation decides whether an ad can show, then either hands it to the presenter or
 * posts the answers to the main thread's queue. Permission answers for notifications take the same
 * queue. Both classes hold an alive_ token that pending callbacks watch through a weak pointer, so
 * answers still outstanding when the service is destroyed are dropped.
 */
#include "platform/services/SmallServices.h"

#include <spdlog/spdlog.h>

#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"

namespace eng {
namespace {
// Queues `fn` instead of calling it, so the caller's own function returns before its callback
// runs. Only a weak pointer is captured: a shared one would keep the token alive and defeat the
// check. An empty `fn` is skipped.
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

// Worked out anew on each call, so changing `fill` or going offline takes effect at once; rewarded
// videos need no load call.
bool SimulatedAdMediation::IsRewardedVideoAvailable() const {
    return initialized && fill && !Engine::Instance().Services().IsOffline();
}

void SimulatedAdMediation::LoadInterstitial() {
    // The result is stored, unlike for rewarded videos. Calling this again while offline or
    // without fill clears an interstitial that was loaded earlier.
    interstitialLoaded_ = initialized && fill && !Engine::Instance().Services().IsOffline();
}

void SimulatedAdMediation::ShowRewardedVideo(const std::string& placement, AdCallbacks callbacks) {
    Show(true, placement, std::move(callbacks));
}

void SimulatedAdMediation::ShowInterstitial(const std::string& placement, AdCallbacks callbacks) {
    Show(false, placement, std::move(callbacks));
}

void SimulatedAdMediation::Show(bool rewarded, const std::string& placement, AdCallbacks cb) {
    const char* kind = rewarded ? "rewarded video" : "interstitial";
    const bool offline = Engine::Instance().Services().IsOffline();
    // A loaded interstitial does not show while offline, but it stays loaded and can show once the
    // network is back.
    const bool available = rewarded ? IsRewardedVideoAvailable() : !offline && interstitialLoaded_;
    if (!available) {
        // Being offline takes precedence over the configured code: "530" without a network,
        // otherwise failureCode, "509" by default. A rewarded video requested before Init also
        // gets failureCode.
        const std::string code = offline ? OFFLINE_CODE : failureCode;
        spdlog::info("Ads (simulated): {} '{}' failed with code {}", kind, placement, code);
        Post(alive_, [failed = std::move(cb.failed), code, offline] {
            if (failed) failed(code, offline ? "no internet connection" : "no ad to show");
        });
        return;
    }
    if (rewarded)
        ++rewardedShown;
    else {
        ++interstitialsShown;
        // One load serves one showing; LoadInterstitial must be called again before the next.
        interstitialLoaded_ = false;
    }
    if (presenter) {
        spdlog::info("Ads (simulated): {} '{}' on the screen", kind, placement);
        // `opened` and `finished` are separate function objects that need the same callbacks, so
        // they share them through one pointer.
        auto callbacks = std::make_shared<AdCallbacks>(std::move(cb));
        const std::weak_ptr<int> alive = alive_;
        SimulatedAdShowing showing;
        showing.rewarded = rewarded;
        showing.placement = placement;
        showing.complete = complete;
        showing.opened = [alive, callbacks] {
            if (alive.lock() && callbacks->opened) callbacks->opened();
        };
        // The reward is reported before the close, so a caller that settles up in `closed` already
        // knows of it. An interstitial that ran to its end still gives no reward.
        showing.finished = [alive, callbacks, rewarded](bool watched) {
            if (!alive.lock()) return;
            if (rewarded && watched && callbacks->rewarded) callbacks->rewarded();
            if (callbacks->closed) callbacks->closed();
        };
        // In this branch nothing is posted: the callbacks run whenever the presenter calls them.
        presenter(std::move(showing));
        return;
    }
    // Fixed at the time of the request, so a later change of `complete` does not alter an answer
    // already queued.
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
    // The permission value is copied now; changing the field before the queue runs does not change
    // this answer.
    Post(alive_, [done = std::move(done), granted = permission] {
        if (done) done(granted);
    });
}

void LoggedNotifications::RegisterChannel(const NotificationChannel& channel) {
    channels[channel.id] = channel;
    spdlog::info("Notifications: channel '{}' ({})", channel.id, channel.name);
}

int LoggedNotifications::Schedule(const LocalNotification& n) {
    // Ids count up from 1, and neither cancelling function resets the counter, so an old id does
    // not come to mean a newer notification.
    const int id = nextId_++;
    scheduled[id] = n;
    spdlog::info("Notifications: #{} '{}' / '{}' at {} ms on channel '{}'", id, n.title, n.text,
                 n.fireTimeMillis, n.channelId);
    return id;
}

void LoggedNotifications::Cancel(int id) {
    // erase answers 0 for an unknown id, which then passes without a log line.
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
    // Only the length of the body is logged, and `opened` keeps just the address.
    spdlog::info("Open mail to {}: subject '{}', {} characters of text", to, subject, body.size());
}

}  // namespace eng
