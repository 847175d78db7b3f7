/*
 * Forwards sign-in, both databases, analytics and crash-report user ids to a server through
 * ServerConnection. A database method sends a JSON body to a protocol route and turns the status
 * and body of the answer into its callback's arguments. The longer flows are transactions, which
 * read, edit locally and commit, starting over on a conflict, and analytics, which saves its queue
 * to the key-value store and sends it in batches, one at a time. Callbacks that use `this` check a
 * weak pointer first, as the object may be gone when the answer comes.
 */
#include "platform/services/HttpServices.h"

#include <spdlog/spdlog.h>

#include <random>

#include "platform/core/Engine.h"
#include "platform/services/ServerProtocol.h"
#include "platform/store/KeyValueStore.h"

namespace eng {
namespace {

using Answer = ServerConnection::Answer;

void LogFailure(const char* operation, const std::string& path, const Answer& a) {
    spdlog::info("Services: {} '{}' failed: {}", operation, path, a.error);
}

// Lenient: an entry without a string id is skipped, one without fields gets an empty object, and
// an object without the list gives no documents, which ListLike still reports as a success. Two
// entries with the ids "a" and 7 thus yield the single document "a".
std::vector<DocumentDatabase::Document> Documents(const Json& body) {
    std::vector<DocumentDatabase::Document> docs;
    if (!body.is_object() || !body.contains("documents") || !body["documents"].is_array()) return docs;
    for (const auto& d : body["documents"]) {
        if (!d.is_object() || !d.contains("id") || !d["id"].is_string()) continue;
        docs.emplace_back(d["id"].get<std::string>(), d.value("fields", Json::object()));
    }
    return docs;
}

}  // namespace

// --- auth ------------------------------------------------------------------------------------

void HttpAuthService::SignInAnonymously(std::function<void(const SignInResult&)> done) {
    // Success needs an id as well as a good status: `ok` without a user id becomes a failure with
    // "no account". The lambda copies server_ and not `this`, so the answer does not touch the
    // service object.
    auto finish = [server = server_, done](bool ok, const std::string& error) {
        SignInResult result;
        result.ok = ok && server->UserId().has_value();
        result.userId = server->UserId().value_or("");
        result.error = result.ok ? "" : (error.empty() ? "no account" : error);
        if (done) done(result);
    };
    if (!server_->HasAccount()) {
        server_->SignUp([finish](bool ok) { finish(ok, ok ? "" : "the server cannot be reached"); });
        return;
    }
    // Only a 401 gives up the kept account. Status 0 or, say, 503 ends in a failure and leaves the
    // account for a later try, so an outage does not cost the user their id. The sign-up after a
    // 401 reports straight to `finish`, so the two steps cannot loop.
    server_->SignIn([server = server_, finish](int status) {
        if (status == 200) return finish(true, "");
        if (status == 401) {
            // The server does not know this account (another server, a fresh database): a new
            // anonymous account takes its place, as an expired anonymous sign-in would.
            spdlog::warn("Services: the kept account is unknown to {}; signing up anew", server->BaseUrl());
            server->Forget();
            server->SignUp([finish](bool ok) { finish(ok, ok ? "" : "the server cannot be reached"); });
            return;
        }
        finish(false, status == 0 ? "the server cannot be reached" : "HTTP " + std::to_string(status));
    });
}

// --- realtime database -----------------------------------------------------------------------

void HttpRealtimeDatabase::Get(const std::string& path, std::function<void(bool, const Json&)> done) {
    server_->Call(protocol::RT_GET, {{"path", path}}, [path, done = std::move(done)](const Answer& a) {
        // value() throws on anything but an object, so the type is checked along with the status.
        // A missing "value" still counts as a success and reads as null, the way an absent path
        // looks.
        const bool ok = a.Ok() && a.body.is_object();
        if (!ok) LogFailure("realtime get", path, a);
        if (done) done(ok, ok ? a.body.value("value", Json()) : Json());
    });
}

void HttpRealtimeDatabase::Set(const std::string& path, Json value, std::function<void(bool)> done) {
    server_->Call(protocol::RT_SET, {{"path", path}, {"value", std::move(value)}},
                  [path, done = std::move(done)](const Answer& a) {
                      if (!a.Ok()) LogFailure("realtime set", path, a);
                      if (done) done(a.Ok());
                  });
}

void HttpRealtimeDatabase::Update(const std::string& path, Json children, std::function<void(bool)> done) {
    server_->Call(protocol::RT_UPDATE, {{"path", path}, {"children", std::move(children)}},
                  [path, done = std::move(done)](const Answer& a) {
                      if (!a.Ok()) LogFailure("realtime update", path, a);
                      if (done) done(a.Ok());
                  });
}

struct HttpRealtimeDatabase::Transaction {
    std::string path;
    std::function<bool(Json&)> change;
    std::function<void(bool, const Json&)> done;
    int attempts = 0;
};

// `change` runs once per attempt, each time on a newly read value, so it must compute from its
// argument and tolerate being repeated.
void HttpRealtimeDatabase::RunTransaction(const std::string& path, std::function<bool(Json&)> change,
                                          std::function<void(bool, const Json&)> done) {
    auto t = std::make_shared<Transaction>();
    t->path = path;
    t->change = std::move(change);
    t->done = std::move(done);
    Attempt(std::move(t));
}

// One round: read, edit, compare, commit. A failed read ends the transaction at once; only a 409
// on the commit leads to another round.
void HttpRealtimeDatabase::Attempt(std::shared_ptr<Transaction> t) {
    ++t->attempts;
    server_->Call(
        protocol::RT_GET, {{"path", t->path}},
        [this, alive = std::weak_ptr<int>(alive_), t](const Answer& a) {
            if (!alive.lock()) return;
            if (!a.Ok() || !a.body.is_object()) {
                LogFailure("transaction read", t->path, a);
                if (t->done) t->done(false, Json());
                return;
            }
            const Json before = a.body.value("value", Json());
            Json after = before;
            if (!t->change || !t->change(after)) {
                if (t->done) t->done(false, before);
                return;
            }
            // Only what changed goes back, child by child when both are maps, so writers of other
            // children never conflict with this one.
            Json set = Json::object();
            Json remove = Json::array();
            // The comparison is one level deep. When {a:1, b:2} becomes {b:3, c:4}, `set` holds b
            // and c and `remove` holds a. A change inside a nested child sends that whole child. A
            // null value counts as an empty map, so creating the value sets each child.
            if (after.is_object() && (before.is_object() || before.is_null())) {
                for (auto it = after.begin(); it != after.end(); ++it) {
                    if (!before.is_object() || !before.contains(it.key()) || before[it.key()] != it.value())
                        set[it.key()] = it.value();
                }
                if (before.is_object())
                    for (auto it = before.begin(); it != before.end(); ++it)
                        if (!after.contains(it.key())) remove.push_back(it.key());
            } else if (after != before) {
                // Not two maps: the value is replaced or removed as a whole, so 5 turned into 6
                // makes one `set` entry holding 6.
                if (after.is_null())
                    remove.push_back("");
                else
                    set[""] = after;
            }
            if (set.empty() && remove.empty()) {
                if (t->done) t->done(true, before);
                return;
            }
            Json commit = {{"path", t->path},
                           {"set", std::move(set)},
                           {"remove", std::move(remove)},
                           {"versions", a.body.value("versions", Json::object())},
                           {"children", before.is_object() ? before.size() : 0}};
            server_->Call(protocol::RT_COMMIT, commit, [this, alive, t](const Answer& c) {
                if (!alive.lock()) return;
                // `attempts` already includes this round, so at most MAX_TRANSACTION_ATTEMPTS
                // rounds are made; were the limit 3, a third 409 would be reported as a failure.
                if (c.status == 409 && t->attempts < MAX_TRANSACTION_ATTEMPTS) {
                    Attempt(t);
                    return;
                }
                const bool ok = c.Ok() && c.body.is_object() && c.body.value("committed", false);
                if (!ok) LogFailure("transaction commit", t->path, c);
                if (t->done) t->done(ok, ok ? c.body.value("value", Json()) : Json());
            });
        });
}

// --- document database -----------------------------------------------------------------------

void HttpDocumentDatabase::Get(const std::string& path, std::function<void(bool, bool, const Json&)> done) {
    server_->Call(protocol::DOC_GET, {{"path", path}}, [path, done = std::move(done)](const Answer& a) {
        const bool ok = a.Ok() && a.body.is_object();
        if (!ok) LogFailure("document get", path, a);
        const bool exists = ok && a.body.value("exists", false);
        if (done) done(ok, exists, exists ? a.body.value("fields", Json::object()) : Json());
    });
}

// Shared by Set, Update and Delete. The route is kept as a bare pointer until the answer arrives,
// so it must be a string that outlives the request.
void HttpDocumentDatabase::Write(const char* route, Json body, std::function<void(bool)> done) {
    const std::string path = body.value("path", "");
    server_->Call(route, body, [route, path, done = std::move(done)](const Answer& a) {
        if (!a.Ok()) LogFailure(route, path, a);
        if (done) done(a.Ok());
    });
}

void HttpDocumentDatabase::Set(const std::string& path, Json fields, bool merge,
                               std::function<void(bool)> done) {
    Write(protocol::DOC_SET, {{"path", path}, {"fields", std::move(fields)}, {"merge", merge}},
          std::move(done));
}

void HttpDocumentDatabase::Update(const std::string& path, Json fieldPaths, std::function<void(bool)> done) {
    Write(protocol::DOC_UPDATE, {{"path", path}, {"fields", std::move(fieldPaths)}}, std::move(done));
}

void HttpDocumentDatabase::Delete(const std::string& path, std::function<void(bool)> done) {
    Write(protocol::DOC_DELETE, {{"path", path}}, std::move(done));
}

// On failure the callback gets false with an empty list, so callers must look at `ok` to tell that
// from an empty collection.
void HttpDocumentDatabase::ListLike(const char* route, Json body,
                                    std::function<void(bool, const std::vector<Document>&)> done) {
    const std::string path = body.value("path", "");
    server_->Call(route, body, [route, path, done = std::move(done)](const Answer& a) {
        const bool ok = a.Ok() && a.body.is_object();
        if (!ok) LogFailure(route, path, a);
        if (done) done(ok, ok ? Documents(a.body) : std::vector<Document>());
    });
}

void HttpDocumentDatabase::List(const std::string& path,
                                std::function<void(bool, const std::vector<Document>&)> done) {
    ListLike(protocol::DOC_LIST, {{"path", path}}, std::move(done));
}

void HttpDocumentDatabase::Query(const std::string& path, const std::string& field, const Json& value,
                                 std::function<void(bool, const std::vector<Document>&)> done) {
    ListLike(protocol::DOC_QUERY, {{"path", path}, {"field", field}, {"equals", value}}, std::move(done));
}

void HttpDocumentDatabase::Add(const std::string& path, Json fields,
                               std::function<void(bool, const std::string&)> done) {
    server_->Call(protocol::DOC_ADD, {{"path", path}, {"fields", std::move(fields)}},
                  [path, done = std::move(done)](const Answer& a) {
                      // The id comes from the server, so an answer that brings none counts as a
                      // failure even with a good status.
                      const bool ok = a.Ok() && a.body.is_object() && a.body.value("id", "") != "";
                      if (!ok) LogFailure("document add", path, a);
                      if (done) done(ok, ok ? a.body["id"].get<std::string>() : std::string());
                  });
}

// --- analytics -------------------------------------------------------------------------------

HttpAnalytics::HttpAnalytics(std::shared_ptr<ServerConnection> server,
                             std::function<std::int64_t()> nowMillis)
    : server_(std::move(server)), now_(std::move(nowMillis)) {}

// Stores the batch id and size with the events, so that a batch whose answer did not come can go
// out again under the same id in a later run. Text that is not valid UTF-8 gets replacement
// characters, since dump would otherwise throw.
void HttpAnalytics::Save() {
    Json kept = {{"events", Json::array()}, {"batch", batchId_}, {"batchSize", batchSize_}};
    for (const auto& e : pending_) kept["events"].push_back(e);
    Engine::Instance().Store().SetString(KEY_PENDING,
                                         kept.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void HttpAnalytics::LogEvent(const std::string& name, const AnalyticsParams& params) {
    if (!loaded_) {
        // Events an earlier run could not send go first.
        loaded_ = true;
        if (auto text = Engine::Instance().Store().GetString(KEY_PENDING); text && !text->empty()) {
            // Unreadable text yields a discarded value instead of an exception and is ignored. The
            // batch size is capped at the number of events present, because Flush indexes that
            // many.
            const Json kept = Json::parse(*text, nullptr, false);
            if (kept.is_object() && kept.contains("events") && kept["events"].is_array()) {
                for (const auto& e : kept["events"]) pending_.push_back(e);
                batchId_ = kept.value("batch", "");
                batchSize_ = std::min<std::size_t>(kept.value("batchSize", std::size_t{0}), pending_.size());
            }
        }
    }
    Json event = {{"name", name}, {"params", Json::array()}, {"time", now_ ? now_() : 0}};
    for (const auto& [key, value] : params) event["params"].push_back({key, value});
    pending_.push_back(std::move(event));
    while (pending_.size() > MAX_KEPT) {
        pending_.pop_front();  // the oldest go first when the server is unreachable for long
        // The batch is the front of the queue, so it shrinks with it: 3 becomes 2 after one drop,
        // and the answer then removes 2 events and not a third that was not sent.
        if (batchSize_ > 0) --batchSize_;
    }
    Save();
    Flush();
}

void HttpAnalytics::SetUserId(const std::string& userId) {
    // The server knows the user from the token; the id only goes to the log.
    spdlog::info("Analytics: user id {}", userId);
}

void HttpAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    properties_[name] = value;
    Flush();
}

// sending_ lets one batch out at a time. There is no timer: after a failure the events wait until
// LogEvent or SetUserProperty calls this again.
void HttpAnalytics::Flush() {
    if (sending_ || (pending_.empty() && properties_.empty())) return;
    sending_ = true;
    server_->EnsureAccount([this, alive = std::weak_ptr<int>(alive_)](bool ok) {
        if (!alive.lock()) return;
        if (!ok) {
            sending_ = false;
            return;
        }
        // A batch that failed keeps its id and size, so a retry carries the same events, less any
        // dropped by LogEvent, under the same id. Later events wait for the next batch.
        if (batchSize_ == 0 || batchId_.empty()) {
            static constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789";
            std::random_device device;
            std::mt19937_64 gen((std::uint64_t{device()} << 32) ^ device());
            // sizeof is 37 with the closing zero, so the highest index is 35, the digit 9.
            std::uniform_int_distribution<std::size_t> pick(0, sizeof(ALPHABET) - 2);
            batchId_.assign(16, ' ');
            for (char& c : batchId_) c = ALPHABET[pick(gen)];
            batchSize_ = std::min(pending_.size(), MAX_BATCH);
            Save();
        }
        Json body = {{"batch", batchId_}, {"events", Json::array()}, {"userProperties", Json::object()}};
        for (std::size_t i = 0; i < batchSize_; ++i) body["events"].push_back(pending_[i]);
        auto props = properties_;
        for (const auto& [k, v] : props) body["userProperties"][k] = v;
        server_->Call(protocol::ANALYTICS, body, [this, alive, props](const Answer& a) {
            if (!alive.lock()) return;
            sending_ = false;
            // A refusal such as 400 would come back on every retry and block the queue, so that
            // batch is dropped. After 401, 408, 429, a 5xx or no answer a later try may pass, so
            // the batch stays.
            if (a.Ok() || (a.status >= 400 && a.status < 500 && a.status != 401 && a.status != 408 &&
                           a.status != 429)) {
                // Stored, or refused for good: either way this batch is done.
                if (!a.Ok()) spdlog::warn("Analytics: the server refused a batch: {}", a.error);
                for (std::size_t i = 0; i < batchSize_ && !pending_.empty(); ++i) pending_.pop_front();
                // A property is forgotten only if it still has the value that was sent: "a"
                // changed to "b" during the transfer leaves "b" for a later batch.
                for (const auto& [k, v] : props)
                    if (auto it = properties_.find(k); it != properties_.end() && it->second == v)
                        properties_.erase(it);
                batchSize_ = 0;
                batchId_.clear();
                Save();
                if (!pending_.empty()) Flush();
            } else {
                spdlog::info("Analytics: a batch waits for the server: {}", a.error);
            }
        });
    });
}

// --- crash reports ---------------------------------------------------------------------------

void HttpCrashReports::SetUserId(const std::string& id) {
    // Kept locally whatever the server answers; a failed call is logged and not repeated.
    userId = id;
    server_->Call(protocol::CRASH_USER, {{"userId", id}}, [id](const Answer& a) {
        if (!a.Ok()) spdlog::info("Crash reports: user id {} not recorded: {}", id, a.error);
    });
}

}  // namespace eng
