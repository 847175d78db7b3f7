#pragma once
// Typed helpers over the engine's key-value store (eng::Engine::Instance().Store()).
// Booleans are stored as the integers 1 and 0; a stored integer other than 1 reads as false.

#include <cstdint>
#include <string>
#include <string_view>

namespace sky {

class PlayerPrefExtension {
public:
    /// True exactly when the stored integer (or the default, 1 or 0, when absent) is 1.
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
    /// Stores 0 if the current value (default when absent) is 1, else 1. Returns the new value.
    static bool ToggleBool(std::string_view key, bool defaultValue);

    /// The stored integer (its low 32 bits), or `defaultValue` when absent or not an integer.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    /// A 64-bit value: what every stored time (seconds or milliseconds since 1970) must use, so
    /// that second counts go on past January 2038. Reads a value stored by SetInt as it is, and
    /// also a decimal text; `defaultValue` when absent or neither.
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0);
    static void SetLong(std::string_view key, std::int64_t value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// GetString(key, defaultValue) == text, without copying the stored text.
    static bool StringIs(std::string_view key, std::string_view text, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
};

}  // namespace sky
