#pragma once
// The season rewards as the main screen shows them: the reward check, one second of real time,
// then the rewards dialog. The reward was paid when the season was settled (LeagueManager); the
// dialog only tells the player, so closing it any way, or never seeing it, loses nothing. Only
// closing it marks it seen: a dialog whose wait was cut short (the screen left, the game closed)
// comes again at the next offer.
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
    /// each dialog scheduled, `closed` (optional) of the player closing it.
    static void OfferLeagueRewards(InternetConnectionChecker* checker,
                                   std::function<void(const LeagueRewards&)> shown = {},
                                   std::function<void()> closed = {});
    /// Sends "event_league_rewards" ("season_id", "league_id", "position") and shows, after
    /// SHOW_DELAY_SECONDS of real time, the dialog "string_league" /
    /// "string_congratulations_dialog_league_message" with the coins and crystals and the button
    /// "string_dialog_new_level_ok_button", which closes it. The wait belongs to the dialog
    /// canvas of the active scene: leaving the scene cancels it. When the wait ends the dialog
    /// comes only if the reward is still to be seen and no dialog of it is up already (two offers
    /// that met show one). Closed any way, it marks the reward seen and then runs `closed`.
    static eng::RoutineHandle Schedule(const LeagueRewards& rewards, std::function<void()> closed = {});
};

}  // namespace sky
