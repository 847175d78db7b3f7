#pragma once
// Start-up of the game on the current engine: what every run needs (drawing layers, resources,
// templates, scenes, the local store, the online services and the remote settings) before its
// first scene opens.

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "game/ads/AdsSettings.h"
#include "platform/services/OnlineServices.h"

namespace sky {

/// The opponent's name while no matchmaking has named one.
constexpr const char* DEFAULT_OPPONENT_NAME = "Rival";

struct GameOptions {
    /// Services and data directory; an empty data directory keeps everything in memory.
    eng::OnlineServicesConfig services;
    /// The scene the game opens: "Splash" runs the start-up as a player's start does (the
    /// command's default); any other scene opens at once after the part of it a match needs (see
    /// StartGame).
    std::string firstScene = "Gameplay";
    /// How long the start waits for the sign-in and the remote settings fetch (real seconds);
    /// a sign-in that has not answered by then goes on in the background.
    float settingsWaitSeconds = 4.0f;
    /// Open the store file of the data directory (off when the caller has set the store already).
    bool openStore = true;
    /// Where a line for the player goes when progress cannot be saved (see OpenStore).
    std::ostream* notices = &std::cerr;
    /// `--ads`; unset: the word in the data directory's "ads.txt", else simulated ads.
    std::optional<AdsMode> ads;
    /// The simulated ads close by themselves after their countdown (headless runs, the demo).
    bool adsCloseByThemselves = false;
    /// Developers: fill the embedded leaderboard with this many made-up players before the first
    /// scene (FillSampleLeaderboard); 0 leaves it alone.
    int sampleLeaderboardPlayers = 0;
};

/// Makes the store file of `dataDir` the engine's store. When the run's progress cannot be saved
/// there (the file or its folder is read-only, or it cannot be used at all), says so once on
/// `notices`: "skyrally: Progress cannot be saved: <path> is read-only".
void OpenStore(const std::filesystem::path& dataDir, std::ostream& notices);

/// The store's "Progress cannot be saved: ..." line, or empty while progress is saved.
std::string StoreSaveWarning();

/// Registers layers, resources, templates and scene builders with the current engine.
void RegisterGame();

/// Opens the store in the data directory, configures the services and the run's ads
/// (AdsSettings), and connects the shell to the online services, the leaderboard and the league
/// (ShellHooks). For "Splash" it then loads the splash, which does the start-up over its frames.
/// Any other first scene opens at once after the part of the start-up a match needs (the same
/// steps the splash takes): the ad service started, the shipped catalogues copied into the store,
/// the sign-in and the remote settings waited for (running frames) within `settingsWaitSeconds`
/// (a player still without a profile then plays on a temporary one), the leaderboard's names, the
/// daily tasks and the league. Returns false if the first scene is unknown.
bool StartGame(const GameOptions& options);

/// Creates a temporary profile when none is stored (or the stored one could not be read).
void EnsureProfile();

/// What the screens that lead to the main screen do while the game has none (the result
/// screen's exit, the leaderboard's back): the front-end closes the game.
void SetGameExitAction(std::function<void()> action);

/// The local store's file in a data directory.
std::filesystem::path StoreFile(const std::filesystem::path& dataDir);

}  // namespace sky
