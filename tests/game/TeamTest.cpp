// The player screen on a real headless scene: what each cell shows against the profile, buying
// and wearing (the balance, the owned lists, the worn outfit, the online copy and the events), a
// short balance that leads to the shop, the characters' team order, the preview and the way back.

#include <gtest/gtest.h>

#include "DailyFixture.h"
#include "game/app/Game.h"
#include "game/core/DialogHelper.h"
#include "game/core/StoredRecord.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/shop/ShopScreenUIController.h"
#include "game/team/PlayerScreenUIController.h"
#include "game/team/SkinItemCell.h"
#include "game/team/TeamScene.h"
#include "platform/store/KeyValueStore.h"

namespace {

using sky::SkinItemCell;
using sky::SkinType;
using Apply = sky::PlayerScreenUIController::ApplyState;

// Builds one catalogue entry. The kick value defaults to 0, so an item raises a skill only when
// the catalogue below asks for it.
sky::SkinItemParams Item(const std::string& id, int index, int level, int cost, const std::string& currency,
                         int kick = 0) {
    sky::SkinItemParams p;
    p.id = id;
    p.index = index;
    p.level = level;
    p.cost = cost;
    p.currency = currency;
    p.kick_power = kick;
    return p;
}

/// A catalogue small enough to read: the defaults, an item for coins, one for crystals and one
/// from level 5 in every part; characters "3-1" for coins and "3-2" from level 5.
class TeamTest : public test::DailyFixture {
protected:
    // Sets up what a screen needs before it opens: the catalogue goes into the store first, then
    // the scenes are registered. Each test sets its balances or settings afterwards and calls Open
    // last.
    void SetUp() override {
        DailyFixture::SetUp();
        sky::SkinItemsParamsData catalogue;
        // The two characters that cost 0 at level 1 count as owned on a new profile, so the team
        // starts with two members. "3-2" asks for level 5 and stays locked in these tests.
        catalogue.characters = {Item("1-1", 0, 1, 0, "coins"), Item("2-1", 1, 1, 0, "coins"),
                                Item("3-1", 2, 1, 400, "coins"), Item("3-2", 3, 5, 900, "coins")};
        const std::vector<sky::SkinItemParams> items = {
            Item("1", 0, 1, 0, "coins"), Item("2", 1, 1, 150, "coins", 3), Item("3", 2, 1, 20, "crystals"),
            Item("4", 3, 5, 100, "coins")};
        // Each part gets the same four ids, so an id alone does not tell a shirt from a ball. A
        // test has to choose the tab before it looks up or taps a cell.
        catalogue.shirts = catalogue.shorts = catalogue.socks = catalogue.bumps = catalogue.balls = items;
        sky::WriteStoredRecord(sky::KEY_SKIN_ITEMS_PARAMS_DATA, catalogue);
        sky::RegisterGame();
        // Empty scenes are enough for the two ways back, because the tests check only the name of
        // the scene that becomes active.
        Engine().Scenes().Register("Main", [](eng::Scene&) {});
        Engine().Scenes().Register("PreMatch", [](eng::Scene&) {});
        // Forgets any online writes recorded during the setup, so that a test compares only those
        // it causes itself.
        mirrored.clear();
    }

