// Every screen in every shipped language, laid out by the software renderer at 1280 x 720: no
// label may run out of the button or panel it sits in. The pictures stay in the test's temporary
// folder (skyrally_languages/<code>/) for a person to look at.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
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

/// One run of the game from its own start; a tour is several, so that each screen is reached the
/// way a player reaches it and a part that goes wrong does not hide the screens of the others.
struct TourPart {
    const char* name;
    const char* firstScene;
    std::uint64_t seed;
    const char* steps;
    /// Made-up players on the leaderboard before the start, so that its screen has rows.
    int leaderboardPlayers = 0;
    std::int64_t startTimeMillis = sky::headless::DEFAULT_START_TIME_MILLIS;
};

// Taps go by object name, so one tour serves every language.
constexpr TourPart kTour[] = {
    // The first start: the splash, the tutorial it opens, and the menus from the main screen.
    {.name = "first_start",
     .firstScene = "Splash",
     .seed = 3,
     .steps = R"(
wait 0.5
screenshot splash.png
wait-scene Tutorial 5
wait 2.8
screenshot tutorial_greeting.png
wait 1.7
screenshot tutorial_serve_hint.png
tap BtnHome
wait 0.5
screenshot tutorial_leave_dialog.png
tap PositiveButton
wait-scene Main 2
wait 1.5
screenshot daily_rewards.png
tap BtnGet
wait 1.5
screenshot daily_rewards_collected.png
tap BtnClose
wait 0.5
screenshot main.png
tap BtnDailyTasks
wait-scene DailyTasks 2
wait 1
screenshot daily_tasks.png
key back press
wait-scene Main 2
tap BtnSettings
wait-scene Settings 2
wait 0.5
screenshot settings.png
tap BtnEdit
key backspace press
key backspace press
key backspace press
key backspace press
key backspace press
key backspace press
key backspace press
key backspace press
key backspace press
key backspace press
key backspace press
tap BtnSave
screenshot settings_name_empty.png
tap BtnControlInfo
wait 0.5
screenshot settings_swipe_info.png
tap CloseButton
wait 0.5
tap SwitchSwipeControl
wait 0.5
open Gameplay
wait 4
screenshot match_swipe_controls.png
open Main
wait-scene Main 2
wait 0.5
tap BtnLeague
wait-scene League 2
wait 1
screenshot league.png
tap BtnRewards
wait 0.3
screenshot league_rewards_tab.png
open Leaderboard
wait 0.5
screenshot leaderboard.png
)",
     .leaderboardPlayers = 12},
    // A season that ends while the player is away: its rewards wait on the main screen.
    {.name = "league_season",
     .firstScene = "League",
     .seed = 8,
     .steps = R"(
wait 1
clock +7d
open Main
wait 2
screenshot league_season_rewards.png
)",
     .startTimeMillis = 1'781'146'800'000LL},  // 2026-06-11T03:00:00Z, three hours into a season
    // The tutorial's stage failed twice, which offers to skip it.
    {.name = "tutorial_skip", .firstScene = "Tutorial", .seed = 5, .steps = R"(
autopilot on
wait 10
autopilot off
wait 3.5
key k press
wait 6
wait 3.85
key k press
wait 6
screenshot tutorial_skip_offered.png
)"},
    // A match from the pre-match screen on, its result, and the energy running out.
    {.name = "match", .firstScene = "PreMatch", .seed = 5, .steps = R"(
wait 1
screenshot prematch.png
tap BtnPlay
wait-scene Matchmaking 2
wait 0.5
screenshot matchmaking_searching.png
wait 4
screenshot matchmaking_found.png
wait-scene Gameplay 2
wait 4
screenshot match.png
tap BtnSettings
wait 0.5
screenshot match_settings.png
tap BtnExit
wait 0.5
screenshot match_leave_dialog.png
set-profile experience 145
tap PositiveButton
wait 3
screenshot result_screen.png
wait 3
screenshot new_level_dialog.png
tap OkButton
wait 1.5
screenshot result_rewards.png
offline on
tap BtnAdCoins
wait 1.2
screenshot no_connection_dialog.png
tap OkButton
wait 0.5
offline off
open Gameplay
wait 1
open Gameplay
wait 1
open Gameplay
wait 1
open PreMatch
wait 1
tap BtnPlay
wait 0.6
screenshot energy_empty.png
tap BtnRestoreByAd
wait 6
tap BtnCloseAd
wait 1
screenshot energy_after_video.png
tap BtnEnergyDrinks
wait 0.5
screenshot energy_full.png
tap BtnOk
wait 0.5
)"},
    // The shop, the player screen and the skills, opened as the match opens them.
    {.name = "progression", .firstScene = "Gameplay", .seed = 5, .steps = R"(
set-profile crystals 100
open Shop
wait 1
screenshot shop_coins.png
tap Buy_coins_2500_crystals
wait 0.5
screenshot shop_buy_dialog.png
tap NegativeButton
wait 0.5
tap BtnTabCrystals
wait 0.3
screenshot shop_crystals.png
tap BtnTabEnergyDrinks
wait 0.3
screenshot shop_drinks.png
set-profile level 3
set-profile coins 10
open Team
wait 1
screenshot team_characters.png
tap Cell_2-1
wait 0.3
screenshot team_apply.png
tap BtnTabShirt
wait 0.5
tap Cell_3
wait 0.3
screenshot team_shirts.png
tap BtnApply
wait 0.5
screenshot team_not_enough.png
tap NegativeButton
wait 0.5
tap BtnGlobalEnergy
wait 0.5
screenshot team_energy.png
tap BtnClose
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
)"},
};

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

    std::map<std::string, std::vector<std::string>> overflows;
    int pictures = 0;
    std::set<std::string> files;
    sky::LocalizationManager::SetLanguage(code);
    for (const TourPart& part : kTour) {
        SCOPED_TRACE(part.name);
        std::vector<sky::headless::ScriptError> errors;
        const sky::headless::Script script = sky::headless::ParseScript(part.steps, errors);
        ASSERT_TRUE(errors.empty());

        sky::headless::ScriptRunOptions options;
        options.seed = part.seed;
        options.startTimeMillis = part.startTimeMillis;
        options.game.firstScene = part.firstScene;
        options.game.sampleLeaderboardPlayers = part.leaderboardPlayers;
        options.screenshot = [&](const std::string& file, std::string& error) {
            std::vector<sky::sdl::DrawnText> texts;
            if (!sky::sdl::WriteScreenshot((dir / file).string(), 1280, 720, &texts)) {
                error = "no picture";
                return false;
            }
            ++pictures;
            files.insert(file);
            // Lines are a little taller than their glyphs; a couple of pixels either way is rounding.
            for (const auto& t : texts)
                if (!t.Fits(2.0f)) overflows[file].push_back(Describe(t));
            return true;
        };
        options.registerScenes = [] { sky::sdl::RegisterArtGallery(eng::Engine::Instance().Scenes()); };

        spdlog::set_level(spdlog::level::err);
        std::ostringstream out, err;
        const int exit =
            sky::headless::RunScript(script, std::string(part.name) + ".script", options, out, err);
        spdlog::set_level(spdlog::level::warn);
        EXPECT_EQ(exit, 0) << err.str();
    }
    // Every picture the tour names was made, each under a name of its own.
    EXPECT_EQ(pictures, 44);
    EXPECT_EQ(files.size(), static_cast<std::size_t>(pictures));

    std::string report;
    for (const auto& [file, lines] : overflows)
        for (const auto& line : lines) report += "\n  " + file + ": " + line;
    EXPECT_EQ(report, "") << "labels that run out of their box in '" << code << "' (pictures in " << dir
                          << "):";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFitTest, ::testing::ValuesIn(ShippedLanguages()),
                         [](const auto& language) { return language.param; });

}  // namespace
