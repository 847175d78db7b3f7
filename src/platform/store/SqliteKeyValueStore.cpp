/*
 * Keeps typed values in one SQLite table through three prepared statements that reads, writes and
 * deletes share. The constructor tries in turn the file itself, an in-memory copy of a file that
 * can only be read, a fresh file once the old one is moved aside, and last an empty store in
 * memory. Each route that succeeds leaves db_ open and the statements prepared, so getters and
 * setters need not know which one it was. Failed reads and writes are logged and not told to the
 * caller.
 */
#include "platform/store/SqliteKeyValueStore.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace eng {
namespace {

// Marks a database as ours, so some other program's file is never taken for a store ("SkyR").
constexpr int APPLICATION_ID = 0x536B7952;
// The kind column holds the numbers of the Kind enum, so changing those would make existing files
// read wrongly. The value column has no declared type and takes all three.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Fields run from year down to second at fixed width, so names made from it sort by time, and
// there is no colon to trouble a file name.
std::string UtcStamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

/// Runs a query that yields one value (a pragma) and returns it as text; nullopt on error.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, std::string& why) {
    // Starts as null because the finalize below also runs when preparing failed, and SQLite
    // ignores a null statement.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::optional<std::string> out;
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
    } else if (rc == SQLITE_DONE) {
        out = "";
    } else {
        // Serves a failed prepare and a failed step alike; read before finalize, while the message
        // still belongs to this query.
        why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return out;
}

