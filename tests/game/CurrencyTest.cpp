// Levels and amounts: the level table, the experience award with its skill points and coin
// bonus (over one level, several, and the last one), how amounts are written, the currency
// icons, and the level badge that counts an award up.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/profile/CurrencyManager.h"
#include "game/profile/LevelExperienceView.h"
#include "game/profile/ProfileManager.h"
#include "platform/scene/Drawables.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace {

using sky::CurrencyManager;
using sky::Profile;
using sky::ProfileManager;

// Checks how experience becomes levels, skill points and a coin bonus, and how money is spent,
// written as text and shown on the level badge. The fixture fakes remote settings, records
// analytics into one list and the field names sent to the online record into another, and seeds a
// stored profile. A test then calls the static currency functions and reads the profile back, so
// it sees what was saved and not just what was returned. The badge tests feed the same award to
// the stored profile and to the view in pieces, and expect both to agree. Tests of tables, text
// and icons need no engine and use no fixture.
class CurrencyTest : public test::EngineFixture {
protected:
    // The base set-up runs first because the settings are installed on the engine it prepares. The
    // hooks are emptied before the mirror is set, so none from an earlier test stays active.
    void SetUp() override {
        EngineFixture::SetUp();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
        ProfileManager::Instance().hooks = {};
        // Appends the field names and never clears them, so a test sees the order and any repeats
        // across several saves.
        ProfileManager::Instance().hooks.mirrorToOnlineRecord =
            [this](const std::vector<std::string>& fields) {
                mirrored.insert(mirrored.end(), fields.begin(), fields.end());
            };
    }
    // The hook captures this fixture and the recorder writes into its event list, so both are
    // taken out before the fixture is destroyed.
    void TearDown() override {
        ProfileManager::Instance().hooks = {};
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }

    /// A stored profile at `level` with `experience` inside it.
    void StoreAt(int level, int experience) {
        // The balances are small fixed numbers that later checks rely on: 1 skill point, 70 coins,
        // 8 crystals. Energy drinks keep the amount a new profile starts with.
        Profile p = ProfileManager::Instance().CreateProfile("user");
        p.level = level;
        p.experience = experience;
        p.skill_points = 1;
        p.coins = 70;
        p.crystals = 8;
        ProfileManager::Instance().SaveProfile(p);
        // Drops whatever creating and saving the profile reported, so LevelUps() counts the award
        // alone. The mirrored list is not cleared here.
        events.clear();
    }
    // Needs a stored profile: value() throws when there is none, which fails the test.
    Profile Read() { return ProfileManager::Instance().GetProfile().value(); }
    int LevelUps() const {
        // The comparison adds 1 for a matching event and 0 for another.
        int n = 0;
        for (const auto& e : events) n += e.name == "level_up";
        return n;
    }

    std::vector<test::RecordedEvent> events;
    std::vector<std::string> mirrored;
};

// The experience table is keyed by the level being reached, so it starts at 2, while the
// multiplier table starts at 1. The levels picked sit on both sides of a change in step, such as 9
// with 800 and 10 with 1000.
TEST(LevelTable, StepsAndMultipliersFollowTheirBands) {
    const auto& need = CurrencyManager::levelToExpMap;
    EXPECT_EQ(need.begin()->first, 2);
    EXPECT_EQ(need.rbegin()->first, 130);
    const std::vector<std::pair<int, int>> steps = {{2, 100},      {9, 800},      {10, 1000},   {100, 10000},
                                                    {101, 11000},  {120, 30000},  {121, 40000}, {127, 100000},
                                                    {128, 200000}, {129, 300000}, {130, 500000}};
    for (auto [level, exp] : steps) EXPECT_EQ(need.at(level), exp) << level;
    const auto& mult = CurrencyManager::levelToExpMultiplierMap;
    // Only the first entry is spelled as a pair; it gives the list its element type, and the
    // braces after it convert to that type.
    for (auto [level, m] :
         {std::pair{1, 1.0f}, {9, 1.0f}, {10, 1.2f}, {19, 1.2f}, {20, 1.4f}, {129, 3.4f}, {130, 3.4f}})
        EXPECT_EQ(mult.at(level), m) << level;
    // Asking from level 1 reads the entry of level 2, and asking from 129 reads that of 130. At
    // 130 the result is empty, so a caller has to test it before using the number.
    EXPECT_EQ(CurrencyManager::GetExpToNextLevel(1), 100);
    EXPECT_EQ(CurrencyManager::GetExpToNextLevel(129), 500000);
    EXPECT_FALSE(CurrencyManager::GetExpToNextLevel(130)) << "no level after the last";
}

// One award: the state before it, the amount, and the state expected after it. skillPointsGained
// is a difference, to be added to the 1 point StoreAt gives, and bonus is the returned coin
// amount.
struct AwardCase {
    const char* name;
    int level, experience, award;
    int levelAfter, experienceAfter, skillPointsGained, bonus;
};

