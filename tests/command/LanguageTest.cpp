// The language of the real command's texts: chosen by the desktop's locale variables or by
// --language, seen on the match screen through a script. The game's assets are copied with a
// small table of a test language "zz" beside the English one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "support/Command.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(eng::FindAssetDir(), dir_ / "assets", fs::copy_options::recursive);
        std::ofstream(dir_ / "assets" / "strings" / "TovanaLocalization.zz.json")
            << R"({"table": "TovanaLocalization", "language": "zz", "strings": {"string_stamina": "Zz-stamina"}})";
    }

    /// Runs a script that expects `text` on the match screen; the locale variables the test
    /// does not name are empty, which counts as unset.
    test::CommandResult Expect(const std::string& text, const Env& env,
                               std::vector<std::string> options = {}) {
        const fs::path script = dir_ / "lang.script";
        std::ofstream(script) << "wait 5\nexpect-text " << text << "\n";
        std::vector<std::string> args{"--headless", "--script", script.string(),
                                      "--no-data",  "--scene",  "Gameplay"};
        args.insert(args.end(), options.begin(), options.end());
        test::Command run(args);
        run.Env("SKYRALLY_ASSETS", (dir_ / "assets").string());
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) run.Env(name, "");
        for (const auto& [name, value] : env) run.Env(name, value);
        return run.Run();
    }

    test::TempDir dir_;
};

TEST_F(LanguageTest, TheDesktopChoosesAndTheCommandLineOverrides) {
    const struct {
        const char* what;
        Env env;
        std::vector<std::string> options;
        const char* text;
    } cases[] = {
        {"nothing set", {}, {}, "Stamina"},
        {"LANG", {{"LANG", "zz_ZZ.UTF-8"}}, {}, "Zz-stamina"},
        {"LC_MESSAGES over LANG",
         {{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "zz_ZZ.UTF-8"}},
         {},
         "Zz-stamina"},
        {"LC_ALL over all",
         {{"LANG", "zz_ZZ.UTF-8"}, {"LC_MESSAGES", "zz_ZZ"}, {"LC_ALL", "C.UTF-8"}},
         {},
         "Stamina"},
        {"--language", {{"LANG", "en_US.UTF-8"}}, {"--language", "zz"}, "Zz-stamina"},
        {"--language en", {{"LC_ALL", "zz_ZZ.UTF-8"}}, {"--language", "en"}, "Stamina"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::CommandResult r = Expect(c.text, c.env, c.options);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.SanitizerSilent()) << r.err;
    }
}

TEST_F(LanguageTest, ALanguageWithoutTextsIsNamedOnceAndEnglishShows) {
    test::CommandResult r = Expect("Stamina", {{"LANG", "zz_ZZ.UTF-8"}}, {"--language", "qq"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(
        r.CountInErr("no string table for the language 'qq' asked for by --language; texts are in English"),
        1)
        << r.err;
    // A desktop in a language the game does not speak is normal: nothing at the default log level.
    r = Expect("Stamina", {{"LANG", "qq_QQ.UTF-8"}});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.CountInErr("qq"), 0) << r.err;
}

}  // namespace
