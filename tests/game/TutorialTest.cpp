// The coached tutorial on its real scene: the stage sequence, attempts and the skip button, the
// judging of each stage's landing, the coach's typing, the hint hand, the stage events and what
// is (not) stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DailyFixture.h"
#include "game/app/Game.h"
#include "game/ball/Ball.h"
#include "game/character/Character.h"
#include "game/character/ServeCountdown.h"
#include "game/control/ButtonsCharacterControl.h"
#include "game/control/CharacterControlType.h"
#include "game/control/ControlsHint.h"
#include "game/control/TouchView.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/court/CourtLayout.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/tutorial/CoachDialog.h"
#include "game/tutorial/Hand.h"
#include "game/tutorial/HelpManager.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialScene.h"
#include "platform/input/Input.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Text.h"

namespace {

using Stage = sky::TutorialStage::Stage;
using Status = sky::TutorialStage::StageStatus;
using sky::CoachDialog;
using sky::Tutorial;

TEST(TutorialStages, TheSequenceRunsFromTheGreetingToTheCongratulation) {
    struct Row {
        Stage id;
        int number;
        const char* task;
        const char* swipeHint;   // "" for none
        const char* buttonHint;  // "" for none
    };
    const Row rows[] = {
        {Stage::STAGE_GREETING, -1, "string_tutorial_stage_gretting", "", ""},
        {Stage::STAGE_SERVE, 1, "string_tutorial_stage_serve_message",
         "string_tutorial_help_swipe_kick_message", "string_tutorial_help_button_kick_message"},
        {Stage::STAGE_KICK, 2, "string_tutorial_stage_kick_message",
         "string_tutorial_help_swipe_kick_message", "string_tutorial_help_button_kick_message"},
        {Stage::STAGE_JUMP_KICK, 3, "string_tutorial_stage_jump_kick_message",
         "string_tutorial_help_swipe_jump_kick_message", "string_tutorial_help_button_jump_kick_message"},
        {Stage::STAGE_BLOCK, 4, "string_tutorial_stage_block_message",
         "string_tutorial_help_swipe_block_message", "string_tutorial_help_button_block_message"},
        {Stage::STAGE_ANY_KICK, 5, "string_tutorial_stage_any_kick_message", "", ""},
        {Stage::STAGE_CONGRATULATION, -1, "string_congratulations_title", "", ""},
    };
    for (int type : {0, 1, 2}) {
        const auto stages = sky::TutorialStage::CreateStages(type);
        ASSERT_EQ(stages.size(), std::size(rows));
        for (std::size_t i = 0; i < stages.size(); ++i) {
            SCOPED_TRACE("type " + std::to_string(type) + ", stage " + std::to_string(i));
            EXPECT_EQ(stages[i].Id, rows[i].id);
            EXPECT_EQ(stages[i].Number, rows[i].number);
            EXPECT_EQ(stages[i].Task, rows[i].task);
            EXPECT_EQ(stages[i].Status, Status::TODO);
            EXPECT_EQ(stages[i].AttemptsCount, 1);
            const std::string hint = type == 0 ? rows[i].swipeHint : rows[i].buttonHint;
            EXPECT_EQ(stages[i].Help.has_value(), !hint.empty());
            if (stages[i].Help) {
                EXPECT_EQ(stages[i].Help->Message, hint);
            }
        }
    }
}

TEST(CoachDialogSteps, ABoldMiddleWordIsTypedLetterByLetterInBold) {
    EXPECT_EQ(CoachDialog::PrintSteps("Kick <b>the</b> ball"),
              (std::vector<std::string>{"K", "i", "c", "k ", "<b>t</b>", "<b>h</b>", "<b>e</b> ", "b", "a",
                                        "l", "l "}));
    // Double spaces make empty words, which type nothing; a letter is never cut in half.
    EXPECT_EQ(CoachDialog::PrintSteps("a  é"), (std::vector<std::string>{"a ", "é "}));
    EXPECT_TRUE(CoachDialog::PrintSteps("").empty());
}

class TutorialTest : public test::DailyFixture {
protected:
    void SetUp() override {
        DailyFixture::SetUp();
        ASSERT_TRUE(sky::CopyShippedCatalogues());
        sky::RegisterGame();
        Engine().Scenes().Register("Main", [](eng::Scene&) {});
    }

    Tutorial& Open(int controlType = 0) {
        sky::CharacterControlType::SetTutorialType(controlType);
        Engine().Scenes().LoadSceneNow(sky::TUTORIAL_SCENE);
        Tutorial* t = sky::FindTutorial(ActiveScene());
        EXPECT_NE(t, nullptr);
        return *t;
    }
    /// Runs until the tutorial stands in `id`, in progress.
    void RunTo(Tutorial& t, Stage id, float limit = 20.0f) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            const auto* s = t.CurrentStage();
            if (s && s->Id == id && s->Status == Status::IN_PROGRESS) return;
            Frames(1);
        }
        FAIL() << "stage " << static_cast<int>(id) << " not reached";
    }
    /// The coach's words once typed out.
    std::string Coach(Tutorial& t) {
        for (int i = 0; i < 150 && t.coachDialog->IsPrinting(); ++i) Frames(1);
        return eng::StripRichText(t.coachDialog->message->text);
    }
    int Count(const std::string& name) {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
};

TEST_F(TutorialTest, TwoFailuresShowSkipAtTheThirdAttemptAndNeverOnTheGreeting) {
    Tutorial& t = Open();
    Seconds(1.5f);
    ASSERT_EQ(t.CurrentStage()->Id, Stage::STAGE_GREETING);
    EXPECT_FALSE(t.IsSkipShown());
    EXPECT_EQ(t.coachDialog->title->text, "");
    RunTo(t, Stage::STAGE_SERVE);
    EXPECT_EQ(t.coachDialog->title->text, "Step 1/5");
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        EXPECT_EQ(t.CurrentStage()->AttemptsCount, attempt);
        EXPECT_EQ(t.IsSkipShown(), attempt == 3);
        if (attempt == 3) break;
        // The serve came down on the player's own side.
        t.OnBallScoring(sky::Side::RIGHT);
        Frames(1);
        EXPECT_EQ(t.CurrentStage()->Status, Status::FAIL);
        EXPECT_EQ(Coach(t), "The ball landed on your side. Send it over the net! ");
        RunTo(t, Stage::STAGE_SERVE);
    }
}

TEST_F(TutorialTest, APlayerWhoFinishedBeforeMaySkipAtOnceAndSkippingGivesNoPraise) {
    sky::PlayerPrefExtension::SetBool(Tutorial::KEY_IS_TUTORIAL_COMPLETED, true);
    Tutorial& t = Open();
    Seconds(1.5f);
    EXPECT_FALSE(t.IsSkipShown());  // the greeting
    RunTo(t, Stage::STAGE_SERVE);
    EXPECT_TRUE(t.IsSkipShown());
    t.OnSkipStageClick();
    ASSERT_EQ(t.CurrentStage()->Id, Stage::STAGE_KICK);
    EXPECT_EQ(t.CurrentStage()->Status, Status::IN_PROGRESS);
    EXPECT_EQ(t.coachDialog->title->text, "Step 2/5");
    EXPECT_EQ(eng::StripRichText(t.coachDialog->message->text), "K");  // the kick task, being typed
    ASSERT_FALSE(events.empty());
    const auto& skipped = events.back();
    EXPECT_EQ(skipped.name, "t_stg_4_serve");
    EXPECT_EQ(skipped.params, (sky::AnalyticsParams{{"attempts_count", "1"}, {"is_skip_stage", "True"}}));
}

