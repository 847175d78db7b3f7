// PostgreSQL through libpqxx: a pool of connections, each statement prepared once per connection.
// Writes run in READ COMMITTED transactions whose updates compare versions (see Realtime.cpp),
// so concurrent writers from any number of server processes never overwrite each other; reads
// run outside a transaction, one statement each.
#include <pqxx/pqxx>

#include <condition_variable>
#include <mutex>
#include <unordered_map>

#include "server/FairPool.h"
#include "server/Sql.h"

namespace srv {
namespace {

/// "?1" -> "$1": the statements are written once, in SQLite's style.
std::string ToPostgres(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    // Every '?' is replaced, even inside a string literal or an operator, so statements may use it
    // for parameters only.
    for (char c : sql) out += c == '?' ? '$' : c;
    return out;
}

// Turns a lock's name into the 64-bit number that advisory locks take. Every process must compute
// the same number for a key, or they would not exclude each other; two keys that happened to share
// one would merely wait for each other.
std::int64_t KeyHash(std::string_view key) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Hashes from 2^63 up become negative, which bigint accepts.
    return static_cast<std::int64_t>(h);
}

// Together with std::equal_to<>, `is_transparent` lets the map be searched by string_view. That
// works because the standard gives a string and a view of the same text equal hashes.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Keeps a connection and the names of its prepared statements together: PostgreSQL knows such a
// name only within its own session, so the map must not outlive or be shared beyond the
// connection.
class PgConnection {
public:
    // The try covers the member initialiser too, which is where connecting fails.
    explicit PgConnection(const std::string& url) try : conn_(url) {
    } catch (const std::exception& e) {
        throw StorageError(std::string("cannot connect to PostgreSQL: ") + e.what());
    }

    /// The name of `sql` prepared on this connection.
    const std::string& Prepared(std::string_view sql) {
        if (auto it = names_.find(sql); it != names_.end()) return it->second;
        // The map only grows, so its size gives a fresh name each time: s0, s1, s2. The name is
        // stored only after prepare() succeeds, so a failed one is not taken for prepared later.
        std::string name = "s" + std::to_string(names_.size());
        conn_.prepare(name, ToPostgres(sql));
        return names_.emplace(std::string(sql), std::move(name)).first->second;
    }

    pqxx::connection& Conn() { return conn_; }

private:
    pqxx::connection conn_;
    /// Looked up by the statement's text as it comes, without a copy of it (every statement).
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> names_;
};

class PgSession final : public SqlSession {
public:
    PgSession(PgConnection& conn, pqxx::transaction_base& txn) : conn_(conn), txn_(txn) {}

    SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params) override {
        // Integers travel as decimal text as well, and the server takes each parameter's type from
        // the statement; hence the explicit cast in LockKey.
        std::vector<std::string> text;
        text.reserve(params.size());
        for (const auto& p : params) {
            if (const auto* n = std::get_if<std::int64_t>(&p))
                text.push_back(std::to_string(*n));
            else
                text.push_back(std::get<std::string>(p));
        }
        const pqxx::result r =
            txn_.exec_prepared(conn_.Prepared(sql), pqxx::prepare::make_dynamic_params(text));
        SqlResult out;
        out.affected = static_cast<std::int64_t>(r.affected_rows());
        out.rows.reserve(r.size());
        for (const auto& row : r) {
            SqlRow values(row.size());
            for (std::size_t c = 0; c < row.size(); ++c) {
                // A NULL column keeps the empty value the row was created with.
                if (!row[static_cast<int>(c)].is_null()) values[c] = row[static_cast<int>(c)].c_str();
            }
            out.rows.push_back(std::move(values));
        }
        return out;
    }

    // Sent as it stands, neither prepared nor with parameters, as suits schema statements that run
    // once.
    void Script(const std::string& sql) override { txn_.exec(sql); }

    // Waits for the lock, which PostgreSQL releases when the transaction ends. Outside a
    // transaction that is the end of this very statement, so the lock protects something only
    // within Write.
    void LockKey(std::string_view key) override {
        Exec("SELECT pg_advisory_xact_lock(?1::bigint)", {KeyHash(key)});
    }

private:
    PgConnection& conn_;
    pqxx::transaction_base& txn_;
};

class PostgresDatabase final : public Database {
public:
    // The pool's factory reads url_ through `this`, so url_ must stay declared before pool_.
    PostgresDatabase(std::string url, int poolSize)
        : url_(std::move(url)), pool_(poolSize, [this] { return std::make_unique<PgConnection>(url_); }) {
        pool_.Release(pool_.Acquire());  // fails early when the server cannot be reached
    }

    Dialect Kind() const override { return Dialect::Postgres; }

    void Write(const std::function<void(SqlSession&)>& work) override { Run<pqxx::work>(work); }
    void Read(const std::function<void(SqlSession&)>& work) override { Run<pqxx::nontransaction>(work); }
    // Each statement commits by itself: if `work` throws halfway, what it already wrote stays.
    void WriteEach(const std::function<void(SqlSession&)>& work) override { Run<pqxx::nontransaction>(work); }

private:
    template <typename Txn>
    void Run(const std::function<void(SqlSession&)>& work) {
        // Declared outside the try so that it outlives the transaction, which rolls back on
        // leaving early before the connection is given up, and so that the handlers below can
        // still mark the connection.
        Lease<PgConnection> conn(pool_);
        try {
            Txn txn(conn->Conn());
            PgSession session(*conn, txn);
            work(session);
            // Reached only when `work` returns. Its own exceptions, such as NeedsTransaction,
            // match no handler here and pass through after the rollback.
            txn.commit();
        } catch (const pqxx::unique_violation&) {
            // Two writers inserting the same new key end here, the loser with a conflict. These
            // three handlers must precede the one for sql_error, their common base.
            throw ConflictError("a key was taken meanwhile");
        } catch (const pqxx::serialization_failure&) {
            throw ConflictError("serialisation failure");
        } catch (const pqxx::deadlock_detected&) {
            throw ConflictError("deadlock");
        } catch (const pqxx::broken_connection& e) {
            conn.MarkBroken();
            throw StorageError(std::string("PostgreSQL connection lost: ") + e.what());
        } catch (const pqxx::in_doubt_error& e) {
            // The commit may or may not have taken effect, so this is not reported as a conflict,
            // which callers answer by writing again.
            conn.MarkBroken();
            throw StorageError(std::string("PostgreSQL commit in doubt: ") + e.what());
        } catch (const pqxx::sql_error& e) {
            throw StorageError(std::string("PostgreSQL: ") + e.what());
        }
        if (!conn->Conn().is_open()) conn.MarkBroken();
    }

    std::string url_;
    FairPool<PgConnection> pool_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, int poolSize) {
    return std::make_unique<PostgresDatabase>(url, poolSize);
}

}  // namespace srv
