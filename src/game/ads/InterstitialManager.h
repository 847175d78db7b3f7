#pragma once
// Full-screen advertisements between matches, at the pace set by the remote settings, over the
// engine's ad mediation service (in the match scene).
//
// The match asks for an interstitial when a match starts whose end is due one (Load), and shows
// it when a match ends whose count is due one and one is ready (Show). Whatever becomes of the
// showing (closed, failed, not ready, held back by the network), `doOnNextAction` runs exactly
// once, so the match flow never waits on an ad; `doOnOpenAction` runs at most once, and never
// after `doOnNextAction` (a late "opened" must not stop a game that has gone on).
//
// Everything does nothing, and IsInterstitialReady answers false, while interstitials are off:
// the run shows no ads (AdsSettings) or "is_ad_interstitial_enabled" is false.

#include <functional>
#include <memory>

#include "platform/scene/Component.h"

namespace sky {

class InterstitialManager : public eng::Component {
public:
    static constexpr const char* GAMEPLAY_PLACEMENT = "GameplayPlacement";

    explicit InterstitialManager(eng::SceneObject& owner);
    ~InterstitialManager() override;

    /// The pace "interstitial_match_period" once an interstitial has been prepared; -1 before.
    int matchPeriod = -1;
    /// The callbacks of the showing in progress.
    std::function<void()> doOnOpenAction;
    std::function<void()> doOnNextAction;

    static bool IsInterstitialEnabled();
    /// With F = "matches_before_first_interstitial" and P = "interstitial_match_period": true when
    /// totalMatchesCount >= F and (totalMatchesCount - F) is a multiple of P (P = 0: only at F).
    /// Always false while interstitials are switched off.
    bool IsNeedToShowInterstitial(int totalMatchesCount) const;
    void SetMatchPeriod(int period) { matchPeriod = period; }
    /// Asks the network to prepare an interstitial.
    void Load();
    bool IsInterstitialReady() const;
    /// Shows the interstitial of "GameplayPlacement" (see above).
    void Show(std::function<void()> doOnOpenAction, std::function<void()> doOnNextAction);
    /// "interstitial_showed" with "match_period".
    void SendEvent() const;

    /// How many times Load() asked the network (runs and tests check the pacing with it).
    int LoadCount() const { return loadCount_; }

    void OnDestroy() override;

private:
    void Opened();
    void Next();

    int loadCount_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sky
