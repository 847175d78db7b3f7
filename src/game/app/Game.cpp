#include "game/app/Game.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <thread>

#include "game/app/ScreenPictures.h"
#include "game/app/ShellScenes.h"
#include "game/app/SplashUIController.h"
#include "game/ball/BallCourt.h"
#include "game/character/Character.h"
#include "game/control/PlayerControls.h"
#include "game/core/DialogHelper.h"
#include "game/core/SharedTypes.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyScenes.h"
#include "game/match/GameplayScene.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/progression/SkillsScene.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace sky {

std::filesystem::path StoreFile(const std::filesystem::path& dataDir) {
    return dataDir / "skyrally.db";
}

void RegisterGame() {
    layers::Install();
    RegisterBallResources();
    RegisterCharacterTemplate();
    RegisterControlResources();
    DialogHelper::RegisterTemplates();
    RegisterScreenPictures();
    RegisterGameplayResources();
    RegisterGameplayScene();
    RegisterDailyResources();
    RegisterDailyScenes();
    RegisterSkillsScene();
    RegisterShellResources();
    RegisterShellScenes();
}

void EnsureProfile() {
    ProfileManager& profiles = ProfileManager::Instance();
    const auto stored = profiles.GetProfile();
    spdlog::info("PROFILE IN PREFS: {}", stored ? RecordToText(*stored) : std::string());
    if (!stored) profiles.CreateProfile(ProfileManager::TEMPORARY_USER_ID_PREFIX);
}

void OpenStore(const std::filesystem::path& dataDir, std::ostream& notices) {
    auto store = std::make_unique<eng::SqliteKeyValueStore>(StoreFile(dataDir));
    if (!store->SaveWarning().empty()) notices << "skyrally: " << store->SaveWarning() << '\n' << std::flush;
    eng::Engine::Instance().SetStore(std::move(store));
}

std::string StoreSaveWarning() {
    const auto* store = dynamic_cast<const eng::SqliteKeyValueStore*>(&eng::Engine::Instance().Store());
    return store ? store->SaveWarning() : std::string();
}

bool StartGame(const GameOptions& options) {
    eng::Engine& engine = eng::Engine::Instance();
    if (options.openStore && !options.services.dataDir.empty())
        OpenStore(options.services.dataDir, options.notices ? *options.notices : std::cerr);
    engine.Services().Configure(options.services);
    AdsSettings& ads = AdsSettings::Instance();
    ads.mode = options.ads.value_or(
        AdsSettings::ReadModeFile(options.services.dataDir).value_or(AdsMode::SIMULATED));
    ads.autoClose = options.adsCloseByThemselves;
    if (!engine.Scenes().Has(options.firstScene)) {
        spdlog::error("No scene named '{}'", options.firstScene);
        return false;
    }

    // Until the matchmaking screen presents a found opponent, the bot plays under a name of its own.
    if (ScreenTransferData::Instance().opponentNickName.empty())
        ScreenTransferData::Instance().opponentNickName = DEFAULT_OPPONENT_NAME;

    // A normal start: the splash screen does the rest over its frames.
    if (options.firstScene == SPLASH_SCENE) {
        engine.Scenes().LoadSceneNow(SPLASH_SCENE);
        return true;
    }

    // Any other scene opens at once, with what the splash would have done for it first. Before
    // anything reads a catalogue: the profile's skin lists and the shops read the copies.
    ads.StartAdService();
    SplashUIController::CopyCatalogues();

    // Register the defaults, fetch, and wait until the fetch has ended (a file answers at once;
    // an address within its time-out).
    RemoteConfigManger& settings = RemoteConfigManger::Instance();
    settings.Init();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(options.settingsWaitSeconds * 1000.0f));
    while (!settings.IsRemoteConfigReady() && std::chrono::steady_clock::now() < deadline) {
        eng::FrameLoop::RunFrame();
        if (!settings.IsRemoteConfigReady()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!settings.IsRemoteConfigReady())
        spdlog::warn("Remote settings still pending; starting with the defaults");

    // Without the splash's sign-in, a player without a stored profile plays on a temporary one
    // (made after the settings: its first fans are one).
    EnsureProfile();

    // The profile reports its currency changes to the daily tasks, and a player without a usable
    // set gets one before any screen can report progress.
    SplashUIController::GenerateDailyTasksIfEmptyOrHasExcluded();

    engine.Scenes().LoadSceneNow(options.firstScene);
    return true;
}

}  // namespace sky
