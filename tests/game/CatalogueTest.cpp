// The shipped catalogues (characters and outfit items, shop packs): complete for every id the
// dresser knows, priced and levelled sensibly, each item drawn its own way; copied into the
// store before the first profile needs them; and bad or unknown data that never stops a list.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/app/Game.h"
#include "game/app/ScreenPictures.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/resources/Resources.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using sky::ProfileManager;
using sky::SkinItemParams;
using sky::SkinType;

// The keys double as the list names used in the look test, which reads this map with at(). A list
// name without a key here throws and ends that test, and a pattern missing from its set fails the
// item that uses it.
const std::map<std::string, std::set<std::string>> kPatterns = {
    {"shirts",
     {"plain", "stripes", "hoops", "halves", "sash", "chevron", "pinstripes", "checks", "shoulders",
      "number"}},
    {"shorts", {"plain", "side_stripe", "two_tone", "hem_band", "panel"}},
    {"socks", {"plain", "hoops", "top_band", "two_tone", "dots"}},
    {"bumps", {"plain", "stripe", "cross", "dots", "split"}},
    {"balls", {"panels", "stripes", "swirl", "two_tone", "star", "rings"}},
    {"characters",
     {"short", "buzz", "spiky", "curly", "long", "ponytail", "mohawk", "bald", "afro", "parted", "bun",
      "fringe"}},
};

// Puts fixed remote settings and recording analytics in place of the real services, so a test that
// starts the whole game gets the same answers on each run.
class CatalogueTest : public test::EngineFixture {
protected:
    // The base set-up comes first because the next line already works on Engine(). The analytics
    // instance is global rather than part of the fixture, which is why TearDown has to take it
    // down again.
    void SetUp() override {
        EngineFixture::SetUp();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>());
    }
    // Undoes SetUp in reverse order: the global analytics double goes before the base class tears
    // its own part down.
    void TearDown() override {
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }
};

// Keeps list order and duplicates, so comparing the result with an expected vector catches a
// missing, repeated or misplaced id in one step.
std::vector<std::string> Ids(const std::vector<SkinItemParams>& list) {
    std::vector<std::string> ids;
    for (const auto& item : list) ids.push_back(item.id);
    return ids;
}

// Builds the ids "1" to count as text, so Numbered(3) gives "1", "2", "3" and a count of 0 gives
// an empty list.
std::vector<std::string> Numbered(int count) {
    std::vector<std::string> ids;
    for (int i = 1; i <= count; ++i) ids.push_back(std::to_string(i));
    return ids;
}

// The expected ids come from the counts in CharacterSkinManager, so raising a count there without
// adding catalogue entries fails here.
TEST_F(CatalogueTest, TheSkinCatalogueHasAnEntryForEveryIdTheDresserKnows) {
    ASSERT_TRUE(sky::CopyShippedCatalogues());
    const sky::SkinItemsParamsData data = sky::ReadSkinItemsParamsData();

    std::set<std::string> characters;
    // Character ids are the type and the head number joined by a dash. Type "2" with three heads
    // would give "2-1", "2-2" and "2-3".
    for (const char* type : {"1", "2", "3"})
        for (int head = 1; head <= sky::CharacterSkinManager::GetHeadsCount(type); ++head)
            characters.insert(std::string(type) + "-" + std::to_string(head));
    const auto ids = Ids(data.characters);
    // Comparing as sets leaves the order of the characters free but also hides duplicates, which
    // is why the size is checked separately. The garments and balls below are compared as vectors,
    // so their order counts too.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), characters);
    EXPECT_EQ(ids.size(), 50u) << "each character once";
    for (auto* list : {&data.shirts, &data.shorts, &data.socks, &data.bumps})
        EXPECT_EQ(Ids(*list), Numbered(sky::CharacterSkinManager::FORM_ITEMS_COUNT));
    EXPECT_EQ(Ids(data.balls), Numbered(sky::CharacterSkinManager::BALLS_COUNT));
}

// Walks each list twice: once for the limits of a single item, then over the coin items sorted by
// price to compare neighbours.
TEST_F(CatalogueTest, PricesLevelsAndBonusesGrowTogether) {
    ASSERT_TRUE(sky::CopyShippedCatalogues());
    const sky::SkinItemsParamsData data = sky::ReadSkinItemsParamsData();
    const std::pair<const char*, const std::vector<SkinItemParams>*> lists[] = {
        {"characters", &data.characters}, {"shirts", &data.shirts}, {"shorts", &data.shorts},
        {"socks", &data.socks},           {"bumps", &data.bumps},   {"balls", &data.balls}};
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        // Holds pointers into data, which is const and outlives the loop, so sorting them leaves
        // the catalogue order untouched.
        std::vector<const SkinItemParams*> byCoins;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const SkinItemParams& item = (*list)[i];
            // The index field has to equal the position in the list, counted from 0, although the
            // garment ids start at 1. The item with id "1" therefore has index 0.
            EXPECT_EQ(item.index, static_cast<int>(i)) << item.id << ": listed at its index";
            EXPECT_TRUE(item.currency == "coins" || item.currency == "crystals") << item.id;
            EXPECT_GE(item.level, 1) << item.id;
            EXPECT_LE(item.level, sky::CurrencyManager::MAX_LEVEL) << item.id;
            for (auto [skill, value] : item.GetNonZeroParamsMap()) EXPECT_LE(value, 100) << item.id;
            // One test covers the free starting items of all lists: "1" for garments and balls,
            // "1-1" and "2-1" for characters. Character ids contain a dash, so "1" can't match one
            // of them by accident.
            const bool isDefault = item.id == "1" || item.id == "1-1" || item.id == "2-1";
            if (isDefault) {
                EXPECT_EQ(item.cost, 0) << item.id;
                EXPECT_EQ(item.level, 1) << item.id;
            } else {
                EXPECT_GT(item.cost, 0) << item.id;
                EXPECT_FALSE(item.GetNonZeroParamsMap().empty()) << item.id << " gives something";
            }
            // Prices in crystals and in coins are different scales, so just the coin items take
            // part in the price and level comparison.
            if (item.currency == "coins") byCoins.push_back(&item);
        }
        // Sorted by cost, each item must ask for at least the level of the one before it. Costs
        // 100, 300, 200 with levels 1, 3, 2 become levels 1, 2, 3 and pass. The stable sort keeps
        // equal prices in catalogue order, so their levels must not fall in that order either.
        std::stable_sort(byCoins.begin(), byCoins.end(),
                         [](const SkinItemParams* a, const SkinItemParams* b) { return a->cost < b->cost; });
        // Starting at 1 gives each item a neighbour before it, and a list with no coin items or a
        // single one passes without a comparison.
        for (std::size_t i = 1; i < byCoins.size(); ++i)
            EXPECT_LE(byCoins[i - 1]->level, byCoins[i]->level)
                << byCoins[i]->id << ": dearer needs no less level";
    }
    // Characters start with real skills; the defaults are not the strongest.
    const auto first = *std::find_if(data.characters.begin(), data.characters.end(),
                                     [](const SkinItemParams& c) { return c.id == "1-1"; });
    EXPECT_GT(first.kick_power, 0);
    // Takes the last entry in catalogue order and compares the sum of its five skills with the
    // starter's, so one lower skill is allowed as long as the total is higher.
    const auto last = data.characters.back();
    EXPECT_GT(last.kick_power + last.speed + last.jump_height + last.energy + last.charisma,
              first.kick_power + first.speed + first.jump_height + first.energy + first.charisma);
}

TEST_F(CatalogueTest, EveryItemHasALookOfItsOwn) {
    ASSERT_TRUE(sky::CopyShippedCatalogues());
    const sky::SkinItemsParamsData data = sky::ReadSkinItemsParamsData();
    const std::pair<const char*, const std::vector<SkinItemParams>*> lists[] = {
        {"characters", &data.characters}, {"shirts", &data.shirts}, {"shorts", &data.shorts},
        {"socks", &data.socks},           {"bumps", &data.bumps},   {"balls", &data.balls}};
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        // The key is colours and pattern together, so two items may share either one but not both.
        // The set is made anew for each list, which lets a shirt and a pair of shorts look alike.
        std::set<std::pair<std::vector<std::string>, std::string>> seen;
        for (const auto& item : *list) {
            // Stops the test on a wrong count, because the loop below reads colours 0, 1 and 2 by
            // position.
            ASSERT_EQ(item.look.colors.size(), 3u) << item.id;
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_TRUE(item.look.ColorValue(c)) << item.id << " colour " << c;
            EXPECT_TRUE(kPatterns.at(name).count(item.look.pattern)) << item.id << ": " << item.look.pattern;
            EXPECT_TRUE(seen.insert({item.look.colors, item.look.pattern}).second)
                << item.id << " looks like another";
        }
    }
    // One number is one kit: the same colours in every garment.
    for (std::size_t i = 0; i < data.shirts.size(); ++i) {
        // One index serves all four garments because their lists run over the same ids in the same
        // order, which the first test of this suite checks.
        EXPECT_EQ(data.shirts[i].look.colors, data.shorts[i].look.colors) << data.shirts[i].id;
        EXPECT_EQ(data.shirts[i].look.colors, data.socks[i].look.colors) << data.shirts[i].id;
        EXPECT_EQ(data.shirts[i].look.colors, data.bumps[i].look.colors) << data.shirts[i].id;
    }
}

