// Whole matches in the real headless match scene: real court, ball, characters, physics and
// scheduler on the simulated clock. The bot side is driven by a small test driver that walks the
// bot to its serve spot and serves; the player's character serves when it stands ready. Every
// serve is struck hard enough to land in the far half, so each rally is won by its server unless
// a test says otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/InterstitialManager.h"
#include "game/ball/Ball.h"
#include "game/bot/BotControlInterface.h"
#include "game/character/Character.h"
#include "game/character/ServeCountdown.h"
#include "game/control/BaseUserCharacterControl.h"
#include "game/control/ControlsHint.h"
#include "game/control/PowerBar.h"
#include "game/control/TouchView.h"
#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SharedTypes.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/match/EnergyBar.h"
#include "game/match/GameSettings.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "game/match/GameplayUIController.h"
#include "game/match/GoalImageController.h"
#include "game/match/MatchIsOver.h"
#include "game/match/MatchIsOverUIController.h"
#include "game/match/MatchStartCountdown.h"
#include "game/match/Scoreboard.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RemoteSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using sky::CharacterAction;
using sky::GameplayStatus;
using sky::Side;

// One request to play a sound, with the volume that was asked for.
struct PlayedClip {
    std::string clip;
    float volume;
};

// Audio backend that plays nothing and writes each request into a list owned by the fixture. The
// engine owns the backend but not the list, so the list has to outlive the engine; GameplayMatch
// sees to that by shutting the engine down in TearDown, before its own fields go.
class RecordingAudio final : public eng::AudioBackend {
public:
    explicit RecordingAudio(std::vector<PlayedClip>& sink) : sink_(sink) {}
    std::uint32_t Play(const std::string& clip, float volume, bool) override {
        sink_.push_back({clip, volume});
        // The list's new length serves as the handle, so handles run 1, 2, 3 and differ as long as
        // the list is not cleared.
        return static_cast<std::uint32_t>(sink_.size());
    }
    void Stop(std::uint32_t) override {}
    void SetVolume(std::uint32_t, float) override {}
    // Every sound counts as finished at once, so the game is not held up by a clip that is still
    // playing.
    bool IsPlaying(std::uint32_t) const override { return false; }

private:
    std::vector<PlayedClip>& sink_;
};

/// A bot driver that only serves: it walks the bot to its serve spot and, once there, serves.
/// It records what the match tells it.
class ServingBotDriver final : public sky::BotControlInterface {
public:
    // Cancels serves still waiting in the scheduler, whose callbacks hold this. As a field of the
    // fixture the driver is destroyed after TearDown has shut the engine down, so it asks whether
    // an engine exists before touching it.
    ~ServingBotDriver() override {
        if (eng::Engine::Exists()) eng::Engine::Instance().Sched().StopAll(this);
    }

    // Called by the match when it sets itself up. The pointers are borrowed from the scene and are
    // valid only as long as that scene; the count lets a test see that the setup ran once.
    void Init(sky::Character* b, sky::Character* player, sky::Ball* ball, sky::AIControlMode) override {
        bot = b;
        playerCharacter = player;
        matchBall = ball;
        ++initCount;
    }
    sky::BotLevel GetBotLevel() const override { return level; }
    void UpdateBotLevel(sky::MatchResultStatus result) override { levelUpdates.push_back(result); }
    void TriggerAction(float angle) override { triggers.push_back(angle); }
    void IsActive(bool value) override { active = value; }
    bool IsActive() const override { return active; }
    void StopActions() override { ++stopActions; }
    // A chain of two waits: the walk, which starts after the given delay, and then 0.3 s on the
    // spot before the strike. The tutorial stage is not used.
    void MoveToServe(std::optional<sky::TutorialStage::Stage>, float delay) override {
        if (!bot) return;
        bot->MoveToStartPositionForServe(delay, [this] {
            eng::Sched().After(this, SERVE_AFTER_ARRIVAL, [this] {
                // Asked again at the moment of the strike, because the match may have switched the
                // driver off during the wait. The power is read here too, so a change made before
                // the strike still counts.
                if (active && bot) bot->HandleAction(CharacterAction::BASE_KICK, 55.0f, servePower, false);
            });
        });
    }
    void MoveToStartPosition() override {
        if (bot) bot->MoveToPosition(bot->GetStartRoundPosition(), true, 0.2f);
    }
    // Null unless a test sets a listener, so most matches run without anyone hearing the bot's
    // level.
    sky::AILevelListener* GetAILevelListener() override { return listener; }
    void OnChangeGameplayStatus(GameplayStatus status) override { statuses.push_back(status); }

    static constexpr float SERVE_AFTER_ARRIVAL = 0.3f;
    sky::Character* bot = nullptr;
    sky::Character* playerCharacter = nullptr;
    sky::Ball* matchBall = nullptr;
    sky::BotLevel level = sky::BotLevel::MASTER;
    sky::AILevelListener* listener = nullptr;
    // Enough to reach the far half. A test that sets 0 makes the bot lose its own serves, which is
    // how a score is steered.
    float servePower = 10.0f;
    bool active = false;
    int initCount = 0;
    int stopActions = 0;
    std::vector<float> triggers;
    std::vector<sky::MatchResultStatus> levelUpdates;
    std::vector<GameplayStatus> statuses;
};

// Keeps the match levels it is told, in order, and lets round levels pass.
class RecordingLevelListener final : public sky::AILevelListener {
public:
    void ChangeRoundLevel(int) override {}
    void SetMatchLevel(int level) override { matchLevels.push_back(level); }
    std::vector<int> matchLevels;
};

