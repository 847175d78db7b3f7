#include "game/ads/InterstitialManager.h"

#include <spdlog/spdlog.h>

#include "game/settings/RemoteConfigManger.h"

namespace sky {

bool InterstitialManager::IsNeedToShowInterstitial(int totalMatchesCount) const {
    const auto& config = RemoteConfigManger::Instance();
    if (!config.IsAdInterstitialEnabled()) return false;
    const int first = config.GetMatchesBeforeFirstInterstitial();
    const int period = config.GetInterstitialMatchPeriod();
    if (totalMatchesCount < first) return false;
    if (period <= 0) return totalMatchesCount == first;
    return (totalMatchesCount - first) % period == 0;
}

void InterstitialManager::Load() {
    if (!RemoteConfigManger::Instance().IsAdInterstitialEnabled()) return;
    ++loadCount_;
    spdlog::info("InterstitialManager: interstitial requested (no ad service yet)");
}

void InterstitialManager::Show(std::function<void()> /*doOnOpenAction*/,
                               std::function<void()> doOnNextAction) {
    if (doOnNextAction) doOnNextAction();
}

}  // namespace sky
