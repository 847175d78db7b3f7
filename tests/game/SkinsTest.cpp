// Outfits as the shipped catalogue describes them: every part dressed in its item's own colours and
// pattern, ids a later catalogue dropped worn as the defaults, the worn outfit across a restart,
// random outfits within what a level allows and never in the player's kit, and head portraits.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/app/Game.h"
#include "game/character/CharacterHeadView.h"
#include "game/core/StoredRecord.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/progression/OutfitLook.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using sky::CharacterSkinManager;
using sky::ProfileManager;
using sky::SkinsData;
using sky::SkinType;
namespace outfit = sky::outfit;

// Dresses figures, an opponent, a ball and a head portrait from outfit ids, then reads the colours
// back from their palettes. Expected colours come from the same catalogue parameters by id, so a
// recoloured item breaks nothing here, while an id that leaves the catalogue does. The first
// fixture fills the catalogue and a temporary profile in a bare engine, and the random draws and
// stored ids are read against those two. The restart fixture starts the whole game twice on one
// data folder, which is what links the two runs.
eng::Color LookColor(const sky::SkinItemParams& p, std::size_t i) {
    return eng::Color::Hex(p.look.ColorValue(i).value());
}

// A fixture with catalogue and profile but no started game, so a test creates the scene objects it
// dresses itself.
class SkinsTest : public test::EngineFixture {
protected:
    // The engine has to exist before its services can be given settings, and the catalogues are
    // copied before the profile is created. A failed copy is fatal here, so GoogleTest skips the
    // test body but still runs TearDown.
    void SetUp() override {
        EngineFixture::SetUp();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>());
        // The hand-over between screens is a single shared instance, so an opponent outfit left by
        // an earlier test would otherwise be worn in this one.
        sky::ScreenTransferData::Reset();
        ASSERT_TRUE(sky::CopyShippedCatalogues());
        profiles().CreateProfile(ProfileManager::TEMPORARY_USER_ID_PREFIX);
    }
    void TearDown() override {
        sky::ScreenTransferData::Reset();
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }

    static ProfileManager& profiles() { return ProfileManager::Instance(); }
    // Unwraps the result without a check, so the id has to be one the catalogue holds. A character
    // is looked up by its joined id, such as "3-7".
    static sky::SkinItemParams Params(SkinType type, const std::string& id) {
        return profiles().GetParamsBySkinItem(type, id).value();
    }
    /// A figure object dressed in `look`, as the match's characters are.
    eng::Palette& Dressed(const SkinsData& look) {
        // The skin manager is a temporary that is gone after one statement. The palette belongs to
        // the scene object, so the returned reference stays good as long as the figure does.
        eng::SceneObject& o = ActiveScene().CreateObject("Figure");
        o.AddComponent<eng::Sprite>("Character/Figure", eng::Vec2{300, 360});
        CharacterSkinManager(&o).SetupSkins(look);
        return *o.GetComponent<eng::Palette>();
    }
    static int Level(SkinType type, const std::string& id) { return Params(type, id).level; }
};

// Palette keys of one clothing part: main, pattern and trim are compared with the item's colours
// 0, 1 and 2, and style with the index of its pattern.
struct PartCase {
    SkinType type;
    const char *main, *pattern, *trim, *style;
};

