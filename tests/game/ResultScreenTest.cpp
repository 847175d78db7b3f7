// The result screen and the ads around it in the real match scene, with the simulated ad network
// and its placeholder card: what a finished match pays and when, what the screen shows, the video
// offers, leaving early, the interstitials between matches and the time they stop.
//
// A match is ended by hand once its first round is ready: the score is set and the clock runs
// out, so each test picks its result.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/AdsSettings.h"
#include "game/ads/InterstitialManager.h"
#include "game/ads/RewardedVideoManager.h"
#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "game/match/MatchIsOver.h"
#include "game/match/MatchResultHandOff.h"
#include "game/match/Scoreboard.h"
#include "game/profile/LevelExperienceView.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/SimulatedAdCard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using sky::MatchResultStatus;
using sky::RewardType;

// Length of the simulated videos and interstitials. It keeps the tests short, and the waits below
// are worked out from it, so a change here carries through.
constexpr float CARD_SECONDS = 0.5f;

// The usual path is EndMatchWith(), StepUntilShown(), StepThroughCounting(), then Find() or
// WatchVideo() on what the screen offers. Rewards are stored at the first of these steps and only
// counted up on the screen in the later ones, so a test can compare the stored profile with the
// shown numbers.
class ResultScreen : public test::EngineFixture {
protected:
    // Puts the shared singletons into a known state before each test, because they are not part of
    // the fixture object and would otherwise carry values over from the test before.
    void SetUp() override {
        // Comes first: UseSettings() and the steps after it work on the engine that the base class
        // provides.
        EngineFixture::SetUp();
        UseSettings({});
        // The recorder writes into the fixture's own list, which CountEvents() and the tests read.
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
        sky::ScreenTransferData::Reset();
        sky::ScreenTransferData::Instance().opponentNickName = "Rival";
        sky::MatchResultHandOff::Reset();
        sky::ProfileManager::Instance().hooks = {};
        sky::AdsSettings::Reset();
        // Set after Reset(), which would undo them, and before StartAds(), so the service starts
        // with the short lengths.
        sky::AdsSettings::Instance().rewardedSeconds = CARD_SECONDS;
        sky::AdsSettings::Instance().interstitialSeconds = CARD_SECONDS;
        StartAds();
        // The tests build on this new profile: level 1, no experience, no coins and 50 fans.
        sky::ProfileManager::Instance().CreateProfile(sky::ProfileManager::TEMPORARY_USER_ID_PREFIX);
        sky::RegisterGameplayScene();
    }
    // The engine goes first, while the singletons its objects may use are still there. After that
    // the recorder and the hooks are dropped: the recorder refers to a member of this fixture, and
    // the hooks set by tests hold references to local variables of a test that has already ended.
    void TearDown() override {
        eng::Engine::Shutdown();
        sky::Analytics::ResetInstance();
        sky::ScreenTransferData::Reset();
        sky::MatchResultHandOff::Reset();
        sky::ProfileManager::Instance().hooks = {};
        sky::AdsSettings::Reset();
    }
    // Replaces the whole set of settings and does not add to an earlier one, so a test that needs
    // two overrides must pass them in one call.
    void UseSettings(const eng::RemoteValueMap& overrides) {
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>(overrides));
    }
    // Called again by tests that change an ad setting after SetUp() and need the service to start
    // with it.
    void StartAds() { sky::AdsSettings::Instance().StartAdService(); }
    // Changes four fields on a copy and saves it, so crystals, statistics and the rest stay as
    // they were. Note that coins go back to 0 when the last argument is left out.
    void SetProfile(int level, int experience, int fans, int coins = 0) {
        auto profile = *sky::ProfileManager::Instance().GetProfile();
        profile.level = level;
        profile.experience = experience;
        profile.fans = fans;
        profile.coins = coins;
        sky::ProfileManager::Instance().SaveProfile(profile);
    }

    // Loads the match scene at once and renews both pointers. Those from an earlier match point
    // into a scene that is gone, so a test that plays several matches must read them again after
    // each load.
    sky::Gameplay& LoadMatch() {
        eng::Scene& scene = Engine().Scenes().LoadSceneNow(sky::GAMEPLAY_SCENE);
        gameplay = sky::FindGameplay(scene);
        // The cast gives null if the match holds some other kind of result screen, and the first
        // use of the pointer would then fail.
        screen = dynamic_cast<sky::MatchIsOver*>(gameplay->matchIsOver);
        return *gameplay;
    }
    // Counts 60 frames to a second and returns as soon as the condition holds. The condition is
    // tried before the first frame, so something already true costs no time.
    template <typename Pred>
    bool StepUntil(Pred done, float seconds) {
        // The product is cut to a whole number: 6.0 seconds are 360 frames, 2.5 seconds 150.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frames(1);
        }
        // The last frame may have fulfilled the condition, and the loop ends without looking
        // again.
        return done();
    }
    /// Loads a match, lets its first round get ready, then ends it on the clock with `score`.
    void EndMatchWith(sky::Score score) {
        // A failed ASSERT in this helper ends only the helper; the test that called it carries on.
        LoadMatch();
        ASSERT_TRUE(StepUntil([&] { return gameplay->status == sky::GameplayStatus::PRE_ROUND; }, 6.0f));
        // Set just before the finish, because the result and the payout are worked out from the
        // score at that moment.
        gameplay->scoreboard->score = score;
        gameplay->FinishMatch();
        ASSERT_EQ(gameplay->status, sky::GameplayStatus::MATCH_END);
    }
    // Six seconds by default, to cover the banner that stands between the end of the match and the
    // screen.
    bool StepUntilShown(float seconds = 6.0f) {
        return StepUntil([&] { return screen->IsShown(); }, seconds);
    }
    /// Until every reward has been counted in and the video offers are up.
    void StepThroughCounting() {
        // The condition is never true, so this runs the full 150 frames. A plain wait is enough
        // because nothing is checked on the way.
        StepUntil([] { return false; }, 2.5f);
    }
    // Gives null when the object is missing, when it or a parent is inactive, or when it has no
    // button. A null therefore means that the player cannot press it, and the tests use it to say
    // that an offer is not made.
    eng::Button* Find(const char* name) {
        eng::SceneObject* object = Engine().Scenes().Active().Find(name);
        return object && object->ActiveInHierarchy() ? object->GetComponent<eng::Button>() : nullptr;
    }
    /// Watches a video to its end on the placeholder card.
    void WatchVideo(eng::Button* offer) {
        ASSERT_NE(offer, nullptr);
        // The click only asks for the ad; the card comes some frames later, which is why the next
        // line waits for it.
        offer->Click();
        ASSERT_TRUE(StepUntil([] { return eng::SimulatedAdCard::Find() != nullptr; }, 1.0f));
        // A little longer than the countdown, so the close button is there whatever frame the card
        // opened on.
        Seconds(CARD_SECONDS + 0.1f);
        eng::Button* close = Find(eng::SimulatedAdCard::CLOSE_BUTTON);
        ASSERT_NE(close, nullptr) << "the close button comes after the countdown";
        close->Click();
        // Gives the closing and the payment that follows from it time to go through.
        Frames(2);
    }
    int Coins() const { return sky::ProfileManager::Instance().GetCoins(); }
    int CountEvents(const std::string& name) const {
        int n = 0;
        // The comparison counts as 1 or 0 when added.
        for (const auto& e : events) n += e.name == name;
        return n;
    }

    // Filled through the recorder made in SetUp(), across all matches of one test.
    std::vector<test::RecordedEvent> events;
    // Neither this pointer nor the next owns anything. Both belong to the loaded scene, so tests
    // that leave the scene set them to null first.
    sky::Gameplay* gameplay = nullptr;
    sky::MatchIsOver* screen = nullptr;
};

