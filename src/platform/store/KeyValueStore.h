#pragma once
// The local key-value store: integers, floats and texts by key, kept between runs.
//
// The game reaches it through Engine::Store(). The default is in memory; the application opens
// the SQLite store in the data directory (SqliteKeyValueStore), where every write is its own
// transaction, so a crash never leaves half a record.
//
// Writes that belong together (everything a finished match changes: counters, statistics, the
// bot level) are made inside one Transaction, so a crash or a kill keeps all of them or none:
//
//   eng::KeyValueStore& store = eng::Engine::Instance().Store();
//   {
//       eng::KeyValueStore::Transaction transaction(store);
//       store.SetInt("KEY_PLAYED_MATCHES_COUNT", played + 1);
//       store.SetString("PROFILE", profileWithTheResult);
//   }   // committed here
//
// Reads inside see the writes made so far. Transactions nest: only the outermost one commits.
// One left by an exception is rolled back where the store can (SQLite); the memory store applies
// every write at once and has nothing to roll back.

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class KeyValueStore {
public:
    /// Groups the writes made while it lives into one all-or-nothing change (see above).
    class Transaction {
    public:
        explicit Transaction(KeyValueStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        KeyValueStore& store_;
        int exceptions_;
    };

    virtual ~KeyValueStore() = default;

    virtual std::optional<std::int64_t> GetInt(const std::string& key) const = 0;
    virtual std::optional<double> GetFloat(const std::string& key) const = 0;
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, std::int64_t value) = 0;
    virtual void SetFloat(const std::string& key, double value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // Conveniences with defaults.
    std::int64_t GetInt(const std::string& key, std::int64_t fallback) const {
        return GetInt(key).value_or(fallback);
    }
    double GetFloat(const std::string& key, double fallback) const {
        return GetFloat(key).value_or(fallback);
    }
    std::string GetString(const std::string& key, const std::string& fallback) const {
        return GetString(key).value_or(fallback);
    }
    /// Whether GetString(key, fallback) would give `text`: for a reader that keeps what it last
    /// read and only asks whether the stored text is still the same, without copying it out.
    virtual bool StringEquals(const std::string& key, std::string_view text,
                              std::string_view fallback) const {
        const std::optional<std::string> value = GetString(key);
        return value ? *value == text : fallback == text;
    }

protected:
    // Called for the outermost Transaction only. The defaults suit a store that applies writes at
    // once.
    virtual void BeginTransaction() {}
    virtual void CommitTransaction() {}
    virtual void RollbackTransaction() {}

private:
    int transactionDepth_ = 0;
};

inline KeyValueStore::Transaction::Transaction(KeyValueStore& store)
    : store_(store), exceptions_(std::uncaught_exceptions()) {
    if (store_.transactionDepth_++ == 0) store_.BeginTransaction();
}

inline KeyValueStore::Transaction::~Transaction() {
    if (--store_.transactionDepth_ != 0) return;
    if (std::uncaught_exceptions() > exceptions_)
        store_.RollbackTransaction();
    else
        store_.CommitTransaction();
}

/// A store that lives in memory only (tests, and runs without a data directory).
class MemoryKeyValueStore final : public KeyValueStore {
public:
    std::optional<std::int64_t> GetInt(const std::string& key) const override;
    std::optional<double> GetFloat(const std::string& key) const override;
    std::optional<std::string> GetString(const std::string& key) const override;
    bool StringEquals(const std::string& key, std::string_view text,
                      std::string_view fallback) const override;
    void SetInt(const std::string& key, std::int64_t value) override { values_[key] = value; }
    void SetFloat(const std::string& key, double value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }

private:
    std::map<std::string, std::variant<std::int64_t, double, std::string>> values_;
};

}  // namespace eng