// Fixture for whole matches. LoadMatch builds the scene with the serving driver in it, Step moves
// it one frame and serves for the player, and the StepUntil family waits for a status, a score or
// the result screen. Meanwhile the recorders fill events, clips, seen and servers, which the tests
// compare afterwards. Tests that depend on stored settings write them before LoadMatch, because
// the match reads them as it starts.
class GameplayMatch : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // An empty set of overrides, so matches run on the defaults unless a test replaces the
        // settings before loading its scene.
        UseRemoteSettings({});
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
        Engine().SetAudioBackend(std::make_unique<RecordingAudio>(clips));
        sky::ScreenTransferData::Reset();
        sky::ScreenTransferData::Instance().opponentNickName = "Rival";
        // As start-up does: the match counts its result into the player's profile.
        sky::ProfileManager::Instance().CreateProfile(sky::ProfileManager::TEMPORARY_USER_ID_PREFIX);
    }
    // The scene points at driver, and the backends write to clips and events. Those are fields of
    // this fixture and live until after TearDown, so ending the engine here means that it goes
    // before they do.
    void TearDown() override {
        eng::Engine::Shutdown();
        sky::Analytics::ResetInstance();
        sky::ScreenTransferData::Reset();
    }

    void UseRemoteSettings(const eng::RemoteValueMap& overrides) {
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>(overrides));
    }

    /// Builds the match scene and puts the test driver in place of the real bot drivers.
    sky::Gameplay& LoadMatch() {
        sky::RegisterGameplayScene();
        eng::Scene& scene = Engine().Scenes().LoadSceneNow(sky::GAMEPLAY_SCENE);
        // The real drivers are switched off, or they would move the bot alongside the test's own.
        // Both driver fields are then pointed at the test driver, so it is used whichever of the
        // two the settings choose. This has to happen before the first frame, in which the match
        // calls Init on its choice.
        for (const char* name : {"BotControl", "AICharacterControl"})
            if (eng::SceneObject* real = scene.Find(name)) real->SetActive(false);
        gameplay = sky::FindGameplay(scene);
        gameplay->botControl = &driver;
        gameplay->aICharacterControl = &driver;
        return *gameplay;
    }

    /// One frame; the player's character serves as soon as it stands ready to.
    void Step() {
        // The frame runs first and the serve follows, so a character that became ready in this
        // frame serves at once and the status recorded below already reflects it. The null checks
        // let a test clear gameplay, or step before the character exists.
        Frames(1);
        if (autoServe && gameplay && gameplay->playerCharacter && gameplay->playerCharacter->IsServing())
            gameplay->playerCharacter->HandleAction(CharacterAction::BASE_KICK, 55.0f, playerServePower,
                                                    false);
        RecordStatus();
    }
    /// Steps until `done` holds or `seconds` of game time have passed; whether it held.
    template <typename Pred>
    bool StepUntil(Pred done, float seconds) {
        // Time is counted in frames at 60 a second, so 5 s are 300 steps. The condition is asked
        // before each step and once more after the last: if it already holds, no frame passes, and
        // one met in the very last frame still counts.
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void StepSeconds(float seconds) {
        // A condition that is never met uses up every frame, while serving and status recording go
        // on as in any other wait.
        StepUntil([] { return false; }, seconds);
    }
    bool StepUntilStatus(GameplayStatus status, float seconds = 30.0f) {
        // Looks once per frame, so a status that is entered and left within one frame goes
        // unnoticed. MATCH_START is one of these; wait for PRE_ROUND instead.
        return StepUntil([&] { return gameplay->status == status; }, seconds);
    }
    // Points played by both sides together, which is also what decides who serves next.
    int Points() const {
        return gameplay->scoreboard->score.leftScore + gameplay->scoreboard->score.rightScore;
    }
    bool StepUntilPoints(int points, float seconds = 60.0f) {
        return StepUntil([&] { return Points() >= points; }, seconds);
    }
    bool StepUntilResult(float seconds = 10.0f) {
        return StepUntil([&] { return ResultScreen().IsShown(); }, seconds);
    }
    /// Lets the scoreboard's time run out now.
    void RunClockOut() { gameplay->scoreboard->currentTime = 0; }

    void RecordStatus() {
        if (!gameplay) return;
        // Repeats are dropped, so seen is the order of statuses and not one entry per frame.
        if (seen.empty() || seen.back() != gameplay->status) seen.push_back(gameplay->status);
        // Notes the server only on the frame a round begins, giving one entry per round however
        // long the round waits for its serve.
        if (gameplay->status == GameplayStatus::ROUND_START && lastStatus != GameplayStatus::ROUND_START)
            servers.push_back(gameplay->GetServesSide());
        lastStatus = gameplay->status;
    }

    int CountEvents(const std::string& name) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
    }
    // First event of that name, or null. The pointer leads into events and goes stale as soon as
    // another event makes the list grow, so read it before stepping on.
    const test::RecordedEvent* FindEvent(const std::string& name) const {
        for (const auto& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }
    /// Event names from the first `first` on.
    std::vector<std::string> EventNamesFrom(const std::string& first) const {
        std::vector<std::string> names;
        bool on = false;
        for (const auto& e : events) {
            // Once the name has been met the flag stays set, so the result holds that event and
            // everything after it, related or not. Tests use this to pin down both the order and
            // the absence of extra events.
            on = on || e.name == first;
            if (on) names.push_back(e.name);
        }
        return names;
    }
    int CountClips(const std::string& clip) const {
        return static_cast<int>(
            std::count_if(clips.begin(), clips.end(), [&](const auto& c) { return c.clip == clip; }));
    }
    // Looks the screen up in the active scene on each call and expects to find it, so call it only
    // while a match scene is active. The screen is there from the start; IsShown tells whether the
    // result is up.
    sky::MatchIsOver& ResultScreen() const {
        return *eng::Engine::Instance()
                    .Scenes()
                    .Active()
                    .Find("MatchIsOverScreen")
                    ->GetComponent<sky::MatchIsOver>();
    }
    /// Leaves through the settings panel: the exit button, then "yes" in the dialog.
    void ConfirmExitThroughPanel() {
        gameplay->gameplayUIController->OnSettingsClick();
        auto* settings = gameplay->gameplayUIController->gameSettings;
        // A failed assertion here leaves only this helper, not the test that called it. The caller
        // therefore checks for DISCONNECT itself before it goes on.
        ASSERT_TRUE(settings->IsShown());
        settings->exitButton->Click();
        eng::SceneObject* yes = Engine().Scenes().Active().Find("PositiveButton");
        ASSERT_NE(yes, nullptr) << "the leave dialog asks first";
        yes->GetComponent<eng::Button>()->Click();
        // The dialog hides before it runs its action.
        StepUntil([&] { return gameplay->status == GameplayStatus::DISCONNECT; }, 2.0f);
    }
    std::vector<GameplayStatus> StatusesAfter(GameplayStatus status) const {
        // What followed the first time the status was seen. Empty means that it was the last one,
        // but also that it was not seen at all, so tests make sure of the status first.
        const auto it = std::find(seen.begin(), seen.end(), status);
        return it == seen.end() ? std::vector<GameplayStatus>{}
                                : std::vector<GameplayStatus>(it + 1, seen.end());
    }

    // This list and clips are filled through references held by the recorders, so they must not be
    // replaced by other objects during a test.
    std::vector<test::RecordedEvent> events;
    std::vector<PlayedClip> clips;
    ServingBotDriver driver;
    // Borrowed from the loaded scene. Set it to null before that scene is left, since Step and
    // RecordStatus would otherwise read a destroyed object.
    sky::Gameplay* gameplay = nullptr;
    std::vector<GameplayStatus> seen;
    std::vector<Side> servers;
    GameplayStatus lastStatus = GameplayStatus::UNKHOWN;
    // Off in tests about the serve countdown, the controls card or the charge, where a serve from
    // Step would cut short what is being watched.
    bool autoServe = true;
    float playerServePower = 10.0f;
};

// --- scene start and the start of the match --------------------------------------------------------

TEST_F(GameplayMatch, SceneStartSetsUpAndCharactersHearPreRoundFirst) {
    // A count other than zero, so that the reset at scene start can be seen. The check further
    // down reads it with -1 as the fallback, which tells a stored 0 from a missing key.
    sky::PlayerPrefExtension::SetInt(sky::Gameplay::KEY_BICYCLE_GOAL_COUNT, 4);
    RecordingLevelListener listener;
    driver.listener = &listener;
    sky::Profile profile;
    profile.username = "Alex";
    profile.statistics.wins = 2;
    // Saved before the scene loads: the scoreboard takes the name from the profile and the bot's
    // match level is worked out from its wins.
    sky::ProfileManager::Instance().SaveProfile(profile);

    LoadMatch();
    Step();

    EXPECT_EQ(events.front().name, "screen_gameplay");
    EXPECT_TRUE(sky::PlayerPrefExtension::GetBool(sky::Gameplay::KEY_IS_MATCH_PLAYED, false));
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::Gameplay::KEY_BICYCLE_GOAL_COUNT, -1), 0);
    // The stock is 20 while nothing is spent, as the test of the older bot shows, so entering this
    // match cost 5.
    EXPECT_EQ(sky::GlobalEnergyManager::Instance().GetCharacterGlobalEnergy().currentEnergy, 15);
    EXPECT_EQ(gameplay->scoreboard->GetLeftPlayerName(), "Alex");
    EXPECT_EQ(gameplay->scoreboard->GetRightPlayerName(), "Rival");

    ASSERT_EQ(gameplay->characters.size(), 2u);
    EXPECT_EQ(gameplay->characters[0], gameplay->playerCharacter);
    EXPECT_EQ(gameplay->playerCharacter->side, Side::LEFT);
    EXPECT_EQ(gameplay->playerCharacter->control, sky::Control::USER);
    EXPECT_EQ(gameplay->botCharacter->side, Side::RIGHT);
    EXPECT_EQ(gameplay->botCharacter->control, sky::Control::AI);
    EXPECT_TRUE(gameplay->botCharacter->gameObject().FacingBack());
    EXPECT_FALSE(gameplay->playerCharacter->gameObject().FacingBack());
    EXPECT_EQ(gameplay->playerCharacter->energyBar, gameplay->energyLeft);
    EXPECT_EQ(gameplay->botCharacter->energyBar, gameplay->energyRight);
    EXPECT_EQ(driver.initCount, 1);
    EXPECT_EQ(driver.bot, gameplay->botCharacter);
    EXPECT_EQ(driver.matchBall, gameplay->ball);
    EXPECT_TRUE(driver.active);
    ASSERT_NE(gameplay->userCharacterControl, nullptr);
    EXPECT_EQ(gameplay->userCharacterControl->character, gameplay->playerCharacter);
    EXPECT_NEAR(gameplay->playerCharacter->X(), -800.0f, 1.0f);
    EXPECT_NEAR(gameplay->botCharacter->X(), 800.0f, 1.0f);
    EXPECT_EQ(gameplay->ball->gameObject().name, "Ball");
    EXPECT_FALSE(gameplay->ball->gameObject().ActiveSelf()) << "the ball waits for the first round";
    EXPECT_FLOAT_EQ(gameplay->topWall->LocalPosition().y, gameplay->ground->LocalPosition().y + 820.0f);
    EXPECT_FLOAT_EQ(gameplay->scoreboard->gameObject().LocalPosition().y,
                    gameplay->topWall->LocalPosition().y - 60.0f);
    EXPECT_FALSE(gameplay->botLevel->gameObject().ActiveSelf());
    EXPECT_EQ(gameplay->botLevel->text, "MASTER");
    EXPECT_EQ(gameplay->status, GameplayStatus::COUNTDOWN) << "the first frame starts the countdown";
    EXPECT_FALSE(gameplay->ui->ActiveSelf()) << "the match interface waits for the countdown";

    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    // MATCH_START runs the whole of PRE_ROUND inside its own actions: the notifications of the
    // inner status come first, and the match is left in PRE_ROUND.
    const std::vector<GameplayStatus> expected{GameplayStatus::COUNTDOWN, GameplayStatus::PRE_ROUND,
                                               GameplayStatus::MATCH_START};
    EXPECT_EQ(driver.statuses, expected);
    EXPECT_TRUE(gameplay->ui->ActiveSelf());
    EXPECT_TRUE(gameplay->playerCharacter->isEnergySystemActive) << "the characters heard MATCH_START";
    EXPECT_EQ(gameplay->playerCharacter->ball, gameplay->ball);
    // Two wins are 6 points at 3 each; ten times that is 60, and 60 / 7 rounds down to 8.
    EXPECT_EQ(listener.matchLevels, std::vector<int>{8}) << "2 wins: (60 / 7) = 8";
    EXPECT_EQ(CountEvents("g_match_start"), 1);
    EXPECT_EQ(gameplay->scoreboard->scoreView->text, "0:0");
}

// A stored control type, the tag of the driver it must pick and whether that driver charges its
// kicks.
struct ControlCase {
    const char* name;
    int type;
    const char* tag;
    bool powerEnabled;
};

class GameplayControlChoice : public GameplayMatch, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(GameplayControlChoice, StoredTypePicksAndSwitchesOnOneDriver) {
    // Types 1 and 2 lead to the same buttons driver and differ only in whether power can be
    // charged, so the tag alone would not tell them apart.
    sky::PlayerPrefExtension::SetInt("KEY_CONTROL_TYPE", GetParam().type);
    LoadMatch();
    Step();
    eng::SceneObject* chosen = Engine().Scenes().Active().FindWithTag(GetParam().tag);
    ASSERT_NE(chosen, nullptr);
    ASSERT_EQ(gameplay->userCharacterControl, chosen->GetComponent<sky::BaseUserCharacterControl>());
    EXPECT_TRUE(gameplay->userCharacterControl->isActive);
    EXPECT_EQ(gameplay->userCharacterControl->isPowerEnable, GetParam().powerEnabled);
}

INSTANTIATE_TEST_SUITE_P(Types, GameplayControlChoice,
                         ::testing::Values(ControlCase{"Swipe", 0, "SwipeCharacterControl", true},
                                           ControlCase{"ChargingButtons", 1, "ButtonsCharacterControl", true},
                                           ControlCase{"FixedButtons", 2, "ButtonsCharacterControl", false}),
                         [](const auto& test) { return std::string(test.param.name); });

// --- rounds ----------------------------------------------------------------------------------------

TEST_F(GameplayMatch, ServesGoLeftThenTwiceEachSide) {
    LoadMatch();
    // Eight rounds begin after 0 to 7 points. The left side serves at 0, the right at 1 and 2, the
    // left at 3 and 4, the right at 5 and 6, and the left again at 7.
    ASSERT_TRUE(StepUntil([&] { return servers.size() >= 8; }, 60.0f));
    const std::vector<Side> expected{Side::LEFT, Side::RIGHT, Side::RIGHT, Side::LEFT,
                                     Side::LEFT, Side::RIGHT, Side::RIGHT, Side::LEFT};
    EXPECT_EQ(std::vector<Side>(servers.begin(), servers.begin() + 8), expected);
}

TEST(GameplayServeOrder, TheServerFollowsThePointsPlayedWhoeverWonThem) {
    // Uneven splits: only the number of points played decides.
    struct Case {
        int left, right;
        Side server;
    };
    const Case cases[] = {{0, 0, Side::LEFT}, {0, 1, Side::RIGHT}, {2, 0, Side::RIGHT}, {0, 3, Side::LEFT},
                          {4, 0, Side::LEFT}, {1, 4, Side::RIGHT}, {6, 0, Side::RIGHT}, {7, 0, Side::LEFT},
                          {4, 4, Side::LEFT}, {9, 0, Side::RIGHT}};
    // There is no fixture here, so the test starts and ends its own engine. No frame is run
    // either: GetServesSide needs just the scoreboard, which is wired by hand below.
    eng::Engine::Reset();
    eng::SceneObject& object = eng::Engine::Instance().Scenes().Active().CreateObject("Gameplay");
    auto& gameplay = object.AddComponent<sky::Gameplay>();
    auto& board = object.AddComponent<sky::Scoreboard>();
    gameplay.scoreboard = &board;
    // The server changes after the first point and then after every second one. So 4:4, with 8
    // points played, still belongs to the left side, and 9:0 goes to the right.
    for (const Case& c : cases) {
        board.score = {c.left, c.right};
        EXPECT_EQ(gameplay.GetServesSide(), c.server) << c.left << ":" << c.right;
    }
    eng::Engine::Shutdown();
}

TEST_F(GameplayMatch, TheClockRunsOnlyDuringRalliesAndInWholeSeconds) {
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    // Frames and clock readings at both ends of one rally; the end values stay 0 until the rally
    // is over.
    struct Rally {
        int startFrame = 0, endFrame = 0, startTime = 0, endTime = 0;
    };
    std::vector<Rally> rallies;
    int previousTime = gameplay->scoreboard->currentTime;
    GameplayStatus previousStatus = gameplay->status;
    int frame = 0;
    // The second condition keeps going until the fourth rally has ended, as its end would
    // otherwise still be 0 in the checks below.
    while (rallies.size() < 4 || previousStatus == GameplayStatus::ROUND_IN_PROGRESS) {
        ASSERT_LT(frame, 60 * 60) << "four rallies within a minute";
        Step();
        ++frame;
        const int now = gameplay->scoreboard->currentTime;
        const bool rally = gameplay->status == GameplayStatus::ROUND_IN_PROGRESS;
        // The starting time is the reading from the frame before, so a second taken off in the
        // rally's first frame is charged to the rally.
        if (rally && previousStatus != GameplayStatus::ROUND_IN_PROGRESS)
            rallies.push_back({frame, 0, previousTime, 0});
        if (!rally && previousStatus == GameplayStatus::ROUND_IN_PROGRESS) {
            rallies.back().endFrame = frame;
            rallies.back().endTime = now;
        }
        // Both this frame and the last must lie outside a rally. On the frame where a rally ends
        // the clock may still have moved, and that belongs to the rally.
        if (!rally && previousStatus != GameplayStatus::ROUND_IN_PROGRESS) {
            EXPECT_EQ(now, previousTime) << "the clock stood still between rallies (frame " << frame << ")";
        }
        previousTime = now;
        previousStatus = gameplay->status;
    }
    for (const Rally& r : rallies) {
        // Each rally costs its whole seconds (the frame of the serve and the point may shift the
        // measured length by one frame).
        const float seconds = static_cast<float>(r.endFrame - r.startFrame) / 60.0f;
        const int cost = r.startTime - r.endTime;
        // Whole seconds with a frame of slack either way. A rally of 100 frames must cost exactly
        // 1; one of 120 frames may cost 1 or 2, because it ends right on the boundary.
        EXPECT_GE(cost, static_cast<int>(seconds - 1.0f / 60.0f)) << seconds << " s";
        EXPECT_LE(cost, static_cast<int>(seconds + 1.0f / 60.0f)) << seconds << " s";
    }
}

TEST_F(GameplayMatch, ClockOutMidRallyEndsTheMatchAndTheLandingScoresNone) {
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::ROUND_IN_PROGRESS, 15.0f));
    // One second left at the serve: it runs out while the ball is still up.
    gameplay->scoreboard->currentTime = 1;
    // Three seconds are plenty for the single second left, and the next line proves that the
    // clock, not a landing, ended the match.
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::MATCH_END, 3.0f));
    ASSERT_TRUE(gameplay->ball->moveState.has_value()) << "the serve is still in the air";
    // Kept so that the landing, which comes after the end, can be shown to leave the score alone.
    const sky::Score atEnd = gameplay->scoreboard->score;

    // The test waits for the real landing; without it the checks below would pass simply because
    // the ball had not come down yet.
    ASSERT_TRUE(StepUntil([&] { return gameplay->ball->state == sky::Ball::State::UNPLAYABLE; }, 4.0f))
        << "the ball did land";
    EXPECT_EQ(gameplay->scoreboard->score, atEnd);
    EXPECT_EQ(atEnd, (sky::Score{0, 0}));
    EXPECT_TRUE(StatusesAfter(GameplayStatus::MATCH_END).empty());
    EXPECT_FALSE(gameplay->goalImageController->IsShown());
    EXPECT_EQ(CountClips(sky::Gameplay::WHISTLE_SOUND), 0) << "no point, no whistle";
}

TEST_F(GameplayMatch, EveryPointWhistlesAndOnlyThePlayersPointsAreCheered) {
    // Both serve long: the player wins the first point, the bot the second.
    LoadMatch();
    ASSERT_TRUE(StepUntilPoints(1));
    EXPECT_EQ(gameplay->scoreboard->score, (sky::Score{1, 0}));
    EXPECT_EQ(CountClips(sky::Gameplay::WHISTLE_SOUND), 1);
    EXPECT_EQ(CountClips(sky::Gameplay::CHEER_SOUND), 1);
    EXPECT_EQ(driver.stopActions, 1);
    // Gives the goal picture a moment to appear, since the score already changes in the frame of
    // the point.
    StepSeconds(0.2f);
    EXPECT_EQ(gameplay->goalImageController->ShownPicture(), "ui/Gameplay/goal");

    ASSERT_TRUE(StepUntilPoints(2));
    EXPECT_EQ(gameplay->scoreboard->score, (sky::Score{1, 1}));
    EXPECT_EQ(CountClips(sky::Gameplay::WHISTLE_SOUND), 2);
    EXPECT_EQ(CountClips(sky::Gameplay::CHEER_SOUND), 1);
    StepSeconds(0.2f);
    EXPECT_EQ(gameplay->goalImageController->ShownPicture(), "ui/Gameplay/goal_fall");
    // Goes through everything played, so the volume is checked for both whistles as well as for
    // the one cheer.
    for (const PlayedClip& c : clips) {
        if (c.clip == sky::Gameplay::WHISTLE_SOUND) {
            EXPECT_FLOAT_EQ(c.volume, 0.15f);
        }
        if (c.clip == sky::Gameplay::CHEER_SOUND) {
            EXPECT_FLOAT_EQ(c.volume, 0.3f);
        }
    }
}