TEST_F(TutorialTest, TheLandingJudgesTheStrikeTheStageTeaches) {
    struct Case {
        Stage stage;
        sky::CharacterAction last;
        sky::Side scored;
        Status result;
        const char* coach;  // the coach's words after the landing
    };
    using A = sky::CharacterAction;
    using S = sky::Side;
    const Case cases[] = {
        {Stage::STAGE_KICK, A::BASE_KICK, S::LEFT, Status::SUCCESS, "Great kick! "},
        // A point won with a jump kick in the kick stage fails, and the coach says nothing.
        {Stage::STAGE_KICK, A::BASE_JUMP_KICK, S::LEFT, Status::FAIL, ""},
        {Stage::STAGE_JUMP_KICK, A::BASE_JUMP_KICK, S::LEFT, Status::SUCCESS, "Excellent! "},
        {Stage::STAGE_JUMP_KICK, A::BASE_KICK, S::LEFT, Status::FAIL,
         "That was a plain kick. Jump first, then kick in the air! "},
        // The right strike does not help a ball that comes down on the player's side.
        {Stage::STAGE_JUMP_KICK, A::BASE_JUMP_KICK, S::RIGHT, Status::FAIL,
         "The ball landed on your side. Jump and meet it in the air! "},
        {Stage::STAGE_BLOCK, A::BLOCK, S::LEFT, Status::SUCCESS, "Well done! "},
        {Stage::STAGE_BLOCK, A::BASE_KICK, S::LEFT, Status::FAIL,
         "That was a plain kick. Jump first, then kick in the air! "},
        {Stage::STAGE_ANY_KICK, A::BASE_JUMP_KICK, S::LEFT, Status::SUCCESS, "Great kick! "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(static_cast<int>(c.stage)));
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        Tutorial& t = Open();
        // Straight to the stage, as the skip button goes.
        sky::PlayerPrefExtension::SetBool(Tutorial::KEY_IS_TUTORIAL_COMPLETED, true);
        RunTo(t, Stage::STAGE_SERVE);
        while (t.CurrentStage()->Id != c.stage) t.OnSkipStageClick();
        Frames(1);
        t.OnPlayerAction(c.last);
        t.OnBallScoring(c.scored);
        Frames(1);
        EXPECT_EQ(t.CurrentStage()->Status, c.result);
        EXPECT_EQ(Coach(t), c.coach);
    }
}

// The fixed-power buttons strike at 10 whatever the ball: from the kick stage's spot that sent
// the stopped ball beyond the coach's end, and a stronger character's header went out too. Each
// stopped-ball stage is won by its own key pressed when the ball stops, for the character as
// shipped and for one whose kick power is at the top.
TEST_F(TutorialTest, WithFixedPowersTheStoppedBallStagesAreWonByTheirKey) {
    struct Case {
        Stage stage;
        eng::Key key;
        int kickPower;  // the worn character's level; 0: as shipped
    };
    const Case cases[] = {
        {Stage::STAGE_KICK, eng::Key::J, 0},
        {Stage::STAGE_KICK, eng::Key::J, 100},
        {Stage::STAGE_JUMP_KICK, eng::Key::K, 0},
        {Stage::STAGE_JUMP_KICK, eng::Key::K, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(static_cast<int>(c.stage)) + ", kick power " +
                     std::to_string(c.kickPower));
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        if (c.kickPower > 0) {
            sky::Profile p = Profile();
            for (auto& character : p.opened_characters.list) character.kick_power = c.kickPower;
            sky::ProfileManager::Instance().SaveProfile(p);
        }
        Tutorial& t = Open(sky::CharacterControlType::CONTROL_TYPE_BUTTON);
        sky::PlayerPrefExtension::SetBool(Tutorial::KEY_IS_TUTORIAL_COMPLETED, true);
        RunTo(t, Stage::STAGE_SERVE);
        while (t.CurrentStage()->Id != c.stage) t.OnSkipStageClick();
        int waited = 0;
        for (; waited < 600 && t.ball->state != sky::Ball::State::PAUSE; ++waited) Frames(1);
        ASSERT_EQ(t.ball->state, sky::Ball::State::PAUSE);
        Engine().InputState().FeedKey(c.key, true);
        Frames(2);
        Engine().InputState().FeedKey(c.key, false);
        for (int i = 0; i < 480 && t.CurrentStage()->Status == Status::IN_PROGRESS; ++i) Frames(1);
        EXPECT_EQ(t.CurrentStage()->Status, Status::SUCCESS);
    }
}

