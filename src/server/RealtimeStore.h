#pragma once
// The realtime JSON database, stored as rows of one table: every child of a top-level map is a
// row of its own ("leaderboard/<id>"), any other top-level value is one row ("last_top_score").
// Each row carries a version, a random number drawn anew at every write, so a transaction
// compares and sets exactly the entries it changes: players writing their own leaderboard
// entries never conflict, and the rules that look at the whole board (its size, its weakest
// entry) are checked against what is committed, under a lock on that node.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/Sql.h"
#include "server/Validation.h"

namespace srv {

class RealtimeStore {
public:
    RealtimeStore(Database& db, std::int64_t leaderboardCapacity);

    /// {"value": ..., "versions": {entry path: version}} for `path`.
    std::string Get(const std::vector<std::string>& path);
    /// Replaces the value at `path` (null removes it).
    void Set(const std::string& uid, const std::vector<std::string>& path, Json value);
    /// Sets each child of `children` (keys may be '/' paths) under `path`.
    void Update(const std::string& uid, const std::vector<std::string>& path, const Json& children);
    /// A transaction's commit: `set` maps paths relative to `path` ("" for the node itself) to
    /// values, `remove` lists relative paths to remove, `versions` the versions the client read,
    /// `children` how many children it saw at `path`. Answers {"committed": true, "value": the
    /// value now stored}, or throws ApiError 409 when the client's view is stale.
    std::string Commit(const std::string& uid, const std::vector<std::string>& path, const Json& set,
                       const Json& remove, const Json& versions, std::optional<std::int64_t> children);

private:
    struct Write {
        std::vector<std::string> segments;
        Json value;
    };
    struct Check {
        const Json* versions = nullptr;
        std::optional<std::int64_t> children;
        std::vector<std::string> at;
    };
    /// Applies `writes` as one change; `check` set for a transaction's commit. Answers the JSON
    /// of a 200 answer.
    std::string Apply(const std::string& uid, const std::vector<Write>& writes, const Check* check);
    /// `atomic` false: the statements commit one by one, which is enough when a single entry
    /// changes (its compare-and-set is one statement); anything more throws NeedsTransaction.
    void ApplyTop(SqlSession& s, const std::string& uid, const std::string& top,
                  const std::vector<Write>& writes, const Check* check, bool atomic);
    static std::string ReadValue(SqlSession& s, const std::vector<std::string>& path, bool withVersions);

    Database& db_;
    std::int64_t capacity_;
};

}  // namespace srv
