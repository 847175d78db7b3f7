#pragma once
// Localized texts by key from the string table "TovanaLocalization".
//
// The table is the shipped file assets/strings/TovanaLocalization.json (registered with the
// engine's resources as the data path "strings/TovanaLocalization"), read on first use:
//
//   { "table": "TovanaLocalization", "language": "en", "strings": { "string_ok_button": "OK", ... } }
//
// English is the only language shipped. An unknown key is logged once and answered with the key
// itself, so a missing text shows up on screen instead of an empty label.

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

    /// The text of `key` in the current language, or `key` itself when the table lacks it.
    static std::string GetLocalizeString(std::string_view key);
    /// Whether the table has a text for `key`.
    static bool Has(std::string_view key);
    /// The language of the loaded table ("en").
    static std::string Language();

    /// Replaces the table by the one in `json` (same form as the file). False, and the table
    /// left empty, when it does not parse.
    static bool LoadFromJson(std::string_view json);
    /// Forgets the loaded table; the next lookup reads the file again (tests).
    static void Reset();

private:
    struct Table {
        bool loaded = false;
        std::string language = "en";
        std::map<std::string, std::string, std::less<>> strings;
        std::set<std::string, std::less<>> reported;
    };
    static Table& Current();
    static Table& Loaded();
};

}  // namespace sky
