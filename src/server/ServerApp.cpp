/*
 * Turns HTTP requests into calls on the account, realtime, document and settings objects, and
 * their results or exceptions into JSON answers. HttpServer hands a request to Handle, which
 * passes /v1/ paths to Serve; Serve finds the route, checks the token, parses the body and runs
 * the handler. Handlers return the text of a 200 answer and report trouble by throwing, so status
 * codes for failures are chosen in Serve. Construction has a fixed order: database, stores,
 * migration, routes, then the HTTP server. The route table is not changed after that, while the
 * settings text is shared between threads under its own mutex.
 */
#include "server/ServerApp.h"

#include <sodium.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <unordered_map>

#include "platform/services/ServerProtocol.h"
#include "server/Accounts.h"
#include "server/DocumentStore.h"
#include "server/HttpServer.h"
#include "server/RealtimeStore.h"
#include "server/Sql.h"
#include "server/Validation.h"

namespace srv {
namespace proto = eng::protocol;

namespace {

// Used for the connection pool and in ThreadCount, so the two defaults stay equal: with both
// options at 0 there are 16 connections and 16 threads.
constexpr int DEFAULT_DB_POOL = 16;
// Counted per event, not per batch: an event with 25 parameters passes, and one with 26 rejects
// the whole batch.
constexpr std::size_t MAX_EVENT_PARAMS = 25;
constexpr std::size_t MAX_USER_PROPERTIES = 25;

// Wall-clock time, in the same unit as the clients' event times, so client_time and received_at
// can be compared. It can jump when the system clock is set; SettingsFile measures its interval
// with steady_clock instead.
std::int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string ErrorBody(const std::string& message) {
    // The replace handler puts a substitute character in place of invalid UTF-8, where dump()
    // would throw by default. Serve calls this inside its catch blocks, and an exception thrown
    // there would escape Serve.
    return Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// The error answers the HTTP layer gives by itself.
std::string HttpErrorBody(int status) {
    // Statuses without a text of their own keep their number: 431 becomes "bad request (HTTP
    // 431)".
    return ErrorBody(status == 404   ? "no such route"
                     : status == 413 ? "request too large"
                     : status == 500 ? "internal error"
                                     : "bad request (HTTP " + std::to_string(status) + ")");
}

/// The operator's remote settings file, re-read when it changes (checked at most once a second).
class SettingsFile {
public:
    // An empty path means no settings file, and Text() then answers "{}". A path that is given
    // must load at start, or construction fails; later failures only keep the old values.
    explicit SettingsFile(std::string path) : path_(std::move(path)) {
        if (!path_.empty() && !Reload(true))
            throw std::runtime_error("cannot use --remote-settings " + path_);
    }

    std::string Text() {
        if (path_.empty()) return "{}";
        const auto now = std::chrono::steady_clock::now();
        {
            // The time is claimed under the lock before the file is looked at, so of many threads
            // arriving together one does the check and the others return the current text without
            // waiting for the disk. The lock must end before Reload, which takes the same
            // non-recursive mutex.
            std::lock_guard lock(mutex_);
            if (now - checked_ < std::chrono::seconds(1)) return text_;
            checked_ = now;
        }
        // The result is not needed: after a failed reload text_ still holds the last good values,
        // which are what gets returned.
        Reload(false);
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    // Answers true when text_ matches the file as it was last seen. Files are read and parsed
    // without the lock; the mutex is held just to compare the stamp and to store the new state, so
    // Text() is not held up by a slow disk.
    bool Reload(bool first) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) {
            if (first) spdlog::error("Remote settings file {} cannot be read", path_);
            return false;
        }
        // Taken before the file is read. If the file changes between the two steps, the older
        // stamp is stored with the newer text, and the next check sees a difference and reads
        // again; a stamp taken afterwards could hide that change.
        const auto stamp = std::pair<std::int64_t, std::int64_t>(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        {
            std::lock_guard lock(mutex_);
            // The size is compared too, which catches a second write within the same timestamp
            // when the length differs.
            if (!first && stamp == stamp_ && st.st_size == size_) return true;
        }
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // With exceptions turned off, bad JSON gives a discarded value, handled below together
        // with valid JSON that is not an object, such as a list.
        const Json parsed = Json::parse(text.str(), nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            spdlog::error("Remote settings file {} is not a JSON object; {}", path_,
                          first ? "not starting" : "keeping the values read before");
            return false;
        }
        std::lock_guard lock(mutex_);
        // Text, stamp and size change together under one lock, and only after a successful parse.
        // A rejected file leaves the old stamp in place, so it is tried again at later checks
        // until it parses.
        text_ = parsed.dump();
        stamp_ = stamp;
        size_ = st.st_size;
        if (!first) spdlog::info("Remote settings reloaded from {}", path_);
        return true;
    }

    std::string path_;
    std::mutex mutex_;
    std::string text_ = "{}";
    std::pair<std::int64_t, std::int64_t> stamp_{};
    std::int64_t size_ = -1;
    std::chrono::steady_clock::time_point checked_{};
};

// Lets the route map be searched with a string_view without building a std::string. This needs
// is_transparent here and the transparent std::equal_to<> in the map; the standard guarantees that
// equal text hashes alike as string and as string_view.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

std::pair<std::string, int> SplitHostPort(const std::string& listen) {
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0) throw std::runtime_error("--listen must be HOST:PORT");
    const std::string host = listen.substr(0, colon);
    // Stays -1 when stoi throws, for text that is no number or too large for an int, so those
    // cases and out-of-range ports end in the same error below. Port 0 is accepted.
    int port = -1;
    try {
        port = std::stoi(listen.substr(colon + 1));
    } catch (...) {
    }
    if (port < 0 || port > 65535) throw std::runtime_error("--listen has no valid port");
    return {host, port};
}

}  // namespace

struct ServerApp::Impl {
    /// A handler gets the caller's user id (empty for the open routes) and the parsed body, and
    /// answers the JSON text of a 200 answer.
    using Handler = std::function<std::string(const std::string& uid, const Json& body)>;
    struct Route {
        // A route requires a token unless it says otherwise. Handlers of open routes receive an
        // empty uid and must not use it as an identity.
        bool signedIn = true;
        Handler handler;
    };

