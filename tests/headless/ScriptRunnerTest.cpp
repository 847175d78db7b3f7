// Script steps on a real headless engine: taps that travel the real input path and find only what a
// finger could reach, the texts a player can read, stored values printed as JSON lines, the clock,
// the autopilot letting go, and whole runs started at a given time and offline.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/headless/ScreenQuery.h"
#include "frontend/headless/Script.h"
#include "frontend/headless/ScriptRunner.h"
#include "game/app/Game.h"
#include "game/time/ApiManager.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Screen.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using eng::Vec2;
using sky::headless::ScriptRunner;
using sky::headless::ScriptStep;

// Turns one script line into a step. A line that fails to parse marks the test as failed and
// yields a default step, since calling front() on an empty vector is undefined.
ScriptStep Step(const std::string& line) {
    std::vector<sky::headless::ScriptError> errors;
    auto script = sky::headless::ParseScript(line, errors);
    EXPECT_TRUE(errors.empty()) << line;
    return script.steps.empty() ? ScriptStep{} : script.steps.front();
}

// An engine with a bare canvas in its active scene, and a runner whose printed output lands in
// out_. Tests place their own objects on the canvas and drive them by script lines.
class ScriptRunnerTest : public test::EngineFixture {
protected:
    // The base class must set up first, because the canvas is created in its active scene.
    void SetUp() override {
        EngineFixture::SetUp();
        canvas_ = &ActiveScene().CreateObject("Canvas");
        canvas_->AddComponent<eng::Canvas>();
    }

    // The result is the reason the step failed; an empty string means that it succeeded.
    std::string Run(const std::string& line) { return runner_.Run(Step(line)); }

    // The position is local to the parent, which is the canvas unless another is given. With the
    // size fixed at 200 x 80, a button at the origin covers x from -100 to 100 and y from -40 to
    // 40, which the geometry tests below rely on.
    eng::Button& MakeButton(const std::string& name, const std::string& text, Vec2 at = {},
                            eng::SceneObject* parent = nullptr) {
        eng::Button& b = eng::Button::Create(ActiveScene(), parent ? parent : canvas_, name, {200, 80}, text);
        b.gameObject().SetLocalPosition(at);
        // The name is captured by value because the handler runs long after this function has
        // returned. It records the object's name, not its label, so a test can tell which object
        // was hit.
        b.onClick = [this, name] { clicks_.push_back(name); };
        return b;
    }
    eng::Text& MakeText(const std::string& name, const std::string& text, Vec2 at = {},
                        eng::SceneObject* parent = nullptr) {
        eng::SceneObject& o = ActiveScene().CreateObject(name, parent ? parent : canvas_);
        o.SetLocalPosition(at);
        return o.AddComponent<eng::Text>(text);
    }
    /// A clipping viewport of 400 x 200 at the canvas centre.
    eng::SceneObject& MakeViewport() {
        // No position is set, so it stays at the centre and spans x from -200 to 200 and y from
        // -100 to 100.
        eng::SceneObject& v = ActiveScene().CreateObject("Viewport", canvas_);
        v.AddComponent<eng::UiRect>(Vec2{400, 200});
        v.AddComponent<eng::ClipChildren>();
        return v;
    }

    // Declared before runner_, which is built with it: members are initialised in the order of
    // their declaration.
    std::ostringstream out_;
    ScriptRunner runner_{out_, {}};
    // Points to an object created in the scene; the fixture does not delete it.
    eng::SceneObject* canvas_ = nullptr;
    std::vector<std::string> clicks_;
};

// The first tap finds its button by label and the second by object name, both written in another
// case than the original.
TEST_F(ScriptRunnerTest, ATapPressesAndLiftsAFingerWhereTheButtonIsByItsTextOrName) {
    MakeButton("BtnPlay", "Play", {-300, 0});
    MakeButton("BtnShop", "Shop", {300, 0});
    EXPECT_EQ(Run("tap PLAY"), "");
    EXPECT_EQ(Run("tap btnshop"), "");
    EXPECT_EQ(clicks_, (std::vector<std::string>{"BtnPlay", "BtnShop"}));
    EXPECT_EQ(runner_.Frames(), 4);  // press, lift; twice
    // The step ends in the frame where the finger lifts: nothing is left on the screen after it.
    ASSERT_EQ(Engine().InputState().TouchCount(), 1);
    // The touch is still listed in its Ended phase, and only the next frame removes it. A step
    // that follows straight away therefore starts from this state.
    EXPECT_EQ(Engine().InputState().Touches()[0].phase, eng::TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Engine().InputState().TouchCount(), 0);
}

