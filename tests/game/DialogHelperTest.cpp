// Dialogs built by DialogHelper, driven by real taps through the frame loop: which buttons show,
// every button and the outside tap hide first and then act once, the canvas they go on, delays,
// the rewards dialog, and the error for a dialog without buttons.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "support/EngineFixture.h"

namespace {

// A small table of its own, so that a key passed where its text belongs shows up.
constexpr const char* STRINGS = R"({"table": "TovanaLocalization", "language": "en", "strings": {
    "string_oops_title": "Oops!",
    "string_no_connection_message": "No connection.",
    "string_dialog_smth_went_wrong_message": "Something went wrong.",
    "string_dialog_ad_reward_not_available_message": "No video right now.",
    "string_ok_button": "OK"}})";

using sky::DialogHelper;

// Fixture for tests that look at a dialog the way a player meets it. It loads the string table
// above, listens to the default logger, and offers helpers that find an object by its path, turn
// it into a screen point and tap there. Taps go into the input state and take effect only as
// frames run, so a test has to step frames before it looks at the outcome.
class DialogHelperTest : public test::EngineFixture {
protected:
    // The base class comes first because everything after it works on a running engine. If the
    // table fails to load, the fatal assertion leaves SetUp before the sink exists; the test body
    // is then skipped, but TearDown still runs with a null log_.
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(sky::LocalizationManager::LoadFromJson(STRINGS));
        // The ring keeps the latest 64 messages and overwrites older ones, so Logged has to be
        // asked soon after the call it is about.
        log_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
        spdlog::default_logger()->sinks().push_back(log_);
    }
    // Undoes SetUp in reverse. The default logger belongs to the whole process, so a sink left in
    // it would go on collecting messages from later tests.
    void TearDown() override {
        auto& sinks = spdlog::default_logger()->sinks();
        // Compares shared pointers, so just this fixture's sink goes and the logger's other sinks
        // keep their order.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), log_), sinks.end());
        sky::LocalizationManager::Reset();
        EngineFixture::TearDown();
    }

    // Formatted lines carry the time and level besides the message, hence a search inside each
    // line instead of a comparison of whole lines.
    bool Logged(const std::string& text) {
        const auto lines = log_->last_formatted();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // Goes from the object's local space to world and then to screen, the space taps are fed in.
    // Without a local point it gives the object's origin; a test passes an offset such as {-300,
    // 0} to hit another spot of the same object.
    eng::Vec2 ScreenOf(const eng::SceneObject& o, eng::Vec2 local = {}) {
        return Engine().ScreenInfo().WorldToScreen(o.TransformPoint(local));
    }
    // Press and release go in separate frames, so the frame loop sees the finger down before it
    // sees it lifted. A tap therefore costs two frames, and a dialog has already moved on by that
    // much when this returns.
    void Tap(eng::Vec2 p) {
        Engine().InputState().FeedFingerDown(0, p);
        Frames(1);
        Engine().InputState().FeedFingerUp(0, p);
        Frames(1);
    }
    /// A descendant by a path of names, e.g. "Panel/Buttons/OkButton".
    static eng::SceneObject* At(eng::SceneObject& root, const std::string& path) {
        eng::SceneObject* o = &root;
        std::size_t start = 0;
        // Takes one name per round. For "Panel/Buttons/OkButton", 22 characters long, the pieces
        // are [0,5), [6,13) and [14,22); start then becomes 23 and the loop ends. A name that is
        // not found makes o null, which ends the loop early and returns null.
        while (o && start <= path.size()) {
            // After the last slash find gives npos; the min turns that into the path's length, so
            // the last name needs no case of its own.
            const std::size_t end = std::min(path.find('/', start), path.size());
            o = o->FindChild(path.substr(start, end - start));
            start = end + 1;
        }
        return o;
    }
    std::string TextAt(eng::Dialog& d, const std::string& path) {
        eng::SceneObject* o = At(d.gameObject(), path);
        return o && o->GetComponent<eng::Text>() ? o->GetComponent<eng::Text>()->text : "<none>";
    }
    // False for an object that is switched off itself, for one under a parent that is off, and for
    // a path that leads nowhere. A negative check alone does not tell these apart, so keep the
    // paths in step with the prefab's names.
    bool Shown(eng::Dialog& d, const std::string& path) {
        eng::SceneObject* o = At(d.gameObject(), path);
        return o && o->ActiveInHierarchy();
    }
    // Counts dialog components below the active scene's root. A dialog that is still fading out
    // counts until it is destroyed, which is why tests run about 30 frames after a tap before
    // expecting zero.
    int DialogsOnScreen() {
        std::vector<eng::Dialog*> all;
        ActiveScene().Root().GetComponentsInChildren(all);
        return static_cast<int>(all.size());
    }
    /// Lets the show animation finish (real time).
    void Settle() { Frames(30); }

    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
};

