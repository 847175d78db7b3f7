/*
 * Answers text lookups from one process-wide table that is filled at the first lookup.
 * GetLocalizeString, Has and Language go through Loaded, which reads the English file and then, if
 * another language is requested, that language's file into a second map beside it. SetLanguage and
 * Reset only put a fresh state in place, so the files are read again at the next lookup.
 * LoadFromJson fills the same state from memory and marks it loaded, which keeps the files out of
 * it.
 */
#include "game/core/LocalizationManager.h"

#include <spdlog/spdlog.h>

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"

namespace sky {

namespace {

std::string_view SourceName(LocalizationManager::LanguageSource source) {
    switch (source) {
        case LocalizationManager::LanguageSource::CommandLine:
            return "--language";
        case LocalizationManager::LanguageSource::Desktop:
            return "the desktop's language settings (LC_ALL, LC_MESSAGES, LANG)";
        case LocalizationManager::LanguageSource::Default:
            break;
    }
    return "default";
}

/// A language asked for on the command line was meant; one the desktop happens to use was not,
/// and is normal for a game that speaks only a few languages.
spdlog::level::level_enum NoTableLevel(LocalizationManager::LanguageSource source) {
    return source == LocalizationManager::LanguageSource::CommandLine ? spdlog::level::warn
                                                                      : spdlog::level::info;
}

}  // namespace

// The table is built inside the function at the first call, so it is ready even for a caller that
// runs during static initialisation.
LocalizationManager::Table& LocalizationManager::Current() {
    static Table table;
    return table;
}

bool LocalizationManager::Parse(std::string_view json, Strings& out) {
    // Cleared before parsing, so a false result leaves an empty map and not the previous texts.
    out.clear();
    // With the last argument false a syntax error gives a discarded value instead of an exception.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    // The key is checked before it is indexed, because operator[] on a const document requires the
    // key to exist.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("strings") || !doc["strings"].is_object())
        return false;
    for (const auto& [key, value] : doc["strings"].items()) {
        // Entries that are not strings are skipped without failing the table: {"strings": {"a":
        // "x", "b": 3}} yields only "a" and still returns true.
        if (value.is_string()) out.emplace(key, value.get<std::string>());
    }
    return true;
}

bool LocalizationManager::ReadTable(std::string_view dataPath, const std::string& file, Strings& out) {
    auto& res = eng::Engine::Instance().Res();
    // The path is tied to its file before the text is asked for by that path. A missing text
    // returns before Parse runs, so `out` then keeps what it held.
    res.RegisterData(dataPath, file);
    const auto text = res.LoadText(dataPath);
    if (!text) {
        spdlog::error("Localization: the string table {} is missing", file);
        return false;
    }
    if (!Parse(*text, out)) {
        spdlog::error("Localization: the string table {} does not parse", file);
        return false;
    }
    return true;
}

LocalizationManager::Table& LocalizationManager::Loaded() {
    Table& t = Current();
    if (t.loaded) return t;
    t.loaded = true;  // one attempt per run: a missing file is reported once, not per label
    // English is read whatever language is requested, because lookups fall back to it. A failure
    // here does not stop the requested language from loading.
    if (!ReadTable(DATA_PATH, std::string(DATA_FILE), t.english))
        spdlog::error("Localization: without the English table {} keys will show as they are", TABLE_NAME);
    // Set before the early returns below, so each of them leaves a state that says English; only a
    // successful read of the second table changes it.
    t.language = std::string(ENGLISH);
    t.strings.clear();
    const auto code = LanguageCode(t.requested);
    if (!code) {
        spdlog::log(NoTableLevel(t.source),
                    "Localization: '{}' from {} is not a language code; texts are in English", t.requested,
                    SourceName(t.source));
        return t;
    }
    if (*code == ENGLISH) return t;
    const std::string file = TableFile(*code);
    std::error_code ec;
    // Looking for the file first lets a language without a table be logged at the level its source
    // deserves, where ReadTable would log an error. The error_code overload reports a failed check
    // as false instead of throwing.
    if (!std::filesystem::is_regular_file(eng::Engine::Instance().Res().AssetDir() / file, ec)) {
        spdlog::log(
            NoTableLevel(t.source),
            "Localization: no string table for the language '{}' asked for by {}; texts are in English",
            *code, SourceName(t.source));
        return t;
    }
    // Each language gets a data path of its own, such as "strings/TovanaLocalization.de", so it
    // does not take over the one English is registered under.
    if (ReadTable(std::string(DATA_PATH) + "." + *code, file, t.strings)) {
        t.language = *code;
        spdlog::debug("Localization: texts in '{}' from {}", *code, file);
    } else {
        t.strings.clear();
        spdlog::error("Localization: texts are in English instead of '{}'", *code);
    }
    return t;
}

bool LocalizationManager::LoadFromJson(std::string_view json) {
    Table& t = Current();
    t.strings.clear();
    t.reported.clear();
    // Marked as loaded before the parse, so even after a false result lookups stay off the files
    // until Reset or SetLanguage.
    t.loaded = true;
    t.requested = t.language = std::string(ENGLISH);
    t.source = LanguageSource::Default;
    return Parse(json, t.english);
}

void LocalizationManager::Reset() {
    Current() = Table{};
}

void LocalizationManager::SetLanguage(std::string_view code, LanguageSource source) {
    Table& t = Current();
    // Replacing the whole state also drops the English texts and the list of reported keys, so a
    // missing key can be logged again. The code is kept as given; Loaded turns it into a language
    // code.
    t = Table{};
    t.requested = std::string(code);
    t.source = source;
}

std::optional<std::string> LocalizationManager::LanguageCode(std::string_view locale) {
    // Without a separator find_first_of gives npos and substr keeps the whole text. "C.UTF-8" is
    // cut to "C" and becomes "en", "DE" becomes "de", and "english" is refused for its seven
    // letters.
    const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    if (language == "C" || language == "POSIX") return std::string(ENGLISH);
    // ISO 639 codes are two or three letters.
    if (language.size() < 2 || language.size() > 3) return std::nullopt;
    std::string out;
    for (const char ch : language) {
        // The cast matters for bytes above 127: where char is signed they are negative, which
        // isalpha and tolower do not accept.
        if (!std::isalpha(static_cast<unsigned char>(ch))) return std::nullopt;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return out;
}

std::string LocalizationManager::DesktopLanguage(const std::function<const char*(const char*)>& getenv) {
    // POSIX order: LC_ALL overrides every category, then the messages category, then LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        // The first variable with a value decides, even if it is no language code. Such a value is
        // returned unchanged ("english" stays "english"), so that Loaded can name it in its log
        // message.
        if (value && *value) return LanguageCode(value).value_or(value);
    }
    return std::string(ENGLISH);
}

std::string LocalizationManager::TableFile(std::string_view code) {
    if (code == ENGLISH) return std::string(DATA_FILE);
    return "strings/" + std::string(TABLE_NAME) + "." + std::string(code) + ".json";
}

std::string LocalizationManager::GetLocalizeString(std::string_view key) {
    Table& t = Loaded();
    if (auto it = t.strings.find(key); it != t.strings.end()) return it->second;
    if (auto it = t.english.find(key); it != t.english.end()) {
        // emplace reports whether the key was new, which limits the message to one per key. The
        // same set serves the warning below, and it lasts until the state is replaced or
        // LoadFromJson clears it.
        if (t.language != ENGLISH && t.reported.emplace(key).second)
            spdlog::info("Localization: no '{}' text for '{}'; the English one is shown", t.language, key);
        return it->second;
    }
    if (t.reported.emplace(key).second)
        spdlog::warn("Localization: no text for '{}' in {} ({})", key, TABLE_NAME, t.language);
    return std::string(key);
}

bool LocalizationManager::Has(std::string_view key) {
    const Table& t = Loaded();
    return t.strings.find(key) != t.strings.end() || t.english.find(key) != t.english.end();
}

std::string LocalizationManager::Language() {
    return Loaded().language;
}

}  // namespace sky
