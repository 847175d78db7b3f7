// The profile and its keeper: a new profile, every change with its daily-task report and its
// floor at 0, the owned characters and items, the worn outfit and its skill bonus, and reading
// records that are old, damaged or missing.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "game/app/Game.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/core/StoredRecord.h"
#include "game/core/Version.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/time/TimeUtils.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/LogCapture.h"

namespace {

using sky::DailyTaskType;
using sky::Profile;
using sky::ProfileManager;
using sky::SkillType;
using sky::SkinType;

// Reads the raw text under a key, past ProfileManager, so a test can see what was really written.
// A key with nothing stored gives "".
std::string Stored(const char* key) {
    return sky::PlayerPrefExtension::GetString(key);
}

// The five numbers stand in the same order as in a ProfileOpenedCharacter, so a catalogue line can
// be compared by eye with the owned character made from it.
sky::SkinItemParams Item(const std::string& id, int kick, int speed, int jump, int energy, int charisma) {
    sky::SkinItemParams p;
    p.id = id;
    p.kick_power = kick;
    p.speed = speed;
    p.jump_height = jump;
    p.energy = energy;
    p.charisma = charisma;
    return p;
}

// Gives each test a store with a small known catalogue, fixed remote settings and a hook that
// collects daily-task reports. A test usually makes a profile with NewProfile, changes it through
// ProfileManager and checks the copy that Read fetches back. ProfileManager is one shared
// instance, so whatever a test hangs on it has to be taken off again in TearDown.
class ProfileTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
        // Start from no hooks at all: only the daily-task hook is set here, and a test that needs
        // the league hook sets it itself.
        profiles().hooks = {};
        profiles().hooks.dailyTaskProgress = [this](DailyTaskType type, int amount) {
            reports.emplace_back(type, amount);
        };
        // A small catalogue whose values the tests can see.
        sky::SkinItemsParamsData catalogue;
        // "1-1" has five different values, so two skills swapped by mistake would show. "3-4" is
        // in the catalogue but not among the characters of a new profile, which leaves it free for
        // the tests that acquire one.
        catalogue.characters = {Item("1-1", 10, 11, 12, 13, 14), Item("2-1", 20, 5, 15, 10, 5),
                                Item("3-4", 30, 30, 30, 30, 30)};
        // Item "1" of each kind is all zeros, so the outfit of a new profile adds no bonus and any
        // bonus seen later comes from an item the test put on.
        catalogue.shirts = {Item("1", 0, 0, 0, 0, 0), Item("3", 4, 0, 0, 0, 2)};
        catalogue.shorts = {Item("1", 0, 0, 0, 0, 0), Item("2", 0, 3, 1, 0, 0)};
        catalogue.socks = {Item("1", 0, 0, 0, 0, 0), Item("5", 0, 1, 0, 6, 0)};
        catalogue.bumps = {Item("1", 0, 0, 0, 0, 0)};
        catalogue.balls = {Item("1", 0, 0, 0, 0, 0), Item("2", 2, 0, 0, 0, 7)};
        // Has to be stored before a test calls NewProfile, because the starting characters take
        // their skill values from this record.
        sky::WriteStoredRecord(sky::KEY_SKIN_ITEMS_PARAMS_DATA, catalogue);
    }
    void TearDown() override {
        // The hooks hold this fixture, and in one test a local vector, by pointer or reference.
        // They must go before the fixture does, or the shared ProfileManager would keep calls into
        // dead objects.
        profiles().hooks = {};
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }

    static ProfileManager& profiles() { return ProfileManager::Instance(); }
    // Passing the bare prefix asks for a temporary profile: CreateProfile completes it with random
    // digits. Any other id, such as "user-42", is kept as given.
    Profile NewProfile() { return profiles().CreateProfile(ProfileManager::TEMPORARY_USER_ID_PREFIX); }
    // Throws if no profile is stored, which fails the test at once. Tests that expect no profile
    // call GetProfile themselves and check that it is empty.
    Profile Read() { return profiles().GetProfile().value(); }

    std::vector<test::RecordedEvent> events;
    // Filled by the hook in call order, so comparing the whole vector also proves that nothing
    // extra was reported.
    std::vector<std::pair<DailyTaskType, int>> reports;
};

