#pragma once
// Start-up of the game on the current engine: what every run needs (drawing layers, resources,
// templates, scenes, the local store, the online services and the remote settings) before its
// first scene opens.

#include <filesystem>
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
    /// The scene the game opens.
    std::string firstScene = "Gameplay";
    /// How long the start waits for the remote settings fetch (real seconds).
    float settingsWaitSeconds = 4.0f;
    /// Open the store file of the data directory (off when the caller has set the store already).
    bool openStore = true;
    /// Where a line for the player goes when progress cannot be saved (see OpenStore).
    std::ostream* notices = &std::cerr;
    /// `--ads`; unset: the word in the data directory's "ads.txt", else simulated ads.
    std::optional<AdsMode> ads;
    /// The simulated ads close by themselves after their countdown (headless runs, the demo).
    bool adsCloseByThemselves = false;
};

/// Makes the store file of `dataDir` the engine's store. When the run's progress cannot be saved
/// there (the file or its folder is read-only, or it cannot be used at all), says so once on
/// `notices`: "skyrally: Progress cannot be saved: <path> is read-only".
void OpenStore(const std::filesystem::path& dataDir, std::ostream& notices);

/// The store's "Progress cannot be saved: ..." line, or empty while progress is saved.
std::string StoreSaveWarning();

/// Registers layers, resources, templates and scene builders with the current engine.
void RegisterGame();

/// Opens the store in the data directory, copies the shipped catalogues into it, configures the
/// services, starts the ad service (AdsSettings), starts the remote settings and waits for them (running
/// frames, as the splash screen does), makes sure a profile exists, then loads the first scene. Returns false
/// if the first scene is unknown.
bool StartGame(const GameOptions& options);

/// Creates a temporary profile when none is stored (or the stored one could not be read).
void EnsureProfile();

/// The local store's file in a data directory.
std::filesystem::path StoreFile(const std::filesystem::path& dataDir);

}  // namespace sky
