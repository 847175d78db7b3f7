/*
 * Keeps a realtime tree and a set of documents in SQLite, each behind calls that answer through
 * callbacks. The work is done at once on the calling thread; only the answer is posted to the main
 * thread, and it is dropped if the database has gone by then. The realtime side holds its whole
 * tree in memory and rewrites one row after a change, undoing the change if the write fails. The
 * document side holds no copy: it reads and writes one row per document, keyed by its normalised
 * path. Calls check for offline services before they touch the data.
 */
#include "platform/services/Databases.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <random>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/services/JsonTree.h"
#include "platform/services/OnlineServices.h"

namespace eng {
namespace {

using tree::DeepMerge;
using tree::Find;
using tree::Put;

// Joins only the first `count` segments, so a count one short of the size gives the parent:
// {"users","ann"} with 1 gives "users".
std::string Join(const std::vector<std::string>& segments, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += '/';
        out += segments[i];
    }
    return out;
}

/// While the services are offline every call fails, as it would with the network gone; the data
/// stays as it was.
bool Unreachable() {
    return Engine::Instance().Services().IsOffline();
}

// The queued task holds only a weak reference to the owner's token. Once the owner is destroyed
// the lock fails and `fn` is skipped, so a callback cannot run on behalf of a dead database.
void Post(const std::shared_ptr<int>& alive, std::function<void()> fn) {
    Engine::Instance().MainThread().Post([alive = std::weak_ptr<int>(alive), fn = std::move(fn)] {
        if (alive.lock() && fn) fn();
    });
}

}  // namespace

// Empty segments are dropped, so leading, trailing and doubled slashes do not matter: "/a//b/"
// gives {"a","b"}, and an empty path gives no segments.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > start) out.push_back(path.substr(start, stop - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// --- document database defaults ----------------------------------------------------------

void DocumentDatabase::Query(const std::string& path, const std::string& field, const Json& value,
                             std::function<void(bool, const std::vector<Document>&)> done) {
    // Filters the full listing in memory, so the cost grows with the collection. A document that
    // lacks the field never matches, even when `value` is null.
    List(path, [parts = tree::SplitFieldPath(field), value, done = std::move(done)](
                   bool ok, const std::vector<Document>& docs) {
        std::vector<Document> matching;
        for (const auto& doc : docs) {
            const Json* v = tree::Find(doc.second, parts);
            if (v && *v == value) matching.push_back(doc);
        }
        if (done) done(ok, matching);
    });
}

void DocumentDatabase::Add(const std::string& path, Json fields,
                           std::function<void(bool, const std::string&)> done) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Not the engine's seeded source: ids must differ between devices sharing a database.
    std::random_device device;
    std::mt19937_64 gen((std::uint64_t{device()} << 32) ^ device());
    // The array holds 62 characters and a terminating zero, 63 bytes in all. The bounds are
    // inclusive, so 63 - 2 = 61 is the last usable index.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(ALPHABET) - 2);
    std::string id(20, ' ');
    for (char& c : id) c = ALPHABET[pick(gen)];
    Set(path + "/" + id, std::move(fields), false, [id, done = std::move(done)](bool ok) {
        if (done) done(ok, ok ? id : std::string());
    });
}

// --- ServiceDb -------------------------------------------------------------------------------

ServiceDb::ServiceDb(const std::filesystem::path& file) {
    // An empty path skips straight to the in-memory database below, without an error in the log.
    if (!file.empty()) {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                SQLITE_OK &&
            Exec("PRAGMA journal_mode = WAL") && Exec("PRAGMA synchronous = NORMAL")) {
            // A statement that meets another connection's lock retries for up to 2000 ms before it
            // fails as busy.
            sqlite3_busy_timeout(db_, 2000);
            return;
        }
        spdlog::error("Services: cannot use '{}' ({}); keeping this service's data in memory for the run",
                      file.string(), db_ ? sqlite3_errmsg(db_) : "cannot open");
        // A failed open can still leave a handle, which has to be closed. The error text belongs
        // to that handle, so it is logged first.
        sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3_open(":memory:", &db_);
}

ServiceDb::~ServiceDb() {
    // SQLite refuses to close a connection that still has unfinalized statements, so each function
    // that prepares one here must finalize it on every way out.
    if (db_) sqlite3_close(db_);
}

bool ServiceDb::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    spdlog::error("Services: database error: {}", err ? err : "?");
    // The message is allocated by SQLite and must go back through its own free function, which
    // accepts null.
    sqlite3_free(err);
    return false;
}

// --- realtime database -----------------------------------------------------------------------

