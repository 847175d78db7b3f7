#pragma once
// The document database: one row per document (its path, its collection, its id, its fields as
// JSON text and a version). A write reads the document, lets the access rules judge the fields
// before and after, and stores them only if the version it read is still the stored one, trying
// again when another writer came first.
//
// A write starts from the fields and version this process last stored for the document, when it
// has them, instead of reading them: the compare-and-set refuses them when another writer (another
// process too) came first, and the write then reads and tries again. A player's own writes, most
// of what the server does, so take one round trip instead of two. Reads always go to the database.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/AccessRules.h"
#include "server/Sql.h"

namespace srv {

class DocumentStore {
public:
    explicit DocumentStore(Database& db) : db_(db) {}

    /// {"exists": bool, "fields": {...} or null}
    std::string Get(const std::string& uid, const std::vector<std::string>& path);
    void Set(const std::string& uid, const std::vector<std::string>& path, const Json& fields, bool merge);
    /// Sets dotted field paths of an existing document (ApiError 404 when there is none).
    void Update(const std::string& uid, const std::vector<std::string>& path, const Json& fieldPaths);
    void Delete(const std::string& uid, const std::vector<std::string>& path);
    /// {"documents": [{"id": ..., "fields": ...}, ...]} ordered by id.
    std::string List(const std::vector<std::string>& collection);
    /// As List, only the documents whose dotted field `field` equals `equals`.
    std::string Query(const std::vector<std::string>& collection, const std::string& field,
                      const Json& equals);
    /// Adds a document with a new id made by the server; answers the id.
    std::string Add(const std::string& uid, const std::vector<std::string>& collection, const Json& fields);

private:
    /// Reads, changes with `change` (given the stored fields, null when absent; it answers the
    /// new fields, null to delete), checks the rules and stores, in one transaction.
    void Change(const std::string& uid, const DocPath& doc, const std::function<Json(const Json&)>& change,
                bool mustBeNew = false);

    /// A document as this process last stored it.
    struct Stored {
        std::shared_ptr<const Json> fields;
        std::int64_t version = 0;
    };
    std::optional<Stored> Remembered(const std::string& path);
    void Remember(const std::string& path, std::optional<Stored> stored);

    Database& db_;
    std::mutex storedMutex_;
    std::unordered_map<std::string, Stored> stored_;
};

}  // namespace srv
