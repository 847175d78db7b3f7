#pragma once
// The two online databases: a realtime JSON tree addressed by '/'-separated paths, and a
// document database of collections and documents ("users/<id>", "league/<season>/<league>/<table>",
// "league/.../<table>/players/<id>"). Every answer runs on the main thread, on a later frame.
//
// The embedded implementations keep their data in one SQLite file each in the data directory
// (or in memory without one); every write is its own transaction.

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng {

using Json = nlohmann::json;

class RealtimeDatabase {
public:
    virtual ~RealtimeDatabase() = default;
    /// The value at `path` (null when absent). `ok` is false when the service failed.
    virtual void Get(const std::string& path, std::function<void(bool ok, const Json& value)> done) = 0;
    /// Replaces the value at `path`; null removes it.
    virtual void Set(const std::string& path, Json value, std::function<void(bool ok)> done) = 0;
    /// Sets each child of the object `children` under `path`, leaving the others.
    virtual void Update(const std::string& path, Json children, std::function<void(bool ok)> done) = 0;
    /// Reads the value at `path`, lets `change` edit it (return false to abort), writes it back
    /// atomically. `done` gets whether it was committed and the value now stored.
    virtual void RunTransaction(const std::string& path, std::function<bool(Json& value)> change,
                                std::function<void(bool committed, const Json& value)> done) = 0;
};

class DocumentDatabase {
public:
    using Document = std::pair<std::string, Json>;  ///< id and fields
    virtual ~DocumentDatabase() = default;
    /// The document at `path`: `exists` false when there is none; `ok` false when the service failed.
    virtual void Get(const std::string& path,
                     std::function<void(bool ok, bool exists, const Json& fields)> done) = 0;
    /// Writes the document; with `merge` its fields are merged into an existing one.
    virtual void Set(const std::string& path, Json fields, bool merge, std::function<void(bool ok)> done) = 0;
    /// Sets fields by dotted paths ("skin.skin_type_id") of an existing document; fails when absent.
    virtual void Update(const std::string& path, Json fieldPaths, std::function<void(bool ok)> done) = 0;
    virtual void Delete(const std::string& path, std::function<void(bool ok)> done) = 0;
    /// Every document directly in the collection at `path`, ordered by id.
    virtual void List(const std::string& path,
                      std::function<void(bool ok, const std::vector<Document>& docs)> done) = 0;
    /// The documents of the collection at `path` whose field at the dotted path `field` equals
    /// `value`, ordered by id. By default a List filtered here.
    virtual void Query(const std::string& path, const std::string& field, const Json& value,
                       std::function<void(bool ok, const std::vector<Document>& docs)> done);
    /// Adds a document with a new id (20 letters and digits) to the collection at `path`;
    /// `done` gets the id, empty when it failed. By default a Set under a random id.
    virtual void Add(const std::string& path, Json fields,
                     std::function<void(bool ok, const std::string& id)> done);
};

/// Splits "a/b/c" into its non-empty segments.
std::vector<std::string> SplitPath(const std::string& path);

/// A small SQLite file (or an in-memory database) shared by the embedded services.
class ServiceDb {
public:
    /// Empty path: in memory. A file that cannot be opened is logged and replaced by memory.
    explicit ServiceDb(const std::filesystem::path& file);
    ~ServiceDb();
    ServiceDb(const ServiceDb&) = delete;
    ServiceDb& operator=(const ServiceDb&) = delete;
    sqlite3* Handle() const { return db_; }
    bool Exec(const char* sql);

private:
    sqlite3* db_ = nullptr;
};

class EmbeddedRealtimeDatabase final : public RealtimeDatabase {
public:
    /// Empty path: in memory.
    explicit EmbeddedRealtimeDatabase(const std::filesystem::path& file);
    ~EmbeddedRealtimeDatabase() override;

    void Get(const std::string& path, std::function<void(bool ok, const Json& value)> done) override;
    void Set(const std::string& path, Json value, std::function<void(bool ok)> done) override;
    void Update(const std::string& path, Json children, std::function<void(bool ok)> done) override;
    void RunTransaction(const std::string& path, std::function<bool(Json& value)> change,
                        std::function<void(bool committed, const Json& value)> done) override;

    /// The whole tree, read synchronously (tests, reports).
    const Json& Tree() const { return tree_; }

private:
    bool Save();
    void Answer(std::function<void()> fn);

    ServiceDb db_;
    Json tree_ = Json::object();
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class EmbeddedDocumentDatabase final : public DocumentDatabase {
public:
    /// Empty path: in memory.
    explicit EmbeddedDocumentDatabase(const std::filesystem::path& file);
    ~EmbeddedDocumentDatabase() override;

    void Get(const std::string& path,
             std::function<void(bool ok, bool exists, const Json& fields)> done) override;
    void Set(const std::string& path, Json fields, bool merge, std::function<void(bool ok)> done) override;
    void Update(const std::string& path, Json fieldPaths, std::function<void(bool ok)> done) override;
    void Delete(const std::string& path, std::function<void(bool ok)> done) override;
    void List(const std::string& path,
              std::function<void(bool ok, const std::vector<Document>& docs)> done) override;
    /// As the default, except in a run with OnlineServicesConfig::userIdSeed: the new ids then come
    /// from that seed (one after another, skipping any the collection holds), so a seeded run
    /// repeats what it stores.
    void Add(const std::string& path, Json fields,
             std::function<void(bool ok, const std::string& id)> done) override;

    /// Synchronous read (tests, reports): the fields, or null when absent.
    Json Read(const std::string& path) const;

private:
    bool Write(const std::string& path, const Json& fields);
    void Answer(std::function<void()> fn);

    ServiceDb db_;
    std::optional<std::mt19937_64> seededIds_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng
