// Per-character energy: the stored map read as it may really be found there (fields of the wrong
// type or size and records that do not parse give logged defaults, and the text found is kept
// under a backup key), regeneration on the protected clock to the millisecond, spending and
// refilling, the match check, and the energy dialog with each of its buttons on a real scene.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/DailyFixture.h"
#include "game/core/DialogHelper.h"
#include "game/core/StorageKeys.h"
#include "game/core/StoredRecord.h"
#include "game/daily/GlobalEnergyDialogUIController.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/daily/GlobalEnergyTimer.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Dialog.h"
#include "support/LogCapture.h"

namespace {

using sky::GlobalEnergyCharacterData;
using sky::GlobalEnergyDialogUIController;
using sky::GlobalEnergyManager;
using test::Utc;

constexpr std::int64_t MINUTE = 60'000;
constexpr std::int64_t PERIOD = GlobalEnergyManager::GLOBAL_ENERGY_REGENERATION_TIME_IN_MILLIS;
const std::string CHARACTER = "1-1";

// --- the stored map ------------------------------------------------------------------------------

constexpr const char* BACKUP = "KEY_GLOBAL_ENERGY_LIST_DATA_UNREADABLE_BACKUP";

struct StoredCase {
    const char* name;
    std::string stored;
    int energy;     // read for character "1-1"
    bool logged;    // a warning says what was wrong
    bool backedUp;  // spending keeps the old text under the backup key
};
// GoogleTest finds this overload by argument-dependent lookup and prints the parameter with it, so
// a failure names the case rather than dumping the struct's bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

// Pastes the value in unquoted and unchecked. That lets a case put an array or a wrongly typed
// field where the record belongs while the text around it stays valid JSON.
std::string Item(const std::string& value) {
    return R"({"items":[{"key":"1-1","value":)" + value + "}]}";
}

// The faults sit at different levels: a field, the value, the key, the list, the whole text. Each
// faulty row expects 20, so damage never costs the character energy, and expects both a warning
// and a backup. TooDeep has balanced brackets, so the fault there is the nesting of 200 lists, not
// the syntax.
const StoredCase STORED[] = {
    // The fixture's clock stands at this start, so nothing regenerates while the case runs.
    {"Good", Item(R"({"currentEnergy":7,"regenerationStartTime":1767225600000})"), 7, false, false},
    {"TextForANumber", Item(R"({"currentEnergy":"x"})"), 20, true, true},
    {"FractionForANumber", Item(R"({"currentEnergy":7.5})"), 20, true, true},
    {"BeyondAnInt", Item(R"({"currentEnergy":9999999999})"), 20, true, true},
    // A start that reads as 0 is no clock at all: long ago, so the character is full again.
    {"TextForTheTime", Item(R"({"currentEnergy":7,"regenerationStartTime":"soon"})"), 20, true, true},
    {"ValueNotARecord", Item(R"([1,2])"), 20, true, true},
    {"KeyNotAText", R"({"items":[{"key":11,"value":{"currentEnergy":3}}]})", 20, true, true},
    {"NotJson", "{\"items\":[", 20, true, true},
    {"ItemsNotAList", R"({"items":{"1-1":3}})", 20, true, true},
    {"TooDeep", "{\"items\":[" + std::string(200, '[') + std::string(200, ']') + "]}", 20, true, true},
};

class GlobalEnergyStoredTest : public test::EngineFixture,
                               public ::testing::WithParamInterface<StoredCase> {};

// The order of steps matters. The first read must give the value and the warning, the spending
// then writes the map anew with the old text kept aside, and the last read shows that the new text
// parses.
TEST_P(GlobalEnergyStoredTest, ReadsWhatItCanAndKeepsWhatItCannot) {
    const StoredCase& c = GetParam();
    auto& store = Engine().Store();
    store.SetString(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA, c.stored);
    {
        test::LogCapture log;
        EXPECT_EQ(GlobalEnergyManager::Instance().GetCharacterGlobalEnergy("1-1").currentEnergy, c.energy);
        EXPECT_EQ(log.Contains("Stored record KEY_GLOBAL_ENERGY_LIST_DATA: "), c.logged);
    }

    GlobalEnergyManager::Instance().MinusGlobalEnergy("1-1", 5);
    EXPECT_EQ(store.GetString(BACKUP).value_or(""), c.backedUp ? c.stored : "");
    // The clock stands still, so this is plain subtraction: the good record goes from 7 to 2, a
    // defaulted one from 20 to 15. Spending works from the value that was read.
    EXPECT_EQ(GlobalEnergyManager::Instance().GetCharacterGlobalEnergy("1-1").currentEnergy, c.energy - 5);
    // What is written back reads cleanly.
    test::LogCapture log;
    GlobalEnergyManager::Instance().GetCharacterGlobalEnergy("1-1");
    EXPECT_FALSE(log.Contains("Stored record KEY_GLOBAL_ENERGY_LIST_DATA: "));
}

// The case name becomes the last part of the test's name, so it must be unique in the table and
// made of letters and digits, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Records, GlobalEnergyStoredTest, ::testing::ValuesIn(STORED),
                         [](const auto& param) { return std::string(param.param.name); });

