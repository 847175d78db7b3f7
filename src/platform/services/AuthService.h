#pragma once
// Authentication: anonymous sign-in, the signed-in user id, sign-out. Answers on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng {

struct SignInResult {
    bool ok = false;
    std::string userId;  ///< when ok
    std::string error;   ///< when not ok
    /// The sign-in was called off before it finished (not ok, and no failure of the service).
    bool cancelled = false;
};

class AuthService {
public:
    virtual ~AuthService() = default;
    virtual void SignInAnonymously(std::function<void(const SignInResult&)> done) = 0;
    /// The signed-in user, if any.
    virtual std::optional<std::string> CurrentUserId() const = 0;
    /// Whether `id` is the signed-in user (none for nobody). Asked every frame, so a service that
    /// keeps the id at hand answers without copying it.
    virtual bool IsCurrentUser(const std::optional<std::string>& id) const { return CurrentUserId() == id; }
    virtual void SignOut() = 0;
};

/// A stable local user id (28 letters and digits, made once) kept in the engine's key-value store
/// under KEY_USER_ID. `offline` makes every sign-in fail, as it would without a network.
class LocalAuthService final : public AuthService {
public:
    static constexpr const char* KEY_USER_ID = "LOCAL_AUTH_USER_ID";

    LocalAuthService();
    ~LocalAuthService() override;
    LocalAuthService(const LocalAuthService&) = delete;
    LocalAuthService& operator=(const LocalAuthService&) = delete;

    void SignInAnonymously(std::function<void(const SignInResult&)> done) override;
    std::optional<std::string> CurrentUserId() const override { return current_; }
    bool IsCurrentUser(const std::optional<std::string>& id) const override { return current_ == id; }
    /// Forgets the user for good: the next sign-in makes a new id (as an anonymous account would).
    void SignOut() override;

    bool offline = false;

private:
    std::optional<std::string> current_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng
