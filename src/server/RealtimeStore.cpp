/*
 * Stores a JSON tree as rows, reads parts of it as JSON text and applies writes to it under the
 * access rules. A top-level node has one row per child, holding everything beneath that child, or
 * a single row of its own when its value is not a map. Set, Update and Commit turn a request into
 * a list of writes for Apply, which groups them by top-level node and hands each group to ApplyTop
 * to load, change, check and store the rows. Every changed row gets a new version, and a row is
 * replaced or deleted only if it still has the version that was loaded. A conflict makes a plain
 * write start over, while a commit is refused so that its client reads again.
 */
#include "server/RealtimeStore.h"

#include <sodium.h>

#include <algorithm>
#include <map>

#include "platform/services/JsonTree.h"
#include "platform/services/ServerProtocol.h"
#include "server/AccessRules.h"

namespace srv {
namespace {

// How many conflicts in a row a plain write meets before it is answered with 503; a rerun for
// NeedsTransaction is not counted.
constexpr int WRITE_ATTEMPTS = 8;

// Random and not counted up, so an entry removed and created again does not come back with a
// version some client still holds. The range is 1 to 2^53 - 1; 0 is kept for "no such row", which
// is what a commit's check compares absent rows with.
std::int64_t NewVersion() {
    std::uint64_t v = 0;
    randombytes_buf(&v, sizeof v);
    v &= (std::uint64_t{1} << 53) - 1;  // exact in a JSON number
    return static_cast<std::int64_t>(v == 0 ? 1 : v);
}

// One stored row during a write. It is loaded with `after` equal to `before`, and the writes then
// alter `after`; a default-made one stands for a row that does not exist, with both values null
// and version 0.
struct Row {
    Json before;  // null when absent
    std::int64_t version = 0;
    Json after;
    bool addressed = false;  // named by the write, changed or not: the rules judge it
    std::string text;        // `after` as stored
};

/// Thrown when a write found it changes more than one entry (or the board's shape) and must run
/// again inside a transaction.
struct NeedsTransaction {};

// Text that does not parse gives null instead of an exception.
Json ParseStored(const std::string& text) {
    Json v = Json::parse(text, nullptr, false);
    return v.is_discarded() ? Json() : v;
}

}  // namespace

RealtimeStore::RealtimeStore(Database& db, std::int64_t leaderboardCapacity)
    : db_(db), capacity_(leaderboardCapacity) {}

// Builds {"value":...} and, if asked, "versions" keyed by row path. A path of one segment gathers
// the whole node from its rows; a longer one fetches the child's row and looks inside it. `path`
// must have at least one segment.
std::string RealtimeStore::ReadValue(SqlSession& s, const std::vector<std::string>& path, bool withVersions) {
    // Built in place: a read of the whole leaderboard is hundreds of rows, read several times a
    // match by every player.
    const std::string& top = path[0];
    std::string value;
    std::string versions;
    auto addVersion = [&](std::string_view rowPath, std::string_view version) {
        if (!withVersions) return;
        if (!versions.empty()) versions += ',';
        AppendQuoted(versions, rowPath);
        versions += ':';
        versions += version;
    };
    if (path.size() == 1) {
        const SqlResult r = s.Exec(
            "SELECT path, value, version FROM realtime WHERE path = ?1 OR parent = ?1 ORDER BY path", {top});
        // An estimate that spares regrowing the string; the 4 allows for quotes, colon and comma.
        // Being off costs only a reallocation.
        std::size_t bytes = 0;
        for (const auto& row : r.rows)
            for (const auto& field : row) bytes += field ? field->size() + 4 : 0;
        value.reserve(bytes + 2);
        if (withVersions) versions.reserve(bytes / 2);
        // The node's own row counts only when there are no child rows. The pointer leads into `r`,
        // which outlives it.
        const std::string* scalar = nullptr;
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            const std::string& p = r.Text(i, 0);
            addVersion(p, r.Text(i, 2));
            if (p == top) {
                scalar = &r.Text(i, 1);
                continue;
            }
            value += value.empty() ? '{' : ',';
            // Cuts "top/" off the row path: "top/x" becomes the key "x".
            AppendQuoted(value, std::string_view(p).substr(top.size() + 1));
            value += ':';
            // Stored text goes out unparsed, which is right as long as every stored value is valid
            // JSON; ApplyTop stores only dump() output.
            value += r.Text(i, 1);
        }
        if (!value.empty())
            value += '}';
        else
            value = scalar && !scalar->empty() ? *scalar : "null";
    } else {
        const std::string rowPath = top + '/' + path[1];
        const SqlResult r =
            s.Exec("SELECT path, value, version FROM realtime WHERE path = ?1 OR path = ?2", {rowPath, top});
        value = "null";
        // The node's own row adds its version but no value: a write to a child removes a non-map
        // value there, and a commit doing so must name that version.
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            addVersion(r.Text(i, 0), r.Text(i, 2));
            if (r.Text(i, 0) != rowPath) continue;
            const Json content = ParseStored(r.Text(i, 1));
            // The first two segments named the row, so the search within its content starts at
            // index 2.
            if (const Json* node = eng::tree::Find(content, path, 2)) value = node->dump();
        }
    }
    std::string out;
    out.reserve(value.size() + versions.size() + 32);
    out += "{\"value\":";
    out += value;
    if (withVersions) {
        out += ",\"versions\":{";
        out += versions;
        out += '}';
    }
    out += '}';
    return out;
}