TEST_F(SkinsTest, EveryPartWearsItsItemsOwnColoursAndPattern) {
    // The ids differ from part to part, so a part dressed from its neighbour's id shows up. The
    // first two, 3 and 7, join into the character id "3-7", and the third is the shirt.
    const SkinsData look{"3", "7", "14", "23", "38", "51", "1"};
    eng::Palette& palette = Dressed(look);
    const PartCase parts[] = {
        {SkinType::SHIRT, outfit::SHIRT, outfit::SHIRT_PATTERN, outfit::SHIRT_TRIM, outfit::SHIRT_STYLE},
        {SkinType::SHORTS, outfit::SHORTS, outfit::SHORTS_PATTERN, outfit::SHORTS_TRIM, outfit::SHORTS_STYLE},
        {SkinType::SOCKS, outfit::SOCKS, outfit::SOCKS_PATTERN, outfit::SOCKS_TRIM, outfit::SOCKS_STYLE},
        {SkinType::BUMPS, outfit::BUMPS, outfit::BUMPS_PATTERN, outfit::BUMPS_EDGE, outfit::BUMPS_STYLE}};
    // Runs parallel to the parts above: ids[i] is the item worn by parts[i], so a new part needs
    // an entry at the same place in both arrays.
    const std::string ids[] = {look.shirtId, look.shortsId, look.socksId, look.bumpsId};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const PartCase& part = parts[i];
        const sky::SkinItemParams item = Params(part.type, ids[i]);
        SCOPED_TRACE(part.main);
        EXPECT_EQ(palette.Get(part.main), LookColor(item, 0));
        EXPECT_EQ(palette.Get(part.pattern), LookColor(item, 1));
        EXPECT_EQ(palette.Get(part.trim), LookColor(item, 2));
        // The second argument is what a key that was never set reads as, so a forgotten style
        // shows up as -1 instead of passing for pattern 0.
        EXPECT_EQ(palette.GetValue(part.style, -1), *outfit::PatternIndex(part.type, item.look.pattern));
    }
    const sky::SkinItemParams character = Params(SkinType::HEAD, "3-7");
    EXPECT_EQ(palette.Get(outfit::SKIN), LookColor(character, 0));
    EXPECT_EQ(palette.Get(outfit::HAIR), LookColor(character, 1));
    EXPECT_EQ(palette.Get(outfit::EYES), LookColor(character, 2));
    EXPECT_EQ(palette.GetValue(outfit::HAIR_STYLE, -1),
              *outfit::PatternIndex(SkinType::HEAD, character.look.pattern));
    // Both numbers come straight from the ids: type "3" is stored as 3 and shirt "14" as the
    // number 14 on the shirt.
    EXPECT_EQ(palette.GetValue(outfit::TYPE), 3.0f);
    EXPECT_EQ(palette.GetValue(outfit::SHIRT_NUMBER), 14.0f);

    // The ball skin changes the ball.
    eng::SceneObject& ball = ActiveScene().CreateObject("Ball");
    // A manager without a figure is enough for the ball. SetBall has to leave a palette on the
    // ball object, as the pointer to it is dereferenced right after.
    CharacterSkinManager().SetBall(&ball, "6");
    const sky::SkinItemParams six = Params(SkinType::BALL, "6");
    const auto& ballPalette = *ball.GetComponent<eng::Palette>();
    EXPECT_EQ(ballPalette.Get(outfit::BALL), LookColor(six, 0));
    EXPECT_EQ(ballPalette.Get(outfit::BALL_SECONDARY), LookColor(six, 1));
    EXPECT_EQ(ballPalette.Get(outfit::BALL_SEAM), LookColor(six, 2));
    EXPECT_EQ(ballPalette.GetValue(outfit::BALL_STYLE, -1),
              *outfit::PatternIndex(SkinType::BALL, six.look.pattern));
}

TEST_F(SkinsTest, IdsTheCatalogueDroppedAreWornAsTheDefaultsAndSaySo) {
    test::LogCapture log;
    // An owned shirt and character that a later catalogue no longer holds.
    profiles().SetProfileSkinItem(SkinType::HEAD, "4-2");
    profiles().SetProfileSkinItem(SkinType::SHIRT, "63");
    profiles().SetProfileSkinItem(SkinType::BALL, "x");
    eng::SceneObject& o = ActiveScene().CreateObject("Figure");
    CharacterSkinManager skins(&o);
    // The ids were stored unchecked; the replacement happens on dressing, and the returned outfit
    // is what is really worn. Character "4-2" is replaced as a whole by "1-1", not by head 2 of
    // another type.
    const SkinsData worn = skins.SetupUserSkins();
    EXPECT_EQ(worn, (SkinsData{"1", "1", "1", "1", "1", "1", "1"}));
    EXPECT_TRUE(log.Contains("character \"4-2\" is not in the catalogue"));
    EXPECT_TRUE(log.Contains("shirt \"63\" is not in the catalogue"));
    EXPECT_TRUE(log.Contains("ball \"x\" is not in the catalogue"));
    // A whole figure, in the default shirt's colours.
    const auto& palette = *o.GetComponent<eng::Palette>();
    EXPECT_EQ(palette.Get(outfit::SHIRT), LookColor(Params(SkinType::SHIRT, "1"), 0));
    EXPECT_EQ(palette.Get(outfit::SKIN), LookColor(Params(SkinType::HEAD, "1-1"), 0));
    // What is stored stays: a later catalogue may hold the items again.
    EXPECT_EQ(profiles().GetProfileSkin().skin_shirt_id, "63");
}

