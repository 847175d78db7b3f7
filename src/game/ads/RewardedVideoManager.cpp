/*
 * Runs one rewarded-video offer at a time, first through a connection check, then through the ad
 * network. ShowRewardedVideo takes the next number from showing_, and that number travels with the
 * check, the delayed failure and the ad callbacks, so an answer to a replaced offer is recognised
 * and dropped. waiting_ is true until the first reward, close or failure, which clears it and the
 * stored callbacks. Lambdas handed to the checker and the ad service also hold a weak_ptr to
 * alive_, since they may run after OnDestroy has released it.
 */
#include "game/ads/RewardedVideoManager.h"

#include <spdlog/spdlog.h>

#include "game/ads/AdsSettings.h"
#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/ProgressView.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/InternetConnectionChecker.h"
#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/OnlineServices.h"

namespace sky {

RewardedVideoManager::RewardedVideoManager(eng::SceneObject& owner) : eng::Component(owner) {}

RewardedVideoManager::~RewardedVideoManager() = default;

bool RewardedVideoManager::IsRewardedEnabled() {
    return AdsSettings::Instance().AdsOn() && RemoteConfigManger::Instance().IsAdRewardedEnabled();
}

bool RewardedVideoManager::IsAvailableRewardedVideo() const {
    return IsRewardedEnabled() && eng::Engine::Instance().Services().Ads().IsRewardedVideoAvailable();
}

void RewardedVideoManager::Start() {
    // With ads off nothing is looked up or created here; ShowRewardedVideo repeats the lookup, so
    // ads switched on later still find their helpers.
    if (IsRewardedEnabled()) FindCollaborators();
}

void RewardedVideoManager::OnDestroy() {
    // Answers still on their way find nobody to pay.
    alive_.reset();
    rewardedCompleted = nullptr;
    rewardedFailed = nullptr;
}

// Fills only the pointers that are still null, so wired helpers stay and repeated calls change
// nothing. Each search ends by creating what it did not find, which lets ShowRewardedVideo use
// both pointers without a null check.
void RewardedVideoManager::FindCollaborators() {
    if (!connectionChecker) connectionChecker = gameObject().GetComponent<InternetConnectionChecker>();
    if (!connectionChecker)
        connectionChecker = scene().Root().GetComponentInChildren<InternetConnectionChecker>();
    if (!connectionChecker) connectionChecker = &gameObject().AddComponent<InternetConnectionChecker>();
    if (!progressView)
        if (eng::SceneObject* found = scene().Find(ProgressView::OBJECT_NAME))
            progressView = found->GetComponent<ProgressView>();
    if (!progressView) {
        eng::SceneObject& canvas = DialogHelper::DialogCanvas();
        progressView = &ProgressView::Create(canvas.GetScene(), &canvas);
    }
}

void RewardedVideoManager::ShowRewardedVideo(std::function<void()> completed,
                                             std::function<void(const std::string&)> failed) {
    // Neither callback runs on this path, so a caller that needs an answer must check
    // IsRewardedEnabled first.
    if (!IsRewardedEnabled()) {
        spdlog::info("RewardedVideoManager: rewarded ads are off; no video");
        return;
    }
    FindCollaborators();
    // The offer before this one is over for good: whatever it still hears pays nothing.
    const std::uint64_t showing = ++showing_;
    rewardedCompleted = std::move(completed);
    rewardedFailed = std::move(failed);
    waiting_ = true;
    progressView->Show(LOADING_TEXT);
    const std::weak_ptr<int> alive = alive_;
    connectionChecker->CheckInternetConnection([this, alive, showing](bool connected) {
        // The lock is tested first, so showing_ is not read once the component is gone.
        if (!alive.lock() || showing != showing_) return;
        if (connected) {
            AskNetwork(showing);
            return;
        }
        // An offer started during this delay raises showing_, and OnFailed then ignores the older
        // number.
        eng::Sched().AfterReal(this, NO_CONNECTION_DELAY,
                               [this, showing] { OnFailed(showing, NO_CONNECTION_CODE); });
    });
}

void RewardedVideoManager::AskNetwork(std::uint64_t showing) {
    const std::weak_ptr<int> alive = alive_;
    eng::AdCallbacks callbacks;
    callbacks.rewarded = [this, alive, showing] {
        if (alive.lock()) OnRewarded(showing);
    };
    callbacks.closed = [this, alive, showing] {
        if (alive.lock()) OnClosed(showing);
    };
    callbacks.failed = [this, alive, showing](const std::string& code, const std::string& description) {
        if (!alive.lock()) return;
        spdlog::info("RewardedVideoManager: the video could not be shown ({} {})", code, description);
        OnFailed(showing, code);
    };
    eng::Engine::Instance().Services().Ads().ShowRewardedVideo(PLACEMENT, std::move(callbacks));
}

void RewardedVideoManager::OnRewarded(std::uint64_t showing) {
    // With offer 2 current, a reward for offer 1 fails the first test, and a second reward for
    // offer 2 fails the other.
    if (showing != showing_ || !waiting_) {
        spdlog::info("RewardedVideoManager: a reward for a showing already answered; ignored");
        return;
    }
    waiting_ = false;
    // If the callback below starts another offer, waiting_ is true again when the delayed check
    // runs, and the view stays up.
    HideProgressSoon();
    // The callback is moved out and both fields are cleared before the call; clearing them
    // afterwards would erase the callbacks of an offer started inside it.
    auto completed = std::move(rewardedCompleted);
    rewardedCompleted = nullptr;
    rewardedFailed = nullptr;
    if (completed) completed();
}

void RewardedVideoManager::OnClosed(std::uint64_t showing) {
    Analytics::Instance().Event("rewarded_close");
    // This comes before the check because a close also follows a reward, when waiting_ is already
    // false.
    HideProgressSoon();
    if (showing != showing_ || !waiting_) return;
    // Closed before its end: no reward, and no failure either.
    waiting_ = false;
    rewardedCompleted = nullptr;
    rewardedFailed = nullptr;
}

void RewardedVideoManager::OnFailed(std::uint64_t showing, const std::string& code) {
    if (showing != showing_ || !waiting_) return;
    waiting_ = false;
    HideProgressSoon();
    auto failed = std::move(rewardedFailed);
    rewardedCompleted = nullptr;
    rewardedFailed = nullptr;
    if (failed) failed(code);
}

void RewardedVideoManager::HideProgressSoon() {
    eng::Sched().AfterReal(this, HIDE_PROGRESS_DELAY, [this] {
        // A new offer may have begun in between; its view stays.
        if (!waiting_ && progressView) progressView->Hide();
    });
}

}  // namespace sky