std::string RealtimeStore::Get(const std::vector<std::string>& path) {
    CheckRealtimeRead(path);
    std::string out;
    db_.Read([&](SqlSession& s) { out = ReadValue(s, path, true); });
    return out;
}

// No Check is passed, so the client's view of the old value does not matter and conflicts are
// retried in Apply.
void RealtimeStore::Set(const std::string& uid, const std::vector<std::string>& path, Json value) {
    CheckRealtimeWritable(path);
    Apply(uid, {Write{path, std::move(value)}}, nullptr);
}

void RealtimeStore::Update(const std::string& uid, const std::vector<std::string>& path,
                           const Json& children) {
    if (!children.is_object()) BadRequest("\"children\" must be an object");
    std::vector<Write> writes;
    for (auto it = children.begin(); it != children.end(); ++it) {
        std::vector<std::string> segments = path;
        // A key may itself be a path, so one update can reach several levels down, and with an
        // empty `path` several top-level nodes. Each resulting path is checked on its own.
        for (auto& seg : ParsePath(Json(it.key()))) segments.push_back(std::move(seg));
        CheckRealtimeWritable(segments);
        writes.push_back(Write{std::move(segments), it.value()});
    }
    // An update of the root without children has nothing to do; returning here also keeps
    // writes.front() below valid.
    if (path.empty() && writes.empty()) return;
    CheckRealtimeWritable(path.empty() ? writes.front().segments : path);
    Apply(uid, writes, nullptr);
}

// Applies sets and removals relative to `path` if the rows are still as the client read them:
// `versions` gives the version of each row, and `children`, when present, the number of children
// the node had. Returns the value stored afterwards.
std::string RealtimeStore::Commit(const std::string& uid, const std::vector<std::string>& path,
                                  const Json& set, const Json& remove, const Json& versions,
                                  std::optional<std::int64_t> children) {
    CheckRealtimeWritable(path);
    if (!set.is_object()) BadRequest("\"set\" must be an object");
    if (!remove.is_array()) BadRequest("\"remove\" must be an array");
    if (!versions.is_object()) BadRequest("\"versions\" must be an object");
    for (const auto& v : versions)
        if (!v.is_number_integer()) BadRequest("versions are numbers");
    // An empty relative path means the node at `path` itself.
    auto relative = [&](const std::string& rel) {
        std::vector<std::string> segments = path;
        if (!rel.empty())
            for (auto& seg : ParsePath(Json(rel))) segments.push_back(std::move(seg));
        return segments;
    };
    std::vector<Write> writes;
    for (auto it = set.begin(); it != set.end(); ++it)
        writes.push_back(Write{relative(it.key()), it.value()});
    // Removals are writes of null and come after the sets, so a path named in both ends up
    // removed.
    for (const auto& r : remove) {
        if (!r.is_string()) BadRequest("\"remove\" lists paths");
        writes.push_back(Write{relative(r.get<std::string>()), Json()});
    }
    // Holds a pointer to `versions`, so it must not outlive this call.
    Check check{&versions, children, path};
    return Apply(uid, writes, &check);
}

