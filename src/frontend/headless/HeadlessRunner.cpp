/*
 * Plays matches to their end frame by frame and prints one JSON line for each, or plays back one
 * recorded match and reports whether it ran through. RunMatches builds a new engine for each
 * match, hands it the store, the clock and the ad network of the match before, and takes store and
 * clock back before it shuts the engine down. Replay sets its engine up from a recording's header
 * instead. Both go through PlayMatch, which steps a MatchDriver and the frame loop together and
 * returns either an error text or the finished line. Results go to `out`, while errors and
 * summaries go to `err`.
 */
#include "frontend/headless/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "frontend/headless/MatchDriver.h"
#include "game/bot/BotLevelManager.h"
#include "game/character/Character.h"
#include "game/control/CharacterControlType.h"
#include "game/match/Gameplay.h"
#include "game/match/MatchIsOver.h"
#include "game/match/Scoreboard.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkillManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/SimulatedAdCard.h"
#include "platform/store/KeyValueStore.h"

namespace sky::headless {

namespace {

using ordered_json = nlohmann::ordered_json;
constexpr const char* kProfileKey = "PROFILE";

/// The run's one ad network, lent to the engine of each match: like a person playing one match
/// after another, the run meets the same network, which keeps an interstitial it loaded during one
/// match for the end of the next.
class LentAds final : public eng::AdMediation {
public:
    // Holds only a reference: the engine owns and destroys this wrapper, while the network behind
    // it must outlive every engine it is lent to.
    explicit LentAds(eng::AdMediation& network) : network_(network) {}
    void Init(const std::string& appKey) override { network_.Init(appKey); }
    void OnApplicationPause(bool paused) override { network_.OnApplicationPause(paused); }
    bool IsRewardedVideoAvailable() const override { return network_.IsRewardedVideoAvailable(); }
    void ShowRewardedVideo(const std::string& placement, eng::AdCallbacks callbacks) override {
        network_.ShowRewardedVideo(placement, std::move(callbacks));
    }
    void LoadInterstitial() override { network_.LoadInterstitial(); }
    bool IsInterstitialReady() const override { return network_.IsInterstitialReady(); }
    bool IsInterstitialPlacementCapped(const std::string& placement) const override {
        return network_.IsInterstitialPlacementCapped(placement);
    }
    void ShowInterstitial(const std::string& placement, eng::AdCallbacks callbacks) override {
        network_.ShowInterstitial(placement, std::move(callbacks));
    }

private:
    eng::AdMediation& network_;
};

/// Frames a closed match may take to bring its result screen up (an interstitial on the way).
constexpr int RESULT_SCREEN_FRAME_LIMIT = 60 * eng::GameTime::kFramesPerSecond;

// When `error` is not empty the other fields keep their defaults, so callers test it first; the
// default DRAW is not a result.
struct MatchOutcome {
    ordered_json line;
    MatchResultStatus result = MatchResultStatus::DRAW;
    std::vector<RallyRecord> rallies;
    std::string error;
};

/// The values that came from the server (the remote settings file or address) in this run.
nlohmann::json ActiveServerValues() {
    nlohmann::json out = nlohmann::json::object();
    auto& service = eng::Engine::Instance().Services().RemoteSettings();
    // Walks the keys of the built-in defaults, so a server value whose key has no default is not
    // listed. Values from other sources are left out, and the text is kept as it came, without
    // parsing.
    for (const auto& [key, text] : RemoteConfigManger::BuildDefaults()) {
        const eng::RemoteValue* v = service.GetValue(key);
        if (v && v->source == eng::ValueSource::Remote) out[key] = v->text;
    }
    return out;
}

// Builds the output line. The ordered JSON type keeps the keys in the order they are assigned
// here. It reads the live scene and several singletons, so it must run before the engine is shut
// down; the level before the match has to be passed in, because the store holds only the current
// one.
ordered_json MatchLine(const MatchSetup& setup, BotLevel before, BotLevel after, const Gameplay& game,
                       const std::vector<RallyRecord>& rallies, std::int64_t frames,
                       MatchResultStatus result) {
    ordered_json j;
    j["seed"] = setup.seed;
    j["control"] = setup.control;
    j["botLevelBefore"] = std::string(ToString(before));
    j["botLevelAfter"] = std::string(ToString(after));
    const Score score = game.scoreboard ? game.scoreboard->GetScore() : Score{};
    j["score"] = ordered_json{{"left", score.leftScore}, {"right", score.rightScore}};
    j["result"] = std::string(ToString(result));
    // Who the player met: the name on the scoreboard and the bot character's skill levels.
    ordered_json opponent;
    opponent["name"] = game.scoreboard ? game.scoreboard->GetRightPlayerName() : std::string();
    if (const CharacterSkillManager* skills = game.botCharacter ? game.botCharacter->Skills() : nullptr) {
        const SkillsData& s = skills->GetSkillsData();
        opponent["skills"] = ordered_json{{"kickPower", s.KickPower},
                                          {"speed", s.Speed},
                                          {"jumpHeight", s.JumpHeight},
                                          {"energy", s.Energy},
                                          {"charisma", s.Charisma}};
    } else {
        // The key stays in the line as null when there are no skills to read, so the shape of
        // `opponent` does not change.
        opponent["skills"] = nullptr;
    }
    j["opponent"] = std::move(opponent);
    j["matchDuration"] = RemoteConfigManger::Instance().GetMatchDuration();
    j["frames"] = frames;
    ordered_json list = ordered_json::array();
    for (const auto& r : rallies) {
        // Only the kinds a side played, in a fixed order.
        auto strikes = [&r](int side) {
            ordered_json counts = ordered_json::object();
            // A count of zero ends the test in the `if`, so three strikes of one kind and none of
            // the others give an object with a single entry. Side 0 is the left player and side 1
            // the right.
            for (int kind = 0; kind < STRIKE_KINDS; ++kind)
                if (const int n = r.strikes[side][kind])
                    counts[std::string(ToString(static_cast<Strike>(kind)))] = n;
            return counts;
        };
        list.push_back(ordered_json{{"server", std::string(ToString(r.server))},
                                    {"winner", std::string(ToString(r.winner))},
                                    {"kicks", r.kicks},
                                    {"startFrame", r.startFrame},
                                    {"endFrame", r.endFrame},
                                    {"clockStart", r.clockStart},
                                    {"clockEnd", r.clockEnd},
                                    {"out", r.out},
                                    {"actions", ordered_json{{"left", strikes(0)}, {"right", strikes(1)}}}});
    }
    j["rallies"] = std::move(list);
    // What the result paid (the level-up coins apart from the match's own), and the profile after.
    if (const auto* screen = dynamic_cast<const MatchIsOver*>(game.matchIsOver); screen && screen->IsPaid()) {
        // Without a paid result screen the line has no `rewards` key at all.
        const MatchPayout& paid = screen->Payout();
        j["rewards"] =
            ordered_json{{"coins", paid.rewards.coins},           {"crystals", paid.rewards.crystals},
                         {"experience", paid.rewards.experience}, {"fans", paid.rewards.fans},
                         {"points", paid.rewards.points},         {"levelUpBonus", paid.levelUpBonus}};
    }
    const ProfileManager& profiles = ProfileManager::Instance();
    j["profile"] = ordered_json{{"level", profiles.GetLevel()}, {"experience", profiles.GetExperience()},
                                {"coins", profiles.GetCoins()}, {"crystals", profiles.GetCrystals()},
                                {"fans", profiles.GetFans()},   {"energyDrinks", profiles.GetEnergyDrinks()}};
    return j;
}

/// Runs frames until the closed match has brought up its result screen (an interstitial plays
/// on the way), within RESULT_SCREEN_FRAME_LIMIT.
void RunToResultScreen(const Gameplay& game) {
    // A null pointer or a screen of another type casts to null, and the loop below then runs no
    // frame.
    const auto* screen = dynamic_cast<const MatchIsOver*>(game.matchIsOver);
    // Reaching the limit is not an error: the function just returns, and the line is then built
    // from whatever state the match is in. These frames run without the driver's BeforeFrame and
    // AfterFrame.
    for (int i = 0; screen && !screen->IsShown() && i < RESULT_SCREEN_FRAME_LIMIT; ++i)
        eng::FrameLoop::RunFrame();
}

/// Plays one match on the current engine, whose store and seed are already set; with
/// `toResultScreen` on until its result screen is up.
MatchOutcome PlayMatch(const HeadlessOptions& options, const GameOptions& game, MatchDriver& driver,
                       bool toResultScreen) {
    MatchOutcome outcome;
    // Read before the game starts, since the stored level is read again after the match to show
    // the change.
    const BotLevel before = static_cast<BotLevel>(BotLevelManager::ReadStoredIndex());
    if (!StartGame(game)) {
        outcome.error = "the match scene could not be opened";
        return outcome;
    }
    // The breaks between rallies roughly double a match's clock time; the longest match the
    // settings allow must still fit.
    const std::int64_t maxFrames = std::max<std::int64_t>(
        options.maxFramesPerMatch, std::int64_t{4} * eng::GameTime::kFramesPerSecond *
                                       RemoteConfigManger::Instance().GetMatchDuration());
    // The limit is the larger of the two values: at, say, 60 frames per second and a duration of
    // 90, a smaller option is raised to 4 * 60 * 90 = 21600 frames.
    bool going = true;
    while (going && driver.Frames() < maxFrames) {
        // The driver works on both sides of each frame, and its answer after the frame decides
        // whether another one follows.
        driver.BeforeFrame();
        eng::FrameLoop::RunFrame();
        going = driver.AfterFrame();
    }
    // The driver's own error comes first, as it says more than the general checks below.
    if (!driver.Error().empty()) {
        outcome.error = driver.Error();
        return outcome;
    }
    Gameplay* g = driver.Probe().Game();
    if (!g) {
        outcome.error = "the match scene has no match controller";
        return outcome;
    }
    // Asks the probe rather than the frame count, so a match that finishes on the very last
    // allowed frame still counts.
    if (!driver.Probe().Finished()) {
        outcome.error = "the match did not finish within " + std::to_string(maxFrames) + " frames";
        return outcome;
    }
    // Has to come before the line is built, which reads the payout and the profile as they stand
    // at that moment.
    if (toResultScreen) RunToResultScreen(*g);
    outcome.result =
        Gameplay::GetMatchResultStatus(g->GetMatchResultData(g->status == GameplayStatus::DISCONNECT));
    const BotLevel after = static_cast<BotLevel>(BotLevelManager::ReadStoredIndex());
    outcome.rallies = driver.Probe().Rallies();
    outcome.line =
        MatchLine(driver.Setup(), before, after, *g, outcome.rallies, driver.Frames(), outcome.result);
    return outcome;
}

// Returns 2 when the recording or its header cannot be read, 1 when the match fails and 0 when it
// runs through.
int Replay(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    auto data = ReadReplay(options.replayFile, error);
    std::optional<MatchSetup> setup;
    if (data) setup = MatchSetup::FromHeader(data->header, error);
    if (!data || !setup) {
        // The file name is put in front only when the header is at fault; an error from reading
        // the file is printed as it came.
        err << "skyrally: " << (data ? options.replayFile + ": " : "") << error << '\n';
        return 2;
    }
    // Starts with no carried store and takes seed and start time from the recording, not from the
    // options.
    NewMatchEngine(setup->seed, nullptr, setup->startTimeMillis);
    RegisterGame();
    const GameOptions game = PrepareReplay(*setup, options.game);
    MatchDriver driver(*data);
    MatchOutcome outcome = PlayMatch(options, game, driver, false);
    // The outcome holds its line and error by value, so both can still be used after the shutdown.
    eng::Engine::Shutdown();
    if (!outcome.error.empty()) {
        err << "skyrally: " << options.replayFile << ": " << outcome.error << '\n';
        return 1;
    }
    out << outcome.line.dump() << '\n';
    err << "replay " << options.replayFile << ": " << data->hashes.size()
        << " seconds checked, all states match\n";
    return 0;
}

}  // namespace

// Returns 0 when all matches were played, whatever their results, and 1 at the first failure. A
// replay file takes precedence, and the options for a series of matches then play no part.
int RunMatches(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    if (!options.replayFile.empty()) return Replay(options, out, err);

    const auto startTime = std::chrono::steady_clock::now();
    // Empty for the first match; from then on it holds the store between the shutdown of one
    // engine and the creation of the next.
    std::unique_ptr<eng::KeyValueStore> carried;
    // Without a data directory the embedded online databases live in memory: they carry over
    // with the store, or the second match would find none of the player's documents.
    const bool carryDatabases =
        options.game.services.dataDir.empty() && options.game.services.servicesEndpoint.empty();
    std::unique_ptr<eng::RealtimeDatabase> carriedRealtime;
    std::unique_ptr<eng::DocumentDatabase> carriedDocuments;
    std::int64_t clock = options.startTimeMillis;
    int wins = 0, draws = 0, losses = 0, played = 0;
    std::int64_t rallyFrames = 0, rallyCount = 0;
    // Nobody watches a run's ads: the card closes by itself after its countdown, watched.
    eng::SimulatedAdMediation ads;
    {
        const AdsSettings& settings = AdsSettings::Instance();
        ads.presenter =
            eng::SimulatedAdCard::Presenter({settings.rewardedSeconds, settings.interstitialSeconds, true});
    }

    for (int m = 0; m < options.matches; ++m) {
        MatchSetup setup;
        // Seed 100 with three matches gives 100, 101 and 102. The seed alone does not repeat a
        // later match, since that one also starts from the carried store and clock.
        setup.seed = options.seed + static_cast<std::uint64_t>(m);
        setup.control = options.control;
        setup.skill = options.autopilotSkill;
        setup.startTimeMillis = clock;

        // The store and the clock carry over from match to match, as for a person playing one
        // after another.
        NewMatchEngine(setup.seed, std::move(carried), clock);
        // Done again for each new engine, before anything of the game is started on it.
        RegisterGame();
        auto& engine = eng::Engine::Instance();
        // The wrapper goes with this engine; `ads` itself is declared outside the loop and lives
        // on.
        engine.Services().SetAds(std::make_unique<LentAds>(ads));
        // Put in place before PlayMatch starts the game. The pointers are null in the first match
        // and whenever the databases are not carried.
        if (carriedRealtime) engine.Services().SetRealtime(std::move(carriedRealtime));
        if (carriedDocuments) engine.Services().SetDocuments(std::move(carriedDocuments));
        // Only the first match opens the store and sets the level, in this order, so that the
        // level lands in the opened store. Later matches keep the level that play has led to. A
        // level name that is not recognised leaves the stored one as it is.
        if (m == 0) {
            if (!options.game.services.dataDir.empty()) OpenStore(options.game.services.dataDir, err);
            if (!options.botLevel.empty())
                if (auto level = BotLevelFromString(options.botLevel))
                    engine.Store().SetInt(BotLevelManager::KEY_BOT_LEVEL, static_cast<int>(*level));
        }
        engine.Store().SetInt(std::string(CharacterControlType::KEY_CONTROL_TYPE),
                              ControlTypeFor(options.control));
        // Level and profile are captured after the store is ready and before the match can change
        // them, because a replay has to start from the state the match started from.
        setup.botLevelIndex = BotLevelManager::ReadStoredIndex();
        setup.profile = engine.Store().GetString(kProfileKey, "");

        GameOptions game = options.game;
        game.openStore = false;  // opened above or carried over from the last match
        game.adsCloseByThemselves = true;
        // Uses the seed of the run, not of the match, so the value stays the same from match to
        // match.
        if (!game.services.userIdSeed) game.services.userIdSeed = options.seed;
        const bool recordThis = !options.recordFile.empty() && m == 0;
        // Declared before the driver, which is given a pointer to it to fill during play.
        ReplayData recording;
        MatchDriver driver(setup, recordThis ? &recording : nullptr);
        MatchOutcome outcome = PlayMatch(options, game, driver, true);
        if (!outcome.error.empty()) {
            // Ends the whole run without a summary; the lines of earlier matches have already been
            // written.
            err << "skyrally: match " << (m + 1) << " (seed " << setup.seed << "): " << outcome.error << '\n';
            eng::Engine::Shutdown();
            return 1;
        }
        out << outcome.line.dump() << '\n';
        // Flushed per match, so a reader can follow a long run and finished lines are out before a
        // later match fails.
        out.flush();
        ++played;
        switch (outcome.result) {
            case MatchResultStatus::WIN:
                ++wins;
                break;
            case MatchResultStatus::DRAW:
                ++draws;
                break;
            // Any result other than a win or a draw counts as a loss.
            default:
                ++losses;
                break;
        }
        for (const auto& r : outcome.rallies) {
            // Summed in frames over the whole run and turned into seconds only in the summary: 600
            // frames over 2 rallies at 60 frames per second would be a mean of 5.00 s.
            rallyFrames += r.endFrame - r.startFrame;
            ++rallyCount;
        }
        if (recordThis) {
            // Collected after the match but before the shutdown, as the values are read from the
            // running engine's services.
            setup.settings = ActiveServerValues();
            recording.header = setup.ToHeader();
            std::string error;
            if (!WriteReplay(options.recordFile, recording, error)) {
                err << "skyrally: " << error << '\n';
                eng::Engine::Shutdown();
                return 1;
            }
        }
        // Store, databases and clock must be taken out before Shutdown ends the engine that holds
        // them.
        carried = engine.TakeStore();
        if (carryDatabases) {
            carriedRealtime = engine.Services().TakeRealtime();
            carriedDocuments = engine.Services().TakeDocuments();
        }
        // The next match begins at the engine time at which this one ended.
        clock = engine.Clock().NowMillis();
        eng::Engine::Shutdown();
    }

    // Real time for the whole run, engine setup included, from a clock that changes to the system
    // time do not affect.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
    char summary[256];
    // snprintf cuts a longer text off at the buffer's size. The two conditions avoid a division by
    // zero when no rally was played or no time was measured.
    std::snprintf(summary, sizeof summary,
                  "matches %d: %d won, %d drawn, %d lost; mean rally %.2f s over %lld rallies; %d "
                  "interstitials; %.1f matches per second\n",
                  played, wins, draws, losses,
                  rallyCount ? static_cast<double>(rallyFrames) / static_cast<double>(rallyCount) /
                                   eng::GameTime::kFramesPerSecond
                             : 0.0,
                  static_cast<long long>(rallyCount), ads.interstitialsShown,
                  seconds > 0 ? played / seconds : 0.0);
    // Goes to `err`, so that `out` carries nothing but one JSON line per match.
    err << summary;
    return 0;
}

}  // namespace sky::headless