TEST_F(ScriptRunnerTest, ADialogBlocksWhatLiesBelowUntilItIsClosedFromOutside) {
    MakeButton("BtnBelow", "Below");
    eng::SceneObject& dialog = ActiveScene().CreateObject("Dialog", canvas_);
    dialog.AddComponent<eng::Dialog>();
    eng::SceneObject& panel = ActiveScene().CreateObject("Panel", &dialog);
    // As a raycast target the 600 x 400 panel stops touches itself, so it covers the whole of the
    // button below, which lies at the same centre.
    panel.AddComponent<eng::UiRect>(Vec2{600, 400}).raycastTarget = true;
    MakeButton("BtnYes", "Yes", {0, -100}, &panel);
    Seconds(0.3f);  // faded in

    // The message names the object that is in the way, then lists what could be tapped instead. A
    // button appears there under both its name and its text, and the backdrop counts as tappable
    // too.
    EXPECT_EQ(Run("tap Below"),
              "no tappable object 'Below' ('BtnBelow' is covered by 'Panel'); on screen: 'BtnYes', 'Dialog', "
              "'Yes'");
    EXPECT_TRUE(clicks_.empty());
    // The backdrop is reached beside its panel: a tap outside closes the dialog.
    EXPECT_EQ(Run("tap Dialog"), "");
    // Gives the dialog time to go away; the next tap needs it gone.
    EXPECT_EQ(Run("wait 0.3"), "");
    EXPECT_EQ(Run("tap Below"), "");
    EXPECT_EQ(clicks_, std::vector<std::string>{"BtnBelow"});
}

// One way to make the button untappable, with the reason that the runner must give for it.
struct Obstacle {
    const char* name;
    std::function<void(eng::Button&, eng::SceneObject& viewport)> apply;
    const char* why;
    // In most cases the only button is out of reach, so nothing is left to list. The transparent
    // label is different: the button still works under its object name, and only its text cannot
    // be used.
    const char* onScreen = "nothing tappable";
};
// Shows the case's name in test output, as the std::function has no readable form.
void PrintTo(const Obstacle& o, std::ostream* os) {
    *os << o.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one that the fixture already has.
class TapObstacleTest : public ScriptRunnerTest, public ::testing::WithParamInterface<Obstacle> {};

// Every case starts from the same tappable button and changes one thing about it. The viewport is
// made each time, though only the clipped case puts the button in it.
TEST_P(TapObstacleTest, SaysWhyTheObjectCannotBeTapped) {
    eng::SceneObject& viewport = MakeViewport();
    eng::Button& button = MakeButton("BtnGo", "Go");
    GetParam().apply(button, viewport);
    Frames(1);
    EXPECT_EQ(Run("tap Go"), std::string("no tappable object 'Go' (") + GetParam().why +
                                 "); on screen: " + GetParam().onScreen);
    EXPECT_TRUE(clicks_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tap, TapObstacleTest,
    ::testing::Values(
        Obstacle{"disabled", [](eng::Button& b, eng::SceneObject&) { b.interactable = false; },
                 "'BtnGo' is not enabled"},
        Obstacle{"inactive", [](eng::Button& b, eng::SceneObject&) { b.gameObject().SetActive(false); },
                 "'BtnGo' is not active"},
        Obstacle{"hidden", [](eng::Button& b, eng::SceneObject&) { b.gameObject().visible = false; },
                 "'BtnGo' is hidden"},
        Obstacle{"off screen",
                 [](eng::Button& b, eng::SceneObject&) {
                     // The screen reaches 960 units from its centre, so a button at x = 3000 lies
                     // wholly outside.
                     b.gameObject().SetLocalPosition({3000, 0});
                 },
                 "'BtnGo' is off the screen"},
        Obstacle{"clipped",
                 [](eng::Button& b, eng::SceneObject& v) {
                     // Under the viewport the button spans y from 260 to 340, while the visible
                     // part ends at 100. It has to be a child, since clipping applies to what lies
                     // below the viewport in the tree.
                     b.gameObject().SetParent(&v);
                     b.gameObject().SetLocalPosition({0, 300});
                 },
                 "'BtnGo' is clipped away"},
        Obstacle{"transparent label", [](eng::Button& b, eng::SceneObject&) { b.Label().color.a = 0.0f; },
                 "the text on 'BtnGo' is not drawn (transparent or hidden)", "'BtnGo'"},
        Obstacle{"no handler",
                 [](eng::Button& b, eng::SceneObject&) {
                     // The object is still found by its text 'Go', but the message gives its
                     // object name. The new name shows that the two are kept apart.
                     b.gameObject().name = "Caption";
                     b.enabled = false;
                 },
                 "'Caption' takes no touches"}));

TEST_F(ScriptRunnerTest, ARowHalfScrolledAwayIsTappedInItsVisiblePart) {
    eng::SceneObject& viewport = MakeViewport();
    // The row's centre lies above the viewport; only its lower part shows.
    MakeButton("Row", "Row 7", {0, 120}, &viewport);
    // The row spans y from 80 to 160 and the viewport ends at 100, so only the strip from 80 to
    // 100 can be touched. A tap at the row's centre, y = 120, would miss.
    EXPECT_EQ(Run("tap Row 7"), "");
    EXPECT_EQ(clicks_, std::vector<std::string>{"Row"});
}

// Each text but the first tests one rule: whether it is shown at all, or how its characters are
// changed before they are listed and compared.
TEST_F(ScriptRunnerTest, OnlyTextsAPlayerCanReadCount) {
    eng::SceneObject& viewport = MakeViewport();
    MakeText("A", "Shown");
    // The same words at a second place; the list gives them once.
    MakeText("B", "Shown", {0, 100});
    MakeText("C", "Hidden").gameObject().visible = false;
    eng::SceneObject& box = ActiveScene().CreateObject("Box", canvas_);
    MakeText("D", "Inactive", {}, &box);
    // The text itself stays active. It drops out because its parent is inactive.
    box.SetActive(false);
    MakeText("E", "Transparent").color.a = 0.0f;
    MakeText("F", "Far away", {3000, 0});
    // At y = 300 this lies above the viewport's edge at 100, while the next text, at y = 50, lies
    // inside.
    MakeText("G", "Cut off", {0, 300}, &viewport);
    // Markup tags are removed, so a script writes the words as the player reads them.
    MakeText("H", "<b>Bold</b> move", {0, 50}, &viewport);
    // The list holds the drawn form, LOUD, not the stored one.
    MakeText("I", "loud").uppercase = true;
    // The line break is turned into a space, so a one-line script argument can match the text.
    MakeText("J", "two\nlines");
    // A text made only of spaces is left out.
    MakeText("K", "   ");

    // The expected list is in sorted order, not in the order of creation.
    EXPECT_EQ(sky::headless::VisibleTexts(),
              (std::vector<std::string>{"Bold move", "LOUD", "Shown", "two lines"}));
    // A part of a text is enough, and it may run across the former line break: 'two lines'
    // contains 'o line'.
    EXPECT_EQ(Run("expect-text o line"), "");
    EXPECT_EQ(Run("expect-text Hidden"),
              "no visible text contains 'Hidden'; on screen: 'Bold move', 'LOUD', 'Shown', 'two lines'");
    // Here the case matters, whereas tap finds labels in any case.
    EXPECT_NE(Run("expect-text shown"), "") << "texts are compared as written, case and all";
}

TEST_F(ScriptRunnerTest, AWideWindowsRoomBesideTheScreenIsTappedAndReadAsTheWindowShowsIt) {
    // A 1920 x 1080 screen in a window 300 pixels wider on each side: canvas units are pixels
    // here, so a scene that uses that room shows x from -1260 to 1260; any other is pillar-boxed.
    MakeButton("BtnBeside", "Beside", {1150, 0});
    // The button spans x from 1300 to 1500, past the widest edge of 1260, so no row may reach it.
    // BtnBeside spans 1050 to 1250: outside the plain screen's 960, inside the widened one.
    MakeButton("BtnBeyond", "Beyond", {1400, 0});
    MakeText("Note", "Side note", {-1150, 200});
    const std::string offScreen =
        "no tappable object 'Beside' ('BtnBeside' is off the screen); on screen: nothing tappable";
    // A window and scene setting with what must follow from it: the answer to the tap, empty for
    // success, and whether the side note is read.
    struct Row {
        int sideMargin;
        bool usesSideRoom;
        std::string tapBeside;
        bool noteShown;
    };
    // Both conditions are needed. A scene that would use the room gains nothing without a margin,
    // and a margin gains nothing if the scene does not use it.
    const Row rows[] = {
        {0, true, offScreen, false},
        {300, false, offScreen, false},
        {300, true, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.sideMargin) + (row.usesSideRoom ? " used" : " unused"));
        Engine().ScreenInfo().SetSideMargin(row.sideMargin);
        ActiveScene().usesSideRoom = row.usesSideRoom;
        // The clicks of an earlier row would otherwise be counted in this one.
        clicks_.clear();
        EXPECT_EQ(Run("tap Beside"), row.tapBeside);
        EXPECT_EQ(clicks_.size(), row.tapBeside.empty() ? 1u : 0u);
        EXPECT_NE(Run("tap Beyond"), "") << "past the window's edge nothing is reached";
        const auto texts = sky::headless::VisibleTexts();
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "Side note") != texts.end(), row.noteShown);
    }
}

