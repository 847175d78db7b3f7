// The league screen as a scene: the header, the table with its zones, dividers, the player's
// marked row and the rewards of each place, the rewards tab, the tab events, and the way back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/core/DialogHelper.h"
#include "game/core/SortingLayers.h"
#include "game/league/LeagueRewardsView.h"
#include "game/league/LeagueScreenUIController.h"
#include "game/league/LeagueTableRow.h"
#include "game/league/LeagueTableView.h"
#include "platform/input/Input.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "support/LeagueFixture.h"

namespace {

using sky::LeagueScreenUIController;
using sky::LeagueTableRow;
using sky::LeagueTableView;
using sky::ProfileLeague;

// Opens the real league scene on top of the league fixture, so the tests read the same texts,
// pictures and buttons that the player sees.
class LeagueScreenTest : public test::LeagueFixture {
protected:
    void SetUp() override {
        LeagueFixture::SetUp();
        sky::layers::Install();
        // Layers, dialog templates and the scene itself are registered here, before any test loads
        // the scene by name.
        sky::DialogHelper::RegisterTemplates();
        sky::RegisterLeagueScene();
    }
    void TearDown() override {
        // The exit action is set on the class and not on a screen, so it would outlast the test,
        // and the one used below refers to a local counter of its test.
        LeagueScreenUIController::SetExitAction(nullptr);
        LeagueFixture::TearDown();
    }
    // Loads the scene and runs frames until the table is shown, 120 at the most, as it does not
    // have to be there on the first frame. The returned screen belongs to the loaded scene, so it
    // must not be used after another scene replaces it.
    LeagueScreenUIController& Open() {
        Engine().Scenes().LoadSceneNow(LeagueScreenUIController::SCENE_NAME);
        eng::SceneObject* ui = ActiveScene().Find("LeagueUI");
        EXPECT_NE(ui, nullptr);
        auto* screen = ui->GetComponent<LeagueScreenUIController>();
        for (int i = 0; i < 120 && !screen->IsTableShown(); ++i) Frames(1);
        EXPECT_TRUE(screen->IsTableShown());
        return *screen;
    }
    /// The rows the list shows now, by place.
    std::map<int, const LeagueTableRow*> VisibleRows(const LeagueTableView& view) {
        // Children that are switched off, and items without their entry part such as the dividers,
        // are left out; only the rest carry a place number to parse. The map is a snapshot and has
        // to be taken again after a scroll.
        std::map<int, const LeagueTableRow*> rows;
        for (const auto& child : view.list->Content().Children()) {
            const auto* row = child->GetComponent<LeagueTableRow>();
            if (row && child->ActiveSelf() && row->entryPart->ActiveSelf())
                rows[std::stoi(row->place->text)] = row;
        }
        return rows;
    }
};

// Follows one league from stored entries to the drawn rows: the header, the item list with its
// dividers, the fixed own row, then the list at the top and after a scroll.
TEST_F(LeagueScreenTest, ShowsTheTableWithZonesAndThePlayersRow) {
    // Silver 2: promotion and relegation places; the player second, a rival first.
    Join();
    // A copy is changed, then both saved as the player's entry and put into the table, so the two
    // agree. Five wins are the 15 points checked below; the rival's nine wins are 27 and take
    // first place.
    ProfileLeague entry = *Entry();
    entry.leagueId = "league8";
    entry.wins = 5;
    entry.goalDifference = 9;
    SaveEntry(entry);
    PutPlayer(entry, entry);
    PutPlayer(entry, Row("rival", 9, 0, 0, 12));
    League().InitLeague();  // the start-up reads the table the screen shows
    Settle();

    LeagueScreenUIController& screen = Open();
    EXPECT_EQ(screen.leagueName->text, "Silver League 2");
    EXPECT_EQ(screen.leagueIcon->picture, sky::LeagueManager::LEAGUE_SILVER_2_IMAGE_PATH);

    const LeagueTableView& view = *screen.tableView;
    ASSERT_EQ(view.Rows().size(), 50u);
    EXPECT_EQ(view.PlayerPlace(), 2);
    // 50 rows and two dividers: after place 15, before place 36.
    ASSERT_EQ(view.Items().size(), 52u);
    // Items 0 to 14 are places 1 to 15 and item 15 is the divider. Items 16 to 35 are places 16 to
    // 35, item 36 is the second divider, and item 37 is place 36, whose `row` is 35 because rows
    // count from 0.
    EXPECT_TRUE(view.Items()[15].promotionDivider);
    EXPECT_TRUE(view.Items()[36].relegationDivider);
    EXPECT_EQ(view.Items()[37].row, 35);

    // The fixed row repeats the player's.
    ASSERT_TRUE(view.ownRow->gameObject().ActiveSelf());
    EXPECT_EQ(view.ownRow->place->text, "2");
    EXPECT_EQ(view.ownRow->background->picture, LeagueTableRow::OWN_ROW_PICTURE);
    EXPECT_EQ(view.ownRow->name->text, entry.name);
    EXPECT_EQ(view.ownRow->points->text, "15");
    EXPECT_EQ(view.ownRow->goalDifference->text, "+9");
    EXPECT_EQ(view.ownRow->coins->text, "35 000");  // 70000 / 2
    EXPECT_EQ(view.ownRow->crystals->text, "500");

    auto rows = VisibleRows(view);
    ASSERT_TRUE(rows.count(1) && rows.count(2));
    EXPECT_EQ(rows[1]->name->text, "Name rival");
    EXPECT_EQ(rows[1]->background->picture, LeagueTableRow::ROW_PICTURE);
    EXPECT_EQ(rows[2]->background->picture, LeagueTableRow::OWN_ROW_PICTURE);
    // Place 1 lies above the promotion divider, which gives its number the promotion colour.
    EXPECT_EQ(rows[1]->place->color, LeagueTableRow::PROMOTION_COLOR);
    EXPECT_TRUE(rows[1]->crystalsItem->ActiveSelf());
    // Further down: no reward from place 10, white places in the middle, red ones at the bottom.
    view.list->ScrollTo(30);
    // The list needs a frame after the scroll before its rows show the new places.
    Frames(1);
    rows = VisibleRows(view);
    ASSERT_TRUE(rows.count(33) && rows.count(37)) << rows.size();
    // Place 33 lies between the dividers and place 37 below the second one, so the two show both
    // colours in one view.
    EXPECT_EQ(rows[33]->place->color, LeagueTableRow::PLACE_COLOR);
    EXPECT_EQ(rows[37]->place->color, LeagueTableRow::RELEGATION_COLOR);
    EXPECT_FALSE(rows[33]->coinsItem->ActiveSelf());
    EXPECT_FALSE(rows[33]->crystalsItem->ActiveSelf());
}

// Each tab shows its own view and hides the other, and each click sends one event.
TEST_F(LeagueScreenTest, TabsSwitchAndReport) {
    Join();
    LeagueScreenUIController& screen = Open();
    EXPECT_TRUE(screen.tableView->gameObject().ActiveSelf());
    EXPECT_FALSE(screen.rewardsView->gameObject().ActiveSelf());
    // Opening the screen may have sent events of its own; clearing them leaves exactly the two
    // clicks to count.
    events.clear();
    screen.rewardsTab->Click();
    EXPECT_FALSE(screen.tableView->gameObject().ActiveSelf());
    EXPECT_TRUE(screen.rewardsView->gameObject().ActiveSelf());
    screen.tableTab->Click();
    EXPECT_TRUE(screen.tableView->gameObject().ActiveSelf());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "event_league_rewards_click");
    EXPECT_EQ(events[1].name, "event_league_my_league_click");