EmbeddedRealtimeDatabase::EmbeddedRealtimeDatabase(const std::filesystem::path& file) : db_(file) {
    // The CHECK limits the table to a single row with id 1, which holds the whole tree as JSON
    // text.
    db_.Exec(
        "CREATE TABLE IF NOT EXISTS realtime(id INTEGER PRIMARY KEY CHECK (id = 1), tree TEXT NOT NULL)");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_.Handle(), "SELECT tree FROM realtime WHERE id = 1", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // With exceptions turned off, bad text gives a discarded value, which is not an object.
        // The test below therefore turns away both broken JSON and valid JSON of another kind,
        // such as a bare number. A new file has no row, so this block is skipped and nothing is
        // logged.
        Json parsed = Json::parse(text ? text : "", nullptr, false);
        if (parsed.is_object())
            tree_ = std::move(parsed);
        else
            spdlog::error("Realtime database: the stored tree does not parse; starting empty");
    }
    sqlite3_finalize(stmt);
}

EmbeddedRealtimeDatabase::~EmbeddedRealtimeDatabase() = default;

// Writes the complete tree, however small the change, so the cost follows the size of the tree.
// Callers change tree_ first and must put it back when this returns false.
bool EmbeddedRealtimeDatabase::Save() {
    sqlite3_stmt* stmt = nullptr;
    const std::string text = tree_.dump(-1, ' ', false, Json::error_handler_t::replace);
    bool ok = sqlite3_prepare_v2(db_.Handle(), "INSERT OR REPLACE INTO realtime(id, tree) VALUES(1, ?1)", -1,
                                 &stmt, nullptr) == SQLITE_OK;
    // Each step runs only if the one before succeeded, so a statement that failed to prepare is
    // never bound or stepped. Finalizing it below is harmless, as it is then null.
    ok = ok && sqlite3_bind_text(stmt, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
                   SQLITE_OK;
    ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) spdlog::error("Realtime database: write failed: {}", sqlite3_errmsg(db_.Handle()));
    sqlite3_finalize(stmt);
    return ok;
}

void EmbeddedRealtimeDatabase::Answer(std::function<void()> fn) {
    Post(alive_, std::move(fn));
}

void EmbeddedRealtimeDatabase::Get(const std::string& path, std::function<void(bool, const Json&)> done) {
    if (Unreachable()) {
        Answer([done = std::move(done)] {
            if (done) done(false, Json());
        });
        return;
    }
    const Json* node = Find(tree_, SplitPath(path));
    // The value is copied now, so the callback sees the tree as it was at the call, even if a Set
    // runs before the answer is delivered. A missing node is a success with a null value, not a
    // failure.
    Answer([done = std::move(done), value = node ? *node : Json()] {
        if (done) done(true, value);
    });
}

