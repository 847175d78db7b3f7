/*
 * Stores JSON documents as rows and guards each write with the version it was based on. Set,
 * Update, Delete and Add only describe how the fields change; Change runs that description against
 * the current fields, applies the access rules and does the compare-and-set, retrying on conflict.
 * What it stored goes into a mutex-guarded map, from which the next write to the same path can
 * start without a read. Get and Query, which List goes through, bypass that map and build their
 * JSON replies straight from the stored text.
 */
#include "server/DocumentStore.h"

#include <sodium.h>

#include "platform/services/JsonTree.h"

namespace srv {
namespace {

constexpr int WRITE_ATTEMPTS = 8;
constexpr std::size_t NEW_ID_LENGTH = 20;
/// Documents remembered as stored (a few KB each); all forgotten when full.
constexpr std::size_t REMEMBERED_LIMIT = 10000;

// Random rather than counted, so a document deleted and created again does not fall back on a
// version some process still remembers. The mask keeps 53 bits, which a double holds exactly, and
// 0 becomes 1, so the result lies between 1 and 2^53 - 1.
std::int64_t NewVersion() {
    std::uint64_t v = 0;
    randombytes_buf(&v, sizeof v);
    v &= (std::uint64_t{1} << 53) - 1;
    return static_cast<std::int64_t>(v == 0 ? 1 : v);
}

std::string NewId() {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id(NEW_ID_LENGTH, ' ');
    for (char& c : id) c = ALPHABET[randombytes_uniform(sizeof(ALPHABET) - 1)];
    return id;
}

// Gives "a/b/c" for the segments a, b, c. Query compares the result with the parent column, so it
// has to match the doc.parent text that Change inserts.
std::string Join(const std::vector<std::string>& segments) {
    std::string out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i) out += '/';
        out += segments[i];
    }
    return out;
}

}  // namespace

std::string DocumentStore::Get(const std::string& uid, const std::vector<std::string>& path) {
    const DocPath doc = ClassifyDocument(path);
    CheckDocumentRead(uid, doc);
    std::string out;
    db_.Read([&](SqlSession& s) {
        const SqlResult r = s.Exec("SELECT fields FROM documents WHERE path = ?1", {doc.path});
        // The stored text is spliced in as it is, without parsing it.
        out = r.rows.empty() ? R"({"exists":false,"fields":null})"
                             : R"({"exists":true,"fields":)" + r.Text(0, 0) + "}";
    });
    return out;
}

std::optional<DocumentStore::Stored> DocumentStore::Remembered(const std::string& path) {
    std::lock_guard lock(storedMutex_);
    const auto it = stored_.find(path);
    if (it == stored_.end()) return std::nullopt;
    // Copies a pointer and a version, not the fields. The fields are const and shared, so the
    // caller can go on reading them after the lock is gone, even if another thread replaces or
    // erases the entry.
    return it->second;
}

// An empty `stored` forgets the path. Two writers in this process may arrive here in the opposite
// order of their statements and leave the older version remembered; the next write then fails its
// compare-and-set and reads.
void DocumentStore::Remember(const std::string& path, std::optional<Stored> stored) {
    std::lock_guard lock(storedMutex_);
    if (!stored) {
        stored_.erase(path);
        return;
    }
    if (stored_.size() >= REMEMBERED_LIMIT) stored_.clear();
    stored_.insert_or_assign(path, std::move(*stored));
}