/// Whether this process may write `path` (a file or a folder).
bool Writable(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

/// A path as the path part of an SQLite "file:" address.
std::string UriPath(const std::filesystem::path& path) {
    std::string out;
    for (const char c : path.string()) {
        // These three would change how the address is read: an escape, the start of the
        // parameters, a fragment. A folder named a#1 becomes a%231.
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// One stored value as Read found it; kind tells which of the other fields was filled, the rest
// keep their defaults.
struct SqliteKeyValueStore::Row {
    Kind kind = Kind::Int;
    std::int64_t i = 0;
    double f = 0.0;
    std::string s;
};

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

    // A store that can be read but not written is the player's progress, not a broken file. Its
    // folder counts too: SQLite keeps its journal beside the file.
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    // Tried before the normal open so that a good read-only store is not taken for a broken one.
    // If the copy cannot be made, the normal route below decides.
    if (std::filesystem::exists(file_, ec) && !(Writable(file_) && Writable(folder)) && OpenReadOnlyCopy())
        return;
    std::string why;
    if (OpenAndCheck(why)) {
        if (!sqlite3_db_readonly(db_, "main")) return;
        // SQLite fell back to reading a file it may not write.
        if (OpenReadOnlyCopy()) return;
        why = "the file cannot be written";
    } else if (OpenReadOnlyCopy()) {
        return;
    }
    // Reached when the file can be neither used nor copied. movedAside_ is set only if the rename
    // worked, so it tells whether the path is free for a fresh store.
    MoveAside(why);
    if (!movedAside_) {
        persistent_ = false;
    } else if (std::string again; OpenAndCheck(again)) {
        return;
    } else {
        spdlog::error("Local store: cannot create a fresh store at '{}' ({})", file_.string(), again);
        persistent_ = false;
    }

    // Last resort: the run goes on with a store that forgets everything at exit.
    Close();
    spdlog::error("Local store: keeping values in memory only for this run; nothing will be saved");
    saveWarning_ = "Progress cannot be saved: " + file_.string() + " cannot be used";
    // The order matters: Prepare needs the table, and the table needs the open database. The first
    // failure stops the chain.
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, CREATE_TABLE, nullptr, nullptr, nullptr) != SQLITE_OK || !Prepare()) {
        spdlog::critical("Local store: even the in-memory store failed: {}", db_ ? sqlite3_errmsg(db_) : "?");
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    Close();
}

// May be called repeatedly, since the pointers are cleared and SQLite ignores a null statement.
// Statements go first because sqlite3_close refuses a connection that still has some.
void SqliteKeyValueStore::Close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = upsert_ = delete_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// On failure the reason goes into why, for the log. db_ may still be open then; the constructor's
// next steps close it before the file is moved or replaced.
bool SqliteKeyValueStore::OpenAndCheck(std::string& why) {
    Close();
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it carries the fuller
        // message and still has to be closed.
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);

    bool empty = false;
    if (!CheckIsStore(why, empty)) return false;
    if (empty) {
        // A new (or empty) file: make the store.
        char* err = nullptr;
        // Table and id go in together: a kill halfway leaves a file that still counts as empty
        // next time, whereas a table without the id would be refused as foreign.
        const std::string sql = std::string("BEGIN; ") + CREATE_TABLE +
                                "; PRAGMA application_id = " + std::to_string(APPLICATION_ID) + "; COMMIT;";
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            why = err ? err : "cannot create the table";
            sqlite3_free(err);
            return false;
        }
    }

    // WAL keeps readers cheap; NORMAL sync is enough to survive a killed process.
    Exec("PRAGMA journal_mode = WAL", "journal mode");
    Exec("PRAGMA synchronous = NORMAL", "sync mode");
    // Comes after the table is made, because preparing looks up its columns; a file with the right
    // id but no proper kv table fails here.
    if (!Prepare()) {
        why = std::string("the store's table is damaged: ") + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

// Judges by content and changes nothing, so the read-only route can use it as well.
bool SqliteKeyValueStore::CheckIsStore(std::string& why, bool& empty) {
    // quick_check reads every page: a torn or foreign file fails here rather than on a later write.
    auto check = QueryText(db_, "PRAGMA quick_check", why);
    if (!check) return false;
    if (*check != "ok") {
        why = "integrity check failed: " + *check;
        return false;
    }
    auto appId = QueryText(db_, "PRAGMA application_id", why);
    auto tables = QueryText(db_, "SELECT count(*) FROM sqlite_master", why);
    if (!appId || !tables) return false;
    // Both must be zero: id 0 with 3 tables is another program's database and is refused below,
    // while an id of ours passes whatever the table count.
    empty = *appId == "0" && *tables == "0";
    if (!empty && *appId != std::to_string(APPLICATION_ID)) {
        why = "not a Skyrally store (application id " + *appId + ", " + *tables + " tables)";
        return false;
    }
    return true;
}

// Opens the file without write access, checks it, then copies it into a memory database that
// becomes db_. persistent_, readOnly_ and saveWarning_ change only once the copy is ready, so a
// false return leaves them alone.
bool SqliteKeyValueStore::OpenReadOnlyCopy() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) return false;
    // "immutable" reads a store in WAL mode whose folder allows no -shm file; the run is the only
    // reader that matters and nobody may write there anyway.
    bool found = false;
    bool empty = false;
    std::string why;
    // The plain read-only mode goes first, since immutable makes SQLite skip locking and the watch
    // for changes by others.
    for (const char* mode : {"mode=ro", "immutable=1"}) {
        Close();
        const std::string uri = "file:" + UriPath(file_) + "?" + mode;
        if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                SQLITE_OK &&
            CheckIsStore(why, empty)) {
            found = true;
            break;
        }
    }
    if (!found) {
        Close();
        return false;
    }

    sqlite3* memory = nullptr;
    int rc = sqlite3_open(":memory:", &memory);
    if (rc == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(memory, "main", db_, "main");
        // A step of -1 copies all pages at once, and a whole copy answers SQLITE_DONE, not
        // SQLITE_OK. That is why the test below also catches a failed open of the memory database.
        rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(memory);
        sqlite3_backup_finish(copy);
    }
    // Lets go of the file before the copy takes its place; from here on writes can only land in
    // memory.
    Close();
    db_ = memory;
    // An empty file is copied as an empty database, so the table has to be made before the
    // statements can be prepared.
    if (rc != SQLITE_DONE ||
        (empty && sqlite3_exec(db_, CREATE_TABLE, nullptr, nullptr, nullptr) != SQLITE_OK) || !Prepare()) {
        spdlog::warn("Local store: cannot copy the read-only store '{}' into memory: {}", file_.string(),
                     db_ ? sqlite3_errmsg(db_) : "?");
        Close();
        return false;
    }
    persistent_ = false;
    readOnly_ = true;
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    // Names what stands in the way, the file before its folder: with both read-only, the file is
    // named.
    if (!Writable(file_))
        saveWarning_ = "Progress cannot be saved: " + file_.string() + " is read-only";
    else if (!Writable(folder))
        saveWarning_ = "Progress cannot be saved: " + folder.string() + " is read-only";
    else  // writable as far as the system says, yet SQLite could not write it (locked, say)
        saveWarning_ = "Progress cannot be saved: " + file_.string() + " cannot be written";
    spdlog::info("Local store: '{}' cannot be written; the run plays on a copy in memory", file_.string());
    return true;
}