std::string RealtimeStore::Apply(const std::string& uid, const std::vector<Write>& writes,
                                 const Check* check) {
    // A sorted map, so transactions that touch several nodes go through them in the same order and
    // are less likely to deadlock. Within a node the writes keep their order, later ones building
    // on earlier ones.
    std::map<std::string, std::vector<Write>> byTop;
    for (const auto& w : writes) {
        if (w.segments.empty()) Forbidden("the root is not writable");
        byTop[w.segments[0]].push_back(w);
    }
    // Most writes change one entry (a player's own): they go without a transaction first.
    bool atomic = byTop.size() > 1;
    for (int attempt = 1;; ++attempt) {
        try {
            // Each attempt starts from nothing: ApplyTop loads the rows anew, so a retry works on
            // what the other writer left.
            auto work = [&](SqlSession& s) {
                for (const auto& [top, list] : byTop) ApplyTop(s, uid, top, list, check, atomic);
            };
            if (atomic)
                db_.Write(work);
            else
                db_.WriteEach(work);
            if (!check) return "{}";
            // The value now stored, read after the commit: with entries compared one by one it
            // may hold other players' changes too, which the client must see (the game takes
            // the board's real minimum from it).
            std::string value;
            db_.Read([&](SqlSession& s) { value = ReadValue(s, check->at, false); });
            // Drops the opening brace of ReadValue's text and puts its own members first:
            // {"value":5} becomes {"committed":true,"value":5}.
            return R"({"committed":true,)" + value.substr(1);
        } catch (const NeedsTransaction&) {
            // Happens at most once per call, since ApplyTop asks for a transaction only when
            // `atomic` is false; the decrement undoes the loop's increment.
            atomic = true;
            --attempt;
        } catch (const ConflictError&) {
            // A transaction's client reads again itself; a plain write is retried here.
            if (check) throw ApiError(409, "conflict: read again and retry");
            if (attempt >= WRITE_ATTEMPTS) throw ApiError(503, "too much contention; try again");
        }
    }
}

