/*
 * Runs the tutorial as a list of stages on a live court. Start finds the input driver, creates the
 * ball and both characters, builds the list and books the first InitStage. Play then arrives
 * through callbacks: OnBallKick stops the coach's ball for a hint, OnPlayerAction records the
 * player's strike and releases the ball, and OnBallScoring notes the side. Update passes a noted
 * score to Judge, which books a retry or the next stage. The stage's Status, scoringSide and
 * currentAction link these steps, and InitStage resets them for every attempt.
 */
#include "game/tutorial/Tutorial.h"

#include <spdlog/spdlog.h>

#include "game/ball/Ball.h"
#include "game/ball/BallPrediction.h"
#include "game/bot/AICharacterControl.h"
#include "game/character/Character.h"
#include "game/character/UserIndicator.h"
#include "game/control/BaseUserCharacterControl.h"
#include "game/control/ButtonsCharacterControl.h"
#include "game/control/CharacterControlType.h"
#include "game/control/ControlUtils.h"
#include "game/control/ControlsHint.h"
#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/court/CourtLayout.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/tutorial/CoachDialog.h"
#include "game/tutorial/HelpManager.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {

using Stage = TutorialStage::Stage;
using StageStatus = TutorialStage::StageStatus;

constexpr const char* BALL_PREFAB = "Prefabs/BallPrefab";
constexpr const char* CHARACTER_PREFAB = "Prefabs/CharacterPrefab";

std::string Localize(const std::string& key) {
    // Stages may leave a message key empty; that gives an empty text without asking for a
    // translation.
    return key.empty() ? std::string() : LocalizationManager::GetLocalizeString(key);
}

bool IsStrike(CharacterAction action) {
    return action == CharacterAction::BASE_KICK || action == CharacterAction::BASE_JUMP_KICK ||
           action == CharacterAction::BLOCK;
}

/// The stages whose coach ball stops in the air for the hint.
bool IsFrozenStage(Stage id) {
    return id == Stage::STAGE_KICK || id == Stage::STAGE_JUMP_KICK || id == Stage::STAGE_BLOCK;
}

bool IsJudgedStage(Stage id) {
    // This relies on the order of the enum: the judged stages must stay together, from STAGE_SERVE
    // to STAGE_ANY_KICK.
    return id >= Stage::STAGE_SERVE && id <= Stage::STAGE_ANY_KICK;
}

// A null name means the stage has no analytics event, and SendStageEvent then sends nothing.
const char* StageEventName(Stage id) {
    switch (id) {
        case Stage::STAGE_GREETING:
            return "t_stg_1_gratting";
        case Stage::STAGE_SERVE:
            return "t_stg_4_serve";
        case Stage::STAGE_KICK:
            return "t_stg_5_kick_help";
        case Stage::STAGE_JUMP_KICK:
            return "t_stg_7_jump_kick_help";
        case Stage::STAGE_BLOCK:
            return "t_stg_9_block_help";
        case Stage::STAGE_ANY_KICK:
            return "t_stg_11_any_kick";
        case Stage::STAGE_CONGRATULATION:
            return "t_stg_12_congratulation";
        default:
            return nullptr;
    }
}

}  // namespace

Tutorial::Tutorial(eng::SceneObject& owner) : eng::Component(owner) {}

Tutorial::~Tutorial() {
    // Booked callbacks hold `this`, so they are cancelled with the object. The engine may already
    // be gone at shutdown, hence the check.
    if (eng::Engine::Exists()) eng::Sched().StopAll(this);
}

// --- start ---------------------------------------------------------------------------------------

