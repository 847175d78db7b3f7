/*
 * Creates anonymous accounts and turns a bearer header back into a user id. SignUp stores the hash
 * of the token it returns; Authenticate hashes the presented token the same way and looks that
 * hash up, first in an in-process cache, then in the users table. A shared mutex guards the cache,
 * so lookups that hit it can run side by side.
 */
#include "server/Accounts.h"

#include <sodium.h>

#include <chrono>

namespace srv {
namespace {

constexpr std::size_t USER_ID_LENGTH = 28;
constexpr std::size_t CACHE_LIMIT = 200000;

std::string Hex(const unsigned char* data, std::size_t n) {
    // sodium_bin2hex also writes a terminating NUL, which pop_back drops: 32 bytes need 65
    // characters and give 64.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, n);
    out.pop_back();
    return out;
}

}  // namespace

std::string Accounts::Hash(const std::string& token) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return Hex(digest, sizeof digest);
}

NewAccount Accounts::SignUp() {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    for (int attempt = 0;; ++attempt) {
        NewAccount account;
        account.userId.resize(USER_ID_LENGTH);
        // The - 1 leaves out the literal's NUL, so the draw is from 0 to 61.
        for (char& c : account.userId) c = ALPHABET[randombytes_uniform(sizeof(ALPHABET) - 1)];
        unsigned char secret[TOKEN_BYTES];
        randombytes_buf(secret, sizeof secret);
        account.token = Hex(secret, sizeof secret);
        sodium_memzero(secret, sizeof secret);
        try {
            db_.Write([&](SqlSession& s) {
                s.Exec("INSERT INTO users(id, token_hash, created_at) VALUES(?1, ?2, ?3)",
                       {account.userId, Hash(account.token), std::int64_t{now}});
            });
            return account;
        } catch (const ConflictError&) {
            // Attempts count from 0, so the fourth conflict in a row reaches the caller.
            if (attempt >= 3) throw;
        }
    }
}

std::optional<std::string> Accounts::Authenticate(const std::string& authorization) {
    constexpr std::string_view prefix = "Bearer ";
    // Exactly 7 + 64 = 71 characters; an empty header fails here too.
    if (authorization.size() != prefix.size() + TOKEN_BYTES * 2 ||
        authorization.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string token = authorization.substr(prefix.size());
    // SignUp hashed lowercase hex, so uppercase digits could not match.
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    const std::string hash = Hash(token);
    {
        std::shared_lock lock(cacheMutex_);
        if (auto it = cache_.find(hash); it != cache_.end()) return it->second;
    }
    std::optional<std::string> uid;
    db_.Read([&](SqlSession& s) {
        const SqlResult r = s.Exec("SELECT id FROM users WHERE token_hash = ?1", {hash});
        if (!r.rows.empty()) uid = r.Text(0, 0);
    });
    // Unknown tokens are not cached: each one costs a database read, but cannot push out known
    // accounts.
    if (uid) {
        std::unique_lock lock(cacheMutex_);
        if (cache_.size() >= CACHE_LIMIT) cache_.clear();
        cache_.emplace(hash, *uid);
    }
    return uid;
}

}  // namespace srv