// --- a new profile ---------------------------------------------------------------------------

TEST_F(ProfileTest, ANewTemporaryProfileStartsAsANewPlayerShould) {
    test::LogCapture log;
    DeviceClock().Set(2'200'000'000'000LL);  // 2039: past the 32-bit seconds
    // The device clock is taken to run 5000 ms ahead of the server, so created_at has to come out
    // 5000 below the value set above.
    sky::TimeUtils::SetDifferenceLocalAndServerTimestamp(5000);
    const Profile made = NewProfile();
    const Profile p = Read();
    EXPECT_EQ(p, made);

    // 13 characters of prefix and 8 hexadecimal digits make 21. The same 8 digits, from position
    // 13 on, are the public id.
    ASSERT_EQ(p.id.size(), 21u);
    EXPECT_TRUE(p.id.starts_with("TEMP_USER_ID_"));
    EXPECT_EQ(p.id.find_first_not_of("0123456789abcdef", 13), std::string::npos) << p.id;
    EXPECT_EQ(p.public_id, p.id.substr(13));
    EXPECT_TRUE(profiles().IsTempProfile());
    // "Player" is 6 characters and the number 5, hence 11. A number below 10000 would break that
    // length, which is why the range starts there.
    ASSERT_EQ(p.username.size(), 11u);
    EXPECT_TRUE(p.username.starts_with("Player"));
    const int number = std::stoi(p.username.substr(6));
    EXPECT_GE(number, 10000);
    EXPECT_LE(number, 99998);

    EXPECT_EQ(p.created_at, 2'200'000'000'000LL - 5000) << "protected clock, kept whole";
    EXPECT_EQ(p.last_online, 0);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.experience, 0);
    EXPECT_EQ(p.energy_drinks, 1);
    EXPECT_EQ(p.fans, 50);
    EXPECT_EQ(p.coins, 0);
    EXPECT_EQ(p.crystals, 0);
    EXPECT_EQ(p.skin, sky::ProfileSkin{});
    // Two of the three catalogue characters are owned from the start, with their catalogue values
    // copied into the profile.
    ASSERT_EQ(p.opened_characters.list.size(), 2u);
    EXPECT_EQ(p.opened_characters.list[0], (sky::ProfileOpenedCharacter{"1-1", 10, 11, 12, 13, 14}));
    EXPECT_EQ(p.opened_characters.list[1], (sky::ProfileOpenedCharacter{"2-1", 20, 5, 15, 10, 5}));
    for (const std::string* field :
         {&p.opened_shirts, &p.opened_shorts, &p.opened_socks, &p.opened_bumps, &p.opened_balls})
        EXPECT_EQ(*field, "1");
    EXPECT_EQ(p.statistics, sky::ProfileStatistics{});
    EXPECT_FALSE(p.fb_id);
    EXPECT_FALSE(p.friends);
    EXPECT_FALSE(p.league);
    EXPECT_EQ(p.app_version, sky::Version());
    // The id can be matched right after the brace because it is the first field of the record.
    EXPECT_EQ(log.CountStartingWith("CREATE PROFILE: {\"id\":\"TEMP_USER_ID_"), 1);

    // Two players never share an id.
    EXPECT_NE(NewProfile().public_id, p.public_id);
}

TEST_F(ProfileTest, ASignedInProfileKeepsItsIdAndFansFollowTheSetting) {
    // Replaces the settings from SetUp and must come before CreateProfile, which reads the number
    // of fans once, while building the profile. The value 75 differs from the 50 that applies
    // without the setting, so the test can tell which was used.
    Engine().Services().SetRemoteSettings(
        std::make_unique<test::FixedRemoteSettings>(eng::RemoteValueMap{{"init_fans_amount", "75"}}));
    profiles().CreateProfile("user-42");
    EXPECT_EQ(Read().id, "user-42");
    EXPECT_FALSE(profiles().IsTempProfile());
    EXPECT_EQ(profiles().GetFans(), 75);
}

