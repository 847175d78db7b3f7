#pragma once
// Rewarded videos for one screen: the player asks for a video and is rewarded once it has been
// watched to its end.
//
// One offer at a time. A new ShowRewardedVideo forgets the callbacks of the offer before it, so
// an answer that comes late for an earlier offer pays nothing; and each showing completes at
// most once, however often the network reports its reward. A video closed before its end calls
// neither callback.
//
// While the video is asked for, the screen's progress view says "Loading..." (it cannot be
// cancelled). Without a connection the offer fails after 1 s of real time with the code "530";
// a video the network cannot show fails with the network's code.
//
//   rewarded.ShowRewardedVideo([&] { PayTheReward(); },
//                              [&](const std::string& code) { ShowFailure(code); });

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Component.h"

namespace sky {

class InternetConnectionChecker;
class ProgressView;

class RewardedVideoManager : public eng::Component {
public:
    static constexpr const char* PLACEMENT = "DefaultRewardedVideo";
    static constexpr const char* LOADING_TEXT = "Loading...";
    static constexpr const char* NO_CONNECTION_CODE = "530";
    /// Real seconds before an offer without a connection fails.
    static constexpr float NO_CONNECTION_DELAY = 1.0f;
    /// Real seconds after an answer before the progress view goes.
    static constexpr float HIDE_PROGRESS_DELAY = 0.01f;

    explicit RewardedVideoManager(eng::SceneObject& owner);
    ~RewardedVideoManager() override;

    /// The callbacks of the offer in progress (cleared by the next offer).
    std::function<void()> rewardedCompleted;
    std::function<void(const std::string& errorCode)> rewardedFailed;
    /// The screen's; found (or made) at start when not wired.
    InternetConnectionChecker* connectionChecker = nullptr;
    ProgressView* progressView = nullptr;

    /// Rewarded ads are on: the run shows ads and "is_ad_rewarded_enabled" is true.
    static bool IsRewardedEnabled();
    /// False while rewarded ads are off, else whether the network has a video ready.
    bool IsAvailableRewardedVideo() const;
    /// Starts an offer (see above). Does nothing while rewarded ads are off.
    void ShowRewardedVideo(std::function<void()> completed, std::function<void(const std::string&)> failed);
    /// An offer is waiting for its answer.
    bool IsWaiting() const { return waiting_; }

    void Start() override;
    void OnDestroy() override;

private:
    void FindCollaborators();
    void AskNetwork(std::uint64_t showing);
    void OnRewarded(std::uint64_t showing);
    void OnClosed(std::uint64_t showing);
    void OnFailed(std::uint64_t showing, const std::string& code);
    void HideProgressSoon();

    std::uint64_t showing_ = 0;
    bool waiting_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sky
