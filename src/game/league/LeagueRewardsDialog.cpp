#include "game/league/LeagueRewardsDialog.h"

#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "game/league/LeagueManager.h"
#include "game/time/InternetConnectionChecker.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/SceneObject.h"

namespace sky {

void LeagueRewardsDialog::OfferLeagueRewards(InternetConnectionChecker* checker,
                                             std::function<void(const LeagueRewards&)> shown) {
    auto check = [shown](bool isConnected) {
        if (!isConnected) return;
        LeagueManager::Instance().CheckLeagueRewards([shown](const LeagueRewards& rewards) {
            Schedule(rewards);
            if (shown) shown(rewards);
        });
    };
    if (checker)
        checker->CheckInternetConnection(check);
    else
        check(true);
}

eng::RoutineHandle LeagueRewardsDialog::Schedule(const LeagueRewards& rewards) {
    Analytics::Instance().Event(
        EVENT_LEAGUE_REWARDS,
        {{"season_id", rewards.seasonId}, {"league_id", rewards.leagueId}, {"position", rewards.position}});
    eng::SceneObject& canvas = DialogHelper::DialogCanvas();
    const eng::Component* owner = canvas.GetComponent<eng::Canvas>();
    if (!owner && !canvas.Components().empty()) owner = canvas.Components().front().get();
    return eng::Sched().AfterReal(owner, SHOW_DELAY_SECONDS, [rewards] {
        DialogHelper::ShowRewardsDialog(
            LocalizationManager::GetLocalizeString("string_league"),
            LocalizationManager::GetLocalizeString("string_congratulations_dialog_league_message"),
            rewards.coins, rewards.crystals,
            LocalizationManager::GetLocalizeString("string_dialog_new_level_ok_button"), {});
    });
}

}  // namespace sky