// Numbers, text and missing keys each become one JSON object on a line of its own; a missing key
// prints null and is not a failure.
TEST_F(ScriptRunnerTest, StoredValuesArePrintedAsOneJsonLineEach) {
    auto& store = Engine().Store();
    store.SetInt("KEY_COUNT", 3);
    store.SetFloat("KEY_SHARE", 0.5);
    // The two bytes C3 AB are valid UTF-8 and come out unchanged, while the quotes are escaped.
    store.SetString("KEY_NAME", "Zo\xC3\xAB \"Z\"");
    // FF cannot occur in UTF-8. It is printed as the replacement character, EF BF BD, so that the
    // line stays valid JSON.
    store.SetString("KEY_BYTES", "a\xFF");
    for (const char* line : {"print-key KEY_COUNT", "print-key KEY_SHARE", "print-key KEY_NAME",
                             "print-key KEY_BYTES", "print-key KEY_NONE", "print-profile"})
        EXPECT_EQ(Run(line), "") << line;
    // The record is printed as a nested object with its fields in stored order, not as a quoted
    // string. The earlier print-profile, run before anything was stored, gave null.
    store.SetString("PROFILE", R"({"username":"Ann","level":2,"statistics":{"wins":1}})");
    EXPECT_EQ(Run("print-profile"), "");
    EXPECT_EQ(
        out_.str(),
        "{\"key\":\"KEY_COUNT\",\"value\":3}\n"
        "{\"key\":\"KEY_SHARE\",\"value\":0.5}\n"
        "{\"key\":\"KEY_NAME\",\"value\":\"Zo\xC3\xAB \\\"Z\\\"\"}\n"
        "{\"key\":\"KEY_BYTES\",\"value\":\"a\xEF\xBF\xBD\"}\n"
        "{\"key\":\"KEY_NONE\",\"value\":null}\n"
        "{\"key\":\"PROFILE\",\"value\":null}\n"
        "{\"key\":\"PROFILE\",\"value\":{\"username\":\"Ann\",\"level\":2,\"statistics\":{\"wins\":1}}}\n");

    // Text that does not parse makes the step fail and is quoted in the message.
    store.SetString("PROFILE", "{broken");
    EXPECT_EQ(Run("print-profile"), "the stored PROFILE is not JSON: {broken");
}