GlobalEnergyManager& Energy() {
    return GlobalEnergyManager::Instance();
}

// Tests put a record in place with Set, move the clock with Later and read back through the
// manager. The clock stays put between those steps, so expected starts can be compared for
// equality to the millisecond.
class GlobalEnergyTest : public test::DailyFixture {
protected:
    std::int64_t Now() const { return sky::TimeUtils::GetProtectedCurrentTimeInMillis(); }
    // Writes both fields at once, past the rules for spending and refilling. A start of Now() - 7
    // * MINUTE puts the character seven minutes into its ten-minute wait.
    void Set(int energy, std::int64_t start) {
        Energy().UpdateGlobalEnergyCharacterData(CHARACTER, {energy, start});
    }
};

// --- regeneration --------------------------------------------------------------------------------

TEST_F(GlobalEnergyTest, EnergyComesBackOneUnitPerWholePeriod) {
    // The expected start is relative to the old one, to show how far the grid moved: 0 leaves it,
    // 20 * MINUTE moves it two periods. The value -1 is special and stands for an absolute 0.
    struct Case {
        const char* name;
        int energy;
        std::int64_t elapsed;  // since the clock started
        int expectedEnergy;
        std::int64_t expectedStartFromOld;  // -1: the clock stops (0)
        std::int64_t secondsToNext;
    };
    // For 25 minutes from 15, two whole periods fit, so energy is 17, the start moves on by 20
    // minutes and the 5 minutes left over count toward the next unit, leaving 300 seconds. The
    // start 90 minutes ahead gives a wait of 600 seconds, not 6000, because the wait is held to
    // one period.
    const Case cases[] = {
        {"nothing yet", 15, 5 * MINUTE, 15, 0, 300},
        {"exactly one period is not yet enough", 15, PERIOD, 15, 0, 0},
        {"one millisecond later it is", 15, PERIOD + 1, 16, PERIOD, 599},
        {"25 minutes give two units, the grid kept", 15, 25 * MINUTE, 17, 20 * MINUTE, 300},
        {"reaching 20 stops the clock", 18, 60 * MINUTE, 20, -1, 0},
        {"a day from empty", 0, 24 * 60 * MINUTE, 20, -1, 0},
        {"a start in the future gives nothing", 10, -90 * MINUTE, 10, 0, 600},
    };
    for (const Case& c : cases) {
        const std::int64_t start = Utc(2026, 6, 10, 12);
        const GlobalEnergyCharacterData data{c.energy, start};
        const std::int64_t now = start + c.elapsed;
        const GlobalEnergyCharacterData after = data.GetRegeneratedGlobalEnergyCharacterData(now);
        EXPECT_EQ(after.currentEnergy, c.expectedEnergy) << c.name;
        EXPECT_EQ(after.regenerationStartTime,
                  c.expectedStartFromOld < 0 ? 0 : start + c.expectedStartFromOld)
            << c.name;
        // Asked of the regenerated record, whose start may already have moved. One millisecond
        // past a period, 599,999 ms remain, which gives 599 because the fraction of a second is
        // dropped.
        EXPECT_EQ(after.GetTimeToNextEnergyInSec(now), c.secondsToNext) << c.name;
    }
    EXPECT_EQ((GlobalEnergyCharacterData{20, 0}.GetTimeToNextEnergyInSec(Utc(2026, 6, 10))), 0);
}

