#pragma once
// The wire protocol between the game's HTTP-backed services and skyrally-server: HTTP/1.1, JSON
// bodies, and every call but sign-up and sign-in carrying "Authorization: Bearer <token>".
// Errors are 4xx/5xx answers with {"error": "short text"}; 409 means a transaction's view was
// stale and the client should read again and retry.
//
// Realtime transactions are compare-and-set per stored entry: a read answers the value and the
// version of every entry it is made of ("leaderboard/<id>" for each child of a top-level map,
// the node itself otherwise); a commit sends what the client changed and the versions it read of
// the entries it touches, plus the number of children it saw, and the server commits only when
// those are still current (the size is compared only for a commit that adds or removes children,
// and on the leaderboard only when it or the stored board is at capacity). The answer carries the
// value now stored, other writers' changes to other entries included.

#include <cstddef>

namespace eng::protocol {

inline constexpr const char* HEALTH = "/v1/health";
inline constexpr const char* SIGN_UP = "/v1/auth/signup";  // {} -> {userId, token}
inline constexpr const char* SIGN_IN = "/v1/auth/signin";  // {} + token -> {userId}
inline constexpr const char* RT_GET = "/v1/rt/get";        // {path} -> {value, versions}
inline constexpr const char* RT_SET = "/v1/rt/set";        // {path, value}
inline constexpr const char* RT_UPDATE = "/v1/rt/update";  // {path, children}
inline constexpr const char* RT_COMMIT =
    "/v1/rt/commit";  // {path, set, remove, versions, children} -> {committed, value}
inline constexpr const char* DOC_GET = "/v1/doc/get";        // {path} -> {exists, fields}
inline constexpr const char* DOC_SET = "/v1/doc/set";        // {path, fields, merge}
inline constexpr const char* DOC_UPDATE = "/v1/doc/update";  // {path, fields: {dotted.path: value}}
inline constexpr const char* DOC_DELETE = "/v1/doc/delete";  // {path}
inline constexpr const char* DOC_LIST = "/v1/doc/list";      // {path} -> {documents: [{id, fields}]}
inline constexpr const char* DOC_QUERY = "/v1/doc/query";    // {path, field, equals} -> {documents}
inline constexpr const char* DOC_ADD = "/v1/doc/add";        // {path, fields} -> {id}
inline constexpr const char* SETTINGS = "/v1/settings";      // GET -> {key: value, ...}
inline constexpr const char* ANALYTICS = "/v1/analytics";  // {events: [{name, params, time}], userProperties}
inline constexpr const char* CRASH_USER = "/v1/crash/user";  // {userId}

/// Limits the server enforces; the clients keep inside them.
inline constexpr std::size_t MAX_REQUEST_BYTES = 1u << 20;
inline constexpr std::size_t MAX_DOCUMENT_BYTES = 64u << 10;
inline constexpr int MAX_JSON_DEPTH = 32;
inline constexpr int MAX_ANALYTICS_BATCH = 500;

}  // namespace eng::protocol
