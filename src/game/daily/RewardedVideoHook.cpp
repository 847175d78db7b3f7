/*
 * Keeps one process-wide function for showing rewarded videos and forwards requests to it, or
 * fails them at once when it is empty.
 */
#include "game/daily/RewardedVideoHook.h"

#include <spdlog/spdlog.h>

namespace sky {

namespace {

// A function-local static is built on first use, so Set works even during static initialization.
RewardedVideoHook::Show& Current() {
    static RewardedVideoHook::Show show;
    return show;
}

}  // namespace

void RewardedVideoHook::Set(Show show) {
    Current() = std::move(show);
}

bool RewardedVideoHook::IsSet() {
    return static_cast<bool>(Current());
}

void RewardedVideoHook::ShowRewardedVideo(const std::string& from, Completed onCompleted, Failed onFailed) {
    if (Current()) {
        Current()(from, std::move(onCompleted), std::move(onFailed));
        return;
    }
    spdlog::info("RewardedVideoHook: no rewarded videos in this build ({}); the offer fails", from);
    if (onFailed) onFailed({});
}

}  // namespace sky
