#pragma once
// Reminders on the desktop through its notification service (libnotify, over the session's
// D-Bus). Optional twice over: a build without libnotify has a presenter that always declines,
// and with it a desktop without a notification service declines too; either way the reminder is
// logged instead (eng::StoredNotifications).

#include "platform/services/StoredNotifications.h"

namespace sky::sdl {

/// The presenter for eng::StoredNotifications.
eng::StoredNotifications::Presenter DesktopNotificationPresenter();

}  // namespace sky::sdl
