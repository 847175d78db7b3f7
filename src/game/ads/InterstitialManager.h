#pragma once
// Full-screen advertisements between matches, at the pace set by the remote settings.
//
// This is the current minimal version: the pacing rule is real, but no ad service stands behind
// it yet, so an interstitial is never ready and Show() hands straight on to the next step. The
// match flow therefore never waits for an ad. The version wired to the ad mediation service
// replaces it under the same names.

#include <functional>

#include "platform/scene/Component.h"

namespace sky {

class InterstitialManager : public eng::Component {
public:
    static constexpr const char* GAMEPLAY_PLACEMENT = "GameplayPlacement";

    explicit InterstitialManager(eng::SceneObject& owner) : eng::Component(owner) {}

    /// The pace "interstitial_match_period" once an interstitial has been prepared; -1 before.
    int matchPeriod = -1;

    /// With F = "matches_before_first_interstitial" and P = "interstitial_match_period": true when
    /// totalMatchesCount >= F and (totalMatchesCount - F) is a multiple of P (P = 0: only at F).
    /// Always false while interstitials are switched off.
    bool IsNeedToShowInterstitial(int totalMatchesCount) const;
    void SetMatchPeriod(int period) { matchPeriod = period; }
    /// Asks for an interstitial to be prepared (nothing to ask yet).
    void Load();
    bool IsInterstitialReady() const { return false; }
    /// Shows the interstitial; without one ready `doOnNextAction` runs at once.
    void Show(std::function<void()> doOnOpenAction, std::function<void()> doOnNextAction);

    /// How many times Load() was asked for (runs and tests check the pacing with it).
    int LoadCount() const { return loadCount_; }

private:
    int loadCount_ = 0;
};

}  // namespace sky
