#pragma once
// The seven-day reward calendar. Once per calendar day of the protected clock the player collects
// the next day of the calendar; day 7 is followed by day 1. Missed days do not reset it: the next
// collection pays the next day in the sequence. A rewarded video doubles the day's reward.
//
// Stored (integers): "daily_rewards_collected_day_index" (0 to 6, the next day to collect, 0 when
// absent), "daily_rewards_last_collected_time" (protected seconds, -1 when absent) and
// "daily_rewards_last_collected_real_day_of_week" (Monday 1 ... Sunday 7, 0 when absent).
//
// A day can be collected when the day of week differs from the last collection's (less than a
// day ago), or when a whole day has passed. A last collection that lies in the future (the device
// clock was moved back) waits until the clock has passed it: a day is never paid twice. A stored
// index outside 0 to 6 is logged as "UNKNOWN DAY INDEX" and read as day 1.
//
// The main screen opens it by itself when IsDailyRewardsNewDay() says a reward waits:
//
//   if (sky::DailyRewardsDialogUIController::IsDailyRewardsNewDay())
//       sky::DailyRewardsDialogUIController::Open([] { HideDailyRewardsBadge(); });

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/core/SharedTypes.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Dialog;
class Scene;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

namespace dailyui {
class BalancesView;
class UiPulse;
}  // namespace dailyui

/// What one day of the calendar pays.
struct DailyReward {
    RewardType type = RewardType::COINS;
    int amount = 0;
    std::string picture;
};

class DailyRewardsDialogUIController : public eng::Component {
public:
    static constexpr int DAYS_COUNT = 7;
    static constexpr std::int64_t SECONDS_PER_DAY = 86400;
    static constexpr const char* FROM = "daily_rewards";
    static constexpr const char* UNKNOWN_DAY_INDEX = "UNKNOWN DAY INDEX";
    static constexpr const char* ITEM_3_ENERGETICS_PATH = "UI/Shop/energy_drink/1";
    static constexpr const char* ITEM_3_COINS_PATH = "UI/Shop/coins/2";
    static constexpr const char* ITEM_5_ENERGETICS_PATH = "UI/Shop/energy_drink/2";
    static constexpr const char* ITEM_5_COINS_PATH = "UI/Shop/coins/3";

    // Class-wide amounts: the defaults until a dialog is set up, then the settings' values.
    static int day1CoinsReward;
    static int day2CrystalsReward;
    static int day3EnergeticsReward;
    static int day3CoinsReward;
    static int day4CrystalsReward;
    static int day5EnergeticsReward;
    static int day5CoinsReward;
    static int day6CoinsReward;
    static int day7CrystalsReward;

    explicit DailyRewardsDialogUIController(eng::SceneObject& owner);
    ~DailyRewardsDialogUIController() override;

    /// Makes the dialog on the dialog canvas of the active scene and shows it.
    static DailyRewardsDialogUIController& Open(std::function<void()> onHideAction = {});

    // --- the calendar, without a dialog -------------------------------------------------------

    /// A new reward day has come: protected now - last collection > 86400 s, or another day of
    /// week than the last collection's, and the last collection is not in the future.
    static bool IsDailyRewardsNewDay();
    /// The stored index of the next day to collect, 0 to 6; another stored value logs
    /// "UNKNOWN DAY INDEX" and reads as 0 (day 1).
    static int GetCollectedDayIndex();
    /// Whether a day can be collected now (the dialog's collect state).
    static bool IsCollectTime();
    /// What the day of that index (0 to 6) pays with the current amounts and settings.
    static DailyReward GetDayReward(int dayIndex);
    /// Reads the nine amounts from the settings.
    static void RefreshRewardAmounts();
    /// When a day can be collected now: pays it times `multiplier` (each balance mirrored
    /// online) and stores the collection. The index collected, or -1.
    static int CollectDay(int multiplier);

    // --- the dialog ---------------------------------------------------------------------------

    /// Shows the dialog and sets it up; the action runs when it hides.
    void Show(std::function<void()> onHideAction);
    void SetupDialogUI();
    /// The collect state shows the get buttons and pulses the day to collect; the waiting state
    /// shows only the close button.
    void SetButtonsState(bool isGetState);
    bool IsGetState() const { return isGetState_; }
    void OnGetClicked();
    void OnGetX2Clicked();
    void OnCloseClicked();
    /// Pays the day to collect times `multiplier` (when it can be collected now), stores the
    /// collection and moves the calendar on.
    void GetReward(int multiplier);
    /// Runs the hide action, then hides (and so destroys) the dialog. Once.
    void Hide();

    /// The index (0 to 6) of the item marked as the one to collect.
    int ItemToCollect() const { return itemToCollect_; }
    double TimeToNewDay() const { return timeToNewDay_; }

    void Update() override;
    void OnDestroy() override;

    struct Item {
        eng::SceneObject* root = nullptr;
        eng::Text* dayLabel = nullptr;
        eng::Sprite* picture = nullptr;
        eng::Text* amount = nullptr;
        eng::SceneObject* collected = nullptr;
        eng::SceneObject* highlight = nullptr;
        dailyui::UiPulse* pulse = nullptr;
    };
    eng::Dialog* dialog = nullptr;
    std::array<Item, DAYS_COUNT> items{};
    eng::Button* getButton = nullptr;
    eng::Button* getX2Button = nullptr;
    eng::Button* closeButton = nullptr;
    eng::SceneObject* buttonsRow = nullptr;
    /// "Come back tomorrow", where the buttons are while nothing can be collected.
    eng::SceneObject* waitingHint = nullptr;
    dailyui::BalancesView* balances = nullptr;

private:
    static DailyRewardsDialogUIController& Build(eng::Scene& scene, eng::SceneObject& canvas);
    std::string DayLabel(int dayIndex) const;
    void MarkItemToCollect(int dayIndex);
    void StartCountdown();
    void AnimatePayment(RewardType type, int amount, const Item& from);
    void RunHideAction();

    std::function<void()> onHideAction_;
    bool hideActionRun_ = false;
    int currentDayOfWeek_ = 0;
    /// Seconds; a double, so hours of frame steps add up to the clock.
    double timeToNewDay_ = 0.0;
    bool isTimerWasLaunched_ = false;
    bool isGetState_ = false;
    int itemToCollect_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sky