TEST_F(ProfileTest, TheRecordIsOneJsonLineInDeclarationOrderWithNulls) {
    NewProfile();
    const std::string text = Stored(ProfileManager::KEY_PROFILE);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // The order check relies on RecordJson keeping keys as they stand in the text. A JSON type
    // that sorts its keys would put "app_version" first and hide the order on disk.
    const auto json = sky::RecordJson::parse(text);
    std::vector<std::string> names;
    for (const auto& [key, value] : json.items()) names.push_back(key);
    // These 24 names are the format on disk. A field renamed in Profile would be missing from
    // records already stored and would read as its default, so a change to this list is a change
    // for existing players.
    const std::vector<std::string> expected = {
        "id",           "fb_id",        "public_id",         "username",      "created_at",    "last_online",
        "skin",         "coins",        "crystals",          "energy_drinks", "level",         "experience",
        "skill_points", "fans",         "opened_characters", "opened_shirts", "opened_shorts", "opened_socks",
        "opened_bumps", "opened_balls", "statistics",        "friends",       "app_version",   "league"};
    EXPECT_EQ(names, expected);
    // An optional field without a value is written as null, not left out, so the key list is the
    // same for each profile.
    EXPECT_TRUE(json["fb_id"].is_null());
    EXPECT_TRUE(json["league"].is_null());
    EXPECT_EQ(json["skin"].begin().key(), "skin_type_id");
    EXPECT_EQ(json["opened_characters"]["list"][0].begin().key(), "character_id");
}

// --- balances and their reports --------------------------------------------------------------

struct BalanceCase {
    const char* name;
    void (ProfileManager::*change)(int);
    int Profile::*field;
    int start;
    int amount;
    int stored;
    // Compared as a whole, so an empty list claims that the change reports nothing.
    std::vector<std::pair<DailyTaskType, int>> reported;
};

// Joins the fixture to the table, so each row runs as a test of its own with a fresh store and an
// empty report list.
class ProfileBalance : public ProfileTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(ProfileBalance, ChangesStopAtZeroAndReportWhatHappened) {
    const BalanceCase& c = GetParam();
    Profile p = NewProfile();
    // The starting balance is written straight into the record. Reaching it through the change
    // method would add a report of its own to the list under test.
    p.*c.field = c.start;
    profiles().SaveProfile(p);
    (profiles().*c.change)(c.amount);
    EXPECT_EQ(Read().*c.field, c.stored);
    EXPECT_EQ(reports, c.reported);
}

