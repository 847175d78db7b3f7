// SQLite: one file in WAL mode. Readers each take a pooled connection and see a snapshot; writers
// take the process's write lock first (SQLite has one writer at a time, and waiting on a mutex
// is fairer and quicker than SQLite's sleeping busy handler), then BEGIN IMMEDIATE. A second
// process on the same file still works: the busy timeout makes it wait its turn.
//
// synchronous=NORMAL in WAL mode: a commit has reached the operating system before it is
// acknowledged, so a killed server process loses nothing; only a power cut may lose the last
// commits.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/FairPool.h"
#include "server/Sql.h"

namespace srv {
namespace {

class SqliteConnection final : public SqlSession {
public:
    SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StorageError("cannot open SQLite database '" + path + "': " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
        try {
            ExecScript("PRAGMA journal_mode = WAL");
            ExecScript("PRAGMA synchronous = NORMAL");
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteConnection() override {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* stmt = Prepare(sql);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            if (const auto* n = std::get_if<std::int64_t>(&params[i]))
                sqlite3_bind_int64(stmt, index, *n);
            else {
                const auto& s = std::get<std::string>(params[i]);
                sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        SqlResult result;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(stmt);
            SqlRow row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) continue;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row[static_cast<std::size_t>(c)] =
                    std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
            }
            result.rows.push_back(std::move(row));
        }
        const int extended = sqlite3_extended_errcode(db_);
        const std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE)
                throw ConflictError("a key was taken meanwhile");
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw ConflictError("the database is busy");
            throw StorageError("SQLite: " + message);
        }
        result.affected = sqlite3_changes(db_);
        return result;
    }

    void LockKey(std::string_view) override {}

    void Script(const std::string& sql) override { ExecScript(sql); }

    void ExecScript(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string message = err ? err : "?";
            sqlite3_free(err);
            throw StorageError("SQLite: " + message);
        }
    }

private:
    sqlite3_stmt* Prepare(std::string_view sql) {
        std::string key(sql);
        if (auto it = statements_.find(key); it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt, nullptr) != SQLITE_OK)
            throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
        statements_.emplace(std::move(key), stmt);
        return stmt;
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class SqliteDatabase final : public Database {
public:
    SqliteDatabase(std::string path, int poolSize)
        : path_(std::move(path)),
          // One writer at a time, in the order they came: SQLite has one writer anyway, and
          // waiting here is quicker and fairer than SQLite's sleeping busy handler.
          writer_(1,
                  [this] {
                      auto conn = std::make_unique<SqliteConnection>(path_);
                      // Checkpoints run beside the writer, not inside a commit.
                      conn->Script("PRAGMA wal_autocheckpoint = 0");
                      return conn;
                  }),
          readers_(poolSize, [this] { return std::make_unique<SqliteConnection>(path_); }) {
        writer_.Release(writer_.Acquire());  // fails early on a bad file
        checkpointer_ = std::thread([this] { Checkpoints(); });
    }

    ~SqliteDatabase() override {
        {
            std::lock_guard lock(stopMutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        checkpointer_.join();
    }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    Dialect Kind() const override { return Dialect::Sqlite; }

    void Write(const std::function<void(SqlSession&)>& work) override {
        Lease<SqliteConnection> conn(writer_);
        Transaction(*conn, "BEGIN IMMEDIATE", work);
    }

    void Read(const std::function<void(SqlSession&)>& work) override {
        Lease<SqliteConnection> conn(readers_);
        Transaction(*conn, "BEGIN", work);
    }

private:
    void Checkpoints() {
        std::unique_ptr<SqliteConnection> conn;
        try {
            conn = std::make_unique<SqliteConnection>(path_);
        } catch (const std::exception&) {
            return;  // the writer's connection works, so this will not happen
        }
        std::unique_lock lock(stopMutex_);
        while (!stopped_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stop_; })) {
            lock.unlock();
            try {
                conn->Script("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (const std::exception&) {
                // Busy: the next round tries again.
            }
            lock.lock();
        }
        try {
            conn->Script("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const std::exception&) {
        }
    }

    static void Transaction(SqliteConnection& conn, const char* begin,
                            const std::function<void(SqlSession&)>& work) {
        conn.ExecScript(begin);
        try {
            work(conn);
            conn.ExecScript("COMMIT");
        } catch (...) {
            try {
                conn.ExecScript("ROLLBACK");
            } catch (...) {
                // Already rolled back by SQLite itself (a failed COMMIT does that).
            }
            throw;
        }
    }

    std::string path_;
    FairPool<SqliteConnection> writer_;
    FairPool<SqliteConnection> readers_;
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread checkpointer_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path, int poolSize) {
    return std::make_unique<SqliteDatabase>(path, poolSize);
}

}  // namespace srv