TEST_F(GameplayMatch, PlayersKickTriggersTheBotAndResetsRoundActions) {
    LoadMatch();
    ASSERT_TRUE(StepUntil([&] { return !driver.triggers.empty(); }, 15.0f)) << "the player's serve is a kick";
    // The angle passed on is the one Step serves with, so the bot is told about the kick as it was
    // really struck.
    EXPECT_FLOAT_EQ(driver.triggers.front(), 55.0f);
    EXPECT_FALSE(gameplay->playerCharacter->lastKickAction.has_value());
    // The bot's own serve does not trigger the bot.
    const std::size_t afterPlayerServe = driver.triggers.size();
    ASSERT_TRUE(StepUntilPoints(2));
    EXPECT_EQ(driver.triggers.size(), afterPlayerServe) << "the second point was the bot's serve";
}

// A last kick and the side that gets the point from it. The powerful flag has three states, and
// only a set, true one on a jump kick by the player makes a bicycle; counted is the stored number
// expected afterwards.
struct BicycleCase {
    const char* name;
    Side lastTouch;
    Side pointTo;
    CharacterAction action;
    std::optional<bool> powerful;
    int counted;
};

class GameplayBicycleGoal : public GameplayMatch, public ::testing::WithParamInterface<BicycleCase> {};

TEST_P(GameplayBicycleGoal, OnlyThePlayersOwnBicycleCounts) {
    const BicycleCase& c = GetParam();
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::ROUND_IN_PROGRESS, 15.0f));
    // A real kick and a real landing: the ball lands on the half that gives the point to c.pointTo.
    sky::Ball& ball = *gameplay->ball;
    // The side on whose half the ball lands loses the point, and the left side defends the
    // negative half. So x = 300 scores for the left and x = -300 for the right.
    const float landingX = c.pointTo == Side::LEFT ? 300.0f : -300.0f;
    ball.gameObject().SetLocalPosition({landingX, ball.GroundY() + 40.0f});
    ball.KickWithVelocity(1.0f, 45.0f, c.lastTouch, false, c.action, c.powerful);
    // The fall is reported directly after the kick, so no character can touch the ball in between
    // and change who kicked last. The whole reaction, up to ROUND_END, happens inside this call.
    ball.HandleBallFall(landingX);
    ASSERT_EQ(gameplay->scoreboard->GetWinner(), c.pointTo);
    // Scene start has set the count to 0, so the number read here comes from this one point.
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::Gameplay::KEY_BICYCLE_GOAL_COUNT, 0), c.counted);
    EXPECT_EQ(gameplay->status, GameplayStatus::ROUND_END);
}

INSTANTIATE_TEST_SUITE_P(Kicks, GameplayBicycleGoal,
                         ::testing::Values(BicycleCase{"PlayersBicycle", Side::LEFT, Side::LEFT,
                                                       CharacterAction::BASE_JUMP_KICK, true, 1},
                                           BicycleCase{"BotsBicycleGaveThePoint", Side::RIGHT, Side::LEFT,
                                                       CharacterAction::BASE_JUMP_KICK, true, 0},
                                           BicycleCase{"BotsBicycleScored", Side::RIGHT, Side::RIGHT,
                                                       CharacterAction::BASE_JUMP_KICK, true, 0},
                                           BicycleCase{"PlayersHeader", Side::LEFT, Side::LEFT,
                                                       CharacterAction::BASE_JUMP_KICK, false, 0},
                                           BicycleCase{"PlayersUnflaggedJumpKick", Side::LEFT, Side::LEFT,
                                                       CharacterAction::BASE_JUMP_KICK, std::nullopt, 0},
                                           BicycleCase{"PlayersPowerfulGroundKick", Side::LEFT, Side::LEFT,
                                                       CharacterAction::BASE_KICK, true, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GameplayMatch, APointOutsideARallyIsIgnored) {
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    // The call is made just as a landing would make it, but between rallies. Both the score and
    // the status must stay as they are, or one landing could count twice.
    gameplay->OnScoring(Side::LEFT, 300.0f, std::nullopt, CharacterAction::BASE_KICK, false);
    EXPECT_EQ(gameplay->scoreboard->score, (sky::Score{0, 0}));
    EXPECT_EQ(gameplay->status, GameplayStatus::PRE_ROUND);
}

// --- the end on the clock --------------------------------------------------------------------------

struct EndingCase {
    const char* name;
    // A serve of 0 loses the point to the other side and one of 10 wins it. With the player
    // serving first and the bot second, the two powers settle the score after two points.
    float playerServePower;
    float botServePower;
    sky::Score score;
    sky::MatchResultStatus result;
    CharacterAction playerAction;
    CharacterAction botAction;
};

class GameplayEnding : public GameplayMatch, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(GameplayEnding, TheClockEndsTheMatchWithPosesCheerAndResult) {
    const EndingCase& c = GetParam();
    playerServePower = c.playerServePower;
    driver.servePower = c.botServePower;
    // Starts from the opposite of what the match should store, so the check further down fails if
    // the match does not write it.
    sky::ScreenTransferData::Instance().isLastMatchWon = c.result != sky::MatchResultStatus::WIN;
    LoadMatch();
    ASSERT_TRUE(StepUntilPoints(2));
    // Past the point and not yet in a rally: the score is settled, and cheers for points have
    // already been played before they are counted.
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 3.0f));
    ASSERT_EQ(gameplay->scoreboard->score, c.score);
    // The player's points were cheered too. Taking the difference leaves only the cheer that
    // belongs to the end of the match.
    const int cheersBefore = CountClips(sky::Gameplay::CHEER_SOUND);

    RunClockOut();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::MATCH_END, 1.0f));
    // One more frame lets the characters take up their poses for the end.
    Step();
    EXPECT_EQ(gameplay->playerCharacter->currentAction, c.playerAction);
    EXPECT_EQ(gameplay->botCharacter->currentAction, c.botAction);
    EXPECT_EQ(CountClips(sky::Gameplay::CHEER_SOUND) - cheersBefore,
              c.result == sky::MatchResultStatus::WIN ? 1 : 0);
    EXPECT_EQ(sky::ScreenTransferData::Instance().isLastMatchWon, c.result == sky::MatchResultStatus::WIN);
    EXPECT_EQ(driver.levelUpdates, std::vector<sky::MatchResultStatus>{c.result});
    EXPECT_FALSE(gameplay->ui->ActiveSelf());
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::Gameplay::KEY_PLAYED_MATCHES_COUNT, 0), 1);
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::Gameplay::KEY_NEW_BOT_PLAYED_MATCHES_COUNT, 0), 1);
    // Stored with the counters at the end, not seconds later by the result screen.
    EXPECT_EQ(sky::ProfileManager::Instance().GetProfileStats().GetTotalMatches(), 1);

    // The banner after a second, the result 2.5 s later.
    StepSeconds(1.1f);
    EXPECT_TRUE(gameplay->matchIsOverController->IsShown());
    EXPECT_FALSE(ResultScreen().IsShown());
    // The banner came 1 s after the end and the result is due at 3.5 s. With 1.1 s gone, about 2.4
    // s remain, within the 3 s allowed.
    ASSERT_TRUE(StepUntilResult(3.0f));
    EXPECT_FALSE(gameplay->matchIsOverController->IsShown());
    EXPECT_EQ(ResultScreen().ShownResult(), c.result);
    EXPECT_EQ(ResultScreen().scoreText->text,
              std::to_string(c.score.leftScore) + " : " + std::to_string(c.score.rightScore));
    EXPECT_FALSE(gameplay->ball->gameObject().ActiveSelf());
    EXPECT_FALSE(gameplay->playerCharacter->gameObject().ActiveSelf());
    EXPECT_FALSE(driver.active);
    EXPECT_FALSE(gameplay->userCharacterControl->isActive);

    // An exit confirmed now changes nothing: the result of a finished match stands.
    gameplay->gameplayUIController->exitAction();
    // Leaves time for a wrongly accepted exit to show itself as a second event, a second result
    // screen or another match in the profile.
    StepSeconds(2.0f);
    EXPECT_EQ(gameplay->status, GameplayStatus::MATCH_END);
    EXPECT_EQ(CountEvents("g_match_end"), 1);
    EXPECT_EQ(ResultScreen().ShowCount(), 1);
    const sky::ProfileStatistics stats = sky::ProfileManager::Instance().GetProfileStats();
    EXPECT_EQ(stats.GetTotalMatches(), 1);
}

// Win: the player's serve scores and the bot's fails, 2:0. Loss: the player's fails and the bot's
// scores, 0:2. Draw: both score, 1:1, and both characters go idle.
INSTANTIATE_TEST_SUITE_P(Results, GameplayEnding,
                         ::testing::Values(EndingCase{"Win",
                                                      10.0f,
                                                      0.0f,
                                                      {2, 0},
                                                      sky::MatchResultStatus::WIN,
                                                      CharacterAction::WIN,
                                                      CharacterAction::LOSE},
                                           EndingCase{"Loss",
                                                      0.0f,
                                                      10.0f,
                                                      {0, 2},
                                                      sky::MatchResultStatus::LOSE,
                                                      CharacterAction::LOSE,
                                                      CharacterAction::WIN},
                                           EndingCase{"Draw",
                                                      10.0f,
                                                      10.0f,
                                                      {1, 1},
                                                      sky::MatchResultStatus::DRAW,
                                                      CharacterAction::IDLE,
                                                      CharacterAction::IDLE}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GameplayMatch, MatchEndReportsItsParametersThenTheFollowUpEvents) {
    // Two separate counters, both raised by one at the end. The first gives the 7 in the
    // parameters; the second goes from 4 to 5 and so reaches the marks 1, 3 and 5, but not 10.
    sky::PlayerPrefExtension::SetInt(sky::Gameplay::KEY_PLAYED_MATCHES_COUNT, 6);
    sky::PlayerPrefExtension::SetInt(sky::Gameplay::KEY_NEW_BOT_PLAYED_MATCHES_COUNT, 4);
    sky::PlayerPrefExtension::SetInt("KEY_CONTROL_TYPE", 2);
    sky::ScreenTransferData::Instance().isOfflineMode = true;
    driver.level = sky::BotLevel::PROFESSIONAL;
    playerServePower = 0.0f;  // a 0:2 loss is reported higher score first
    LoadMatch();
    ASSERT_TRUE(StepUntilPoints(2));
    RunClockOut();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::MATCH_END, 1.0f));

    const test::RecordedEvent* end = FindEvent("g_match_end");
    ASSERT_NE(end, nullptr);
    const sky::AnalyticsParams expected{{"win", false},
                                        {"score", "2 - 0"},
                                        {"is_online_mode", false},
                                        {"connection_error_count", 0},
                                        {"played_matches_count", 7},
                                        {"control_type_current", 2}};
    EXPECT_EQ(end->params, expected);
    // The main event leads, then one event per mark reached, and last the one for the bot's level.
    const std::vector<std::string> order{"g_match_end", "g_match_end_1", "g_match_end_3", "g_match_end_5",
                                         "g_match_end_bot_3"};
    EXPECT_EQ(EventNamesFrom("g_match_end"), order);
}

// The stored count before the match, the bot's level and the events that must follow the main one.
struct FollowUpCase {
    int storedBefore;
    sky::BotLevel level;
    std::vector<std::string> events;
};

class GameplayFollowUps : public GameplayMatch, public ::testing::WithParamInterface<FollowUpCase> {};

TEST_P(GameplayFollowUps, MilestonesAndTheLastBotLevel) {
    sky::PlayerPrefExtension::SetInt(sky::Gameplay::KEY_NEW_BOT_PLAYED_MATCHES_COUNT,
                                     GetParam().storedBefore);
    driver.level = GetParam().level;
    LoadMatch();
    // Ending before the first serve is enough, as these events depend on the count and the level
    // and not on the score.
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    RunClockOut();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::MATCH_END, 1.0f));
    std::vector<std::string> names = EventNamesFrom("g_match_end");
    // Drops the main event itself, so that only the follow-ups are compared.
    names.erase(names.begin());
    EXPECT_EQ(names, GetParam().events);
}

// The match adds one to the stored count, and each of the marks 1, 3, 5 and 10 that is reached
// sends its event again in every later match. So 2 becomes 3 and sends two of them, while 30
// becomes 31 and sends all four.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, GameplayFollowUps,
    ::testing::Values(FollowUpCase{0, sky::BotLevel::BEGGINER, {"g_match_end_1", "g_match_end_bot_1"}},
                      FollowUpCase{1, sky::BotLevel::MASTER, {"g_match_end_1", "g_match_end_bot_2"}},
                      FollowUpCase{
                          2, sky::BotLevel::EXPERT, {"g_match_end_1", "g_match_end_3", "g_match_end_bot_4"}},
                      FollowUpCase{5,
                                   sky::BotLevel::LEGENDARY,
                                   {"g_match_end_1", "g_match_end_3", "g_match_end_5", "g_match_end_bot_5"}},
                      FollowUpCase{9,
                                   sky::BotLevel::UNDEFINED,
                                   {"g_match_end_1", "g_match_end_3", "g_match_end_5", "g_match_end_10",
                                    "g_match_end_bot_undefined"}},
                      FollowUpCase{30,
                                   sky::BotLevel::BEGGINER,
                                   {"g_match_end_1", "g_match_end_3", "g_match_end_5", "g_match_end_10",
                                    "g_match_end_bot_1"}}),
    [](const auto& test) { return "After" + std::to_string(test.param.storedBefore) + "Matches"; });

// --- leaving ---------------------------------------------------------------------------------------

enum class LeaveMoment { DURING_COUNTDOWN, BETWEEN_RALLIES, DURING_RALLY };

class GameplayLeave : public GameplayMatch, public ::testing::WithParamInterface<LeaveMoment> {};

TEST_P(GameplayLeave, LeavingIsATechnicalLossAndNothingGoesOn) {
    // With 2 stored, a raised count would be 3 and bring "g_match_end_3" with it. The event order
    // below thus shows that leaving does not raise it.
    sky::PlayerPrefExtension::SetInt(sky::Gameplay::KEY_NEW_BOT_PLAYED_MATCHES_COUNT, 2);
    LoadMatch();
    switch (GetParam()) {
        case LeaveMoment::DURING_COUNTDOWN:
            // Number 2 is in the middle of the countdown, before the match has reported its start.
            ASSERT_TRUE(StepUntil([&] { return gameplay->countdown->ShownNumber() == 2; }, 5.0f));
            break;
        case LeaveMoment::BETWEEN_RALLIES:
            // Just after a point, while the next round waits for its second.
            ASSERT_TRUE(StepUntilStatus(GameplayStatus::ROUND_END, 20.0f));
            // Less than the second for which the next round waits, which the check on the
            // following line confirms.
            StepSeconds(0.4f);
            ASSERT_EQ(gameplay->status, GameplayStatus::ROUND_END);
            break;
        case LeaveMoment::DURING_RALLY:
            ASSERT_TRUE(StepUntilStatus(GameplayStatus::ROUND_IN_PROGRESS, 20.0f));
            break;
    }
    // Taken before the panel is opened. The panel and the dialog hold the match still, so score
    // and clock may not change on the way out either.
    const sky::Score before = gameplay->scoreboard->score;
    const int timeBefore = gameplay->scoreboard->currentTime;

    ConfirmExitThroughPanel();
    ASSERT_EQ(gameplay->status, GameplayStatus::DISCONNECT);
    EXPECT_FALSE(gameplay->countdown->IsShown());
    ASSERT_TRUE(StepUntilResult(1.0f)) << "the result comes at once";
    EXPECT_EQ(ResultScreen().ShownResult(), sky::MatchResultStatus::TECHNICAL_LOSE);
    // A technical loss shows 0 : 3 whatever the score was; the scoreboard itself keeps the real
    // one, as checked below.
    EXPECT_EQ(ResultScreen().scoreText->text, "0 : 3");

    const test::RecordedEvent* end = FindEvent("g_match_end");
    ASSERT_NE(end, nullptr);
    const sky::AnalyticsParams expected{
        {"is_force_exit", true}, {"win", false}, {"is_online_mode", false}, {"connection_error_count", 0}};
    EXPECT_EQ(end->params, expected);
    const std::vector<std::string> order{"g_match_end", "g_match_end_1", "g_match_end_bot_2"};
    EXPECT_EQ(EventNamesFrom("g_match_end"), order) << "2 matches stored: the count is not raised by leaving";

    // The panel went with the match; a second confirmation still on its way changes nothing.
    EXPECT_FALSE(gameplay->gameplayUIController->gameSettings->IsShown());
    EXPECT_FALSE(gameplay->gameplayUIController->settingsButton->gameObject().ActiveSelf());
    gameplay->gameplayUIController->exitAction();
    // Nothing goes on behind the result screen: no start, no serve, no clock, no second result.
    StepSeconds(12.0f);
    EXPECT_EQ(gameplay->status, GameplayStatus::DISCONNECT);
    EXPECT_TRUE(StatusesAfter(GameplayStatus::DISCONNECT).empty());
    EXPECT_EQ(gameplay->scoreboard->score, before);
    // Leaving during the countdown must show the full 45 seconds; in the other cases the clock
    // must still read what it did just before leaving.
    EXPECT_EQ(gameplay->scoreboard->currentTime,
              GetParam() == LeaveMoment::DURING_COUNTDOWN ? 45 : timeBefore);
    EXPECT_EQ(CountEvents("g_match_end"), 1);
    EXPECT_EQ(CountEvents("g_match_start"), GetParam() == LeaveMoment::DURING_COUNTDOWN ? 0 : 1);
    EXPECT_EQ(ResultScreen().ShowCount(), 1);
    EXPECT_EQ(sky::ProfileManager::Instance().GetProfileStats().loses, 1);
    // Only a match played to its end raises these two counters. The profile has still taken the
    // loss, as the line above shows.
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::Gameplay::KEY_NEW_BOT_PLAYED_MATCHES_COUNT, 0), 2);
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::Gameplay::KEY_PLAYED_MATCHES_COUNT, 0), 0);
    EXPECT_FALSE(gameplay->ball->gameObject().ActiveSelf());
    for (sky::Character* character : gameplay->characters) {
        EXPECT_FALSE(character->gameObject().ActiveSelf());
        // A character may have no serve countdown at all, so the pointer is asked first; if there
        // is one, it must be disarmed.
        EXPECT_FALSE(character->serveCountdown && character->serveCountdown->IsArmed())
            << "no automatic serve";
    }
    EXPECT_FALSE(gameplay->scoreboard->IsClockRunning());
    EXPECT_TRUE(driver.levelUpdates.empty());
}

