#pragma once
// The season rewards as the main screen shows them: the reward check, one second of real time,
// then the rewards dialog. The reward was paid when the season was settled (LeagueManager); the
// dialog only tells the player, so closing it any way, or never seeing it, loses nothing.
//
//   sky::LeagueRewardsDialog::OfferLeagueRewards(checker);   // the main screen, at every entry

#include <functional>

#include "game/profile/ProfileLeague.h"
#include "platform/loop/Scheduler.h"

namespace sky {

class InternetConnectionChecker;

class LeagueRewardsDialog {
public:
    static constexpr float SHOW_DELAY_SECONDS = 1.0f;
    static constexpr const char* EVENT_LEAGUE_REWARDS = "event_league_rewards";

    /// With a connection (the checker's answer; no checker counts as connected): the league's
    /// reward check, and a reward it hands out is shown by Schedule. `shown` (optional) hears of
    /// each dialog scheduled.
    static void OfferLeagueRewards(InternetConnectionChecker* checker,
                                   std::function<void(const LeagueRewards&)> shown = {});
    /// Sends "event_league_rewards" ("season_id", "league_id", "position") and shows, after
    /// SHOW_DELAY_SECONDS of real time, the dialog "string_league" /
    /// "string_congratulations_dialog_league_message" with the coins and crystals and the button
    /// "string_dialog_new_level_ok_button", which closes it. The wait belongs to the dialog
    /// canvas of the active scene: leaving the scene cancels it.
    static eng::RoutineHandle Schedule(const LeagueRewards& rewards);
};

}  // namespace sky