// All three actions are given and the close button is asked for, yet no button has a text. The
// text alone makes a button, and the close button does not stand in for one.
TEST_F(DialogHelperTest, ADialogWithoutAnyButtonIsAnErrorAndNotShown) {
    EXPECT_EQ(DialogHelper::ShowDialog(
                  "Title", "Message", {}, {}, [] {}, {}, {}, [] {}, {}, [] {}, true),
              nullptr);
    EXPECT_TRUE(Logged("DialogHelper -> ShowDialog -> Describe at least one button"));
    EXPECT_FALSE(DialogHelper::ShowDialogDelay(1.0f, "Title", "Message"));
    // 90 frames are 1.5 s at 60 a second, past the 1 s delay: the refused call must not have left
    // a dialog waiting.
    Frames(90);
    EXPECT_EQ(DialogsOnScreen(), 0);
}

// An empty text stands for a button that must stay hidden.
struct ButtonsCase {
    const char* name;
    std::string negative, positive, ok;
};

class DialogButtonsTest : public DialogHelperTest, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(DialogButtonsTest, OnlyButtonsWithATextShowCentred) {
    const ButtonsCase& c = GetParam();
    eng::Dialog* d =
        DialogHelper::ShowDialog("Title", "Message", {}, c.negative, {}, c.positive, {}, {}, c.ok, {});
    ASSERT_NE(d, nullptr);
    float sum = 0;
    int shown = 0;
    for (auto [name, text] : {std::pair{"NegativeButton", c.negative},
                              std::pair{"PositiveButton", c.positive}, std::pair{"OkButton", c.ok}}) {
        const std::string path = std::string("Panel/Buttons/") + name;
        EXPECT_EQ(Shown(*d, path), !text.empty()) << name;
        if (text.empty()) continue;
        EXPECT_EQ(TextAt(*d, path + "/Label"), text);
        // Buttons placed evenly about the row's origin cancel out: a single one must sit at 0, two
        // at -a and +a. Hidden buttons are skipped, since their positions say nothing about the
        // row.
        sum += At(d->gameObject(), path)->LocalPosition().x;
        ++shown;
    }
    EXPECT_NEAR(sum, 0.0f, 1e-3) << "the row is centred";
    EXPECT_FALSE(Shown(*d, "Panel/CloseButton"));
    EXPECT_FALSE(Shown(*d, "Panel/Image"));
}

INSTANTIATE_TEST_SUITE_P(
    Sets, DialogButtonsTest,
    ::testing::Values(ButtonsCase{"OkOnly", "", "", "OK"}, ButtonsCase{"NegativeOnly", "No", "", ""},
                      ButtonsCase{"NoAndYes", "No", "Yes", ""}, ButtonsCase{"All", "No", "Yes", "OK"}),
    [](const ::testing::TestParamInfo<ButtonsCase>& i) { return std::string(i.param.name); });

enum class Control { Negative, Positive, Ok, Close, Outside };

class DialogActionTest : public DialogHelperTest, public ::testing::WithParamInterface<Control> {};

