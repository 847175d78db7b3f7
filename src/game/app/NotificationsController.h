#pragma once
// The game's reminders: one channel, and three "come back" reminders plus one at the end of the
// league season, scheduled afresh at every start while "KEY_SETTINGS_NOTIFICATIONS" is on (the
// settings screen cancels them when it is switched off; switching it on again schedules nothing
// until the next start).

#include <array>
#include <cstdint>

namespace sky {

class NotificationsController {
public:
    static constexpr const char* CHANNEL_ID = "default_channel_id";
    static constexpr const char* CHANNEL_NAME = "default_channel_name";
    static constexpr const char* CHANNEL_DESCRIPTION = "default_channel_description";
    static constexpr const char* EVENT_OPEN_BY_NOTIFICATION = "event_app_open_by_notification";
    static constexpr const char* EVENT_OPEN_REGULAR = "event_app_open_by_regular_way";
    static constexpr std::int64_t DAY_MILLIS = 86'400'000;

    struct Reminder {
        std::int64_t afterMillis;
        const char* title;
        const char* text;
    };
    static constexpr std::array<Reminder, 3> REMINDERS{{
        {1 * DAY_MILLIS, "Time to play!", "Hey! Time to beat your opponents on the field!"},
        {3 * DAY_MILLIS, "Where are you?", "Few days without Skyrally! Show who is the champion!"},
        {7 * DAY_MILLIS, "We miss you", "Come back and be the best!"},
    }};
    static constexpr const char* LEAGUE_TITLE = "League Season finished";
    static constexpr const char* LEAGUE_TEXT =
        "Claim your League Rewards and reach first place in new League Season!";

    /// Start-up: asks for the permission to post, registers the channel, reports how the game was
    /// opened ("event_app_open_by_notification" or "event_app_open_by_regular_way"), and schedules
    /// the reminders when they are switched on.
    static void Init();
    /// Cancels every scheduled reminder, then schedules them from the device's time now; the
    /// league's only when the league says when its season ends.
    static void ScheduleNotifications();
    static void CancelNotifications();
};

}  // namespace sky
