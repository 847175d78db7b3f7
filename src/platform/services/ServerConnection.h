#pragma once
// The game's link to skyrally-server (--services-url), shared by the HTTP-backed services: the
// base address, the HTTP client, and the account (user id and secret token) kept in the local
// key-value store. Requests run on the HTTP client's worker; every answer, a time-out included,
// comes back on the main thread. The token is never logged.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/HttpClient.h"

namespace eng {

class KeyValueStore;

class ServerConnection {
public:
    static constexpr const char* KEY_USER_ID = "SERVER_AUTH_USER_ID";
    static constexpr const char* KEY_TOKEN = "SERVER_AUTH_TOKEN";

    struct Answer {
        int status = 0;       ///< HTTP status; 0 when no answer came (time-out, no network)
        nlohmann::json body;  ///< the parsed answer (null when it was not JSON)
        std::string error;    ///< why it failed, for the log
        bool Ok() const { return status >= 200 && status < 300 && error.empty(); }
    };
    using Done = std::function<void(const Answer&)>;

    /// `baseUrl` is "http://HOST:PORT"; `http` must outlive the connection. `store` gives the key
    /// value store the account lives in (default: the engine's).
    ServerConnection(std::string baseUrl, HttpClient& http, std::function<KeyValueStore&()> store = {});
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    /// POSTs `body` to `route` with the token. Without an account the answer is a 401, on a later
    /// frame, with no request made.
    void Call(const std::string& route, const nlohmann::json& body, Done done);
    /// GETs `route` with the token.
    void Fetch(const std::string& route, Done done);

    /// Makes a new anonymous account and keeps it; `done(ok)`.
    void SignUp(std::function<void(bool ok)> done);
    /// Checks the kept account with the server: `done(status)` with 200 when it is valid, 401
    /// when the server does not know it, 0 when no answer came.
    void SignIn(std::function<void(int status)> done);
    /// Runs `then(true)` at once when an account is kept, else after signing up (false when that
    /// failed).
    void EnsureAccount(std::function<void(bool ok)> then);
    /// Forgets the account.
    void Forget();

    std::optional<std::string> UserId() const;
    /// The header that carries the token, for requests made elsewhere (remote settings); empty
    /// without an account.
    std::vector<std::pair<std::string, std::string>> AuthHeaders() const;
    bool HasAccount() const;
    const std::string& BaseUrl() const { return baseUrl_; }

    /// Time limit of every request; a request that takes longer fails.
    int timeoutMs = 8000;

private:
    void Send(HttpRequest request, bool withToken, Done done);
    KeyValueStore& Store() const;

    std::string baseUrl_;
    HttpClient& http_;
    std::function<KeyValueStore&()> store_;
    std::vector<HttpRequestId> pending_;
    std::vector<std::function<void(bool)>> waitingForAccount_;
    bool signingUp_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng
