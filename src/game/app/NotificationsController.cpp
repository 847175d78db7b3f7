/*
 * Sets up local notifications at start-up and rebuilds the whole set of reminders from the current
 * time. Init asks for permission, registers the channel, reports how the app was opened, and then
 * schedules if the stored setting allows it. Scheduling clears everything first, so repeated
 * starts push the reminders back rather than pile them up.
 */
#include "game/app/NotificationsController.h"

#include <spdlog/spdlog.h>

#include "game/app/ShellHooks.h"
#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SoundSettings.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"

namespace sky {

namespace {

eng::LocalNotifications& Service() {
    return eng::Engine::Instance().Services().Notifications();
}

eng::LocalNotification Make(const char* title, const char* text, std::int64_t fireTimeMillis) {
    eng::LocalNotification n;
    n.channelId = NotificationsController::CHANNEL_ID;
    n.title = title;
    n.text = text;
    n.fireTimeMillis = fireTimeMillis;
    return n;
}

}  // namespace

void NotificationsController::Init() {
    eng::LocalNotifications& service = Service();
    // The answer is just logged; the steps below do not wait for it or depend on it.
    service.RequestPermission([](bool granted) {
        if (!granted) spdlog::info("NotificationsController: no permission to post notifications");
    });
    service.RegisterChannel({CHANNEL_ID, CHANNEL_NAME, CHANNEL_DESCRIPTION});
    Analytics::Instance().Event(service.OpenedFromNotification() ? EVENT_OPEN_BY_NOTIFICATION
                                                                 : EVENT_OPEN_REGULAR);
    if (PlayerPrefExtension::GetBool(KEY_SETTINGS_NOTIFICATIONS, true)) ScheduleNotifications();
}

void NotificationsController::ScheduleNotifications() {
    eng::LocalNotifications& service = Service();
    service.CancelAll();
    const std::int64_t now = eng::Engine::Instance().Clock().NowMillis();
    // Fire times are absolute: the first reminder is due at now + 86,400,000 ms, one day on.
    for (const Reminder& r : REMINDERS) service.Schedule(Make(r.title, r.text, now + r.afterMillis));
    const ShellHooks& hooks = ShellHooks::Instance();
    if (!hooks.leagueSeasonEndMillis) return;
    const std::optional<std::int64_t> seasonEnd = hooks.leagueSeasonEndMillis();
    // An unknown season end, or one already reached, schedules nothing.
    if (seasonEnd && *seasonEnd > now) service.Schedule(Make(LEAGUE_TITLE, LEAGUE_TEXT, *seasonEnd));
}

void NotificationsController::CancelNotifications() {
    Service().CancelAll();
}

}  // namespace sky