void SqliteKeyValueStore::BeginTransaction() {
    // IMMEDIATE takes the write lock now, so a wait for another process happens here and not at
    // the first write of the group.
    if (db_) Exec("BEGIN IMMEDIATE", "starting a transaction");
}

void SqliteKeyValueStore::CommitTransaction() {
    // A failed write may already have ended the transaction; then there is nothing to commit.
    if (!db_ || sqlite3_get_autocommit(db_)) return;
    char* err = nullptr;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &err) != SQLITE_OK) {
        spdlog::error("Local store: a group of writes could not be saved ({}); none of them is kept",
                      err ? err : "?");
        sqlite3_free(err);
        // A failed COMMIT can leave the transaction open; later writes would then join it instead
        // of being saved one by one.
        Exec("ROLLBACK", "rolling back");
    }
}

void SqliteKeyValueStore::RollbackTransaction() {
    // Autocommit is back on once SQLite has ended the transaction by itself, and a ROLLBACK would
    // then only fail.
    if (db_ && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK", "rolling back");
}

// Compiles each statement once for all later calls. If one fails, those already made stay in their
// members until Close frees them.
bool SqliteKeyValueStore::Prepare() {
    return sqlite3_prepare_v2(db_, "SELECT kind, value FROM kv WHERE key = ?1", -1, &select_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                              &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &delete_, nullptr) == SQLITE_OK;
}

void SqliteKeyValueStore::MoveAside(const std::string& why) {
    // The file and its journals must no longer be held by this connection when they are renamed.
    Close();
    std::error_code ec;
    // No file means that opening could not create one. movedAside_ stays empty, which sends the
    // constructor to the memory store.
    if (!std::filesystem::exists(file_, ec)) {
        spdlog::error("Local store: cannot open '{}' ({})", file_.string(), why);
        return;
    }
    std::filesystem::path target = file_.string() + ".broken-" + UtcStamp();
    // A second move within the same second gets the same stamp, and rename would replace the
    // earlier file, so numbers from -2 to -99 are tried.
    for (int n = 2; std::filesystem::exists(target, ec) && n < 100; ++n)
        target = file_.string() + ".broken-" + UtcStamp() + "-" + std::to_string(n);

    std::filesystem::rename(file_, target, ec);
    if (ec) {
        spdlog::error("Local store: '{}' is unusable ({}) and could not be moved aside: {}", file_.string(),
                      why, ec.message());
        return;
    }
    // The journal files belong to the broken file; a fresh store must not pick them up.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // The suffix goes to the end of the new name, where SQLite looks for it: a.db-wal follows
        // a.db.broken-X as a.db.broken-X-wal, so writes still in the journal stay with their file.
        const std::filesystem::path side = file_.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, target.string() + suffix, ec);
    }
    movedAside_ = target;
    spdlog::error("Local store: '{}' is unusable ({}); moved it aside to '{}' and started a fresh store",
                  file_.string(), why, target.string());
}

// For statements whose failure the run can outlive: it is only logged. Code that must know the
// outcome, such as CommitTransaction, calls sqlite3_exec itself.
void SqliteKeyValueStore::Exec(const char* sql, const char* what) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        spdlog::warn("Local store: {} failed: {}", what, err ? err : "?");
        sqlite3_free(err);
    }
}

// Call it before resetting the statement, as sqlite3_errmsg speaks of the latest call on the
// connection.
void SqliteKeyValueStore::Report(const char* what, int rc) const {
    // One line says the store is failing; a line per write would bury everything else.
    if (reported_++ == 0)
        spdlog::error("Local store: {} failed ({}): {}; later failures go to the debug log", what, rc,
                      db_ ? sqlite3_errmsg(db_) : "no database");
    else
        spdlog::debug("Local store: {} failed ({}): {}", what, rc, db_ ? sqlite3_errmsg(db_) : "no database");
}

