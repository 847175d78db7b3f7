// The way into a match: the bot's skills scaled to the player, its name borrowed from the
// leaderboard beyond the top 20, the search on a real matchmaking scene up to the match that uses
// the found opponent, cancelling, and the pre-match screen's energy refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "DailyFixture.h"
#include "game/app/Game.h"
#include "game/character/Character.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/daily/GlobalEnergyDialogUIController.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "game/match/Scoreboard.h"
#include "game/matchmaking/MatchmakingManager.h"
#include "game/matchmaking/MatchmakingScenes.h"
#include "game/matchmaking/MatchmakingScreenUIController.h"
#include "game/matchmaking/MatchmakingSkillsController.h"
#include "game/matchmaking/PreMatchScreenUIController.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/progression/CharacterSkillManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/input/Input.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"

namespace {

using sky::MatchmakingManager;
using sky::SkillsData;
using sky::SkillType;

/// "Player" and five digits, as a random player name reads.
bool IsPlayerName(const std::string& name) {
    // The length test comes first, so begin() + 6 below is a valid position: 11 is the 6 letters
    // plus 5 digits. "Player00042" passes, while "Player1234" is one short. rfind with position 0
    // looks for the prefix at the very start and nowhere else.
    if (name.size() != 11 || name.rfind("Player", 0) != 0) return false;
    return std::all_of(name.begin() + 6, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Builds the JSON text the leaderboard key holds, so Names(2) gives {"list":["Name1","Name2"]}.
// The number in a name is its place counted from 1, which lets a test read the place back from the
// name with substr(4).
std::string Names(int count) {
    std::string list;
    for (int i = 1; i <= count; ++i)
        list += (i > 1 ? ",\"" : "\"") + std::string("Name") + std::to_string(i) + "\"";
    return "{\"list\":[" + list + "]}";
}

// Shared ground for the matchmaking tests: a prepared profile from the daily fixture plus the
// catalogues and scenes of the real game. Tests load a scene by name, step frames, and look at the
// controllers they find in it.
class MatchmakingTest : public test::DailyFixture {
protected:
    // The base goes first because the catalogues and scenes are put on what it prepares. A failed
    // copy is fatal here, and gtest then skips the test body instead of running it without
    // catalogues.
    void SetUp() override {
        DailyFixture::SetUp();
        ASSERT_TRUE(sky::CopyShippedCatalogues());
        sky::RegisterGame();
    }
    // The league source is static and outlives a test. The league test installs lambdas that hold
    // references to its own locals, so the source has to be emptied before another screen can call
    // them.
    void TearDown() override {
        sky::PreMatchScreenUIController::SetLeagueSource({});
        DailyFixture::TearDown();
    }

    // Returns the first component in the active scene that is a T, or nullptr when there is none.
    // The pointer belongs to that scene, so look it up again after another scene has been loaded.
    template <typename T>
    T* Find() {
        T* found = nullptr;
        ActiveScene().ForEachComponent([&found](eng::Component& c) {
            // The walk goes on after a hit, and this guard keeps the first match from being
            // overwritten by a later one.
            if (!found) found = dynamic_cast<T*>(&c);
        });
        return found;
    }
    std::string Active() { return ActiveScene().Name(); }
};

// --- the bot's skills --------------------------------------------------------------------------

TEST_F(MatchmakingTest, BotSkillsStayWithinTheirBoundsForEveryPlayerTotal) {
    // The expected total r is the player's total held within 5 to 500: 0 and 3 are raised to 5, 60
    // and 250 stay, 600 and 100000 are cut to 500.
    struct Case {
        int playerTotal;
        int r;  // the total the bot is built from
    };
    for (const Case c :
         {Case{0, 5}, Case{3, 5}, Case{60, 60}, Case{250, 250}, Case{600, 500}, Case{100000, 500}}) {
        // The skills are drawn at random, so the bounds are checked on many draws for each total.
        for (int draw = 0; draw < 300; ++draw) {
            const SkillsData s = MatchmakingManager::GetBotSkills(c.playerTotal);
            SCOPED_TRACE("player total " + std::to_string(c.playerTotal));
            for (int v : {s.KickPower, s.Speed, s.JumpHeight, s.Energy, s.Charisma}) {
                EXPECT_GE(v, 0);
                EXPECT_LE(v, 100);
            }
            // Kick power is drawn first around r / 5 with factors 0.7 .. 3.
            const int a = std::max(c.r / 5, 1);
            // For r = 60, a is 12, so the range runs from 8 (8.4 cut down) to 36. For r = 500, a
            // is 100 and the range is 70 to 100, because the upper end of 300 is capped. The casts
            // cut off the fraction, so rounding here instead would shift the expected bounds.
            const int lo = static_cast<int>(0.7f * static_cast<float>(a));
            const int hi = std::min(static_cast<int>(3.0f * static_cast<float>(a)), 100);
            EXPECT_GE(s.KickPower, std::min(lo, hi));
            EXPECT_LE(s.KickPower, hi);
            // The upper end of the draw is exclusive, which can be demanded only when the range is
            // not empty. With r = 5 the range is 0 to 3, and 3 itself must not come up.
            if (lo < hi) {
                EXPECT_LT(s.KickPower, hi);
            }
            // Energy takes half of what the first three left; charisma about what remains.
            const int rest = c.r - s.KickPower - s.JumpHeight - s.Speed;
            // Energy has no random part of its own, so it is compared exactly. If the first three
            // skills took 36 of 60, rest is 24 and energy 12. When they took more than r, rest is
            // negative and the inner max turns the half into 1.
            EXPECT_EQ(s.Energy, std::clamp(std::max(rest / 2, 1), 0, 100));
            // What is left counts as at least 1 even when nothing remains. Continuing the example,
            // 24 - 12 leaves 12, and nine tenths of that cut down gives a lowest charisma of 10.
            const int left = std::max(rest - s.Energy, 1);
            const int charismaLow = static_cast<int>(0.9f * static_cast<float>(left));
            // A large remainder can push the low end past the cap of a skill, so the bound itself
            // is held to 100.
            EXPECT_GE(s.Charisma, std::min(charismaLow, 100));
        }
    }
}

TEST_F(MatchmakingTest, AWeakPlayerMeetsABotBuiltFromFive) {
    // a = 1: kick power is Draw(0, 3), so 0, 1 or 2, and all three come up.
    std::set<int> kicks;
    // A player total of 3 is raised to 5, and a fifth of that is 1. The set must match exactly, so
    // both a value that is missing and a 3 would fail; 400 draws leave ample room for three values
    // to appear.
    for (int draw = 0; draw < 400; ++draw) kicks.insert(MatchmakingManager::GetBotSkills(3).KickPower);
    EXPECT_EQ(kicks, (std::set<int>{0, 1, 2}));
}

TEST_F(MatchmakingTest, BotSkillsFollowTheWornCharacterAndUnspentPoints) {
    // The new player's "1-1" has 12 in each skill: a total of 60, far below a 500-point player.
    int weak = 0, strong = 0;
    // Without an argument the player's total comes from the stored profile. The five skills are
    // summed over 50 draws so that one lucky or unlucky bot does not decide the result.
    for (int draw = 0; draw < 50; ++draw) {
        const SkillsData s = MatchmakingManager::GetBotSkills();
        weak += s.KickPower + s.Speed + s.JumpHeight + s.Energy + s.Charisma;
    }
    // This is a local copy. The points reach GetBotSkills only through SaveProfile below, and 60
    // worn plus 440 unspent makes 500.
    auto profile = sky::ProfileManager::Instance().GetProfile().value();
    profile.skill_points = 440;
    sky::ProfileManager::Instance().SaveProfile(profile);
    for (int draw = 0; draw < 50; ++draw) {
        const SkillsData s = MatchmakingManager::GetBotSkills();
        strong += s.KickPower + s.Speed + s.JumpHeight + s.Energy + s.Charisma;
    }
    // The averages are compared with wide margins, since a bot's skills need not add up to the
    // player's total exactly. A bot that ignored the unspent points would stay near the weak
    // average and miss the 300.
    EXPECT_LT(weak / 50, 120);
    EXPECT_GT(strong / 50, 300);
}

TEST_F(MatchmakingTest, ASkillTypeOutsideTheFiveIsRefused) {
    // 7 is not one of the five skills, so the call has to throw rather than hand back a number for
    // it.
    EXPECT_THROW(MatchmakingManager::GetBotSkill(100, 5, static_cast<SkillType>(7)), std::out_of_range);
}

// --- the bot's name ----------------------------------------------------------------------------

TEST_F(MatchmakingTest, NamesComeFromBeyondTheTopTwentyOrArePlayerNames) {
    struct Case {
        const char* stored;  // nullptr: no key
        bool fromList;
    };
    // The cases below keep bare pointers into these strings, so the strings must stay alive and
    // unchanged until the loop is done.
    const std::string twentyFive = Names(25), twenty = Names(20), three = Names(3);
    // Twenty names is the edge case: the list is valid but holds nobody beyond the top 20, so it
    // falls back just like a missing key, text that is not JSON, or a list that is no array. Only
    // the 25 names leave places to draw from.
    for (const Case c :
         {Case{nullptr, false}, Case{three.c_str(), false}, Case{twenty.c_str(), false},
          Case{"not json", false}, Case{"{\"list\":7}", false}, Case{twentyFive.c_str(), true}}) {
        // The case decides between writing and deleting, because a missing key and a key with
        // unusable content are different inputs that must end in the same fallback.
        if (c.stored)
            sky::PlayerPrefExtension::SetString(sky::keys::KEY_LEADERBOARD_NAMES, c.stored);
        else
            sky::PlayerPrefExtension::DeleteKey(sky::keys::KEY_LEADERBOARD_NAMES);
        std::set<std::string> seen;
        for (int draw = 0; draw < 300; ++draw) seen.insert(MatchmakingManager::GetRandomLeaderboardName());
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        for (const std::string& name : seen) {
            if (c.fromList) {
                // "Name23" gives 23. Places 21 to 25 are the ones allowed, so a 20 would show that
                // the top of the board is being used.
                const int n = std::stoi(name.substr(4));
                EXPECT_TRUE(name.rfind("Name", 0) == 0 && n >= 21 && n <= 25) << name;
            } else {
                EXPECT_TRUE(IsPlayerName(name)) << name;
            }
        }
        if (c.fromList) {
            // All five places have to turn up in the 300 draws, which catches a draw that leaves
            // out the first or the last of them.
            EXPECT_EQ(seen.size(), 5u);
        }
    }
}

// --- the search on its scene -------------------------------------------------------------------

TEST_F(MatchmakingTest, TheSearchFindsABotWithinTheDelayAndTheMatchPlaysIt) {
    // With 30 names stored, the bot's name must be one of Name21 to Name30, which is checked once
    // it has been found.
    sky::PlayerPrefExtension::SetString(sky::keys::KEY_LEADERBOARD_NAMES, Names(30));
    Engine().Scenes().LoadSceneNow(sky::MATCHMAKING_SCENE);
    auto* screen = Find<sky::MatchmakingScreenUIController>();
    ASSERT_NE(screen, nullptr);
    Frames(1);
    EXPECT_EQ(sky::ScreenTransferData::Instance().lastOpenedScreen, "Matchmaking");
    EXPECT_TRUE(sky::ScreenTransferData::Instance().isOfflineMode);
    EXPECT_EQ(screen->timeText->text, "15s");

    // The candidates change every 0.1 s, never with the previous head or name.
    std::string lastName = screen->opponentName->text, lastHead = screen->currentOpponentSkins.headId;
    // A frame is a sixtieth of a second here, so the loop gives up after 8 seconds, one more than
    // the longest search allowed below. A search that never ends then fails the test instead of
    // hanging it.
    int frames = 0, changes = 0;
    while (!screen->isOpponentFound && frames < 8 * 60) {
        Frames(1);
        ++frames;
        // Changes are counted only while the search runs, because the frame that finds the
        // opponent shows the final name and not another candidate.
        if (!screen->isOpponentFound && screen->opponentName->text != lastName) {
            ++changes;
            EXPECT_NE(screen->currentOpponentSkins.headId, lastHead);
            lastName = screen->opponentName->text;
            lastHead = screen->currentOpponentSkins.headId;
        }
    }
    ASSERT_TRUE(screen->isOpponentFound);
    const float found = static_cast<float>(frames) / 60.0f;
    // The search takes between 3 and 7 seconds; 0.05 s of slack is three frames.
    EXPECT_GE(found, 3.0f - 0.05f);
    EXPECT_LE(found, 7.0f + 0.05f);
    // After 5 seconds about 50 changes are due, and the slack is 50 * 0.15 + 2, or 9.5. It absorbs
    // changes that fall on whole frames and the ones at either end of the search.
    EXPECT_NEAR(static_cast<float>(changes), found / 0.1f, found / 0.1f * 0.15f + 2.0f);
    EXPECT_TRUE(screen->opponentSkills->gameObject().ActiveSelf());

    const auto& transfer = sky::ScreenTransferData::Instance();
    EXPECT_EQ(transfer.opponentId, "bot");
    // Both are dereferenced further down, so the test stops here if either is missing.
    ASSERT_TRUE(transfer.opponentSkinData && transfer.opponentSkillsData);
    const int n = std::stoi(transfer.opponentNickName.substr(4));
    EXPECT_TRUE(n >= 21 && n <= 30) << transfer.opponentNickName;
    EXPECT_EQ(screen->opponentName->text, transfer.opponentNickName);
    EXPECT_EQ(screen->opponentSkills->values[0]->text,
              std::to_string(transfer.opponentSkillsData->KickPower));

    // Cancel does nothing any more; 1.5 s later the match opens with that opponent.
    screen->OnClickCancel();
    // The two waits enclose the moment of opening: at 1.4 s the search scene is still active, at
    // 1.6 s the match is. From then on the screen pointer belongs to a scene that has been left
    // and is not used again.
    Seconds(1.4f);
    EXPECT_EQ(Active(), "Matchmaking");
    Seconds(0.2f);
    ASSERT_EQ(Active(), "Gameplay");
    // The late cancel must leave no trace in the analytics either.
    for (const auto& e : events) EXPECT_NE(e.name, "matchmaking_cancel_clicked");
    Frames(2);
    sky::Gameplay* game = sky::FindGameplay(ActiveScene());
    ASSERT_NE(game, nullptr);
    // From here the match is compared with the transfer data, which is how the opponent gets from
    // one scene to the next: name, skills and skins must all be the ones found by the search.
    EXPECT_EQ(game->scoreboard->GetRightPlayerName(), transfer.opponentNickName);
    ASSERT_NE(game->botCharacter, nullptr);
    EXPECT_EQ(game->botCharacter->Skills()->GetSkillsData(), *transfer.opponentSkillsData);
    EXPECT_EQ(game->opponentPlayerSkinData,
              sky::CharacterSkinManager::ResolveSkins(*transfer.opponentSkinData));
}

TEST_F(MatchmakingTest, CancelWhileSearchingGoesBackToThePreMatchScreen) {
    Engine().Scenes().LoadSceneNow(sky::MATCHMAKING_SCENE);
    Seconds(1.0f);
    auto* screen = Find<sky::MatchmakingScreenUIController>();
    ASSERT_NE(screen, nullptr);
    // The device back key is the same as the button.
    Engine().InputState().FeedKey(eng::Key::Back, true);
    Frames(1);
    Engine().InputState().FeedKey(eng::Key::Back, false);
    Frames(1);
    EXPECT_EQ(Active(), "PreMatch");
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const auto& e) { return e.name == "matchmaking_cancel_clicked"; }),
              1);
    // Nothing of the abandoned search goes on: no match opens later.
    Seconds(9.0f);
    EXPECT_EQ(Active(), "PreMatch");
}

