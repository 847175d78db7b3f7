#include "game/core/LocalizationManager.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"

namespace sky {

LocalizationManager::Table& LocalizationManager::Current() {
    static Table table;
    return table;
}

LocalizationManager::Table& LocalizationManager::Loaded() {
    Table& t = Current();
    if (t.loaded) return t;
    auto& res = eng::Engine::Instance().Res();
    res.RegisterData(DATA_PATH, std::string(DATA_FILE));
    if (const auto text = res.LoadText(DATA_PATH)) {
        if (!LoadFromJson(*text))
            spdlog::error("Localization: the string table {} does not parse", TABLE_NAME);
    } else {
        spdlog::error("Localization: the string table {} is missing; keys will show as they are", TABLE_NAME);
    }
    t.loaded = true;  // one attempt per run: a missing file is reported once, not per label
    return t;
}

bool LocalizationManager::LoadFromJson(std::string_view json) {
    Table& t = Current();
    t.strings.clear();
    t.reported.clear();
    t.loaded = true;
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("strings") || !doc["strings"].is_object())
        return false;
    if (doc.contains("language") && doc["language"].is_string())
        t.language = doc["language"].get<std::string>();
    for (const auto& [key, value] : doc["strings"].items()) {
        if (value.is_string()) t.strings.emplace(key, value.get<std::string>());
    }
    return true;
}

void LocalizationManager::Reset() {
    Current() = Table{};
}

std::string LocalizationManager::GetLocalizeString(std::string_view key) {
    Table& t = Loaded();
    if (auto it = t.strings.find(key); it != t.strings.end()) return it->second;
    if (t.reported.emplace(key).second)
        spdlog::warn("Localization: no text for '{}' in {} ({})", key, TABLE_NAME, t.language);
    return std::string(key);
}

bool LocalizationManager::Has(std::string_view key) {
    const Table& t = Loaded();
    return t.strings.find(key) != t.strings.end();
}

std::string LocalizationManager::Language() {
    return Loaded().language;
}

}  // namespace sky
