// The shipped string tables: every language has every text of the English table, with the same
// placeholders, so a text added later without its translations fails here with the list of what
// is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

// Compares each translated string table with the English one, key by key in both directions.
// Tables are found by file name in the assets folder, so a new language is covered as soon as its
// file is there. Differences are gathered per language into four lists and reported together, so
// one run shows the whole work left for a translator.
nlohmann::json ReadTable(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: broken JSON, or the empty text of a file that could
    // not be opened, gives a discarded value, which then fails the caller's is_object check.
    return nlohmann::json::parse(text.str(), nullptr, false);
}

/// The placeholders of a text: PARAM, {0}, %s and the like. (Scanned by hand: GCC 12 warns inside
/// std::regex at -O2, and warnings are errors here.)
std::multiset<std::string> Placeholders(const std::string& text) {
    // A multiset, because a translation may reorder placeholders but must use each as often as the
    // English text does.
    std::multiset<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 5, "PARAM") == 0) {
            out.insert("PARAM");
            // With the loop's own step this moves on by five, the length of PARAM.
            i += 4;
        } else if (text[i] == '{') {
            std::size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            // Needs at least one digit and a closing brace, so "{}" and "{a}" do not count. For
            // "{12}" at 0, end stops at 3 and four characters are taken.
            if (end > i + 1 && end < text.size() && text[end] == '}') {
                out.insert(text.substr(i, end - i + 1));
                i = end;
            }
        } else if (text[i] == '%' && i + 1 < text.size() &&
                   std::string_view("sdif").find(text[i + 1]) != std::string_view::npos) {
            out.insert(text.substr(i, 2));
            ++i;
        }
    }
    return out;
}

TEST(StringTablesTest, EveryLanguageHasEveryEnglishTextWithItsPlaceholders) {
    const fs::path strings = eng::FindAssetDir() / "strings";
    const nlohmann::json english = ReadTable(strings / "TovanaLocalization.json");
    ASSERT_TRUE(english.is_object() && english["strings"].is_object());

    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(strings)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("TovanaLocalization.") && name != "TovanaLocalization.json" &&
            name.ends_with(".json"))
            others.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the order of reports the same between
    // machines.
    std::sort(others.begin(), others.end());
    // The languages the game ships; more may come.
    for (const char* code : {"de", "es"})
        EXPECT_TRUE(fs::exists(strings / (std::string("TovanaLocalization.") + code + ".json"))) << code;

    for (const fs::path& file : others) {
        SCOPED_TRACE(file.filename().string());
        const nlohmann::json table = ReadTable(file);
        // The key is tested before it is read, since operator[] on a const json object requires it
        // to exist.
        ASSERT_TRUE(table.is_object() && table.contains("strings") && table["strings"].is_object())
            << "does not parse as a string table";
        // For TovanaLocalization.de.json the stem is "TovanaLocalization.de", and cutting the
        // prefix leaves "de", which the table must also state itself.
        const std::string code = file.stem().string().substr(std::string("TovanaLocalization.").size());
        EXPECT_EQ(table.value("language", ""), code);
        EXPECT_EQ(table.value("table", ""), "TovanaLocalization");

        std::string missing, badPlaceholders, unknown, empty;
        for (const auto& [key, text] : english["strings"].items()) {
            // A value that is not a string counts as missing, and the entry skips the other
            // checks.
            const auto it = table["strings"].find(key);
            if (it == table["strings"].end() || !it->is_string()) {
                missing += "\n  " + key + ": \"" + text.get<std::string>() + "\"";
                continue;
            }
            const std::string translated = it->get<std::string>();
            if (translated.empty()) empty += "\n  " + key;
            if (Placeholders(translated) != Placeholders(text.get<std::string>()))
                badPlaceholders +=
                    "\n  " + key + ": \"" + text.get<std::string>() + "\" -> \"" + translated + "\"";
        }
        // The opposite direction finds keys left behind when an English text was removed or
        // renamed.
        for (const auto& [key, text] : table["strings"].items())
            if (!english["strings"].contains(key)) unknown += "\n  " + key;
        // EXPECT rather than ASSERT, so the other three lists and the remaining languages are
        // still reported.
        EXPECT_EQ(missing, "") << "texts of the English table that " << code << " lacks:";
        EXPECT_EQ(badPlaceholders, "") << "translations whose placeholders differ from the English ones:";
        EXPECT_EQ(empty, "") << "empty translations:";
        EXPECT_EQ(unknown, "") << "keys that the English table does not have:";
    }
}

}  // namespace
