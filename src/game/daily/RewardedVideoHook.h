#pragma once
// How the dialogs of this folder show a rewarded video. The ad managers live above this folder,
// so the game's assembly sets the hook once they exist:
//
//   sky::RewardedVideoHook::Set([](const std::string& from, auto onCompleted, auto onFailed) {
//       rewardedVideoManager.ShowRewardedVideo(std::move(onCompleted), std::move(onFailed));
//   });
//
// `from` names the offer ("global_energy_dialog", "daily_rewards"); the callers send the
// analytics events "rewarded_click", "rewarded_completed" and "rewarded_failed" themselves.
// While no hook is set a video is never available: every request fails at once with an empty
// error code, which the dialogs show as "no video is ready" (DialogHelper::GetMessageRewardedFailed).

#include <functional>
#include <string>

namespace sky {

class RewardedVideoHook {
public:
    using Completed = std::function<void()>;
    using Failed = std::function<void(const std::string& errorCode)>;
    using Show = std::function<void(const std::string& from, Completed onCompleted, Failed onFailed)>;

    /// Sets (or, with an empty function, clears) the process-wide hook.
    static void Set(Show show);
    static bool IsSet();
    /// Asks for a video for the offer `from`; exactly one of the callbacks runs, now or later.
    static void ShowRewardedVideo(const std::string& from, Completed onCompleted, Failed onFailed);
};

}  // namespace sky