// The report carries the amount asked for, not the amount moved: spending 500 of 200 coins stores
// 0 and reports 500, and adding 100 to INT_MAX - 5 stores INT_MAX and reports 100. A plain int sum
// there would overflow, so the limit has to be applied before or outside int arithmetic. Zero
// coins take the income branch. Drinks report only when used and fans only when gained, while
// skill points never report. Row names become test names, so they may hold letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(
    Balances, ProfileBalance,
    ::testing::Values(BalanceCase{"SpendMoreCoinsThanOwned",
                                  &ProfileManager::ChangeCoins,
                                  &Profile::coins,
                                  200,
                                  -500,
                                  0,
                                  {{DailyTaskType::SPEND_COINS, 500}}},
                      BalanceCase{"ZeroCoinsCountsAsIncome",
                                  &ProfileManager::ChangeCoins,
                                  &Profile::coins,
                                  200,
                                  0,
                                  200,
                                  {{DailyTaskType::GET_COINS, 0}}},
                      BalanceCase{"CoinsNeverWrapPastTheTop",
                                  &ProfileManager::ChangeCoins,
                                  &Profile::coins,
                                  INT_MAX - 5,
                                  100,
                                  INT_MAX,
                                  {{DailyTaskType::GET_COINS, 100}}},
                      BalanceCase{"SpendCrystals",
                                  &ProfileManager::ChangeCrystals,
                                  &Profile::crystals,
                                  30,
                                  -20,
                                  10,
                                  {{DailyTaskType::SPEND_CRYSTALS, 20}}},
                      BalanceCase{"GetCrystals",
                                  &ProfileManager::ChangeCrystals,
                                  &Profile::crystals,
                                  0,
                                  7,
                                  7,
                                  {{DailyTaskType::GET_CRYSTALS, 7}}},
                      BalanceCase{"DrinkMoreThanOwned",
                                  &ProfileManager::ChangeEnergyDrinks,
                                  &Profile::energy_drinks,
                                  1,
                                  -3,
                                  0,
                                  {{DailyTaskType::USE_ENERGETIC, 3}}},
                      BalanceCase{"DrinksGainedAreNotATask",
                                  &ProfileManager::ChangeEnergyDrinks,
                                  &Profile::energy_drinks,
                                  1,
                                  2,
                                  3,
                                  {}},
                      BalanceCase{
                          "FansLostAreNotATask", &ProfileManager::ChangeFans, &Profile::fans, 1, -2, 0, {}},
                      BalanceCase{"FansGained",
                                  &ProfileManager::ChangeFans,
                                  &Profile::fans,
                                  50,
                                  3,
                                  53,
                                  {{DailyTaskType::GET_FANS, 3}}},
                      BalanceCase{"SkillPointsStopAtZero",
                                  &ProfileManager::ChangeAvailableSkillPoints,
                                  &Profile::skill_points,
                                  4,
                                  -9,
                                  0,
                                  {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ProfileTest, CurrenciesByName) {
    Profile p = NewProfile();
    p.coins = 300;
    p.crystals = 40;
    profiles().SaveProfile(p);
    EXPECT_EQ(profiles().GetCurrency("coins"), 300);
    EXPECT_EQ(profiles().GetCurrency("crystals"), 40);
    // The name picks the balance to change: crystals go from 40 to 25 and coins from 300 to 305,
    // while "ad" is accepted and leaves both alone.
    profiles().ChangeCurrency("crystals", -15);
    profiles().ChangeCurrency("ad", -1);  // watching an ad costs no balance
    profiles().ChangeCurrency("coins", 5);
    EXPECT_EQ(profiles().GetCrystals(), 25);
    EXPECT_EQ(profiles().GetCoins(), 305);
    // Written as try and catch because the message is checked too. ADD_FAILURE is reached only if
    // nothing was thrown, and an exception of another type leaves the test and fails it.
    try {
        profiles().GetCurrency("gems");
        ADD_FAILURE() << "an unknown currency has no balance";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ProfileManager -> GetCurrency -> Try to get unknown currency");
    }
}

TEST_F(ProfileTest, MatchResultsCountAsWinsDrawsAndLosses) {
    NewProfile();
    for (auto result :
         {sky::MatchResultStatus::WIN, sky::MatchResultStatus::DRAW, sky::MatchResultStatus::LOSE,
          sky::MatchResultStatus::TECHNICAL_LOSE, sky::MatchResultStatus::WIN})
        profiles().AddMatchToProfileStats(result);
    const sky::ProfileStatistics stats = profiles().GetProfileStats();
    // In the order wins, draws, losses: two wins, one draw, and the technical loss counted with
    // the ordinary one.
    EXPECT_EQ(stats, (sky::ProfileStatistics{2, 1, 2}));
    EXPECT_EQ(stats.GetTotalMatches(), 5);
    // Three points for a win and one for a draw: 2 * 3 + 1 = 7.
    EXPECT_EQ(stats.GetTotalPoints(), 7);
}

TEST_F(ProfileTest, SimpleModeHoldsForTheFirstTwoLevels) {
    NewProfile();
    // Levels 2 and 3 sit on either side of the limit; 10 shows that the mode does not come back
    // later.
    for (auto [level, simple] : {std::pair{1, true}, {2, true}, {3, false}, {10, false}}) {
        profiles().SetLevel(level);
        EXPECT_EQ(profiles().IsSimpleMode(), simple) << level;
    }
}

// --- owned characters and items --------------------------------------------------------------

TEST_F(ProfileTest, OwnedCharactersKeepTheirOrderAndMoveWhenSaved) {
    NewProfile();
    profiles().AddCharacterToOpened("3-4");
    profiles().AddCharacterToOpened("3-4");  // owned once
    EXPECT_EQ(profiles().GetItemTypeToOpenedIdMap()[SkinType::HEAD],
              (std::vector<std::string>{"1-1", "2-1", "3-4"}));
    EXPECT_EQ(profiles().GetOpenedCharacter("3-4")->kick_power, 30);
    EXPECT_FALSE(profiles().GetOpenedCharacter("9-9"));

    // A copy: raising its speed changes nothing in the profile until it is saved.
    auto first = *profiles().GetOpenedCharacter("1-1");
    first.speed = 40;
    // Saving takes the old entry out and puts the new one at the end, so the order becomes "2-1",
    // "3-4", "1-1". Code that holds a position in this list must look it up again after a save.
    profiles().SaveProfileOpenedCharacter(first);
    const auto list = profiles().GetOpenedCharacters();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back().character_id, "1-1");
    EXPECT_EQ(list.back().speed, 40);
    EXPECT_EQ(list.front().character_id, "2-1");

    // Puts the catalogue values back into each entry where it stands, so "1-1" is still last but
    // its speed is 11 again, not 40.
    profiles().ResetOpenedCharacters();
    const auto reset = profiles().GetOpenedCharacters();
    EXPECT_EQ(reset.back(), (sky::ProfileOpenedCharacter{"1-1", 10, 11, 12, 13, 14}))
        << "order kept, values base";
    // Unlike GetOpenedCharacter, which gives nothing for a character not owned, this call answers
    // with a record that has the id and default values. It therefore can't be used to find out
    // whether a character is owned.
    EXPECT_EQ(profiles().GetProfileOpenedCharacterById("9-9"), (sky::ProfileOpenedCharacter{"9-9"}));
}

TEST_F(ProfileTest, OwnedItemsAreCommaListsAndAnEmptyListOwnsItemOne) {
    Profile p = NewProfile();
    p.opened_shirts.clear();
    profiles().SaveProfile(p);
    // Item "1" is owned even when the stored list is empty, so a player is never left without a
    // shirt to wear.
    EXPECT_EQ(profiles().GetItemTypeToOpenedIdMap()[SkinType::SHIRT], std::vector<std::string>{"1"});
    EXPECT_EQ(Read().opened_shirts, "") << "reading does not write the repair back";

    // Adding starts from the repaired list, so "" becomes "1,3" and not ",3" or "3"; this is when
    // the repair reaches the disk.
    profiles().AddOpenedSkinItemId(SkinType::SHIRT, "3");
    EXPECT_EQ(Read().opened_shirts, "1,3");
    profiles().AddOpenedSkinItemId(SkinType::SHIRT, "3");
    EXPECT_EQ(Read().opened_shirts, "1,3,3") << "appended even when owned";
    // Characters are not kept in a comma list: HEAD goes to opened_characters, yet IsItemOpened
    // answers for both kinds of storage.
    profiles().AddOpenedSkinItemId(SkinType::HEAD, "3-4");
    EXPECT_TRUE(profiles().IsItemOpened(SkinType::HEAD, "3-4"));
    EXPECT_TRUE(
        profiles().IsSkinItemOpened(SkinType::SHIRT, *profiles().GetParamsBySkinItem(SkinType::SHIRT, "3")));
    EXPECT_FALSE(profiles().IsItemOpened(SkinType::BALL, "2"));
    // Replaces the list as a whole, where AddOpenedSkinItemId appends to it.
    profiles().SetOpenedSkinItemsIds(SkinType::BALL, {"1", "2"});
    EXPECT_EQ(Read().opened_balls, "1,2");
    profiles().SetOpenedSkinItemsIds(SkinType::BODY, {"7"});  // not an item list: nothing

    profiles().SetProfileSkinItem(SkinType::BALL, "2");
    // Takes off the worn items along with the owned ones. Otherwise the profile would still wear
    // ball "2" after losing it. The characters return to the first two, so "3-4" is gone as well.
    profiles().ClearProfileOpenedItems();
    const Profile cleared = Read();
    EXPECT_EQ(cleared.skin, sky::ProfileSkin{});
    EXPECT_EQ(cleared.opened_shirts, "1");
    EXPECT_EQ(cleared.opened_balls, "1");
    EXPECT_EQ(profiles().GetItemTypeToOpenedIdMap()[SkinType::HEAD],
              (std::vector<std::string>{"1-1", "2-1"}));
}

TEST_F(ProfileTest, WearingACharacterTellsTheLeagueAndTheSkillsAddTheWornBonus) {
    std::vector<std::string> told;
    profiles().hooks.leagueCharacterChanged = [&](const std::string& id) { told.push_back(id); };
    Profile p = NewProfile();
    // The league entry carries its own copy of the worn character, which must follow each change
    // of HEAD. It is saved first so that there is an entry to follow.
    sky::ProfileLeague entry;
    entry.id = p.id;
    profiles().SaveProfileLeague(entry);
    profiles().AddCharacterToOpened("3-4");

    // The character id is split at the dash: "3-4" is stored as type "3" and head "4", the two
    // fields checked below.
    profiles().SetProfileSkinItem(SkinType::HEAD, "3-4");
    profiles().SetProfileSkinItem(SkinType::SHIRT, "3");
    profiles().SetProfileSkinItem(SkinType::SOCKS, "5");
    profiles().SetProfileSkinItem(SkinType::BALL, "2");
    profiles().SetProfileSkinItem(SkinType::BODY, "2");  // not a slot of its own: nothing

    const Profile worn = Read();
    EXPECT_EQ(worn.skin.skin_type_id, "3");
    EXPECT_EQ(worn.skin.skin_head_id, "4");
    EXPECT_EQ(worn.league->characterId, "3-4");
    // Of the five calls above, only the one for HEAD reaches the league hook, and it does so once.
    EXPECT_EQ(told, std::vector<std::string>{"3-4"});

    // Character 30 each; shirt 3 gives kick 4 and charisma 2, socks 5 speed 1 and energy 6,
    // ball 2 kick 2 and charisma 7; shorts and bumps "1" give nothing.
    EXPECT_EQ(profiles().GetTotalSkillAmountByType(SkillType::KICK_POWER), 36);
    // The character's own 30 and the 1 from socks "5". In the same way kick is 30 + 4 + 2, energy
    // 30 + 6 and charisma 30 + 2 + 7.
    EXPECT_EQ(profiles().GetTotalSkillAmountByType(SkillType::SPEED), 31);
    EXPECT_EQ(profiles().GetTotalSkillAmountByType(SkillType::JUMP_HEIGHT), 30);
    EXPECT_EQ(profiles().GetTotalSkillAmountByType(SkillType::ENERGY), 36);
    EXPECT_EQ(profiles().GetTotalSkillAmountByType(SkillType::CHARISMA), 39);
    // The two calls treat an unknown skill differently: the bonus alone is 0, while the total
    // below throws. The value 5 used there is the first one past the five skills.
    EXPECT_EQ(profiles().GetAppliedBonusParam(static_cast<SkillType>(9), worn.skin), 0);
    try {
        profiles().GetTotalSkillAmountByType(static_cast<SkillType>(5));
        ADD_FAILURE() << "a sixth skill does not exist";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Profile Manager: unknown Skill Type when try to GetTotalSkillAmountByType()");
    }
    // A slot without items of its own and an id missing from the catalogue both give an empty
    // result, so callers have to check before using it.
    EXPECT_FALSE(profiles().GetParamsBySkinItem(SkinType::BODY, "1"));
    EXPECT_FALSE(profiles().GetParamsBySkinItem(SkinType::SHIRT, "99"));
}

TEST_F(ProfileTest, ClearingForgetsTheProfileAndTheFirstRunMarks) {
    NewProfile();
    sky::PlayerPrefExtension::SetString(sky::keys::KEY_GLOBAL_ENERGY_LIST_DATA, "{\"items\":[]}");
    for (const char* key : {sky::keys::KEY_IS_MATCH_PLAYED, sky::keys::KEY_IS_TUTORIAL_COMPLETED,
                            sky::keys::KEY_IS_FIRST_OPEN_APP_TUTORIAL_SHOWED})
        sky::PlayerPrefExtension::SetBool(key, true);

    profiles().ClearProfile();
    EXPECT_FALSE(profiles().GetProfile());
    EXPECT_EQ(Stored(sky::keys::KEY_GLOBAL_ENERGY_LIST_DATA), "");
    // The default passed here is true, so a false answer means that ClearProfile stored false. Had
    // it merely removed the keys, the default would come back and the check would fail.
    for (const char* key : {sky::keys::KEY_IS_MATCH_PLAYED, sky::keys::KEY_IS_TUTORIAL_COMPLETED,
                            sky::keys::KEY_IS_FIRST_OPEN_APP_TUTORIAL_SHOWED})
        EXPECT_FALSE(sky::PlayerPrefExtension::GetBool(key, true)) << key;

    // Without a profile nothing is changed and nothing reported.
    test::LogCapture log;
    // Each change first needs a stored profile. Without one it logs and returns, and creates no
    // profile along the way.
    profiles().ChangeCoins(100);
    profiles().SetUserName("Ghost");
    EXPECT_FALSE(profiles().GetProfile());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(log.CountStartingWith("ProfileManager -> ChangeCoins: no profile is stored"), 1);
}

// --- records from elsewhere ------------------------------------------------------------------

TEST_F(ProfileTest, AnOlderRecordReadsItsMissingFieldsAsEmpty) {
    // Written as raw text to cover three cases at once: fields that are absent, such as coins, a
    // field that is null, opened_shirts, and a field the game does not know, something_new. None
    // of them counts as damage.
    sky::PlayerPrefExtension::SetString(
        ProfileManager::KEY_PROFILE,
        R"({"username":"Alex","skin":{"skin_type_id":"2","skin_head_id":"3"},"level":4,)"
        R"("statistics":{"wins":2},"opened_shirts":null,"something_new":[1,2]})");
    const Profile p = Read();
    EXPECT_EQ(p.username, "Alex");
    EXPECT_EQ(p.level, 4);
    EXPECT_EQ(p.skin.skin_type_id, "2");
    // A missing field takes the default of its own type, which for a skin item is "1" and not an
    // empty text.
    EXPECT_EQ(p.skin.skin_ball_id, "1");
    EXPECT_EQ(p.statistics, (sky::ProfileStatistics{2, 0, 0}));
    EXPECT_EQ(p.coins, 0);
    EXPECT_TRUE(p.opened_characters.list.empty());
    EXPECT_EQ(profiles().GetItemTypeToOpenedIdMap()[SkinType::SHIRT], std::vector<std::string>{"1"});
    EXPECT_FALSE(sky::PlayerPrefExtension::HasKey("PROFILE_UNREADABLE_BACKUP")) << "nothing was wrong";
    // Worn without being owned, the character's skills are its catalogue values.
    EXPECT_EQ(profiles().GetTotalSkillAmountByType(SkillType::KICK_POWER), 0);
    profiles().SetProfileSkinItem(SkinType::HEAD, "2-1");
    EXPECT_EQ(profiles().GetTotalSkillAmountByType(SkillType::KICK_POWER), 20);
}

TEST_F(ProfileTest, AProfileThatIsNotJsonIsMovedAsideAndANewOneStarts) {
    const std::string bad = R"({"id":"user-1","coins":12)";  // cut short
    sky::PlayerPrefExtension::SetString(ProfileManager::KEY_PROFILE, bad);
    test::LogCapture log;
    // Reading is what moves the bad text: GetProfile copies it to the backup key, clears the
    // profile key and returns nothing. So this call has to come before the checks on the two keys.
    EXPECT_FALSE(profiles().GetProfile());
    EXPECT_EQ(Stored("PROFILE_UNREADABLE_BACKUP"), bad);
    EXPECT_EQ(Stored(ProfileManager::KEY_PROFILE), "");
    EXPECT_TRUE(log.Contains("PROFILE_UNREADABLE_BACKUP"));

    sky::EnsureProfile();  // as start-up does
    EXPECT_TRUE(profiles().IsTempProfile());
    EXPECT_EQ(Stored("PROFILE_UNREADABLE_BACKUP"), bad) << "the new profile does not overwrite the backup";

    // A JSON text of the wrong shape is no profile either.
    sky::PlayerPrefExtension::SetString(ProfileManager::KEY_PROFILE, "[1,2,3]");
    EXPECT_FALSE(profiles().GetProfile());
    // There is one backup place, and the latest unreadable text takes it: the cut-off record from
    // above is gone by now.
    EXPECT_EQ(Stored("PROFILE_UNREADABLE_BACKUP"), "[1,2,3]");
}

TEST_F(ProfileTest, WrongTypedFieldsTakeTheirDefaultsAndTheOriginalIsKept) {
    Profile p = NewProfile();
    p.coins = 900;
    p.level = 7;
    profiles().SaveProfile(p);
    auto json = sky::RecordJson::parse(Stored(ProfileManager::KEY_PROFILE));
    json["crystals"] = "lots";
    // A fraction is not rounded or cut to 7; the field counts as unreadable and becomes 0.
    json["level"] = 7.5;
    json["experience"] = 1e30;            // far outside int: converting it would be undefined
    json["skill_points"] = 2147483648.0;  // one past the largest int
    // Only the bad entry is dropped from the list, so the good character before it survives and
    // the size goes from 2 to 1.
    json["opened_characters"]["list"][1] = "not a character";
    json["statistics"] = 3;
    const std::string original = json.dump();
    sky::PlayerPrefExtension::SetString(ProfileManager::KEY_PROFILE, original);

    test::LogCapture log;
    const Profile mended = Read();
    EXPECT_EQ(mended.coins, 900) << "the readable fields stay";
    EXPECT_EQ(mended.id, p.id);
    EXPECT_EQ(mended.crystals, 0);
    // The default is that of an empty field, 0, and not the level 1 that CreateProfile gives a new
    // player.
    EXPECT_EQ(mended.level, 0);
    EXPECT_EQ(mended.experience, 0);
    EXPECT_EQ(mended.skill_points, 0);
    EXPECT_EQ(mended.statistics, sky::ProfileStatistics{});
    ASSERT_EQ(mended.opened_characters.list.size(), 1u);
    EXPECT_EQ(mended.opened_characters.list[0].character_id, "1-1");
    // The backup holds the text exactly as it was before mending, since the values that were
    // dropped can be found nowhere else.
    EXPECT_EQ(Stored("PROFILE_UNREADABLE_BACKUP"), original);
    EXPECT_EQ(log.CountStartingWith("Stored record PROFILE: some fields have the wrong type"), 1);
    // Reading mends only the copy handed out. The bad text is still stored, so this second read
    // meets it again and has to stay silent.
    Read();
    EXPECT_EQ(log.CountStartingWith("Stored record PROFILE: some fields have the wrong type"), 1)
        << "one line per bad text, not per read";

    profiles().ChangeCoins(1);  // the next change writes the mended record
    // ChangeCoins reads the mended profile and saves all of it, so "lots" is replaced by the
    // number 0 although only the coins were changed.
    EXPECT_EQ(sky::RecordJson::parse(Stored(ProfileManager::KEY_PROFILE))["crystals"], 0);
}

}  // namespace
