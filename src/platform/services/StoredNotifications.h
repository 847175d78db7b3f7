#pragma once
// Local notifications on the desktop, where no system keeps them for the game: the schedule is a
// record in the local key-value store (so it survives a restart), and while the game runs the
// frame loop hands it the device clock once a frame (DeliverDue), which shows every reminder whose
// time has come and forgets it.
//
// Showing goes to a presenter (the window sets one that uses the desktop's notification service);
// without one, or when it cannot show, the reminder is written to the log instead. Reminders
// that fell due while the game was not running are dropped when the schedule is first read in a
// run: a reminder to come back is pointless once the player is back.
//
// Stored record, under STORE_KEY:
//   {"nextId":3,"list":[{"id":1,"channelId":"...","title":"...","text":"...","fireTimeMillis":...,
//     "smallIcon":"","largeIcon":"","intentData":""}, ...]}
// A text that does not read as such a record is logged, kept under STORE_KEY + "_UNREADABLE_BACKUP"
// and counts as an empty schedule.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/SmallServices.h"

namespace eng {

class KeyValueStore;

class StoredNotifications final : public LocalNotifications {
public:
    static constexpr const char* STORE_KEY = "KEY_LOCAL_NOTIFICATIONS";

    /// Shows one reminder on the desktop; false when it could not (nothing to show it with).
    using Presenter = std::function<bool(const LocalNotification& notification, int id)>;

    /// `openedFrom`: the id of the reminder the game was opened from (`--from-notification`).
    explicit StoredNotifications(std::optional<std::string> openedFrom = std::nullopt,
                                 Presenter presenter = {});

    void RequestPermission(std::function<void(bool granted)> done) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const LocalNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;
    std::optional<std::string> OpenedFromNotification() const override { return openedFrom_; }
    void DeliverDue(std::int64_t nowMillis) override;

    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    /// The stored schedule by id.
    std::map<int, LocalNotification> Scheduled() const;
    const std::map<std::string, NotificationChannel>& Channels() const { return channels_; }

private:
    struct Record {
        int nextId = 1;
        std::map<int, LocalNotification> list;
    };
    Record Load() const;
    void Save(const Record& record);
    /// Reads the schedule once per run and per store: drops what fell due while the game was
    /// closed, and notes the earliest time still to come. Every operation starts with it.
    void Prepare(std::int64_t nowMillis);
    static std::int64_t Now();
    void NoteNextDue(const Record& record);

    std::optional<std::string> openedFrom_;
    Presenter presenter_;
    std::map<std::string, NotificationChannel> channels_;
    /// The store the cached next due time belongs to (null before the first read).
    const KeyValueStore* preparedFor_ = nullptr;
    std::optional<std::int64_t> nextDue_;
};

}  // namespace eng