TEST_F(GlobalEnergyTest, AMatchDrainsAndTimeRefillsStepByStepOnReads) {
    EXPECT_EQ(Energy().GetGlobalEnergyMap().size(), 0u);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{20, 0}));
    // This must stop the test on failure, since element 0 of the map is read further down.
    ASSERT_EQ(Energy().GetGlobalEnergyMap().size(), 1u) << "a character read first is stored full";

    const std::int64_t start = Now();
    Energy().MinusGlobalEnergy(CHARACTER, GlobalEnergyManager::GLOBAL_ENERGY_MATCH_COST);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{15, start}));
    Later(25 * MINUTE);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER),
              (GlobalEnergyCharacterData{17, start + 20 * MINUTE}));
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).GetTimeToNextEnergyInSec(), 300);
    EXPECT_EQ(Energy().GetGlobalEnergyMap()[0].value, (GlobalEnergyCharacterData{17, start + 20 * MINUTE}))
        << "the regenerated value is stored";

    // The border of the next unit, to the millisecond.
    Later(5 * MINUTE);
    // The stored start is at minute 20 and the clock at minute 30, exactly one period, and the
    // comparison is strict. The next millisecond gives the unit and moves the start to minute 30.
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 17);
    Later(1);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 18);

    // Energy spent while regenerating keeps the grid; a full character starts it anew.
    Energy().MinusGlobalEnergy(CHARACTER, 5);
    // 18 - 5 = 13, and the start stays at minute 30 though the spending came a millisecond later.
    // Restarting the clock here would take away time already waited toward the next unit.
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER),
              (GlobalEnergyCharacterData{13, start + 30 * MINUTE}));
    Later(3 * 60 * MINUTE);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{20, 0}));
    // Asks for more than the 20 held. The energy stops at 0, and because a full character's clock
    // is stopped, it starts at this moment.
    Energy().MinusGlobalEnergy(CHARACTER, 25);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{0, Now()}))
        << "never below 0";
}

// What guards against double gains is that the stored start moves forward with the units given.
// After 60 minutes it stands at minute 60, so on a clock set back to 0 and run to minute 50 it
// lies in the future and yields nothing.
TEST_F(GlobalEnergyTest, AClockMovedBackDoesNotGiveEnergyTwice) {
    Energy().MinusGlobalEnergy(CHARACTER, 10);  // 10 units
    Later(60 * MINUTE);
    // Six whole periods give six units, 10 to 16, although 60 minutes is an exact multiple. The
    // strict border matters for a single period; beyond it the whole periods count in full.
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 16);
    Later(-60 * MINUTE);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 16);
    Later(50 * MINUTE);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 16)
        << "these 50 minutes were counted";
    // The start lies ten minutes ahead, so the next unit is really twenty minutes away, but the
    // answer is held to one period. Minute 70 is the border, and the unit comes a millisecond
    // after it.
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).GetTimeToNextEnergyInSec(), 600);
    Later(20 * MINUTE);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 16) << "exactly one period after";
    Later(1);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 17);
}

TEST_F(GlobalEnergyTest, RefillsNeverLowerEnergy) {
    Set(17, Now() - 7 * MINUTE);
    Energy().PlusGlobalEnergy(CHARACTER, 5);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{20, 0})) << "capped";

    Set(10, Now() - 7 * MINUTE);
    // Unlike spending, which keeps the running grid, a refill that stays below the cap sets the
    // start to now.
    Energy().PlusGlobalEnergy(CHARACTER, 5);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{15, Now()}))
        << "the clock starts again, the 7 minutes toward the next unit are gone";

    Set(2, Now());
    Energy().RestoreGlobalEnergyToMax(CHARACTER);
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{20, 0}));

    Energy().AddCharacter("2-1");
    EXPECT_EQ(Energy().GetGlobalEnergyMap().size(), 2u);
    Energy().ClearGlobalEnergyData();
    EXPECT_TRUE(Energy().GetGlobalEnergyMap().empty());
}