// The names come from a switch without a default. The last case breaks out to the return below it,
// so each path gives back a name.
INSTANTIATE_TEST_SUITE_P(Moments, GameplayLeave,
                         ::testing::Values(LeaveMoment::DURING_COUNTDOWN, LeaveMoment::BETWEEN_RALLIES,
                                           LeaveMoment::DURING_RALLY),
                         [](const auto& test) {
                             switch (test.param) {
                                 case LeaveMoment::DURING_COUNTDOWN:
                                     return std::string("DuringCountdown");
                                 case LeaveMoment::BETWEEN_RALLIES:
                                     return std::string("BetweenRallies");
                                 case LeaveMoment::DURING_RALLY:
                                     break;
                             }
                             return std::string("DuringRally");
                         });

TEST_F(GameplayMatch, SayingNoInTheLeaveDialogKeepsPlaying) {
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    gameplay->gameplayUIController->OnSettingsClick();
    gameplay->gameplayUIController->gameSettings->exitButton->Click();
    EXPECT_EQ(CountEvents("screen_leave_match"), 1);
    eng::SceneObject* no = Engine().Scenes().Active().Find("NegativeButton");
    ASSERT_NE(no, nullptr);
    // The click goes straight to the button and closes only the dialog; the panel behind it stays
    // open and keeps the match paused.
    no->GetComponent<eng::Button>()->Click();
    // The panel is still open, and the match stands still with it until it is closed.
    StepSeconds(1.0f);
    EXPECT_EQ(Points(), 0);
    EXPECT_TRUE(gameplay->gameplayUIController->IsPaused());
    // The same call opens and closes the panel. Until this one the match cannot go on, and the
    // point awaited next proves that it does.
    gameplay->gameplayUIController->OnSettingsClick();
    ASSERT_TRUE(StepUntilPoints(1));
    EXPECT_EQ(CountEvents("g_match_end"), 0);
}

// --- a first match ---------------------------------------------------------------------------------

TEST_F(GameplayMatch, TheFirstMatchServesNothingByItselfWhileTheControlsCardIsUp) {
    // The serve has to come from the game's own countdown here, so Step must not serve in its
    // place.
    autoServe = false;
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::ROUND_START, 10.0f));
    sky::ControlsHint* card = gameplay->userCharacterControl->controlsHint;
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->IsShown()) << "a first match shows how to play";
    sky::ServeCountdown& countdown = *gameplay->playerCharacter->serveCountdown;
    // The card stays while it is read; the player's serve waits, without a countdown.
    while (card->IsShown()) {
        Step();
        ASSERT_FALSE(countdown.IsShown()) << "no serve countdown over the card";
        ASSERT_NE(gameplay->status, GameplayStatus::ROUND_IN_PROGRESS) << "no serve under the card";
    }
    // Then the usual wait, a labelled countdown of whole seconds, and the serve by itself.
    ASSERT_TRUE(StepUntil([&] { return countdown.IsShown(); }, sky::ServeCountdown::START_DELAY + 0.2f));
    Step();
    EXPECT_TRUE(countdown.label->gameObject().ActiveSelf());
    EXPECT_EQ(countdown.label->text, "SERVE");
    EXPECT_EQ(countdown.seconds->text, "3");
    // The countdown shows whole seconds: after a little more than one, "3" has become "2".
    StepSeconds(1.2f);
    EXPECT_EQ(countdown.seconds->text, "2");
    EXPECT_TRUE(StepUntilStatus(GameplayStatus::ROUND_IN_PROGRESS, sky::ServeCountdown::DISPLAY_LENGTH));
}

TEST_F(GameplayMatch, APauseTakesTheControlsCardOutOfSightAndGivesItBackWithItsTimeLeft) {
    autoServe = false;
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::ROUND_START, 10.0f));
    sky::ControlsHint& card = *gameplay->userCharacterControl->controlsHint;
    ASSERT_TRUE(card.IsShown());
    // Some of the card's time is used up before the pause, so a card that starts over can be told
    // from one that goes on.
    StepSeconds(2.0f);
    sky::GameplayUIController& ui = *gameplay->gameplayUIController;
    ui.OnSettingsClick();
    Step();
    ASSERT_TRUE(ui.IsPaused());
    const double read = card.VisibleSeconds();
    // As long as the card's whole showing time. If the pause counted as reading time, the card
    // would be gone by the end of it.
    StepSeconds(sky::ControlsHint::SHOW_SECONDS);
    EXPECT_FALSE(card.panel->ActiveInHierarchy()) << "the word PAUSED stands where the card was";
    EXPECT_TRUE(card.IsShown()) << "still up, only out of sight";
    EXPECT_EQ(card.VisibleSeconds(), read);
    ui.OnSettingsClick();
    StepSeconds(0.2f);
    EXPECT_TRUE(card.panel->ActiveInHierarchy()) << "back when play goes on";
    // Only 0.2 s were played since the pause ended, so the time read may have grown by that and a
    // frame or so, not by the length of the pause.
    EXPECT_LT(card.VisibleSeconds(), read + 0.3);
    EXPECT_NE(gameplay->status, GameplayStatus::ROUND_IN_PROGRESS) << "and the serve still waits for it";
}

TEST_F(GameplayMatch, TheChargeShowsOverThePlayersCharacterAndStaysOnScreen) {
    autoServe = false;
    LoadMatch();
    ASSERT_TRUE(StepUntil([&] { return gameplay->playerCharacter && gameplay->playerCharacter->IsServing(); },
                          10.0f));
    sky::PowerBar& bar = *gameplay->userCharacterControl->powerBar;
    // Reads the position anew on each call, since the bar is checked before and after the
    // character is moved.
    const auto barAt = [&] { return bar.gameObject().WorldPosition(); };
    Engine().InputState().FeedKey(eng::Key::J, true);  // the kick key, held: it charges
    Step();
    Step();
    ASSERT_TRUE(bar.IsVisible());
    const eng::Vec2 player = gameplay->playerCharacter->gameObject().WorldPosition();
    EXPECT_NEAR(barAt().x, player.x, 0.01f);
    // The offset is given in local units, of which 100 make one world unit.
    EXPECT_NEAR(barAt().y, player.y + bar.followOffset.y / 100.0f, 0.01f) << "just over the head";
    // At the very edge of the court the bar keeps all of itself on the screen.
    gameplay->playerCharacter->gameObject().SetLocalPosition({-950.0f, 0.0f});
    Step();
    // The screen's left edge is at -9.6 and 1.1 is room for half of the bar, so its centre has to
    // stay to the right of -8.5 although the character stands further out.
    EXPECT_GT(barAt().x, -9.6f + 1.1f);
    Engine().InputState().FeedKey(eng::Key::J, false);
}

TEST_F(GameplayMatch, ADemoShowsNoControlsToTouchButItsSchemeStillPlays) {
    // Registers the scene with the demo option. LoadMatch would register it again without that
    // option, so its steps are repeated here by hand.
    sky::RegisterGameplayScene({.demo = true});
    eng::Scene& scene = Engine().Scenes().LoadSceneNow(sky::GAMEPLAY_SCENE);
    for (const char* name : {"BotControl", "AICharacterControl"})
        if (eng::SceneObject* real = scene.Find(name)) real->SetActive(false);
    gameplay = sky::FindGameplay(scene);
    gameplay->botControl = &driver;
    gameplay->aICharacterControl = &driver;
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 6.0f));
    sky::BaseUserCharacterControl& control = *gameplay->userCharacterControl;
    EXPECT_TRUE(control.isActive);
    EXPECT_FALSE(control.leftButton->gameObject().ActiveInHierarchy()) << "no buttons for nobody's fingers";
    EXPECT_FALSE(control.controlsHint->IsShown()) << "nor a card for nobody to read";
    eng::SceneObject* demo = scene.Find("DemoLabel");
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(demo->ActiveInHierarchy());
    EXPECT_EQ(demo->GetComponent<eng::Text>()->text, "DEMO");
    // The autopilot plays through the keys: they still walk the player's character.
    const float x = gameplay->playerCharacter->X();
    // Only the key is fed and no control is called, so the movement shows that the chosen scheme
    // is listening even with its buttons hidden.
    Engine().InputState().FeedKey(eng::Key::Right, true);
    StepSeconds(0.5f);
    Engine().InputState().FeedKey(eng::Key::Right, false);
    EXPECT_GT(gameplay->playerCharacter->X(), x);
}