// Adds a player level as the test parameter to the catalogue and profile set up by the base.
class RandomOutfitTest : public SkinsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RandomOutfitTest, ARandomOutfitHoldsOnlyWhatItsLevelAllows) {
    const int level = GetParam();
    std::set<std::string> shirts;
    int matching = 0;
    // Enough draws for each allowed shirt to turn up, and for the share of matching kits to
    // settle. At 30 % the standard deviation over 400 draws is about 0.023, so the tolerance of
    // 0.07 is roughly three of them. Fewer draws would need a wider tolerance.
    constexpr int kDraws = 400;
    for (int i = 0; i < kDraws; ++i) {
        const SkinsData s = CharacterSkinManager::GetRandomSkinData(level);
        ASSERT_LE(Level(SkinType::HEAD, CharacterSkinManager::GetCharacterId(s)), level);
        ASSERT_LE(Level(SkinType::SHIRT, s.shirtId), level);
        ASSERT_LE(Level(SkinType::SHORTS, s.shortsId), level);
        ASSERT_LE(Level(SkinType::SOCKS, s.socksId), level);
        ASSERT_LE(Level(SkinType::BUMPS, s.bumpsId), level);
        ASSERT_LE(Level(SkinType::BALL, s.ballId), level);
        shirts.insert(s.shirtId);
        // Adds 1 when shorts, socks and bumps all carry the shirt's id, which is what counts as a
        // matching kit; head and ball play no part.
        matching += s.shirtId == s.shortsId && s.shirtId == s.socksId && s.shirtId == s.bumpsId;
    }
    // Everything the level allows turns up; about 30 % wear a matching kit.
    int allowed = 0;
    for (const auto& p : profiles().GetSkinItemsParams(SkinType::SHIRT)) allowed += p.level <= level;
    EXPECT_EQ(static_cast<int>(shirts.size()), allowed);
    // With few items, parts drawn separately match by chance as well: if a level allowed one item
    // per part, every draw would match. The share is therefore checked only above ten shirts.
    if (allowed > 10) {
        EXPECT_NEAR(static_cast<float>(matching) / kDraws, 0.30f, 0.07f);
    }
}

// Each level runs as a test of its own with a fresh fixture, from the lowest level up to one with
// a wide choice.
INSTANTIATE_TEST_SUITE_P(Levels, RandomOutfitTest, ::testing::Values(1, 2, 6, 20, 50));

TEST_F(SkinsTest, AnOpponentNeverWearsThePlayersShirtOrFace) {
    const SkinsData player = CharacterSkinManager::GetDefaultSkins();
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        // The second argument is the player's level. Only the shirt and the whole character must
        // differ from the player's; shorts, socks, bumps and ball may coincide.
        const SkinsData s = CharacterSkinManager::GetRandomOpponentSkinData(player, 1);
        ASSERT_NE(s.shirtId, player.shirtId);
        ASSERT_NE(CharacterSkinManager::GetCharacterId(s), "1-1");
        // A level-1 player owns only the defaults: the opponent wears what the next level adds.
        ASSERT_LE(Level(SkinType::SHIRT, s.shirtId), 2);
        ASSERT_LE(Level(SkinType::HEAD, CharacterSkinManager::GetCharacterId(s)), 2);
        seen.insert(CharacterSkinManager::GetCharacterId(s));
    }
    // Rules out an opponent that meets the conditions above by being the same character on all 200
    // draws.
    EXPECT_GE(seen.size(), 2u);

    // At a higher level the opponent keeps to it.
    const SkinsData dressed{"2", "3", "7", "7", "7", "7", "3"};
    for (int i = 0; i < 200; ++i) {
        const SkinsData s = CharacterSkinManager::GetRandomOpponentSkinData(dressed, 12);
        // The player's outfit here has shirt "7" and character "2-3". Above the lowest level there
        // is no step up to the next one, so the limit is 12 itself.
        ASSERT_NE(s.shirtId, "7");
        ASSERT_NE(CharacterSkinManager::GetCharacterId(s), "2-3");
        ASSERT_LE(Level(SkinType::SHIRT, s.shirtId), 12);
        ASSERT_LE(Level(SkinType::BALL, s.ballId), 12);
    }
}