// The field's present value decides how the new one is read: a number field takes 5000 as a
// number, a string field takes 7 as "7", and a field holding null takes x as a string. A dot leads
// into a nested object.
TEST_F(ScriptRunnerTest, SetProfileChangesOneExistingFieldOfItsKind) {
    auto& store = Engine().Store();
    EXPECT_EQ(Run("set-profile coins 5"), "there is no stored PROFILE to change");
    store.SetString("PROFILE", R"({"coins":0,"skin":{"skin_shirt_id":"1"},"fb_id":null})");
    for (const char* line :
         {"set-profile coins 5000", "set-profile skin.skin_shirt_id 7", "set-profile fb_id \"x\""})
        EXPECT_EQ(Run(line), "") << line;
    EXPECT_EQ(store.GetString("PROFILE").value_or(""),
              R"({"coins":5000,"skin":{"skin_shirt_id":"7"},"fb_id":"x"})");
    // Typos and values of another kind are refused, and the record stays as it was.
    EXPECT_EQ(Run("set-profile coin 5"), "the stored PROFILE has no field 'coin'");
    EXPECT_EQ(Run("set-profile skin.shirt 5"), "the stored PROFILE has no field 'skin.shirt'");
    EXPECT_EQ(Run("set-profile coins lots"), "'lots' is not a JSON value");
    // The script's quotes are removed by the parser, so the step receives [1]. That is valid JSON,
    // unlike 'lots', but an array cannot replace a number.
    EXPECT_EQ(Run("set-profile coins \"[1]\""), "the field 'coins' holds number, not array");
    EXPECT_EQ(store.GetString("PROFILE").value_or(""),
              R"({"coins":5000,"skin":{"skin_shirt_id":"7"},"fb_id":"x"})");
}

TEST_F(ScriptRunnerTest, TheClockMovesTheDeviceClockAndTheWorldTimeAnswer) {
    const std::int64_t noon = sky::headless::DEFAULT_START_TIME_MILLIS;
    EXPECT_EQ(Run("clock 2026-06-10T12:00:00Z"), "");
    EXPECT_EQ(DeviceClock().NowMillis(), noon);
    EXPECT_EQ(Run("clock +1d2h"), "");
    EXPECT_EQ(Run("clock -30m"), "");
    // One day and two hours less thirty minutes make 25.5 hours: moves add up, each starting from
    // where the last one left the clock.
    EXPECT_EQ(DeviceClock().NowMillis(), noon + (24 + 2) * 3'600'000 - 30 * 60'000);

    std::int64_t answer = 0;
    sky::ApiManager::Instance().GetCurrentTimeInMillis([&](std::int64_t ms) { answer = ms; });
    // The answer comes through the callback, so frames must run before it is read.
    EXPECT_EQ(Run("wait 0.1"), "");
    // The answer may fall anywhere between the moment of asking, noon plus 25.5 hours, and the
    // device clock's present reading. An exact value would depend on the frame in which it came.
    EXPECT_GE(answer, noon + 25 * 3'600'000 + 30 * 60'000);
    EXPECT_LT(answer, DeviceClock().NowMillis() + 1);

    // A reset without a configuration drops the clock that the fixture's engine used, and with it
    // the ability to move time.
    eng::Engine::Reset();  // the system clock
    EXPECT_EQ(Run("clock +1d"), "this run reads the system clock, which a script cannot move");
}

TEST_F(ScriptRunnerTest, WithoutARendererAScreenshotSaysSo) {
    EXPECT_EQ(Run("screenshot shot.png"),
              "this build has no renderer (built without SDL); screenshots need it");
    std::string asked;
    // The third option is the function that writes the image. This one notes the file name and
    // reports a failure, whose text must reach the step's message.
    ScriptRunner withRenderer(out_, {1,
                                     0.6f,
                                     [&](const std::string& file, std::string& error) {
                                         asked = file;
                                         error = "disk full";
                                         return false;
                                     },
                                     {}});
    EXPECT_EQ(withRenderer.Run(Step("screenshot shot.png")), "cannot write 'shot.png': disk full");
    EXPECT_EQ(asked, "shot.png");
}

// A failed open lists the scenes that are registered. After a successful one the very next step
// already sees the new scene, so no wait is needed in between.
TEST_F(ScriptRunnerTest, ScenesAreOpenedAndAwaitedByName) {
    Engine().Scenes().Register("Menu", [](eng::Scene& s) { s.CreateObject("Title"); });
    EXPECT_EQ(Run("open Shop"), "no scene named 'Shop'; scenes: 'Menu'");
    // The name never becomes active because nothing opens it, so the step runs into its own
    // time-out instead of the default 30 seconds.
    EXPECT_EQ(Run("wait-scene Menu 0.5"), "still on '" + ActiveScene().Name() + "' after 0.5 s");
    EXPECT_EQ(Run("open Menu"), "");
    EXPECT_EQ(Run("expect-scene Menu"), "");
    EXPECT_EQ(Run("wait-scene Menu"), "");
    EXPECT_EQ(Run("expect-scene Gameplay"), "the active scene is 'Menu'");
}

// Steps that need frames are refused once the game has quit, while steps that only read the store
// go on working.
TEST_F(ScriptRunnerTest, AfterTheGameHasClosedNoFrameRuns) {
    runner_.Quit();
    EXPECT_EQ(Run("wait 1"), "the game has closed (its exit was tapped); no frame runs any more");
    EXPECT_EQ(Run("print-key KEY_NONE"), "") << "what it stored can still be read";
}

// Runs the real game in place of an empty canvas, as the autopilot needs a match to play.
class ScriptMatchTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        spdlog::set_level(spdlog::level::err);
        sky::RegisterGame();
        // A fatal failure in SetUp keeps the test body from running without a started game.
        ASSERT_TRUE(sky::StartGame(sky::GameOptions{}));
    }
    void TearDown() override {
        // Puts the log level back for the tests that follow, since it is global to the process.
        spdlog::set_level(spdlog::level::warn);
        EngineFixture::TearDown();
    }
};