TEST_P(DialogActionTest, HidesFirstThenRunsOnlyItsOwnActionOnce) {
    const Control tapped = GetParam();
    std::vector<Control> ran;
    float alphaWhenRun = -1;
    eng::Dialog* d = nullptr;
    // Makes an action that notes which control ran it. c is copied because it is gone once record
    // returns, while d is taken by reference: the actions are built before ShowDialog returns, and
    // d is read only when one of them runs.
    auto record = [&](Control c) {
        return [&, c] {
            ran.push_back(c);
            alphaWhenRun = d->gameObject().GetComponent<eng::AlphaGroup>()->Alpha();
        };
    };
    d = DialogHelper::ShowDialog("Leave?", "Sure?", "UI/Common/ic_exp", "No", record(Control::Negative),
                                 "Yes", "UI/Common/ic_crystall", record(Control::Positive), "OK",
                                 record(Control::Ok), true, record(Control::Close), record(Control::Outside));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Shown(*d, "Panel/Image"));
    EXPECT_TRUE(Shown(*d, "Panel/Buttons/PositiveButton/Icon"));
    Settle();

    // Dialogs run on real time: a frozen game does not hold them up.
    Engine().Time().SetTimeScale(0.0f);
    eng::Vec2 where;
    switch (tapped) {
        case Control::Negative:
            where = ScreenOf(*At(d->gameObject(), "Panel/Buttons/NegativeButton"));
            break;
        case Control::Positive:
            where = ScreenOf(*At(d->gameObject(), "Panel/Buttons/PositiveButton"));
            break;
        case Control::Ok:
            where = ScreenOf(*At(d->gameObject(), "Panel/Buttons/OkButton"));
            break;
        case Control::Close:
            where = ScreenOf(*At(d->gameObject(), "Panel/CloseButton"));
            break;
        case Control::Outside:
            where = {60, 60};
            break;
    }
    Tap(where);
    EXPECT_TRUE(ran.empty()) << "the action waits for the dialog to hide";
    EXPECT_EQ(d->GetState(), eng::Dialog::State::Hiding);
    Tap(where);  // a second tap while hiding does nothing more

    Frames(30);
    // Comparing the whole list catches a wrong action, an extra one and a repeated one at once.
    // From here on d must not be used, as its dialog has been destroyed; the alpha was saved
    // inside the action for that reason.
    EXPECT_EQ(ran, std::vector<Control>{tapped});
    EXPECT_FLOAT_EQ(alphaWhenRun, 0.0f) << "hidden before the action ran";
    EXPECT_EQ(DialogsOnScreen(), 0) << "the dialog is destroyed after hiding";
    Frames(30);
    EXPECT_EQ(ran.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Controls, DialogActionTest,
                         ::testing::Values(Control::Negative, Control::Positive, Control::Ok, Control::Close,
                                           Control::Outside));

TEST_F(DialogHelperTest, TapsOnThePanelAndButtonsWithoutActionsJustHide) {
    eng::Dialog* d = DialogHelper::ShowDialog("Title", "Message", {}, {}, {}, {}, {}, {}, "OK", {});
    ASSERT_NE(d, nullptr);
    Settle();
    // Local x of -300 lands on the panel's body away from its buttons. The frames that follow give
    // a mistaken hide time to finish, so a count of 1 really means the dialog stayed.
    Tap(ScreenOf(*d->Panel(), {-300, 0}));  // the panel's body is not outside
    Frames(30);
    EXPECT_EQ(DialogsOnScreen(), 1);
    EXPECT_EQ(d->GetState(), eng::Dialog::State::Shown);

    Tap(ScreenOf(*At(d->gameObject(), "Panel/Buttons/OkButton")));
    Frames(30);
    EXPECT_EQ(DialogsOnScreen(), 0);
}

