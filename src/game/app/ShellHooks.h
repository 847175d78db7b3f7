#pragma once
// What the shell (splash, main and settings screens) needs of systems that join the game beside
// it: sign-in and the player's online document, the league, the leaderboard, the ad service. The
// game's assembly sets each hook once its system exists (RegisterGame); until then the shell does
// without, as each line says, so the screens work before every system has landed.
//
//   sky::ShellHooks::Instance().initLeague = [] { sky::LeagueManager::Instance().InitLeague(); };

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sky {

struct ShellHooks {
    // --- start-up (splash) ---------------------------------------------------------------------
    /// Initialises the ad mediation service. Unset: the service is initialised with the game's
    /// application key.
    std::function<void()> initAds;
    /// Finds the online-services object, which starts the services, signs in and then starts the
    /// remote settings by itself. Unset: the remote settings are started here.
    std::function<void()> startOnlineServices;
    /// The services are usable. Unset: true.
    std::function<bool()> isServicesReady;
    /// The player is signed in (or plays on a temporary profile after a failed sign-in). Unset: a
    /// profile is stored (a temporary one is made once the remote settings have answered, since a
    /// new profile's first fans are a setting).
    std::function<bool()> isUserSignedIn;
    /// The splash stopped waiting for the sign-in: play on without it. Unset: a temporary profile
    /// is made when none is stored.
    std::function<void()> continueWithoutSignIn;
    /// Reads the leaderboard once and keeps its names for the opponents (services ready).
    std::function<void()> readLeaderboardNames;
    /// Starts the league check; the splash does not wait for it.
    std::function<void()> initLeague;
    /// When the current league season ends (device milliseconds), for its reminder; unset or
    /// empty: no such reminder.
    std::function<std::optional<std::int64_t>()> leagueSeasonEndMillis;

    // --- main screen ---------------------------------------------------------------------------
    /// The player's online document: "last_online" = the device time.
    std::function<void(std::int64_t millis)> setOnlineLastOnline;
    /// The player's online document: "app_version" = the running version.
    std::function<void()> setOnlineAppVersion;
    /// The player's online document: "coins" = the stored balance.
    std::function<void()> saveOnlineCoins;
    /// Looks for a league reward to show (run when the main screen finds a connection); the
    /// reward was paid when its season was settled. `closed` runs once the player has closed its
    /// dialog (never when there is none to show).
    std::function<void(std::function<void()> closed)> checkLeagueReward;

    // --- settings screen -----------------------------------------------------------------------
    /// The player's online document: "username".
    std::function<void(const std::string& name)> setOnlineUserName;
    /// The player's league entry: its name.
    std::function<void(const std::string& name)> setLeagueUserName;

    /// The hooks of the process.
    static ShellHooks& Instance();
    /// Every hook unset again (tests).
    static void Reset();
};

}  // namespace sky
