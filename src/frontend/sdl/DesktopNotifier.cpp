/*
 * Shows a reminder as a desktop popup and answers whether it appeared. The presenter sets
 * libnotify up on its first call, then builds, shows and releases one notification per reminder;
 * built without libnotify, it simply declines.
 */
#include "frontend/sdl/DesktopNotifier.h"

#include <spdlog/spdlog.h>

#if SKYRALLY_WITH_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace sky::sdl {

#if SKYRALLY_WITH_LIBNOTIFY
namespace {

/// Whether libnotify is ready; asked once, the first time a reminder falls due.
bool Ready() {
    static const bool ready = [] {
        if (notify_init("Skyrally")) return true;
        spdlog::info("Notifications: the desktop has no notification service");
        return false;
    }();
    return ready;
}

}  // namespace

eng::StoredNotifications::Presenter DesktopNotificationPresenter() {
    return [](const eng::LocalNotification& n, int /*id*/) {
        if (!Ready()) return false;
        NotifyNotification* popup = notify_notification_new(n.title.c_str(), n.text.c_str(), "skyrally");
        if (!popup) return false;
        // A failed show may leave an allocated error here, which the caller owns: it is logged
        // first and then freed, and it can also stay null, hence the "no reason" text.
        GError* error = nullptr;
        const bool shown = notify_notification_show(popup, &error);
        if (!shown) {
            spdlog::info("Notifications: the desktop did not show it ({})",
                         error ? error->message : "no reason");
            if (error) g_error_free(error);
        }
        g_object_unref(popup);
        return shown;
    };
}
#else
eng::StoredNotifications::Presenter DesktopNotificationPresenter() {
    return [](const eng::LocalNotification&, int) { return false; };
}
#endif

}  // namespace sky::sdl