void Tutorial::Start() {
    Analytics::Instance().Screen("screen_tutorial");
    ScreenTransferData& transfer = ScreenTransferData::Instance();
    transfer.isOfflineMode = true;
    // The coach plays with the default skills, whatever matchmaking handed over last.
    transfer.opponentSkillsData.reset();

    // The control type is settled first because the hints, the input driver looked up below and
    // the stage list all depend on it.
    controlType = CharacterControlType::GetTutorialCurrentType();
    if (helpManager) helpManager->SetControlType(controlType);
    const char* tag =
        controlType == CharacterControlType::CONTROL_TYPE_SWIPE ? SWIPE_CONTROL_TAG : BUTTONS_CONTROL_TAG;
    if (eng::SceneObject* object = scene().FindWithTag(tag))
        userControl = object->GetComponent<BaseUserCharacterControl>();
    if (userControl) {
        // The coach teaches the controls stage by stage; the match's first-time panel would cover
        // the coach's words, and stays unseen for the player's first match.
        if (userControl->controlsHint) userControl->controlsHint->Dismiss();
        userControl->controlsHint = nullptr;
        userControl->IsActive(true);
        userControl->IsPowerEnable(controlType != CharacterControlType::CONTROL_TYPE_BUTTON);
    } else {
        spdlog::warn("Tutorial: no player input driver tagged \"{}\"", tag);
    }

    ballId = ProfileManager::Instance().GetProfileSkin().skin_ball_id;
    // The input driver must be known by now: SetupCharacter attaches the player's character to it.
    // The ball id is read beforehand for the same reason, as both characters are given it.
    CreateObjects();

    if (userControl) userControl->delegateAction = [this](CharacterAction action) { OnPlayerAction(action); };
    stages = TutorialStage::CreateStages(controlType);
    StartNextStage(STAGE_DELAY);

    if (topWall && ground) {
        // Only the height changes; the wall keeps its x and is placed a fixed distance above the
        // ground.
        const eng::Vec2 wall = topWall->LocalPosition();
        topWall->SetLocalPosition({wall.x, ground->LocalPosition().y + TOP_WALL_ABOVE_GROUND});
    }
}

void Tutorial::CreateObjects() {
    const eng::Resources& res = eng::Engine::Instance().Res();
    eng::SceneObject* ballObject = res.Instantiate(BALL_PREFAB, scene(), scene().Find("BallCanvas"));
    eng::SceneObject* charactersCanvas = scene().Find("CharactersCanvas");
    eng::SceneObject* playerObject = res.Instantiate(CHARACTER_PREFAB, scene(), charactersCanvas);
    eng::SceneObject* coachObject = res.Instantiate(CHARACTER_PREFAB, scene(), charactersCanvas);
    ball = ballObject ? ballObject->GetComponent<Ball>() : nullptr;
    userCharacter = playerObject ? playerObject->GetComponent<Character>() : nullptr;
    coach = coachObject ? coachObject->GetComponent<Character>() : nullptr;

    if (ball) {
        ball->gameObject().name = Ball::NAME;
        // The ball stays hidden until a stage has placed it for its serve.
        ball->UpdateState(Ball::State::INVISIBLE);
        // The callbacks are set before any stage starts, so the first serve is already followed.
        ball->delegateKick = [this](Side side, float angle) { OnBallKick(side, angle); };
        ball->delegateScoring = [this](Side side, float, std::optional<float>, CharacterAction,
                                       std::optional<bool>) { OnBallScoring(side); };
    }
    if (userCharacter) SetupCharacter(*userCharacter, false);
    if (coach) SetupCharacter(*coach, true);
    // Comes after SetupCharacter, so the coach has its side, its position and the ball when its
    // control is initialised.
    if (coachControl) coachControl->Init(coach, coach, ball, AIControlMode::TUTORIAL);
    for (Character* character : {userCharacter, coach})
        if (character) character->MoveToPosition(character->GetStartRoundPosition(), true, MOVE_DELAY);
}

