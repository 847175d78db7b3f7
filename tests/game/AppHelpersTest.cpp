// The small app helpers: booleans over the store, the shipped string table and its label, and
// the vibration switch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/LocalizationManager.h"
#include "game/core/LocalizeString.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SoundSettings.h"
#include "game/core/VibratorController.h"
#include "platform/core/Haptics.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using sky::LocalizationManager;
using sky::PlayerPrefExtension;

// The string table is static state, so it is dropped before and after each test, and no text
// loaded by one test is seen by the next.
class AppHelpersTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        LocalizationManager::Reset();
    }
    void TearDown() override {
        LocalizationManager::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(AppHelpersTest, BooleansAreTheIntegersOneAndZero) {
    // An absent key answers with whichever default it is given, and asking does not store that
    // default: HasKey is still false afterwards.
    EXPECT_TRUE(PlayerPrefExtension::GetBool("KEY_A", true));
    EXPECT_FALSE(PlayerPrefExtension::GetBool("KEY_A", false));
    EXPECT_FALSE(PlayerPrefExtension::HasKey("KEY_A"));

    PlayerPrefExtension::SetBool("KEY_A", true);
    // Read straight from the store, past the helper, to pin down the stored form and not just the
    // round trip.
    EXPECT_EQ(Engine().Store().GetInt("KEY_A"), 1);
    PlayerPrefExtension::SetBool("KEY_A", false);
    EXPECT_EQ(Engine().Store().GetInt("KEY_A"), 0);
    // A stored 0 wins over the default of true; the default counts only when the key is absent.
    EXPECT_FALSE(PlayerPrefExtension::GetBool("KEY_A", true));

    // Only 1 is true; any other stored integer reads false, and toggling it gives 1.
    PlayerPrefExtension::SetInt("KEY_B", 2);
    EXPECT_FALSE(PlayerPrefExtension::GetBool("KEY_B", true));
    // Toggling returns the new value, not the old one. The stored 2 reads as false, so the result
    // is true and 1 is written.
    EXPECT_TRUE(PlayerPrefExtension::ToggleBool("KEY_B", false));
    EXPECT_EQ(PlayerPrefExtension::GetInt("KEY_B"), 1);

    // Toggling an absent key starts from its default.
    EXPECT_FALSE(PlayerPrefExtension::ToggleBool("KEY_C", true));
    // The default of -1 differs from the expected 0, which proves that the toggle really wrote the
    // key.
    EXPECT_EQ(PlayerPrefExtension::GetInt("KEY_C", -1), 0);
    EXPECT_TRUE(PlayerPrefExtension::ToggleBool("KEY_D", false));

    PlayerPrefExtension::SetString("KEY_S", "text");
    EXPECT_EQ(PlayerPrefExtension::GetString("KEY_S"), "text");
    EXPECT_EQ(PlayerPrefExtension::GetInt("KEY_S", 9), 9);  // not an integer
    EXPECT_EQ(PlayerPrefExtension::GetString("KEY_NONE", "fallback"), "fallback");
}

TEST_F(AppHelpersTest, TheShippedStringTableHasATextForEveryKeyItNames) {
    LocalizationManager::Has("string_ok_button");  // registers the data path with the resources
    // A table that is not valid JSON makes parse throw, which fails the test here.
    const auto doc = nlohmann::json::parse(*Engine().Res().LoadText("strings/TovanaLocalization"));
    EXPECT_EQ(doc.at("table"), "TovanaLocalization");
    EXPECT_EQ(doc.at("language"), "en");
    const auto& strings = doc.at("strings");
    // A lower bound and not an exact count, so new texts can be added without touching the test.
    EXPECT_GE(strings.size(), 110u);
    for (const auto& [key, value] : strings.items()) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(key.rfind("string_", 0), 0u) << key;
        // Fatal because reading a value of another type as a string would throw on the next line.
        ASSERT_TRUE(value.is_string()) << key;
        EXPECT_FALSE(value.get<std::string>().empty()) << key;
        EXPECT_EQ(LocalizationManager::GetLocalizeString(key), value.get<std::string>());
    }
    // Texts that other screens build on.
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_ok_button"), "OK");
    // Checks only that the text contains PARAM, so its wording may change. The four units below
    // are likewise held to their first letter alone.
    EXPECT_NE(LocalizationManager::GetLocalizeString("string_win_matches").find("PARAM"), std::string::npos);
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_days").substr(0, 1), "d");
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_hours").substr(0, 1), "h");
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_minutes").substr(0, 1), "m");
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_seconds").substr(0, 1), "s");
}