// `change` may run several times, on different fields, so it must work from its argument alone and
// have no side effects. Example: version 7 is remembered but another process has stored 9. The
// UPDATE asking for version 7 touches no row, the entry is forgotten, and attempt 2 reads version
// 9 and judges the change afresh.
void DocumentStore::Change(const std::string& uid, const DocPath& doc,
                           const std::function<Json(const Json&)>& change, bool mustBeNew) {
    CheckDocumentOwner(uid, doc);
    // Judged on what this process stored last, a write is either stored by the compare-and-set
    // (so that was still the document) or read again. A refusal or a write that changes nothing,
    // which store nothing, are judged again on what is read.
    struct ReadAgain {};
    // A new document has to be checked against the table itself, so the map is not consulted for
    // it.
    bool remembered = !mustBeNew;
    for (int attempt = 1;; ++attempt) {
        std::optional<Stored> known = remembered ? Remembered(doc.path) : std::nullopt;
        std::optional<Stored> now;
        try {
            // One document, one compare-and-set statement: no transaction needed around it. (Tables,
            // which the player-entry rule looks up, are never deleted.)
            db_.WriteEach([&](SqlSession& s) {
                // Stays null when there is no row, and null is how `change` and the rules see an
                // absent document.
                Json read;
                std::int64_t version = 0;
                if (known) {
                    version = known->version;
                } else {
                    const SqlResult r =
                        s.Exec("SELECT fields, version FROM documents WHERE path = ?1", {doc.path});
                    if (!r.rows.empty()) {
                        read = Json::parse(r.Text(0, 0), nullptr, false);
                        // Text that does not parse counts as an empty object, not as null: the row
                        // exists, so the write must become an UPDATE and not an INSERT.
                        if (read.is_discarded()) read = Json::object();
                        version = r.Int(0, 1);
                    }
                }
                const Json& before = known ? *known->fields : read;
                if (mustBeNew && !before.is_null()) throw ConflictError("id taken");
                Json after;
                std::string text;
                try {
                    after = change(before);
                    if (!after.is_null()) text = CheckDocument(after);
                    // The rules get a lookup on this same session, run only if they ask whether a
                    // table exists.
                    CheckDocumentWrite(uid, doc, before, after, [&](const std::string& tablePath) {
                        return !s.Exec("SELECT 1 FROM documents WHERE path = ?1", {tablePath}).rows.empty();
                    });
                } catch (const ApiError&) {
                    if (known) throw ReadAgain{};
                    throw;
                }
                // Covers deleting an absent document too, null on both sides: nothing is stored
                // and `now` stays empty.
                if (before == after) {
                    if (known) throw ReadAgain{};
                    if (!read.is_null()) now = Stored{std::make_shared<const Json>(std::move(read)), version};
                    return;
                }
                const std::int64_t next = NewVersion();
                if (after.is_null()) {
                    // No row affected means the version moved on or the row is gone, so the delete
                    // was judged on old fields.
                    if (s.Exec("DELETE FROM documents WHERE path = ?1 AND version = ?2", {doc.path, version})
                            .affected != 1)
                        throw ConflictError("changed meanwhile");
                    return;
                }
                if (before.is_null()) {
                    s.Exec(
                        "INSERT INTO documents(path, parent, id, fields, version) VALUES(?1, ?2, ?3, ?4, ?5)",
                        {doc.path, doc.parent, doc.id, text, next});
                } else if (s.Exec("UPDATE documents SET fields = ?2, version = ?3 WHERE path = ?1 AND "
                                  "version = ?4",
                                  {doc.path, text, next, version})
                               .affected != 1) {
                    throw ConflictError("changed meanwhile");
                }
                // Set only after the statement went through; a delete returns earlier and leaves
                // `now` empty, which makes Remember erase the path.
                now = Stored{std::make_shared<const Json>(std::move(after)), next};
            });
            Remember(doc.path, std::move(now));
            return;
        } catch (const ReadAgain&) {
            remembered = false;
            // Cancels the loop's increment, so this pass does not count as an attempt. It happens
            // at most once per call, since `remembered` is never set back to true.
            --attempt;
        } catch (const ConflictError&) {
            Remember(doc.path, std::nullopt);
            remembered = false;
            // The eighth conflict gives up. Add relies on this 503 to learn that its id may be
            // taken.
            if (attempt >= WRITE_ATTEMPTS) throw ApiError(503, "too much contention; try again");
        } catch (...) {
            // A failed statement may have been stored or not: read it again next time.
            Remember(doc.path, std::nullopt);
            throw;
        }
    }
}