void EmbeddedRealtimeDatabase::Set(const std::string& path, Json value, std::function<void(bool)> done) {
    if (Unreachable()) {
        Answer([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    // A full copy taken before the change lets a failed save be undone, so memory does not run
    // ahead of what is stored.
    Json before = tree_;
    Put(tree_, SplitPath(path), std::move(value));
    const bool ok = Save();
    if (!ok) tree_ = std::move(before);
    Answer([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void EmbeddedRealtimeDatabase::Update(const std::string& path, Json children,
                                      std::function<void(bool)> done) {
    if (Unreachable()) {
        Answer([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    bool ok = children.is_object();
    if (ok) {
        Json before = tree_;
        const auto base = SplitPath(path);
        for (auto it = children.begin(); it != children.end(); ++it) {
            auto segments = base;
            // A key may itself be a path and reach several levels down: base "users/ann" with key
            // "stats/wins" writes to users/ann/stats/wins. Siblings that are not named stay as
            // they are.
            for (auto& s : SplitPath(it.key())) segments.push_back(std::move(s));
            Put(tree_, segments, it.value());
        }
        // One save covers all the children, so they are kept together or rolled back together.
        ok = Save();
        if (!ok) tree_ = std::move(before);
    } else {
        spdlog::error("Realtime database: Update of '{}' needs an object of children", path);
    }
    Answer([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void EmbeddedRealtimeDatabase::RunTransaction(const std::string& path, std::function<bool(Json&)> change,
                                              std::function<void(bool, const Json&)> done) {
    if (Unreachable()) {
        Answer([done = std::move(done)] {
            if (done) done(false, Json());
        });
        return;
    }
    const auto segments = SplitPath(path);
    const Json* node = Find(tree_, segments);
    Json value = node ? *node : Json();
    // `change` runs right here, before this function returns, and edits a copy. If it returns
    // false, or is empty, the tree is left untouched and nothing is written.
    bool committed = change && change(value);
    if (committed) {
        Json before = tree_;
        Put(tree_, segments, value);
        committed = Save();
        if (!committed) tree_ = std::move(before);
    }
    // Looked up afresh, because Put or the rollback may have invalidated the earlier pointer. The
    // callback thus gets the new value after a commit, and the unchanged one after a refusal or a
    // failed write.
    const Json* now = Find(tree_, segments);
    Answer([done = std::move(done), committed, result = now ? *now : Json()] {
        if (done) done(committed, result);
    });
}

// --- document database -----------------------------------------------------------------------

EmbeddedDocumentDatabase::EmbeddedDocumentDatabase(const std::filesystem::path& file) : db_(file) {
    db_.Exec(
        "CREATE TABLE IF NOT EXISTS documents(path TEXT PRIMARY KEY NOT NULL, parent TEXT NOT NULL, "
        "id TEXT NOT NULL, fields TEXT NOT NULL) WITHOUT ROWID");
    // List selects by parent and sorts by id; this index serves both, so a listing needs neither a
    // full scan nor a separate sort.
    db_.Exec("CREATE INDEX IF NOT EXISTS documents_parent ON documents(parent, id)");
}

EmbeddedDocumentDatabase::~EmbeddedDocumentDatabase() = default;

void EmbeddedDocumentDatabase::Answer(std::function<void()> fn) {
    Post(alive_, std::move(fn));
}

namespace {
/// Normalised document path, or empty when `path` does not name a document.
std::string DocumentPath(const std::string& path, std::vector<std::string>& segments) {
    segments = SplitPath(path);
    // Collections and documents alternate along a path, so a document has an even number of
    // segments: "users/ann" passes, while "users" and "users/ann/items" do not.
    if (segments.empty() || segments.size() % 2 != 0) {
        spdlog::error("Document database: '{}' is not a document path", path);
        return {};
    }
    // Rejoining the segments gives one spelling per document: "/users//ann/" and "users/ann" reach
    // the same row.
    return Join(segments, segments.size());
}
}  // namespace

// Null means there is no such document or the path is not valid; callers use that to tell a
// missing document from an empty one, which is an object.
Json EmbeddedDocumentDatabase::Read(const std::string& path) const {
    std::vector<std::string> segments;
    const std::string p = DocumentPath(path, segments);
    if (p.empty()) return Json();
    sqlite3_stmt* stmt = nullptr;
    Json out;
    if (sqlite3_prepare_v2(db_.Handle(), "SELECT fields FROM documents WHERE path = ?1", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, p.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = Json::parse(text ? text : "", nullptr, false);
            // A row whose text does not parse still counts as an existing document, only without
            // fields.
            if (out.is_discarded()) out = Json::object();
        }
    }
    sqlite3_finalize(stmt);
    return out;
}

bool EmbeddedDocumentDatabase::Write(const std::string& path, const Json& fields) {
    std::vector<std::string> segments;
    const std::string p = DocumentPath(path, segments);
    if (p.empty()) return false;
    // For "users/ann/items/x" the parent is "users/ann/items" and the id is "x". List finds
    // documents by this parent, so it has to be built from the same normalised segments as the
    // key.
    const std::string parent = Join(segments, segments.size() - 1);
    // Text that is not UTF-8 gets replacement characters; the default handler would throw.
    const std::string text = fields.dump(-1, ' ', false, Json::error_handler_t::replace);
    sqlite3_stmt* stmt = nullptr;
    bool ok =
        sqlite3_prepare_v2(
            db_.Handle(), "INSERT OR REPLACE INTO documents(path, parent, id, fields) VALUES(?1, ?2, ?3, ?4)",
            -1, &stmt, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(stmt, 1, p.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, parent.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, segments.back().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (!ok) spdlog::error("Document database: write of '{}' failed: {}", path, sqlite3_errmsg(db_.Handle()));
    sqlite3_finalize(stmt);
    return ok;
}

void EmbeddedDocumentDatabase::Get(const std::string& path,
                                   std::function<void(bool, bool, const Json&)> done) {
    if (Unreachable()) {
        Answer([done = std::move(done)] {
            if (done) done(false, false, Json());
        });
        return;
    }
    std::vector<std::string> segments;
    const bool valid = !DocumentPath(path, segments).empty();
    // Read checks the path again and would log a second error, so it is skipped for an invalid
    // one.
    Json fields = valid ? Read(path) : Json();
    Answer([done = std::move(done), valid, fields = std::move(fields)] {
        // The first flag tells whether the request could be answered, the second whether the
        // document exists. A missing document gives true, false and null.
        if (done) done(valid, !fields.is_null(), fields);
    });
}

void EmbeddedDocumentDatabase::Set(const std::string& path, Json fields, bool merge,
                                   std::function<void(bool)> done) {
    if (Unreachable()) {
        Answer([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    bool ok = fields.is_object();
    if (ok) {
        // Merging starts from the stored fields and lays the new ones over them. If there is no
        // document yet, or without `merge`, the given fields become the whole document.
        if (merge) {
            Json existing = Read(path);
            if (existing.is_object()) {
                DeepMerge(existing, fields);
                fields = std::move(existing);
            }
        }
        ok = Write(path, fields);
    } else {
        spdlog::error("Document database: '{}' must be written as an object of fields", path);
    }
    Answer([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void EmbeddedDocumentDatabase::Update(const std::string& path, Json fieldPaths,
                                      std::function<void(bool)> done) {
    if (Unreachable()) {
        Answer([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    Json existing = Read(path);
    // Unlike Set, this does not create a document: a missing one makes the call fail.
    bool ok = existing.is_object() && fieldPaths.is_object();
    if (!existing.is_object()) spdlog::warn("Document database: Update of '{}': no such document", path);
    if (ok) {
        for (auto it = fieldPaths.begin(); it != fieldPaths.end(); ++it) {
            // The edits gather in the copy that was read and are written once, so a failed write
            // leaves the stored document with none of them.
            tree::SetFieldPath(existing, tree::SplitFieldPath(it.key()), it.value());
        }
        ok = Write(path, existing);
    }
    Answer([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void EmbeddedDocumentDatabase::Delete(const std::string& path, std::function<void(bool)> done) {
    if (Unreachable()) {
        Answer([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    std::vector<std::string> segments;
    const std::string p = DocumentPath(path, segments);
    bool ok = !p.empty();
    if (ok) {
        sqlite3_stmt* stmt = nullptr;
        ok = sqlite3_prepare_v2(db_.Handle(), "DELETE FROM documents WHERE path = ?1", -1, &stmt, nullptr) ==
             SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(stmt, 1, p.c_str(), -1, SQLITE_TRANSIENT);
            // Deleting a row that is not there also ends in SQLITE_DONE, so removing a missing
            // document succeeds. Only the exact path is matched: deleting "users/ann" leaves
            // "users/ann/items/x" in place.
            ok = sqlite3_step(stmt) == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
    }
    Answer([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void EmbeddedDocumentDatabase::Add(const std::string& path, Json fields,
                                   std::function<void(bool, const std::string&)> done) {
    const auto seed = Engine::Instance().Services().Config().userIdSeed;
    if (!seed) {
        DocumentDatabase::Add(path, std::move(fields), std::move(done));
        return;
    }
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Made on first use and then kept, so successive calls continue one repeatable sequence.
    // LocalAuthService seeds its user id generator with the same number unmixed; the XOR gives
    // this one a different starting state.
    if (!seededIds_) seededIds_.emplace(*seed ^ 0xD0C5EED5ULL);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(ALPHABET) - 2);
    std::string id(20, ' ');
    do {
        // A seeded run on an existing file draws the same ids again, and Set would replace the
        // documents stored under them. Drawing until the id is free prevents that. An invalid path
        // reads as null, so the loop still ends and Set reports the failure.
        for (char& c : id) c = ALPHABET[pick(*seededIds_)];
    } while (Read(path + "/" + id).is_object());
    Set(path + "/" + id, std::move(fields), false, [id, done = std::move(done)](bool ok) {
        if (done) done(ok, ok ? id : std::string());
    });
}

void EmbeddedDocumentDatabase::List(const std::string& path,
                                    std::function<void(bool, const std::vector<Document>&)> done) {
    if (Unreachable()) {
        Answer([done = std::move(done)] {
            if (done) done(false, {});
        });
        return;
    }
    const auto segments = SplitPath(path);
    // A collection path has an odd number of segments, such as "users" or "users/ann/items". The
    // parent must match exactly, so documents nested deeper are not listed, and a collection
    // without documents gives an empty list.
    bool ok = segments.size() % 2 == 1;
    std::vector<Document> docs;
    if (ok) {
        const std::string parent = Join(segments, segments.size());
        sqlite3_stmt* stmt = nullptr;
        ok =
            sqlite3_prepare_v2(db_.Handle(), "SELECT id, fields FROM documents WHERE parent = ?1 ORDER BY id",
                               -1, &stmt, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(stmt, 1, parent.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                Json fields = Json::parse(text ? text : "", nullptr, false);
                // The column pointers stay valid only until the next step, so the id and fields
                // are copied out for each row. Unparsable fields become an empty object, as in
                // Read.
                docs.emplace_back(id ? id : "", fields.is_discarded() ? Json::object() : std::move(fields));
            }
        }
        sqlite3_finalize(stmt);
    } else {
        spdlog::error("Document database: '{}' is not a collection path", path);
    }
    Answer([done = std::move(done), ok, docs = std::move(docs)] {
        if (done) done(ok, docs);
    });
}

}  // namespace eng
