// The daily rewards calendar on a real scene: a week of collections and the wrap to day 1, what
// each day pays under the settings, one collection per calendar day, missed days, a clock moved
// back, a damaged day index, the countdown to midnight, and the doubling video.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/DailyFixture.h"
#include "game/core/StorageKeys.h"
#include "game/daily/DailyRewardsDialogUIController.h"
#include "game/daily/DailyUi.h"
#include "platform/scene/Drawables.h"
#include "platform/ui/Dialog.h"
#include "support/LogCapture.h"

namespace {

using sky::DailyRewardsDialogUIController;
using sky::RewardType;
using test::Utc;

// Plays the daily rewards calendar by setting the device clock, opening the real dialog on an
// empty scene and collecting from it. What a collection leaves behind lives in the profile and in
// stored preferences: the index of the next day, the time and the day of week. Closing and
// reopening the dialog therefore carries the calendar on within a test. The clock also runs while
// frames are stepped, so waiting for icons or for a dialog to close moves the time of day forward.
// Several tests write the stored values directly to begin in the middle of a week or from values
// no collection would leave.
constexpr std::int64_t HOUR = 3'600'000;
constexpr std::int64_t DAY = 24 * HOUR;

// Zero-based index of the day to collect next. The default of -100 lies outside the range 0 to 6,
// so a key that was never written cannot pass for day 1.
int DayIndex() {
    return sky::PlayerPrefExtension::GetInt(sky::keys::DAILY_REWARDS_COLLECTED_DAY_INDEX, -100);
}

// Adds dialog handling to the shared daily fixture. The balances start at zero, so a test can
// compare them with the amount paid and need not subtract what a new profile holds.
class DailyRewardsTest : public test::DailyFixture {
protected:
    void SetUp() override {
        DailyFixture::SetUp();
        LoadEmptyScene();
        SetBalances(0, 0, 0);
    }

    // Steps two frames after opening, which also moves the clock a little past the time a test has
    // set. The callback counts how often the dialog reports that it was hidden.
    DailyRewardsDialogUIController& Open() {
        DailyRewardsDialogUIController& dialog = DailyRewardsDialogUIController::Open([this] { ++hidden; });
        Frames(2);
        return dialog;
    }
    // Hiding takes time, so half a second is stepped before a test opens the next dialog.
    void Close(DailyRewardsDialogUIController& dialog) {
        dialog.Hide();
        Seconds(0.5f);
    }
    /// Opens the calendar, collects, and closes it again; false when nothing could be collected.
    bool CollectOnce(int multiplier = 1) {
        // Whether the day can be had is read before collecting, because the collection itself ends
        // that state.
        DailyRewardsDialogUIController& dialog = Open();
        const bool could = dialog.IsGetState();
        if (could) dialog.GetReward(multiplier);
        Seconds(1.5f);  // the icons land
        Close(dialog);
        return could;
    }
    // Accepts a null button and treats it as not shown.
    static bool Shown(eng::Button* button) { return button && button->gameObject().ActiveInHierarchy(); }