TEST_F(GlobalEnergyTest, AMatchStartsOnlyWithEnoughEnergyWhileEnergyIsOn) {
    Set(5, Now());
    EXPECT_TRUE(Energy().CanStartMatch(CHARACTER));
    Set(4, Now());
    EXPECT_FALSE(Energy().CanStartMatch(CHARACTER));
    EXPECT_FALSE(Energy().CanStartMatch()) << "the worn character is 1-1";
    EXPECT_TRUE(Energy().CanStartMatch("2-1")) << "every character has its own energy";
    // The character still holds 4, which was refused above, so the setting alone is what lets the
    // match start.
    UseSettings({{"global_energy", "false"}});
    EXPECT_TRUE(Energy().CanStartMatch(CHARACTER));
}

TEST_F(GlobalEnergyTest, DamagedStoredEnergyIsReadInRange) {
    test::LogCapture log;
    // The last start is next to the lowest 64-bit value. The current time minus that start does
    // not fit in a signed 64-bit number, so regeneration can't rely on a plain subtraction. It
    // still has to count as long ago and give 20.
    const struct {
        const char* value;
        int energy;
    } cases[] = {
        {R"({"currentEnergy":99,"regenerationStartTime":0})", 20},
        {R"({"currentEnergy":-4,"regenerationStartTime":0})", 20},  // no start: long ago, so refilled
        {R"({"currentEnergy":3,"regenerationStartTime":-9223372036854775807})", 20},
    };
    for (const auto& c : cases) {
        sky::PlayerPrefExtension::SetString(
            GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA,
            std::string(R"({"items":[{"key":"1-1","value":)") + c.value + "}]}");
        EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, c.energy) << c.value;
    }
    // In the loop above, a start of 0 led to a refill that hid what became of -4. A start of now
    // leaves no time to regenerate, so the clamped 0 itself can be seen.
    sky::PlayerPrefExtension::SetString(
        GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA,
        R"({"items":[{"key":"1-1","value":{"currentEnergy":-4,"regenerationStartTime":)" +
            std::to_string(Now()) + "}}]}");
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{0, Now()}));
    EXPECT_TRUE(log.Contains("has -4 energy stored"));
}

// --- the dialog ----------------------------------------------------------------------------------

class EnergyDialogTest : public GlobalEnergyTest {
protected:
    void SetUp() override {
        GlobalEnergyTest::SetUp();
        LoadEmptyScene();
    }
    // Half a second passes so that the dialog is up before a test looks at it. The count of hides
    // starts again at 0, which lets one test open several dialogs. The reference is good until the
    // dialog is destroyed, so don't use it after closing and waiting.
    GlobalEnergyDialogUIController& Open() {
        hidden = 0;
        GlobalEnergyDialogUIController& dialog =
            GlobalEnergyDialogUIController::Open(CHARACTER, [this] { ++hidden; });
        Seconds(0.5f);
        return dialog;
    }
    // A button counts as hidden when it is missing or when a parent of it is switched off, not
    // just when it is off itself.
    static bool Shown(eng::Button* button) { return button && button->gameObject().ActiveInHierarchy(); }
    eng::SceneObject* DialogObject() { return Engine().Scenes().Find("GlobalEnergyDialog"); }
    eng::SceneObject* OtherDialog() { return Engine().Scenes().Find("DialogPrefab2"); }
    int hidden = 0;
    test::FakeRewardedVideos videos;
};