// --- a paused match -------------------------------------------------------------------------------

/// What a match standing still must keep: its clock, where the ball and both characters are and
/// their stamina, and game time itself.
struct StillPicture {
    int clock;
    eng::Vec2 ball, player, bot;
    float playerStamina, botStamina;
    double gameTime;
    // Compares exactly, floats included: in a paused match nothing is computed anew, and a
    // tolerance would hide a slow drift.
    bool operator==(const StillPicture&) const = default;
};

// The ways to hold a match: the open panel, the leave dialog without the panel behind it, and the
// key.
enum class PauseBy { PANEL, LEAVE_DIALOG, PAUSE_KEY };

class GameplayPause : public GameplayMatch, public ::testing::WithParamInterface<PauseBy> {
protected:
    // Reads everything at once, between frames. Stamina comes from the characters and the time is
    // the game's own, which stands still during a pause.
    StillPicture Picture() const {
        return {gameplay->scoreboard->currentTime,
                gameplay->ball->gameObject().WorldPosition(),
                gameplay->playerCharacter->gameObject().WorldPosition(),
                gameplay->botCharacter->gameObject().WorldPosition(),
                gameplay->playerCharacter->GetEnergy(),
                gameplay->botCharacter->GetEnergy(),
                eng::Engine::Instance().Time().Time()};
    }
    // Down and up each get a frame, so the press is seen once and the next call counts as a new
    // press. The first call opens the panel and the second closes it.
    void PressPauseKey() {
        Engine().InputState().FeedKey(eng::Key::Pause, true);
        Step();
        Engine().InputState().FeedKey(eng::Key::Pause, false);
        Step();
    }
};