    explicit Impl(const ServerOptions& o)
        : options(o),
          db(OpenDatabase(o.db, o.dbPool > 0 ? o.dbPool : DEFAULT_DB_POOL)),
          accounts(*db),
          realtime(*db, o.leaderboardCapacity),
          documents(*db),
          settings(o.remoteSettingsFile) {
        // The schema is brought up to date before the HTTP server exists, so no request can meet
        // old tables. The routes are filled before it for the same reason: Handle must never
        // search a table that is still being built.
        Migrate(*db);
        AddRoutes();
        const auto [host, port] = SplitHostPort(o.listen);
        HttpLimits limits;
        limits.maxBodyBytes = proto::MAX_REQUEST_BYTES;
        limits.idleSeconds = 10;
        limits.ioSeconds = 10;
        http = std::make_unique<HttpServer>(
            host, port, ThreadCount(o), limits, [this](HttpRequest& req) { return Handle(req); },
            HttpErrorBody);
    }

    /// Every thread runs requests, and a request mostly holds a database connection: as many
    /// threads as connections keep them busy, and no thread waits for one (8 threads more than
    /// connections cost about a quarter more CPU per request, in waits for a connection).
    static int ThreadCount(const ServerOptions& o) {
        if (o.threads > 0) return o.threads;
        // The floor of 4 applies only when the count is derived: a pool of 2 gives 4 threads,
        // while an explicit threads = 1 is kept as it is.
        return std::max(4, o.dbPool > 0 ? o.dbPool : DEFAULT_DB_POOL);
    }

    HttpReply Handle(HttpRequest& req) {
        HttpReply res;
        // Other methods get the same 404 as an unknown path, not a 405. For /v1/ paths the route
        // table does not look at the method, so GET and POST reach the same handler.
        if (req.method != "GET" && req.method != "POST") {
            res = {404, ErrorBody("no such route")};
        } else if (req.path.starts_with("/v1/")) {
            res = Serve(req);
        } else if (req.path == "/" && req.method == "GET") {
            res.body = R"({"service":"skyrally-server","ok":true})";
        } else {
            res = {404, ErrorBody("no such route")};
        }
        // Never the headers: they carry the token.
        spdlog::debug("{} {} -> {}", req.method, req.path, res.status);
        return res;
    }

