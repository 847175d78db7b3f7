// The player's online document: written whole for a signed-in profile, then field by field as
// the game changes the profile, dotted names reaching into the map fields; never for a
// temporary profile.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/league/DBManagerDocuments.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/LateDocuments.h"
#include "support/LogCapture.h"

namespace {

using sky::DBManagerDocuments;
using sky::ProfileManager;

// Serves as both the profile's id and the document's key, so the fixture's document sits at
// "users/user-doc".
constexpr const char* kUser = "user-doc";

// Starts each test with a fresh profile whose document has already been written. SetUp puts fixed
// remote settings and the shipped catalogues in place before the managers use them, then makes the
// profile, then its document. Tests change the profile, call the matching save, let frames pass so
// the write is answered, and read the stored document back.
class PlayerDocument : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::CopyShippedCatalogues();
        DBManagerDocuments::Instance().Init();
        ProfileManager::Instance().CreateProfile(kUser);
        DBManagerDocuments::Instance().CreateProfile();
        // The creation write is answered during a frame. Without this one it would still be
        // pending when a test starts, and a waiter added there would not run at once.
        Frames(1);
    }
    eng::Json Document(const std::string& id = kUser) {
        // Reads the store itself, not the profile, so a value that was changed but never saved
        // does not show up here.
        return Engine().Services().As<eng::EmbeddedDocumentDatabase>()->Read("users/" + id);
    }
    /// The document's value at a dotted path (null when absent).
    eng::Json At(const std::string& dotted) {
        // Walks one map per dot and leaves the last name for the return. "statistics.loses" steps
        // into "statistics", then looks up "loses"; "coins" has no dot, so the loop body never
        // runs and the whole name is looked up at the top level.
        eng::Json node = Document();
        std::size_t start = 0;
        for (std::size_t dot; (dot = dotted.find('.', start)) != std::string::npos; start = dot + 1)
            node = node.value(dotted.substr(start, dot - start), eng::Json());
        // The last lookup needs an object to search, so a parent that is missing or is a plain
        // value answers null.
        return node.is_object() ? node.value(dotted.substr(start), eng::Json()) : eng::Json();
    }
};

TEST_F(PlayerDocument, TheWholeProfileIsWrittenWithoutTheLeagueRewards) {
    auto& profiles = ProfileManager::Instance();
    sky::ProfileLeague league;
    league.id = kUser;
    league.leagueId = "league7";
    // The rewards are filled in so that their absence from the document means they were left out,
    // not that there were none.
    league.rewards = sky::LeagueRewards{100, 2, "league7", "3", "1"};
    profiles.SaveProfileLeague(league);
    // Writes the whole document again, now that the profile has a league; the one from SetUp was
    // made before it.
    DBManagerDocuments::Instance().CreateProfile();
    Frames(1);
    const eng::Json doc = Document();
    EXPECT_EQ(doc["id"], kUser);
    EXPECT_EQ(doc["league"]["leagueId"], "league7");
    EXPECT_FALSE(doc["league"].contains("rewards")) << "rewards stay on the device";
    // Compares the number of top-level fields with the profile's own record, so a field dropped or
    // added shows up. The rewards lie inside "league" and do not affect this count.
    EXPECT_EQ(doc.size(), eng::Json(sky::RecordJson(*profiles.GetProfile())).size());

    // The league can also be saved alone. The argument still carries its rewards, so this path has
    // to strip them as well.
    DBManagerDocuments::Instance().SaveProfileLeague(league);
    Frames(1);
    EXPECT_FALSE(Document()["league"].contains("rewards"));
}

// One saved field per case. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct FieldCase {
    const char* name;
    std::function<void()> change;  // the profile's change and the document's update
    const char* field;
    eng::Json expected;
};

class DocumentField : public PlayerDocument, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(DocumentField, FollowsTheChange) {
    const FieldCase& c = GetParam();
    const eng::Json before = Document();
    c.change();
    Frames(1);
    EXPECT_EQ(At(c.field), c.expected) << c.field;
    // Nothing else of the document moved.
    eng::Json rest = Document();
    eng::Json was = before;
    // Cuts the path to its top-level field: "skin.skin_ball_id" gives "skin", and a name without a
    // dot stays whole. That entire field is removed from both copies, so the comparison below
    // covers the other top-level fields.
    const std::string top = std::string(c.field).substr(0, std::string(c.field).find('.'));
    rest.erase(top);
    was.erase(top);
    EXPECT_EQ(rest, was);
}