    // Loads the screen at once and runs two frames before handing out its controller. The
    // reference belongs to the scene just loaded, so a test that opens the screen again must take
    // the new one.
    sky::PlayerScreenUIController& Open() {
        eng::Scene& scene = Engine().Scenes().LoadSceneNow(sky::TEAM_SCENE);
        Frames(2);
        eng::SceneObject* root = scene.Find("TeamRoot");
        EXPECT_NE(root, nullptr);
        return *root->GetComponent<sky::PlayerScreenUIController>();
    }
    // Looks only in the list now showing, which is the characters until a tab is clicked. The id
    // is added to the failure text.
    static SkinItemCell& Cell(sky::PlayerScreenUIController& team, const std::string& id) {
        SkinItemCell* cell = team.List().CellOf(id);
        EXPECT_NE(cell, nullptr) << id;
        return *cell;
    }
    // Clicks the cell's own button, as a finger would. This only selects and previews the item;
    // buying or wearing it takes OnApplyClicked afterwards.
    static void Tap(sky::PlayerScreenUIController& team, const std::string& id) {
        Cell(team, id).button->Click();
    }
    // Gives a scene change requested by a click one frame to take effect before the name is read.
    std::string SceneAfterAFrame() {
        Frames(1);
        return Engine().Scenes().Active().Name();
    }
    // Runs one more frame, then reads the open tab. When the active scene has no shop it returns a
    // marker text, so the comparison fails with a readable message.
    std::string ShopTab() {
        Frames(1);
        eng::SceneObject* root = Engine().Scenes().Active().Find("ShopRoot");
        return root ? root->GetComponent<sky::ShopScreenUIController>()->CurrentTab() : "<no shop>";
    }
    // Keeps the order in which the events were sent and drops their parameters, which the tests
    // read through FindEvent and Param.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }
};

TEST_F(TeamTest, CellsShowOwnedForSaleOrLockedAndTheApplyButtonFollowsTheSelection) {
    // Doubles the catalogue's prices and is set before the screen opens. Item "3" then costs 40
    // crystals instead of 20, which the 100 held still cover, so its price is not marked as short.
    UseSettings({{"skin_items_cost_multiplier", "2"}});
    SetBalances(250, 100, 0);
    sky::PlayerScreenUIController& team = Open();
    team.OnShirtTabClicked();
    // What one cell should show before it is tapped, and in the last field the state of the apply
    // button after the tap.
    struct Case {
        const char* id;
        SkinItemCell::State state;
        bool worn;
        const char* price;
        bool priceShort;
        Apply apply;
    };
    // 150 coins doubled is 300, more than the 250 held.
    const Case cases[] = {
        {"1", SkinItemCell::State::OWNED, true, "", false, Apply::HIDDEN},
        {"2", SkinItemCell::State::FOR_SALE, false, "300", true, Apply::COST},
        {"3", SkinItemCell::State::FOR_SALE, false, "40", false, Apply::COST},
        {"4", SkinItemCell::State::LOCKED, false, "", false, Apply::HIDDEN},
    };
    // The cells are tapped one after another on the same screen, so the button must also change
    // back: it shows a cost for "3" and has to hide again for the locked "4".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SkinItemCell& cell = Cell(team, c.id);
        EXPECT_EQ(cell.GetState(), c.state);
        EXPECT_EQ(cell.IsWorn(), c.worn);
        EXPECT_EQ(cell.priceRow->ActiveInHierarchy(), c.state == SkinItemCell::State::FOR_SALE);
        EXPECT_EQ(cell.lock->ActiveInHierarchy(), c.state == SkinItemCell::State::LOCKED);
        // An empty price stands for a cell whose price row is hidden, so its text and colour are
        // not compared.
        if (*c.price) {
            EXPECT_EQ(cell.priceText->text, c.price);
            // Compares two truths: the price is white exactly when the balance covers it. The
            // other colour is left open.
            EXPECT_EQ(cell.priceText->color == eng::Color::White(), !c.priceShort);
        }
        Tap(team, c.id);
        EXPECT_EQ(team.GetApplyState(), c.apply);
        EXPECT_EQ(team.applyButton->gameObject().ActiveInHierarchy(), c.apply != Apply::HIDDEN);
        // A locked item is previewed all the same.
        EXPECT_EQ(team.PreviewLook()->shirtId, c.id);
    }
    // Item "2" has a kick power of 3 and no other skill set by this test, hence a single icon.
    EXPECT_EQ(Cell(team, "2").skillIcons->Children().size(), 1u) << "one icon per skill the item raises";
}