// Works out in memory what the writes do to one top-level node, then checks and stores it. Nothing
// is written before all checks have passed, so NeedsTransaction leaves nothing to undo, and
// without a transaction at most one row is changed. `writes` must not be empty.
void RealtimeStore::ApplyTop(SqlSession& s, const std::string& uid, const std::string& top,
                             const std::vector<Write>& writes, const Check* check, bool atomic) {
    std::map<std::string, Row> rows;  // by row path
    const std::string userDoc = "users/" + uid;
    std::optional<Json> userFields;  // the caller's "users" document, when read along
    bool userRead = false;
    auto load = [&](const SqlResult& r) {
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            // The caller's document can arrive in the same result as the node's rows; it is kept
            // apart so that it is never judged or stored as one of them.
            if (r.Text(i, 0) == userDoc) {
                userFields = ParseStored(r.Text(i, 1));
                continue;
            }
            Row row;
            row.before = ParseStored(r.Text(i, 1));
            row.version = r.Int(i, 2);
            row.after = row.before;
            rows[r.Text(i, 0)] = std::move(row);
        }
    };
    // A write to the node itself replaces all its children, so all of them must be loaded;
    // otherwise just the rows the writes touch.
    bool whole = false;
    for (const auto& w : writes) whole = whole || w.segments.size() == 1;
    if (whole) {
        load(s.Exec("SELECT path, value, version FROM realtime WHERE path = ?1 OR parent = ?1", {top}));
    } else {
        std::vector<std::string> wanted;
        for (const auto& w : writes) {
            std::string rowPath = top + '/' + w.segments[1];
            if (std::find(wanted.begin(), wanted.end(), rowPath) == wanted.end())
                wanted.push_back(std::move(rowPath));
        }
        // The node itself (a value that is not a map) and the first entry in one statement, and
        // for the leaderboard the caller's results, which its entry must match.
        if (top == LEADERBOARD) {
            load(
                s.Exec("SELECT path, value, version FROM realtime WHERE path = ?1 OR path = ?2 "
                       "UNION ALL SELECT path, fields, version FROM documents WHERE path = ?3",
                       {top, wanted[0], userDoc}));
            userRead = true;
        } else {
            load(s.Exec("SELECT path, value, version FROM realtime WHERE path = ?1 OR path = ?2",
                        {top, wanted[0]}));
        }
        for (std::size_t i = 1; i < wanted.size(); ++i)
            load(s.Exec("SELECT path, value, version FROM realtime WHERE path = ?1", {wanted[i]}));
    }
    // Gives the node's own row a place even when it is not stored; a loaded one is left as it is.
    rows.try_emplace(top);

    for (const auto& w : writes) {
        if (w.segments.size() == 1) {
            // Everything loaded counts as removed, then the new children are put back. With {x:1,
            // y:2} stored and {x:1, z:3} written, x compares equal and is left alone, y is deleted
            // and z inserted.
            for (auto& [p, row] : rows) {
                row.after = nullptr;
                row.addressed = true;
            }
            if (w.value.is_object()) {
                for (auto it = w.value.begin(); it != w.value.end(); ++it) {
                    if (!IsFieldName(it.key())) BadRequest("child keys are letters, digits, '_' and '-'");
                    Row& row = rows[top + '/' + it.key()];
                    // An empty object is the same as no entry, here and for child writes below.
                    row.after = it.value().is_object() && it.value().empty() ? Json() : it.value();
                    row.addressed = true;
                }
            } else if (!w.value.is_null()) {
                rows[top].after = w.value;
            }
            continue;
        }
        // A node with children is a map, so a plain value it held goes away; if there was none,
        // null stays null and nothing changes.
        rows[top].after = nullptr;
        Row& row = rows[top + '/' + w.segments[1]];
        row.addressed = true;
        if (w.segments.size() == 2) {
            row.after = w.value;
        } else {
            // Writing beneath a child that is absent or a plain value turns it into an object
            // first.
            if (!row.after.is_object()) row.after = Json::object();
            eng::tree::Put(row.after, w.segments, w.value, 2);
        }
        if (row.after.is_object() && row.after.empty()) row.after = nullptr;
    }

    // What actually changes.
    std::vector<std::pair<const std::string*, Row*>> changed;
    // True when a row appears or disappears, in contrast to one whose value changes in place.
    bool structural = false;
    for (auto& [p, row] : rows) {
        if (row.before == row.after) continue;
        // The pointers stay valid although rows are added further down, because std::map does not
        // move its elements.
        changed.emplace_back(&p, &row);
        structural = structural || row.before.is_null() || row.after.is_null();
        if (!row.after.is_null()) {
            // The limit applies to the whole entry after the write, not to the part that was sent.
            row.text = row.after.dump();
            if (row.text.size() > eng::protocol::MAX_DOCUMENT_BYTES)
                throw ApiError(413, "entry larger than 64 KB");
        }
    }
    if (check) {
        // Every entry the commit names, changed or not: removing an entry someone else has
        // removed meanwhile is as stale as changing one they changed.
        for (const auto& [p, row] : rows) {
            if (!row.addressed && row.before == row.after) continue;
            auto it = check->versions->find(p);
            // A row the client does not list must not exist, and one it lists must have that very
            // version: listing 7 for a row since removed compares 7 with 0 and conflicts.
            const std::int64_t expected = it == check->versions->end() ? 0 : it->get<std::int64_t>();
            const std::int64_t actual = row.before.is_null() ? 0 : row.version;
            if (expected != actual) throw ConflictError("stale version");
        }
    }
    const bool leaderboard = top == LEADERBOARD;
    // The other cases need several statements to hold together: more than one row to store, or a
    // lock and a look at other rows. Thrown before LockKey, which has no lasting effect outside a
    // transaction.
    if (!atomic && (structural || changed.size() > 1 || top == LAST_TOP_SCORE)) throw NeedsTransaction{};
    // One key for both nodes, so that no entry is added to or removed from the leaderboard while
    // the count is taken or last_top_score is judged against it. Changes in place do not take it
    // and rely on their version alone.
    if (structural || top == LAST_TOP_SCORE) s.LockKey(std::string("realtime:") + LEADERBOARD);

    // Counted at most once, under the lock: the commit's check and the leaderboard's rules ask the
    // same, and every round trip under the lock holds up every other writer of a new entry.
    std::optional<std::int64_t> children;
    auto countChildren = [&] {
        if (!children) children = s.Exec("SELECT count(*) FROM realtime WHERE parent = ?1", {top}).Int(0, 0);
        return *children;
    };
    // An entry changed in place decides nothing by the node's size: only a commit that adds or
    // removes children is compared on it.
    if (check && check->children && check->at[0] == top && structural) {
        std::int64_t now = 0;
        if (check->at.size() == 1) {
            now = countChildren();
            // With no child rows, the node's own row may still hold an object; its members are
            // counted instead.
            if (now == 0 && rows[top].before.is_object())
                now = static_cast<std::int64_t>(rows[top].before.size());
        } else {
            const Row& row = rows[top + '/' + check->at[1]];
            const Json* node = eng::tree::Find(row.before, check->at, 2);
            // For a deeper node the count comes from the loaded row; a node that is missing or not
            // an object has 0 children.
            now = node && node->is_object() ? static_cast<std::int64_t>(node->size()) : 0;
        }
        // The leaderboard's writers decide by its size only at capacity (the game removes the
        // weakest entry of a full board); below it a changed size changes no decision, and the
        // rule that a new entry may not overfill the board is checked against the stored size.
        const bool belowCapacity =
            top == LEADERBOARD && check->at.size() == 1 && now < capacity_ && *check->children < capacity_;
        // With a capacity of 100, a client that counted 40 passes although there are 41 now, but
        // one that counted 99 conflicts when there are 100.
        if (now != *check->children && !belowCapacity) throw ConflictError("the node's children changed");
    }

    if (leaderboard) {
        std::vector<EntryChange> entries;
        bool ownSet = false;
        for (auto& [p, row] : rows) {
            if (!row.addressed && row.before == row.after) continue;
            if (p == top) {
                // Replacing the board by a map also addresses its own row, which then is null
                // before and after; any real value there is refused.
                if (row.before.is_null() && row.after.is_null()) continue;
                Forbidden("the leaderboard is a map of entries");
            }
            entries.push_back(EntryChange{p.substr(top.size() + 1), row.before, row.after});
            ownSet = ownSet || entries.back().id == uid;
        }
        std::int64_t count = 0;
        // Stays 0 for a change in place, which does not alter the number of entries.
        if (structural) count = countChildren();
        Json stats;
        // The statistics are needed only if the caller's own entry is among those written. Unless
        // they were read along with the entry above, they are fetched here; with `userRead` set,
        // empty `userFields` already means there is no document.
        if (ownSet) {
            if (!userRead) {
                const SqlResult r = s.Exec("SELECT fields FROM documents WHERE path = ?1", {userDoc});
                if (!r.rows.empty()) userFields = ParseStored(r.Text(0, 0));
            }
            if (!userFields) Forbidden("the caller has no \"users\" document");
            stats = userFields->value("statistics", Json::object());
        }
        CheckLeaderboardWrite(uid, entries, count, capacity_, stats);
    } else if (top == LAST_TOP_SCORE) {
        // Refuses any write that touches a child row of this node.
        for (const auto& [p, row] : rows)
            if (p != top && (row.addressed || row.before != row.after))
                Forbidden("last_top_score is a number");
        const Json& value = rows[top].after;
        if (value.is_null()) Forbidden("last_top_score is not removed");
        const SqlResult board =
            s.Exec("SELECT value FROM realtime WHERE parent = ?1", {std::string(LEADERBOARD)});
        // The lowest score on the board, left unset when the board is empty.
        std::optional<std::int64_t> fewest;
        for (std::size_t i = 0; i < board.rows.size(); ++i) {
            const std::int64_t pts = Points(ParseStored(board.Text(i, 0)));
            if (!fewest || pts < *fewest) fewest = pts;
        }
        CheckLastTopScore(value, static_cast<std::int64_t>(board.rows.size()), fewest, capacity_);
    } else {
        // Every node but the two above is refused, so nothing else can be written through this
        // class's Apply.
        Forbidden("no access to this node");
    }

    // The rows were loaded without being locked, so each DELETE and UPDATE names the version seen
    // then; no affected row means someone else came first. For an INSERT the primary key on `path`
    // does this: on PostgreSQL a second insert surfaces as a ConflictError. Within a transaction
    // the exception also takes back the rows already stored.
    for (const auto& [p, row] : changed) {
        const std::string parent = *p == top ? std::string() : top;
        if (row->after.is_null()) {
            if (s.Exec("DELETE FROM realtime WHERE path = ?1 AND version = ?2", {*p, row->version})
                    .affected != 1)
                throw ConflictError("changed meanwhile");
        } else if (row->before.is_null()) {
            s.Exec("INSERT INTO realtime(path, parent, value, version) VALUES(?1, ?2, ?3, ?4)",
                   {*p, parent, row->text, NewVersion()});
        } else if (s.Exec("UPDATE realtime SET value = ?2, version = ?3 WHERE path = ?1 AND version = ?4",
                          {*p, row->text, NewVersion(), row->version})
                       .affected != 1) {
            throw ConflictError("changed meanwhile");
        }
    }
}

}  // namespace srv