class ExperienceAward : public CurrencyTest, public ::testing::WithParamInterface<AwardCase> {};

// Reads the profile back after the award, so a result that was returned but not saved fails. The
// number of level_up events must equal the number of levels gained, which is 0 when the level
// stays.
TEST_P(ExperienceAward, LevelsUpPaysSkillPointsAndReturnsTheBonus) {
    const AwardCase& c = GetParam();
    StoreAt(c.level, c.experience);
    const int bonus = CurrencyManager::SaveResultLevelAndExperience(c.award);
    const Profile p = Read();
    EXPECT_EQ(bonus, c.bonus);
    EXPECT_EQ(p.level, c.levelAfter);
    EXPECT_EQ(p.experience, c.experienceAfter);
    EXPECT_EQ(p.skill_points, 1 + c.skillPointsGained);
    EXPECT_EQ(p.coins, 70) << "the bonus is paid by the caller, after the dialog";
    EXPECT_EQ(LevelUps(), c.levelAfter - c.level);
}

// Each level gained pays 5 skill points and its experience need times the multiplier of the level
// reached. From 19 with 500, an award of 1700 makes 2200; level 20 takes 2000 and leaves 200, and
// the bonus is 2000 * 1.4 = 2800. From 128, 3000000 pays 300000 and 500000 and leaves 2200000,
// with a bonus of 800000 * 3.4 = 2720000. The last argument names each test after its case, so the
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Awards, ExperienceAward,
                         ::testing::Values(AwardCase{"TwoLevelsAtOnce", 1, 0, 350, 3, 50, 10, 300},
                                           AwardCase{"ExactlyTheNeed", 1, 40, 60, 2, 0, 5, 100},
                                           AwardCase{"JustShort", 1, 40, 59, 1, 99, 0, 0},
                                           AwardCase{"Nothing", 5, 30, 0, 5, 30, 0, 0},
                                           AwardCase{"NegativeCountsAsNothing", 5, 30, -50, 5, 30, 0, 0},
                                           AwardCase{"IntoTheTens", 9, 0, 1000, 10, 0, 5, 1200},
                                           AwardCase{"Twenty", 19, 500, 1700, 20, 200, 5, 2800},
                                           AwardCase{"Hundred", 99, 0, 10000, 100, 0, 5, 30000},
                                           AwardCase{"ToTheLastLevel", 129, 0, 600000, 130, 100000, 5,
                                                     1700000},
                                           AwardCase{"PastTheLastLevelKeepsTheExperience", 128, 0, 3000000,
                                                     130, 2200000, 10, 2720000},
                                           AwardCase{"AtTheLastLevel", 130, 100, 900000, 130, 900100, 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// 350 from level 1 takes 100 and then 200, so two levels are reported, yet each changed field is
// mirrored just once.
TEST_F(CurrencyTest, EachLevelIsStoredAndReportedThenTheRestIsMirrored) {
    StoreAt(1, 0);
    CurrencyManager::SaveResultLevelAndExperience(350);
    ASSERT_EQ(LevelUps(), 2);
    // The last event must be the one for level 3. Its 70 coins show that the bonus is not in the
    // balance when the level is reported.
    const auto& second = events.back();
    EXPECT_EQ(second.params,
              (sky::AnalyticsParams{{"user_coins", 70}, {"user_crystals", 8}, {"user_level", 3}}));
    EXPECT_EQ(mirrored, (std::vector<std::string>{"level", "skill_points", "experience"}));

    // Level 3 now holds 50 of the 300 it needs, so 10 more changes no level and only the
    // experience is mirrored.
    mirrored.clear();
    CurrencyManager::SaveResultLevelAndExperience(10);
    EXPECT_EQ(mirrored, std::vector<std::string>{"experience"});
}

// Adding 1000 to INT_MAX - 10 would overflow an int, so the sum has to be clamped at INT_MAX. With
// no level after 130, nothing is subtracted and no bonus is due.
TEST_F(CurrencyTest, ExperienceAtTheLastLevelStopsAtTheTopOfItsRange) {
    StoreAt(130, INT_MAX - 10);
    EXPECT_EQ(CurrencyManager::SaveResultLevelAndExperience(1000), 0);
    EXPECT_EQ(Read().experience, INT_MAX);
    EXPECT_EQ(Read().level, 130);
}

// An award must not create a profile as a side effect, nor send anything to the online record.
TEST_F(CurrencyTest, WithoutAProfileTheAwardKeepsNothing) {
    EXPECT_EQ(CurrencyManager::SaveResultLevelAndExperience(500), 0);
    EXPECT_FALSE(ProfileManager::Instance().GetProfile());
    EXPECT_TRUE(mirrored.empty());
}

TEST_F(CurrencyTest, ABoughtPackGivesItsAmountAndTakesItsRoundedPrice) {
    StoreAt(3, 0);  // 70 coins, 8 crystals
    // Raises the crystals from 8 to 100, so the first pack at 20 leaves 80.
    ProfileManager::Instance().ChangeCrystals(92);
    // Builds a shop item with just the fields these checks set; the id is the same for all of
    // them.
    auto pack = [](const char* type, int amount, float price, const char* currency) {
        sky::ShopItem item;
        item.id = "2";
        item.type = type;
        item.amount = amount;
        item.price = price;
        item.currency = currency;
        return item;
    };
    const auto coins = pack("coins", 2500, 20.0f, "crystals");
    EXPECT_TRUE(CurrencyManager::CanAfford(coins));
    CurrencyManager::GrantShopItem(coins);
    EXPECT_EQ(Read().coins, 2570);
    EXPECT_EQ(Read().crystals, 80);

    CurrencyManager::GrantShopItem(pack("energy_drink", 3, 2.5f, "crystals"));  // 2.5 pays 2
    CurrencyManager::GrantShopItem(pack("energy_drink", 1, 3.5f, "crystals"));  // 3.5 pays 4
    CurrencyManager::GrantShopItem(pack("energy_drink", 1, 1.0f, "ad"));        // the ad was the price
    EXPECT_EQ(Read().energy_drinks, 1 + 3 + 1 + 1);
    // Halves round to the even number, so the two drink packs cost 2 and 4 and 80 becomes 74.
    // Rounding halves up would leave 73.
    EXPECT_EQ(Read().crystals, 74);
    EXPECT_FALSE(CurrencyManager::CanAfford(pack("coins", 100000, 550.0f, "crystals")));
    // An unknown currency is refused without an exception, unlike the icon lookup, which throws.
    // An ad price needs no balance.
    EXPECT_FALSE(CurrencyManager::CanAfford(pack("coins", 100, 1.0f, "gems")));
    EXPECT_TRUE(CurrencyManager::CanAfford(pack("coins", 100, 1.0f, "ad")));
}

// --- amounts as text -------------------------------------------------------------------------

struct FormatCase {
    // Wider than int, because the cases go up to 25000000000.
    long long amount;
    // Passed on as the second argument: when true, amounts shorten to K from 100000 on; when
    // false, they keep their digits up to and including 1000000.
    bool thousands;
    const char* text;
};

// The borders are not alike: 100000 itself becomes 100K, but M and B begin just above 1000000 and
// 1000000000, so those two read 1000K and 1000M when shortened. Shortening cuts and does not
// round: 999999 gives 999K and 1500000000 gives 1B.
TEST(CurrencyFormat, AmountsShortenPastTheirBorders) {
    const FormatCase cases[] = {
        {0, true, "0"},
        {999, true, "999"},
        {1000, false, "1 000"},
        {1000, true, "1 000"},
        {99999, true, "99 999"},
        {100000, true, "100K"},
        {100000, false, "100 000"},
        {999999, true, "999K"},
        {999999, false, "999 999"},
        {1000000, true, "1000K"},
        {1000000, false, "1 000 000"},
        {1000001, false, "1M"},
        {1234567, false, "1M"},
        {999999999, true, "999M"},
        {1000000000, false, "1000M"},
        {1000000001, false, "1B"},
        {1500000000, true, "1B"},
        {25000000000LL, false, "25B"},
        {-1234, false, "-1 234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyManager::GetFormattedCurrency(c.amount, c.thousands), c.text)
            << c.amount << (c.thousands ? " with thousands" : "");
    // The explicit type picks the whole-number version of the function rather than the one for
    // floats.
    EXPECT_EQ(CurrencyManager::GetCurrencyWithSpaces(std::int64_t{1234567}), "1 234 567");
    EXPECT_EQ(CurrencyManager::GetFormattedExp(1250, 2000), "1 250 / 2 000");
}

// A value within a small distance of a whole number is written as that number, from either side:
// 2.0004 and 1.9996 both give 2. Fractions further away, such as 0.99, keep their decimals.
TEST(CurrencyFormat, FloatsShowWholeWhenTheyAreAlmostWhole) {
    EXPECT_EQ(CurrencyManager::GetCurrencyWithSpaces(20.0f), "20");
    EXPECT_EQ(CurrencyManager::GetCurrencyWithSpaces(1234567.0f), "1 234 567");
    EXPECT_EQ(CurrencyManager::GetCurrencyWithSpaces(2.0004f), "2");
    EXPECT_EQ(CurrencyManager::GetCurrencyWithSpaces(1.9996f), "2");
    EXPECT_EQ(CurrencyManager::GetCurrencyWithSpaces(2.5f), "2.5");
    EXPECT_EQ(CurrencyManager::GetCurrencyWithSpaces(0.99f), "0.99");
}

TEST(CurrencyIcons, EveryCurrencyHasItsIconAndAnUnknownOneIsAnError) {
    EXPECT_EQ(CurrencyManager::GetIconPathByCurrency("coins"), "UI/Common/ic_coin");
    EXPECT_EQ(CurrencyManager::GetIconPathByCurrency("crystals"), "UI/Common/ic_crystall");
    EXPECT_EQ(CurrencyManager::GetSpriteByCurrency("ad"), "UI/Common/ic_ad");
    // Caught by hand instead of with EXPECT_THROW so that the text can be checked too; it has to
    // end with the name that was not found.
    try {
        CurrencyManager::GetIconPathByCurrency("gems");
        ADD_FAILURE() << "gems are no currency";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "Currency Manager: unknown currency name when try to get currency sprite: gems");
    }
    EXPECT_EQ(sky::RewardTypeInfo::rewardTypeSpritePath.at(sky::RewardType::FANS), "UI/Common/ic_fans");
    EXPECT_EQ(sky::RewardTypeInfo::bigRewardTypeSpritePath.at(sky::RewardType::ENERGETIC),
              "UI/Shop/energy_drink/6");
    EXPECT_EQ(sky::RewardTypeInfo::dailyTasksRewardTypesTier3.size(), 4u);
    EXPECT_EQ(sky::RewardTypeInfo::dailyTasksRewardTypesTier5.back(), sky::RewardType::ENERGETIC);
}

// --- the level badge -------------------------------------------------------------------------

class LevelViewTest : public CurrencyTest {
protected:
    sky::LevelExperienceView& MakeView() {
        return sky::LevelExperienceView::Create(ActiveScene(), nullptr, {0.0f, 0.0f});
    }
    // The named object and its text component must both exist, since neither pointer is checked.
    static std::string TextOf(sky::LevelExperienceView& view, const char* name) {
        return view.gameObject().FindDescendant(name)->GetComponent<eng::Text>()->text;
    }
    static float FillOf(sky::LevelExperienceView& view) {
        return view.gameObject()
            .FindDescendant(sky::LevelExperienceView::EXP_BAR_FILL)
            ->GetComponent<eng::Sprite>()
            ->fillAmount;
    }
};

// The badge has to be filled from the profile before the award is saved, because it then repeats
// the count from the old state by itself.
TEST_F(LevelViewTest, CountsAnAwardUpAcrossLevelsAsTheAwardStoredIt) {
    StoreAt(1, 60);
    auto& view = MakeView();
    view.ShowProfile();
    EXPECT_EQ(TextOf(view, sky::LevelExperienceView::LEVEL_TEXT), "1");
    EXPECT_EQ(TextOf(view, sky::LevelExperienceView::EXP_TEXT), "60 / 100");
    EXPECT_FLOAT_EQ(FillOf(view), 0.6f);

    CurrencyManager::SaveResultLevelAndExperience(350);
    // 60 + 70 passes 100 and leaves 30 at level 2; the next three bring 240, which passes 200 and
    // leaves 40 at level 3; the fifth makes 110. The stored award gets there in one step: 60 + 350
    // - 100 - 200 = 110.
    for (int i = 0; i < 5; ++i) view.PlusExp(70);  // five reward icons
    EXPECT_EQ(view.GetShownLevel(), Read().level);
    EXPECT_EQ(view.GetShownExperience(), Read().experience);
    EXPECT_EQ(TextOf(view, sky::LevelExperienceView::LEVEL_TEXT), "3");
    EXPECT_EQ(TextOf(view, sky::LevelExperienceView::EXP_TEXT), "110 / 300");
    EXPECT_FLOAT_EQ(FillOf(view), 110.0f / 300.0f);
}

// Sets the badge directly, without a stored profile. 499990 + 20 passes the need of 500000 and
// leaves 10 at level 130.
TEST_F(LevelViewTest, AtTheLastLevelTheBarFillsAndNoLevelFollows) {
    auto& view = MakeView();
    view.SetLevelAndExperience(129, 499990);
    view.PlusExp(20);
    EXPECT_EQ(view.GetShownLevel(), 130);
    EXPECT_EQ(view.GetShownExperience(), 10);
    // No level follows 130, so the badge goes on showing the need of 130 itself as the bar's full
    // length.
    EXPECT_EQ(view.GetNextLevelExperience(), 500000);
    view.PlusExp(2000000);
    EXPECT_EQ(view.GetShownLevel(), 130);
    // The shown experience is 2000010, which shortens to 2M, while 500000 is written out. The fill
    // is capped at 1 instead of growing to about 4.
    EXPECT_EQ(TextOf(view, sky::LevelExperienceView::EXP_TEXT), "2M / 500 000");
    EXPECT_FLOAT_EQ(FillOf(view), 1.0f);
}

}  // namespace