// One click on apply both buys and puts on the item. Each case checks the profile, the online
// writes, the events and the cells after it, then goes back to the default item.
TEST_F(TeamTest, BuyingPaysThePriceWearsTheItemAndCopiesEveryChangeOnline) {
    struct Case {
        // A pointer to the tab's click handler lets the same loop run on different tabs.
        void (sky::PlayerScreenUIController::*tab)();
        SkinType type;
        const char* id;
        int coins, crystals;
        // The online writes in the order they must happen: the opened list, the balance that paid,
        // the worn id. The worn id has to stay last, because the second half of the test takes it
        // with back().
        std::vector<std::string> mirrored;
        const char* part;
    };
    // One case pays in coins and leaves the crystals alone (500 - 150 = 350), the other pays in
    // crystals and leaves the coins alone (100 - 20 = 80).
    const Case cases[] = {
        {&sky::PlayerScreenUIController::OnShirtTabClicked,
         SkinType::SHIRT,
         "2",
         500 - 150,
         100,
         {"opened_shirts", "coins", "skin.skin_shirt_id"},
         "player_shirt"},
        {&sky::PlayerScreenUIController::OnBallTabClicked,
         SkinType::BALL,
         "3",
         500,
         100 - 20,
         {"opened_balls", "crystals", "skin.skin_ball_id"},
         "player_ball"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        // The profile outlives a case, so the opened items and the balances are put back before
        // the screen is built from them.
        sky::ProfileManager::Instance().ClearProfileOpenedItems();
        SetBalances(500, 100, 0);
        sky::PlayerScreenUIController& team = Open();
        (team.*c.tab)();
        Tap(team, c.id);
        // Cleared after the tab click and the tap, so that the lists below hold only what the
        // click on apply caused.
        mirrored.clear();
        events.clear();
        team.OnApplyClicked();
        const sky::Profile p = Profile();
        EXPECT_EQ(p.coins, c.coins);
        EXPECT_EQ(p.crystals, c.crystals);
        EXPECT_TRUE(sky::ProfileManager::Instance().IsItemOpened(c.type, c.id));
        EXPECT_EQ(p.skin.GetSkinItemIdByType(c.type), c.id);
        EXPECT_EQ(mirrored, c.mirrored);
        EXPECT_EQ(EventNames(), (std::vector<std::string>{"player_skin_buyed", "player_skin_applied"}));
        EXPECT_EQ(Param(FindEvent("player_skin_buyed"), c.part), c.id);
        // The energy travels as text. 20 is the full amount, so the purchase has not used up any.
        EXPECT_EQ(Param(FindEvent("player_skin_applied"), "player_global_energy"), "20");
        EXPECT_EQ(Cell(team, c.id).GetState(), SkinItemCell::State::OWNED);
        EXPECT_TRUE(Cell(team, c.id).IsWorn());
        EXPECT_FALSE(Cell(team, "1").IsWorn());
        EXPECT_EQ(team.GetApplyState(), Apply::HIDDEN);

        // Wearing the old one again costs nothing and is copied online too.
        Tap(team, "1");
        // An owned item that is not worn offers APPLY rather than a cost. Neither the opened list
        // nor a balance is written this time, only the worn id.
        EXPECT_EQ(team.GetApplyState(), Apply::APPLY);
        mirrored.clear();
        events.clear();
        team.OnApplyClicked();
        EXPECT_EQ(Profile().skin.GetSkinItemIdByType(c.type), "1");
        EXPECT_EQ(Profile().coins, c.coins);
        EXPECT_EQ(mirrored, std::vector<std::string>{c.mirrored.back()});
        EXPECT_EQ(EventNames(), std::vector<std::string>{"player_skin_applied"});
    }
}

TEST_F(TeamTest, AShortBalanceChangesNothingAndOffersTheShopOnThatCurrency) {
    // Item "3" costs 20 crystals, so 5 leave the player 15 short. The coins do not matter for this
    // item.
    SetBalances(10, 5, 0);
    sky::PlayerScreenUIController& team = Open();
    team.OnSocksTabClicked();
    Tap(team, "3");
    mirrored.clear();
    team.OnApplyClicked();
    EXPECT_EQ(Profile().crystals, 5);
    EXPECT_FALSE(sky::ProfileManager::Instance().IsItemOpened(SkinType::SOCKS, "3"));
    EXPECT_TRUE(mirrored.empty());
    EXPECT_EQ(Param(FindEvent("player_not_enough_currency"), "player_socks"), "3");

    Frames(30);  // the dialog's show animation
    // The dialog's button is searched for by name under the whole scene, so the test does not
    // depend on where the dialog is attached.
    eng::SceneObject* buy = Engine().Scenes().Active().Root().FindDescendant("PositiveButton");
    ASSERT_NE(buy, nullptr);
    buy->GetComponent<eng::Button>()->Click();
    Frames(30);  // its hide animation runs the action at its end
    EXPECT_EQ(SceneAfterAFrame(), "Shop");
    EXPECT_EQ(ShopTab(), "crystals");
    auto& transfer = sky::ScreenTransferData::Instance();
    // The shop is told to lead back to this screen, so the player can return and finish the
    // purchase.
    EXPECT_EQ(transfer.sceneNameToLoadOnShopBackPressed, "Team");
    // The source joins the reason and the missing currency with a space.
    EXPECT_EQ(Param(FindEvent("open_shop"), "from"), "player_not_enough crystals");
}

// The frame tells a character's place among the owned ones: START for the first, END for the last,
// MIDDLE in between, and NONE for a character not owned.
TEST_F(TeamTest, ABoughtCharacterJoinsTheTeamAtTheFrontWithTheFrameOfItsPlace) {
    SetBalances(1000, 0, 0);
    sky::PlayerScreenUIController& team = Open();
    auto ids = [&team] {
        std::vector<std::string> out;
        for (const auto& item : team.List().SkinItems()) out.push_back(item.id);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"1-1", "2-1", "3-1", "3-2"}));
    EXPECT_EQ(Cell(team, "1-1").GetTeamFrame(), SkinItemCell::TeamFrame::START);
    EXPECT_EQ(Cell(team, "2-1").GetTeamFrame(), SkinItemCell::TeamFrame::END);
    EXPECT_EQ(Cell(team, "3-1").GetTeamFrame(), SkinItemCell::TeamFrame::NONE);

    Tap(team, "3-1");
    team.OnApplyClicked();
    // 1000 coins less the price of 400.
    EXPECT_EQ(Profile().coins, 600);
    EXPECT_EQ(sky::CharacterSkinManager::GetCharacterId(), "3-1");
    // With three owned characters "2-1" is no longer the last, so its frame changes although
    // nothing was done to it. The cells are looked up again after the purchase instead of being
    // kept from before.
    EXPECT_EQ(Cell(team, "2-1").GetTeamFrame(), SkinItemCell::TeamFrame::MIDDLE);
    EXPECT_EQ(Cell(team, "3-1").GetTeamFrame(), SkinItemCell::TeamFrame::END);
    EXPECT_TRUE(Cell(team, "3-1").IsWorn());
    // The level decides before the price does: the cell stays locked and is not offered for sale.
    EXPECT_EQ(Cell(team, "3-2").GetState(), SkinItemCell::State::LOCKED);
}

