// Skills as the player owns them: the worn character's levels with the worn items' bonus turned
// into the match's values, the opponent's levels, a stronger kick and a higher jump on a real
// court, and the skills screen: the price of every point, applying, undoing, the reset for
// crystals and the dialogs that refuse what cannot be paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/app/Game.h"
#include "game/ball/Ball.h"
#include "game/ball/BallCourt.h"
#include "game/character/Character.h"
#include "game/core/StoredRecord.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/progression/CharacterSkillManager.h"
#include "game/progression/SkillsController.h"
#include "game/progression/SkillsScene.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/LogCapture.h"

namespace {

using sky::CharacterSkillManager;
using sky::DailyTaskType;
using sky::ProfileManager;
using sky::SkillsController;
using sky::SkillType;
using sky::SkinType;

// Follows skill levels from the stored profile and catalogue into match values, a real kick and
// jump, and the skills screen. The base fixture stores a catalogue with easily told numbers,
// creates a player and records analytics events, daily task progress and mirrored fields. Later
// fixtures build on it: one spawns a character on a court, the other opens the screen and answers
// its dialogs. Tests prepare the profile first and then spawn or open, because the character and
// the screen pick up their levels from it. The profile manager, analytics and hand-over data are
// shared by the process, so setup and teardown both reset them.
sky::SkinItemParams Item(const std::string& id, int level, int kick, int speed, int jump, int energy,
                         int charisma) {
    sky::SkinItemParams p;
    p.id = id;
    p.level = level;
    p.kick_power = kick;
    p.speed = speed;
    p.jump_height = jump;
    p.energy = energy;
    p.charisma = charisma;
    return p;
}

std::string Param(const test::RecordedEvent& e, const std::string& name) {
    for (const auto& p : e.params)
        if (p.name == name) return p.value;
    return "<none>";
}

/// An engine with the game registered, a catalogue whose numbers the tests can see, and a new
/// player wearing "1-1".
class SkillsTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto settings = std::make_unique<test::FixedRemoteSettings>();
        // Kept as a plain pointer because the services take ownership on the next line; tests use
        // it to change settings later.
        settings_ = settings.get();
        Engine().Services().SetRemoteSettings(std::move(settings));
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
        sky::ScreenTransferData::Reset();
        profiles().hooks = {};
        // Both hooks capture this fixture, so TearDown has to drop them before the fixture is
        // destroyed.
        profiles().hooks.dailyTaskProgress = [this](DailyTaskType type, int amount) {
            daily.emplace_back(type, amount);
        };
        profiles().hooks.mirrorToOnlineRecord = [this](const std::vector<std::string>& fields) {
            mirrored.insert(mirrored.end(), fields.begin(), fields.end());
        };
        sky::SkinItemsParamsData catalogue;
        // The five levels of "1-1" all differ, so two skills swapped anywhere on the way would
        // show up in a comparison.
        catalogue.characters = {Item("1-1", 1, 10, 11, 12, 13, 14), Item("2-1", 1, 20, 5, 15, 10, 5),
                                Item("3-4", 7, 30, 30, 30, 30, 30)};
        // The "9" items spread their bonuses unevenly: kick gets 4 from the shirt and 2 from the
        // ball. Taking off one piece therefore leaves a part of the bonus that can be recognized.
        catalogue.shirts = {Item("1", 1, 0, 0, 0, 0, 0), Item("9", 5, 4, 0, 0, 0, 2)};
        catalogue.shorts = {Item("1", 1, 0, 0, 0, 0, 0), Item("9", 5, 0, 3, 1, 0, 0)};
        catalogue.socks = {Item("1", 1, 0, 0, 0, 0, 0), Item("9", 5, 0, 0, 0, 6, 0)};
        catalogue.bumps = {Item("1", 1, 0, 0, 0, 0, 0), Item("9", 5, 0, 0, 5, 0, 0)};
        catalogue.balls = {Item("1", 1, 0, 0, 0, 0, 0), Item("9", 5, 2, 0, 0, 0, 7)};
        // Stored before the profile is created, so that the new player's "1-1" starts with these
        // levels.
        sky::WriteStoredRecord(sky::KEY_SKIN_ITEMS_PARAMS_DATA, catalogue);
        sky::RegisterGame();
        profiles().CreateProfile(ProfileManager::TEMPORARY_USER_ID_PREFIX);
    }
    void TearDown() override {
        profiles().hooks = {};
        sky::ScreenTransferData::Reset();
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }

    static ProfileManager& profiles() { return ProfileManager::Instance(); }

    static void SetLevels(const std::string& id, int kick, int speed, int jump, int energy, int charisma) {
        profiles().SaveProfileOpenedCharacter({id, kick, speed, jump, energy, charisma});
    }
    // Dresses the five worn pieces but leaves HEAD alone, because that slot chooses the character.
    static void WearAll(const std::string& id) {
        for (SkinType t :
             {SkinType::SHIRT, SkinType::SHORTS, SkinType::SOCKS, SkinType::BUMPS, SkinType::BALL})
            profiles().SetProfileSkinItem(t, id);
    }
    /// A player of `level` with `points` unspent, `coins` and `crystals`.
    static void Player(int level, int points, int coins, int crystals) {
        profiles().SetLevel(level);
        profiles().SetAvailableSkillPoints(points);
        // ChangeCoins takes a difference, so the wanted balance minus the present one lands on the
        // exact amount, whatever a new player starts with.
        profiles().ChangeCoins(coins - profiles().GetCoins());
        profiles().ChangeCrystals(crystals - profiles().GetCrystals());
    }

    // Counts from the start of the test, since the event list is not cleared between steps.
    int CountEvents(const std::string& name) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const test::RecordedEvent& e) { return e.name == name; }));
    }

    test::FixedRemoteSettings* settings_ = nullptr;
    std::vector<test::RecordedEvent> events;
    std::vector<std::pair<DailyTaskType, int>> daily;
    std::vector<std::string> mirrored;
};

// --- levels into values --------------------------------------------------------------------------

struct ValueCase {
    const char* name;
    SkillType type;
    int owned;
    bool dressed;  ///< wearing the "9" items: kick +6, speed +3, jump +6, energy +6, charisma +9
    float value;
};

// SkillsTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SkillTotalsTest : public SkillsTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SkillTotalsTest, TheWornCharacterAndItemsGiveTheValue) {
    const ValueCase c = GetParam();
    SetLevels("1-1", c.owned, c.owned, c.owned, c.owned, c.owned);
    if (c.dressed) WearAll("9");
    // Built last, so that it sees the levels and clothes just stored.
    const CharacterSkillManager skills(true);
    EXPECT_NEAR(skills.GetSkillValue(c.type), c.value, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SkillTotalsTest,
    ::testing::Values(ValueCase{"KickAtZero", SkillType::KICK_POWER, 0, false, 13.0f},
                      ValueCase{"KickAtHundred", SkillType::KICK_POWER, 100, false, 18.0f},
                      ValueCase{"KickAtThirty", SkillType::KICK_POWER, 30, false, 14.5f},
                      ValueCase{"KickAtThirtyDressed", SkillType::KICK_POWER, 30, true, 14.8f},
                      ValueCase{"SpeedAtThirty", SkillType::SPEED, 30, false, 7.2f},
                      ValueCase{"SpeedAtThirtyDressed", SkillType::SPEED, 30, true, 7.32f},
                      ValueCase{"JumpAtThirty", SkillType::JUMP_HEIGHT, 30, false, 154.0f},
                      ValueCase{"JumpAtFortyDressed", SkillType::JUMP_HEIGHT, 40, true, 182.8f},
                      ValueCase{"EnergyAtHundredDressed", SkillType::ENERGY, 100, true, 1.636f},
                      ValueCase{"CharismaAtZeroDressed", SkillType::CHARISMA, 0, true, 1.135f}),
    [](const ::testing::TestParamInfo<ValueCase>& p) { return std::string(p.param.name); });