// --- the pre-match screen ----------------------------------------------------------------------

class PreMatchTest : public MatchmakingTest {
protected:
    // Loads the screen afresh and replaces the active scene, so a reference from an earlier call
    // must not be used afterwards. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    sky::PreMatchScreenUIController& Open() {
        Engine().Scenes().LoadSceneNow(sky::PRE_MATCH_SCENE);
        Frames(2);
        auto* screen = Find<sky::PreMatchScreenUIController>();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // Can only lower the energy: asking for more than the player has changes nothing. Spending
    // goes through the manager, as it does in the game.
    void SetEnergy(int energy) {
        auto& manager = sky::GlobalEnergyManager::Instance();
        const int now = manager.GetCharacterGlobalEnergy().currentEnergy;
        if (now > energy) manager.MinusGlobalEnergy(now - energy);
    }
};

TEST_F(PreMatchTest, PlayBelowTheMatchCostOpensTheEnergyDialog) {
    UseSettings({{"global_energy", "true"}});
    // One below the cost. The next test starts a match with 5, so the two together fix the limit
    // at 5 energy.
    SetEnergy(4);
    auto& screen = Open();
    EXPECT_EQ(screen.energyText->text, "4 / 20");
    EXPECT_EQ(sky::ScreenTransferData::Instance().lastOpenedScreen, "Main");
    screen.OnClickPlay();
    Seconds(1.0f);
    EXPECT_EQ(Active(), "PreMatch");
    EXPECT_NE(Find<sky::GlobalEnergyDialogUIController>(), nullptr);
}