    HttpReply Serve(HttpRequest& req) {
        auto answer = [](int status, std::string body) { return HttpReply{status, std::move(body)}; };
        try {
            // Searched by many threads without a lock, which is allowed because AddRoutes fills
            // the map once and nothing changes it afterwards. The match is on the exact path.
            auto it = routes.find(req.path);
            if (it == routes.end()) return answer(404, ErrorBody("no such route"));
            const Route& route = it->second;
            std::string uid;
            // Authentication comes before parsing, so a caller without a known token gets 401
            // whatever the body holds, and no work is spent on the body.
            if (route.signedIn) {
                auto who = accounts.Authenticate(std::string(req.authorization));
                if (!who) return answer(401, ErrorBody("sign in first: missing or unknown token"));
                uid = std::move(*who);
            }
            // A GET or an empty body becomes {}, so handlers can look up members without a special
            // case; a body sent along with a GET is ignored.
            const Json body = req.method == "GET" || req.body.empty() ? Json::object() : ParseBody(req.body);
            return answer(200, route.handler(uid, body));
        } catch (const ApiError& e) {
            return answer(e.status, ErrorBody(e.what()));
        } catch (const ConflictError&) {
            // A lost race in the database gets 409, the status a stale Commit also uses, so the
            // client can treat both as a signal to read again.
            return answer(409, ErrorBody("conflict: read again and retry"));
        } catch (const StorageError& e) {
            // The details go to the log only; the client gets a fixed text, as it does for the 500
            // below.
            spdlog::error("Storage failed on {}: {}", req.path, e.what());
            return answer(503, ErrorBody("storage unavailable"));
        } catch (const Json::exception& e) {
            // Reached when a handler asks a JSON value for a type it does not have. This clause
            // must stay above std::exception, its base class, or such requests would be answered
            // with 500.
            return answer(400, ErrorBody(std::string("bad JSON value: ") + e.what()));
        } catch (const std::exception& e) {
            spdlog::error("Request {} failed: {}", req.path, e.what());
            return answer(500, ErrorBody("internal error"));
        }
    }

