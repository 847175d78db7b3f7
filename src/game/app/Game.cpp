#include "game/app/Game.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <thread>

#include "game/app/ScreenPictures.h"
#include "game/ball/BallCourt.h"
#include "game/character/Character.h"
#include "game/control/PlayerControls.h"
#include "game/core/DialogHelper.h"
#include "game/core/SharedTypes.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyScenes.h"
#include "game/daily/DailyTasksManager.h"
#include "game/league/DBManagerDocuments.h"
#include "game/league/LeaderboardManager.h"
#include "game/league/LeaderboardSample.h"
#include "game/league/LeaderboardUIController.h"
#include "game/league/LeagueManager.h"
#include "game/league/LeagueScreenUIController.h"
#include "game/league/OnlineServicesManager.h"
#include "game/match/GameplayScene.h"
#include "game/match/MatchResultHandOff.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/progression/SkillsScene.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/loop/GameTime.h"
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
    RegisterLeaderboardScene();
    RegisterLeagueScene();
}

void SetGameExitAction(std::function<void()> action) {
    SetGameplayExitAction(action);
    LeaderboardUIController::SetExitAction(action);
    LeagueScreenUIController::SetExitAction(std::move(action));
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
    ads.StartAdService();
    // Before anything reads a catalogue: the profile's skin lists and the shops read the copies.
    CopyShippedCatalogues();

    // As the splash screen does: the online-services object signs in and then starts the remote
    // settings; wait until both are done (embedded services within a few frames, a server within
    // the limit).
    OnlineServicesManager& online = OnlineServicesManager::Instance();
    RemoteConfigManger& settings = RemoteConfigManger::Instance();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(options.settingsWaitSeconds * 1000.0f));
    const auto started = [&] { return online.IsUserSignedIn() && settings.IsRemoteConfigReady(); };
    // The embedded services answer on this thread, a few frames on: sleeping would only slow a
    // headless run, so their wait is counted in frames (the same from run to run) and never sleeps.
    const bool answersHere =
        options.services.servicesEndpoint.empty() && options.services.remoteSettingsUrl.empty();
    const int frameLimit = static_cast<int>(options.settingsWaitSeconds * eng::GameTime::kFramesPerSecond);
    for (int frame = 0; !started(); ++frame) {
        if (answersHere ? frame >= frameLimit : std::chrono::steady_clock::now() >= deadline) break;
        eng::FrameLoop::RunFrame();
        if (!answersHere && !started()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!settings.IsRemoteConfigReady())
        spdlog::warn("Remote settings still pending; starting with the defaults");
    if (!online.IsUserSignedIn()) online.ContinueWithoutSignIn();

    // The names matchmaking gives its opponents; the answer comes while the game goes on.
    if (online.IsServicesReady())
        LeaderboardManager::Instance().GetLeaderboard([](const std::vector<LeaderboardUIEntity>& rows) {
            LeaderboardManager::Instance().SaveLeaderboardNamesToPrefs(rows);
        });
    if (options.sampleLeaderboardPlayers > 0) FillSampleLeaderboard(options.sampleLeaderboardPlayers);

    // As the splash screen does once the settings are ready: the profile reports its currency
    // changes to the daily tasks, and a player without a usable set gets one before any screen
    // can report progress.
    DailyTasksManager::Instance().InstallProfileHooks();
    // Whatever changes the profile, the player's online document hears of it.
    DBManagerDocuments::Instance().InstallProfileHooks();
    // A finished match may put the player on the leaderboard (it waits for the document's
    // statistics, which the board's entry has to match).
    MatchResultHandOff::Instance().tryToUpdateLeaderboard = [] {
        LeaderboardManager::Instance().TryToUpdateLeaderboard();
    };
    DailyTasksManager::Instance().GenerateDailyTasksIfNeeded();

    // As the splash screen does once signed in and set up: the league's start, not waited for.
    // From then on the result screen reports each match to the player's table and the worn
    // character follows into it.
    LeagueManager& league = LeagueManager::Instance();
    league.InstallProfileHooks();
    MatchResultHandOff& handOff = MatchResultHandOff::Instance();
    handOff.addMatchResultToLeague = [](MatchResultStatus r) {
        LeagueManager::Instance().AddMatchResultToLeague(r);
    };
    handOff.updateGoalDifference = [](int d) { LeagueManager::Instance().UpdateGoalDifference(d); };
    handOff.updateBonusPoints = [](int p) { LeagueManager::Instance().UpdateBonusPoints(p); };
    league.InitLeague();

    // Until the matchmaking screen presents a found opponent, the bot plays under a name of its own.
    if (ScreenTransferData::Instance().opponentNickName.empty())
        ScreenTransferData::Instance().opponentNickName = DEFAULT_OPPONENT_NAME;

    if (!engine.Scenes().Has(options.firstScene)) {
        spdlog::error("No scene named '{}'", options.firstScene);
        return false;
    }
    engine.Scenes().LoadSceneNow(options.firstScene);
    return true;
}

}  // namespace sky
