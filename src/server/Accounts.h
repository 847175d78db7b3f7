#pragma once
// Anonymous accounts: a user id and a secret token of 256 random bits. The server keeps only a
// BLAKE2b hash of the token, so a copy of the database lets nobody sign in; the token itself is
// never logged. Tokens never change, so a process may remember which hash belongs to which user
// without breaking statelessness.

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/Sql.h"

namespace srv {

struct NewAccount {
    std::string userId;
    std::string token;
};

class Accounts {
public:
    explicit Accounts(Database& db) : db_(db) {}

    NewAccount SignUp();
    /// The user id of an "Authorization: Bearer <token>" header value; nullopt when the header is
    /// missing, malformed or names no account.
    std::optional<std::string> Authenticate(const std::string& authorization);

    static constexpr std::size_t TOKEN_BYTES = 32;

private:
    static std::string Hash(const std::string& token);

    Database& db_;
    std::shared_mutex cacheMutex_;
    std::unordered_map<std::string, std::string> cache_;  // token hash -> user id
};

}  // namespace srv