void Tutorial::SetupCharacter(Character& character, bool isCoach) {
    character.control = isCoach ? Control::AI : Control::USER;
    eng::SceneObject& object = character.gameObject();
    object.name = isCoach ? "CoachCharacter" : "UserCharacter";
    // The two start at mirrored positions around x = 0, the player on the left and the coach on
    // the right.
    object.SetLocalPosition({isCoach ? START_POSITION : -START_POSITION, 0.0f});
    object.SetFacingBack(isCoach);
    character.side = isCoach ? Side::RIGHT : Side::LEFT;
    character.isTutorial = true;
    character.SetSortingLayout();
    if (isCoach) {
        // The figure is dressed before the ball is handed over, so the ball keeps the player's.
        character.SetBall(nullptr, ballId);
        character.Skins()->SetupCoachSkins();
    } else {
        character.SetupLocalPlayerSkins();
        if (userControl) userControl->SetCharacter(&character);
    }
    // For the coach this is the second SetBall call; the first passed no ball while the figure was
    // being dressed.
    character.SetBall(ball, ballId);
    if (UserIndicator* indicator = character.Indicator()) indicator->Hide();
}

// --- stages --------------------------------------------------------------------------------------

TutorialStage* Tutorial::CurrentStage() {
    // An index outside the list gives null, so callers can ask before the first stage has begun.
    if (stageIndex < 0 || stageIndex >= static_cast<int>(stages.size())) return nullptr;
    return &stages[static_cast<std::size_t>(stageIndex)];
}

bool Tutorial::IsSkipShown() const {
    return skipButton && skipButton->ActiveSelf();
}

void Tutorial::StartNextStage(float delay) {
    // Drops an advance or a retry still waiting, so one result cannot move the tutorial on twice.
    eng::Sched().Stop(nextStage_);
    auto next = [this] {
        // After the last stage there is nothing to enter, and the index stays on it.
        if (stageIndex + 1 >= static_cast<int>(stages.size())) return;
        ++stageIndex;
        InitStage();
    };
    // A delay of zero enters the next stage before this call returns, not on a later frame.
    if (delay <= 0.0f)
        next();
    else
        nextStage_ = eng::Sched().After(this, delay, next);
}

void Tutorial::ShowCoachText(const std::string& text) {
    if (coachDialog) coachDialog->ShowMessage(text);
}

void Tutorial::ShowHintTextLater(float delay) {
    // One hint text at most is waiting; a new stage or a new stop of the ball replaces it.
    eng::Sched().Stop(helpText_);
    TutorialStage* stage = CurrentStage();
    if (!stage || !stage->Help) return;
    // Translated now and copied into the callback, so the text does not depend on which stage is
    // current when it runs.
    const std::string text = Localize(stage->Help->Message);
    helpText_ = eng::Sched().After(this, delay, [this, text] { ShowCoachText(text); });
}

void Tutorial::StopHint() {
    if (helpManager) helpManager->HideHand();
}

