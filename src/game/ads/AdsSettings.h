#pragma once
// Whether this run shows advertisements at all, and how the simulated ad network behaves.
//
// "none" switches every ad off: no interstitial is loaded or shown, and no rewarded offer is
// made (the screens hide their ad buttons), whatever the remote settings say. "simulated", the
// default, shows the simulated network's placeholder card (eng::SimulatedAdCard). The choice
// comes from the command line (`--ads none|simulated`), else from the one word in the file
// "ads.txt" of the data directory, else the default.
//
//   sky::AdsSettings::Instance().mode =
//   sky::AdsSettings::ReadModeFile(dir).value_or(sky::AdsMode::SIMULATED);
//   sky::AdsSettings::Instance().StartAdService();   // as the splash screen does

#include <filesystem>
#include <optional>
#include <string_view>

namespace sky {

enum class AdsMode { NONE, SIMULATED };

class AdsSettings {
public:
    static constexpr const char* FILE_NAME = "ads.txt";
    /// The key the ad service is started with (the mediation's application key).
    static constexpr const char* APP_KEY = "5f3a9c1e7";

    /// The run's settings (one per process; they outlive engine resets, as a run does).
    static AdsSettings& Instance();
    /// Back to the defaults (tests).
    static void Reset();

    AdsMode mode = AdsMode::SIMULATED;
    /// The placeholder card closes by itself at the end of its countdown (headless match runs,
    /// the demo), instead of waiting for its close button.
    bool autoClose = false;
    /// Real seconds the card counts down before it can be closed.
    float rewardedSeconds = 5.0f;
    float interstitialSeconds = 3.0f;

    bool AdsOn() const { return mode != AdsMode::NONE; }

    /// "none" or "simulated" (any case, surrounding blanks ignored); nullopt for anything else.
    static std::optional<AdsMode> ModeFromText(std::string_view text);
    static std::string_view ToText(AdsMode mode);
    /// The mode written in <dataDir>/ads.txt. Nullopt without a data directory or file, and for
    /// a word it does not know (logged).
    static std::optional<AdsMode> ReadModeFile(const std::filesystem::path& dataDir);

    /// Starts the engine's ad service for the run: with ads on, initialises it with APP_KEY and
    /// gives the simulated network its card; with ads off, leaves it alone.
    void StartAdService() const;
};

}  // namespace sky