// The case lambdas are built when the tests are registered, long before any SetUp. Fetching the
// managers through these calls delays the access until a case runs.
ProfileManager& P() {
    return ProfileManager::Instance();
}
DBManagerDocuments& D() {
    return DBManagerDocuments::Instance();
}

// Expected values are totals on a newly made profile, not the amounts added: 5 more fans give 55
// and 2 more energy drinks give 3. Each case has its own profile, so the two coin cases do not add
// up.
INSTANTIATE_TEST_SUITE_P(
    Operations, DocumentField,
    ::testing::Values(
        FieldCase{"Coins",
                  [] {
                      P().ChangeCoins(250);
                      D().SaveCoins();
                  },
                  "coins", 250},
        FieldCase{"CoinsAsCurrency",
                  [] {
                      P().ChangeCoins(40);
                      D().SaveCurrency("coins");
                  },
                  "coins", 40},
        FieldCase{"Crystals",
                  [] {
                      P().ChangeCrystals(9);
                      D().SaveCurrency("crystals");
                  },
                  "crystals", 9},
        FieldCase{"EnergyDrinks",
                  [] {
                      P().ChangeEnergyDrinks(2);
                      D().SaveEnergyDrinks();
                  },
                  "energy_drinks", 3},
        FieldCase{"Fans",
                  [] {
                      P().ChangeFans(5);
                      D().SaveFans();
                  },
                  "fans", 55},
        FieldCase{"Level",
                  [] {
                      P().SetLevel(4);
                      D().SaveLevel();
                  },
                  "level", 4},
        FieldCase{"Experience",
                  [] {
                      P().SetExperience(120);
                      D().SaveExperience();
                  },
                  "experience", 120},
        FieldCase{"SkillPoints",
                  [] {
                      P().ChangeAvailableSkillPoints(3);
                      D().SaveAvailableSkillPoints();
                  },
                  "skill_points", 3},
        FieldCase{"TechnicalLoss",
                  [] {
                      // A technical loss is counted under the same "loses" as an ordinary field of
                      // the statistics map.
                      P().AddMatchToProfileStats(sky::MatchResultStatus::TECHNICAL_LOSE);
                      D().AddMatchToProfileStats(sky::MatchResultStatus::TECHNICAL_LOSE);
                  },
                  "statistics.loses", 1},
        FieldCase{"Draw",
                  [] {
                      P().AddMatchToProfileStats(sky::MatchResultStatus::DRAW);
                      D().AddMatchToProfileStats(sky::MatchResultStatus::DRAW);
                  },
                  "statistics.draws", 1},
        FieldCase{"WornCharacterType",
                  [] {
                      // A character's id joins type and head with a dash: "3-12" is stored as type
                      // "3" here and as head "12" in the next case.
                      P().SetProfileSkinItem(sky::SkinType::HEAD, "3-12");
                      D().SetProfileSkinItem(sky::SkinType::HEAD, "3-12");
                  },
                  "skin.skin_type_id", "3"},
        FieldCase{"WornCharacterHead", [] { D().SetProfileSkinItem(sky::SkinType::HEAD, "3-12"); },
                  "skin.skin_head_id", "12"},
        FieldCase{"WornBall", [] { D().SetProfileSkinItem(sky::SkinType::BALL, "7"); }, "skin.skin_ball_id",
                  "7"},
        FieldCase{"OpenedShorts",
                  [] {
                      // Opened items are stored as one comma-separated string; "1" is open from
                      // the start, so adding "4" gives "1,4".
                      P().AddOpenedSkinItemId(sky::SkinType::SHORTS, "4");
                      D().SaveOpenedSkinItems(sky::SkinType::SHORTS);
                  },
                  "opened_shorts", "1,4"},
        FieldCase{"LastOnline", [] { D().SetLastOnline(1781092800123); }, "last_online", 1781092800123},
        FieldCase{"UserName", [] { D().SetUserName("Nia"); }, "username", "Nia"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerDocument, OpenedCharactersGoAsTheWholeList) {
    P().AddCharacterToOpened("1-2");
    D().SaveOpenedCharactersList();
    Frames(1);
    // Two characters are open from the start, so the added one is third, at index 2.
    eng::Json list = Document()["opened_characters"]["list"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]["character_id"], "1-2");
    EXPECT_GT(list[2]["kick_power"].get<int>(), 0);

    // Opened heads have no string field of their own as shorts do: they join the character list,
    // here as its fourth entry.
    P().AddOpenedSkinItemId(sky::SkinType::HEAD, "3-4");
    D().SaveOpenedSkinItems(sky::SkinType::HEAD);
    Frames(1);
    list = Document()["opened_characters"]["list"];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3]["character_id"], "3-4");
}

