#include "platform/store/SqliteKeyValueStore.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

namespace eng {
namespace {

// Marks a database as ours, so some other program's file is never taken for a store ("SkyR").
constexpr int APPLICATION_ID = 0x536B7952;
constexpr const char* CREATE_TABLE =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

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
        why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace

struct SqliteKeyValueStore::Row {
    Kind kind = Kind::Int;
    std::int64_t i = 0;
    double f = 0.0;
    std::string s;
};

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

    std::string why;
    if (OpenAndCheck(why)) return;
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
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, CREATE_TABLE, nullptr, nullptr, nullptr) != SQLITE_OK || !Prepare()) {
        spdlog::critical("Local store: even the in-memory store failed: {}", db_ ? sqlite3_errmsg(db_) : "?");
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    Close();
}

void SqliteKeyValueStore::Close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = upsert_ = delete_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteKeyValueStore::OpenAndCheck(std::string& why) {
    Close();
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);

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

    if (*appId == "0" && *tables == "0") {
        // A new (or empty) file: make the store.
        char* err = nullptr;
        const std::string sql = std::string("BEGIN; ") + CREATE_TABLE +
                                "; PRAGMA application_id = " + std::to_string(APPLICATION_ID) + "; COMMIT;";
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            why = err ? err : "cannot create the table";
            sqlite3_free(err);
            return false;
        }
    } else if (*appId != std::to_string(APPLICATION_ID)) {
        why = "not a Skyrally store (application id " + *appId + ", " + *tables + " tables)";
        return false;
    }

    // WAL keeps readers cheap; NORMAL sync is enough to survive a killed process.
    Exec("PRAGMA journal_mode = WAL", "journal mode");
    Exec("PRAGMA synchronous = NORMAL", "sync mode");
    if (!Prepare()) {
        why = std::string("the store's table is damaged: ") + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SqliteKeyValueStore::Prepare() {
    return sqlite3_prepare_v2(db_, "SELECT kind, value FROM kv WHERE key = ?1", -1, &select_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                              &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &delete_, nullptr) == SQLITE_OK;
}

void SqliteKeyValueStore::MoveAside(const std::string& why) {
    Close();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        spdlog::error("Local store: cannot open '{}' ({})", file_.string(), why);
        return;
    }
    std::filesystem::path target = file_.string() + ".broken-" + UtcStamp();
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
        const std::filesystem::path side = file_.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, target.string() + suffix, ec);
    }
    movedAside_ = target;
    spdlog::error("Local store: '{}' is unusable ({}); moved it aside to '{}' and started a fresh store",
                  file_.string(), why, target.string());
}

void SqliteKeyValueStore::Exec(const char* sql, const char* what) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        spdlog::warn("Local store: {} failed: {}", what, err ? err : "?");
        sqlite3_free(err);
    }
}

void SqliteKeyValueStore::Report(const char* what, int rc) const {
    spdlog::error("Local store: {} failed ({}): {}", what, rc, db_ ? sqlite3_errmsg(db_) : "no database");
}

std::optional<SqliteKeyValueStore::Row> SqliteKeyValueStore::Read(const std::string& key) const {
    if (!select_) return std::nullopt;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    std::optional<Row> out;
    if (rc == SQLITE_ROW) {
        Row row;
        row.kind = static_cast<Kind>(sqlite3_column_int(select_, 0));
        switch (row.kind) {
            case Kind::Int:
                row.i = sqlite3_column_int64(select_, 1);
                break;
            case Kind::Float:
                row.f = sqlite3_column_double(select_, 1);
                break;
            case Kind::Text: {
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
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return out;
}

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
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) Report("write", rc);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

std::optional<std::int64_t> SqliteKeyValueStore::GetInt(const std::string& key) const {
    auto row = Read(key);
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
    return Read(key).has_value();
}

void SqliteKeyValueStore::DeleteKey(const std::string& key) {
    if (!delete_) return;
    sqlite3_reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(delete_);
    if (rc != SQLITE_DONE) Report("delete", rc);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
}

void SqliteKeyValueStore::DeleteAll() {
    if (db_) Exec("DELETE FROM kv", "delete all");
}

}  // namespace eng