// --- paying and showing -------------------------------------------------------------------------

TEST_F(ResultScreen, AWinIsPaidAtTheEndAndTheScreenCountsItIntoALevelUp) {
    // A win takes this profile over a level limit, so the test covers the match's own rewards and
    // the level bonus together.
    EndMatchWith({3, 1});
    // Paid the moment the match ended: long before the screen comes.
    const auto profile = *sky::ProfileManager::Instance().GetProfile();
    // The 161 coins are 150 for a win, 10 for level 1 and 1 from the fans; level 2 adds 100. The
    // 150 experience pay the 100 that level 2 takes and leave 50. Fans go from 50 to 53.
    EXPECT_EQ(profile.statistics.wins, 1);
    EXPECT_EQ(profile.level, 2) << "150 experience: level 2 with 50";
    EXPECT_EQ(profile.experience, 50);
    EXPECT_EQ(profile.skill_points, 5);
    EXPECT_EQ(profile.coins, 161 + 100) << "the win's coins and level 2's bonus";
    EXPECT_EQ(profile.crystals, 3);
    EXPECT_EQ(profile.fans, 53);
    EXPECT_FALSE(screen->IsShown());

    // From here on nothing more is earned: the screen replays rewards that are already stored.
    ASSERT_TRUE(StepUntilShown());
    EXPECT_EQ(screen->title->text, "You win!");
    EXPECT_EQ(screen->scoreText->text, "3 : 1");
    EXPECT_EQ(screen->leftHead->background->picture, sky::MatchIsOver::BG_GREEN_PATH);
    EXPECT_EQ(screen->rightHead->background->picture, sky::MatchIsOver::BG_RED_PATH);
    // The counting starts from what the player had before.
    EXPECT_EQ(screen->coinsBalance->text, "0");
    EXPECT_EQ(screen->fansBalance->text, "50");
    // The profile is at level 2 by now, but the view still shows the level from before the match,
    // so the bar has something to fill.
    EXPECT_EQ(screen->levelView->GetShownLevel(), 1);

    StepThroughCounting();
    EXPECT_EQ(screen->levelView->GetShownLevel(), 2);
    EXPECT_EQ(screen->levelView->GetShownExperience(), 50);
    EXPECT_EQ(screen->expRow.amount->text, "150");
    EXPECT_EQ(screen->coinsRow.amount->text, "161");
    EXPECT_EQ(screen->fansRow.amount->text, "3");
    EXPECT_EQ(screen->fansRow.sign->picture, sky::MatchIsOver::IC_PLUS_PATH);
    EXPECT_EQ(screen->crystalsRow.amount->text, "3");
    EXPECT_EQ(screen->pointsRow.amount->text, "3");
    // 161 and not 261: the stored balance already has the bonus, while the shown one gets it when
    // the dialog is closed.
    EXPECT_EQ(screen->ShownCoins(), 161) << "the level's bonus waits for the dialog";
    EXPECT_EQ(screen->ShownFans(), 53);
    EXPECT_EQ(screen->ShownCrystals(), 3);

    // The new level's dialog only counts the bonus in: nothing more is stored.
    eng::Button* collect = Find("OkButton");
    // An ASSERT, because the next line uses the pointer.
    ASSERT_NE(collect, nullptr) << "the new-level dialog is up";
    collect->Click();
    Seconds(1.5f);
    // 161 + 100. The stored balance is also 261, the same as right after the match, so collecting
    // did not pay a second time.
    EXPECT_EQ(screen->ShownCoins(), 261);
    EXPECT_EQ(screen->coinsBalance->text, "261");
    EXPECT_EQ(Coins(), 261);
}