TEST_F(SkillsTest, CatalogueLevelsForThePlayerThirtyForTheOpponent) {
    EXPECT_EQ(CharacterSkillManager(true).GetSkillsData(), (sky::SkillsData{10, 11, 12, 13, 14}));
    // Wearing a character that is not owned (a preview) takes its starting levels.
    profiles().SetProfileSkinItem(SkinType::HEAD, "3-4");
    EXPECT_EQ(CharacterSkillManager(true).GetSkillsData(), (sky::SkillsData{30, 30, 30, 30, 30}));

    // Nothing has been handed over yet, so the opponent falls back to 30 in each skill.
    EXPECT_EQ(CharacterSkillManager(false).GetSkillsData(), (sky::SkillsData{30, 30, 30, 30, 30}));
    // Five different numbers, none of the sets used so far, prove that the hand-over replaces the
    // fallback.
    sky::ScreenTransferData::Instance().opponentSkillsData = sky::SkillsData{10, 20, 30, 40, 50};
    EXPECT_EQ(CharacterSkillManager(false).GetSkillsData(), (sky::SkillsData{10, 20, 30, 40, 50}));
    // The player's own levels never come from the opponent's hand-over.
    EXPECT_EQ(CharacterSkillManager(true).GetSkillsData(), (sky::SkillsData{30, 30, 30, 30, 30}));
}

// --- the match feels them ------------------------------------------------------------------------

/// The player's character on a real court, its skills read from the profile as in a match.
class SkillsOnCourtTest : public SkillsTest {
protected:
    sky::Character& SpawnPlayer() {
        // An empty canvas pointer means that no court has been built for the present scene;
        // Restart() brings this state back.
        if (!court_.charactersCanvas) {
            court_ = sky::BuildBallCourt(ActiveScene());
            // An open court: only the kick decides where the ball comes down.
            court_.net->SetActive(false);
        }
        eng::SceneObject* o =
            Engine().Res().Instantiate(sky::Character::PREFAB, ActiveScene(), court_.charactersCanvas);
        o->SetLocalPosition({-600.0f, 0.0f});
        auto* c = o->GetComponent<sky::Character>();
        // Side and control are set before the first frames run, so the character never updates
        // without them.
        c->side = sky::Side::LEFT;
        c->control = sky::Control::USER;
        Frames(3);
        return *c;
    }

    /// Where a kick of the given power and angle comes down to the height it was struck at.
    float KickLanding(int kickPower) {
        // Stored before the character is spawned, because the character takes its kick power from
        // the profile.
        SetLevels("1-1", kickPower, 10, 10, 10, 10);
        sky::Character& c = SpawnPlayer();
        // A kinematic body is not moved by gravity or contacts, so the place worked out from its
        // position below stays right.
        c.gameObject().GetComponent<eng::RigidBody>()->SetKinematic(true);
        sky::Ball& ball =
            *Engine().Res().Instantiate(sky::Ball::PREFAB, ActiveScene())->GetComponent<sky::Ball>();
        Frames(1);
        c.SetBall(&ball, "1");
        bool struck = false;
        c.delegateKick = [&](sky::CharacterAction) { struck = true; };
        ball.UpdateState(sky::Ball::State::ACTIVE);
        const eng::Vec2 place = c.LocalPosition() + eng::Vec2{70.0f, -240.0f};
        // Pins the ball at the striking point with no gravity and no speed. Otherwise it would
        // drop away while the kick is still swinging.
        auto hold = [&] {
            ball.gameObject().SetLocalPosition(place);
            ball.Body().SetGravityScale(0.0f);
            ball.Body().SetVelocity({0.0f, 0.0f});
        };
        hold();
        // Both calls of a comparison pass the same arguments here, so the stored kick power is the
        // one thing that differs.
        c.HandleAction(sky::CharacterAction::BASE_KICK, 30.0f, 6.0f, false);
        // The ball is pinned before each frame and not after it. Once the kick lands the loop ends
        // at once, so the speed it gave the ball is kept. Sixty frames bound the wait if the kick
        // never connects.
        for (int i = 0; i < 60 && !struck; ++i) {
            hold();
            Frames(1);
        }
        EXPECT_TRUE(struck);
        // Undoes the zero gravity of hold(); without a pull downwards the ball would not come back
        // to the striking height.
        ball.SetGravity();
        float previous = ball.gameObject().LocalPosition().y;
        for (int i = 0; i < 400; ++i) {
            Frames(1);
            const eng::Vec2 at = ball.gameObject().LocalPosition();
            // Looks for the frame in which the ball passes the striking height on its way down.
            // Asking for the previous height to be at or above it keeps the rising part of the
            // flight from matching.
            if (at.y < place.y && previous >= place.y) return at.x;
            previous = at.y;
        }
        ADD_FAILURE() << "the ball never came down";
        return 0.0f;
    }