TEST_F(AppHelpersTest, AnUnknownKeyShowsAsItselfAndIsLoggedOnce) {
    test::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_not_there"), "string_not_there");
    // The second lookup must give the same text but add no log line, which is why the count below
    // is 1 and not 2.
    EXPECT_EQ(LocalizationManager::GetLocalizeString("string_not_there"), "string_not_there");
    int lines = 0;
    for (const auto& line : log.Lines()) lines += line.find("string_not_there") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(AppHelpersTest, TheLabelShowsItsTextWhenTheScreenStarts) {
    auto& plain = ActiveScene().CreateObject("Title");
    // This object already has a label, so the component must fill it and leave its size and case
    // alone. The button has none, so one has to be created for it.
    auto& existing = plain.AddComponent<eng::Text>("placeholder", 48.0f);
    plain.AddComponent<sky::LocalizeString>("string_gameplay_win_message");
    auto& upper = ActiveScene().CreateObject("Button");
    upper.AddComponent<sky::LocalizeString>("string_ok_button", true);
    // The text is set when the components start, so nothing can be checked before a frame has run.
    Frames(1);
    EXPECT_EQ(existing.text, "You win!");
    EXPECT_FLOAT_EQ(existing.fontSize, 48.0f);  // the label keeps its look
    EXPECT_FALSE(existing.uppercase);
    auto* made = upper.GetComponent<eng::Text>();
    // Fatal, because the checks below dereference the pointer, which is null if no label was
    // created.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text, "OK");
    // The text "OK" is already in capitals, so only this flag shows that the second argument had
    // an effect.
    EXPECT_TRUE(made->uppercase);
}

TEST_F(AppHelpersTest, VibrationHonoursTheSwitchAndTheTwoDesktopPatterns) {
    auto haptics = std::make_unique<eng::NullHaptics>();
    // Kept before ownership moves to the engine; valid as long as the engine holds on to these
    // haptics.
    eng::NullHaptics* h = haptics.get();
    Engine().SetHaptics(std::move(haptics));

    // Only 20 and 100 get through, so the count is 2. The last value stays 100 because 50, 0 and
    // -20, which come after it, are dropped.
    for (int ms : {20, 100, 50, 0, -20}) sky::VibratorController::Vibrate(ms);
    EXPECT_EQ(h->count, 2);
    EXPECT_EQ(h->last, 100);

    PlayerPrefExtension::SetBool(sky::KEY_SETTINGS_VIBRO, false);
    sky::VibratorController::Vibrate(20);
    EXPECT_EQ(h->count, 2);
    // The switch is an ordinary stored boolean, so writing the integer 1 turns it on just as
    // SetBool would.
    PlayerPrefExtension::SetInt(sky::KEY_SETTINGS_VIBRO, 1);
    sky::VibratorController::Vibrate(20);
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->last, 20);
}

TEST_F(AppHelpersTest, SoundSwitchesDefaultToOn) {
    // Nothing has been stored yet, so both answers are the defaults.
    EXPECT_TRUE(sky::IsSoundOn());
    EXPECT_TRUE(sky::IsMusicOn());
    PlayerPrefExtension::SetBool(sky::KEY_SETTINGS_MUSIC, false);
    EXPECT_FALSE(sky::IsMusicOn());
    // The two switches use separate keys: turning the music off leaves the sound on.
    EXPECT_TRUE(sky::IsSoundOn());
}

}  // namespace