TEST_F(EnergyDialogTest, AFullCharacterGetsAnOkOnly) {
    GlobalEnergyDialogUIController& dialog = Open();
    ASSERT_NE(FindEvent("low_global_energy"), nullptr);
    EXPECT_EQ(dialog.energyText->text, "20 / 20");
    EXPECT_EQ(dialog.message->text, "This player is full of energy. Go play!");
    EXPECT_TRUE(Shown(dialog.okButton));
    for (eng::Button* b : {dialog.teamButton, dialog.energyDrinksButton, dialog.restoreByAdButton,
                           dialog.restoreByCrystalsButton})
        EXPECT_FALSE(Shown(b));
    EXPECT_FALSE(dialog.timer->gameObject().ActiveSelf()) << "no time to count";
    dialog.okButton->Click();
    Seconds(0.5f);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(DialogObject(), nullptr);
}

TEST_F(EnergyDialogTest, TheRestoreTypeChoosesTheButtonsAndTheMessage) {
    struct Case {
        const char* type;
        const char* ads;
        bool adButton, crystalsButton;
        const char* messageStart;
    };
    // The type picks the offer and the ads setting can withdraw it: type 1 with ads off ends up
    // like type 0, with neither button and the same message. Type 2 gives no ad button even with
    // ads on.
    const Case cases[] = {
        {"1", "true", true, false, "Energy comes back over time. Drink an energy drink or watch"},
        {"1", "false", false, false, "Energy comes back over time. Drink an energy drink to play now"},
        {"2", "true", false, true,
         "Energy comes back over time. Drink an energy drink or refill it with crystals"},
        {"0", "true", false, false, "Energy comes back over time. Drink an energy drink to play now"},
    };
    for (const Case& c : cases) {
        UseSettings({{"global_energy_restore_type", c.type}, {"is_ad_rewarded_enabled", c.ads}});
        Set(3, Now());
        GlobalEnergyDialogUIController& dialog = Open();
        const std::string name = std::string("type ") + c.type + ", ads " + c.ads;
        EXPECT_EQ(dialog.energyText->text, "3 / 20") << name;
        EXPECT_TRUE(Shown(dialog.teamButton)) << name;
        EXPECT_TRUE(Shown(dialog.energyDrinksButton)) << name;
        EXPECT_FALSE(Shown(dialog.okButton)) << name;
        EXPECT_EQ(Shown(dialog.restoreByAdButton), c.adButton) << name;
        EXPECT_EQ(Shown(dialog.restoreByCrystalsButton), c.crystalsButton) << name;
        EXPECT_EQ(dialog.message->text.rfind(c.messageStart, 0), 0u) << name << ": " << dialog.message->text;
        EXPECT_EQ(TextOf(&dialog.energyDrinksButton->gameObject()), "1/1") << name;
        if (c.crystalsButton) {
            EXPECT_EQ(TextOf(&dialog.restoreByCrystalsButton->gameObject()), "20") << name;
        }
        dialog.OnClickCancel();
        Seconds(0.5f);
        EXPECT_EQ(hidden, 1) << name;
    }
}

TEST_F(EnergyDialogTest, AnEnergyDrinkFillsTheCharacter) {
    Set(3, Now());
    GlobalEnergyDialogUIController& dialog = Open();
    EXPECT_TRUE(dialog.IsHandHintShown()) << "the first time a drink could help";
    // The task asks for two drinks, so a single one leaves it at 1 of 2 and progress can be told
    // apart from completion.
    sky::DailyTasksManager::Instance().SaveDailyTasks({[] {
        sky::DailyTask task;
        task.taskId = 1;
        task.taskType = static_cast<int>(sky::DailyTaskType::USE_ENERGETIC);
        task.taskAmount = 2;
        return task;
    }()});
    dialog.energyDrinksButton->Click();
    EXPECT_FALSE(dialog.IsHandHintShown());
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{20, 0}));
    EXPECT_EQ(Profile().energy_drinks, 0);
    EXPECT_EQ(mirrored, std::vector<std::string>{"energy_drinks"});
    EXPECT_EQ(sky::DailyTasksManager::Instance().GetDailyTasks()[0].currentProgressAmount, 1);
    const test::RecordedEvent* restored = FindEvent("restore_global_energy");
    EXPECT_EQ(Param(restored, "from"), "energy_drinks");
    // The event carries the energy from before the refill, so it has to be read before the record
    // becomes 20.
    EXPECT_EQ(Param(restored, "global_energy"), "3");
    EXPECT_EQ(dialog.energyText->text, "20 / 20") << "the dialog shows the refill";
    EXPECT_TRUE(Shown(dialog.okButton));
    EXPECT_EQ(hidden, 0) << "it stays open";

    // The hint shows once per installation.
    dialog.OnClickOk();
    Seconds(0.5f);
    // Drinks in stock and low energy are what brought the hint up the first time. Both are
    // restored here, so its absence comes from its having been shown already.
    SetBalances(0, 0, 2);
    Set(3, Now());
    EXPECT_FALSE(Open().IsHandHintShown());
}

TEST_F(EnergyDialogTest, WithoutDrinksTheButtonBuysThem) {
    SetBalances(0, 0, 0);
    Set(3, Now());
    GlobalEnergyDialogUIController& dialog = Open();
    EXPECT_FALSE(dialog.IsHandHintShown());
    EXPECT_EQ(TextOf(&dialog.energyDrinksButton->gameObject()), "Buy");
    dialog.energyDrinksButton->Click();
    Seconds(0.5f);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Param(FindEvent("open_shop"), "from"), "global_energy_dialog energy_drink");
    EXPECT_EQ(sky::ScreenTransferData::Instance().shopScreenInitTab, "energy_drink");
    EXPECT_EQ(sky::ScreenTransferData::Instance().sceneNameToLoadOnShopBackPressed, "Main");
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 3);
}

TEST_F(EnergyDialogTest, CrystalsRefillWhenThereAreEnough) {
    UseSettings({{"global_energy_restore_type", "2"}, {"global_energy_restore_crystals_amount", "30"}});
    // One crystal short of the price of 30 set above. Later in the test 35 crystals are enough and
    // leave 35 - 30 = 5.
    SetBalances(0, 29, 0);
    Set(4, Now());
    GlobalEnergyDialogUIController& dialog = Open();
    dialog.restoreByCrystalsButton->Click();
    Seconds(0.5f);
    ASSERT_NE(OtherDialog(), nullptr) << "not enough crystals";
    EXPECT_EQ(TextOf(OtherDialog()->FindDescendant("Title")), "Not enough crystals");
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 4);
    EXPECT_EQ(Profile().crystals, 29);
    OtherDialog()->FindDescendant("PositiveButton")->GetComponent<eng::Button>()->Click();
    Seconds(0.5f);
    EXPECT_EQ(Param(FindEvent("open_shop"), "from"), "global_energy_dialog crystals");

    SetBalances(0, 35, 0);
    Open().restoreByCrystalsButton->Click();
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{20, 0}));
    EXPECT_EQ(Profile().crystals, 5);
    EXPECT_EQ(mirrored, std::vector<std::string>{"crystals"});
    EXPECT_EQ(Param(FindEvent("restore_global_energy"), "from"), "crystals");
}

TEST_F(EnergyDialogTest, AWatchedVideoGivesFiveUnits) {
    videos.Install();
    Set(10, Now() - 7 * MINUTE);
    GlobalEnergyDialogUIController& dialog = Open();
    dialog.restoreByAdButton->Click();
    EXPECT_EQ(videos.asked, std::vector<std::string>{"global_energy_dialog"});
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{15, Now()}));
    EXPECT_EQ(dialog.energyText->text, "15 / 20");
    EXPECT_EQ(Param(FindEvent("rewarded_click"), "from"), "global_energy_dialog");
    EXPECT_EQ(Param(FindEvent("restore_global_energy"), "from"), "ad");
    EXPECT_EQ(Param(FindEvent("restore_global_energy"), "global_energy"), "10");
    EXPECT_EQ(Param(FindEvent("rewarded_completed"), "from"), "global_energy_dialog");

    // A video that ends after the dialog has gone still pays.
    videos.answer = test::FakeRewardedVideos::Answer::Hold;
    dialog.restoreByAdButton->Click();
    dialog.OnClickCancel();
    Seconds(0.5f);
    ASSERT_EQ(DialogObject(), nullptr);
    // The callback runs when the dialog is already destroyed, so paying must not depend on the
    // dialog object. 15 + 5 reaches the cap, which stops the clock.
    videos.heldCompleted();
    EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER), (GlobalEnergyCharacterData{20, 0}));
}