TEST_F(TeamTest, ChangingTabsDropsThePreviewForTheWornOutfit) {
    sky::PlayerScreenUIController& team = Open();
    team.OnBallTabClicked();
    // The level 5 ball cannot be worn here, so the preview is the only place its id can show up.
    Tap(team, "4");
    EXPECT_EQ(team.PreviewLook()->ballId, "4");
    team.OnShirtTabClicked();
    // Both the preview and the selection must go. A selection left over from the balls would let
    // apply act on an item of the tab the player has left.
    EXPECT_EQ(team.PreviewLook()->ballId, "1");
    EXPECT_EQ(team.GetApplyState(), Apply::HIDDEN);
    EXPECT_FALSE(team.List().CurrentSelectedSkinItem().has_value());
}

TEST_F(TeamTest, BackGoesToThePreMatchScreenOnlyWhenItOpenedTheScreenElseToMain) {
    // "Shop" is the telling case: it is a real scene, yet back leads to "Main", so the stored name
    // is not simply followed.
    const struct {
        const char* from;
        const char* to;
    } cases[] = {{"PreMatch", "PreMatch"}, {"Main", "Main"}, {"Shop", "Main"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Written before the screen opens, as the screen that leads here would do.
        sky::ScreenTransferData::Instance().playerBackSceneName = c.from;
        Open().OnBackClicked();
        EXPECT_EQ(SceneAfterAFrame(), c.to);
        // Going back resets the name, so a later visit does not return to "PreMatch" because of an
        // earlier one.
        EXPECT_EQ(sky::ScreenTransferData::Instance().playerBackSceneName, "Main");
    }
}

TEST_F(TeamTest, TheScreenSaysWhereThePlayerIsAndShowsTheWornCharactersEnergy) {
    // Taken before the screen opens, from the character a new profile wears. The text then reads
    // 20 - 5 = 15 out of 20.
    sky::GlobalEnergyManager::Instance().MinusGlobalEnergy("1-1", 5);
    sky::PlayerScreenUIController& team = Open();
    EXPECT_EQ(sky::ScreenTransferData::Instance().lastOpenedScreen, "Team");
    EXPECT_NE(FindEvent("screen_player"), nullptr);
    EXPECT_EQ(team.energyText->text, "15 / 20");
    // The plus button leads to the shop's energy drinks and gives its own source in the event.
    team.OnClickPlusOfEnergetics();
    EXPECT_EQ(SceneAfterAFrame(), "Shop");
    EXPECT_EQ(ShopTab(), "energy_drink");
    EXPECT_EQ(Param(FindEvent("open_shop"), "from"), "energetics");
}

}  // namespace