TEST_P(GameplayPause, AStillMatchKeepsItsClockAndPlacesAndPlaysOnWhenClosed) {
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::ROUND_IN_PROGRESS, 15.0f));
    // The serve is in the air and a second has come off the clock; the player is tired, so
    // standing still would bring stamina back.
    StepSeconds(1.2f);
    // Both bars are drained, because a full one would look the same whether or not stamina
    // recovers during the pause. The check below makes sure that there is room to recover.
    gameplay->energyLeft->MinusEnergy(400.0f);
    gameplay->energyRight->MinusEnergy(400.0f);
    Step();
    ASSERT_LT(gameplay->playerCharacter->GetEnergy(), 0.7f);
    sky::GameplayUIController& ui = *gameplay->gameplayUIController;
    switch (GetParam()) {
        case PauseBy::PANEL:
            ui.OnSettingsClick();
            break;
        case PauseBy::LEAVE_DIALOG:
            // Asked whether to leave; the panel behind goes (any move of the player closes it),
            // the dialog alone still holds the match.
            ui.OnSettingsClick();
            ui.gameSettings->exitButton->Click();
            ui.OnSettingsHide();
            break;
        case PauseBy::PAUSE_KEY:
            PressPauseKey();
            ASSERT_TRUE(ui.gameSettings->IsShown()) << "the pause key opens the panel";
            break;
    }
    Step();  // a pause takes effect from the next frame
    ASSERT_TRUE(ui.IsPaused());
    EXPECT_TRUE(ui.pausedLabel->ActiveSelf());
    // Taken after the extra frame, once the pause is in force; a picture taken earlier could still
    // contain that last frame's movement.
    const StillPicture before = Picture();
    StepSeconds(5.0f);
    EXPECT_EQ(Picture(), before) << "five seconds of frames with the match paused";
    EXPECT_EQ(gameplay->status, GameplayStatus::ROUND_IN_PROGRESS);

    // Each pause is ended the way it was begun. The dialog needs half a second more, as the match
    // is held until it has finished hiding.
    switch (GetParam()) {
        case PauseBy::PANEL:
            ui.OnSettingsClick();
            break;
        case PauseBy::LEAVE_DIALOG:
            Engine().Scenes().Active().Find("NegativeButton")->GetComponent<eng::Button>()->Click();
            StepSeconds(0.5f);  // the dialog hides in real time
            break;
        case PauseBy::PAUSE_KEY:
            PressPauseKey();
            break;
    }
    StepSeconds(0.3f);
    EXPECT_FALSE(ui.IsPaused());
    EXPECT_FALSE(ui.pausedLabel->ActiveSelf());
    // Game time and the ball must both move on, which shows that the rally was resumed and not
    // started afresh.
    EXPECT_GT(eng::Engine::Instance().Time().Time(), before.gameTime);
    EXPECT_NE(gameplay->ball->gameObject().WorldPosition(), before.ball) << "the rally goes on";
    ASSERT_TRUE(StepUntilPoints(1));
    EXPECT_EQ(CountEvents("g_match_end"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameplayPause,
                         ::testing::Values(PauseBy::PANEL, PauseBy::LEAVE_DIALOG, PauseBy::PAUSE_KEY));

TEST_F(GameplayMatch, NothingPausesAMatchThatHasBeenClosed) {
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    RunClockOut();
    // Closes the match directly, so the key below meets a finished match and not one that is still
    // about to end.
    gameplay->FinishMatch();
    ASSERT_TRUE(StepUntilResult());
    ASSERT_TRUE(gameplay->IsMatchClosed());
    // A full press and release, as in a running match, where the same key would open the panel and
    // stop the time.
    Engine().InputState().FeedKey(eng::Key::Pause, true);
    Step();
    Engine().InputState().FeedKey(eng::Key::Pause, false);
    Step();
    EXPECT_FALSE(eng::Engine::Instance().Time().IsPaused()) << "the result screen runs";
    EXPECT_FALSE(gameplay->gameplayUIController->gameSettings->IsShown());
}

// --- results, sounds and the way on ----------------------------------------------------------------

TEST(GameplayResults, ResultDataAndStatus) {
    eng::Engine::Reset();
    eng::SceneObject& object = eng::Engine::Instance().Scenes().Active().CreateObject("Gameplay");
    auto& gameplay = object.AddComponent<sky::Gameplay>();
    auto& board = object.AddComponent<sky::Scoreboard>();
    gameplay.scoreboard = &board;
    board.Init("Left", "Right");
    // Set after Init, so the score does not depend on what Init does with it.
    board.score = {2, 5};

    sky::MatchResultsData live = gameplay.GetMatchResultData(false);
    EXPECT_EQ(live.Score, (sky::Score{2, 5}));
    EXPECT_EQ(live.LeftName, "Left");
    EXPECT_EQ(live.RightName, "Right");
    EXPECT_FALSE(live.IsDisconnect);
    EXPECT_EQ(sky::Gameplay::GetMatchResultStatus(live), sky::MatchResultStatus::LOSE);
    // The higher number comes first whoever scored it, so 2:5 reads "5 - 2" and the text alone
    // does not tell who won.
    EXPECT_EQ(sky::Gameplay::GetScoreText(live.Score), "5 - 2");

    // A disconnect that was not the local player's is a technical win for the player.
    EXPECT_EQ(gameplay.GetMatchResultData(true).Score, (sky::Score{3, 0}));
    // The same call now gives 0:3 instead of 3:0, because the flag says who left. The real score
    // of 2:5 plays no part in either.
    gameplay.isLocalPlayerDisconnection = true;
    sky::MatchResultsData left = gameplay.GetMatchResultData(true);
    EXPECT_EQ(left.Score, (sky::Score{0, 3}));
    EXPECT_TRUE(left.IsDisconnect);
    EXPECT_EQ(sky::Gameplay::GetMatchResultStatus(left), sky::MatchResultStatus::TECHNICAL_LOSE);

    struct Case {
        sky::Score score;
        Side playerSide;
        sky::MatchResultStatus result;
    };
    // The same score is a win or a loss depending on the player's side, while an equal one is a
    // draw from both.
    const Case cases[] = {{{3, 1}, Side::LEFT, sky::MatchResultStatus::WIN},
                          {{3, 1}, Side::RIGHT, sky::MatchResultStatus::LOSE},
                          {{1, 3}, Side::RIGHT, sky::MatchResultStatus::WIN},
                          {{2, 2}, Side::LEFT, sky::MatchResultStatus::DRAW},
                          {{0, 0}, Side::RIGHT, sky::MatchResultStatus::DRAW}};
    for (const Case& c : cases) {
        sky::MatchResultsData data;
        data.Score = c.score;
        data.PlayerSide = c.playerSide;
        EXPECT_EQ(sky::Gameplay::GetMatchResultStatus(data), c.result)
            << c.score.leftScore << ":" << c.score.rightScore;
    }
    eng::Engine::Shutdown();
}

TEST(GameplayBotLevel, TheMatchLevelFollowsThePlayersPoints) {
    struct Case {
        int wins, draws, level;
    };
    // Three points a win and one a draw, times 10, divided by 7 and rounded down, kept within 1
    // and 10. One win gives 30 / 7 = 4, seven draws give 70 / 7 = 10, three wins give 12 and are
    // held at 10, and no points at all give 1.
    const Case cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 4}, {2, 0, 8}, {0, 7, 10}, {3, 0, 10}, {20, 5, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(sky::Gameplay::GetAIMatchLevel(c.wins, c.draws), c.level)
            << c.wins << " wins, " << c.draws << " draws";
}

TEST_F(GameplayMatch, SoundsFollowSettingsAndMusicReturnsWithResult) {
    // Stored before the scene loads, so that the match's sounds start switched off.
    sky::PlayerPrefExtension::SetBool("KEY_SETTINGS_SOUND", false);
    // The music lives in the persistent scene, so it survives the change to the match scene and
    // can be given back at the end.
    eng::SceneObject& music = Engine().Scenes().Persistent().CreateObject("MenuMusic");
    music.tag = sky::Gameplay::MENU_MUSIC_TAG;
    auto& musicSource = music.AddComponent<eng::AudioSource>("Audio/menu_music", 0.4f, true, false);
    LoadMatch();
    Step();
    auto* crowd = Engine()
                      .Scenes()
                      .Active()
                      .FindWithTag(sky::Gameplay::CROWD_SOUND_TAG)
                      ->GetComponent<eng::AudioSource>();
    EXPECT_FALSE(musicSource.enabled);
    EXPECT_FALSE(crowd->enabled);
    EXPECT_FALSE(gameplay->whistleSound->enabled);
    EXPECT_FALSE(gameplay->cheerSound->enabled);

    // The panel's sound switch turns them all back on.
    gameplay->gameplayUIController->OnSettingsClick();
    gameplay->gameplayUIController->gameSettings->soundButton->Click();
    EXPECT_TRUE(sky::PlayerPrefExtension::GetBool("KEY_SETTINGS_SOUND", false));
    EXPECT_TRUE(crowd->enabled);
    EXPECT_TRUE(gameplay->whistleSound->enabled);
    EXPECT_TRUE(gameplay->cheerSound->enabled);
    gameplay->gameplayUIController->OnSettingsClick();  // closed, the match goes on

    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    RunClockOut();
    ASSERT_TRUE(StepUntilResult(5.0f));
    EXPECT_FALSE(crowd->enabled) << "the match's sounds stop with the result";
    EXPECT_FALSE(gameplay->whistleSound->enabled);
    EXPECT_TRUE(musicSource.enabled);
    // The music comes back at full volume and not at the 0.4 it was created with.
    EXPECT_FLOAT_EQ(musicSource.volume, 1.0f);
}

TEST_F(GameplayMatch, PlayAgainClosesTheGatesAndStartsTheNextMatch) {
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    RunClockOut();
    ASSERT_TRUE(StepUntilResult(5.0f));
    EXPECT_EQ(sky::ScreenTransferData::Instance().lastOpenedScreen, "Gameplay");
    ResultScreen().playAgainButton->Click();
    // The match scene's address, used only to notice that another scene has become active.
    // gameplay is cleared because its object goes with the old scene, and plain frames are run
    // from here on.
    eng::Scene* before = &Engine().Scenes().Active();
    gameplay = nullptr;
    // Gives the gates up to 120 frames, about 2 s, and stops as soon as the scene has changed.
    for (int i = 0; i < 120 && &Engine().Scenes().Active() == before; ++i) Frames(1);
    ASSERT_NE(&Engine().Scenes().Active(), before) << "the gates closed and a new scene opened";
    EXPECT_EQ(Engine().Scenes().Active().Name(), "Gameplay")
        << "no matchmaking yet: straight to the next match";
}

TEST_F(GameplayMatch, ExitLeavesToMainWhenThereIsOneElseRunsTheExitAction) {
    int exits = 0;
    // No scene named "Main" is registered yet, so leaving falls back to this action.
    sky::SetGameplayExitAction([&] { ++exits; });
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    RunClockOut();
    ASSERT_TRUE(StepUntilResult(5.0f));
    ResultScreen().exitButton->Click();
    EXPECT_EQ(exits, 1);
    // The action holds a reference to the local counter and must not outlive this test.
    sky::SetGameplayExitAction(nullptr);

    // From now on there is a main screen to go to, so the same button in a second match loads it
    // instead.
    Engine().Scenes().Register("Main", [](eng::Scene& scene) { scene.CreateObject("MainScreen"); });
    LoadMatch();
    ASSERT_TRUE(StepUntilStatus(GameplayStatus::PRE_ROUND, 5.0f));
    RunClockOut();
    ASSERT_TRUE(StepUntilResult(5.0f));
    ResultScreen().exitButton->Click();
    // Cleared before the frame in which the scene changes and the match is destroyed.
    gameplay = nullptr;
    Frames(1);
    EXPECT_EQ(Engine().Scenes().Active().Name(), "Main");
}

// --- against the real bot --------------------------------------------------------------------------

struct RealMatch {
    // What two runs from the same seed are compared by, besides the result that was shown on
    // screen.
    sky::Score score;
    std::int64_t endFrame = 0;
    sky::MatchResultStatus shown = sky::MatchResultStatus::LOSE;
};

TEST_F(GameplayMatch, AWholeMatchRunsToTheClockAndReplaysFromItsSeed) {
    auto play = [this](std::uint64_t seed) {
        // A new engine comes without the settings and the audio backend from SetUp, so both are
        // put in again before the scene loads. Until gameplay is set below it still points into
        // the old engine, so no Step may come in between.
        ResetEngine(seed);
        UseRemoteSettings({});
        Engine().SetAudioBackend(std::make_unique<RecordingAudio>(clips));
        sky::RegisterGameplayScene();
        // The scene's own drivers are kept, unlike in LoadMatch; the player's character is still
        // served for by Step and otherwise stands without input.
        gameplay = sky::FindGameplay(Engine().Scenes().LoadSceneNow(sky::GAMEPLAY_SCENE));
        RealMatch match;
        EXPECT_TRUE(StepUntilStatus(GameplayStatus::MATCH_END, 200.0f));
        // Read on the frame the match ends, before the wait for the result screen adds frames of
        // its own.
        match.endFrame = Engine().Time().FrameCount();
        EXPECT_TRUE(StepUntilResult(5.0f));
        match.score = gameplay->scoreboard->score;
        match.shown = ResultScreen().ShownResult();
        EXPECT_EQ(gameplay->scoreboard->currentTime, 0) << "ended on the clock";
        EXPECT_NE(gameplay->botControlInterface, nullptr) << "\"is_new_bot\" picks the level-based bot";
        EXPECT_EQ(gameplay->botControlInterface, gameplay->botControl);
        return match;
    };
    const RealMatch first = play(21);
    EXPECT_GT(first.score.leftScore + first.score.rightScore, 4) << "rallies were played";
    // The player's side is left at its default, the left, which is the side the player has in the
    // scene.
    sky::MatchResultsData data;
    data.Score = first.score;
    EXPECT_EQ(first.shown, sky::Gameplay::GetMatchResultStatus(data));
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::Gameplay::KEY_PLAYED_MATCHES_COUNT, 0), 1);

    // The frame of the end is compared as well as the score, since two different matches could
    // happen to end with the same score.
    const RealMatch again = play(21);
    EXPECT_EQ(again.score, first.score) << "the same seed plays the same match";
    EXPECT_EQ(again.endFrame, first.endFrame);
}

TEST_F(GameplayMatch, TheOlderBotDriverIsPickedWhenTheNewBotIsSwitchedOff) {
    // Replaces the settings before the scene loads, because the match picks its driver and spends
    // energy as it starts. The scene is loaded by hand, as LoadMatch would put the test driver in
    // place of the one looked at here.
    UseRemoteSettings({{"is_new_bot", "false"}, {"global_energy", "false"}});
    sky::RegisterGameplayScene();
    gameplay = sky::FindGameplay(Engine().Scenes().LoadSceneNow(sky::GAMEPLAY_SCENE));
    Step();
    ASSERT_NE(gameplay->aICharacterControl, nullptr);
    EXPECT_EQ(gameplay->botControlInterface, gameplay->aICharacterControl);
    EXPECT_TRUE(gameplay->botControlInterface->IsActive());
    EXPECT_EQ(sky::GlobalEnergyManager::Instance().GetCharacterGlobalEnergy().currentEnergy, 20)
        << "no energy is spent while per-character energy is off";
    ASSERT_TRUE(StepUntilPoints(2, 60.0f)) << "the older bot plays too";
}

}  // namespace
