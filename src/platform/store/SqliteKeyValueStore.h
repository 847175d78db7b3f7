#pragma once
// The local key-value store kept in one SQLite file.
//
// Every write is a single statement in its own transaction, so a crash (or a SIGKILL) in the
// middle of a write leaves either the old record or the new one, never half of either.
//
// A Transaction (see KeyValueStore) is one SQLite transaction: its writes reach the file together
// at the commit, or not at all.
//
// A file that cannot be opened, is not an SQLite database, fails its integrity check, or is some
// other program's database is never written over: it is renamed next to itself
// ("<name>.broken-<UTC time>") with an error in the log that says where it went, and a fresh
// store is made in its place. If even that fails the store keeps its values in memory for the
// run and says so in the log.
//
// A good store that may be read but not written (the file, or its folder, is read-only) is not
// broken: it is read whole into memory, the run plays on with the player's progress and writes
// land in that copy only; SaveWarning() then says so in a line for the player
// ("Progress cannot be saved: <path> is read-only"). The file is never touched.
//
// Main thread only (like every store of the engine).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteKeyValueStore final : public KeyValueStore {
public:
    /// Opens (or creates) the store at `file`; its folder is created when missing.
    explicit SqliteKeyValueStore(std::filesystem::path file);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    std::optional<std::int64_t> GetInt(const std::string& key) const override;
    std::optional<double> GetFloat(const std::string& key) const override;
    std::optional<std::string> GetString(const std::string& key) const override;
    void SetInt(const std::string& key, std::int64_t value) override;
    void SetFloat(const std::string& key, double value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    using KeyValueStore::GetFloat;
    using KeyValueStore::GetInt;
    using KeyValueStore::GetString;

    /// The file in use.
    const std::filesystem::path& File() const { return file_; }
    /// Where a broken file was moved at open, if one was.
    const std::optional<std::filesystem::path>& MovedAsideTo() const { return movedAside_; }
    /// False when nothing reaches the file: it could not be used at all, or it is read-only.
    bool Persistent() const { return persistent_; }
    /// True when the store was read from a file that cannot be written.
    bool ReadOnly() const { return readOnly_; }
    /// For the player, when the run's progress will not be kept: "Progress cannot be saved: ...".
    /// Empty while everything is saved.
    const std::string& SaveWarning() const { return saveWarning_; }

protected:
    void BeginTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;

private:
    enum class Kind : int { Int = 0, Float = 1, Text = 2 };
    struct Row;

    bool OpenAndCheck(std::string& why);
    /// Reads a good store that cannot be written into an in-memory copy; false if it is not one.
    bool OpenReadOnlyCopy();
    /// Whether the open file is a store (`empty`: a new file with nothing in it yet).
    bool CheckIsStore(std::string& why, bool& empty);
    void Close();
    void MoveAside(const std::string& why);
    bool Prepare();
    std::optional<Row> Read(const std::string& key) const;
    void Write(const std::string& key, Kind kind, const void* value);
    void Exec(const char* sql, const char* what);
    void Report(const char* what, int rc) const;

    std::filesystem::path file_;
    std::optional<std::filesystem::path> movedAside_;
    bool persistent_ = true;
    bool readOnly_ = false;
    std::string saveWarning_;
    mutable int reported_ = 0;  // failed reads and writes so far
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace eng