// Serves both a first start and a retry. AttemptsCount is deliberately not reset here, because the
// skip button and the analytics event need the failures of earlier tries.
void Tutorial::InitStage() {
    TutorialStage* stage = CurrentStage();
    if (!stage) return;
    stage->Status = StageStatus::IN_PROGRESS;
    // Results of the previous try must go, or Update could judge the new one by an old score or an
    // old strike.
    scoringSide = Side::UNKNOWN;
    currentAction.reset();
    if (coachDialog) {
        coachDialog->UpdateImage(CoachDialog::IC_COACH_1);
        coachDialog->UpdateStageNumber(stage->Number, NUMBERED_STAGES);
    }
    ShowCoachText(Localize(stage->Task));
    const bool completedBefore = PlayerPrefExtension::GetBool(KEY_IS_TUTORIAL_COMPLETED, false);
    // Skipping is offered to players who finished the tutorial before, or once the stage's
    // AttemptsCount exceeds 2. Unnumbered stages (-1) do not offer it.
    if (skipButton)
        skipButton->SetActive((completedBefore || stage->AttemptsCount > 2) && stage->Number != -1);
    // The block stage pauses the coach in mid-play, so each stage start sets it going again.
    if (coach) coach->UpdateState(Character::State::RESUME);

    switch (stage->Id) {
        case Stage::STAGE_GREETING:
            // The greeting has nothing to judge and moves on by itself after its delay.
            StartNextStage(STAGE_GREETING_DELAY);
            SendStageEvent(*stage, false);
            break;
        case Stage::STAGE_SERVE:
            if (userControl) {
                // The player serves from a fixed spot, so walking is locked while kicking is open
                // from the start.
                userControl->IsEnableMove(false);
                userControl->IsEnableKick(true);
            }
            if (ball) {
                ball->MoveToStartRoundPosition(Side::LEFT, BALL_SERVE_POSITION);
                ball->UpdateState(Ball::State::VISIBLE);
            }
            if (userCharacter) userCharacter->MoveToStartPositionForServe(MOVE_DELAY, nullptr);
            if (helpManager) helpManager->ShowHand(stage->Id, SHOW_HAND_DELAY);
            ShowHintTextLater(UPDATE_HELP_MESSAGE_DELAY);
            break;
        case Stage::STAGE_KICK:
        case Stage::STAGE_JUMP_KICK:
        case Stage::STAGE_BLOCK:
        case Stage::STAGE_ANY_KICK: {
            const bool free = stage->Id == Stage::STAGE_ANY_KICK;
            if (userControl) {
                // In the three stages where the ball stops, moving and kicking are locked here and
                // OnBallKick opens the kick at the stop. The free stage opens both at once.
                userControl->IsEnableMove(free);
                userControl->IsEnableKick(free);
            }
            if (ball) {
                ball->MoveToStartRoundPosition(Side::RIGHT, stage->Id == Stage::STAGE_BLOCK
                                                                ? BALL_BICYCLE_SERVE_POSITION
                                                                : BALL_SERVE_POSITION);
                ball->UpdateState(Ball::State::VISIBLE);
            }
            if (coachControl) coachControl->MoveToServeForTutorial(stage->Id, MOVE_DELAY);
            if (userCharacter) {
                // The position depends on the strike being taught, so that the coach's ball
                // arrives where that strike can meet it.
                const float x =
                    stage->Id == Stage::STAGE_JUMP_KICK ? userCharacter->GetStartPositionForJumpKick()
                    : stage->Id == Stage::STAGE_BLOCK   ? userCharacter->GetStartPositionForServeBicycle()
                                                        : userCharacter->GetStartRoundPosition();
                userCharacter->MoveToPosition(x, true, MOVE_DELAY);
                // The walk to x has only been ordered, so the aim is given x and not the
                // character's present position.
                AimCoachServe(stage->Id, x);
            }
            break;
        }
        case Stage::STAGE_CONGRATULATION:
            // Saved on entering the stage, so completion counts even if the player leaves before
            // the delay ends.
            PlayerPrefExtension::SetBool(KEY_IS_TUTORIAL_COMPLETED, true);
            eng::Sched().After(this, STAGE_GREETING_DELAY, [this] { LeaveTo(MAIN_SCENE); });
            SendStageEvent(*stage, false);
            break;
        default:
            break;
    }
}

// `text` replaces the stage's own message when present. An empty string still counts as present
// and leaves the bubble blank.
void Tutorial::UpdateStageStatus(StageStatus status, std::optional<std::string> text) {
    TutorialStage* stage = CurrentStage();
    if (!stage) return;
    stage->Status = status;
    if (status == StageStatus::SUCCESS) {
        if (coachDialog) coachDialog->UpdateImage(CoachDialog::IC_COACH_2);
        ShowCoachText(text ? *text : Localize(stage->SuccessMessage));
    } else if (status == StageStatus::FAIL) {
        if (coachDialog) coachDialog->UpdateImage(CoachDialog::IC_COACH_1);
        ShowCoachText(text ? *text : Localize(stage->FailMessage));
        // Counted before the retry is set up, so InitStage sees the new number when it decides on
        // the skip button.
        ++stage->AttemptsCount;
    }
}