void DocumentStore::Set(const std::string& uid, const std::vector<std::string>& path, const Json& fields,
                        bool merge) {
    const DocPath doc = ClassifyDocument(path);
    Change(uid, doc, [&](const Json& before) {
        // Without an object to merge into, as when the document is absent, the given fields are
        // stored whole.
        if (!merge || !before.is_object()) return fields;
        Json after = before;
        eng::tree::DeepMerge(after, fields);
        return after;
    });
}

void DocumentStore::Update(const std::string& uid, const std::vector<std::string>& path,
                           const Json& fieldPaths) {
    const DocPath doc = ClassifyDocument(path);
    if (!fieldPaths.is_object()) BadRequest("\"fields\" must be an object of field paths");
    // Parsed once, before Change, so a bad path is refused before any database work and retries
    // reuse the result. The pointers lead into `fieldPaths`, which must outlive the Change call.
    std::vector<std::pair<std::vector<std::string>, const Json*>> parsed;
    for (auto it = fieldPaths.begin(); it != fieldPaths.end(); ++it)
        parsed.emplace_back(ParseFieldPath(it.key()), &it.value());
    Change(uid, doc, [&](const Json& before) {
        // Remembered fields are never null, so this is thrown only after a real read found no row.
        if (before.is_null()) throw ApiError(404, "no such document");
        Json after = before;
        for (const auto& [parts, value] : parsed) eng::tree::SetFieldPath(after, parts, *value);
        return after;
    });
}

void DocumentStore::Delete(const std::string& uid, const std::vector<std::string>& path) {
    const DocPath doc = ClassifyDocument(path);
    Change(uid, doc, [](const Json&) { return Json(); });
}

std::string DocumentStore::List(const std::vector<std::string>& collection) {
    return Query(collection, std::string(), Json());
}

std::string DocumentStore::Query(const std::vector<std::string>& collection, const std::string& field,
                                 const Json& equals) {
    CheckCollectionRead(collection);
    // An empty `field` leaves `parts` empty, which turns the filter off; List uses this, and
    // `equals` is then ignored.
    const std::vector<std::string> parts = field.empty() ? std::vector<std::string>() : ParseFieldPath(field);
    std::string out = R"({"documents":[)";
    db_.Read([&](SqlSession& s) {
        const SqlResult r =
            s.Exec("SELECT id, fields FROM documents WHERE parent = ?1 ORDER BY id", {Join(collection)});
        bool first = true;
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            // The filter runs here and not in SQL, so every document of the collection is fetched
            // and parsed even if few match.
            if (!parts.empty()) {
                const Json fields = Json::parse(r.Text(i, 1), nullptr, false);
                const Json* v = fields.is_discarded() ? nullptr : eng::tree::Find(fields, parts);
                // A document without the field is left out even when `equals` is null.
                if (!v || *v != equals) continue;
            }
            // The index cannot decide the comma: if row 0 is filtered out, row 1 is the first one
            // written.
            if (!first) out += ',';
            first = false;
            out += R"({"id":)";
            AppendQuoted(out, r.Text(i, 0));
            out += R"(,"fields":)";
            out += r.Text(i, 1);
            out += '}';
        }
    });
    return out + "]}";
}

std::string DocumentStore::Add(const std::string& uid, const std::vector<std::string>& collection,
                               const Json& fields) {
    for (int attempt = 1;; ++attempt) {
        std::vector<std::string> path = collection;
        // Each attempt draws a fresh id; after three that end in a 503 the error goes to the
        // caller.
        path.push_back(NewId());
        const DocPath doc = ClassifyDocument(path);
        try {
            Change(
                uid, doc, [&](const Json&) { return fields; }, true);
            return doc.id;
        } catch (const ApiError& e) {
            // Twenty random letters and digits do not collide in practice; this is for the rule.
            if (e.status != 503 || attempt >= 3) throw;
        }
    }
}

}  // namespace srv