    // One row per league, top first, with the base rewards grouped by thousands.
    const auto& items = screen.rewardsView->list->Content().Children();
    ASSERT_EQ(items.size(), 12u);
    const auto* name = items[0]->FindChild("Name")->GetComponent<eng::Text>();
    EXPECT_EQ(name->text, "Platinum League 1");
    EXPECT_EQ(name->color, sky::LeagueRewardsView::PLATINUM_COLOR);
    // The full base amount is shown here, unlike the table, where the reward depends on the place.
    EXPECT_EQ(items[0]->FindChild("Coins")->FindChild("Amount")->GetComponent<eng::Text>()->text, "400 000");
    EXPECT_EQ(items[11]->FindChild("Name")->GetComponent<eng::Text>()->color,
              sky::LeagueRewardsView::BRONZE_COLOR);
    EXPECT_EQ(items[4]->FindChild("Name")->GetComponent<eng::Text>()->color,
              sky::LeagueRewardsView::GOLD_COLOR);
}

// Join() is left out on purpose. The screen still has to report its table as shown, or Open()
// would fail; it then has no rows, a message instead, no fixed own row, and the lowest league's
// name in the header.
TEST_F(LeagueScreenTest, WithoutAnEntryTheTableSaysSo) {
    LeagueScreenUIController& screen = Open();
    EXPECT_TRUE(screen.tableView->Rows().empty());
    EXPECT_TRUE(screen.tableView->message->gameObject().ActiveSelf());
    EXPECT_FALSE(screen.tableView->ownRow->gameObject().ActiveSelf());
    EXPECT_EQ(screen.leagueName->text, "Bronze League 3");
}

// The way back has two ends: the exit action while there is no "Main" scene to go to, and "Main"
// once it is registered.
TEST_F(LeagueScreenTest, BackLeavesForMainOrCloses) {
    Join();
    int exits = 0;
    LeagueScreenUIController::SetExitAction([&] { ++exits; });
    LeagueScreenUIController& screen = Open();
    screen.backButton->Click();
    // The second click must do nothing, so one way out is taken only once.
    screen.backButton->Click();
    EXPECT_EQ(exits, 1);

    // An empty scene is enough, since only the name of the active scene is checked.
    Engine().Scenes().Register("Main", [](eng::Scene&) {});
    // The screen opened before has already been left, so the second way needs a fresh one.
    Open();
    Engine().InputState().FeedKey(eng::Key::Back, true);
    Frames(2);
    EXPECT_EQ(ActiveScene().Name(), "Main") << "the device's back key";
    // Still 1 from the first half: going to "Main" does not call the exit action as well.
    EXPECT_EQ(exits, 1);
}

}  // namespace