// One moment of the flow after a match at which the player goes away.
struct LeaveCase {
    const char* name;
    /// Seconds after the match end at which the player leaves.
    float after;
};

// Adds the moment as a parameter to the result screen's fixture.
class LeaveResult : public ResultScreen, public ::testing::WithParamInterface<LeaveCase> {};

// The expected profile is the same for each moment, because everything is stored when the match
// ends. Paying at the end of the counting instead would fail the early moments first.
TEST_P(LeaveResult, KeepsEveryReward) {
    // Starts with 150 experience at level 1, so the win's 150 bring two levels in one go.
    SetProfile(1, 150, 50);
    EndMatchWith({2, 0});
    // Lets the full time pass, whatever state the screen is in by then.
    StepUntil([] { return false; }, GetParam().after);
    // A scene change: the match and its screen go, the counting with them.
    Engine().Scenes().Register("Main", [](eng::Scene& s) { s.CreateObject("MainScreen"); });
    // Only a request; the scene changes during the frames below. The pointers are cleared before
    // that, so nothing can reach into the destroyed match.
    Engine().Scenes().LoadScene("Main");
    gameplay = nullptr;
    screen = nullptr;
    Frames(2);
    ASSERT_EQ(Engine().Scenes().Active().Name(), "Main");
    const auto profile = *sky::ProfileManager::Instance().GetProfile();
    // 300 experience less 100 and 200 leave 0. The coins are 461: the match pays its 161 at the
    // old level 1, then come the bonuses of 100 and 200.
    EXPECT_EQ(profile.level, 3) << "150 + 150 experience: level 2 takes 100, level 3 200";
    EXPECT_EQ(profile.experience, 0);
    EXPECT_EQ(profile.coins, 161 + 100 + 200) << "the coins and both levels' bonus";
    EXPECT_EQ(profile.fans, 53);
    EXPECT_EQ(profile.crystals, 3);
    EXPECT_EQ(profile.statistics.wins, 1);
}

// The times follow the flow from the match end: the banner, the first moments of the screen, the
// running count, and the dialog that waits for a click.
INSTANTIATE_TEST_SUITE_P(Moments, LeaveResult,
                         ::testing::Values(LeaveCase{"DuringTheBanner", 1.0f},
                                           LeaveCase{"AsTheScreenComes", 3.6f},
                                           LeaveCase{"WhileCounting", 4.0f},
                                           LeaveCase{"AtTheNewLevelDialog", 6.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

// Leaves by the screen's own buttons, without waiting for the counting, and plays two matches on
// one profile.
TEST_F(ResultScreen, ExitAndPlayAgainFromTheScreenKeepTheRewardsToo) {
    // No interstitial in front of the second result screen: the first waits for the third match.
    UseSettings({{"matches_before_first_interstitial", "3"}});
    int exits = 0;
    // Takes the place of the normal exit, so the click can be counted while the scene stays. The
    // action refers to a local variable and has to be cleared again before the test ends.
    sky::SetGameplayExitAction([&] { ++exits; });
    EndMatchWith({1, 1});
    ASSERT_TRUE(StepUntilShown());
    screen->exitButton->Click();
    EXPECT_EQ(exits, 1);
    sky::SetGameplayExitAction(nullptr);
    // 50 for a draw, 10 for level 1 and 1 from the fans.
    EXPECT_EQ(Coins(), 61) << "a draw at level 1 with 50 fans and no charisma";
    EXPECT_EQ(sky::ProfileManager::Instance().GetExperience(), 70);

    // Loads a new match, so the screen used from here on is a different object from the one that
    // was just left.
    EndMatchWith({0, 2});
    ASSERT_TRUE(StepUntilShown());
    screen->playAgainButton->Click();
    // 61 + 31 + 100 make 192. The level bonus is there although the player left at once and saw no
    // dialog.
    EXPECT_EQ(Coins(), 61 + 31 + 100) << "a loss (20 + 10 + 1), and 70 + 30 experience make level 2";
    EXPECT_EQ(sky::ProfileManager::Instance().GetProfileStats().GetTotalMatches(), 2);
}

// The charisma of the character being played raises the coins that fans bring.
TEST_F(ResultScreen, CharismaAndFansOfTheWornCharacterBringCoins) {
    // A copy, so the change counts only after SaveProfileOpenedCharacter() below. The 25 works as
    // a factor of 0.25.
    auto character = *sky::ProfileManager::Instance().GetOpenedCharacter("1-1");
    character.charisma = 25;
    sky::ProfileManager::Instance().SaveProfileOpenedCharacter(character);
    // Level 4 and 300 fans make each part of the sum large enough to be told apart, and the
    // starting balance of 0 lets Coins() show the payout alone.
    SetProfile(4, 0, 300);
    EndMatchWith({0, 1});
    // 20 + 4 x 10 + round(300 x 0.25 x 2).
    EXPECT_EQ(screen->Payout().rewards.coins, 210);
    EXPECT_EQ(Coins(), 210);
}

// The stored fans cannot drop below 0, but the screen still shows the full loss and the offer is
// worth the full loss.
TEST_F(ResultScreen, AFansLossStopsAtZeroAndItsVideoGivesTheWholeLossBack) {
    // No fans at all, so the loss of 1 has nothing to take away.
    SetProfile(1, 0, 0);
    EndMatchWith({0, 1});
    EXPECT_EQ(sky::ProfileManager::Instance().GetFans(), 0) << "never below 0";
    ASSERT_TRUE(StepUntilShown());
    StepThroughCounting();
    EXPECT_EQ(screen->fansRow.sign->picture, sky::MatchIsOver::IC_MINUS_PATH);
    // The row shows the size of the loss without a sign; the picture beside it carries the minus.
    EXPECT_EQ(screen->fansRow.amount->text, "1");
    EXPECT_EQ(screen->ShownFans(), 0);
    ASSERT_NE(Find("BtnAdFans"), nullptr);
    // After a loss the button names the fans that come back, not a multiplier as it does for a
    // gain.
    EXPECT_EQ(screen->fansRow.adButton->Label().text, "+1");
    WatchVideo(Find("BtnAdFans"));
    // From 0 to 1: the offer gives back the nominal loss, although nothing was taken from the
    // balance. The row then shows 0, the loss made good.
    EXPECT_EQ(sky::ProfileManager::Instance().GetFans(), 1);
    EXPECT_EQ(screen->fansRow.amount->text, "0");
}

// Leaving a running match goes through ForceExit() and not through FinishMatch(), so the payout
// and the statistics are checked again for this path.
TEST_F(ResultScreen, ATechnicalLossIsALossEverywhereWithItsOwnRewards) {
    LoadMatch();
    ASSERT_TRUE(StepUntil([&] { return gameplay->status == sky::GameplayStatus::PRE_ROUND; }, 6.0f));
    gameplay->ForceExit();
    // The limit is 1 second here, against 6 after a normal end.
    ASSERT_TRUE(StepUntilShown(1.0f));
    EXPECT_EQ(screen->ShownResult(), MatchResultStatus::TECHNICAL_LOSE);
    // A fixed score, whatever had been played: the match was left before its first round began.
    EXPECT_EQ(screen->scoreText->text, "0 : 3");
    EXPECT_EQ(screen->title->text, "You lose");
    EXPECT_EQ(sky::ProfileManager::Instance().GetProfileStats().loses, 1);
    // 10 for a technical loss, 10 for level 1 and 1 from the fans.
    EXPECT_EQ(Coins(), 10 + 10 + 1);
    EXPECT_EQ(sky::ProfileManager::Instance().GetExperience(), 10);
    // 50 less the 2 that a technical loss costs; a normal loss costs 1.
    EXPECT_EQ(sky::ProfileManager::Instance().GetFans(), 48);
    StepThroughCounting();
    // Asks the button itself instead of using Find(), so the check is about this row's own switch.
    EXPECT_FALSE(screen->pointsRow.adButton->gameObject().ActiveSelf()) << "no points to multiply";
}

// --- the hand-offs ------------------------------------------------------------------------------------

/// The progress of each stored daily task, by type.
std::map<sky::DailyTaskType, int> DailyProgress() {
    // Each type has one entry, so of two tasks with the same type only the later would show. The
    // test below stores one task of each type.
    std::map<sky::DailyTaskType, int> progress;
    for (const sky::DailyTask& task : sky::DailyTasksManager::Instance().GetDailyTasks())
        progress[task.GetTaskType()] = task.currentProgressAmount;
    return progress;
}

// Records what the league, the leaderboard, the daily tasks and the online record are told,
// through a win, a video and a draw.
TEST_F(ResultScreen, TheOtherSystemsHearTheMatchInOrder) {
    using sky::DailyTaskType;
    std::vector<sky::DailyTask> tasks;
    for (DailyTaskType type :
         {DailyTaskType::SCORE_GOAL, DailyTaskType::SCORE_GOAL_BICYCLE, DailyTaskType::PLAY_MATCH,
          DailyTaskType::WIN_MATCH, DailyTaskType::WIN_MATCH_ROW, DailyTaskType::WATCH_VIDEO}) {
        sky::DailyTask task;
        // Numbers the tasks from 1 to 6; the size is read before the task is added.
        task.taskId = static_cast<int>(tasks.size()) + 1;
        task.taskType = static_cast<int>(type);
        // Far more than the test can reach, so no task is completed and the progress stays a plain
        // count.
        task.taskAmount = 50;
        tasks.push_back(task);
    }
    sky::DailyTasksManager::Instance().SaveDailyTasks(tasks);
    // Two wins in a row before this match, so the win should make three.
    sky::DailyTasksManager::Instance().SetWinsRow(2);
    std::vector<std::string> heard;
    // The three plain hooks and the league's write to one list, so the order between the systems
    // can be compared as well as the values.
    auto& handOff = sky::MatchResultHandOff::Instance();
    handOff.addMatchResultToLeague = [&](MatchResultStatus r) {
        heard.push_back("league " + std::string(sky::ToString(r)));
    };
    handOff.updateGoalDifference = [&](int d) { heard.push_back("goals " + std::to_string(d)); };
    handOff.tryToUpdateLeaderboard = [&] { heard.push_back("leaderboard"); };
    handOff.updateBonusPoints = [&](int n) { heard.push_back("bonus points " + std::to_string(n)); };
    std::vector<std::string> mirrored;
    // Gets the names of the profile fields that changed, in the order in which they were saved.
    sky::ProfileManager::Instance().hooks.mirrorToOnlineRecord = [&](const std::vector<std::string>& fields) {
        for (const auto& f : fields) mirrored.push_back(f);
    };

    LoadMatch();
    ASSERT_TRUE(StepUntil([&] { return gameplay->status == sky::GameplayStatus::PRE_ROUND; }, 6.0f));
    // Stands in for two bicycle goals scored during the match, which is ended by hand before
    // anyone plays.
    sky::PlayerPrefExtension::SetInt(sky::keys::KEY_BICYCLE_GOAL_COUNT, 2);
    gameplay->scoreboard->score = {5, 2};
    gameplay->FinishMatch();
    // All three have been told as soon as FinishMatch() returns, before any frame and long before
    // the screen. The goal difference is 5 - 2.
    EXPECT_EQ(heard, (std::vector<std::string>{"league WIN", "goals 3", "leaderboard"}));
    const std::map<DailyTaskType, int> afterTheWin{
        {DailyTaskType::SCORE_GOAL, 5},    {DailyTaskType::SCORE_GOAL_BICYCLE, 2},
        {DailyTaskType::PLAY_MATCH, 1},    {DailyTaskType::WIN_MATCH, 1},
        {DailyTaskType::WIN_MATCH_ROW, 3}, {DailyTaskType::WATCH_VIDEO, 0}};
    EXPECT_EQ(DailyProgress(), afterTheWin);
    // The counter must be used up, or its goals would count again after the next match. The
    // fallback of -1 separates a stored 0 from a key that is missing.
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::keys::KEY_BICYCLE_GOAL_COUNT, -1), 0);
    // "coins" stands there twice because this win also brings level 2: its bonus and the match's
    // own coins are saved separately.
    const std::vector<std::string> fields{"statistics.wins", "level", "skill_points", "experience",
                                          "coins",           "coins", "fans",         "crystals"};
    EXPECT_EQ(mirrored, fields);

    // Emptied so that the check after the video sees only what the video caused.
    heard.clear();
    ASSERT_TRUE(StepUntilShown());
    StepThroughCounting();
    Find("OkButton")->Click();  // the new level's dialog
    Seconds(0.5f);
    WatchVideo(Find("BtnAdPoints"));
    // Only the extra part is handed on. The win's 3 points went to the league with the result, and
    // the multiplier of 2 adds 3 more, while the row shows the total of 6.
    EXPECT_EQ(heard, std::vector<std::string>{"bonus points 3"});
    EXPECT_EQ(screen->pointsRow.amount->text, "6");
    EXPECT_EQ(DailyProgress()[DailyTaskType::WATCH_VIDEO], 1);

    heard.clear();
    EndMatchWith({1, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"league DRAW", "goals 0", "leaderboard"}));
    EXPECT_EQ(DailyProgress()[DailyTaskType::PLAY_MATCH], 2);
    // 5 goals from the win and 1 from the draw; the opponent's goals do not count.
    EXPECT_EQ(DailyProgress()[DailyTaskType::SCORE_GOAL], 6);
    // Still 1, since a draw counts as played but not as won.
    EXPECT_EQ(DailyProgress()[DailyTaskType::WIN_MATCH], 1);
    EXPECT_EQ(sky::DailyTasksManager::Instance().GetWinsRow(), 0) << "a draw ends the row";
}

