// Languages of the string table: which one the desktop or the command line chooses, and how a
// table that lacks texts falls back to English, on small tables of the test's own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "game/core/LocalizationManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using sky::LocalizationManager;
using Source = sky::LocalizationManager::LanguageSource;

TEST(LanguageCodeTest, LocaleNamesGiveTheirLanguage) {
    const std::map<std::string, std::optional<std::string>> cases = {
        {"de", "de"},
        {"de_DE.UTF-8", "de"},
        {"es_ES@euro", "es"},
        {"de-AT", "de"},
        {"DE", "de"},
        {"pt_BR.utf8", "pt"},
        {"fil_PH", "fil"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        // Not codes: too short or long, or holding what a file name must not.
        {"", std::nullopt},
        {"d", std::nullopt},
        {"deutsch", std::nullopt},
        {"../x", std::nullopt},
        {"d/", std::nullopt},
        {"de1", std::nullopt},
        {"é", std::nullopt},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(LocalizationManager::LanguageCode(locale), code) << locale;
}

TEST(LanguageCodeTest, TheDesktopLanguageFollowsThePosixOrder) {
    using Env = std::map<std::string, std::string>;
    auto desktop = [](const Env& env) {
        return LocalizationManager::DesktopLanguage([&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    };
    EXPECT_EQ(desktop({}), "en");
    EXPECT_EQ(desktop({{"LANG", "de_DE.UTF-8"}}), "de");
    EXPECT_EQ(desktop({{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}), "es");
    EXPECT_EQ(desktop({{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}, {"LC_ALL", "fr_FR"}}), "fr");
    // An empty variable counts as unset.
    EXPECT_EQ(desktop({{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}}), "de");
    EXPECT_EQ(desktop({{"LANG", "C.UTF-8"}}), "en");
    EXPECT_EQ(desktop({{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}), "en");
    // Something that is not a locale is handed on as it is, so the log can name it.
    EXPECT_EQ(desktop({{"LANG", "../../etc"}}), "../../etc");
}

/// An assets folder holding only the test's tables, read through the engine's resources as the
/// game reads the shipped ones.
class LocalizationTest : public test::EngineFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets_ / "strings");
        Write("strings/TovanaLocalization.json",
              R"({"table": "TovanaLocalization", "language": "en", "strings": {
                  "string_ok_button": "OK", "string_yes_button": "Yes", "string_no_button": "No"}})");
        Write("strings/TovanaLocalization.de.json",
              R"({"table": "TovanaLocalization", "language": "de", "strings": {
                  "string_ok_button": "OK", "string_yes_button": "Ja"}})");
        ::setenv("SKYRALLY_ASSETS", assets_.Path().c_str(), 1);
        EngineFixture::SetUp();
        ::unsetenv("SKYRALLY_ASSETS");
        LocalizationManager::Reset();
    }
    void TearDown() override {
        LocalizationManager::Reset();
        EngineFixture::TearDown();
    }
    void Write(const std::string& file, const std::string& text) { std::ofstream(assets_ / file) << text; }

    test::TempDir assets_;
};

TEST_F(LocalizationTest, EnglishUnlessALanguageIsChosen) {
    EXPECT_EQ(LocalizationManager::Language(), "en");
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_yes_button"), "Yes");
}

TEST_F(LocalizationTest, AChosenLanguageFallsBackToEnglishKeyByKey) {
    LocalizationManager::SetLanguage("de_DE.UTF-8", Source::Desktop);
    test::LogCapture log;
    EXPECT_EQ(LocalizationManager::Language(), "de");
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_yes_button"), "Ja");
    // The German table lacks it: the English text, noted once.
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_no_button"), "No");
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_no_button"), "No");
    EXPECT_TRUE(LocalizationManager::Has("string_no_button"));
    int notes = 0;
    for (const auto& line : log.Lines()) notes += line.find("string_no_button") != std::string::npos ? 1 : 0;
    EXPECT_EQ(notes, 1);
    // Neither has it: the key itself.
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_not_there"), "string_not_there");
    EXPECT_FALSE(LocalizationManager::Has("string_not_there"));

    // Choosing again reads the tables again.
    LocalizationManager::SetLanguage("en");
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_yes_button"), "Yes");
}

/// Log lines with their level in front ("warning Localization: ..."), which LogCapture leaves out.
class LevelledLog {
public:
    LevelledLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        sink_->set_pattern("%l %v");
        spdlog::default_logger()->sinks().push_back(sink_);
    }
    ~LevelledLog() {
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), spdlog::sink_ptr(sink_)), sinks.end());
    }
    int CountStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : sink_->last_formatted()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::string All() const { return testing::PrintToString(sink_->last_formatted()); }

private:
    test::LogCapture capture_;  // lets every level through while it lives
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

TEST_F(LocalizationTest, ALanguageWithoutATableIsLoggedAndEnglishIsUsed) {
    // Asked for on the command line it was meant, so it warns; the desktop's is only noted.
    const struct {
        std::string code;
        Source source;
        std::string line;
    } cases[] = {
        {"xx", Source::CommandLine,
         "warning Localization: no string table for the language 'xx' asked for by --language; texts are in "
         "English"},
        {"fr_FR.UTF-8", Source::Desktop,
         "info Localization: no string table for the language 'fr' asked for by the desktop's language "
         "settings"},
        {"../strings/TovanaLocalization.de", Source::CommandLine,
         "warning Localization: '../strings/TovanaLocalization.de' from --language is not a language code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        LocalizationManager::SetLanguage(c.code, c.source);
        LevelledLog log;
        EXPECT_EQ(LocalizationManager::GetLocalizeString("string_yes_button"), "Yes");
        EXPECT_EQ(LocalizationManager::GetLocalizeString("string_ok_button"), "OK");
        EXPECT_EQ(LocalizationManager::Language(), "en");
        EXPECT_EQ(log.CountStartingWith(c.line), 1) << log.All();
    }
}

TEST_F(LocalizationTest, ATableThatDoesNotParseLeavesEnglish) {
    Write("strings/TovanaLocalization.es.json", R"({"strings": {"string_yes_button": "Sí",)");
    LocalizationManager::SetLanguage("es");
    test::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_yes_button"), "Yes");
    EXPECT_EQ(LocalizationManager::Language(), "en");
    EXPECT_TRUE(log.Contains("strings/TovanaLocalization.es.json does not parse"));
}

}  // namespace
