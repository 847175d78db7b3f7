/*
 * Takes a season reward from the league's check to a dialog on the dialog canvas. An offer goes
 * through three stages: the connection answer, the league's own check, then a scheduled wait. When
 * the wait ends, the entry is read again, because the reward may have been seen or replaced in the
 * meantime. Closing the dialog marks the reward seen first and runs the caller's callback second.
 */
#include "game/league/LeagueRewardsDialog.h"

#include <memory>

#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "game/league/LeagueManager.h"
#include "game/time/InternetConnectionChecker.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Dialog.h"

namespace sky {

namespace {

/// Alive exactly while a league rewards dialog is up: its hide action holds the token, so a
/// dialog that goes with its scene lets go of it too.
std::weak_ptr<int>& DialogUp() {
    // Held weakly on purpose: a strong reference here would keep the token alive after its dialog
    // had gone and block later ones.
    static std::weak_ptr<int> up;
    return up;
}

bool SameReward(const LeagueRewards& a, const LeagueRewards& b) {
    // The amounts need no comparing, since they follow from the league and the place.
    return a.seasonId == b.seasonId && a.leagueId == b.leagueId && a.position == b.position;
}

}  // namespace

void LeagueRewardsDialog::OfferLeagueRewards(InternetConnectionChecker* checker,
                                             std::function<void(const LeagueRewards&)> shown,
                                             std::function<void()> closed) {
    auto check = [shown, closed](bool isConnected) {
        // Offline, neither callback runs and the reward stays unseen, so a later offer can still
        // find it.
        if (!isConnected) return;
        LeagueManager::Instance().CheckLeagueRewards([shown, closed](const LeagueRewards& rewards) {
            Schedule(rewards, closed);
            if (shown) shown(rewards);
        });
    };
    if (checker)
        checker->CheckInternetConnection(check);
    else
        check(true);
}

eng::RoutineHandle LeagueRewardsDialog::Schedule(const LeagueRewards& rewards, std::function<void()> closed) {
    Analytics::Instance().Event(
        EVENT_LEAGUE_REWARDS,
        {{"season_id", rewards.seasonId}, {"league_id", rewards.leagueId}, {"position", rewards.position}});
    eng::SceneObject& canvas = DialogHelper::DialogCanvas();
    const eng::Component* owner = canvas.GetComponent<eng::Canvas>();
    // The wait is tied to a component, so a canvas object without a Canvas lends its first
    // component instead.
    if (!owner && !canvas.Components().empty()) owner = canvas.Components().front().get();
    return eng::Sched().AfterReal(owner, SHOW_DELAY_SECONDS, [rewards, closed = std::move(closed)] {
        const auto waiting = LeagueManager::Instance().GetLeagueRewardsNotSeen();
        // If two waits hold the same reward, the first dialog's token stops the second while it is
        // up, and the seen mark stops it afterwards.
        if (!waiting || !SameReward(*waiting, rewards) || !DialogUp().expired()) return;
        eng::Dialog* dialog = DialogHelper::ShowRewardsDialog(
            LocalizationManager::GetLocalizeString("string_league"),
            LocalizationManager::GetLocalizeString("string_congratulations_dialog_league_message"),
            rewards.coins, rewards.crystals,
            LocalizationManager::GetLocalizeString("string_dialog_new_level_ok_button"), {});
        if (!dialog) return;
        // The number is never read; only the token's lifetime counts.
        auto up = std::make_shared<int>(0);
        DialogUp() = up;
        // Seen as soon as the player closes it, before a scene change can cut the hide short.
        dialog->onHide = [up, rewards, closed] {
            LeagueManager::Instance().MarkLeagueRewardsSeen(rewards);
            if (closed) closed();
        };
    });
}

}  // namespace sky