// Wanting another match without enough energy must leave the player on the result screen, with a
// dialog on top of it.
TEST_F(ResultScreen, PlayAgainWithoutTheEnergyOfAMatchOpensTheEnergyDialog) {
    EndMatchWith({0, 1});
    ASSERT_TRUE(StepUntilShown());
    // Energy is kept for each character, so the one in use has to be looked up first.
    const std::string character = sky::GlobalEnergyManager::GetCurrentCharacterId();
    auto energy = sky::GlobalEnergyManager::Instance().GetCharacterGlobalEnergy(character);
    // Less than a match costs. It is written after the match, so that match's own cost cannot
    // change it.
    energy.currentEnergy = 4;
    sky::GlobalEnergyManager::Instance().UpdateGlobalEnergyCharacterData(character, energy);
    // Compared by address only, to show that the match scene was not loaded anew.
    eng::Scene* before = &Engine().Scenes().Active();
    screen->playAgainButton->Click();
    Seconds(1.0f);
    EXPECT_EQ(&Engine().Scenes().Active(), before) << "no next match";
    eng::SceneObject* dialog = Engine().Scenes().Active().Find("GlobalEnergyDialog");
    ASSERT_NE(dialog, nullptr);
    // Being found is not enough, because the dialog's object could exist and be switched off.
    EXPECT_TRUE(dialog->ActiveInHierarchy());
    EXPECT_TRUE(screen->IsShown());
}

