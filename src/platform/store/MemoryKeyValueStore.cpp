/*
 * Typed reads of the in-memory store: a value comes back only under the type it was stored with,
 * never converted.
 */
#include "platform/store/KeyValueStore.h"

namespace eng {

std::optional<std::int64_t> MemoryKeyValueStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // get_if gives null for another type, so after SetFloat(key, 2.0) this yields nullopt.
    if (auto* v = std::get_if<std::int64_t>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<double> MemoryKeyValueStore::GetFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<double>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<std::string> MemoryKeyValueStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::nullopt;
}

bool MemoryKeyValueStore::StringEquals(const std::string& key, std::string_view text,
                                       std::string_view fallback) const {
    auto it = values_.find(key);
    // Points into the map to avoid a copy; a missing key and a non-text value both become null and
    // compare the fallback.
    const auto* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v == text : fallback == text;
}

}  // namespace eng
