// Every screen in every shipped language, laid out by the software renderer at 1280 x 720: no
// label may run out of the button or panel it sits in. The pictures stay in the test's temporary
// folder (skyrally_languages/<code>/) for a person to look at.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/headless/Script.h"
#include "frontend/headless/ScriptRunner.h"
#include "frontend/sdl/SceneRenderer.h"
#include "frontend/sdl/SdlApp.h"
#include "game/core/LocalizationManager.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneObject.h"
#include "sdl/SdlTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Taps go by object name, so one tour serves every language.
constexpr const char* kTour = R"(
wait 4
screenshot match.png
tap BtnSettings
wait 0.5
screenshot match_settings.png
tap BtnExit
wait 0.5
screenshot leave_dialog.png
set-profile experience 145
tap PositiveButton
wait 3
screenshot result_screen.png
wait 3
screenshot new_level_dialog.png
tap OkButton
wait 1.5
offline on
tap BtnAdCoins
wait 1.2
screenshot no_connection_dialog.png
tap OkButton
wait 0.5
offline off
open DevDaily
wait 1.5
screenshot daily_rewards.png
tap BtnGet
wait 1.5
screenshot daily_rewards_collected.png
tap BtnClose
wait 0.5
tap BtnDailyTasks
wait 1
screenshot daily_tasks.png
open DevDaily
wait 1.5
tap BtnEnergy
wait 0.5
screenshot energy.png
tap BtnClose
wait 0.5
open Gameplay
wait 1
open Gameplay
wait 1
open Gameplay
wait 1
open DevDaily
wait 1.5
tap BtnPlay
wait 0.6
screenshot energy_empty.png
tap BtnRestoreByAd
wait 0.5
screenshot energy_no_video.png
tap OkButton
wait 0.5
tap BtnEnergyDrinks
screenshot energy_full.png
tap BtnOk
wait 0.5
set-profile level 5
set-profile skill_points 20
set-profile coins 60
set-profile crystals 1500
open Skills
wait 1
screenshot skills.png
tap BtnReset
wait 0.5
screenshot skills_reset_dialog.png
tap NegativeButton
wait 0.5
tap BtnKickPowerPlus
tap BtnKickPowerPlus
screenshot skills_pending.png
tap BtnApply
wait 0.5
screenshot skills_not_enough_coins.png
set-profile skin.skin_type_id 3
open Skills
wait 1
screenshot skills_not_owned.png
)";

std::vector<std::string> ShippedLanguages() {
    std::vector<std::string> codes{"en"};
    for (const auto& entry : fs::directory_iterator(eng::FindAssetDir() / "strings")) {
        const std::string name = entry.path().filename().string();
        const std::string prefix = "TovanaLocalization.";
        if (name.starts_with(prefix) && name.ends_with(".json") && name != "TovanaLocalization.json")
            codes.push_back(name.substr(prefix.size(), name.size() - prefix.size() - 5));
    }
    std::sort(codes.begin() + 1, codes.end());
    return codes;
}

std::string Describe(const sky::sdl::DrawnText& t) {
    std::ostringstream out;
    const auto& b = t.bounds;
    const auto& x = t.box;
    out << "'" << t.text << "' (" << (t.object ? t.object->name : "?") << ") takes x " << b.x << ".."
        << b.x + b.w << ", y " << b.y << ".." << b.y + b.h << " but its box "
        << (t.boxOwner ? "'" + t.boxOwner->name + "'" : std::string("(the view)")) << " is x " << x.x << ".."
        << x.x + x.w << ", y " << x.y << ".." << x.y + x.h;
    return out.str();
}

class LanguageFitTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { test::UseDummySdlDrivers(); }
    void TearDown() override { sky::LocalizationManager::Reset(); }
};

TEST_P(LanguageFitTest, EveryLabelStaysInItsBox) {
    const std::string code = GetParam();
    const fs::path dir = fs::path(testing::TempDir()) / "skyrally_languages" / code;
    fs::create_directories(dir);

    std::vector<sky::headless::ScriptError> errors;
    const sky::headless::Script script = sky::headless::ParseScript(kTour, errors);
    ASSERT_TRUE(errors.empty());

    std::map<std::string, std::vector<std::string>> overflows;
    int pictures = 0;
    sky::headless::ScriptRunOptions options;
    options.seed = 3;
    options.screenshot = [&](const std::string& file, std::string& error) {
        std::vector<sky::sdl::DrawnText> texts;
        if (!sky::sdl::WriteScreenshot((dir / file).string(), 1280, 720, &texts)) {
            error = "no picture";
            return false;
        }
        ++pictures;
        // Lines are a little taller than their glyphs; a couple of pixels either way is rounding.
        for (const auto& t : texts)
            if (!t.Fits(2.0f)) overflows[file].push_back(Describe(t));
        return true;
    };
    options.registerScenes = [] { sky::sdl::RegisterArtGallery(eng::Engine::Instance().Scenes()); };

    sky::LocalizationManager::SetLanguage(code);
    spdlog::set_level(spdlog::level::err);
    std::ostringstream out, err;
    const int exit = sky::headless::RunScript(script, "tour.script", options, out, err);
    spdlog::set_level(spdlog::level::warn);
    ASSERT_EQ(exit, 0) << err.str();
    EXPECT_EQ(pictures, 18);

    std::string report;
    for (const auto& [file, lines] : overflows)
        for (const auto& line : lines) report += "\n  " + file + ": " + line;
    EXPECT_EQ(report, "") << "labels that run out of their box in '" << code << "' (pictures in " << dir
                          << "):";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFitTest, ::testing::ValuesIn(ShippedLanguages()),
                         [](const auto& language) { return language.param; });

}  // namespace