// --- the video offers ------------------------------------------------------------------------------

struct VideoCase {
    // Becomes the last part of the test's name.
    const char* name;
    const char* button;
    RewardType type;
    // The label that analytics gets, which tells the offers apart in the reports.
    const char* from;
};

// Runs the same steps once for each kind of reward.
class ResultScreenVideo : public ResultScreen, public ::testing::WithParamInterface<VideoCase> {};

// The match has already paid the reward once, so with a multiplier of 3 the video adds two more
// parts, and the row ends at three.
TEST_P(ResultScreenVideo, AWatchedVideoPaysTheExtraPartOnce) {
    // The offer for crystals is off by default and has to be switched on. A multiplier of 3
    // instead of the default 2 makes the extra part differ from the reward itself.
    UseSettings({{"match_over_crystals_ad_rewards", "true"}, {"match_over_ad_rewards_multiplier", "3"}});
    SetProfile(1, 0, 50);
    EndMatchWith({2, 1});
    ASSERT_TRUE(StepUntilShown());
    StepThroughCounting();
    // The win brings level 2, and its dialog has to be closed before the offers are used.
    Find("OkButton")->Click();
    Seconds(1.5f);
    // Taken after the match's rewards and the level bonus are stored, so the differences below
    // come from the video alone.
    const auto before = *sky::ProfileManager::Instance().GetProfile();
    eng::Button* offer = Find(GetParam().button);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->Label().text, "3X");
    WatchVideo(offer);
    EXPECT_EQ(Find(GetParam().button), nullptr) << "its offer is over";
    // The same completion once more (a second report of the showing) pays nothing.
    screen->HandleRewardedVideoCompleted(GetParam().type);
    Seconds(1.5f);

    const auto after = *sky::ProfileManager::Instance().GetProfile();
    switch (GetParam().type) {
        case RewardType::COINS:
            // 322 more coins; with the 161 from the match the row shows 483.
            EXPECT_EQ(after.coins - before.coins, 2 * 161);
            EXPECT_EQ(screen->coinsRow.amount->text, "483");
            EXPECT_EQ(screen->ShownCoins(), after.coins);
            break;
        case RewardType::CRYSTALS:
            EXPECT_EQ(after.crystals - before.crystals, 2 * 3);
            EXPECT_EQ(screen->crystalsRow.amount->text, "9");
            break;
        case RewardType::EXPERIENCE:
            // 50 + 300 more: level 3 (200 needed) with 150, and level 3's bonus paid at once.
            EXPECT_EQ(after.level, 3);
            EXPECT_EQ(after.experience, 150);
            // Experience brings coins only through the level bonus, here the 200 of level 3.
            EXPECT_EQ(after.coins - before.coins, 200);
            EXPECT_EQ(screen->expRow.amount->text, "450");
            EXPECT_EQ(screen->levelView->GetShownLevel(), 3);
            EXPECT_NE(Find("OkButton"), nullptr) << "a second new-level dialog";
            break;
        case RewardType::FANS:
            EXPECT_EQ(after.fans - before.fans, 2 * 3);
            EXPECT_EQ(screen->fansRow.amount->text, "9");
            break;
        // Makes a new row with a type that has no expectations fail instead of passing without a
        // check.
        default:
            FAIL();
    }
    int completions = 0;
    for (const auto& e : events)
        if (e.name == "rewarded_completed") {
            ++completions;
            // The label must match the offer that was pressed, not merely be present.
            EXPECT_EQ(e.params, (sky::AnalyticsParams{{"from", GetParam().from}}));
        }
    // One event, although the handler ran twice: the repeated report is left out of analytics too.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CountEvents("rewarded_click"), 1);
}

