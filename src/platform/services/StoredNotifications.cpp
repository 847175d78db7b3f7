/*
 * Keeps scheduled reminders as JSON text in the engine's key-value store, so that they outlast the
 * process. Changes load the whole record, alter it and save it again, while nextDue_ caches the
 * earliest time so that the frame loop need not read the store. Prepare has to come before any
 * change or delivery: once per store it discards what fell due earlier. DeliverDue then removes
 * due reminders and passes them to the presenter, or to the log if that does not show them.
 */
#include "platform/services/StoredNotifications.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace eng {

namespace {

using json = nlohmann::json;

constexpr const char* BACKUP_SUFFIX = "_UNREADABLE_BACKUP";

// A missing field or one of another type gives an empty string; calling get on a wrong type would
// throw.
std::string Text(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

json ToJson(int id, const LocalNotification& n) {
    return json{{"id", id},
                {"channelId", n.channelId},
                {"title", n.title},
                {"text", n.text},
                {"fireTimeMillis", n.fireTimeMillis},
                {"smallIcon", n.smallIcon},
                {"largeIcon", n.largeIcon},
                {"intentData", n.intentData}};
}

}  // namespace

StoredNotifications::StoredNotifications(std::optional<std::string> openedFrom, Presenter presenter)
    : openedFrom_(std::move(openedFrom)), presenter_(std::move(presenter)) {}

std::int64_t StoredNotifications::Now() {
    return Engine::Instance().Clock().NowMillis();
}

void StoredNotifications::RequestPermission(std::function<void(bool)> done) {
    // The desktop asks nobody: a program may always post to the notification service.
    if (done) done(true);
}

void StoredNotifications::RegisterChannel(const NotificationChannel& channel) {
    channels_[channel.id] = channel;
    spdlog::debug("Notifications: channel '{}' ({})", channel.id, channel.name);
}

// Reads the store afresh on each call. Although const, it changes the store when the text cannot
// be used: the text moves to the backup key, so the next call finds no schedule and does not warn
// again.
StoredNotifications::Record StoredNotifications::Load() const {
    Record record;
    KeyValueStore& store = Engine::Instance().Store();
    const auto text = store.GetString(STORE_KEY);
    if (!text || text->empty()) return record;
    // With exceptions turned off, a syntax error gives a discarded value, which fails the
    // is_object test below.
    const json j = json::parse(*text, nullptr, false);
    const bool usable = j.is_object() && j.contains("list") && j["list"].is_array();
    if (!usable) {
        spdlog::warn(
            "Notifications: the stored schedule is unreadable; it is kept under {}{} and "
            "counts as empty",
            STORE_KEY, BACKUP_SUFFIX);
        store.SetString(std::string(STORE_KEY) + BACKUP_SUFFIX, *text);
        store.DeleteKey(STORE_KEY);
        return record;
    }
    int highest = 0;
    for (const json& item : j["list"]) {
        // A damaged entry is skipped on its own and the rest of the list is kept.
        if (!item.is_object()) continue;
        const auto id = item.find("id");
        const auto fire = item.find("fireTimeMillis");
        if (id == item.end() || !id->is_number_integer() || fire == item.end() || !fire->is_number_integer())
            continue;
        // Read as 64 bits and checked before narrowing, so a large stored number cannot wrap into
        // another reminder's id.
        const std::int64_t idValue = id->get<std::int64_t>();
        if (idValue < 1 || idValue > std::numeric_limits<int>::max()) continue;
        LocalNotification n;
        n.channelId = Text(item, "channelId");
        n.title = Text(item, "title");
        n.text = Text(item, "text");
        n.fireTimeMillis = fire->get<std::int64_t>();
        n.smallIcon = Text(item, "smallIcon");
        n.largeIcon = Text(item, "largeIcon");
        n.intentData = Text(item, "intentData");
        record.list[static_cast<int>(idValue)] = std::move(n);
        highest = std::max(highest, static_cast<int>(idValue));
    }
    const auto next = j.find("nextId");
    // The stored counter counts only if it lies above every id in the list. With ids 3 and 7, a
    // stored 12 is used, while a stored 5 gives 8.
    record.nextId = highest + 1;
    if (next != j.end() && next->is_number_integer() && next->get<std::int64_t>() > highest &&
        next->get<std::int64_t>() < std::numeric_limits<int>::max())
        record.nextId = static_cast<int>(next->get<std::int64_t>());
    return record;
}

// Every change goes through here, which keeps the cached due time in step with the stored list.
void StoredNotifications::Save(const Record& record) {
    json list = json::array();
    for (const auto& [id, n] : record.list) list.push_back(ToJson(id, n));
    Engine::Instance().Store().SetString(STORE_KEY, json{{"nextId", record.nextId}, {"list", list}}.dump());
    NoteNextDue(record);
}

void StoredNotifications::NoteNextDue(const Record& record) {
    // Cleared first, so an empty list leaves it unset, which DeliverDue takes as nothing to do.
    nextDue_.reset();
    for (const auto& [id, n] : record.list)
        if (!nextDue_ || n.fireTimeMillis < *nextDue_) nextDue_ = n.fireTimeMillis;
}

// Remembers the store by its address, so the clean-up runs again if the engine comes to use a
// different store object.
void StoredNotifications::Prepare(std::int64_t nowMillis) {
    const KeyValueStore* store = &Engine::Instance().Store();
    if (preparedFor_ == store) return;
    // Marked before the work starts, so the clean-up is not repeated for this store on later
    // calls.
    preparedFor_ = store;
    Record record = Load();
    const std::size_t before = record.list.size();
    std::erase_if(record.list,
                  [nowMillis](const auto& entry) { return entry.second.fireTimeMillis <= nowMillis; });
    if (record.list.size() != before) {
        spdlog::info("Notifications: {} reminder(s) fell due while the game was closed; dropped",
                     before - record.list.size());
        Save(record);
    }
    NoteNextDue(record);
}

int StoredNotifications::Schedule(const LocalNotification& notification) {
    // Must come before the new entry is saved. Otherwise a reminder whose time has already passed
    // would be dropped as missed, where now the next DeliverDue shows it.
    Prepare(Now());
    Record record = Load();
    const int id = record.nextId;
    // Ids are handed out once: a wrapped counter would give a cancelled id to a new reminder.
    record.nextId = id < std::numeric_limits<int>::max() ? id + 1 : id;
    record.list[id] = notification;
    Save(record);
    spdlog::info("Notifications: #{} '{}' at {} ms", id, notification.title, notification.fireTimeMillis);
    return id;
}

void StoredNotifications::Cancel(int id) {
    Prepare(Now());
    Record record = Load();
    // An unknown id leaves the stored text untouched.
    if (record.list.erase(id) == 0) return;
    Save(record);
    spdlog::info("Notifications: #{} cancelled", id);
}

void StoredNotifications::CancelAll() {
    Prepare(Now());
    Record record = Load();
    // Only the list is emptied; nextId stays, so reminders made later do not take over cancelled
    // ids.
    record.list.clear();
    Save(record);
    spdlog::info("Notifications: all cancelled");
}

void StoredNotifications::DeliverDue(std::int64_t nowMillis) {
    Prepare(nowMillis);
    // The usual way out on a frame with nothing due, without reading or parsing the store.
    if (!nextDue_ || nowMillis < *nextDue_) return;
    Record record = Load();
    std::vector<std::pair<int, LocalNotification>> due;
    for (auto it = record.list.begin(); it != record.list.end();) {
        // With reminders at 1000 and 5000 and the time at 1200, the first is taken out and the
        // save below moves nextDue_ to 5000.
        if (it->second.fireTimeMillis <= nowMillis) {
            due.emplace_back(it->first, std::move(it->second));
            it = record.list.erase(it);
        } else {
            ++it;
        }
    }
    // Forgotten before it is shown: a presenter that fails must not make it come back every frame.
    Save(record);
    for (const auto& [id, n] : due) {
        // A missing presenter and one that answers false are treated alike: the reminder's full
        // text goes to the log instead.
        if (presenter_ && presenter_(n, id)) {
            spdlog::info("Notifications: #{} '{}' shown on the desktop", id, n.title);
            continue;
        }
        spdlog::info("Notification #{}: {} - {}", id, n.title, n.text);
    }
}

std::map<int, LocalNotification> StoredNotifications::Scheduled() const {
    // Reads the store without Prepare, so before the first clean-up the result can still hold
    // reminders whose time has passed.
    return Load().list;
}

}  // namespace eng