    int hidden = 0;
    // Answers nothing until a test calls Install(); the base fixture starts with an empty hook and
    // empties it again at the end.
    test::FakeRewardedVideos videos;
};

TEST_F(DailyRewardsTest, AWeekPaysDayOneToSevenAndStartsAgainAtDayOne) {
    struct Day {
        int coins, crystals, drinks;
    };
    // The eighth entry repeats the first, for the wrap to day 1.
    const Day week[] = {{500, 0, 0}, {0, 20, 0},   {0, 0, 1},   {0, 40, 0},
                        {0, 0, 2},   {3000, 0, 0}, {0, 100, 0}, {500, 0, 0}};
    At(Utc(2026, 6, 8, 10));  // a Monday
    EXPECT_TRUE(DailyRewardsDialogUIController::IsDailyRewardsNewDay()) << "nothing collected yet";
    for (int day = 0; day < 8; ++day) {
        // Cleared on each pass, so the checks see what this day paid and not a running total.
        SetBalances(0, 0, 0);
        mirrored.clear();
        ASSERT_TRUE(CollectOnce()) << "day " << day + 1;
        const sky::Profile p = Profile();
        EXPECT_EQ(p.coins, week[day].coins) << "day " << day + 1;
        EXPECT_EQ(p.crystals, week[day].crystals) << "day " << day + 1;
        EXPECT_EQ(p.energy_drinks, week[day].drinks) << "day " << day + 1;
        // Exactly one field name is mirrored, since each day pays in one currency.
        EXPECT_EQ(mirrored.size(), 1u) << "day " << day + 1;
        // The index moves on at collection: it is 1 after day 1, 0 after day 7 and 1 again after
        // the eighth collection.
        EXPECT_EQ(DayIndex(), (day + 1) % 7);
        EXPECT_FALSE(DailyRewardsDialogUIController::IsDailyRewardsNewDay());
        Later(DAY);
    }
    // The loop collects on 8 to 15 June, and both ends are Mondays, stored as 1.
    EXPECT_EQ(sky::PlayerPrefExtension::GetInt(sky::keys::DAILY_REWARDS_LAST_COLLECTED_REAL_DAY_OF_WEEK, 0),
              1)
        << "the eighth collection was on a Monday again";
}

TEST_F(DailyRewardsTest, AfterDaySevenDayOneIsMarkedButWaitsForTomorrow) {
    // Only the index is written, with no time of a collection, so day 7 is open at once and the
    // six days before it count as collected.
    sky::PlayerPrefExtension::SetInt(sky::keys::DAILY_REWARDS_COLLECTED_DAY_INDEX, 6);
    DailyRewardsDialogUIController& dialog = Open();
    EXPECT_EQ(dialog.ItemToCollect(), 6);
    for (int day = 0; day < 6; ++day)
        EXPECT_TRUE(dialog.items[static_cast<std::size_t>(day)].collected->ActiveSelf()) << day;
    dialog.GetReward(1);
    // The wrap is stored as soon as GetReward returns, without a wait for the icons.
    EXPECT_EQ(DayIndex(), 0);
    EXPECT_EQ(dialog.ItemToCollect(), 0) << "the highlight wraps to day 1";
    EXPECT_TRUE(dialog.items[0].highlight->ActiveSelf());
    EXPECT_FALSE(dialog.items[6].highlight->ActiveSelf());
    for (const auto& item : dialog.items) EXPECT_FALSE(item.collected->ActiveSelf()) << "a new week";
    EXPECT_FALSE(dialog.IsGetState());
    EXPECT_TRUE(Shown(dialog.closeButton));
    EXPECT_FALSE(Shown(dialog.getButton));
    EXPECT_EQ(Profile().crystals, 100);
}

// The fourth setting of the week matters here: day 3 falls back to 1000 coins, while day 5 takes
// its 2500 from the overridden setting. The item and GetDayReward indexes start at zero, so 2 is
// day 3 and 4 is day 5.
TEST_F(DailyRewardsTest, WithEnergyOffDaysThreeAndFivePayCoins) {
    UseSettings({{"global_energy", "false"}, {"dr_day_5_coins", "2500"}});
    DailyRewardsDialogUIController& dialog = Open();
    EXPECT_EQ(dialog.items[2].picture->picture, "UI/Shop/coins/2");
    EXPECT_EQ(dialog.items[2].amount->text, "1000");
    EXPECT_EQ(dialog.items[4].picture->picture, "UI/Shop/coins/3");
    EXPECT_EQ(dialog.items[4].amount->text, "2500");
    EXPECT_EQ(DailyRewardsDialogUIController::GetDayReward(2).type, RewardType::COINS);
    // The settings are put back and the dialog is opened anew, since it is the new dialog that
    // must show the energy drinks again.
    UseSettings({});
    Close(dialog);
    DailyRewardsDialogUIController& again = Open();
    EXPECT_EQ(again.items[2].picture->picture, "UI/Shop/energy_drink/1");
    EXPECT_EQ(again.items[4].amount->text, "2");
    EXPECT_EQ(again.items[0].dayLabel->text, "DAY 1");
}

TEST_F(DailyRewardsTest, OneCollectionPerCalendarDay) {
    // Ten minutes before midnight leaves room for the seconds CollectOnce steps through without
    // changing the date.
    At(Utc(2026, 6, 10, 23, 50));
    ASSERT_TRUE(CollectOnce());
    // The same evening: the calendar waits, with the time to midnight on the next day's label.
    At(Utc(2026, 6, 10, 23, 55));
    EXPECT_FALSE(DailyRewardsDialogUIController::IsDailyRewardsNewDay());
    // Opened without stepping frames, so exactly 300 seconds remain until midnight. Even a whole
    // number of minutes is raised by one, which gives 6 and not 5.
    DailyRewardsDialogUIController& dialog = DailyRewardsDialogUIController::Open();
    EXPECT_FALSE(dialog.IsGetState());
    EXPECT_EQ(dialog.items[1].dayLabel->text, "0h 6m") << "five minutes to midnight, rounded up";
    // Calls the payment directly, past the hidden button, to show that GetReward itself refuses
    // when the day is not open.
    dialog.GetReward(1);
    EXPECT_EQ(Profile().coins, 500) << "a second collection the same day is refused";
    EXPECT_EQ(DayIndex(), 1);
    Close(dialog);

    // Fifteen minutes after the first collection, but on the next day.
    At(Utc(2026, 6, 11, 0, 5));
    // The rule is the calendar date and not 24 hours since the last collection.
    EXPECT_TRUE(DailyRewardsDialogUIController::IsDailyRewardsNewDay());
    ASSERT_TRUE(CollectOnce());
    EXPECT_EQ(Profile().crystals, 20);
}

// Both dates are Wednesdays, so the stored day of week alone could not tell them apart; the stored
// time has to show that a week has gone by.
TEST_F(DailyRewardsTest, MissedDaysDoNotResetTheCalendar) {
    At(Utc(2026, 6, 10, 9));
    ASSERT_TRUE(CollectOnce());
    At(Utc(2026, 6, 17, 9));  // a week later, the same day of week
    EXPECT_TRUE(DailyRewardsDialogUIController::IsDailyRewardsNewDay());
    ASSERT_TRUE(CollectOnce());
    EXPECT_EQ(Profile().crystals, 20) << "day 2, not day 1";
    EXPECT_EQ(DayIndex(), 2);
}

// The three steps land on 09:00 the same day, on 9 June and on 7 June. The last two fall on
// another day of week, so a check that only looked for a different day would pay again.
TEST_F(DailyRewardsTest, AClockMovedBackDoesNotPayADayTwice) {
    At(Utc(2026, 6, 10, 10));
    ASSERT_TRUE(CollectOnce());
    for (std::int64_t back : {HOUR, DAY, 3 * DAY}) {
        At(Utc(2026, 6, 10, 10) - back);
        EXPECT_FALSE(DailyRewardsDialogUIController::IsDailyRewardsNewDay()) << back / HOUR << " h back";
        EXPECT_FALSE(CollectOnce()) << back / HOUR << " h back";
    }
    // Still the 500 coins and the index of the one real collection, after three refused tries.
    EXPECT_EQ(Profile().coins, 500);
    EXPECT_EQ(DayIndex(), 1);
    // Once the clock has passed the collection's day again, the next day can be had.
    At(Utc(2026, 6, 10, 23, 59));
    EXPECT_FALSE(CollectOnce());
    At(Utc(2026, 6, 11, 0, 1));
    EXPECT_TRUE(CollectOnce());
    EXPECT_EQ(Profile().crystals, 20);
}

// 7 is the first value past the last index, -1 the first below the range, and 1000 lies far
// outside. Each must open day 1 and be replaced by the valid index 1 once the day is collected.
TEST_F(DailyRewardsTest, ADamagedDayIndexIsReadAsDayOne) {
    test::LogCapture log;
    for (int stored : {7, -1, 1000}) {
        sky::PlayerPrefExtension::SetInt(sky::keys::DAILY_REWARDS_COLLECTED_DAY_INDEX, stored);
        // Removes the collection of the previous pass; otherwise the second pass would find today
        // already collected.
        sky::PlayerPrefExtension::SetLong(sky::keys::DAILY_REWARDS_LAST_COLLECTED_TIME, -1);
        SetBalances(0, 0, 0);
        DailyRewardsDialogUIController& dialog = Open();
        EXPECT_EQ(dialog.ItemToCollect(), 0) << stored;
        EXPECT_TRUE(dialog.IsGetState()) << stored;
        dialog.GetReward(1);
        EXPECT_EQ(Profile().coins, 500) << stored;
        EXPECT_EQ(DayIndex(), 1) << stored;
        Close(dialog);
    }
    // At least one log line per damaged value; the index may be read more than once for a dialog,
    // so the exact count is left open.
    EXPECT_GE(log.CountStartingWith("UNKNOWN DAY INDEX"), 3);

    // Other stored values no collection writes: read as no collection at all.
    sky::PlayerPrefExtension::SetLong(sky::keys::DAILY_REWARDS_LAST_COLLECTED_TIME, INT64_MIN);
    sky::PlayerPrefExtension::SetInt(sky::keys::DAILY_REWARDS_LAST_COLLECTED_REAL_DAY_OF_WEEK, 12);
    EXPECT_TRUE(DailyRewardsDialogUIController::IsDailyRewardsNewDay());
    EXPECT_TRUE(DailyRewardsDialogUIController::IsCollectTime());
}

// The frames stepped in Open leave slightly less than 120 seconds, so the label reads 2 minutes.
// 100 seconds later it is about 23:59:40, and 25 more pass midnight, which has to switch the open
// dialog back to collecting without reopening it.
TEST_F(DailyRewardsTest, TheCountdownOpensTheNextDayAtMidnight) {
    At(Utc(2026, 6, 10, 23, 58));
    DailyRewardsDialogUIController& dialog = Open();
    dialog.GetReward(1);
    EXPECT_FALSE(dialog.IsGetState());
    EXPECT_EQ(dialog.items[1].dayLabel->text, "0h 2m");
    Seconds(100.0f);
    EXPECT_FALSE(dialog.IsGetState());
    Seconds(25.0f);
    EXPECT_TRUE(dialog.IsGetState()) << "midnight has passed while the dialog was open";
    EXPECT_EQ(dialog.items[1].dayLabel->text, "DAY 2");
    EXPECT_TRUE(Shown(dialog.getButton));
    EXPECT_FALSE(Shown(dialog.closeButton));
}

TEST_F(DailyRewardsTest, AVideoDoublesTheDay) {
    // The hook completes by default and does so inside the click, so the doubled reward can be
    // checked right after it without stepping frames.
    videos.Install();
    DailyRewardsDialogUIController& dialog = Open();
    ASSERT_TRUE(Shown(dialog.getX2Button));
    EXPECT_EQ(TextOf(&dialog.getX2Button->gameObject()), "2X GET");
    sky::DailyTask watch;
    watch.taskId = 1;
    watch.taskType = static_cast<int>(sky::DailyTaskType::WATCH_VIDEO);
    // Two views are asked for, so a single video shows as progress 1 without finishing the task.
    watch.taskAmount = 2;
    sky::DailyTasksManager::Instance().SaveDailyTasks({watch});
    dialog.OnGetX2Clicked();
    EXPECT_EQ(Profile().coins, 1000);
    // The hook must be asked once, with the same source name that both analytics events carry.
    EXPECT_EQ(videos.asked, std::vector<std::string>{"daily_rewards"});
    EXPECT_EQ(sky::DailyTasksManager::Instance().GetDailyTasks()[0].currentProgressAmount, 1);
    EXPECT_EQ(Param(FindEvent("rewarded_click"), "from"), "daily_rewards");
    EXPECT_EQ(Param(FindEvent("rewarded_completed"), "from"), "daily_rewards");
    EXPECT_FALSE(dialog.IsGetState());

    // The shown balance counts up as the icons land.
    EXPECT_EQ(dialog.balances->Shown(RewardType::COINS), 0);
    Seconds(1.5f);
    EXPECT_EQ(dialog.balances->Shown(RewardType::COINS), 1000);
}

TEST_F(DailyRewardsTest, AFailedVideoPaysNothingAndTheDayWaits) {
    videos.answer = test::FakeRewardedVideos::Answer::Fail;
    videos.Install();
    DailyRewardsDialogUIController& dialog = Open();
    dialog.OnGetX2Clicked();
    Seconds(0.5f);
    EXPECT_EQ(Profile().coins, 0);
    EXPECT_TRUE(dialog.IsGetState());
    EXPECT_EQ(Param(FindEvent("rewarded_failed"), "error_code"), "530");
    eng::SceneObject* failure = Engine().Scenes().Find("DialogPrefab2");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(TextOf(failure->FindDescendant("Message")),
              "No internet connection. Check your network and try again.");

    // A video that ends after the day was collected by hand pays nothing more.
    videos.answer = test::FakeRewardedVideos::Answer::Hold;
    // The click only stores the completion callback. The day is then taken by hand for 500, and
    // the late completion must find it closed, so the balance stays at 500 instead of reaching
    // 1500.
    dialog.OnGetX2Clicked();
    dialog.OnGetClicked();
    videos.heldCompleted();
    EXPECT_EQ(Profile().coins, 500);
}

// With the setting off, just the plain button is offered. The test then follows the dialog to its
// end: the pulse stops on collecting, closing calls the hide callback once, and the dialog's
// object is gone from the scene.
TEST_F(DailyRewardsTest, WithoutRewardedVideosThereIsNoDoubleButton) {
    UseSettings({{"is_ad_rewarded_enabled", "false"}});
    DailyRewardsDialogUIController& dialog = Open();
    EXPECT_TRUE(Shown(dialog.getButton));
    EXPECT_FALSE(Shown(dialog.getX2Button));
    EXPECT_TRUE(dialog.items[0].pulse->IsPulsing()) << "the day to collect pulses";
    dialog.OnGetClicked();
    EXPECT_FALSE(dialog.items[0].pulse->IsPulsing());
    dialog.OnCloseClicked();
    Seconds(0.5f);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Engine().Scenes().Find("DailyRewardsDialog"), nullptr);
}

// The minutes are cut to whole ones and then raised by one, so 45 minutes 10 seconds gives 46 and
// a full day gives 24h 1m. When that makes 60, it carries into the hours: 3h 59m 30s becomes 4h
// 0m.
TEST_F(DailyRewardsTest, HoursAndMinutesAreRoundedUpToTheMinute) {
    EXPECT_EQ(sky::dailyui::FormatHoursMinutes(300.0), "0h 6m");
    EXPECT_EQ(sky::dailyui::FormatHoursMinutes(2 * 3600.0 + 45 * 60 + 10), "2h 46m");
    EXPECT_EQ(sky::dailyui::FormatHoursMinutes(3 * 3600.0 + 59 * 60 + 30), "4h 0m") << "never 3h 60m";
    EXPECT_EQ(sky::dailyui::FormatHoursMinutes(86400.0), "24h 1m");
}

TEST_F(DailyRewardsTest, AnIconBesideALabelMakesRoomForLettersNotBytes) {
    // An accented letter is two bytes of UTF-8 but one letter wide: "Día" leaves its icon where
    // "Dia" does, and a longer word pushes it further out.
    auto iconX = [this](const std::string& text) {
        // Each call builds a new button of the same size, so the icon's place depends on the text
        // alone.
        eng::Button& button = eng::Button::Create(ActiveScene(), nullptr, "Btn", {400.0f, 100.0f});
        sky::dailyui::SetButtonTextWithIcon(button, text, "UI/Common/ic_coin", 60.0f);
        return button.gameObject().FindChild("Icon")->LocalPosition().x;
    };
    EXPECT_FLOAT_EQ(iconX("Día"), iconX("Dia"));
    // Four letters here take two bytes each, so counting bytes would make the first text four
    // letters longer than the second and shift its icon.
    EXPECT_FLOAT_EQ(iconX("Energía drinks ÄÖÜ"), iconX("Energia drinks AOU"));
    EXPECT_GT(iconX("Diaa"), iconX("Dia"));
}

}  // namespace