TEST_F(PreMatchTest, PlayWithEnoughEnergyClosesTheGatesAndSearches) {
    UseSettings({{"global_energy", "true"}});
    SetEnergy(5);
    auto& screen = Open();
    screen.OnClickPlay();
    // Play does not switch scenes at once. After five frames the pre-match screen is still active
    // while the gates close, and 0.6 s later the search has opened.
    Frames(5);
    EXPECT_EQ(Active(), "PreMatch");
    Seconds(0.6f);
    EXPECT_EQ(Active(), "Matchmaking");
}

TEST_F(PreMatchTest, TheCharacterOpensThePlayerScreenOnlyWhenTheGameHasOne) {
    // With the scene unregistered the click must do nothing at all, and the back scene must not be
    // written either.
    Engine().Scenes().Unregister("Team");
    auto& screen = Open();
    screen.OnCharacterClicked();
    Frames(1);
    EXPECT_EQ(Active(), "PreMatch");
    EXPECT_NE(sky::ScreenTransferData::Instance().playerBackSceneName, "PreMatch");

    // An empty builder is enough, since the test looks only at the name of the active scene and
    // the way back.
    Engine().Scenes().Register("Team", [](eng::Scene&) {});
    Open().OnCharacterClicked();
    Frames(1);
    EXPECT_EQ(Active(), "Team");
    EXPECT_EQ(sky::ScreenTransferData::Instance().playerBackSceneName, "PreMatch");
}

