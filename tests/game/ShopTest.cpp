// The shop screen on a real headless scene: packs for crystals pay and grant once, a short
// balance changes nothing, video packs stay away while rewarded videos are off, and the
// hand-over values are put back after use.

#include <gtest/gtest.h>

#include "DailyFixture.h"
#include "game/ads/AdsSettings.h"
#include "game/core/DialogHelper.h"
#include "game/daily/DailyScenes.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/shop/ShopScene.h"
#include "game/shop/ShopScreenUIController.h"
#include "platform/store/KeyValueStore.h"

namespace {

// Puts a small catalogue in the store, opens the real shop scene and checks what a purchase does
// to the profile, the mirrored fields and the events. Tests set balances, ad mode and the values
// in ScreenTransferData first, because the screen takes its tab and packs from them when it opens.
// Each currency tab of the catalogue has one video pack and one crystal pack, so hiding videos
// changes the count from two to one. The ad settings are shared by the whole process and are reset
// after each test.
constexpr const char* CATALOGUE = R"({
  "coins": [
    {"id": "1", "purchase_id": "coins_ad", "amount": 1000, "type": "coins", "price": 1, "currency": "ad"},
    {"id": "2", "purchase_id": "coins_crystals", "amount": 2500, "type": "coins", "price": 20.5, "currency": "crystals"}
  ],
  "energy_drinks": [
    {"id": "1", "purchase_id": "drink_ad", "amount": 1, "type": "energy_drink", "price": 1, "currency": "ad"},
    {"id": "3", "purchase_id": "drinks_crystals", "amount": 3, "type": "energy_drink", "price": 25, "currency": "crystals"}
  ]
})";

class ShopTest : public test::DailyFixture {
protected:
    void SetUp() override {
        DailyFixture::SetUp();
        sky::DialogHelper::RegisterTemplates();
        sky::RegisterDailyResources();
        sky::RegisterShopScene();
        Engine().Store().SetString(sky::KEY_SHOP_ITEMS_DATA, CATALOGUE);
        // With simulated ads the video packs are on offer from the start; a test that wants them
        // hidden has to switch them off itself.
        sky::AdsSettings::Instance().mode = sky::AdsMode::SIMULATED;
    }
    void TearDown() override {
        sky::AdsSettings::Reset();
        DailyFixture::TearDown();
    }

    sky::ShopScreenUIController& Open() {
        eng::Scene& scene = Engine().Scenes().LoadSceneNow(sky::SHOP_SCENE);
        Frames(2);
        eng::SceneObject* root = scene.Find("ShopRoot");
        EXPECT_NE(root, nullptr);
        return *root->GetComponent<sky::ShopScreenUIController>();
    }
    // Searches only what the open tab shows, so a pack from another tab or a hidden video pack
    // counts as missing.
    static const sky::ShopItem& ItemOf(const sky::ShopScreenUIController& shop,
                                       const std::string& purchaseId) {
        for (const sky::ShopItem& item : shop.ShownItems())
            if (item.purchase_id == purchaseId) return item;
        ADD_FAILURE() << "no pack " << purchaseId;
        // Static because a reference is returned: a plain local would be gone before the caller
        // read it.
        static const sky::ShopItem none;
        return none;
    }
};

TEST_F(ShopTest, APackForCrystalsPaysItsRoundedPriceAndGrantsItsAmount) {
    struct Case {
        const char* tab;
        const char* purchaseId;
        int coins, crystals, drinks;
        std::vector<std::string> mirrored;
    };
    // 20.5 rounds to 20 (ties to even).
    const Case cases[] = {
        {"coins", "coins_crystals", 500 + 2500, 100 - 20, 0, {"coins", "crystals"}},
        {"energy_drink", "drinks_crystals", 500, 100 - 25, 3, {"energy_drinks", "crystals"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purchaseId);
        // The purchase of the previous round changed the profile, so each round starts again from
        // 500 coins and 100 crystals.
        SetBalances(500, 100, 0);
        // Must come before Open(), which uses the value up and puts "coins" back.
        sky::ScreenTransferData::Instance().shopScreenInitTab = c.tab;
        sky::ShopScreenUIController& shop = Open();
        EXPECT_EQ(shop.CurrentTab(), c.tab);
        mirrored.clear();
        events.clear();
        shop.BuyWithCrystals(ItemOf(shop, c.purchaseId));
        const sky::Profile p = Profile();
        EXPECT_EQ(p.coins, c.coins);
        EXPECT_EQ(p.crystals, c.crystals);
        EXPECT_EQ(p.energy_drinks, c.drinks);
        // The granted field comes first and the payment second. The drinks tab is "energy_drink",
        // while the mirrored field is "energy_drinks".
        EXPECT_EQ(mirrored, c.mirrored);
        EXPECT_EQ(Param(FindEvent("shop_item_bought"), "purchase_id"), c.purchaseId);
    }
}

TEST_F(ShopTest, TooFewCrystalsChangeNothing) {
    // One crystal below the rounded price of 20, the closest balance that must be refused.
    SetBalances(500, 19, 0);
    sky::ShopScreenUIController& shop = Open();
    mirrored.clear();
    shop.BuyWithCrystals(ItemOf(shop, "coins_crystals"));
    const sky::Profile p = Profile();
    EXPECT_EQ(p.coins, 500);
    EXPECT_EQ(p.crystals, 19);
    EXPECT_TRUE(mirrored.empty());
    EXPECT_EQ(FindEvent("shop_item_bought"), nullptr);
}

TEST_F(ShopTest, VideoPacksAreOfferedOnlyWhileRewardedVideosAreOn) {
    EXPECT_EQ(Open().ShownItems().size(), 2u);
    sky::AdsSettings::Instance().mode = sky::AdsMode::NONE;
    sky::ShopScreenUIController& shop = Open();
    ASSERT_EQ(shop.ShownItems().size(), 1u);
    EXPECT_EQ(shop.ShownItems()[0].purchase_id, "coins_crystals");
    UseSettings({{"is_ad_rewarded_enabled", "false"}});
    // Simulated ads are back on, so only the remote setting can be hiding the video pack now.
    // Either switch is enough on its own.
    sky::AdsSettings::Instance().mode = sky::AdsMode::SIMULATED;
    EXPECT_EQ(Open().ShownItems().size(), 1u);
}

TEST_F(ShopTest, TheOpeningTabAndTheBackDestinationArePutBackAfterUse) {
    auto& transfer = sky::ScreenTransferData::Instance();
    transfer.shopScreenInitTab = "crystals";
    transfer.sceneNameToLoadOnShopBackPressed = "Team";
    sky::ShopScreenUIController& shop = Open();
    EXPECT_EQ(shop.CurrentTab(), "crystals");
    // Crystals cost real money, which this build has no store for: the tab sells nothing.
    EXPECT_TRUE(shop.ShownItems().empty());
    ASSERT_NE(shop.crystalsNote, nullptr);
    EXPECT_TRUE(shop.crystalsNote->ActiveInHierarchy());
    // The tab is put back during opening, while the back destination stays "Team" until the back
    // button has used it.
    EXPECT_EQ(transfer.shopScreenInitTab, "coins");
    shop.OnBackClicked();
    EXPECT_EQ(transfer.sceneNameToLoadOnShopBackPressed, "Main");
}

}  // namespace