void Tutorial::RestartStage(float delay) {
    // Shares its handle with StartNextStage, so a retry and an advance are never booked together.
    eng::Sched().Stop(nextStage_);
    nextStage_ = eng::Sched().After(this, delay, [this] { InitStage(); });
}

// --- following the play --------------------------------------------------------------------------

void Tutorial::OnBallKick(Side side, float) {
    TutorialStage* stage = CurrentStage();
    // Only the coach's kick, from the right, in a stage whose ball is meant to stop goes further;
    // the player's returns pass through untouched.
    if (side != Side::RIGHT || !stage || !stage->Help || !IsFrozenStage(stage->Id) || !ball) return;
    float d = BLOCK_PAUSE_DELAY;
    if (stage->Id != Stage::STAGE_BLOCK) {
        // Asks the flight just begun when it reaches the height at which the taught strike meets
        // the ball.
        const auto target = ball->GetTargetPoint(StrikeHeight(stage->Id));
        if (!target) {
            // No point of this flight reaches the strike height: nothing to stop it for.
            if (userControl) userControl->IsEnableKick(true);
            return;
        }
        // The ball stops ahead of the meeting point by the time the strike needs. With a lead of
        // 0.1 s, a ball due at 0.9 s stops at 0.8 s; if less time than the lead is left, it stops
        // at once.
        d = std::max(target->time - StrikeLead(stage->Id), 0.0f);
        spdlog::info(
            "Tutorial: the coach's ball reaches the strike height at x {:.0f}, the player stands at {:.0f}",
            target->positon.x, userCharacter ? userCharacter->X() : 0.0f);
    }
    spdlog::info("Tutorial: the coach's ball stops in {:.2f} s", d);
    if (stage->Id == Stage::STAGE_BLOCK && coach)
        eng::Sched().After(this, d, [this] { coach->UpdateState(Character::State::PAUSE); });
    // The stop, the hand and the unlocked kick share the delay d, so the player can strike when
    // the ball stands still and the hand appears. The written hint follows later, for a player who
    // has not acted.
    ball->UpdateState(Ball::State::PAUSE, d);
    if (helpManager) helpManager->ShowHand(stage->Id, d);
    ShowHintTextLater(d + UPDATE_HELP_MESSAGE_DELAY);
    if (userControl) userControl->IsEnableKick(true, d);
}

// The ball stops where the stage's strike, ordered at once, meets it as it flies on. The kick's
// 200 above the ground with a 0.1 s lead suits the foot's hop. A jump kick meets the ball at the
// height its zone reaches at the top of the jump, which for this character is well below the
// jump height + 400: stopped there, the ball came down onto the zone only after the jump had
// passed its top, and no jump kick ordered at the stop could meet it. So the jump kick stage
// stops the ball as long before it reaches the zone's height as the jump takes to meet it there.
float Tutorial::StrikeHeight(Stage id) const {
    if (id == Stage::STAGE_KICK) return KICK_STRIKE_HEIGHT;
    const float jump = userCharacter ? userCharacter->GetHeightJumpKick() : 0.0f;
    eng::Vec2 centre;
    eng::Vec2 half;
    // Without a character, a ball or a known zone, a fixed height above the jump is used.
    if (!userCharacter || !ball || !userCharacter->GetKickZone(CharacterAction::BASE_JUMP_KICK, centre, half))
        return jump + JUMP_KICK_STRIKE_HEIGHT_ABOVE_JUMP;
    // Turns the raised zone centre into a height above the ground. For example, a centre at -100,
    // a jump of 250 and ground at -300 give 450.
    return centre.y + jump - ball->GroundY();
}

float Tutorial::StrikeLead(Stage id) const {
    if (id == Stage::STAGE_KICK) return KICK_STRIKE_LEAD;
    return userCharacter ? userCharacter->GetKickContactTime(CharacterAction::BASE_JUMP_KICK)
                         : JUMP_KICK_STRIKE_LEAD;
}