    // The handlers capture this, which stays valid because ServerApp holds Impl through a
    // unique_ptr and Impl itself is not moved.
    void AddRoutes() {
        // Reports the newest schema version this build knows, without asking the database.
        routes[proto::HEALTH] = {false, [this](const std::string&, const Json&) {
                                     return Json{{"ok", true}, {"schema", SchemaVersion()}}.dump();
                                 }};
        // Open because a new player has no token yet; the token in this answer is what the other
        // routes ask for.
        routes[proto::SIGN_UP] = {false, [this](const std::string&, const Json&) {
                                      const NewAccount a = accounts.SignUp();
                                      return Json{{"userId", a.userId}, {"token", a.token}}.dump();
                                  }};
        // Serve has already checked the token by the time this runs, so the handler only tells the
        // caller which user id it belongs to.
        routes[proto::SIGN_IN] = {true, [](const std::string& uid, const Json&) {
                                      return Json{{"userId", uid}}.dump();
                                  }};

        routes[proto::RT_GET] = {true, [this](const std::string&, const Json& b) {
                                     return realtime.Get(ParsePath(Member(b, "path")));
                                 }};
        routes[proto::RT_SET] = {true, [this](const std::string& uid, const Json& b) {
                                     realtime.Set(uid, ParsePath(Member(b, "path")), Member(b, "value"));
                                     return std::string("{}");
                                 }};
        routes[proto::RT_UPDATE] = {true, [this](const std::string& uid, const Json& b) {
                                        realtime.Update(uid, ParsePath(Member(b, "path")),
                                                        Member(b, "children"));
                                        return std::string("{}");
                                    }};
        routes[proto::RT_COMMIT] = {true, [this](const std::string& uid, const Json& b) {
                                        std::optional<std::int64_t> children;
                                        // A missing or null count leaves the optional empty, so
                                        // Commit receives no count to compare. 3 is accepted,
                                        // while 3.0 and "3" are refused.
                                        if (auto it = b.find("children"); it != b.end() && !it->is_null()) {
                                            if (!it->is_number_integer())
                                                BadRequest("\"children\" is a count");
                                            children = it->get<std::int64_t>();
                                        }
                                        return realtime.Commit(uid, ParsePath(Member(b, "path")),
                                                               b.value("set", Json::object()),
                                                               b.value("remove", Json::array()),
                                                               b.value("versions", Json::object()), children);
                                    }};

        routes[proto::DOC_GET] = {true, [this](const std::string& uid, const Json& b) {
                                      return documents.Get(uid, ParsePath(Member(b, "path")));
                                  }};
        routes[proto::DOC_SET] = {true, [this](const std::string& uid, const Json& b) {
                                      // A missing member means false, but an explicit null is
                                      // returned as null and refused by the next check. The
                                      // reference keeps the temporary returned by value() alive to
                                      // the end of the handler.
                                      const Json& merge = b.value("merge", Json(false));
                                      if (!merge.is_boolean()) BadRequest("\"merge\" is true or false");
                                      documents.Set(uid, ParsePath(Member(b, "path")), Member(b, "fields"),
                                                    merge.get<bool>());
                                      return std::string("{}");
                                  }};
        routes[proto::DOC_UPDATE] = {true, [this](const std::string& uid, const Json& b) {
                                         documents.Update(uid, ParsePath(Member(b, "path")),
                                                          Member(b, "fields"));
                                         return std::string("{}");
                                     }};
        routes[proto::DOC_DELETE] = {true, [this](const std::string& uid, const Json& b) {
                                         documents.Delete(uid, ParsePath(Member(b, "path")));
                                         return std::string("{}");
                                     }};
        routes[proto::DOC_LIST] = {true, [this](const std::string&, const Json& b) {
                                       return documents.List(ParsePath(Member(b, "path")));
                                   }};
        routes[proto::DOC_QUERY] = {true, [this](const std::string&, const Json& b) {
                                        const Json& field = Member(b, "field");
                                        if (!field.is_string()) BadRequest("\"field\" is a field path");
                                        return documents.Query(ParsePath(Member(b, "path")),
                                                               field.get<std::string>(), Member(b, "equals"));
                                    }};
        routes[proto::DOC_ADD] = {true, [this](const std::string& uid, const Json& b) {
                                      const std::string id = documents.Add(uid, ParsePath(Member(b, "path")),
                                                                           Member(b, "fields"));
                                      return Json{{"id", id}}.dump();
                                  }};

        routes[proto::SETTINGS] = {true, [this](const std::string&, const Json&) { return settings.Text(); }};
        routes[proto::ANALYTICS] = {true, [this](const std::string& uid, const Json& b) {
                                        return Json{{"stored", StoreAnalytics(uid, b)}}.dump();
                                    }};
        routes[proto::CRASH_USER] = {
            true, [this](const std::string& uid, const Json& b) {
                const Json& id = Member(b, "userId");
                // The uid is converted to a JSON string for the comparison, so an id that is not a
                // string, such as a number, also counts as different and is refused.
                if (id != uid) Forbidden("crash reports carry the caller's own id");
                const std::int64_t now = NowMillis();
                db->Write([&](SqlSession& s) {
                    // ?2 is bound once and used twice: a first report sets first_seen and
                    // last_seen to the same time, and later ones move only last_seen.
                    s.Exec(
                        "INSERT INTO crash_users(user_id, first_seen, last_seen) "
                        "VALUES(?1, ?2, ?2) ON CONFLICT(user_id) DO UPDATE SET last_seen = "
                        "excluded.last_seen",
                        {uid, now});
                });
                return std::string("{}");
            }};
    }