    // Measures the highest point over 120 frames against the height at which the character stood
    // before the jump. Without that difference the result would depend on where the court puts the
    // ground.
    float JumpTop(int jumpHeight) {
        SetLevels("1-1", 10, 10, jumpHeight, 10, 10);
        sky::Character& c = SpawnPlayer();
        const float ground = c.LocalPosition().y;
        c.HandleAction(sky::CharacterAction::BASE_JUMP_KICK, 45.0f, 5.0f, false);
        float top = ground;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            top = std::max(top, c.LocalPosition().y);
        }
        return top - ground;
    }

    /// A fresh engine and player, for the second half of a comparison.
    void Restart() {
        // These pointers belong to the old scene. Cleared, they make the next SpawnPlayer() build
        // a new court instead of using them.
        court_ = {};
        SetUp();
    }

    sky::CourtObjects court_;
};

TEST_F(SkillsOnCourtTest, MoreKickPowerSendsTheSameKickFarther) {
    const float weak = KickLanding(10);
    Restart();
    const float strong = KickLanding(80);
    // The margin of 150 keeps small differences between two simulated flights from passing as a
    // stronger kick.
    EXPECT_GT(strong, weak + 150.0f) << "weak lands at " << weak << ", strong at " << strong;
}

TEST_F(SkillsOnCourtTest, MoreJumpHeightJumpsHigher) {
    const float low = JumpTop(10);
    Restart();
    const float high = JumpTop(90);
    // The rise equals the mapped skill value: level 10 gives 100 + 180 * 0.1 = 118, and level 90
    // gives 100 + 180 * 0.9 = 262. The tolerance covers the top falling between two frames.
    EXPECT_NEAR(low, 118.0f, 5.0f);
    EXPECT_NEAR(high, 262.0f, 5.0f);
}

// --- the skills screen ---------------------------------------------------------------------------

class SkillsScreenTest : public SkillsTest {
protected:
    // The profile has to be ready before this call. Settings changed afterwards show only once the
    // screen refreshes, as the free reset test does through the undo handler.
    SkillsController& Open() {
        Engine().Scenes().LoadSceneNow(sky::SKILLS_SCENE);
        Frames(1);
        eng::SceneObject* panel = ActiveScene().Find("SkillsPanel");
        return *panel->GetComponent<SkillsController>();
    }
    /// The one dialog on screen, or null.
    eng::Dialog* OpenDialog() {
        std::vector<eng::Dialog*> all;
        ActiveScene().Root().GetComponentsInChildren(all);
        // Two dialogs at once also give null, so a test that expects one fails if a second is
        // stacked on it.
        return all.size() == 1 ? all.front() : nullptr;
    }
    static std::string DialogText(eng::Dialog& d, const char* child) {
        eng::SceneObject* o = d.Panel() ? d.Panel()->FindChild(child) : nullptr;
        return o && o->GetComponent<eng::Text>() ? o->GetComponent<eng::Text>()->text : "<none>";
    }
    void Press(eng::Dialog& d, const char* button) {
        eng::SceneObject* buttons = d.Panel()->FindChild("Buttons");
        buttons->FindChild(button)->GetComponent<eng::Button>()->Click();
        // Gives the dialog time to go away. A test that opens another one afterwards relies on
        // this, because OpenDialog() accepts exactly one.
        Frames(30);
    }
    static sky::ProfileOpenedCharacter Stored(const std::string& id) {
        // A character without a record comes back as a default one, so the comparison fails
        // instead of the access.
        return profiles().GetOpenedCharacter(id).value_or(sky::ProfileOpenedCharacter{});
    }
};

struct PriceCase {
    const char* name;
    int level, points, baseCost;
    std::vector<SkillType> presses;
    // The expected cost of the pending presses together, and the price shown for the point after
    // them.
    int total, nextPrice;
};

class SkillsPriceTest : public SkillsScreenTest, public ::testing::WithParamInterface<PriceCase> {};