TEST_F(CatalogueTest, TheShopSellsCoinsAndDrinksForCrystalsOrAnAd) {
    ASSERT_TRUE(sky::CopyShippedCatalogues());
    const sky::ShopItemData shop = sky::ReadShopItemData();
    // An empty list would pass the loop below without a single check, so emptiness stops the test
    // first.
    ASSERT_FALSE(shop.coins.empty());
    ASSERT_FALSE(shop.energy_drinks.empty());
    const auto& pictures = sky::ScreenPicturePaths();
    for (const auto* list : {&shop.coins, &shop.energy_drinks}) {
        // The type stored in an item is singular, "energy_drink", while its list is called
        // energy_drinks. The pointer comparison tells which of the two lists is being walked.
        const char* type = list == &shop.coins ? "coins" : "energy_drink";
        // Purchase ids have to be unique within one list; the set starts empty again for the other
        // list.
        std::set<std::string> purchaseIds;
        for (const auto& item : *list) {
            EXPECT_EQ(item.type, type) << item.id;
            EXPECT_TRUE(item.currency == "crystals" || item.currency == "ad") << item.id;
            EXPECT_GT(item.amount, 0) << item.id;
            EXPECT_GT(item.price, 0.0f) << item.id;
            EXPECT_TRUE(purchaseIds.insert(item.purchase_id).second) << item.purchase_id;
            // A pack's picture must be among the paths in ScreenPicturePaths(), so adding a pack
            // with a new picture means adding its path there as well.
            EXPECT_NE(std::find(pictures.begin(), pictures.end(), item.GetPicturePath()), pictures.end())
                << item.GetPicturePath();
        }
    }
}

// --- the first start -------------------------------------------------------------------------

TEST_F(CatalogueTest, OnTheFirstStartTheNewPlayersCharactersHaveTheirSkills) {
    // Something asks the profile about the catalogue before start-up has copied it.
    EXPECT_FALSE(ProfileManager::Instance().GetParamsBySkinItem(SkinType::HEAD, "1-1"));

    // The lookup above was answered from an empty store. If that empty answer were kept after
    // StartGame has copied the catalogues, the same lookup below would still find nothing.
    sky::RegisterGame();
    sky::GameOptions options;
    options.settingsWaitSeconds = 0.5f;
    ASSERT_TRUE(sky::StartGame(options));

    const auto base = ProfileManager::Instance().GetParamsBySkinItem(SkinType::HEAD, "1-1");
    ASSERT_TRUE(base);
    const auto profile = ProfileManager::Instance().GetProfile();
    ASSERT_TRUE(profile);
    // Guards the reads of list[0] below. The new profile has to start with two characters, the
    // first carrying the skills of "1-1".
    ASSERT_EQ(profile->opened_characters.list.size(), 2u);
    EXPECT_EQ(profile->opened_characters.list[0].kick_power, base->kick_power);
    EXPECT_GT(profile->opened_characters.list[0].kick_power, 0);
    // The total equals the character's own speed, so the starting outfit must add nothing to
    // SPEED.
    EXPECT_EQ(ProfileManager::Instance().GetTotalSkillAmountByType(sky::SkillType::SPEED), base->speed);
    EXPECT_FALSE(ProfileManager::Instance().GetSkinItemsParams(SkinType::BALL).empty());
}

// --- bad data --------------------------------------------------------------------------------

TEST_F(CatalogueTest, AStoredCatalogueThatIsNotJsonIsMovedAsideAndMended) {
    // The text breaks off inside the array, so it can't be parsed. The first read below is what
    // moves it to the backup key, unchanged, and reports that key in the log.
    sky::PlayerPrefExtension::SetString(sky::KEY_SKIN_ITEMS_PARAMS_DATA, "{\"characters\": [");
    test::LogCapture log;
    EXPECT_TRUE(ProfileManager::Instance().GetSkinItemsParams(SkinType::HEAD).empty());
    EXPECT_EQ(sky::PlayerPrefExtension::GetString("KEY_SKIN_ITEMS_PARAMS_DATA_UNREADABLE_BACKUP"),
              "{\"characters\": [");
    EXPECT_TRUE(log.Contains("KEY_SKIN_ITEMS_PARAMS_DATA_UNREADABLE_BACKUP"));
    // A new profile still plays, on empty skills.
    const auto made = ProfileManager::Instance().CreateProfile(ProfileManager::TEMPORARY_USER_ID_PREFIX);
    EXPECT_EQ(made.opened_characters.list[0].kick_power, 0);

    // Copying again fills the key with good data, and the very next lookup must see it without a
    // restart or a reset of the manager.
    ASSERT_TRUE(sky::CopyShippedCatalogues());
    EXPECT_TRUE(ProfileManager::Instance().GetParamsBySkinItem(SkinType::HEAD, "1-1"));

    // A wrong-typed field is read as its default; the rest of the entry stays.
    sky::PlayerPrefExtension::SetString(
        sky::KEY_SKIN_ITEMS_PARAMS_DATA,
        R"({"shirts":[{"id":"1","cost":"free","kick_power":3},{"id":"2","cost":150,"level":[]}],"balls":"none"})");
    // The text in "cost" and the array in "level" each turn into 0, while kick_power 3 and cost
    // 150 beside them survive. A list that is a string, as "balls" is here, reads as empty.
    const auto shirts = ProfileManager::Instance().GetSkinItemsParams(SkinType::SHIRT);
    ASSERT_EQ(shirts.size(), 2u);
    EXPECT_EQ(shirts[0].cost, 0);
    EXPECT_EQ(shirts[0].kick_power, 3);
    EXPECT_EQ(shirts[1].cost, 150);
    EXPECT_EQ(shirts[1].level, 0);
    EXPECT_TRUE(ProfileManager::Instance().GetSkinItemsParams(SkinType::BALL).empty());
}