// The jump kick's ball stops the highest of all the stops, up where the coach speaks: on a
// screen of the reference shape (960 x 540 as 1920 x 1080) it hangs below the coach's bubble, not
// behind its edge.
TEST_F(TutorialTest, TheBallStoppedForTheJumpKickHangsClearOfTheCoachsBubble) {
    Tutorial& t = Open(sky::CharacterControlType::CONTROL_TYPE_POWER_BUTTON);
    sky::PlayerPrefExtension::SetBool(Tutorial::KEY_IS_TUTORIAL_COMPLETED, true);
    RunTo(t, Stage::STAGE_SERVE);
    while (t.CurrentStage()->Id != Stage::STAGE_JUMP_KICK) t.OnSkipStageClick();
    for (int i = 0; i < 600 && t.ball->state != sky::Ball::State::PAUSE; ++i) Frames(1);
    ASSERT_EQ(t.ball->state, sky::Ball::State::PAUSE);

    const eng::SceneObject* bubbleObject = ActiveScene().Find("Bubble");
    ASSERT_NE(bubbleObject, nullptr);
    const auto* bubble = bubbleObject->GetComponent<eng::Sprite>();
    ASSERT_NE(bubble, nullptr);
    const eng::Vec2 bubbleLow =
        bubbleObject->TransformPoint({-0.5f * bubble->size.x, -0.5f * bubble->size.y});
    const eng::Vec2 bubbleHigh = bubbleObject->TransformPoint({0.5f * bubble->size.x, 0.5f * bubble->size.y});
    const eng::SceneObject* court = t.ball->gameObject().Parent();
    ASSERT_NE(court, nullptr);
    const eng::Vec2 ballTop =
        court->TransformPoint(t.ball->LocalPosition() + eng::Vec2{0.0f, sky::court::BALL_RADIUS});
    // Beneath the bubble's width, so only its height can keep them apart: by ten court units at
    // least (in world units), as the stop moves a little with where the coach served from.
    constexpr float CLEARANCE = 10.0f / 100.0f;
    EXPECT_GT(ballTop.x, bubbleLow.x);
    EXPECT_LT(ballTop.x, bubbleHigh.x);
    EXPECT_LT(ballTop.y + CLEARANCE, bubbleLow.y);
}

TEST_F(TutorialTest, TheCongratulationStoresTheTutorialAsDoneAndGoesToTheMainScreen) {
    Tutorial& t = Open();
    RunTo(t, Stage::STAGE_SERVE);
    // Leaving before the end stores nothing.
    EXPECT_FALSE(sky::PlayerPrefExtension::HasKey(Tutorial::KEY_IS_TUTORIAL_COMPLETED));
    t.OnBallScoring(sky::Side::LEFT);
    Frames(1);
    EXPECT_EQ(Count("t_stg_4_serve"), 1);
    for (int i = 0; i < 4; ++i) {
        RunTo(t, static_cast<Stage>(static_cast<int>(Stage::STAGE_KICK) + i));
        t.OnSkipStageClick();
    }
    ASSERT_EQ(t.CurrentStage()->Id, Stage::STAGE_CONGRATULATION);
    EXPECT_FALSE(t.IsSkipShown());
    EXPECT_TRUE(sky::PlayerPrefExtension::GetBool(Tutorial::KEY_IS_TUTORIAL_COMPLETED, false));
    EXPECT_EQ(Count("t_stg_12_congratulation"), 1);
    EXPECT_EQ(Count("t_stg_1_gratting"), 1);
    Seconds(1.9f);
    EXPECT_EQ(ActiveScene().Name(), "Tutorial");
    Seconds(0.2f);
    EXPECT_EQ(ActiveScene().Name(), "Main");
}

TEST_F(TutorialTest, TheHandSwipesForKicksAndTapsForBlocksAndHidesWhenTouched) {
    Tutorial& t = Open(0);
    Frames(1);
    sky::HelpManager& help = *t.helpManager;
    sky::Hand& hand = *help.hand;
    help.ShowHand(Stage::STAGE_KICK);
    EXPECT_EQ(hand.GetPhase(), sky::Hand::Phase::DOWN);
    EXPECT_EQ(hand.GetPosition(), help.kickSwipeStart);
    // It drags to the end of the swipe, then returns and starts again.
    bool reachedEnd = false;
    for (int i = 0; i < 120 && !reachedEnd; ++i) {
        Frames(1);
        reachedEnd = hand.GetPhase() == sky::Hand::Phase::UP;
    }
    EXPECT_TRUE(reachedEnd);
    help.ShowHand(Stage::STAGE_BLOCK);
    EXPECT_EQ(hand.GetPhase(), sky::Hand::Phase::TOUCH);
    EXPECT_EQ(hand.GetPosition(), help.blockTapPoint);
    EXPECT_TRUE(hand.IsActive());

    const eng::Vec2 at = Engine().ScreenInfo().WorldToScreen(hand.gameObject().WorldPosition());
    Engine().InputState().FeedFingerDown(0, at);
    Frames(1);
    EXPECT_FALSE(hand.IsActive());
    Engine().InputState().FeedFingerUp(0, at);
    Frames(1);

    // The button schemes tap their button, whatever the stage.
    help.SetControlType(1);
    help.ShowHand(Stage::STAGE_JUMP_KICK);
    EXPECT_EQ(hand.GetPhase(), sky::Hand::Phase::TOUCH);
    ASSERT_NE(help.jumpKickButtonObject, nullptr);
    EXPECT_NEAR(hand.gameObject().WorldPosition().x, help.jumpKickButtonObject->WorldPosition().x, 1e-3f);
    EXPECT_NEAR(hand.gameObject().WorldPosition().y, help.jumpKickButtonObject->WorldPosition().y, 1e-3f);
}