TEST_F(PlayerDocument, TheProfileHookCopiesTheNamedFields) {
    D().InstallProfileHooks();  // as the start-up does
    P().SetLevel(6);
    P().SetExperience(35);
    P().ChangeAvailableSkillPoints(2);
    // Must exist before the hook runs, or the message about the unknown field would be missed.
    test::LogCapture log;
    // One call carries several names, plain and dotted. The unknown one is reported in the log,
    // and the four before it still reach the document.
    P().hooks.mirrorToOnlineRecord(
        {"level", "experience", "skill_points", "skin.skin_head_id", "no_such_field"});
    Frames(1);
    EXPECT_EQ(At("level"), 6);
    EXPECT_EQ(At("experience"), 35);
    EXPECT_EQ(At("skill_points"), 2);
    EXPECT_EQ(At("skin.skin_head_id"), "1");
    EXPECT_TRUE(log.Contains("no field \"no_such_field\""));
}

TEST_F(PlayerDocument, ATemporaryProfileHasNoDocument) {
    P().CreateProfile(ProfileManager::TEMPORARY_USER_ID_PREFIX);
    // The id is read back from the profile, since only a prefix was passed in.
    const std::string id = P().GetProfile()->id;
    D().CreateProfile();
    P().ChangeCoins(10);
    D().SaveCoins();
    Frames(1);
    EXPECT_TRUE(Document(id).is_null());
    // An absent document alone could mean a write still waiting; a count of zero shows that none
    // was queued.
    EXPECT_EQ(D().PendingWrites(), 0);
}

TEST_F(PlayerDocument, WaitersRunOnceEveryWriteIsAnswered) {
    int ran = 0;
    D().AfterPendingWrites([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "nothing under way: at once";
    P().ChangeCoins(5);
    D().SaveCoins();
    D().SaveFans();
    EXPECT_EQ(D().PendingWrites(), 2);
    // Added with two writes pending, so it must outlast both: the count goes 2, 1, 0 over two
    // frames, and the waiter runs only at 0.
    D().AfterPendingWrites([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    Frames(1);
    EXPECT_EQ(ran, 1) << "the second write goes once the first is answered";
    EXPECT_EQ(D().PendingWrites(), 1);
    Frames(1);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(D().PendingWrites(), 0);

    // A new engine never waits on answers of the old one.
    D().SaveCoins();
    // The reset comes while the coin write is unanswered. After Init that write no longer counts,
    // so the next waiter runs at once and brings the total to 3.
    ResetEngine();
    D().Init();
    D().AfterPendingWrites([&] { ++ran; });
    EXPECT_EQ(ran, 3);
}

TEST_F(PlayerDocument, WritesLandInTheOrderTheyWereMade) {
    // The document's creation lands later than an update made after it, as two requests to a
    // server may.
    auto documents = std::make_unique<test::LateDocuments>(4, 1);
    // Taken before the move, because the services own the object afterwards and the test still has
    // to read from it.
    test::LateDocuments& docs = *documents;
    Engine().Services().SetDocuments(std::move(documents));
    // The fixture's document went to the earlier database, so a new profile is needed to have one
    // created in this store.
    P().CreateProfile("user-uneven");
    D().CreateProfile();
    P().AddMatchToProfileStats(sky::MatchResultStatus::WIN);
    D().AddMatchToProfileStats(sky::MatchResultStatus::WIN);
    Frames(12);
    // Were the creation to land last, it could replace the counted win with the document as it
    // stood before the match.
    EXPECT_EQ(docs.inner.Read("users/user-uneven")["statistics"]["wins"], 1)
        << "the update came after the document it updates";
}

}  // namespace