// The points spent since the reset follow from the level: five for each level after the first,
// less those still available. At level 5 with 15 points, 20 - 15 = 5 are spent, so two presses are
// the sixth and seventh points and cost 300 + 350. The next one is the eighth, at 400.
TEST_P(SkillsPriceTest, TheKthPointSinceTheResetCostsKTimesTheBase) {
    const PriceCase c = GetParam();
    settings_->Set("skill_upgrade_base_cost", std::to_string(c.baseCost));
    Player(c.level, c.points, 0, 0);
    SkillsController& skills = Open();
    for (SkillType t : c.presses) skills.OnPlusClicked(t);
    EXPECT_EQ(skills.GetPendingTotal(), c.total);
    EXPECT_EQ(skills.GetNextPointPrice(), c.nextPrice);
    // Presses use up points on the screen at once, even when the player has no coins, because
    // payment is checked on apply.
    EXPECT_EQ(skills.GetAvailablePoints(), c.points - static_cast<int>(c.presses.size()));
    // Only what the screen says: no price shows when upgrades are free.
    EXPECT_EQ(skills.lines[0].price->gameObject().ActiveSelf(),
              c.baseCost > 0 && skills.GetAvailablePoints() > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Prices, SkillsPriceTest,
    ::testing::Values(
        PriceCase{"ThreeAtOnce",
                  5,
                  20,
                  50,
                  {SkillType::KICK_POWER, SkillType::KICK_POWER, SkillType::SPEED},
                  300,
                  200},
        PriceCase{"AfterFiveSpent", 5, 15, 50, {SkillType::ENERGY, SkillType::CHARISMA}, 300 + 350, 400},
        PriceCase{"NothingPressed", 3, 10, 50, {}, 0, 50},
        PriceCase{"OtherBase", 4, 15, 20, {SkillType::JUMP_HEIGHT, SkillType::JUMP_HEIGHT}, 20 + 40, 60},
        PriceCase{"Free", 4, 15, 0, {SkillType::SPEED, SkillType::SPEED}, 0, 0},
        // More points than levels ever granted: the next one is the first, never paid out.
        PriceCase{"MoreThanTheCapacity", 2, 12, 50, {SkillType::SPEED}, 50, 50}),
    [](const ::testing::TestParamInfo<PriceCase>& p) { return std::string(p.param.name); });

// Level 5 with 20 points means nothing is spent yet, so three presses cost 50 + 100 + 150 = 300.
// That leaves 700 coins and 17 points.
TEST_F(SkillsScreenTest, ApplyStoresLevelsPointsAndCoinsAndTellsTheOthers) {
    Player(5, 20, 1000, 0);
    SkillsController& skills = Open();
    EXPECT_FALSE(skills.IsApplyShown());
    skills.OnKickPowerPlusClicked();
    skills.OnKickPowerPlusClicked();
    skills.OnSpeedPlusClicked();
    EXPECT_TRUE(skills.applyButton->gameObject().ActiveSelf());
    // Apply and reset take turns: reset is hidden while presses are pending and returns after
    // apply.
    EXPECT_FALSE(skills.resetButton->gameObject().ActiveSelf());
    EXPECT_EQ(skills.applyPrice->text, "300");
    EXPECT_EQ(skills.lines[0].level->text, "12");
    // Nothing is stored before apply.
    EXPECT_EQ(Stored("1-1").kick_power, 10);
    EXPECT_EQ(profiles().GetCoins(), 1000);

    // Drops what the preparation recorded, so the exact lists below hold the work of apply alone.
    daily.clear();
    mirrored.clear();
    skills.OnApplySkillPointsClicked();
    EXPECT_EQ(Stored("1-1"), (sky::ProfileOpenedCharacter{"1-1", 12, 12, 12, 13, 14}));
    EXPECT_EQ(profiles().GetCoins(), 700);
    EXPECT_EQ(profiles().GetAvailableSkillPoints(), 17);
    // The order matters in this comparison: the coins spent, the total of points, then one entry
    // for each raised skill with its own count. Skills that were not raised have no entry.
    EXPECT_EQ(daily, (std::vector<std::pair<DailyTaskType, int>>{{DailyTaskType::SPEND_COINS, 300},
                                                                 {DailyTaskType::UPGRADE_CHARACTER, 3},
                                                                 {DailyTaskType::UPGRADE_KICK_POWER, 2},
                                                                 {DailyTaskType::UPGRADE_SPEED, 1}}));
    EXPECT_EQ(mirrored, (std::vector<std::string>{"skill_points", "coins", "opened_characters"}));
    ASSERT_EQ(CountEvents("player_skill_kick_power_increased"), 1);
    for (const auto& e : events)
        if (e.name == "player_skill_kick_power_increased") {
            EXPECT_EQ(Param(e, "player_skill_diff"), "2");
            EXPECT_EQ(Param(e, "player_skill_total"), "12");
        }
    EXPECT_EQ(CountEvents("player_skill_speed_increased"), 1);
    EXPECT_EQ(CountEvents("player_skill_jump_height_increased"), 0);
    EXPECT_FALSE(skills.IsApplyShown());
    EXPECT_TRUE(skills.resetButton->gameObject().ActiveSelf());
    // The match takes the new levels.
    EXPECT_EQ(CharacterSkillManager(true).GetSkillsData().KickPower, 12);
    // The next point costs what the fourth one since the reset does.
    EXPECT_EQ(skills.GetNextPointPrice(), 200);
}

// Three points cost 300 and the player has 299, so a single missing coin must refuse the whole
// purchase. The presses stay pending, which lets the player apply them after a visit to the shop.
TEST_F(SkillsScreenTest, ApplyWithoutTheCoinsAsksToBuyAndStoresNothing) {
    Player(5, 20, 299, 0);
    SkillsController& skills = Open();
    for (int i = 0; i < 3; ++i) skills.OnKickPowerPlusClicked();
    skills.OnApplySkillPointsClicked();
    eng::Dialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogText(*dialog, "Title"), "Not enough");
    EXPECT_EQ(DialogText(*dialog, "Message"), "You don't have enough coins. Get more in the shop?");
    EXPECT_EQ(Stored("1-1").kick_power, 10);
    EXPECT_EQ(profiles().GetCoins(), 299);
    EXPECT_EQ(profiles().GetAvailableSkillPoints(), 20);
    EXPECT_EQ(skills.GetPendingTotal(), 150 + 100 + 50);

    Press(*dialog, "PositiveButton");
    ASSERT_EQ(CountEvents("open_shop"), 1);
    for (const auto& e : events)
        if (e.name == "open_shop") {
            // The text mixes underscores with a space and is compared exactly, so it has to be
            // kept as it is.
            EXPECT_EQ(Param(e, "from"), "player_not_enough coins");
        }
    // The shop's back button leads to the player screen again instead of the main one.
    EXPECT_EQ(sky::ScreenTransferData::Instance().sceneNameToLoadOnShopBackPressed, "Team");
}