// Points are missing here because they go to a hand-off and not into the profile;
// TheOtherSystemsHearTheMatchInOrder covers them.
INSTANTIATE_TEST_SUITE_P(
    Each, ResultScreenVideo,
    ::testing::Values(VideoCase{"Coins", "BtnAdCoins", RewardType::COINS, "match_is_over_coins"},
                      VideoCase{"Crystals", "BtnAdCrystals", RewardType::CRYSTALS, "match_is_over_crystals"},
                      VideoCase{"Experience", "BtnAdExp", RewardType::EXPERIENCE, "match_is_over_exp"},
                      VideoCase{"Fans", "BtnAdFans", RewardType::FANS, "match_is_over_fans"}),
    [](const auto& test) { return std::string(test.param.name); });

// Closing the card early is no failure and no completion, so the player can simply try again.
TEST_F(ResultScreen, AVideoSkippedBeforeItsEndPaysNothingAndTheOfferStays) {
    // A loss at level 1 brings 30 experience and no new level, so no dialog lies over the offers.
    EndMatchWith({0, 1});
    ASSERT_TRUE(StepUntilShown());
    StepThroughCounting();
    const int coins = Coins();
    Find("BtnAdCoins")->Click();
    ASSERT_TRUE(StepUntil([] { return eng::SimulatedAdCard::Find() != nullptr; }, 1.0f));
    // Pressed as soon as the card is up, before its countdown has ended.
    Find(eng::SimulatedAdCard::SKIP_BUTTON)->Click();
    Frames(3);
    EXPECT_EQ(Coins(), coins);
    EXPECT_NE(Find("BtnAdCoins"), nullptr);
    EXPECT_EQ(CountEvents("rewarded_completed"), 0);
}

// The network goes away between the offer and the click, so the ad can no longer be shown although
// it was offered.
TEST_F(ResultScreen, OfflineAVideoFailsSayingNoConnectionAndPaysNothing) {
    EndMatchWith({0, 1});
    ASSERT_TRUE(StepUntilShown());
    StepThroughCounting();
    const int coins = Coins();
    // Only now, so that the match, the screen and its offers come up as usual first.
    Engine().Services().SetOffline(true);
    Find("BtnAdCoins")->Click();
    Seconds(1.2f);
    EXPECT_EQ(eng::SimulatedAdCard::Find(), nullptr);
    eng::SceneObject* message = Engine().Scenes().Active().Find("Message");
    ASSERT_NE(message, nullptr) << "a dialog says why";
    EXPECT_EQ(message->GetComponent<eng::Text>()->text,
              "No internet connection. Check your network and try again.");
    EXPECT_EQ(Coins(), coins);
    EXPECT_NE(Find("BtnAdCoins"), nullptr) << "the offer stays";
    // Points into the event list and stays valid only while nothing is added to it, so it is
    // looked up after the last step. Of several failures the last one would be taken.
    const test::RecordedEvent* failed = nullptr;
    for (const auto& e : events)
        if (e.name == "rewarded_failed") failed = &e;
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->params, (sky::AnalyticsParams{{"from", "match_is_over_coins"}, {"error_code", "530"}}));
}

// Turning ads off must stop them at the source: nothing is loaded, not merely nothing shown.
TEST_F(ResultScreen, WithAdsOffNoOfferIsMadeAndNoInterstitialComes) {
    // With a period of 1 an interstitial would follow this very match, so its absence can only
    // come from the mode.
    UseSettings({{"interstitial_match_period", "1"}});
    sky::AdsSettings::Instance().mode = sky::AdsMode::NONE;
    EndMatchWith({2, 0});
    EXPECT_EQ(gameplay->interstitialManager->LoadCount(), 0);
    ASSERT_TRUE(StepUntilShown());
    StepThroughCounting();
    // All five names are tried, so an offer that was switched on by mistake shows up by name.
    for (const char* name : {"BtnAdPoints", "BtnAdExp", "BtnAdCoins", "BtnAdFans", "BtnAdCrystals"})
        EXPECT_EQ(Find(name), nullptr) << name;
}

// --- interstitials -------------------------------------------------------------------------------

struct InterstitialPace {
    const char* name;
    eng::RemoteValueMap settings;
    std::vector<int> after;  // the matches an interstitial follows, of the first eight
    int period;              // what "interstitial_showed" reports
};

// Runs the same row of eight matches for each pace.
class InterstitialPaceTest : public ResultScreen, public ::testing::WithParamInterface<InterstitialPace> {};