    /// Stores a batch of events; a batch sent again (the client retries after a time-out) is
    /// stored once.
    int StoreAnalytics(const std::string& uid, const Json& b) {
        // Everything is checked and copied into rows before the transaction starts, so one bad
        // event or property rejects the batch with nothing stored, and no write connection is held
        // while checking.
        const Json& batchId = Member(b, "batch");
        if (!batchId.is_string() || !IsFieldName(batchId.get<std::string>()) ||
            batchId.get<std::string>().size() < 8)
            BadRequest("\"batch\" is an id of 8 or more letters and digits");
        const Json& events = b.value("events", Json::array());
        if (!events.is_array()) BadRequest("\"events\" is an array");
        if (events.size() > static_cast<std::size_t>(proto::MAX_ANALYTICS_BATCH))
            BadRequest("too many events in one batch");
        struct Row {
            std::string name;
            std::string params;
            std::int64_t time;
        };
        std::vector<Row> rows;
        for (const auto& e : events) {
            if (!e.is_object()) BadRequest("an event is an object");
            const Json& name = Member(e, "name");
            if (!name.is_string() || !IsFieldName(name.get<std::string>()) ||
                name.get<std::string>().size() > 64)
                BadRequest("an event name is letters, digits and '_'");
            Json params = e.value("params", Json::array());
            // Both forms are accepted, and the object form is turned into pairs so that one check
            // and one stored format serve both: {"level": "3"} becomes [["level", "3"]].
            if (params.is_object()) {
                Json pairs = Json::array();
                for (auto it = params.begin(); it != params.end(); ++it)
                    pairs.push_back({it.key(), it.value()});
                params = std::move(pairs);
            }
            if (!params.is_array() || params.size() > MAX_EVENT_PARAMS)
                BadRequest("\"params\" is a short list of pairs");
            for (const auto& p : params) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() ||
                    !IsFieldName(p[0].get<std::string>()) || !IsShortText(p[1]))
                    BadRequest("a parameter is a [name, text] pair");
            }
            // An event without a time is given 0, which then goes through the same check as a sent
            // value.
            const Json& time = e.value("time", Json(0));
            if (!IsTime(time)) BadRequest("\"time\" is milliseconds since 1970");
            rows.push_back(Row{name.get<std::string>(), params.dump(), time.get<std::int64_t>()});
        }
        const Json& props = b.value("userProperties", Json::object());
        if (!props.is_object() || props.size() > MAX_USER_PROPERTIES)
            BadRequest("\"userProperties\" is a short map");
        for (auto it = props.begin(); it != props.end(); ++it)
            if (!IsFieldName(it.key()) || !IsShortText(it.value()))
                BadRequest("a user property is a name and a text");

        // The uid prefix keeps players apart: two clients that pick the same batch id get
        // different keys, such as "u1:abcd1234" and "u2:abcd1234".
        const std::string batch = uid + ':' + batchId.get<std::string>();
        const std::int64_t now = NowMillis();
        int stored = 0;
        db->Write([&](SqlSession& s) {
            // The check and the inserts share one transaction, so a batch is stored whole or not
            // at all, and finding one row proves that all were stored. A repeat returns here,
            // leaving stored at 0 and skipping the properties, so a late retry does not put back
            // older values.
            if (!s.Exec("SELECT 1 FROM analytics_events WHERE batch = ?1 LIMIT 1", {batch}).rows.empty())
                return;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                s.Exec(
                    "INSERT INTO analytics_events(user_id, batch, seq, name, params, client_time, "
                    "received_at) "
                    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                    {uid, batch, static_cast<std::int64_t>(i), rows[i].name, rows[i].params, rows[i].time,
                     now});
                ++stored;
            }
            for (auto it = props.begin(); it != props.end(); ++it)
                s.Exec(
                    "INSERT INTO user_properties(user_id, name, value, updated_at) VALUES(?1, ?2, ?3, ?4) "
                    "ON CONFLICT(user_id, name) DO UPDATE SET value = excluded.value, updated_at = "
                    "excluded.updated_at",
                    {uid, it.key(), it.value().get<std::string>(), now});
        });
        return stored;
    }

    ServerOptions options;
    // Members are built in the order declared, and the stores below are given *db, so db must stay
    // above them. It is also destroyed after them.
    std::unique_ptr<Database> db;
    Accounts accounts;
    RealtimeStore realtime;
    DocumentStore documents;
    SettingsFile settings;
    /// Found by the path as it arrives, without a copy of it.
    std::unordered_map<std::string, Route, StringHash, std::equal_to<>> routes;
    // Declared last so that it is destroyed first, while the routes and stores its handler uses
    // still exist.
    std::unique_ptr<HttpServer> http;
};

ServerApp::ServerApp(const ServerOptions& options) {
    // A negative result is the only failure; 1 means the library was already initialised, so a
    // second ServerApp in one process is fine. This runs before Impl builds anything that may need
    // libsodium.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    impl_ = std::make_unique<Impl>(options);
}

// Defined here, where Impl is complete: the unique_ptr cannot delete the type that the header only
// declares.
ServerApp::~ServerApp() = default;

int ServerApp::Port() const {
    // Asks the HTTP server and not the options, since listen may hold port 0.
    return impl_->http->Port();
}

bool ServerApp::Run() {
    impl_->http->Run();
    return true;
}

void ServerApp::Stop() {
    impl_->http->Stop();
}

}  // namespace srv
