#include "game/app/Game.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <thread>

#include "game/ads/RewardedVideoManager.h"
#include "game/app/ScreenPictures.h"
#include "game/app/ShellHooks.h"
#include "game/app/ShellScenes.h"
#include "game/app/SplashUIController.h"
#include "game/ball/BallCourt.h"
#include "game/character/Character.h"
#include "game/control/PlayerControls.h"
#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "game/core/SharedTypes.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyScenes.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/RewardedVideoHook.h"
#include "game/league/DBManagerDocuments.h"
#include "game/league/LeaderboardManager.h"
#include "game/league/LeaderboardSample.h"
#include "game/league/LeaderboardUIController.h"
#include "game/league/LeagueLeftTime.h"
#include "game/league/LeagueManager.h"
#include "game/league/LeagueRewardsDialog.h"
#include "game/league/LeagueScreenUIController.h"
#include "game/league/OnlineServicesManager.h"
#include "game/match/GameplayScene.h"
#include "game/match/MatchResultHandOff.h"
#include "game/matchmaking/MatchmakingScenes.h"
#include "game/matchmaking/PreMatchScreenUIController.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/progression/SkillsScene.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/shop/ShopScene.h"
#include "game/team/TeamScene.h"
#include "game/tutorial/TutorialScene.h"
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
    RegisterShellResources();
    RegisterShellScenes();
    RegisterShopScene();
    RegisterTeamScene();
    RegisterMatchmakingScenes();
    RegisterTutorialScene();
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

