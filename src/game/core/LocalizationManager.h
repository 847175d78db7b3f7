#pragma once
// Localized texts by key from the string table "TovanaLocalization".
//
// English is the shipped file assets/strings/TovanaLocalization.json (registered with the engine's
// resources as the data path "strings/TovanaLocalization"); another language sits beside it as
// TovanaLocalization.<code>.json ("strings/TovanaLocalization.de.json"). Tables are read on first use:
//
//   { "table": "TovanaLocalization", "language": "en", "strings": { "string_ok_button": "OK", ... } }
//
// A key the chosen language lacks is answered in English, so a table that is behind the English
// one still shows every text; a key English lacks too is logged once and answered with the key
// itself, so a missing text shows up on screen instead of an empty label. A language without a
// table is logged once and English is used.

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace sky {

class LocalizationManager {
public:
    static constexpr std::string_view TABLE_NAME = "TovanaLocalization";
    static constexpr std::string_view DATA_PATH = "strings/TovanaLocalization";
    static constexpr std::string_view DATA_FILE = "strings/TovanaLocalization.json";
    static constexpr std::string_view ENGLISH = "en";

    /// Where the language choice came from: how loudly a language without a table is reported.
    enum class LanguageSource { Default, Desktop, CommandLine };

    /// The text of `key` in the current language, else in English, else `key` itself.
    static std::string GetLocalizeString(std::string_view key);
    /// Whether the tables have a text for `key` (in the current language or in English).
    static bool Has(std::string_view key);
    /// The language the texts are in: the chosen one when it has a table, else "en".
    static std::string Language();

    /// Chooses the language: a code or a locale name ("de", "de-AT", "de_DE.UTF-8"). Takes
    /// effect at the next lookup; the tables are read again.
    static void SetLanguage(std::string_view code, LanguageSource source = LanguageSource::CommandLine);
    /// The language the desktop asks for: the first of LC_ALL, LC_MESSAGES and LANG that is set and
    /// not empty, as a code ("de" for "de_DE.UTF-8"); "en" when none is set or it is C or POSIX.
    /// `getenv` is the environment to read (tests pass their own).
    static std::string DesktopLanguage(const std::function<const char*(const char*)>& getenv =
                                           [](const char* name) { return std::getenv(name); });
    /// The language code of a locale name or code: lower case letters before any '_', '-', '.' or
    /// '@' ("pt_BR.UTF-8" -> "pt"); "en" for C and POSIX; nothing when it is not of that form
    /// (a code also names a file, so nothing but letters passes).
    static std::optional<std::string> LanguageCode(std::string_view locale);
    /// File of a language's table under assets/ ("strings/TovanaLocalization.de.json"; English's is
    /// DATA_FILE).
    static std::string TableFile(std::string_view code);

    /// Replaces the tables by the one in `json` (same form as the file), as English with no other
    /// language over it. False, and the table left empty, when it does not parse.
    static bool LoadFromJson(std::string_view json);
    /// Forgets the loaded tables and the chosen language (back to English); the next lookup reads
    /// the files again (tests).
    static void Reset();

private:
    using Strings = std::map<std::string, std::string, std::less<>>;
    struct Table {
        bool loaded = false;
        std::string requested = std::string(ENGLISH);
        LanguageSource source = LanguageSource::Default;
        std::string language = std::string(ENGLISH);
        /// The chosen language's texts (empty when that is English).
        Strings strings;
        Strings english;
        std::set<std::string, std::less<>> reported;
    };
    static Table& Current();
    static Table& Loaded();
    /// Reads one table file into `out`; false (logged) when it is missing or does not parse.
    static bool ReadTable(std::string_view dataPath, const std::string& file, Strings& out);
    static bool Parse(std::string_view json, Strings& out);
};

}  // namespace sky
