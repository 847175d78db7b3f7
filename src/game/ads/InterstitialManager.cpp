/*
 * Decides when an interstitial is due, has the ad service load it, and shows it between two
 * callbacks of the match flow. Show stores both callbacks, then either goes straight to Next or
 * passes the service handlers that lead to Opened and Next. Those handlers may arrive after the
 * component is destroyed, so they check alive_, which OnDestroy releases.
 */
#include "game/ads/InterstitialManager.h"

#include <spdlog/spdlog.h>

#include "game/ads/AdsSettings.h"
#include "game/core/Analytics.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"

namespace sky {

InterstitialManager::InterstitialManager(eng::SceneObject& owner) : eng::Component(owner) {}

InterstitialManager::~InterstitialManager() = default;

bool InterstitialManager::IsInterstitialEnabled() {
    return AdsSettings::Instance().AdsOn() && RemoteConfigManger::Instance().IsAdInterstitialEnabled();
}

bool InterstitialManager::IsNeedToShowInterstitial(int totalMatchesCount) const {
    if (!IsInterstitialEnabled()) return false;
    const auto& config = RemoteConfigManger::Instance();
    const int first = config.GetMatchesBeforeFirstInterstitial();
    const int period = config.GetInterstitialMatchPeriod();
    if (totalMatchesCount < first) return false;
    // A period of zero or less must not reach the modulo below, where zero would divide by zero;
    // only the first due match counts then.
    if (period <= 0) return totalMatchesCount == first;
    // With first = 3 and period = 2, matches 3, 5 and 7 are due, while 4 leaves a remainder of 1.
    return (totalMatchesCount - first) % period == 0;
}

void InterstitialManager::Load() {
    if (!IsInterstitialEnabled()) return;
    ++loadCount_;
    eng::Engine::Instance().Services().Ads().LoadInterstitial();
}

bool InterstitialManager::IsInterstitialReady() const {
    return IsInterstitialEnabled() && eng::Engine::Instance().Services().Ads().IsInterstitialReady();
}

void InterstitialManager::SendEvent() const {
    Analytics::Instance().Event("interstitial_showed", {{"match_period", matchPeriod}});
}

void InterstitialManager::Show(std::function<void()> onOpen, std::function<void()> onNext) {
    // Stored before the checks, because the early exits run the continuation through Next.
    doOnOpenAction = std::move(onOpen);
    doOnNextAction = std::move(onNext);
    if (!IsInterstitialReady()) {
        Next();
        return;
    }
    eng::AdMediation& ads = eng::Engine::Instance().Services().Ads();
    if (ads.IsInterstitialPlacementCapped(GAMEPLAY_PLACEMENT)) {
        spdlog::info("InterstitialManager: \"{}\" is capped for now", GAMEPLAY_PLACEMENT);
        Next();
        return;
    }
    SendEvent();
    // A weak pointer lets the handlers notice destruction without prolonging the token's life;
    // each must test it before touching this.
    const std::weak_ptr<int> alive = alive_;
    eng::AdCallbacks callbacks;
    callbacks.opened = [this, alive] {
        if (alive.lock()) Opened();
    };
    callbacks.closed = [this, alive] {
        if (alive.lock()) Next();
    };
    callbacks.failed = [this, alive](const std::string& code, const std::string& description) {
        if (!alive.lock()) return;
        spdlog::info("InterstitialManager: the interstitial could not be shown ({} {})", code, description);
        Next();
    };
    ads.ShowInterstitial(GAMEPLAY_PLACEMENT, std::move(callbacks));
}

void InterstitialManager::Opened() {
    if (auto action = std::move(doOnOpenAction)) {
        // A moved-from std::function has an unspecified state, so it is cleared explicitly; a
        // repeated opened event then finds nothing to run.
        doOnOpenAction = nullptr;
        action();
    }
}

void InterstitialManager::Next() {
    // Dropping the open action first means an opened event arriving after this point does nothing.
    doOnOpenAction = nullptr;
    if (auto action = std::move(doOnNextAction)) {
        // Cleared before the call, so the action may itself call Show and its new callbacks
        // survive. No member is touched after the action returns.
        doOnNextAction = nullptr;
        action();
    }
}

void InterstitialManager::OnDestroy() {
    // Expires the weak pointers held by outstanding handlers, so a late closed or failed event no
    // longer continues the match flow.
    alive_.reset();
    doOnOpenAction = nullptr;
    doOnNextAction = nullptr;
}

}  // namespace sky
