#pragma once
// The server's storage: one SQL database, SQLite or PostgreSQL, behind one small interface.
//
// Statements are written once, in SQLite's parameter style (?1, ?2, ...); the PostgreSQL side
// turns them into $1, $2. Every value reaches the database as a bound parameter, never as text
// pasted into a statement. Work runs inside Database::Write (one transaction, committed when the
// function returns, rolled back when it throws) or Database::Read (a consistent snapshot).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace srv {

using SqlValue = std::variant<std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

struct SqlResult {
    std::vector<SqlRow> rows;
    std::int64_t affected = 0;  ///< rows changed by an INSERT, UPDATE or DELETE

    /// Column `col` of row `row` as text ("" for NULL).
    const std::string& Text(std::size_t row, std::size_t col) const;
    std::int64_t Int(std::size_t row, std::size_t col) const;
};

/// A write lost a race (a unique key taken meanwhile, a serialisation failure): the caller may
/// read again and retry; nothing was stored.
struct ConflictError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The database failed (cannot connect, disk full, a broken statement).
struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One connection inside one transaction.
class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    /// A statement without parameters that is not worth preparing (schema changes).
    virtual void Script(const std::string& sql) = 0;
    /// Serialises writers that change the shape of one node (its set of children) across every
    /// server process, until the transaction ends. SQLite has one writer at a time already.
    virtual void LockKey(std::string_view key) = 0;
};

enum class Dialect { Sqlite, Postgres };

class Database {
public:
    virtual ~Database() = default;
    virtual Dialect Kind() const = 0;
    /// Runs `work` in a write transaction; commits when it returns. A ConflictError or any other
    /// exception from `work` rolls back and is passed on.
    virtual void Write(const std::function<void(SqlSession&)>& work) = 0;
    /// Runs `work` with every statement committed on its own: for work whose only change is one
    /// compare-and-set statement, which saves the transaction's round trips. SQLite runs it as
    /// a transaction all the same (its writers take turns anyway).
    virtual void WriteEach(const std::function<void(SqlSession&)>& work) { Write(work); }
    /// Runs `work` for reading; nothing it does is kept. Each statement sees what was committed
    /// when it started, so a read that must be consistent is one statement.
    virtual void Read(const std::function<void(SqlSession&)>& work) = 0;
};

/// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); `poolSize` connections at most.
/// Throws StorageError when the database cannot be opened, std::invalid_argument for an unknown
/// scheme.
std::unique_ptr<Database> OpenDatabase(const std::string& url, int poolSize);

std::unique_ptr<Database> OpenSqlite(const std::string& path, int poolSize);
std::unique_ptr<Database> OpenPostgres(const std::string& url, int poolSize);

/// Brings the schema to the newest version (see Migrations.cpp). Safe to run from several
/// processes at once.
void Migrate(Database& db);
/// The newest schema version this build knows.
int SchemaVersion();

}  // namespace srv