TEST_F(DialogHelperTest, TheBackdropKeepsTapsFromTheScreenBelow) {
    auto& screenCanvas = ActiveScene().CreateObject("ScreenCanvas");
    screenCanvas.AddComponent<eng::Canvas>();
    int playClicks = 0;
    // Placed far from the middle, where the backdrop covers it but the panel does not, so one tap
    // is both outside the dialog and right over the button.
    auto& play = eng::Button::Create(ActiveScene(), &screenCanvas, "Play", {300, 120});
    play.gameObject().SetLocalPosition({-800, -450});
    play.onClick = [&] { ++playClicks; };

    int outside = 0;
    DialogHelper::ShowDialog("Title", "Message", {}, {}, {}, {}, {}, {}, "OK", {}, false, {},
                             [&] { ++outside; });
    Settle();
    Tap(ScreenOf(play.gameObject()));
    EXPECT_EQ(playClicks, 0);
    Frames(30);
    EXPECT_EQ(outside, 1);
    Tap(ScreenOf(play.gameObject()));
    EXPECT_EQ(playClicks, 1) << "once the dialog is gone the screen takes taps again";
}

TEST_F(DialogHelperTest, DialogsGoOnTheTaggedCanvasOrOnOneMadeForThem) {
    eng::Dialog* first = DialogHelper::ShowDialog("A", "a", {}, {}, {}, {}, {}, {}, "OK", {});
    ASSERT_NE(first, nullptr);
    eng::SceneObject* made = ActiveScene().FindWithTag(DialogHelper::DIALOG_CANVAS_TAG);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(first->gameObject().Parent(), made);
    EXPECT_EQ(made->sortingLayer, "UI");
    EXPECT_NE(made->GetComponent<eng::Canvas>(), nullptr);
    eng::Dialog* second = DialogHelper::ShowDialog("B", "b", {}, {}, {}, {}, {}, {}, "OK", {});
    EXPECT_EQ(second->gameObject().Parent(), made) << "one canvas for all dialogs";

    // A screen that brings its own canvas gets its dialogs there.
    Engine().Scenes().Register("Menu", [](eng::Scene& s) {
        auto& c = s.CreateObject("MenuDialogs");
        c.tag = DialogHelper::DIALOG_CANVAS_TAG;
        c.AddComponent<eng::Canvas>();
    });
    // Loading replaces the active scene and what it held, so first, second and made are not
    // touched after this.
    Engine().Scenes().LoadSceneNow("Menu");
    eng::Dialog* third = DialogHelper::ShowDialog("C", "c", {}, {}, {}, {}, {}, {}, "OK", {});
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->gameObject().Parent()->name, "MenuDialogs");
}

TEST_F(DialogHelperTest, ADelayedDialogWaitsInRealTimeAndDiesWithItsScene) {
    Engine().Time().SetTimeScale(0.0f);
    EXPECT_TRUE(DialogHelper::ShowDialogDelay(1.0f, "Later", "Message", {}, {}, {}, {}, {}, {}, "OK", {}));
    // The game's time scale is 0, so only real time can bring the dialog. 50 frames are about 0.83
    // s, still short of the 1 s delay; 20 more make about 1.17 s.
    Frames(50);
    EXPECT_EQ(DialogsOnScreen(), 0);
    Frames(20);
    EXPECT_EQ(DialogsOnScreen(), 1);

    Engine().Scenes().Register("Next", [](eng::Scene&) {});
    DialogHelper::ShowDialogDelay(1.0f, "Never", "Message", {}, {}, {}, {}, {}, {}, "OK", {});
    Engine().Scenes().LoadSceneNow("Next");
    Frames(90);
    EXPECT_EQ(DialogsOnScreen(), 0) << "leaving the screen cancels the wait";
}