TEST_F(ScriptMatchTest, TheAutopilotLetsGoOfEverythingWhenSwitchedOff) {
    std::ostringstream out;
    ScriptRunner runner(out, {});
    auto& input = Engine().InputState();
    // True while a walking key, J or a finger is down: the inputs that the autopilot must not
    // leave pressed.
    auto holding = [&] {
        return input.KeyHeld(eng::Key::Left) || input.KeyHeld(eng::Key::Right) ||
               input.KeyHeld(eng::Key::J) || input.TouchCount() > 0;
    };
    ASSERT_EQ(runner.Run(Step("autopilot on")), "");
    // Frame by frame until it is in the middle of something.
    for (int i = 0; i < 60 * 30 && !holding(); ++i) ASSERT_EQ(runner.Run(Step("wait 0.0167")), "");
    // Without this check the test would also pass for an autopilot that never pressed anything.
    // The loop gives it up to 1800 steps of 0.0167 s, about 30 seconds.
    ASSERT_TRUE(holding()) << "the autopilot never walked or kicked";
    ASSERT_EQ(runner.Run(Step("autopilot off")), "");
    // Lets a few frames pass, so that releases and ended touches have left the input state.
    ASSERT_EQ(runner.Run(Step("wait 0.05")), "");
    EXPECT_FALSE(holding());
    EXPECT_FALSE(runner.AutopilotOn());
}

TEST(RunScript, StartsAtTheStartTimeAndOfflineWhenAsked) {
    spdlog::set_level(spdlog::level::err);
    std::vector<std::pair<std::int64_t, bool>> seen;  // the device clock and the offline switch
    sky::headless::ScriptRunOptions options;
    // One second past the default, so a run that ignored the option would start too early and fail
    // the check below.
    options.startTimeMillis = sky::headless::DEFAULT_START_TIME_MILLIS + 1000;
    options.game.services.offline = true;
    // The builder runs each time Probe is opened, so seen gets one entry per open step, taken at
    // that moment.
    options.registerScenes = [&seen] {
        eng::Engine::Instance().Scenes().Register("Probe", [&seen](eng::Scene&) {
            auto& engine = eng::Engine::Instance();
            seen.emplace_back(engine.Clock().NowMillis(), engine.Services().IsOffline());
        });
    };
    std::vector<sky::headless::ScriptError> errors;
    // Probe is opened before and after the two changes: the first entry shows the starting
    // options, the second what the script made of them.
    const auto script =
        sky::headless::ParseScript("open Probe\nclock +1h\noffline off\nopen Probe\n", errors);
    std::ostringstream out, err;
    EXPECT_EQ(sky::headless::RunScript(script, "probe.script", options, out, err), 0) << err.str();
    // Restored ahead of the fatal check, which could leave the test early.
    spdlog::set_level(spdlog::level::warn);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GE(seen[0].first, options.startTimeMillis);
    EXPECT_LT(seen[0].first, options.startTimeMillis + 1000) << "a few frames after the start";
    EXPECT_TRUE(seen[0].second);
    // An hour's move on top of the start time; time spent in frames can only add to it.
    EXPECT_GE(seen[1].first, options.startTimeMillis + 3'600'000);
    EXPECT_FALSE(seen[1].second);
    // None of these steps prints a value, so the output stream stays empty.
    EXPECT_EQ(out.str(), "");
}

}  // namespace