void Tutorial::AimCoachServe(Stage id, float standX) {
    // The stage's serve, as prepared, came down well in front of a player who may not move: at the
    // strike height about 125 short of the kick and 60 short of the jump kick. The coach keeps the
    // stage's angle and aims its ball at the strike's zone where the player stands for the stage.
    if (!coachControl || !userCharacter || (id != Stage::STAGE_KICK && id != Stage::STAGE_JUMP_KICK)) return;
    const CharacterAction strike =
        id == Stage::STAGE_KICK ? CharacterAction::BASE_KICK : CharacterAction::BASE_JUMP_KICK;
    eng::Vec2 centre;
    eng::Vec2 half;
    if (!userCharacter->GetKickZone(strike, centre, half)) return;
    // The zone is measured at the character's present place, so its offset from the body is
    // carried over to standX. With the body at -500, the zone at -440 and standX -400, the target
    // x is -340.
    coachControl->serveTarget =
        AICharacterControl::ServeTarget{standX + (centre.x - userCharacter->X()), StrikeHeight(id)};
}

// A scheme with fixed powers kicks at 10 whatever the ball: at the stopped ball of the kick stage
// that is a 45 degree kick from the back of the court, which comes down beyond the coach's end
// (further still for a stronger character), and the player may not walk to change the angle. The
// stage teaches when and with what to strike, so the coach's ball is struck as softly as it needs
// to stay in; a scheme that charges its power leaves the power to the player.
std::optional<float> Tutorial::FixedPowerForStoppedBall(CharacterAction action) const {
    // An empty result means the kick keeps its usual power. That covers schemes where the player
    // charges the power and cases with nothing to predict from.
    if (!userControl || userControl->isPowerEnable || !userCharacter || !ball || !ball->Prediction())
        return {};
    if (action != CharacterAction::BASE_KICK && action != CharacterAction::BASE_JUMP_KICK) return {};
    // The ball is still paused, so its flight is computed from the stopping point with the
    // velocity it had before the stop.
    const std::vector<TrajectoryPoint> flight = ball->Prediction()->GetTrajectoryPoints(
        ball->physics.GetGravityScale(), ball->LocalPosition(), ball->pausedVelocity);
    // Finds where this strike would touch that flight; without a contact there is no kick to fit.
    const std::optional<TrajectoryPoint> contact = userCharacter->PredictKickContact(action, flight);
    if (!contact) return {};
    const float angle = ControlUtils::GetAngle(*userCharacter, action);
    const float scale = ball->physics.ScaleFactorForVelocity();
    // Predicts where the return lands for a given power, keeping the contact point and angle fixed
    // so that power alone varies.
    const auto fallAt = [&](float power) {
        const float speed = userCharacter->GetVelocityByPower(power, action, contact->positon.y) * scale;
        return ball->PredictFallX(contact->positon, ball->GetVectorVelocity(speed, angle, Side::LEFT),
                                  Side::LEFT);
    };
    const float own = ButtonsCharacterControl::BASE_KICK_MAX_POWER;
    // The landing point must lie beyond x = 0, on the coach's half, and short of the end line by
    // `margin`.
    const auto inside = [](float x, float margin) { return x > 0.0f && x <= court::COURT_END_X - margin; };
    // The usual power is kept when it already lands in court, or when no landing can be predicted
    // for it.
    if (const auto fall = fallAt(own); !fall || inside(*fall, 0.0f)) return {};
    std::optional<float> justInside;
    // Searches downward, so the first power that fits is the strongest one landing at least two
    // ball radii inside the line.
    for (float power = own - FIXED_POWER_STEP; power > 0.0f; power -= FIXED_POWER_STEP) {
        const std::optional<float> fall = fallAt(power);
        if (!fall) return {};
        if (inside(*fall, 2.0f * court::BALL_RADIUS)) return power;
        // Remembers the strongest power that lands in court with less room, as the answer if none
        // leaves the full margin.
        if (!justInside && inside(*fall, 0.0f)) justInside = power;
    }
    return justInside;
}

