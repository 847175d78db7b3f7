/*
 * Reads and writes typed settings directly in the engine's key-value store, keeping no values of
 * its own. Booleans pass through the integer methods, so both share one stored form. Reads borrow
 * a reused key string from ReadKey, while writes and deletes build their own.
 */
#include "game/core/PlayerPrefExtension.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace sky {
namespace {
eng::KeyValueStore& Store() {
    return eng::Engine::Instance().Store();
}

// The store is keyed by std::string; settings read every kick (vibration's) have keys too long for
// a string's own buffer. Reads go through one kept string instead of a new one each time.
const std::string& ReadKey(std::string_view key) {
    // One string per thread, so threads do not overwrite each other's key. The returned reference
    // holds its text only until the next ReadKey on the same thread: pass it straight to the store
    // and do not keep it.
    thread_local std::string kept;
    kept.assign(key);
    return kept;
}
}  // namespace

bool PlayerPrefExtension::GetBool(std::string_view key, bool defaultValue) {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PlayerPrefExtension::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

bool PlayerPrefExtension::ToggleBool(std::string_view key, bool defaultValue) {
    // Compares with 1 just as GetBool does, so a stored 5 counts as false and toggles to true.
    const bool next = GetInt(key, defaultValue ? 1 : 0) != 1;
    SetBool(key, next);
    return next;
}

int PlayerPrefExtension::GetInt(std::string_view key, int defaultValue) {
    const auto v = Store().GetInt(ReadKey(key));
    if (!v) return defaultValue;
    // Keeps the low 32 bits and reads them as signed: 4294967297 gives 1 and 2147483648 gives
    // -2147483648. A time stored with SetLong must therefore be read with GetLong.
    return static_cast<int>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*v))));
}

void PlayerPrefExtension::SetInt(std::string_view key, int value) {
    Store().SetInt(std::string(key), value);
}

std::int64_t PlayerPrefExtension::GetLong(std::string_view key, std::int64_t defaultValue) {
    // An integer wins; the text form is tried only when the store has no integer for the key.
    if (const auto v = Store().GetInt(ReadKey(key))) return *v;
    if (const auto text = Store().GetString(ReadKey(key))) {
        std::int64_t value = 0;
        const char* end = text->data() + text->size();
        const auto [ptr, ec] = std::from_chars(text->data(), end, value);
        // The whole text has to be one number that fits: "12" gives 12, while "12x", "+12", an
        // empty text or a value beyond 64 bits falls through to the default.
        if (ec == std::errc{} && ptr == end && !text->empty()) return value;
    }
    return defaultValue;
}

void PlayerPrefExtension::SetLong(std::string_view key, std::int64_t value) {
    Store().SetInt(std::string(key), value);
}

std::string PlayerPrefExtension::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(ReadKey(key)).value_or(std::string(defaultValue));
}

bool PlayerPrefExtension::StringIs(std::string_view key, std::string_view text,
                                   std::string_view defaultValue) {
    return Store().StringEquals(ReadKey(key), text, defaultValue);
}

void PlayerPrefExtension::SetString(std::string_view key, std::string_view value) {
    Store().SetString(std::string(key), std::string(value));
}

bool PlayerPrefExtension::HasKey(std::string_view key) {
    return Store().HasKey(ReadKey(key));
}

void PlayerPrefExtension::DeleteKey(std::string_view key) {
    Store().DeleteKey(std::string(key));
}

}  // namespace sky
