// The "Leaderboard" screen in a real headless scene: loading, the rows best first with the
// player's own row marked, other players' rows shown as checked, the summary row, scrolling and
// the way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/app/Game.h"
#include "game/core/SharedTypes.h"
#include "game/league/DBManager.h"
#include "game/league/LeaderboardUIController.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using eng::Json;
using sky::LeaderboardUIController;

// The profile is created under this key, and the first test seeds a board entry under it too. That
// match is what makes a row the player's own, whatever name the entry carries.
constexpr const char* kMe = "user-me";

Json Entry(const Json& name, int wins, int draws, int loses, const char* character = "2-4") {
    return Json{{"username", name},
                {"user_character", character},
                {"wins", wins},
                {"draws", draws},
                {"loses", loses}};
}

class LeaderboardScreen : public test::EngineFixture {
protected:
    // Services, analytics and catalogues are in place before a screen opens. The saved stats give
    // 5 * 3 + 1 = 16 points, and head 3-7 differs from the 1-1 that the first test puts on the
    // board, so it shows which source was used.
    void SetUp() override {
        EngineFixture::SetUp();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
        sky::CopyShippedCatalogues();
        sky::RegisterGame();
        sky::DBManager::Instance().Init();
        auto& profiles = sky::ProfileManager::Instance();
        profiles.CreateProfile(kMe);
        profiles.SetUserName("MeMyself");
        profiles.SaveProfileStats({5, 1, 2});
        profiles.SetProfileSkinItem(sky::SkinType::HEAD, "3-7");
    }
    // The exit action and the analytics instance are static and would outlive the fixture. One
    // test's action refers to a local variable and the analytics object is given this fixture's
    // events, so both are dropped here.
    void TearDown() override {
        sky::LeaderboardUIController::SetExitAction(nullptr);
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }
    // Call it before Open, since the screen is loading from the moment it opens.
    void SeedBoard(const Json& board) { Engine().Services().Realtime().Set("leaderboard", board, nullptr); }
    // The scene is built without waiting for a frame, so a test can see the screen while it is
    // still loading. The reference lasts as long as that scene.
    LeaderboardUIController& Open() {
        Engine().Scenes().LoadSceneNow(LeaderboardUIController::SCREEN_NAME);
        return *ActiveScene().Find("LeaderboardCanvas")->GetComponent<LeaderboardUIController>();
    }
    /// The list's rows on screen, top down, as (place, name, points, win rate, own).
    struct ShownRow {
        std::string place, name, points, winRate;
        bool own;
        const eng::Text* nameLabel;
    };
    // The order of the children need not be their order on screen, so rows are sorted by height.
    // The height is negated because y grows upward and the result runs top down. Inactive children
    // are skipped, as they aren't on screen.
    std::vector<ShownRow> Shown(const LeaderboardUIController& screen) {
        std::vector<std::pair<float, ShownRow>> rows;
        for (const auto& child : screen.list->Content().Children()) {
            if (!child->ActiveSelf()) continue;
            auto text = [&](const char* name) { return child->FindChild(name)->GetComponent<eng::Text>(); };
            const auto* background = child->FindChild("Background")->GetComponent<eng::Sprite>();
            rows.push_back(
                {-child->LocalPosition().y,
                 {text("Place")->text, text("Name")->text, text("Points")->text, text("WinRate")->text,
                  background->picture == LeaderboardUIController::MY_ITEM_BACKGROUND, text("Name")}});
        }
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<ShownRow> out;
        for (auto& r : rows) out.push_back(r.second);
        return out;
    }
    std::string SummaryText(const LeaderboardUIController& screen, const char* part) {
        return screen.summary.root->FindChild(part)->GetComponent<eng::Text>()->text;
    }

    std::vector<std::string> events;
};