TEST_F(TutorialTest, TheFirstMatchCardStaysOutOfTheTutorialAndWaitsForTheFirstMatch) {
    // A first start: nothing has been shown yet, and the tutorial is what opens.
    Tutorial& t = Open(1);
    RunTo(t, Stage::STAGE_SERVE);
    Seconds(3.0f);
    std::vector<sky::ControlsHint*> cards;
    ActiveScene().ForEachComponent([&](eng::Component& c) {
        if (auto* card = dynamic_cast<sky::ControlsHint*>(&c)) cards.push_back(card);
    });
    ASSERT_EQ(cards.size(), 2u) << "one card per scheme, built as a match builds them";
    for (const sky::ControlsHint* card : cards) {
        EXPECT_FALSE(card->IsShown()) << "the coach teaches the controls, not the card";
        EXPECT_FALSE(sky::PlayerPrefExtension::GetBool(card->storeKey, false))
            << "the first match still shows its card";
    }
    // With no card up, nothing holds the player's serve countdown.
    ASSERT_NE(t.userCharacter, nullptr);
    if (const sky::ServeCountdown* countdown = t.userCharacter->serveCountdown) {
        EXPECT_FALSE(countdown->holdWhile && countdown->holdWhile());
    }
}

/// A window's shape moves the touch buttons; the tutorial's hand has to follow them.
struct HandShape {
    const char* name;
    int width, height, sideMargin;
};
void PrintTo(const HandShape& shape, std::ostream* os) {
    *os << shape.name;
}

class TutorialHandOnButtons : public TutorialTest, public ::testing::WithParamInterface<HandShape> {};

TEST_P(TutorialHandOnButtons, TheHandTapsEachButtonWhereTheWindowPutsIt) {
    const HandShape& shape = GetParam();
    Engine().ScreenInfo().SetSize(shape.width, shape.height);
    Engine().ScreenInfo().SetSideMargin(shape.sideMargin);
    Tutorial& t = Open(1);
    Frames(3);
    auto* buttons = ActiveScene()
                        .FindWithTag(Tutorial::BUTTONS_CONTROL_TAG)
                        ->GetComponent<sky::ButtonsCharacterControl>();
    ASSERT_NE(buttons, nullptr);
    sky::HelpManager& help = *t.helpManager;
    const struct {
        Stage stage;
        const sky::TouchView* button;
    } rows[] = {{Stage::STAGE_SERVE, buttons->kickButton},
                {Stage::STAGE_KICK, buttons->kickButton},
                {Stage::STAGE_JUMP_KICK, buttons->jumpKickButton},
                {Stage::STAGE_BLOCK, buttons->blockButton}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button->gameObject().name);
        help.ShowHand(row.stage);
        ASSERT_EQ(help.hand->GetPhase(), sky::Hand::Phase::TOUCH);
        const eng::Vec2 hand = help.hand->Holder().WorldPosition();
        const eng::Vec2 button = row.button->gameObject().WorldPosition();
        EXPECT_NEAR(hand.x, button.x, 1e-3f);
        EXPECT_NEAR(hand.y, button.y, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TutorialHandOnButtons,
                         ::testing::Values(HandShape{"SixteenByNine", 1920, 1080, 0},
                                           HandShape{"Wide", 1920, 1080, 600},
                                           HandShape{"Portrait", 1080, 1920, 0}),
                         [](const auto& shape) { return std::string(shape.param.name); });

TEST_F(TutorialTest, ANewMessageStopsTheOneBeingTyped) {
    Tutorial& t = Open();
    Frames(1);
    CoachDialog& dialog = *t.coachDialog;
    dialog.ShowMessage("first words");
    Frames(3);
    EXPECT_TRUE(dialog.IsPrinting());
    dialog.ShowMessage("ab");
    EXPECT_EQ(dialog.message->text, "a");
    Seconds(0.5f);
    EXPECT_EQ(dialog.message->text, "ab ");
    EXPECT_FALSE(dialog.IsPrinting());
}

}  // namespace