TEST_F(PreMatchTest, TheLeagueTableShowsWhatTheLeagueGivesWhenConnected) {
    // No source: the no-league view.
    {
        auto& screen = Open();
        Seconds(1.0f);
        EXPECT_FALSE(screen.leagueView->ActiveSelf());
        EXPECT_TRUE(screen.noLeagueView->ActiveSelf());
    }
    // The league answers a few frames after it is asked, as its season check does; the countdown
    // is asked afresh every frame.
    std::function<void(const sky::PreMatchLeagueTable&)> pending;
    int left = 5;
    // The first function receives the screen's callback and keeps it, so the test decides when the
    // league answers. The second gives the countdown text. Both refer to locals of this test.
    sky::PreMatchScreenUIController::SetLeagueSource(
        {[&pending](auto answer) { pending = std::move(answer); },
         [&left] { return "Season ends in " + std::to_string(left) + "m"; }});
    auto& screen = Open();
    Seconds(1.0f);
    EXPECT_TRUE(screen.noLeagueView->ActiveSelf());
    // The screen has asked but has had no answer, which is why the no-league view is still up.
    ASSERT_TRUE(pending);
    pending({"Bronze League 3", "UI/League/ic_bronze_3", {{1, "Ann", 12, false}, {2, "Me", 9, true}}});
    Frames(1);
    ASSERT_TRUE(screen.leagueView->ActiveSelf());
    EXPECT_FALSE(screen.noLeagueView->ActiveSelf());
    EXPECT_EQ(screen.leagueTitle->text, "Bronze League 3");
    EXPECT_TRUE(screen.leagueIcon->gameObject().ActiveSelf());
    EXPECT_EQ(screen.seasonCountdown->text, "Season ends in 5m");
    // Only the countdown source changes here. One frame later the new text shows without the
    // league being asked again.
    left = 4;
    Frames(1);
    EXPECT_EQ(screen.seasonCountdown->text, "Season ends in 4m");
    EXPECT_EQ(screen.leagueRows[0]->text, "1. Ann");
    EXPECT_EQ(screen.leaguePoints[0]->text, "12");
    // The player's own row carries markup, so the plain text matches only once it is stripped, and
    // the raw text must differ.
    EXPECT_EQ(eng::StripRichText(screen.leagueRows[1]->text), "2. Me");
    EXPECT_NE(screen.leagueRows[1]->text, "2. Me");  // in gold
    EXPECT_EQ(eng::StripRichText(screen.leaguePoints[1]->text), "9");
    EXPECT_EQ(screen.leagueRows[2]->text, "");
    EXPECT_EQ(screen.leaguePoints[2]->text, "");

    // A player without a table: nothing to show. An answer after the screen has gone is dropped.
    auto& again = Open();
    Seconds(1.0f);
    // Opening the screen again has replaced the stored callback, so this answers the new screen. A
    // title alone is not enough: with no rows the no-league view stays.
    pending({"Bronze League 3", "", {}});
    Frames(1);
    EXPECT_TRUE(again.noLeagueView->ActiveSelf());
    Open();
    Seconds(1.0f);
    // The screen that asked is gone once this scene is loaded, yet its callback is still held
    // here. Calling it and running a frame must pass without touching the old screen.
    Engine().Scenes().LoadSceneNow(sky::MATCHMAKING_SCENE);
    pending({"Bronze League 3", "", {{1, "Ann", 12, false}}});
    Frames(1);
}