TEST_F(DialogHelperTest, RewardsDialogShowsPositiveRewardsAndItsButtonCloses) {
    int collected = 0;
    eng::Dialog* d =
        DialogHelper::ShowRewardsDialog("League", "Well played", 1500, 0, "Collect", [&] { ++collected; });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gameObject().name, "DialogRewardsPrefab");
    EXPECT_TRUE(Shown(*d, "Panel/Rewards/Coins"));
    EXPECT_EQ(TextAt(*d, "Panel/Rewards/Coins/Amount"), "1 500");
    EXPECT_EQ(At(d->gameObject(), "Panel/Rewards/Coins/Icon")->GetComponent<eng::Sprite>()->picture,
              "UI/Common/ic_coin");
    EXPECT_FALSE(Shown(*d, "Panel/Rewards/Crystals")) << "no crystals to show";
    // At finds children that are switched off too, so the icon can be checked although the
    // crystals row is hidden.
    EXPECT_EQ(At(d->gameObject(), "Panel/Rewards/Crystals/Icon")->GetComponent<eng::Sprite>()->picture,
              "UI/Common/ic_crystall");
    Settle();

    Tap({60, 60});
    Frames(30);
    EXPECT_EQ(DialogsOnScreen(), 1) << "a stray tap must not throw the reward away";
    Tap(ScreenOf(*At(d->gameObject(), "Panel/OkButton")));
    Frames(30);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(DialogsOnScreen(), 0);
}

TEST_F(DialogHelperTest, ReadyMadeDialogsUseTheirLocalizedTexts) {
    eng::Dialog* d = DialogHelper::ShowNoConnectionDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextAt(*d, "Panel/Title"), "Oops!");
    EXPECT_EQ(TextAt(*d, "Panel/Message"), "No connection.");
    EXPECT_EQ(TextAt(*d, "Panel/Buttons/OkButton/Label"), "OK");

    d = DialogHelper::ShowSmthWentWrongDialog();
    EXPECT_EQ(TextAt(*d, "Panel/Message"), "Something went wrong.");
    // An own message replaces only the message; the title still comes from the table. The earlier
    // dialogs are left open, and d simply moves on to the newest one.
    d = DialogHelper::ShowSmthWentWrongDialog("The shop is closed");
    EXPECT_EQ(TextAt(*d, "Panel/Title"), "Oops!");
    EXPECT_EQ(TextAt(*d, "Panel/Message"), "The shop is closed");

    d = DialogHelper::ShowBuyCurrencyApproveDialog("Buy", "crystals", 1250, "No", {}, "Buy", {}, {});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextAt(*d, "Panel/Message"), "1 250");
    EXPECT_EQ(At(d->gameObject(), "Panel/Message/CurrencyIcon")->GetComponent<eng::Sprite>()->picture,
              "UI/Common/ic_crystall");
}

struct RewardedFailCase {
    std::string code;
    std::string message;
};

class RewardedFailTest : public DialogHelperTest, public ::testing::WithParamInterface<RewardedFailCase> {};

TEST_P(RewardedFailTest, MessageForTheErrorCode) {
    EXPECT_EQ(DialogHelper::GetMessageRewardedFailed(GetParam().code), GetParam().message);
}

// "5300" begins with the one code that has its own message, so it shows that the whole code is
// compared and not its start. The empty and the unknown code fall back to the general text.
INSTANTIATE_TEST_SUITE_P(Codes, RewardedFailTest,
                         ::testing::Values(RewardedFailCase{"530", "No connection."},
                                           RewardedFailCase{"", "No video right now."},
                                           RewardedFailCase{"5300", "No video right now."},
                                           RewardedFailCase{"2", "No video right now."}));

TEST(DialogAmountTest, WholeAmountsAreGroupedByThrees) {
    // The minus sign is left out of the grouping, 19.9996 is close enough to a whole number to be
    // written as 20, and 2.5 keeps its fraction. 999 and 1000 stand on either side of the first
    // gap.
    const std::vector<std::pair<double, std::string>> cases{
        {0, "0"},          {999, "999"},    {1000, "1 000"}, {1234567, "1 234 567"},
        {-2500, "-2 500"}, {19.9996, "20"}, {2.5, "2.5"},    {100000, "100 000"}};
    for (const auto& [amount, text] : cases) EXPECT_EQ(DialogHelper::FormatAmount(amount), text) << amount;
}

}  // namespace