void Tutorial::OnBallScoring(Side side) {
    TutorialStage* stage = CurrentStage();
    // Only the first score of a running try counts. Later ones are ignored until the stage starts
    // again, for instance while the ball plays on after the verdict.
    if (stage && stage->Status == StageStatus::IN_PROGRESS && scoringSide == Side::UNKNOWN)
        scoringSide = side;
}

void Tutorial::OnPlayerAction(CharacterAction action) {
    // Walking and standing are not answers to the stage, so they neither replace the recorded
    // strike nor cancel the hint text.
    if (action == CharacterAction::MOVE_BACK || action == CharacterAction::MOVE_FORWARD ||
        action == CharacterAction::IDLE)
        return;
    if (IsStrike(action)) StopHint();
    // The latest action wins; Judge compares this value with the strike the stage asks for.
    currentAction = action;
    eng::Sched().Stop(helpText_);
    if (ball && ball->state == Ball::State::PAUSE) {
        StopHint();
        TutorialStage* stage = CurrentStage();
        // Any strike releases the stopped ball, even the wrong one. The rally then plays out and
        // Judge fails the try afterwards.
        if (stage && stage->Help && IsStrike(action) && IsFrozenStage(stage->Id)) {
            // Asked before the ball flies on: the fit starts from where it stopped.
            if (const std::optional<float> power = FixedPowerForStoppedBall(action)) {
                // The order reaches the character right after this notification; its kick takes
                // the softer power from the next frame on, long before its window opens.
                eng::Sched().After(this, 0.0f, [this, action, fitted = *power] {
                    // By the time this runs the order may have been dropped or replaced; the
                    // fitted power belongs to this action only.
                    if (!userCharacter || !userCharacter->kickData ||
                        userCharacter->kickData->Action != action)
                        return;
                    // Works on a copy, so everything in the order except the power stays as the
                    // character had it.
                    KickData refined = *userCharacter->kickData;
                    refined.Power = fitted;
                    userCharacter->UpdateKickData(refined);
                });
            }
            // From here the ball flies on, and in the block stage the coach, paused along with it,
            // resumes too.
            ball->UpdateState(Ball::State::RESUME);
            if (stage->Id == Stage::STAGE_BLOCK && coach) coach->UpdateState(Character::State::RESUME);
        }
    }
}

// Waits for a score in a running judged stage. Judge moves Status away from IN_PROGRESS, so each
// try gets a single verdict.
void Tutorial::Update() {
    TutorialStage* stage = CurrentStage();
    if (!stage || !IsJudgedStage(stage->Id) || stage->Status != StageStatus::IN_PROGRESS ||
        scoringSide == Side::UNKNOWN)
        return;
    Judge(*stage);
}

void Tutorial::Judge(TutorialStage& stage) {
    // A score for the right side fails the stage whatever the player struck; the jump kick stage
    // has its own wording for it.
    if (scoringSide == Side::RIGHT) {
        UpdateStageStatus(StageStatus::FAIL, Localize(stage.Id == Stage::STAGE_JUMP_KICK
                                                          ? "string_tutorial_fail_zone_with_head_message"
                                                          : "string_tutorial_fail_zone_message"));
        RestartStage(STAGE_AFTER_FAIL_DELAY);
    } else {
        // Stays empty for the serve and the free stage, where winning the point is enough.
        std::optional<CharacterAction> needed;
        std::optional<std::string> failText;
        switch (stage.Id) {
            case Stage::STAGE_KICK:
                needed = CharacterAction::BASE_KICK;
                // An empty text, not a missing one: the coach's bubble is cleared instead of
                // showing the stage's FailMessage.
                failText = std::string();
                break;
            case Stage::STAGE_JUMP_KICK:
                needed = CharacterAction::BASE_JUMP_KICK;
                failText = Localize("string_tutorial_fail_kick_message");
                break;
            case Stage::STAGE_BLOCK:
                needed = CharacterAction::BLOCK;
                failText = Localize("string_tutorial_fail_kick_message");
                break;
            default:
                break;
        }
        // The point was won but with another strike, so the lesson is repeated. No recorded action
        // at all also differs from `needed` and fails.
        if (needed && currentAction != needed) {
            UpdateStageStatus(StageStatus::FAIL, failText);
            RestartStage(STAGE_AFTER_FAIL_DELAY);
        } else {
            UpdateStageStatus(StageStatus::SUCCESS);
            SendStageEvent(stage, false);
            StartNextStage(STAGE_DELAY);
        }
    }
    // The delay leaves the ball in view for a moment after the verdict before it disappears.
    if (ball) ball->UpdateState(Ball::State::INVISIBLE, BALL_UPDATE_STATE_DELAY);
    scoringSide = Side::UNKNOWN;
}