TEST_F(SkinsTest, OpponentWearsTheHandOverElseARandomLookOfTheLevel) {
    profiles().SetLevel(9);
    eng::SceneObject& o = ActiveScene().CreateObject("Opponent");
    // SetUp cleared the hand-over, so this outfit is drawn at random, bounded by the profile's
    // level 9 and avoiding the shirt "1" that the new profile wears.
    const SkinsData drawn = CharacterSkinManager(&o).SetupOpponentSkins();
    EXPECT_LE(Level(SkinType::SHIRT, drawn.shirtId), 9);
    EXPECT_NE(drawn.shirtId, "1");

    sky::ScreenTransferData::Instance().opponentSkinData = SkinsData{"3", "17", "5", "6", "7", "8", "2"};
    // The object already wears the random outfit, so this also shows that a second dressing paints
    // over the first: the shirt must take the colour of item "5".
    EXPECT_EQ(CharacterSkinManager(&o).SetupOpponentSkins(), (SkinsData{"3", "17", "5", "6", "7", "8", "2"}));
    EXPECT_EQ(o.GetComponent<eng::Palette>()->Get(outfit::SHIRT), LookColor(Params(SkinType::SHIRT, "5"), 0));
}

TEST_F(SkinsTest, AHeadPortraitShowsTheCharactersHeadMouthAndColours) {
    sky::RegisterGame();
    eng::SceneObject& holder = ActiveScene().CreateObject("Portrait");
    auto& view = holder.AddComponent<sky::CharacterHeadView>(200.0f);
    view.SetSkins({"2", "5", "1", "1", "1", "1", "1"});
    // Type "2" picks the folder Type2 and head "5" the folder Head5 within it. The mouth depends
    // on the type alone, so its path has no head number.
    EXPECT_EQ(view.head->picture, "Character/Sprite/Skins/Types/Type2/Head/Head5/head");
    EXPECT_EQ(view.mouth->picture, "Character/Sprite/Skins/Types/Type2/mouth1");
    const auto& palette = *view.head->gameObject().GetComponent<eng::Palette>();
    EXPECT_EQ(palette.Get(outfit::HAIR), LookColor(Params(SkinType::HEAD, "2-5"), 1));
    // The coach has a portrait of its own.
    view.SetSkins(CharacterSkinManager::GetCoachSkins());
    EXPECT_EQ(view.head->picture, "Character/Sprite/Skins/Types/Coach/Head/Head1/head");
}

// Builds on the plain engine fixture because StartGame does the whole set-up from the data folder.
class SkinsRestartTest : public test::EngineFixture {
protected:
    void StartOn(const std::filesystem::path& dir) {
        // A fresh engine drops what the previous run held in the old one, so settings and
        // analytics are installed again before the game starts. The two frames at the end let the
        // first scene come up before a test looks for the player in it.
        ResetEngine();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>());
        sky::RegisterGame();
        sky::GameOptions options;
        options.services.dataDir = dir;
        options.settingsWaitSeconds = 0.5f;
        ASSERT_TRUE(sky::StartGame(options));
        Frames(2);
    }
    void TearDown() override {
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }
    // Looks the figure up at each call, since a palette reference kept across a restart would
    // point into a scene that is gone.
    const eng::Palette& PlayerPalette() {
        return *ActiveScene().Find("UserCharacter")->GetComponent<eng::Palette>();
    }
    // A member of the fixture, so the folder outlives both runs and TearDown.
    test::TempDir dir;
};

TEST_F(SkinsRestartTest, TheWornOutfitIsWornAgainAfterARestart) {
    StartOn(dir.Path());
    auto& profiles = ProfileManager::Instance();
    // A copy of the colour, not a reference, so it can still be compared after the restart.
    const eng::Color before = PlayerPalette().Get(outfit::SHIRT);
    profiles.SetProfileSkinItem(SkinType::HEAD, "2-1");
    profiles.SetProfileSkinItem(SkinType::SHIRT, "12");
    profiles.SetProfileSkinItem(SkinType::SOCKS, "40");
    // Ends the first run before the second one opens the same folder.
    eng::Engine::Shutdown();

    StartOn(dir.Path());
    const sky::SkinItemParams shirt = profiles.GetParamsBySkinItem(SkinType::SHIRT, "12").value();
    const sky::SkinItemParams socks = profiles.GetParamsBySkinItem(SkinType::SOCKS, "40").value();
    EXPECT_EQ(PlayerPalette().Get(outfit::SHIRT), LookColor(shirt, 0));
    // Guards against a pass in which the figure still wears the outfit it had before the change.
    EXPECT_NE(PlayerPalette().Get(outfit::SHIRT), before);
    EXPECT_EQ(PlayerPalette().Get(outfit::SOCKS), LookColor(socks, 0));
    EXPECT_EQ(PlayerPalette().GetValue(outfit::TYPE), 2.0f);
}

}  // namespace