// Eight matches in one test, because the pace depends on a count that goes on from match to match.
TEST_P(InterstitialPaceTest, InterstitialsFollowTheirPaceOverARunOfMatches) {
    // The interstitial loaded at a match's countdown is the one shown after that same match.
    UseSettings(GetParam().settings);
    // Cards close by themselves, so the run needs no clicks. The service is started again to take
    // up the change.
    sky::AdsSettings::Instance().autoClose = true;
    StartAds();
    std::vector<int> after;
    for (int match = 1; match <= 8; ++match) {
        EndMatchWith({1, 0});
        // Kept for one match at a time. The card has already closed when the screen comes, so
        // looking only then would find nothing; the condition below notes it in each frame
        // instead.
        bool card = false;
        ASSERT_TRUE(StepUntil(
            [&] {
                // Stays true once a card has been seen.
                card = card || eng::SimulatedAdCard::Find() != nullptr;
                return screen->IsShown();
            },
            8.0f));
        if (card) after.push_back(match);
    }
    EXPECT_EQ(after, GetParam().after);
    // Checks the events against the cards that were really seen, so a report without a card or a
    // card without a report fails.
    EXPECT_EQ(CountEvents("interstitial_showed"), static_cast<int>(GetParam().after.size()));
    for (const auto& e : events) {
        if (e.name == "interstitial_showed") {
            EXPECT_EQ(e.params, (sky::AnalyticsParams{{"match_period", GetParam().period}}));
        }
    }
}

// By default the count has a period of 2 from the start, which gives 2, 4, 6 and 8. With 3 matches
// before the first one, it comes after the third and the period of 2 goes on from there: 5 and 7.
INSTANTIATE_TEST_SUITE_P(Settings, InterstitialPaceTest,
                         ::testing::Values(InterstitialPace{"Defaults", {}, {2, 4, 6, 8}, 2},
                                           InterstitialPace{"ThreeFirstThenEverySecond",
                                                            {{"matches_before_first_interstitial", "3"}},
                                                            {3, 5, 7},
                                                            2}),
                         [](const ::testing::TestParamInfo<InterstitialPace>& pace) {
                             return std::string(pace.param.name);
                         });

// The ad must hold the game completely, or the result would come up and count its rewards unseen
// behind the card.
TEST_F(ResultScreen, TimeStandsStillWhileAnInterstitialShowsAndGoesOnAfterIt) {
    // A period of 1 brings the interstitial after the first match, so the test needs no run-up.
    UseSettings({{"interstitial_match_period", "1"}});
    EndMatchWith({1, 0});
    EXPECT_EQ(gameplay->interstitialManager->matchPeriod, 1) << "prepared when the match started";
    ASSERT_TRUE(StepUntil([] { return eng::SimulatedAdCard::Find() != nullptr; }, 5.0f));
    Frames(2);
    EXPECT_EQ(Engine().Time().TimeScale(), 0.0f);
    // 1.5 seconds, well past the card's countdown. The countdown goes on while the time scale is
    // 0, so the close button must be there for the click below; the screen still waits, since the
    // card closes only on a click here.
    Seconds(CARD_SECONDS + 1.0f);
    EXPECT_FALSE(screen->IsShown()) << "the result waits behind the ad";
    Find(eng::SimulatedAdCard::CLOSE_BUTTON)->Click();
    Frames(1);
    EXPECT_EQ(Engine().Time().TimeScale(), 1.0f);
    // One frame after the click is enough for both: time runs again and the waiting screen comes
    // at once.
    EXPECT_TRUE(screen->IsShown());
}

// If the game stopped its time before knowing whether the ad can show, it would stand still with
// no card to close.
TEST_F(ResultScreen, AnInterstitialThatCannotShowLeavesTimeRunningAndGoesOn) {
    UseSettings({{"interstitial_match_period", "1"}});
    EndMatchWith({1, 0});
    // The network drops while the banner is up: the ready ad cannot be shown.
    Engine().Services().SetOffline(true);
    ASSERT_TRUE(StepUntilShown());
    EXPECT_EQ(eng::SimulatedAdCard::Find(), nullptr);
    // The screen has come and time runs, so the flow did not wait for an ad that could not appear.
    EXPECT_EQ(Engine().Time().TimeScale(), 1.0f);
    EXPECT_EQ(CountEvents("interstitial_showed"), 1);
}

// The time scale belongs to the engine and not to the scene, so a value of 0 left by the ad would
// freeze whatever is loaded next.
TEST_F(ResultScreen, InterstitialCutBySceneChangeLeavesNextSceneRunning) {
    UseSettings({{"interstitial_match_period", "1"}});
    EndMatchWith({1, 0});
    ASSERT_TRUE(StepUntil([] { return eng::SimulatedAdCard::Find() != nullptr; }, 5.0f));
    Frames(2);
    // Makes sure that time really stands still before the scene goes; otherwise the last check
    // would prove nothing.
    ASSERT_EQ(Engine().Time().TimeScale(), 0.0f);
    // The card is still open here and its normal way of closing is cut off, so time has to be set
    // going again as the old scene is taken down.
    Engine().Scenes().LoadScene(sky::GAMEPLAY_SCENE);
    gameplay = nullptr;
    screen = nullptr;
    Frames(2);
    EXPECT_EQ(Engine().Time().TimeScale(), 1.0f);
}

}  // namespace