void Tutorial::SendStageEvent(const TutorialStage& stage, bool isSkip) {
    const char* name = StageEventName(stage.Id);
    if (!name) return;
    // The count is the number of failures recorded so far, so it is read from the stage before
    // anything could start it afresh.
    Analytics::Instance().Event(name, {{"attempts_count", std::to_string(stage.AttemptsCount)},
                                       {"is_skip_stage", std::string(isSkip ? "True" : "False")}});
}

// --- buttons -------------------------------------------------------------------------------------

void Tutorial::ResetStage() {
    // Cancels everything booked under this object: hint text, retry, advance and a pending coach
    // pause. The delayed hand is booked by HelpManager under its own name, which is why StopHint
    // is called as well.
    eng::Sched().StopAll(this);
    if (ball) {
        // A stopped ball is released before it is hidden, so the pause does not carry over into
        // the next stage.
        if (ball->state == Ball::State::PAUSE) ball->UpdateState(Ball::State::RESUME);
        ball->UpdateState(Ball::State::INVISIBLE);
    }
    StopHint();
    scoringSide = Side::UNKNOWN;
    if (coachControl) coachControl->ResetAllActions();
    for (Character* character : {userCharacter, coach}) {
        if (!character) continue;
        // Both are resumed before their actions are cleared and they are set to IDLE, as the skip
        // may come while the coach is paused.
        character->UpdateState(Character::State::RESUME);
        character->ResetAllActions();
        character->HandleAction(CharacterAction::IDLE);
    }
}

void Tutorial::OnSkipStageClick() {
    TutorialStage* stage = CurrentStage();
    if (!stage || stage->Number == -1) return;
    // Must come before the advance: StopAll would otherwise cancel the hints and delays the new
    // stage has just booked.
    ResetStage();
    // Copied before the index moves, so the event names the stage being left and carries its
    // attempts.
    const TutorialStage skipped = *stage;
    StartNextStage(0.0f);
    SendStageEvent(skipped, true);
}

void Tutorial::OnHomeClick() {
    Analytics::Instance().Screen("screen_leave_match");
    // Only the "yes" button is given an action; it leaves for the main scene, and the tutorial's
    // state is not touched here.
    DialogHelper::ShowDialog(
        Localize("string_return_home_button"), Localize("string_tutorial_dialog_leave_message"), {},
        Localize("string_no_button"), {}, Localize("string_yes_button"), {}, [this] { LeaveTo(MAIN_SCENE); });
}

void Tutorial::StartMainScreen() {
    LeaveTo(MAIN_SCENE);
}

void Tutorial::LeaveTo(const char* sceneName) {
    auto& scenes = eng::Engine::Instance().Scenes();
    // An unknown scene is logged and the tutorial stays on screen.
    if (!scenes.Has(sceneName)) {
        spdlog::warn("Tutorial: no \"{}\" screen to go to", sceneName);
        return;
    }
    scenes.LoadScene(sceneName);
}

}  // namespace sky