TEST_F(CatalogueTest, AnItemWithAnUnknownCurrencyIsLeftOutOfItsList) {
    sky::PlayerPrefExtension::SetString(
        sky::KEY_SKIN_ITEMS_PARAMS_DATA,
        R"({"shirts":[{"id":"1","cost":0},{"id":"2","cost":5,"currency":"gems"},{"id":"3","cost":9,"currency":"crystals"}]})");
    sky::PlayerPrefExtension::SetString(
        sky::KEY_SHOP_ITEMS_DATA,
        R"({"coins":[{"id":"1","amount":100,"type":"coins","price":2,"currency":"tokens"},)"
        R"({"id":"2","amount":500,"type":"coins","price":9,"currency":"crystals"}],"energy_drinks":[]})");
    // The capture has to start before the reads, since it is the reading that drops the items and
    // logs their currencies.
    test::LogCapture log;
    const auto shirts = ProfileManager::Instance().GetSkinItemsParams(SkinType::SHIRT);
    // Item "1" names no currency and is kept, so a missing currency is not treated as an unknown
    // one. The icon loop below also shows that the value it ends up with has an icon.
    EXPECT_EQ(Ids(shirts), (std::vector<std::string>{"1", "3"}));
    const auto shop = sky::ReadShopItemData();
    ASSERT_EQ(shop.coins.size(), 1u);
    EXPECT_EQ(shop.coins[0].id, "2");
    // What is left can be shown: every currency has its icon.
    for (const auto& item : shirts)
        EXPECT_NO_THROW(sky::CurrencyManager::GetIconPathByCurrency(item.currency));
    EXPECT_TRUE(log.Contains("\"gems\""));
    EXPECT_TRUE(log.Contains("\"tokens\""));
}

TEST_F(CatalogueTest, ABrokenShippedFileLeavesTheStoredCopyAlone) {
    ASSERT_TRUE(sky::CopyShippedCatalogues());
    // Kept as a copy of the text, because the engine and its store are replaced further down.
    const std::string good = sky::PlayerPrefExtension::GetString(sky::KEY_SKIN_ITEMS_PARAMS_DATA);

    test::TempDir assets;
    std::filesystem::create_directories(assets / "data");
    std::filesystem::create_directories(assets / "strings");
    std::ofstream(assets / "data" / "skin_items.json") << "{\"characters\": [{\"id\": \"1-1\",";
    std::ofstream(assets / "data" / "shop_items.json") << "{\"coins\": [], \"energy_drinks\": []}";
    ::setenv("SKYRALLY_ASSETS", assets.Path().c_str(), 1);
    // The new store is filled before it is handed over, so the copy below meets a catalogue that
    // is already there, as on a later start of the game.
    auto store = std::make_unique<eng::MemoryKeyValueStore>();
    store->SetString(sky::KEY_SKIN_ITEMS_PARAMS_DATA, good);
    // The assets variable is set just around this reset, so the engine made here works from the
    // temporary folder and later tests are not affected.
    ResetEngine();
    ::unsetenv("SKYRALLY_ASSETS");
    // Comes after the reset, because a store given to the old engine would have gone with it.
    Engine().SetStore(std::move(store));

    test::LogCapture log;
    // One bad file makes the whole call return false, yet the two files are handled independently:
    // the skin catalogue keeps its old text and the shop file is still stored, character for
    // character.
    EXPECT_FALSE(sky::CopyShippedCatalogues());
    EXPECT_EQ(sky::PlayerPrefExtension::GetString(sky::KEY_SKIN_ITEMS_PARAMS_DATA), good);
    EXPECT_EQ(sky::PlayerPrefExtension::GetString(sky::KEY_SHOP_ITEMS_DATA),
              "{\"coins\": [], \"energy_drinks\": []}");
    EXPECT_TRUE(log.Contains("data/skin_items.json is not the JSON it should be"));
}

}  // namespace