TEST_F(SkillsScreenTest, UndoDropsThePressesAndStoresNothing) {
    Player(3, 10, 1000, 0);
    SkillsController& skills = Open();
    skills.OnJumpHeightPlusClicked();
    skills.OnJumpHeightPlusClicked();
    skills.OnRevertSkillPointsClicked();
    // Back to the catalogue's 12 for jump height, after two presses had raised it to 14.
    EXPECT_EQ(skills.GetLevels().JumpHeight, 12);
    EXPECT_EQ(skills.GetAvailablePoints(), 10);
    EXPECT_EQ(skills.GetPendingTotal(), 0);
    EXPECT_FALSE(skills.IsApplyShown());
    EXPECT_EQ(profiles().GetCoins(), 1000);
    EXPECT_EQ(CountEvents("player_skill_jump_height_increased"), 0);
}

struct PlusCase {
    const char* name;
    std::string character;
    int level, points;
    bool shown;
};

class SkillsPlusTest : public SkillsScreenTest, public ::testing::WithParamInterface<PlusCase> {};

TEST_P(SkillsPlusTest, PlusOnlyWithPointsOwnedAndBelowFifty) {
    const PlusCase c = GetParam();
    Player(5, c.points, 10000, 0);
    // The level always goes to "1-1". In the NotOwned case the screen shows "3-4", which has no
    // record, so its missing ownership hides the plus despite three points.
    SetLevels("1-1", c.level, 10, 10, 10, 10);
    SkillsController& skills = Open();
    skills.SetCharacterId(c.character);
    EXPECT_EQ(skills.IsPlusShown(SkillType::KICK_POWER), c.shown);
    EXPECT_EQ(skills.lines[0].plus->gameObject().ActiveSelf(), c.shown);
    const int before = skills.GetLevels().KickPower;
    // Called directly even when the button is hidden, so the handler itself has to refuse the
    // press and not rely on the button being out of reach.
    skills.OnKickPowerPlusClicked();
    EXPECT_EQ(skills.GetLevels().KickPower, before + (c.shown ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SkillsPlusTest,
    ::testing::Values(PlusCase{"Owned", "1-1", 20, 3, true}, PlusCase{"NoPoints", "1-1", 20, 0, false},
                      PlusCase{"AtFortyNine", "1-1", 49, 3, true}, PlusCase{"AtFifty", "1-1", 50, 3, false},
                      PlusCase{"NotOwned", "3-4", 20, 3, false}),
    [](const ::testing::TestParamInfo<PlusCase>& p) { return std::string(p.param.name); });

// With nothing previewed, the stored level and the worn bonus are kept apart: 10 and "+6". The
// second bar is filled to the sum, 0.16, and so reaches past the first at 0.10.
TEST_F(SkillsScreenTest, WornBonusShowsBesideTheLevelNotInIt) {
    WearAll("9");
    SkillsController& skills = Open();
    EXPECT_EQ(skills.lines[0].level->text, "10");
    EXPECT_EQ(skills.lines[0].bonus->text, "+6");
    EXPECT_TRUE(skills.lines[0].bonus->gameObject().ActiveSelf());
    EXPECT_NEAR(skills.lines[0].levelBar->fillAmount, 0.10f, 1e-6f);
    EXPECT_NEAR(skills.lines[0].bonusBar->fillAmount, 0.16f, 1e-6f);
    // Previewing the plain shirt in place of the worn one: the rest of the bonus joins the level.
    skills.SetSkinItem(SkinType::SHIRT, "1");
    // The plain shirt takes away 4 of the 6, and the ball's 2 is counted into the level: 10 + 2 =
    // 12.
    EXPECT_EQ(skills.lines[0].level->text, "12");
    EXPECT_FALSE(skills.lines[0].bonus->gameObject().ActiveSelf());
    skills.SetSkinItem(SkinType::HEAD, "2-1");
    // Still the level of "1-1", since "2-1" would show 20: this call does not change the character
    // on the screen. The 12 is gone too, so the shirt preview no longer counts.
    EXPECT_EQ(skills.lines[0].level->text, "10");
    EXPECT_EQ(CountEvents("player_skill_not_applied"), 0) << "nothing was pressed";
}

// Level 5 gives back (5 - 1) * 5 = 20 points, worked out from the player's level and not from how
// far the stored levels were raised. The reset covers both owned characters, not just the one on
// the screen, and returns them to their catalogue levels. It costs 1000 of the 1500 crystals.
TEST_F(SkillsScreenTest, ResetRefundsEveryPointForCrystalsAfterAsking) {
    Player(5, 0, 0, 1500);
    SetLevels("1-1", 20, 20, 20, 20, 20);
    SetLevels("2-1", 30, 5, 15, 10, 5);
    SkillsController& skills = Open();
    ASSERT_TRUE(skills.IsResetShown());
    skills.OnResetSkillsButtonClicked();
    eng::Dialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogText(*dialog, "Title"), "Are you sure?");
    EXPECT_EQ(profiles().GetCrystals(), 1500) << "nothing happens before the answer";

    // Cleared after the question has appeared, so the list below shows only what the answer
    // caused.
    mirrored.clear();
    Press(*dialog, "PositiveButton");
    EXPECT_EQ(profiles().GetCrystals(), 500);
    EXPECT_EQ(profiles().GetAvailableSkillPoints(), 20);
    EXPECT_EQ(Stored("1-1"), (sky::ProfileOpenedCharacter{"1-1", 10, 11, 12, 13, 14}));
    EXPECT_EQ(Stored("2-1"), (sky::ProfileOpenedCharacter{"2-1", 20, 5, 15, 10, 5}));
    EXPECT_EQ(CountEvents("player_skill_reset"), 1);
    EXPECT_EQ(mirrored, (std::vector<std::string>{"crystals", "opened_characters", "skill_points"}));
    // The open screen has to take over the refunded points and levels without being loaded again.
    EXPECT_EQ(skills.GetAvailablePoints(), 20);
    EXPECT_EQ(skills.lines[0].level->text, "10");
}

TEST_F(SkillsScreenTest, NoIsNoAndTooFewCrystalsAskToBuy) {
    Player(5, 0, 0, 999);
    SetLevels("1-1", 20, 20, 20, 20, 20);
    SkillsController& skills = Open();
    // The price is shown with a space between the thousands.
    EXPECT_EQ(skills.resetPrice->text, "1 000");
    skills.OnResetSkillsButtonClicked();
    eng::Dialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogText(*dialog, "Message"), "You don't have enough crystals. Get more in the shop?");
    Press(*dialog, "NegativeButton");
    EXPECT_EQ(profiles().GetCrystals(), 999);
    EXPECT_EQ(Stored("1-1").kick_power, 20);

    // Brings the balance to exactly 1000, which is enough. The next dialog is therefore the
    // question, and answering no must leave crystals and levels alone.
    profiles().ChangeCrystals(1);
    skills.OnResetSkillsButtonClicked();
    dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Press(*dialog, "NegativeButton");
    EXPECT_EQ(profiles().GetCrystals(), 1000);
    EXPECT_EQ(Stored("1-1").kick_power, 20);
    EXPECT_EQ(CountEvents("player_skill_reset"), 0);
}

// ResetSkills() is called directly and skips the question. At level 1 the refund is (1 - 1) * 5 =
// 0 points, yet the 1000 crystals are still taken.
TEST_F(SkillsScreenTest, LevelOneResetGivesNoPointsAndFreeResetIsHidden) {
    Player(1, 0, 0, 1000);
    SkillsController& skills = Open();
    skills.ResetSkills();
    EXPECT_EQ(profiles().GetAvailableSkillPoints(), 0);
    EXPECT_EQ(profiles().GetCrystals(), 0);

    settings_->Set("skills_reset_cost", "0");
    // Nothing is pending here; the undo serves to refresh the screen so that it reads the new cost
    // of 0.
    skills.OnRevertSkillPointsClicked();
    EXPECT_FALSE(skills.IsResetShown());
    EXPECT_FALSE(skills.resetButton->gameObject().ActiveSelf());
}

TEST_F(SkillsScreenTest, ACharacterTheCatalogueLacksOpensTheDefaultOne) {
    // Created before the screen opens, so that the message logged by the failed lookup is caught.
    test::LogCapture log;
    SkillsController& skills = Open();
    skills.SetCharacterId("9-99");
    EXPECT_TRUE(log.Contains("AAAAAA: Can't find character id in json data file"));
    EXPECT_EQ(skills.GetCharacterId(), "1-1");
    EXPECT_EQ(skills.GetLevels(), (sky::SkillsData{10, 11, 12, 13, 14}));
}

// Changing the tab reports the pending press but does not apply it, and going back reports it
// again, which makes two events. The five points stay in the profile because nothing was applied.
TEST_F(SkillsScreenTest, LeavingWithUnappliedPressesSaysSoAndGoesBack) {
    Player(2, 5, 0, 0);
    SkillsController& skills = Open();
    skills.OnCharismaPlusClicked();
    // Another tab of the player screen with the press pending.
    skills.SetSkinItem(SkinType::SOCKS, "1");
    EXPECT_EQ(CountEvents("player_skill_not_applied"), 1);
    skills.OnBackClicked();
    // The scene change asked for by the back button needs a frame before the active scene is the
    // new one.
    Frames(1);
    EXPECT_EQ(CountEvents("player_skill_not_applied"), 2);
    EXPECT_EQ(ActiveScene().Name(), "Team");
    EXPECT_EQ(profiles().GetAvailableSkillPoints(), 5);
}

}  // namespace