// Serves the getters and HasKey. A missing key, a failed read and a store without statements all
// give nullopt; only the failed read is logged.
std::optional<SqliteKeyValueStore::Row> SqliteKeyValueStore::Read(const std::string& key) const {
    if (!select_) return std::nullopt;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    std::optional<Row> out;
    if (rc == SQLITE_ROW) {
        Row row;
        row.kind = static_cast<Kind>(sqlite3_column_int(select_, 0));
        // A number outside Kind fills no field: HasKey then says true while the typed getters give
        // nullopt.
        switch (row.kind) {
            case Kind::Int:
                row.i = sqlite3_column_int64(select_, 1);
                break;
            case Kind::Float:
                row.f = sqlite3_column_double(select_, 1);
                break;
            case Kind::Text: {
                // The text is fetched before its length, since sqlite3_column_bytes measures the
                // converted form. Using the length keeps a text with zero bytes inside whole.
                const auto* text = sqlite3_column_text(select_, 1);
                if (text)
                    row.s.assign(reinterpret_cast<const char*>(text),
                                 static_cast<std::size_t>(sqlite3_column_bytes(select_, 1)));
                break;
            }
        }
        out = std::move(row);
    } else if (rc != SQLITE_DONE) {
        Report("read", rc);
    }
    // Ends the read; a select left on its row would keep a read transaction open. The row already
    // holds its own copy of the text.
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return out;
}

// value must point to the type that kind names (std::int64_t, double or std::string), because the
// casts cannot check it. The three setters keep the pairs right.
void SqliteKeyValueStore::Write(const std::string& key, Kind kind, const void* value) {
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
    switch (kind) {
        case Kind::Int:
            sqlite3_bind_int64(upsert_, 3, *static_cast<const std::int64_t*>(value));
            break;
        case Kind::Float:
            sqlite3_bind_double(upsert_, 3, *static_cast<const double*>(value));
            break;
        case Kind::Text: {
            const auto& s = *static_cast<const std::string*>(value);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            break;
        }
    }
    // The row is replaced whole, so a key takes the type of its latest value: after SetString over
    // an integer, GetInt gives nullopt.
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) Report("write", rc);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

std::optional<std::int64_t> SqliteKeyValueStore::GetInt(const std::string& key) const {
    auto row = Read(key);
    // No conversion between kinds: a key stored as the float 3.0 is no integer here.
    if (!row || row->kind != Kind::Int) return std::nullopt;
    return row->i;
}

std::optional<double> SqliteKeyValueStore::GetFloat(const std::string& key) const {
    auto row = Read(key);
    if (!row || row->kind != Kind::Float) return std::nullopt;
    return row->f;
}

std::optional<std::string> SqliteKeyValueStore::GetString(const std::string& key) const {
    auto row = Read(key);
    if (!row || row->kind != Kind::Text) return std::nullopt;
    return std::move(row->s);
}

void SqliteKeyValueStore::SetInt(const std::string& key, std::int64_t value) {
    Write(key, Kind::Int, &value);
}
void SqliteKeyValueStore::SetFloat(const std::string& key, double value) {
    Write(key, Kind::Float, &value);
}
void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) {
    Write(key, Kind::Text, &value);
}

bool SqliteKeyValueStore::HasKey(const std::string& key) const {
    // Fetches the whole row, text included, just for the answer; a failed read counts as no key.
    return Read(key).has_value();
}

void SqliteKeyValueStore::DeleteKey(const std::string& key) {
    if (!delete_) return;
    sqlite3_reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(delete_);
    // Deleting a key that is not there also ends in SQLITE_DONE, so it is not an error.
    if (rc != SQLITE_DONE) Report("delete", rc);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
}

void SqliteKeyValueStore::DeleteAll() {
    // Removes the rows but keeps the table and the application id, so the prepared statements go
    // on working.
    if (db_) Exec("DELETE FROM kv", "delete all");
}

}  // namespace eng