TEST(PreMatchLeagueRows, FiveAroundThePlayerAtTheTopAndTheBottomOfTheTable) {
    // Builds a table of places 1 to count with falling points and marks the given player; 0
    // matches no place and so marks nobody.
    const auto table = [](int count, int player) {
        std::vector<sky::PreMatchLeagueRow> rows;
        for (int place = 1; place <= count; ++place)
            rows.push_back({place, "P" + std::to_string(place), 100 - place, place == player});
        return rows;
    };
    struct Case {
        int count;
        int player;  // 0: none
        int first;   // the place of the first row shown
        int shown;
    };
    // The window starts two places above the player and is pushed back inside the table: 20 shows
    // 18 to 22, 3 would start at 1 anyway, and 50 of 50 shows 46 to 50. Without a player it starts
    // at the top, and a table of 3 is shown whole.
    for (const Case c : {Case{50, 1, 1, 5}, Case{50, 3, 1, 5}, Case{50, 4, 2, 5}, Case{50, 20, 18, 5},
                         Case{50, 48, 46, 5}, Case{50, 50, 46, 5}, Case{50, 0, 1, 5}, Case{3, 2, 1, 3}}) {
        SCOPED_TRACE(std::to_string(c.count) + " rows, player " + std::to_string(c.player));
        const auto rows = sky::PreMatchScreenUIController::RowsAround(table(c.count, c.player), 5);
        // Fatal, because the loop below indexes the rows up to the expected count.
        ASSERT_EQ(static_cast<int>(rows.size()), c.shown);
        for (int i = 0; i < c.shown; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].place, c.first + i);
    }
}

}  // namespace
