/*
 * Sends JSON requests to the game server and keeps the anonymous account they are made with. Call
 * and Fetch build a request and pass it to Send, which adds the token, tracks the request id and
 * turns the response into an Answer. The account lives only in the key-value store and is looked
 * up again at each use, so Forget or a new sign-up takes effect on the next request. EnsureAccount
 * lets several callers share one sign-up.
 */
#include "platform/services/ServerConnection.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/services/ServerProtocol.h"
#include "platform/store/KeyValueStore.h"

namespace eng {

ServerConnection::ServerConnection(std::string baseUrl, HttpClient& http,
                                   std::function<KeyValueStore&()> store)
    : baseUrl_(std::move(baseUrl)), http_(http), store_(std::move(store)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

// Callbacks of pending requests capture this, so they are cancelled before the members go away.
ServerConnection::~ServerConnection() {
    for (auto id : pending_) http_.Cancel(id);
}

KeyValueStore& ServerConnection::Store() const {
    return store_ ? store_() : Engine::Instance().Store();
}

// A stored id without a token does not count as an account and gives nullopt.
std::optional<std::string> ServerConnection::UserId() const {
    auto id = Store().GetString(KEY_USER_ID);
    if (!id || id->empty() || !HasAccount()) return std::nullopt;
    return id;
}

std::vector<std::pair<std::string, std::string>> ServerConnection::AuthHeaders() const {
    auto token = Store().GetString(KEY_TOKEN);
    if (!token || token->empty()) return {};
    return {{"Authorization", "Bearer " + *token}};
}

bool ServerConnection::HasAccount() const {
    auto token = Store().GetString(KEY_TOKEN);
    return token && !token->empty();
}

void ServerConnection::Forget() {
    Store().DeleteKey(KEY_TOKEN);
    Store().DeleteKey(KEY_USER_ID);
}

void ServerConnection::Send(HttpRequest request, bool withToken, Done done) {
    request.timeoutMs = timeoutMs;
    request.headers.emplace_back("Content-Type", "application/json");
    if (withToken) {
        auto token = Store().GetString(KEY_TOKEN);
        if (!token || token->empty()) {
            Engine::Instance().MainThread().Post(
                [alive = std::weak_ptr<int>(alive_), done = std::move(done)] {
                    // If the connection is gone by then, done is dropped without being called.
                    if (!alive.lock()) return;
                    Answer a;
                    a.status = 401;
                    a.error = "not signed in";
                    if (done) done(a);
                });
            return;
        }
        request.headers.emplace_back("Authorization", "Bearer " + *token);
    }
    // The callback has to exist before Send returns the id it must remove from pending_, so both
    // share this holder, filled in by the assignment.
    auto id = std::make_shared<HttpRequestId>(0);
    *id = http_.Send(std::move(request), [this, id, done = std::move(done)](const HttpResponse& r) {
        std::erase(pending_, *id);
        Answer a;
        a.status = r.status;
        a.error = r.error;
        if (!r.body.empty()) {
            // Parsing without exceptions yields a discarded value on bad JSON, which is turned
            // into null. The status is kept, so a 200 with a non-JSON body still counts as Ok.
            a.body = nlohmann::json::parse(r.body, nullptr, false);
            if (a.body.is_discarded()) a.body = nullptr;
        }
        // A transport error is left as it is. Otherwise a 404 with {"error":"no such user"}
        // becomes "HTTP 404: no such user".
        if (a.error.empty() && !a.Ok()) {
            a.error = "HTTP " + std::to_string(r.status);
            if (a.body.is_object() && a.body.contains("error") && a.body["error"].is_string())
                a.error += ": " + a.body["error"].get<std::string>();
        }
        if (done) done(a);
    });
    pending_.push_back(*id);
}

void ServerConnection::Call(const std::string& route, const nlohmann::json& body, Done done) {
    HttpRequest request;
    request.method = "POST";
    request.url = baseUrl_ + route;
    // Invalid UTF-8 is written as replacement characters; the default handler would throw.
    request.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Sign-up is the one route sent without a token, since it is what obtains one.
    Send(std::move(request), route != protocol::SIGN_UP, std::move(done));
}

void ServerConnection::Fetch(const std::string& route, Done done) {
    HttpRequest request;
    request.url = baseUrl_ + route;
    Send(std::move(request), true, std::move(done));
}

void ServerConnection::SignUp(std::function<void(bool)> done) {
    Call(protocol::SIGN_UP, nlohmann::json::object(), [this, done = std::move(done)](const Answer& a) {
        // A success status is not enough: a missing or empty userId or token fails the sign-up,
        // and nothing is stored.
        const bool ok = a.Ok() && a.body.is_object() && a.body.value("userId", "") != "" &&
                        a.body.value("token", "") != "";
        if (ok) {
            Store().SetString(KEY_TOKEN, a.body["token"].get<std::string>());
            Store().SetString(KEY_USER_ID, a.body["userId"].get<std::string>());
            spdlog::info("Services: signed up as {} at {}", a.body["userId"].get<std::string>(), baseUrl_);
        } else {
            spdlog::warn("Services: sign-up at {} failed: {}", baseUrl_,
                         a.error.empty() ? "bad answer" : a.error);
        }
        if (done) done(ok);
    });
}

void ServerConnection::SignIn(std::function<void(int)> done) {
    Call(protocol::SIGN_IN, nlohmann::json::object(), [this, done = std::move(done)](const Answer& a) {
        int status = a.status;
        // With u1 stored, a 200 that names u2 is reported as 401. The stored account is not
        // deleted here.
        if (a.Ok() && (!a.body.is_object() || a.body.value("userId", "") != UserId().value_or("")))
            status = 401;  // the server names another user: this account is not valid there
        if (done) done(status);
    });
}

void ServerConnection::EnsureAccount(std::function<void(bool)> then) {
    if (HasAccount()) {
        if (then) then(true);
        return;
    }
    // Callers queue before the check, so two calls during one sign-up make a single request and
    // both get its result.
    waitingForAccount_.push_back(std::move(then));
    if (signingUp_) return;
    signingUp_ = true;
    SignUp([this](bool ok) {
        // The flag is reset and the list moved out before any waiter runs. A waiter that calls
        // EnsureAccount again after a failure then starts a new sign-up and does not alter the
        // list being walked.
        signingUp_ = false;
        auto waiting = std::move(waitingForAccount_);
        waitingForAccount_.clear();
        for (auto& w : waiting)
            if (w) w(ok);
    });
}

}  // namespace eng