TEST_F(EnergyDialogTest, AVideoThatFailsPaysNothingAndSaysWhy) {
    struct Case {
        bool hookSet;
        const char* code;
        const char* message;
        const char* reportedCode;
    };
    const Case cases[] = {
        {true, "530", "No internet connection. Check your network and try again.", "530"},
        {true, "7", "No video is ready right now. Please try again a little later.", "7"},
        {false, "", "No video is ready right now. Please try again a little later.", "<none>"},
    };
    for (const Case& c : cases) {
        // Events left from an earlier row could otherwise be found in place of this row's. The
        // hook is cleared too, because the last row needs to run with none set.
        events.clear();
        sky::RewardedVideoHook::Set({});
        if (c.hookSet) {
            videos.answer = test::FakeRewardedVideos::Answer::Fail;
            videos.errorCode = c.code;
            videos.Install();
        }
        Set(3, Now());
        GlobalEnergyDialogUIController& dialog = Open();
        dialog.restoreByAdButton->Click();
        Seconds(0.5f);
        ASSERT_NE(OtherDialog(), nullptr) << c.code;
        EXPECT_EQ(TextOf(OtherDialog()->FindDescendant("Message")), c.message);
        EXPECT_EQ(Param(FindEvent("rewarded_failed"), "error_code"), c.reportedCode);
        EXPECT_EQ(Energy().GetCharacterGlobalEnergy(CHARACTER).currentEnergy, 3);
        OtherDialog()->FindDescendant("OkButton")->GetComponent<eng::Button>()->Click();
        dialog.OnClickCancel();
        Seconds(0.5f);
    }
}

TEST_F(EnergyDialogTest, TheTimerCountsToTheNextUnitAndShowsIt) {
    // Five of ten minutes gone leaves 300 seconds. Open uses up 0.5 of them, and 299.5 shows as
    // 04:59 because seconds are cut, not rounded.
    Set(15, Now() - 5 * MINUTE);
    GlobalEnergyDialogUIController& dialog = Open();
    EXPECT_TRUE(dialog.timer->gameObject().ActiveSelf());
    eng::Text* time = dialog.timer->gameObject().FindChild("Time")->GetComponent<eng::Text>();
    EXPECT_EQ(time->text, "04:59") << "half a second has passed since it opened";
    // Half a second still remains, which already shows as 00:00. The unit isn't due yet, so the
    // energy must still read 15.
    Seconds(299.0f);
    EXPECT_EQ(time->text, "00:00");
    EXPECT_EQ(dialog.energyText->text, "15 / 20");
    Seconds(1.6f);
    EXPECT_EQ(dialog.energyText->text, "16 / 20") << "the dialog reads again once the countdown has run out";
    EXPECT_EQ(sky::GlobalEnergyTimer::Format(59.9f), "00:59");
    EXPECT_EQ(sky::GlobalEnergyTimer::Format(600.0f), "10:00");
    EXPECT_EQ(sky::GlobalEnergyTimer::Format(-0.5f), "00:00");
}

TEST_F(EnergyDialogTest, TheTeamButtonLeavesForThePlayerScreen) {
    bool teamBuilt = false;
    // The builder just sets the flag, which is enough to show that the click led to this scene
    // being loaded.
    Engine().Scenes().Register("Team", [&](eng::Scene&) { teamBuilt = true; });
    Set(3, Now());
    Open().teamButton->Click();
    Seconds(0.5f);
    EXPECT_TRUE(teamBuilt);
    EXPECT_EQ(hidden, 1);
}

}  // namespace