namespace {

/// Sets `hook` unless the caller has already (a test standing in for a service, say).
template <typename Hook, typename Fn>
void Connect(Hook& hook, Fn&& fn) {
    if (!hook) hook = std::forward<Fn>(fn);
}

/// Connects the shell's start-up and screens to the online services, the leaderboard and the
/// league (see ShellHooks), and the systems that hear of a finished match.
void ConnectShell(const GameOptions& options) {
    ShellHooks& hooks = ShellHooks::Instance();
    // The daily rewards' 2X and the energy dialog's video: the screen under the dialog shows it
    // with its own rewarded-video manager, or with one put on the screen for it.
    if (!RewardedVideoHook::IsSet()) {
        RewardedVideoHook::Set([](const std::string& from, RewardedVideoHook::Completed completed,
                                  RewardedVideoHook::Failed failed) {
            if (!RewardedVideoManager::IsRewardedEnabled()) {
                failed("");
                return;
            }
            eng::Scene& scene = eng::Engine::Instance().Scenes().Active();
            auto* videos = scene.Root().GetComponentInChildren<RewardedVideoManager>();
            if (!videos) videos = &scene.CreateObject("RewardedVideos").AddComponent<RewardedVideoManager>();
            spdlog::info("Rewarded video for {}", from);
            videos->ShowRewardedVideo(std::move(completed), std::move(failed));
        });
    }
    // The online-services object starts the services, signs in and then the remote settings.
    Connect(hooks.startOnlineServices, [] { OnlineServicesManager::Instance(); });
    Connect(hooks.isServicesReady, [] { return OnlineServicesManager::Instance().IsServicesReady(); });
    Connect(hooks.isUserSignedIn, [] { return OnlineServicesManager::Instance().IsUserSignedIn(); });
    Connect(hooks.continueWithoutSignIn, [] { OnlineServicesManager::Instance().ContinueWithoutSignIn(); });
    // The names matchmaking gives its opponents; the answer comes while the game goes on.
    const int samplePlayers = options.sampleLeaderboardPlayers;
    Connect(hooks.readLeaderboardNames, [samplePlayers] {
        if (samplePlayers > 0) FillSampleLeaderboard(samplePlayers);
        LeaderboardManager::Instance().GetLeaderboard([](const std::vector<LeaderboardUIEntity>& rows) {
            LeaderboardManager::Instance().SaveLeaderboardNamesToPrefs(rows);
        });
    });
    // Once signed in and set up: whatever changes the profile, the player's online document and
    // league entry hear of it; a finished match goes to the leaderboard (which waits for the
    // document's statistics) and to the league; then the league's check, not waited for.
    Connect(hooks.initLeague, [] {
        DBManagerDocuments::Instance().InstallProfileHooks();
        MatchResultHandOff& handOff = MatchResultHandOff::Instance();
        handOff.tryToUpdateLeaderboard = [] { LeaderboardManager::Instance().TryToUpdateLeaderboard(); };
        LeagueManager& league = LeagueManager::Instance();
        league.InstallProfileHooks();
        handOff.addMatchResultToLeague = [](MatchResultStatus r) {
            LeagueManager::Instance().AddMatchResultToLeague(r);
        };
        handOff.updateGoalDifference = [](int d) { LeagueManager::Instance().UpdateGoalDifference(d); };
        handOff.updateBonusPoints = [](int p) { LeagueManager::Instance().UpdateBonusPoints(p); };
        league.InitLeague();
    });
    // The main screen found a connection: a reward of the last season not seen yet is shown.
    Connect(hooks.checkLeagueReward, [](std::function<void()> closed) {
        LeagueRewardsDialog::OfferLeagueRewards(nullptr, {}, std::move(closed));
    });
    Connect(hooks.leagueSeasonEndMillis,
            []() -> std::optional<std::int64_t> { return LeagueManager::Instance().GetEndSeasonDate(); });
    Connect(hooks.setOnlineLastOnline,
            [](std::int64_t millis) { DBManagerDocuments::Instance().SetLastOnline(millis); });
    Connect(hooks.setOnlineAppVersion, [] { DBManagerDocuments::Instance().SetLastAppVersion(); });
    Connect(hooks.saveOnlineCoins, [] { DBManagerDocuments::Instance().SaveCoins(); });
    Connect(hooks.setOnlineUserName,
            [](const std::string& name) { DBManagerDocuments::Instance().SetUserName(name); });
    Connect(hooks.setLeagueUserName,
            [](const std::string& name) { LeagueManager::Instance().SetUserName(name); });
}

/// The pre-match screen's compact table: the league's table for display (after its season
/// check), every row with the player's marked, and the season's countdown.
void ConnectPreMatchLeague() {
    PreMatchLeagueSource source;
    source.table = [](std::function<void(const PreMatchLeagueTable&)> answer) {
        LeagueManager::Instance().GetTableLeague(
            [answer = std::move(answer)](const std::vector<ProfileLeague>& players) {
                PreMatchLeagueTable table;
                const auto profile = ProfileManager::Instance().GetProfile();
                if (!profile || !profile->league) {
                    answer(table);
                    return;
                }
                const LeagueManager& league = LeagueManager::Instance();
                const League current = league.GetCurrentLeague();
                table.leagueName = league.GetLeagueName(current.id);
                table.leagueIcon = current.image;
                int place = 0;
                for (const ProfileLeague& row : players)
                    table.rows.push_back(
                        {++place, row.name, row.GetTotalPoints(), row.id == profile->league->id});
                answer(table);
            });
    };
    source.seasonCountdown = [] {
        return LeagueLeftTime::Compose(LocalizationManager::GetLocalizeString("string_league_season_ends"));
    };
    PreMatchScreenUIController::SetLeagueSource(std::move(source));
}

}  // namespace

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
    ConnectShell(options);
    ConnectPreMatchLeague();

    // A normal start: the splash screen does the rest over its frames.
    if (options.firstScene == SPLASH_SCENE) {
        engine.Scenes().LoadSceneNow(SPLASH_SCENE);
        return true;
    }

    // Any other scene opens at once, with what the splash would have done for it first. Before
    // anything reads a catalogue: the profile's skin lists and the shops read the copies.
    ads.StartAdService();
    SplashUIController::CopyCatalogues();

    // The online-services object signs in and then starts the remote settings; wait until both
    // are done (embedded services within a few frames, a server within the limit).
    const ShellHooks& hooks = ShellHooks::Instance();
    hooks.startOnlineServices();
    RemoteConfigManger& settings = RemoteConfigManger::Instance();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(options.settingsWaitSeconds * 1000.0f));
    const auto started = [&] { return hooks.isUserSignedIn() && settings.IsRemoteConfigReady(); };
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
    if (!hooks.isUserSignedIn()) hooks.continueWithoutSignIn();
    if (hooks.isServicesReady()) hooks.readLeaderboardNames();

    // The profile reports its currency changes to the daily tasks, and a player without a usable
    // set gets one before any screen can report progress; then the league's start.
    SplashUIController::GenerateDailyTasksIfEmptyOrHasExcluded();
    hooks.initLeague();

    engine.Scenes().LoadSceneNow(options.firstScene);
    return true;
}

}  // namespace sky
