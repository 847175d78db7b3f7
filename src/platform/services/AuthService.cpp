#include "platform/services/AuthService.h"

#include <spdlog/spdlog.h>

#include <random>

#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"

namespace eng {
namespace {

std::string NewUserId(std::optional<std::uint64_t> seed) {
    // Not the engine's seeded source: an id must differ between installations, and drawing from
    // the game's source would change every seeded run that signs in. A reproducible run names its
    // own seed for it.
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::mt19937_64 gen(seed ? *seed : (std::uint64_t{device()} << 32) ^ device());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(ALPHABET) - 2);
    std::string id(28, ' ');
    for (char& c : id) c = ALPHABET[pick(gen)];
    return id;
}

}  // namespace

LocalAuthService::LocalAuthService() = default;
LocalAuthService::~LocalAuthService() = default;

void LocalAuthService::SignInAnonymously(std::function<void(const SignInResult&)> done) {
    SignInResult result;
    if (offline || Engine::Instance().Services().IsOffline()) {
        result.error = OFFLINE_ERROR;
    } else {
        KeyValueStore& store = Engine::Instance().Store();
        std::string id = store.GetString(KEY_USER_ID, "");
        if (id.empty()) {
            id = NewUserId(Engine::Instance().Services().Config().userIdSeed);
            store.SetString(KEY_USER_ID, id);
            spdlog::info("Auth: new local user {}", id);
        }
        result.ok = true;
        result.userId = id;
    }
    Engine::Instance().MainThread().Post(
        [this, alive = std::weak_ptr<int>(alive_), result, done = std::move(done)] {
            if (!alive.lock()) return;
            if (result.ok) current_ = result.userId;
            if (done) done(result);
        });
}

void LocalAuthService::SignOut() {
    current_.reset();
    Engine::Instance().Store().DeleteKey(KEY_USER_ID);
}

}  // namespace eng
