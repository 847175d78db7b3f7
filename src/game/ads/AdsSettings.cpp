/*
 * Keeps the run's single set of ad settings, reads the mode from text or from a file in the data
 * directory, and starts the ad service accordingly. ReadModeFile only returns what it found; the
 * caller stores it in the instance. That has to happen before StartAdService, which reads the
 * mode, durations and autoClose at the moment it is called.
 */
#include "game/ads/AdsSettings.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/SimulatedAdCard.h"

namespace sky {

namespace {
AdsSettings& Storage() {
    static AdsSettings settings;
    return settings;
}

// The file holds one word; anything longer is not a setting.
constexpr std::streamsize MAX_FILE_BYTES = 256;
}  // namespace

AdsSettings& AdsSettings::Instance() {
    return Storage();
}

void AdsSettings::Reset() {
    // Assigns over the existing object, so references obtained from Instance stay valid and see
    // the defaults.
    Storage() = AdsSettings{};
}

std::optional<AdsMode> AdsSettings::ModeFromText(std::string_view text) {
    std::string word;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (word == "none") return AdsMode::NONE;
    if (word == "simulated") return AdsMode::SIMULATED;
    return std::nullopt;
}

std::string_view AdsSettings::ToText(AdsMode mode) {
    return mode == AdsMode::NONE ? "none" : "simulated";
}

std::optional<AdsMode> AdsSettings::ReadModeFile(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return std::nullopt;
    const std::filesystem::path file = dataDir / FILE_NAME;
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so a missing
    // file quietly gives nullopt.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text(MAX_FILE_BYTES, '\0');
    in.read(text.data(), MAX_FILE_BYTES);
    // Cuts the buffer to the bytes really read: "none" plus a newline leaves 5. The leftover zero
    // bytes are not blanks and would spoil the match.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    const auto mode = ModeFromText(text);
    if (!mode)
        spdlog::warn("{}: write \"none\" or \"simulated\"; the ads stay as they are by default",
                     file.string());
    return mode;
}

void AdsSettings::StartAdService() const {
    if (!AdsOn()) {
        spdlog::info("Ads: switched off for this run");
        return;
    }
    auto& services = eng::Engine::Instance().Services();
    // The card is set up only when the service is the simulated one, and before Init; any other
    // mediation goes straight to Init.
    if (auto* simulated = services.As<eng::SimulatedAdMediation>()) {
        eng::SimulatedAdCard::Options card;
        card.rewardedSeconds = rewardedSeconds;
        card.interstitialSeconds = interstitialSeconds;
        card.autoClose = autoClose;
        simulated->presenter = eng::SimulatedAdCard::Presenter(card);
    }
    services.Ads().Init(APP_KEY);
}

}  // namespace sky