// A win is worth three points and a draw one, which puts Bo at 60, Ana at 32, the tagged name at
// 24, the player at 16 and NoHead at 3. The entry with -3 wins gets no row.
TEST_F(LeaderboardScreen, LoadsThenShowsTheRowsBestFirst) {
    SeedBoard({{"p-ana", Entry("Ana", 10, 2, 4)},
               {"p-bo", Entry("Bo", 20, 0, 0)},
               {kMe, Entry("stale name", 5, 1, 2, "1-1")},
               {"p-evil", Entry("<color=#FF0000>Evil</color>Overlord", 8, 0, 1)},
               {"p-plain", Json{{"username", "NoHead"}, {"wins", 1}, {"draws", 0}, {"loses", 0}}},
               {"p-broken", Entry("Broken", -3, 0, 0)}});
    LeaderboardUIController& screen = Open();
    EXPECT_TRUE(screen.IsLoading()) << "loading from the moment it opens";
    EXPECT_FALSE(screen.summary.root->ActiveSelf());
    Frames(1);
    EXPECT_EQ(sky::ScreenTransferData::Instance().lastOpenedScreen, "Leaderboard");
    EXPECT_EQ(std::count(events.begin(), events.end(), "screen_leaderboard"), 1);
    Frames(2);
    ASSERT_FALSE(screen.IsLoading());

    const auto rows = Shown(screen);
    ASSERT_EQ(rows.size(), 5u) << "the broken entry is left out";
    EXPECT_EQ(rows[0].place, "1.");
    EXPECT_EQ(rows[0].name, "Bo");
    EXPECT_EQ(rows[0].points, "60");
    EXPECT_EQ(rows[0].winRate, "100%");
    EXPECT_EQ(rows[1].name, "Ana");
    EXPECT_EQ(rows[1].winRate, "62%");  // 10 / 16 = 0.625, half to even
    // The cut comes after eleven characters, in the middle of the tag, so the tag's own characters
    // count toward the limit.
    EXPECT_EQ(rows[2].name, "<color=#FF0") << "cut to the name limit";
    EXPECT_FALSE(rows[2].nameLabel->richText) << "its tags are shown, not obeyed";
    EXPECT_EQ(rows[3].place, "4.");
    EXPECT_TRUE(rows[3].own);
    EXPECT_EQ(rows[3].name, "MeMyself") << "the own row shows the local name";
    EXPECT_EQ(rows[3].points, "16");
    // 5 / 8 is 0.625, the same tie as Ana's 10 / 16, and goes to the even 62 as well.
    EXPECT_EQ(rows[3].winRate, "62%");
    EXPECT_FALSE(rows[0].own || rows[1].own || rows[2].own || rows[4].own);
    EXPECT_EQ(rows[4].name, "NoHead");

    // The heads: another player's character, the default for none, the worn one for the player.
    const auto& views = screen.list->Content().Children();
    auto headOf = [&](const std::string& name) -> std::string {
        for (const auto& row : views)
            if (row->FindChild("Name")->GetComponent<eng::Text>()->text == name)
                return row->FindChild("Head")->FindChild("Head")->GetComponent<eng::Sprite>()->picture;
        return "(no row)";
    };
    // The character 2-4 becomes Type2 and Head4. NoHead's entry names no character and falls back
    // to Type1 and Head1, while the player's head comes from the profile's 3-7, not the board's
    // 1-1.
    EXPECT_EQ(headOf("Bo"), "Character/Sprite/Skins/Types/Type2/Head/Head4/head");
    EXPECT_EQ(headOf("NoHead"), "Character/Sprite/Skins/Types/Type1/Head/Head1/head");
    EXPECT_EQ(headOf("MeMyself"), "Character/Sprite/Skins/Types/Type3/Head/Head7/head");

    ASSERT_TRUE(screen.summary.root->ActiveSelf());
    EXPECT_EQ(SummaryText(screen, "Place"), "4.");
    EXPECT_EQ(SummaryText(screen, "Name"), "MeMyself");
    EXPECT_EQ(SummaryText(screen, "Points"), "16");
}

TEST_F(LeaderboardScreen, AFullBoardWithoutThePlayerScrollsAndSummarisesAbove1000) {
    Json board = Json::object();
    // Wins fall from 1000 to 1, so place n belongs to P(n - 1) and place 1000 to P999. The player
    // has no entry among them.
    for (int i = 0; i < 1000; ++i)
        board["p" + std::to_string(1000 + i)] = Entry("P" + std::to_string(i), 1000 - i, 0, 1);
    SeedBoard(board);
    LeaderboardUIController& screen = Open();
    Frames(3);
    ASSERT_EQ(screen.list->ItemCount(), 1000);
    EXPECT_EQ(SummaryText(screen, "Place"), ">1000.");
    EXPECT_LT(screen.list->Content().Children().size(), 20u) << "only the rows in view are made";

    // The frame after the scroll lets the list bring in the rows for the new position.
    screen.list->SetScrollOffset(screen.list->MaxScrollOffset());
    Frames(1);
    const auto rows = Shown(screen);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().place, "1000.");
    EXPECT_EQ(rows.back().name, "P999");
}

TEST_F(LeaderboardScreen, BackOpensMainWhenThereIsOne) {
    Engine().Scenes().Register("Main", [](eng::Scene&) {});
    LeaderboardUIController& screen = Open();
    Frames(1);
    // If loading had finished by now, the click below would no longer test leaving in the middle
    // of it.
    ASSERT_TRUE(screen.IsLoading());
    screen.backButton->Click();  // also while it is still loading
    Frames(1);
    EXPECT_EQ(ActiveScene().Name(), "Main");
}

TEST_F(LeaderboardScreen, TheBackKeyLeavesByTheExitActionWithoutMain) {
    // With no "Main" to open, the way back falls to the exit action, and the leaderboard stays the
    // active scene.
    Engine().Scenes().Unregister("Main");
    int exits = 0;
    LeaderboardUIController::SetExitAction([&exits] { ++exits; });
    Open();
    Frames(3);
    // Press and release each get a frame of their own. The count of exactly 1 shows that the
    // release doesn't leave a second time.
    Engine().InputState().FeedKey(eng::Key::Escape, true);
    Frames(1);
    Engine().InputState().FeedKey(eng::Key::Escape, false);
    Frames(1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ActiveScene().Name(), "Leaderboard");
}

}  // namespace
