// The schema, as numbered migrations applied in order and recorded in schema_migrations. Both
// databases get the same tables, columns and indexes; the only difference is the collation that
// makes ids sort byte-wise on both ({C} below). A migration, once released, is never edited: a
// change of schema is a new migration at the end.
#include <chrono>

#include "server/Sql.h"

namespace srv {
namespace {

// One step of the schema. Its statements run in the order listed, in one Write together with the
// row that records `version`, and each passes through ForDialect first.
struct Migration {
    int version;
    const char* name;
    std::vector<const char*> statements;
};

// The list is built once, on the first call. Migrate walks it front to back and SchemaVersion
// reads the last element, so it must stay non-empty and in ascending order of version.
const std::vector<Migration>& Migrations() {
    static const std::vector<Migration> all = {
        {1,
         "accounts",
         {"CREATE TABLE users(id TEXT {C} PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, "
          "created_at BIGINT NOT NULL)"}},
        {2,
         "realtime and documents",
         {"CREATE TABLE realtime(path TEXT {C} PRIMARY KEY, parent TEXT {C} NOT NULL, value TEXT NOT NULL, "
          "version BIGINT NOT NULL)",
          "CREATE INDEX realtime_parent ON realtime(parent)",
          "CREATE TABLE documents(path TEXT {C} PRIMARY KEY, parent TEXT {C} NOT NULL, id TEXT {C} NOT NULL, "
          "fields TEXT NOT NULL, version BIGINT NOT NULL)",
          "CREATE INDEX documents_parent ON documents(parent, id)"}},
        {3,
         "analytics and crash reports",
         {"CREATE TABLE analytics_events(user_id TEXT NOT NULL, batch TEXT NOT NULL, seq INTEGER NOT NULL, "
          "name TEXT NOT NULL, params TEXT NOT NULL, client_time BIGINT NOT NULL, received_at BIGINT NOT "
          "NULL, "
          "PRIMARY KEY(batch, seq))",
          "CREATE INDEX analytics_events_user ON analytics_events(user_id, received_at)",
          "CREATE TABLE user_properties(user_id TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, "
          "updated_at BIGINT NOT NULL, PRIMARY KEY(user_id, name))",
          "CREATE TABLE crash_users(user_id TEXT PRIMARY KEY, first_seen BIGINT NOT NULL, "
          "last_seen BIGINT NOT NULL)"}},
    };
    return all;
}

// Fills in the collation: on PostgreSQL "id TEXT {C} PRIMARY KEY" becomes "id TEXT COLLATE "C"
// PRIMARY KEY".
std::string ForDialect(const char* sql, Dialect dialect) {
    std::string out = sql;
    const std::string collation = dialect == Dialect::Postgres ? "COLLATE \"C\"" : "COLLATE BINARY";
    // Each pass searches from the start again; the loop ends because neither replacement contains
    // "{C}" itself.
    for (std::size_t at; (at = out.find("{C}")) != std::string::npos;) out.replace(at, 3, collation);
    return out;
}

}  // namespace

// The version this program brings a database to (3 with the list above), read from the list and
// not from a database.
int SchemaVersion() {
    return Migrations().back().version;
}

void Migrate(Database& db) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The loop below queries this table, so it must exist first. The lock comes before the CREATE
    // because in PostgreSQL two sessions running IF NOT EXISTS at once can still collide.
    db.Write([&](SqlSession& s) {
        s.LockKey("schema_migrations");
        s.Script(
            "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
            "applied_at BIGINT NOT NULL)");
    });
    for (const Migration& m : Migrations()) {
        // One Write per migration: when one fails, those before it stay applied and recorded, and
        // the next start goes on from there.
        db.Write([&](SqlSession& s) {
            // Several processes may start together: the lock makes the second one find the
            // migration applied.
            s.LockKey("schema_migrations");
            if (!s.Exec("SELECT version FROM schema_migrations WHERE version = ?1", {std::int64_t{m.version}})
                     .rows.empty())
                return;
            for (const char* statement : m.statements) s.Script(ForDialect(statement, db.Kind()));
            // Recorded in the same Write as the statements, so that on PostgreSQL both are
            // committed or neither is.
            s.Exec("INSERT INTO schema_migrations(version, name, applied_at) VALUES(?1, ?2, ?3)",
                   {std::int64_t{m.version}, std::string(m.name), std::int64_t{now}});
        });
    }
}

// Chooses the backend by the URL's prefix: "sqlite:data/x.db" opens the file "data/x.db", while a
// PostgreSQL URL is passed on whole, scheme included.
std::unique_ptr<Database> OpenDatabase(const std::string& url, int poolSize) {
    if (url.rfind("sqlite:", 0) == 0) {
        const std::string path = url.substr(7);
        if (path.empty()) throw std::invalid_argument("--db sqlite:PATH needs a path");
        return OpenSqlite(path, poolSize);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgres(url, poolSize);
    throw std::invalid_argument("--db must be sqlite:PATH or postgresql://...");
}

// NULL reads as the empty string, so callers cannot tell the two apart here. The reference
// otherwise points into this result and lasts no longer than it; an index out of range throws.
const std::string& SqlResult::Text(std::size_t row, std::size_t col) const {
    static const std::string empty;
    const auto& v = rows.at(row).at(col);
    return v ? *v : empty;
}

// NULL and empty text give 0; text that does not begin with a number makes std::stoll throw.
std::int64_t SqlResult::Int(std::size_t row, std::size_t col) const {
    const std::string& t = Text(row, col);
    return t.empty() ? 0 : std::stoll(t);
}

}  // namespace srv
