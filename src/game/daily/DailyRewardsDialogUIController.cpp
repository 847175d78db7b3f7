/*
 * Runs a seven-day reward calendar in a dialog, with its state kept in stored preferences: the
 * index of the next day to pay, and the time and weekday of the last collection. Open builds the
 * dialog, and Show fills it through SetupDialogUI, which picks between collect buttons and a
 * countdown. A collect click, or a finished video for double, goes to GetReward, which updates the
 * cards and has CollectDay pay and move the calendar on. When the countdown ends, Update runs
 * SetupDialogUI again. The on-hide callback runs at most once per Show.
 */
#include "game/daily/DailyRewardsDialogUIController.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>

#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/DailyUi.h"
#include "game/daily/RewardAnimationManager.h"
#include "game/daily/RewardedVideoHook.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Text.h"

namespace sky {

// Starting values only: RefreshRewardAmounts overwrites all nine from the remote config whenever
// the dialog is set up. Being static, they are shared by every instance.
int DailyRewardsDialogUIController::day1CoinsReward = 500;
int DailyRewardsDialogUIController::day2CrystalsReward = 20;
int DailyRewardsDialogUIController::day3EnergeticsReward = 1;
int DailyRewardsDialogUIController::day3CoinsReward = 1000;
int DailyRewardsDialogUIController::day4CrystalsReward = 40;
int DailyRewardsDialogUIController::day5EnergeticsReward = 2;
int DailyRewardsDialogUIController::day5CoinsReward = 2000;
int DailyRewardsDialogUIController::day6CoinsReward = 3000;
int DailyRewardsDialogUIController::day7CrystalsReward = 100;

namespace {

using dailyui::Localize;
using eng::Color;
using eng::Vec2;

constexpr Vec2 PANEL_SIZE{1720.0f, 900.0f};
constexpr Vec2 CARD_SIZE{214.0f, 300.0f};
// Leaves 20 units between cards 214 wide.
constexpr float CARD_PITCH = 234.0f;
constexpr Vec2 BUTTON_SIZE{360.0f, 120.0f};
constexpr float BUTTON_GAP = 60.0f;

std::string Upper(const std::string& text) {
    return eng::UpperCase(text);
}

// Passes the field's name to the online-record hook, or does nothing when no hook is set.
void Mirror(const char* field) {
    const auto& mirror = ProfileManager::Instance().hooks.mirrorToOnlineRecord;
    if (mirror) mirror({field});
}

// Multiplies in 64 bits and clamps, so a very large configured amount cannot wrap round:
// 2,000,000,000 doubled gives 2,147,483,647 instead of a negative number.
int Times(int amount, int multiplier) {
    const std::int64_t product = static_cast<std::int64_t>(amount) * multiplier;
    return static_cast<int>(
        std::clamp<std::int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// -1 stands for no collection yet. With a clock counted from a distant epoch, subtracting it gives
// a span far longer than a day, so a new player can collect at once.
std::int64_t LastCollectedTime() {
    const std::int64_t time = PlayerPrefExtension::GetLong(keys::DAILY_REWARDS_LAST_COLLECTED_TIME, -1);
    if (time >= -1) return time;
    // No collection writes such a time, and "now minus it" would not fit in 64 bits.
    spdlog::error("DailyRewardsDialogUIController: last collection time {} stored; reading it as none", time);
    return -1;
}

/// The stored day of week of the last collection; a value no collection writes reads as none.
int LastCollectedDayOfWeek() {
    const int day = PlayerPrefExtension::GetInt(keys::DAILY_REWARDS_LAST_COLLECTED_REAL_DAY_OF_WEEK, 0);
    if (day >= 0 && day <= 7) return day;
    spdlog::error("DailyRewardsDialogUIController: UNKNOWN DAY OF WEEK {} stored; reading it as none", day);
    return 0;
}

// There is no bounds check, so the index must lie in 0 to 6.
const char* PictureOf(int dayIndex) {
    // Days 3 and 5 take their pictures from GetDayReward; the rest grow with the calendar.
    static const char* const pictures[] = {
        "UI/Shop/coins/1", "UI/Shop/crystals/1", "", "UI/Shop/crystals/2", "",
        "UI/Shop/coins/4", "UI/Shop/crystals/4"};
    return pictures[dayIndex];
}

}  // namespace

DailyRewardsDialogUIController::DailyRewardsDialogUIController(eng::SceneObject& owner)
    : eng::Component(owner) {}

DailyRewardsDialogUIController::~DailyRewardsDialogUIController() {
    *alive_ = false;
}

// Clears the flag when the object is destroyed in the scene, not just when its memory goes: in
// between, a video callback could still lock the weak pointer and would work on a dead dialog.
void DailyRewardsDialogUIController::OnDestroy() {
    *alive_ = false;
}

// --- the calendar --------------------------------------------------------------------------------

bool DailyRewardsDialogUIController::IsDailyRewardsNewDay() {
    const std::int64_t elapsed = TimeUtils::GetProtectedCurrentTimeInSec() - LastCollectedTime();
    if (elapsed < 0) return false;
    // The weekday alone cannot tell a collection today from one exactly a week ago, so more than a
    // day elapsed is enough by itself. Collected Monday 23:00 and checked Tuesday 01:00, only two
    // hours have passed, but the weekdays differ and the day is new.
    return elapsed > SECONDS_PER_DAY || TimeUtils::GetProtectedCurrentDayOfWeek() != LastCollectedDayOfWeek();
}

int DailyRewardsDialogUIController::GetCollectedDayIndex() {
    // The index names the next day to collect, not the last one collected; 0 also stands for a
    // calendar never used. A stored value outside the range would run past the items array, so it
    // falls back to 0.
    const int index = PlayerPrefExtension::GetInt(keys::DAILY_REWARDS_COLLECTED_DAY_INDEX, 0);
    if (index >= 0 && index < DAYS_COUNT) return index;
    spdlog::error("{} {}: the calendar goes on from day 1", UNKNOWN_DAY_INDEX, index);
    return 0;
}

bool DailyRewardsDialogUIController::IsCollectTime() {
    const std::int64_t elapsed = TimeUtils::GetProtectedCurrentTimeInSec() - LastCollectedTime();
    // The last collection lies ahead of the clock: the clock was moved back, and the day it was
    // collected on has not come round again.
    if (elapsed < 0) return false;
    // The same rule as in IsDailyRewardsNewDay: up to and including one full day the weekdays
    // decide, beyond it the reward is due.
    if (elapsed < SECONDS_PER_DAY + 1)
        return LastCollectedDayOfWeek() != TimeUtils::GetProtectedCurrentDayOfWeek();
    return true;
}

// GetDayReward reads these statics, so this must run before it for the configured amounts to
// count. SetupDialogUI does so first; CollectDay does not refresh and pays from the values last
// loaded.
void DailyRewardsDialogUIController::RefreshRewardAmounts() {
    const RemoteConfigManger& config = RemoteConfigManger::Instance();
    day1CoinsReward = config.GetDRDay1Coins();
    day2CrystalsReward = config.GetDRDay2Crystals();
    day3EnergeticsReward = config.GetDRDay3Energetics();
    day3CoinsReward = config.GetDRDay3Coins();
    day4CrystalsReward = config.GetDRDay4Crystals();
    day5EnergeticsReward = config.GetDRDay5Energetics();
    day5CoinsReward = config.GetDRDay5Coins();
    day6CoinsReward = config.GetDRDay6Coins();
    day7CrystalsReward = config.GetDRDay7Crystals();
}

DailyReward DailyRewardsDialogUIController::GetDayReward(int dayIndex) {
    // With global energy switched off, days 3 and 5 pay coins instead of energy drinks.
    const bool energy = RemoteConfigManger::Instance().IsGlobalEnergyEnabled();
    switch (dayIndex) {
        case 0:
            return {RewardType::COINS, day1CoinsReward, PictureOf(0)};
        case 1:
            return {RewardType::CRYSTALS, day2CrystalsReward, PictureOf(1)};
        case 2:
            return energy ? DailyReward{RewardType::ENERGETIC, day3EnergeticsReward, ITEM_3_ENERGETICS_PATH}
                          : DailyReward{RewardType::COINS, day3CoinsReward, ITEM_3_COINS_PATH};
        case 3:
            return {RewardType::CRYSTALS, day4CrystalsReward, PictureOf(3)};
        case 4:
            return energy ? DailyReward{RewardType::ENERGETIC, day5EnergeticsReward, ITEM_5_ENERGETICS_PATH}
                          : DailyReward{RewardType::COINS, day5CoinsReward, ITEM_5_COINS_PATH};
        case 5:
            return {RewardType::COINS, day6CoinsReward, PictureOf(5)};
        case 6:
            return {RewardType::CRYSTALS, day7CrystalsReward, PictureOf(6)};
        default:
            break;
    }
    spdlog::error("{} {}: paying day 1", UNKNOWN_DAY_INDEX, dayIndex);
    // Index 0 has its own case, so the call goes one level deep and ends.
    return GetDayReward(0);
}

// --- the dialog ----------------------------------------------------------------------------------

DailyRewardsDialogUIController& DailyRewardsDialogUIController::Open(std::function<void()> onHideAction) {
    eng::SceneObject& canvas = DialogHelper::DialogCanvas();
    DailyRewardsDialogUIController& controller = Build(canvas.GetScene(), canvas);
    controller.Show(std::move(onHideAction));
    return controller;
}

void DailyRewardsDialogUIController::Show(std::function<void()> onHideAction) {
    onHideAction_ = std::move(onHideAction);
    // Armed again for each Show, so the callback can run for this showing too.
    hideActionRun_ = false;
    if (dialog) dialog->Show();
    SetupDialogUI();
}

std::string DailyRewardsDialogUIController::DayLabel(int dayIndex) const {
    return Upper(Localize("string_day")) + " " + std::to_string(dayIndex + 1);
}

// Redraws the whole dialog from the stored state and the config, so it can be run repeatedly: on
// Show, at midnight, after day 7 and after a late click. It first clears each card's marks, since
// those of an earlier state may still be there.
void DailyRewardsDialogUIController::SetupDialogUI() {
    RefreshRewardAmounts();
    currentDayOfWeek_ = TimeUtils::GetProtectedCurrentDayOfWeek();
    if (getX2Button)
        dailyui::SetButtonTextWithIcon(*getX2Button, "2X " + Upper(Localize("string_get")),
                                       CurrencyManager::CURRENCY_AD_ICON_PATH);
    for (int day = 0; day < DAYS_COUNT; ++day) {
        const Item& item = items[static_cast<std::size_t>(day)];
        const DailyReward reward = GetDayReward(day);
        if (item.picture) item.picture->picture = reward.picture;
        if (item.amount) item.amount->text = std::to_string(reward.amount);
        if (item.dayLabel) item.dayLabel->text = DayLabel(day);
        if (item.collected) item.collected->SetActive(false);
        if (item.highlight) item.highlight->SetActive(false);
        if (item.pulse) item.pulse->SetPulse(false);
    }
    // The cards before the index belong to days already collected in this round: index 3 ticks
    // days 1 to 3 and highlights day 4.
    const int index = GetCollectedDayIndex();
    for (int day = 0; day < index; ++day)
        if (eng::SceneObject* collected = items[static_cast<std::size_t>(day)].collected)
            collected->SetActive(true);
    MarkItemToCollect(index);

    // Stops the countdown of an earlier setup; StartCountdown arms it again if the day is not due.
    isTimerWasLaunched_ = false;
    timeToNewDay_ = 0.0;
    const bool collect = IsCollectTime();
    SetButtonsState(collect);
    if (!collect) StartCountdown();
    if (balances) balances->Refresh();
}

// The double modulo keeps the result in 0 to 6: 7 gives 0 and -1 gives 6. SetButtonsState and
// StartCountdown work on the card chosen here, so call this before them.
void DailyRewardsDialogUIController::MarkItemToCollect(int dayIndex) {
    for (const Item& item : items)
        if (item.highlight) item.highlight->SetActive(false);
    // After day 7 the calendar starts again at day 1.
    itemToCollect_ = ((dayIndex % DAYS_COUNT) + DAYS_COUNT) % DAYS_COUNT;
    if (eng::SceneObject* highlight = items[static_cast<std::size_t>(itemToCollect_)].highlight)
        highlight->SetActive(true);
}

// The remaining time takes the place of the day label on the next card; SetupDialogUI puts the
// label back.
void DailyRewardsDialogUIController::StartCountdown() {
    timeToNewDay_ = TimeUtils::GetProtectedTimeToNewDayInSec();
    isTimerWasLaunched_ = true;
    if (eng::Text* label = items[static_cast<std::size_t>(itemToCollect_)].dayLabel)
        label->text = dailyui::FormatHoursMinutes(timeToNewDay_);
}

void DailyRewardsDialogUIController::SetButtonsState(bool isGetState) {
    isGetState_ = isGetState;
    if (closeButton) closeButton->gameObject().SetActive(!isGetState);
    if (waitingHint) waitingHint->SetActive(!isGetState);
    if (getButton) getButton->gameObject().SetActive(isGetState);
    if (getX2Button)
        getX2Button->gameObject().SetActive(isGetState &&
                                            RemoteConfigManger::Instance().IsAdRewardedEnabled());
    if (dailyui::UiPulse* pulse = items[static_cast<std::size_t>(itemToCollect_)].pulse)
        pulse->SetPulse(isGetState);

    if (!buttonsRow) return;
    // Only active buttons are laid out, so this must follow the SetActive calls above.
    std::vector<eng::SceneObject*> shown;
    for (const auto& child : buttonsRow->Children())
        if (child->ActiveSelf()) shown.push_back(child.get());
    const float pitch = BUTTON_SIZE.x + BUTTON_GAP;
    // Centres the row: with a pitch of 420, two buttons stand at -210 and 210, and a single one at
    // 0. The empty check keeps size() - 1 from wrapping round when nothing is shown.
    const float first = -0.5f * pitch * static_cast<float>(shown.empty() ? 0 : shown.size() - 1);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetLocalPosition({first + pitch * static_cast<float>(i), 0.0f});
}

void DailyRewardsDialogUIController::Update() {
    if (timeToNewDay_ <= 0.0) return;
    // Unscaled time, so the countdown goes on when the game's time scale is slowed or stopped.
    timeToNewDay_ -= eng::Engine::Instance().Time().UnscaledDeltaTime();
    if (timeToNewDay_ > 0.0) {
        if (eng::Text* label = items[static_cast<std::size_t>(itemToCollect_)].dayLabel)
            label->text = dailyui::FormatHoursMinutes(timeToNewDay_);
        return;
    }
    if (!isTimerWasLaunched_) return;
    // Midnight: the labels come back and the calendar decides afresh, so a clock that was moved
    // back keeps waiting instead of opening a day it has paid already.
    SetupDialogUI();
}

void DailyRewardsDialogUIController::OnGetClicked() {
    GetReward(1);
}

void DailyRewardsDialogUIController::OnGetX2Clicked() {
    Analytics::Instance().Event("rewarded_click", {{"from", FROM}});
    // The video may end after the dialog is gone, so the callback holds this weak pointer besides
    // this. The flag must still exist and be true before GetReward touches the widgets.
    std::weak_ptr<bool> alive = alive_;
    RewardedVideoHook::ShowRewardedVideo(
        FROM,
        [this, alive] {
            if (auto still = alive.lock(); still && *still)
                GetReward(2);
            else
                CollectDay(2);  // the scene changed under the video; the doubled day is still due
            // Counted for the watched video itself, so also when the day had been collected
            // meanwhile and nothing was paid.
            DailyTasksManager::Instance().TryToAddProgressToDailyTask(DailyTaskType::WATCH_VIDEO, 1);
            Analytics::Instance().Event("rewarded_completed", {{"from", FROM}});
        },
        [](const std::string& errorCode) {
            // This callback captures nothing, so it does not depend on the dialog still being
            // there.
            DialogHelper::ShowSmthWentWrongDialog(DialogHelper::GetMessageRewardedFailed(errorCode));
            AnalyticsParams params{{"from", FROM}};
            if (!errorCode.empty()) params.emplace_back("error_code", errorCode);
            Analytics::Instance().Event("rewarded_failed", params);
        });
}

void DailyRewardsDialogUIController::OnCloseClicked() {
    Hide();
}

// Pays and advances the calendar without touching a widget; the cards are GetReward's work.
// Returns the index of the day paid, or -1 when none is due.
int DailyRewardsDialogUIController::CollectDay(int multiplier) {
    if (!IsCollectTime()) return -1;
    const int index = GetCollectedDayIndex();
    const DailyReward reward = GetDayReward(index);
    const int amount = Times(reward.amount, multiplier);
    ProfileManager& profiles = ProfileManager::Instance();
    // The day's reward and the calendar's step go together: a game closed in between neither
    // pays the day twice nor moves on without paying it.
    eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
    switch (reward.type) {
        case RewardType::CRYSTALS:
            profiles.ChangeCrystals(amount);
            Mirror("crystals");
            break;
        case RewardType::ENERGETIC:
            profiles.ChangeEnergyDrinks(amount);
            Mirror("energy_drinks");
            break;
        default:
            profiles.ChangeCoins(amount);
            Mirror("coins");
            break;
    }
    // Wraps from 6 back to 0, so day 7 is followed by day 1.
    PlayerPrefExtension::SetInt(keys::DAILY_REWARDS_COLLECTED_DAY_INDEX, (index + 1) % DAYS_COUNT);
    // Time and weekday are written together, since IsCollectTime needs both; they are what closes
    // the day against a second payment.
    PlayerPrefExtension::SetLong(keys::DAILY_REWARDS_LAST_COLLECTED_TIME,
                                 TimeUtils::GetProtectedCurrentTimeInSec());
    PlayerPrefExtension::SetInt(keys::DAILY_REWARDS_LAST_COLLECTED_REAL_DAY_OF_WEEK,
                                TimeUtils::GetProtectedCurrentDayOfWeek());
    return index;
}

void DailyRewardsDialogUIController::GetReward(int multiplier) {
    // The buttons are gone once a day is collected; this guards a second tap in the same frame and
    // a video that ends after the day was collected without it.
    if (!IsCollectTime()) {
        spdlog::info("DailyRewardsDialogUIController: today's reward is collected already");
        SetupDialogUI();
        return;
    }
    // Must happen before MarkItemToCollect moves itemToCollect_ to the next card, or the paid card
    // would go on pulsing.
    if (dailyui::UiPulse* pulse = items[static_cast<std::size_t>(itemToCollect_)].pulse)
        pulse->SetPulse(false);
    // Index and reward are read before CollectDay, which moves the stored index on; read
    // afterwards, they would tick and animate the next day's card.
    const int index = GetCollectedDayIndex();
    const Item& item = items[static_cast<std::size_t>(index)];
    if (item.collected) item.collected->SetActive(true);
    const int next = (index + 1) % DAYS_COUNT;
    MarkItemToCollect(next);

    const DailyReward reward = GetDayReward(index);
    CollectDay(multiplier);
    AnimatePayment(reward.type, Times(reward.amount, multiplier), item);
    SetButtonsState(false);

    // With next at 0 all seven cards are ticked and have to be cleared, which SetupDialogUI does;
    // it also starts the countdown, as the day is no longer due.
    if (next == 0) {
        // Day 7 is collected: a new week starts at day 1, waiting for tomorrow.
        SetupDialogUI();
    } else {
        StartCountdown();
    }
}

void DailyRewardsDialogUIController::AnimatePayment(RewardType type, int amount, const Item& from) {
    const char* icon = "UI/Common/ic_coin";
    if (type == RewardType::CRYSTALS) icon = "UI/Common/ic_crystall";
    if (type == RewardType::ENERGETIC) icon = "UI/Common/ic_energy_drink";
    if (!balances || !from.root) return;
    // Coins always fly; crystals and drinks only when there is something to show.
    if (type != RewardType::COINS && amount <= 0) {
        balances->Refresh();
        return;
    }
    // The count starts from the number on screen, not from the profile's balance, which CollectDay
    // has already changed.
    const long long start = balances->Shown(type);
    dailyui::BalancesView* view = balances;
    RewardAnimationManager::Animate(gameObject(), icon, from.root->WorldPosition(), view->TargetWorld(type),
                                    [view, type, start, amount](int i) {
                                        // Counts up with each icon: from 200 with 1000 coins, the
                                        // first icon shows 400 and the second 600. The integer
                                        // division drops remainders, and an amount below 5 adds
                                        // nothing on the way, so the last icon calls Refresh to
                                        // show the real balance.
                                        if (i == RewardAnimationManager::ICONS_COUNT - 1) {
                                            view->Refresh();
                                            return;
                                        }
                                        view->SetShown(type,
                                                       start + static_cast<long long>(amount) / 5 * (i + 1));
                                    });
}

// Called both from Hide and from the dialog's onHidden, so the flag lets only the first call
// through. It is set before the action runs in case the action closes the dialog again, and the
// action is a copy, so replacing onHideAction_ meanwhile cannot destroy the running function.
void DailyRewardsDialogUIController::RunHideAction() {
    if (hideActionRun_) return;
    hideActionRun_ = true;
    if (auto action = onHideAction_) action();
}

void DailyRewardsDialogUIController::Hide() {
    if (!dialog || dialog->IsHiding() || dialog->GetState() == eng::Dialog::State::Hidden) return;
    // Runs the action as hiding begins, not when it is finished; onHidden then finds the flag set.
    RunHideAction();
    dialog->Hide();
}

// --- building ------------------------------------------------------------------------------------

DailyRewardsDialogUIController& DailyRewardsDialogUIController::Build(eng::Scene& scene,
                                                                      eng::SceneObject& canvas) {
    using namespace dailyui;
    eng::SceneObject& root = scene.CreateObject("DailyRewardsDialog", &canvas);
    root.sortingLayer.clear();
    eng::Dialog& dialogComponent = root.AddComponent<eng::Dialog>();
    // Only the buttons close it: a stray tap must not skip a day that waits to be collected.
    dialogComponent.hideOnOutsideClick = false;
    auto& controller = root.AddComponent<DailyRewardsDialogUIController>();
    controller.dialog = &dialogComponent;
    // Covers a dialog that gets hidden by another way than Hide.
    dialogComponent.onHidden = [&controller] { controller.RunHideAction(); };

    eng::SceneObject& panel = Child(scene, &root, "Panel");
    panel.AddComponent<eng::UiRect>(PANEL_SIZE).raycastTarget = true;
    panel.AddComponent<eng::Sprite>("UI/Common/Panel", Vec2{}, PANEL);
    const float top = PANEL_SIZE.y / 2;
    Label(scene, &panel, "Title", {0.0f, top - 75.0f}, 64.0f, Localize("string_daily_rewards_title"), GOLD)
        .uppercase = true;
    controller.balances = &BalancesView::Create(scene, &panel, {0.0f, top - 175.0f});

    eng::Button& close = MakeButton(scene, &panel, "BtnClose", {PANEL_SIZE.x / 2 - 70.0f, top - 70.0f},
                                    {88.0f, 88.0f}, {}, Color::Hex(0x3A4660), 40.0f, "UI/Common/Circle");
    close.Icon("UI/Gameplay/ic_close", {40.0f, 40.0f}).gameObject().sortingLayer.clear();
    close.onClick = [&controller] { controller.OnCloseClicked(); };
    controller.closeButton = &close;

    eng::SceneObject& row = Child(scene, &panel, "Days", {0.0f, -15.0f});
    for (int day = 0; day < DAYS_COUNT; ++day) {
        // Centres the seven cards on the row: the first stands at -702, the fourth at 0 and the
        // last at 702.
        const float x = CARD_PITCH * (static_cast<float>(day) - (DAYS_COUNT - 1) / 2.0f);
        Item& item = controller.items[static_cast<std::size_t>(day)];
        eng::SceneObject& card = Child(scene, &row, "Day" + std::to_string(day + 1), {x, 0.0f});
        item.root = &card;
        eng::SceneObject& highlight = Child(scene, &card, "Highlight");
        highlight.AddComponent<eng::Sprite>("UI/Common/Panel", CARD_SIZE + Vec2{20.0f, 20.0f}, GOLD);
        item.highlight = &highlight;
        Picture(scene, &card, "Back", {}, "UI/Common/Panel", CARD_SIZE, CARD);
        // Day label, picture and amount have no content yet; SetupDialogUI fills them on every
        // setup.
        item.dayLabel = &Label(scene, &card, "DayLabel", {0.0f, 118.0f}, 32.0f, {}, GOLD);
        item.picture = &Picture(scene, &card, "Picture", {0.0f, 10.0f}, {}, {150.0f, 150.0f});
        item.amount = &Label(scene, &card, "Amount", {0.0f, -105.0f}, 42.0f);
        eng::SceneObject& collected = Child(scene, &card, "Collected");
        collected.AddComponent<eng::Sprite>("UI/Common/Panel", CARD_SIZE, Color::Hex(0x0B101C, 0.72f));
        Picture(scene, &collected, "Check", {0.0f, 10.0f}, "UI/Common/ic_check", {110.0f, 110.0f});
        item.collected = &collected;
        item.pulse = &card.AddComponent<UiPulse>();
    }

    // Sits at the same place as the button row below; SetButtonsState shows the hint only while
    // the collect buttons are hidden.
    eng::Text& hint = Label(scene, &panel, "WaitingHint", {0.0f, -top + 105.0f}, 38.0f,
                            Localize("string_daily_rewards_come_back"), TEXT_DIM);
    hint.gameObject().SetActive(false);
    controller.waitingHint = &hint.gameObject();

    eng::SceneObject& buttons = Child(scene, &panel, "Buttons", {0.0f, -top + 105.0f});
    controller.buttonsRow = &buttons;
    controller.getButton =
        &MakeButton(scene, &buttons, "BtnGet", {}, BUTTON_SIZE, Upper(Localize("string_get")), GREEN, 48.0f);
    controller.getButton->onClick = [&controller] { controller.OnGetClicked(); };
    controller.getX2Button = &MakeButton(scene, &buttons, "BtnGetX2", {}, BUTTON_SIZE, {}, PURPLE, 44.0f);
    controller.getX2Button->onClick = [&controller] { controller.OnGetX2Clicked(); };
    return controller;
}

}  // namespace sky
