/*
 * Drives a bot character by turning each incoming strike into timed orders. TriggerAction picks
 * the kind of reply, asks the ball where its flight reaches the matching height, and schedules a
 * run and a strike; power and angle are chosen only when the strike fires, in DoActionSequence,
 * from the positions at that moment. A strike ends by sending the character towards a home spot or
 * into a short fidget. Serves take another path: MoveToServe starts the walk and raises a flag,
 * and Update schedules the serve once the character reports it is ready. Strikes, walks and the
 * fidget all run on the scheduler, so a new reply first cancels whatever is still pending.
 */
#include "game/bot/AICharacterControl.h"

#include <algorithm>
#include <cmath>

#include "game/ball/Ball.h"
#include "game/ball/BallPrediction.h"
#include "game/bot/BotActionManager.h"
#include "game/character/Character.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"

namespace sky {

namespace {

int PlayerProfileLevel() {
    return ProfileManager::Instance().GetLevel();
}

// These three leads serve only the check in GetDelayForKick that there is still time to act. The
// real start of a strike comes from GetKickDelay.
constexpr float JUMP_KICK_LEAD = 0.05f;
constexpr float KICK_LEAD = 0.1f;
constexpr float BLOCK_LEAD = 0.15f;
constexpr float TIMING_ERROR = 0.2f;
constexpr float NO_RUN_GIVE_UP_DISTANCE = 500.0f;
constexpr float HOME_SPOT_NEAR_NET = 250.0f;
// Multiplied by 6 - roundLevel, so a higher round level sets off for home sooner: at level 3 the
// wait is 3 * 0.125 = 0.375 s.
constexpr float HOME_STEP_DELAY = 0.12499999f;
constexpr float JITTER_START_DELAY = 0.2f;
constexpr int JITTER_RUNS = 3;
constexpr float START_POSITION_MOVE_DELAY = 0.2f;

int RandomInt(int a, int b) {
    return eng::Rng().RangeInclusive(a, b);
}
float RandomReal(float a, float b) {
    return eng::Rng().Range(a, b);
}

}  // namespace

AICharacterControl::AICharacterControl(eng::SceneObject& owner) : eng::Component(owner) {}

AICharacterControl::~AICharacterControl() = default;

void AICharacterControl::Init(Character* botCharacter, Character*, Ball* matchBall, AIControlMode) {
    character = botCharacter;
    ball = matchBall;
}

void AICharacterControl::IsActive(bool value) {
    isActive = value;
    // The serve flags are left as they are. Update ignores them while the driver is off, so a
    // serve still owed can go ahead after it is switched on again.
    if (!value) StopAllSequences();
}

void AICharacterControl::StopAllSequences() {
    // The scheduler is reached through the engine, so there is nothing to stop, and nothing to
    // call, once the engine is gone.
    if (!eng::Engine::Exists()) return;
    eng::Sched().StopAll(this);
    // The walks are started by the character, not by this component, so they are stopped through
    // their kept handles as well as by the StopAll for this owner.
    for (eng::RoutineHandle handle : moveSequences_) eng::Sched().Stop(handle);
    moveSequences_.clear();
    jitterSequence_ = {};
}

// Narrower than StopAllSequences: a strike or serve already scheduled through StartActionSequence
// stays pending, and only walks and the fidget end.
void AICharacterControl::StopMoveAndJitter() {
    for (eng::RoutineHandle handle : moveSequences_) eng::Sched().Stop(handle);
    moveSequences_.clear();
    eng::Sched().Stop(jitterSequence_);
    jitterSequence_ = {};
}

void AICharacterControl::StopActions() {
    StopAllSequences();
    // Without clearing the flags, the next Update with a ready character would schedule the serve
    // again.
    needToServe = false;
    needToServeBicycle = false;
}

void AICharacterControl::ResetAllActions() {
    StopActions();
}

void AICharacterControl::MoveToServe(std::optional<TutorialStage::Stage> stage, float delay) {
    if (!isActive || !character) return;
    if (stage == TutorialStage::Stage::STAGE_BLOCK) {
        moveSequences_.push_back(character->MoveToStartPositionForServeBicycle(delay));
        // The flag is raised at once, while the walk may not even have begun. Update holds the
        // serve back until ReadyToServe is true.
        needToServeBicycle = true;
    } else {
        moveSequences_.push_back(character->MoveToStartPositionForServe(delay, {}));
        needToServe = true;
    }
}

void AICharacterControl::MoveToServeForTutorial(TutorialStage::Stage stage, float delay) {
    serveDelay = SERVE_DELAY_FOR_TUTORIAL;
    // An aim has to be set after this call, since one set before it is dropped here.
    serveTarget.reset();
    switch (stage) {
        case TutorialStage::Stage::STAGE_KICK:
            targetPower = 9.0f;
            targetAngle = 60.0f;
            break;
        case TutorialStage::Stage::STAGE_JUMP_KICK:
            targetPower = 8.7f;
            targetAngle = 65.0f;
            break;
        case TutorialStage::Stage::STAGE_BLOCK:
            targetPower = 8.0f;
            targetAngle = 55.0f;
            break;
        case TutorialStage::Stage::STAGE_ANY_KICK:
            // Whole powers only (8, 9 or 10), while the angle may be any value in its range.
            targetPower = static_cast<float>(RandomInt(8, 10));
            targetAngle = RandomReal(50.0f, 60.0f);
            break;
        default:
            targetPower = 9.0f;
            targetAngle = 65.0f;
            break;
    }
    MoveToServe(stage, delay);
}

void AICharacterControl::MoveToStartPosition() {
    if (!isActive || !character) return;
    moveSequences_.push_back(
        character->MoveToPosition(character->GetStartRoundPosition(), true, START_POSITION_MOVE_DELAY));
}

void AICharacterControl::Update() {
    if (!isActive || !character) return;
    if (needToServe && character->ReadyToServe()) {
        // The flag is dropped in the same frame the serve is scheduled. Left up, it would schedule
        // another serve on every frame of the serve delay in which the character still stands
        // ready.
        StartActionSequence(CharacterAction::SERVE, serveDelay);
        needToServe = false;
    } else if (needToServeBicycle && character->ReadyToServe()) {
        StartActionSequence(CharacterAction::SERVE_BICYCLE, serveDelay);
        needToServeBicycle = false;
    } else {
        character->HandleAction(CharacterAction::IDLE, 0.0f);
    }
}

void AICharacterControl::OnDestroy() {
    // The scheduled callbacks capture this object, so they must not outlive it.
    StopAllSequences();
}

// --- reply to a strike -----------------------------------------------------------------------

std::optional<float> AICharacterControl::GetDelayForKick(CharacterAction action) const {
    // TriggerAction uses only the sign of the result: zero or less means it is too late to reply.
    // For a jump kick whose ball arrives in 0.04 s, 0.04 - 0.05 = -0.01 and the reply is dropped.
    // The jump height here leaves out the character's jump skill, so this time can differ from
    // that of the target TriggerAction aims at.
    float height = TARGET_Y_FOR_KICK;
    float lead = KICK_LEAD;
    if (action == CharacterAction::BASE_JUMP_KICK) {
        height = TARGET_Y_FOR_JUMP_KICK;
        lead = JUMP_KICK_LEAD;
    } else if (action == CharacterAction::BLOCK) {
        height = TARGET_Y_FOR_JUMP_KICK;
        lead = BLOCK_LEAD;
    }
    const std::optional<TrajectoryPoint> point = ball->GetTargetPoint(height);
    if (!point) return std::nullopt;
    return point->time - lead;
}

float AICharacterControl::GetKickDelay(CharacterAction action, float targetTime) const {
    if (action == CharacterAction::BASE_JUMP_KICK || action == CharacterAction::BLOCK) {
        // An error, when there is one, makes the strike early in two cases of three and late in
        // the third.
        const int direction = RandomInt(0, 2);
        const int chance = RandomInt(1, 100);
        // A higher round level makes the timing error rarer.
        if (static_cast<float>(roundLevel - 1) * 3.75f + 85.0f < static_cast<float>(chance)) {
            // The error comes when the draw of 1 to 100 exceeds the threshold. Level 1 gives 85,
            // so 15 draws in 100 err; level 3 gives 92.5, so 8 do; from level 5 the threshold is
            // at least 100 and none does.
            targetTime += direction != 0 ? -TIMING_ERROR : TIMING_ERROR;
        }
    }
    // The strike starts as long before the ball reaches the target as the character's kick takes
    // to meet it there. A fixed wind-up (0.3 s for a jump kick or block, 0.2 s for a kick) assumed
    // a slower jump than this court's: a jump kick ordered 0.3 s ahead has closed its window
    // before the ball arrives, and misses more than half the balls it stands under.
    return targetTime - (character ? character->GetKickContactTime(action) : 0.0f);
}

void AICharacterControl::TriggerAction(float angle) {
    if (!isActive || !character || !ball) return;
    // Read afresh at each strike, so a change of profile level takes effect with the next reply. A
    // serve uses the value left by the last one.
    isSimpleMode = PlayerProfileLevel() < SIMPLE_MODE_PROFILE_LEVEL;
    const float x = character->X();
    // Starts as the height for a jump. Each branch below that settles on a plain kick must lower
    // it to TARGET_Y_FOR_KICK, or the kick would be timed for a ball far above it.
    float height = character->GetSkillValue(SkillType::JUMP_HEIGHT) + TARGET_Y_FOR_JUMP_KICK;
    CharacterAction action = CharacterAction::BASE_KICK;

    if (x < 400.0f) {
        // Close to the net the bot goes for a jump kick or block 70 times in 100, or 40 in simple
        // mode. A flat strike (angle below 12) turns 70 % of those into blocks, a steeper one 20
        // %. In full mode a flat strike thus meets a block 49 % of the time, a jump kick 21 % and
        // a plain kick 30 %.
        if (eng::Rng().RangeInclusive(0, 99) < (isSimpleMode ? 40 : 70)) {
            const int draw = eng::Rng().RangeInclusive(0, 99);
            const bool block = angle < 12.0f ? draw < 70 : draw < 20;
            action = block ? CharacterAction::BLOCK : CharacterAction::BASE_JUMP_KICK;
        } else {
            height = TARGET_Y_FOR_KICK;
        }
    } else if (x < MAX_OPTIMAL_POSITION && RandomInt(0, isSimpleMode ? 6 : 4) == 0) {
        action = CharacterAction::BASE_JUMP_KICK;
    } else {
        height = TARGET_Y_FOR_KICK;
    }

    const std::optional<TrajectoryPoint> target = ball->GetTargetPoint(height);
    if (!target) return;
    const std::optional<float> lead = GetDelayForKick(action);
    // The bot's half has positive x, so a target at zero or below is not its ball. This and the
    // check above come before anything is stopped, so a strike that gets no reply leaves the
    // current sequences running.
    if (target->positon.x <= 0.0f || !lead || *lead <= 0.0f) return;

    // From here the new reply replaces the old one. The serve flags go too, so that Update cannot
    // start a serve on top of it.
    StopAllSequences();
    needToServe = false;
    needToServeBicycle = false;

    // A higher round level reacts sooner: level 1 waits 0.7 s, level 3 waits 0.5 s and level 5
    // waits 0.3 s.
    const float runDelay =
        isSimpleMode ? SIMPLE_MODE_ACTION_DELAY : static_cast<float>(5 - roundLevel + 1) * 0.1f + 0.2f;
    const float strikeDelay = GetKickDelay(action, target->time);
    // The bot runs for the ball in one reply of four, or one of two in simple mode; otherwise it
    // strikes from where it stands. The distance below is signed, so only a ball coming down 500
    // or more behind it, away from the net, is given up: from x = 200 a target at 750 is let go,
    // one at 650 is still struck at.
    if (RandomInt(0, isSimpleMode ? 1 : 3) == 0) {
        RunTo(target->positon.x, runDelay);
    } else if (target->positon.x - x >= NO_RUN_GIVE_UP_DISTANCE) {
        return;
    }
    StartActionSequence(action, strikeDelay);
}

void AICharacterControl::RunTo(float x, float delay) {
    // The handle is kept so that a strike or a new reply can cancel the run, even during its
    // delay.
    moveSequences_.push_back(
        character->MoveToPosition(BotActionManager::ReachableX(*character, x), false, delay));
}

// --- action sequences ------------------------------------------------------------------------

void AICharacterControl::StartActionSequence(CharacterAction action, float delay) {
    // Only the action is fixed now. Being owned by this component, the wait is ended by
    // StopAllSequences.
    eng::Sched().After(this, delay, [this, action]() { DoActionSequence(action); });
}

void AICharacterControl::DoActionSequence(CharacterAction action) {
    // Checked again because the driver may have been switched off, or its character or ball
    // cleared, during the delay.
    if (!isActive || !character || !ball) return;
    const float ballX = ball->LocalPosition().x;
    // Depends on where the character stands, whereas the random power and angle depend on where
    // the ball is.
    const bool powerful = character->X() <= ACTION_THRESHOLD_VALUE;
    switch (action) {
        case CharacterAction::IDLE:
            character->HandleAction(CharacterAction::IDLE, 0.0f);
            return;
        case CharacterAction::SERVE: {
            // A prepared value comes first, then simple mode's fixed serve (power 10, angle 55),
            // then a random one. Power is settled before the angle because the random serve angle
            // depends on it.
            float power = targetPower ? *targetPower : isSimpleMode ? 10.0f : GetRandomPower(ballX);
            const float serveAngle = targetAngle    ? *targetAngle
                                     : isSimpleMode ? 55.0f
                                                    : GetRandomAngle(CharacterAction::SERVE, power, ballX);
            // The power chosen above is both the preference handed to the search and the fallback
            // when the search finds none.
            if (serveTarget && character->ReadyToServe()) {
                if (const std::optional<float> aimed =
                        GetPowerForServeTarget(*serveTarget, serveAngle, powerful, power))
                    power = *aimed;
            }
            // Cleared even if the character has already served, so that prepared values cannot
            // carry over into a later serve.
            targetPower.reset();
            targetAngle.reset();
            serveTarget.reset();
            // Only a character still waiting to serve may serve: the countdown may have served already.
            if (character->ReadyToServe())
                character->HandleAction(CharacterAction::SERVE, serveAngle, power, powerful);
            return;
        }
        case CharacterAction::SERVE_BICYCLE:
            if (character->ReadyToServe())
                character->HandleAction(CharacterAction::SERVE_BICYCLE, 0.0f, 8.0f, true);
            return;
        case CharacterAction::BASE_KICK:
            if (isSimpleMode) {
                const float kickAngle = ballX < ACTION_THRESHOLD_VALUE ? 60.0f : SIMPLE_MODE_KICK_ANGLE;
                // Two simple kicks of three ask the ball for the power that suits a fixed target
                // position; the third takes a random power.
                const float power = RandomInt(0, 2) != 0
                                        ? ball->GetPower(TARGET_POSITION_FOR_SIMPLE_KICK, kickAngle,
                                                         character->GetMaxVelocity())
                                        : GetRandomPower(ballX);
                Strike(action, kickAngle, power);
                return;
            }
            // Outside simple mode a plain kick shares the jump kick's code. The action is still
            // BASE_KICK, so GetRandomAngle picks from the plain kick's range.
            [[fallthrough]];
        case CharacterAction::BASE_JUMP_KICK: {
            const float power = GetRandomPower(ballX);
            Strike(action, GetRandomAngle(action, power, ballX), power);
            return;
        }
        case CharacterAction::BLOCK: {
            // A third of the ball's horizontal speed, rounded down and at least 1: a speed of 20
            // gives 6, a speed of 2 gives 1. The sign is dropped because only the speed matters.
            const float power = std::floor(std::max(std::fabs(ball->Velocity().x) / 3.0f, 1.0f));
            character->HandleAction(CharacterAction::BLOCK, ANGLE_BLOCK_BY_DEFAULT, power, std::nullopt);
            StopMoveAndJitter();
            MoveToOptimalPosition();
            return;
        }
        default:
            return;
    }
}

void AICharacterControl::Strike(CharacterAction action, float angle, float power) {
    character->HandleAction(action, angle, power, character->X() <= ACTION_THRESHOLD_VALUE);
    StopMoveAndJitter();
    MoveToOptimalPosition();
}

std::optional<float> AICharacterControl::GetPowerForServeTarget(const ServeTarget& target, float angle,
                                                                bool powerful, float preferred) const {
    if (!character || !ball) return std::nullopt;
    BallPredictionManager* prediction = ball->Prediction();
    const std::optional<TrajectoryPoint> contact = character->PredictServeContact(powerful);
    if (!prediction || !contact) return std::nullopt;
    // Where the ball first comes to the height on the player's half, as the tutorial asks of the
    // live ball when it decides where to stop it (Ball::GetTargetPoint).
    const float targetY = ball->GroundY() + target.height;
    // Flies one whole serve at the given power and returns the x where it first meets the target
    // height on the player's half, which has negative x.
    auto reach = [&](float power) -> std::optional<float> {
        const float speed = character->GetVelocityByPower(power, CharacterAction::SERVE, contact->positon.y) *
                            ball->physics.ScaleFactorForVelocity();
        const eng::Vec2 velocity = ball->GetVectorVelocity(speed, angle, Side::RIGHT);
        auto there = [targetY](const TrajectoryPoint& p) {
            return p.positon.x < 0.0f &&
                   std::fabs(p.positon.y - targetY) <= BallPredictionManager::HEIGHT_QUERY_TOLERANCE;
        };
        const std::vector<TrajectoryPoint> flight =
            prediction->GetTrajectoryPoints(ball->physics.GetGravityScale(), contact->positon, velocity,
                                            BallPredictionManager::ITERATION_COUNT, there);
        // The flight ends either at the first point that satisfies the test or because its points
        // ran out, so only its last point tells whether the height was reached.
        if (flight.empty() || !there(flight.back())) return std::nullopt;
        return flight.back().positon.x;
    };
    // Every power in tenths, nearest the prepared one first, then the hundredths around the best:
    // a steep serve at full power meets the top wall and comes down short, so the reach is not
    // monotone in the power and halving the range could settle between two branches.
    constexpr int COARSE_STEPS = 100;
    std::optional<float> best;
    float bestMiss = 0.0f;
    auto consider = [&](float power) {
        const std::optional<float> x = reach(power);
        if (!x) return;
        const float miss = std::fabs(*x - target.x);
        // An equal miss does not replace the best. As the coarse powers are tried from the
        // preferred one outwards, the one closest to it wins: if 9.0 misses by 12, another 12
        // changes nothing and a 5 takes over.
        if (miss > AIM_TOLERANCE || (best && miss >= bestMiss)) return;
        best = power;
        bestMiss = miss;
    };
    std::vector<float> coarse;
    for (int k = 1; k <= COARSE_STEPS; ++k) coarse.push_back(static_cast<float>(k) / 10.0f);
    std::stable_sort(coarse.begin(), coarse.end(), [preferred](float a, float b) {
        return std::fabs(a - preferred) < std::fabs(b - preferred);
    });
    for (float power : coarse) consider(power);
    if (!best) return std::nullopt;
    // Copied because consider may change best during the loop, which would shift the centre of the
    // search.
    const float around = *best;
    for (int k = -9; k <= 9; ++k) {
        const float power = around + static_cast<float>(k) / 100.0f;
        // Keeps the fine steps within the allowed powers: around 10.0 only the steps down count,
        // and around 0.1 the lowest tried is 0.01. With the 100 coarse powers, one call asks for
        // at most 119 flights.
        if (power > 0.0f && power <= 10.0f) consider(power);
    }
    return best;
}

float AICharacterControl::GetRandomPower(float ballX) const {
    if (ballX < ACTION_THRESHOLD_VALUE) {
        // Mixing two ranges favours the strong end: 9 or 10 comes up three times in four, 7 or 8
        // once in four.
        return static_cast<float>(RandomInt(0, 1) == 0 ? RandomInt(7, 10) : RandomInt(9, 10));
    }
    // The same mix for simple mode: 7 to 9 three times in four, 4 to 6 once in four.
    if (isSimpleMode) return static_cast<float>(RandomInt(0, 1) == 0 ? RandomInt(4, 9) : RandomInt(7, 9));
    return static_cast<float>(RandomInt(9, 10));
}

float AICharacterControl::GetRandomAngle(CharacterAction action, std::optional<float> power,
                                         float ballX) const {
    const bool nearNet = ballX < ACTION_THRESHOLD_VALUE;
    switch (action) {
        case CharacterAction::SERVE:
            // Random powers are whole numbers, so among them only a 10 narrows the angle to 50 to
            // 60. A missing power takes the wider range.
            return static_cast<float>(power && *power > 9.0f ? RandomInt(50, 60) : RandomInt(45, 65));
        case CharacterAction::BASE_KICK:
            return static_cast<float>(nearNet ? RandomInt(55, 75) : RandomInt(45, 60));
        case CharacterAction::BASE_JUMP_KICK:
            // Near the net jump kicks are flatter, and in simple mode they may point downwards, as
            // far as -10.
            if (nearNet) return static_cast<float>(isSimpleMode ? RandomInt(-10, 0) : RandomInt(0, 5));
            return static_cast<float>(isSimpleMode ? RandomInt(0, 10) : RandomInt(5, 20));
        default:
            return static_cast<float>(RandomInt(30, 80));
    }
}

// --- home spot -------------------------------------------------------------------------------

void AICharacterControl::MoveToOptimalPosition() {
    StopMoveAndJitter();
    // Four times in five the bot heads for a home spot, otherwise it fidgets. Of the first kind,
    // 40 % go near the net; the rest step up to 750 if they stand further back and stay put if
    // they do not.
    if (RandomInt(0, 4) != 0) {
        const int draw = eng::Rng().RangeInclusive(0, 99);
        std::optional<float> target;
        if (draw < 40) {
            target = HOME_SPOT_NEAR_NET;
        } else if (character->X() > MAX_OPTIMAL_POSITION) {
            target = MAX_OPTIMAL_POSITION;
        }
        if (target) RunTo(*target, static_cast<float>(5 - roundLevel + 1) * HOME_STEP_DELAY);
        return;
    }
    jitterSequence_ = eng::Sched().Start(this, ChaoticMovement());
}

eng::Routine AICharacterControl::ChaoticMovement() {
    co_await eng::WaitSeconds(JITTER_START_DELAY);
    // The first direction is random and then flips after each run, so the bot sways to and fro
    // instead of drifting one way.
    bool towardNet = RandomInt(0, 1) == 0;
    for (int i = 0; i < JITTER_RUNS; ++i) {
        co_await eng::WaitSeconds(RandomReal(0.3f, 0.5f));
        // The wait may have outlasted the driver's active state or its character, in which case
        // the remaining runs are dropped too.
        if (!isActive || !character) co_return;
        const float distance = RandomReal(50.0f, 120.0f);
        // Read again for each run, so a run starts from wherever the last one got to. From x =
        // 600, a distance of 80 towards the net gives 520, and away from it 680.
        const float x = character->X();
        const float netward = x > 0.0f ? -1.0f : 1.0f;
        const float target = x + (towardNet ? netward : -netward) * distance;
        character->MoveToPosition(BotActionManager::ReachableX(*character, target), false,
                                  std::function<void()>{});
        towardNet = !towardNet;
    }
}

}  // namespace sky
