#include "game/bot/BotAI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/ball/Ball.h"
#include "game/bot/BotActionManager.h"
#include "game/bot/BotLevelManager.h"
#include "game/character/Character.h"
#include "game/control/ControlUtils.h"
#include "game/court/CourtLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/PooledNodes.h"

namespace sky {

namespace {

constexpr float MS = 1000.0f;
constexpr float FIRE_WINDOW_X = 100.0f;  // the bot strikes only with the ball this close in x
constexpr float AIM_POWERS[] = {2.0f, 4.0f, 6.0f, 8.0f, 10.0f};
/// The deep ball is searched from power 10 down in steps of this size.
constexpr float DEEP_POWER_STEP = 0.5f;
constexpr int DEEP_POWER_STEPS = 20;
/// Physics steps of flight a strike's contact is looked for in: every kick window has closed by then.
constexpr int STRIKE_CONTACT_STEPS = 60;
/// A deep ball comes down at least this far (a ball's width) inside the player's end.
constexpr float DEEP_BALL_MARGIN = 2.0f * court::BALL_RADIUS;

int Draw100() {
    return eng::Rng().RangeInclusive(0, 99);
}

}  // namespace

namespace {
// Bots alive now, for completions that outlive theirs (main thread only, as the bots are).
struct LiveBot {
    const BotAI* bot;
    std::uint32_t serial;
};
std::vector<LiveBot>& LiveBots() {
    static std::vector<LiveBot> live;
    return live;
}
std::uint32_t nextSerial = 1;
}  // namespace

BotAI::BotAI() : serial_(nextSerial++) {
    LiveBots().push_back({this, serial_});
    // The pool takes its nodes now, while the match is set up: a long rally can keep many aside.
    eng::TakePoolNodes(pushedOut_, 32, [](std::size_t i) { return static_cast<std::uint32_t>(i + 1); });
}

BotAI::~BotAI() {
    std::erase_if(LiveBots(), [this](const LiveBot& b) { return b.bot == this; });
    if (eng::Engine::Exists()) eng::Sched().StopAll(this);
}

bool BotAI::IsAlive(const BotAI* bot, std::uint32_t serial) {
    const auto& live = LiveBots();
    return std::any_of(live.begin(), live.end(),
                       [&](const LiveBot& b) { return b.bot == bot && b.serial == serial; });
}

void BotAI::Init(Character* botCharacter, Character* player, Ball* matchBall, const BotLevelManager* levels) {
    strikeFlight_.reserve(BallPredictionManager::ITERATION_COUNT);
    blockFlight_.reserve(BallPredictionManager::ITERATION_COUNT);
    scratch_.reserve(BallPredictionManager::ITERATION_COUNT);
    bot = botCharacter;
    playerCharacter = player;
    ball = matchBall;
    botLevelManager = levels;
}

void BotAI::SetActive(bool value) {
    active_ = value;
    if (value) return;
    // Everything that could still produce an order is dropped here, so a switched-off bot is
    // silent from this very frame on.
    if (eng::Engine::Exists()) eng::Sched().StopAll(this);
    chaoticMovement_ = {};
    chaoticMovementRunning_ = false;
    startPositionChaoticMovement.reset();
    waitingActon.reset();
}

void BotAI::PrepareForDriverMove() {
    StopChaoticMovement();
    waitingActon.reset();
    ++moveGeneration_;
}

// --- helpers ---------------------------------------------------------------------------------

float BotAI::BotX() const {
    return bot ? bot->X() : 0.0f;
}

float BotAI::PlayerDistance() const {
    return playerCharacter ? std::fabs(playerCharacter->X()) : 0.0f;
}

float BotAI::ScreenVelocityFactor() const {
    return ball ? ball->physics.ScaleFactorForVelocity() : 1.0f;
}

float BotAI::GravityScale() const {
    return ball ? ball->physics.GetGravityScale() : 0.0f;
}

std::vector<TrajectoryPoint>* BotAI::MutableTrajectory() {
    if (!ball) return nullptr;
    if (BallTrajectory* trajectory = ball->Trajectory()) return &trajectory->trajectoryPoints;
    scratch_ = ball->GetTrajectoryPoints();
    return &scratch_;
}

const std::vector<TrajectoryPoint>* BotAI::CurrentTrajectory() const {
    if (!ball) return nullptr;
    return &ball->GetTrajectoryPoints();
}

std::function<void()> BotAI::Guarded(std::function<void()> fn) {
    const std::uint32_t ticket = nextTicket_++;
    if (nextTicket_ == 0) nextTicket_ = 1;
    Completion& slot = completions_[ticket % COMPLETION_SLOTS];
    if (slot.ticket != 0 && slot.generation == moveGeneration_) pushedOut_[slot.ticket] = std::move(slot);
    // Completions of earlier generations never run again: those kept aside can go.
    std::erase_if(pushedOut_, [this](const auto& kv) { return kv.second.generation != moveGeneration_; });
    slot.ticket = ticket;
    slot.generation = moveGeneration_;
    slot.fn = std::move(fn);
    BotAI* self = this;
    const std::uint32_t serial = serial_;
    return [self, serial, ticket]() {
        if (IsAlive(self, serial)) self->RunCompletion(ticket);
    };
}

void BotAI::RunCompletion(std::uint32_t ticket) {
    const Completion* found = nullptr;
    if (const Completion& slot = completions_[ticket % COMPLETION_SLOTS]; slot.ticket == ticket)
        found = &slot;
    else if (const auto it = pushedOut_.find(ticket); it != pushedOut_.end())
        found = &it->second;
    if (!found || !active_ || found->generation != moveGeneration_) return;
    // A copy: the completion may order the next move, which may take its slot.
    const std::function<void()> fn = found->fn;
    fn();
}

void BotAI::Move(float x, std::function<void()> onMovingDone) {
    if (!delegateMove) return;
    delegateMove(x, onMovingDone ? Guarded(std::move(onMovingDone)) : std::function<void()>{});
}

void BotAI::SetPending(BotAction action, eng::Vec2 position, std::optional<TrajectoryPoint> point) {
    waitingActon = WaitingAction{action, position, point};
}

float BotAI::GetAngle(CharacterAction action) const {
    return ControlUtils::GetAngle(bot, action);
}

bool BotAI::IsLowEnergy() const {
    return bot && bot->GetEnergy() < LOW_ENERGY_VALUE;
}

// --- point scans -----------------------------------------------------------------------------

std::optional<TrajectoryPoint> BotAI::GetBallPoint() const {
    const std::vector<TrajectoryPoint>* points = CurrentTrajectory();
    if (!points || points->empty()) return std::nullopt;
    const eng::Vec2 now = ball->LocalPosition();
    const TrajectoryPoint* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const TrajectoryPoint& p : *points) {
        const float d = eng::Vec2::Distance(p.positon, now);
        if (d < best) {
            best = d;
            nearest = &p;
        }
    }
    return *nearest;
}

float BotAI::GetFailDelay() {
    const int probability = botLevelManager ? botLevelManager->GetProbabilityFailKickTime() : 0;
    if (Draw100() < probability) {
        return (Draw100() <= 50 ? FAIL_KICK_DELAY_VALUE : -FAIL_KICK_DELAY_VALUE) / MS;
    }
    return 0.0f;
}

TrajectoryPoint BotAI::ApplyFailDelay(std::vector<TrajectoryPoint>& points, std::size_t index) {
    // The stored point itself is shifted: a later scan of the same flight sees the shifted time.
    points[index].time += GetFailDelay();
    return points[index];
}

std::optional<TrajectoryPoint> BotAI::GetSimpleKickPoint() {
    std::vector<TrajectoryPoint>* points = MutableTrajectory();
    if (!bot || !points || points->empty()) return std::nullopt;
    eng::Vec2 colliderCentre;
    float radius = 0.0f;
    bot->GetSimpleKickColliderPosition(colliderCentre, radius);
    const float centre = bot->GetHeightSimpleKick() + colliderCentre.y;
    const eng::Vec2 from = bot->LocalPosition();

    std::optional<std::size_t> chosen;
    float chosenDistance = 0.0f;
    for (std::size_t i = 0; i < points->size(); ++i) {
        const TrajectoryPoint& p = (*points)[i];
        if (std::fabs(p.positon.y - centre) > radius || p.positon.x <= 0.0f) continue;
        if (bot->TimeMoveToPosition(p.positon.x) * MS + KICK_ANIMATION_DURATION >= p.time * MS) continue;
        const float d = eng::Vec2::Distance(p.positon, from);
        if (!chosen || d < chosenDistance) {
            chosen = i;
            chosenDistance = d;
        }
    }
    if (!chosen) return std::nullopt;
    return ApplyFailDelay(*points, *chosen);
}

std::optional<TrajectoryPoint> BotAI::GetJumpKickPoint(const Character& character) {
    std::vector<TrajectoryPoint>* points = MutableTrajectory();
    if (!points || points->empty()) return std::nullopt;
    float lower = 0.0f;
    float upper = 0.0f;
    character.GetJumpKickColliderPosition(lower, upper);
    const float height = character.GetHeightJumpKick();
    lower += height;
    upper += height;
    const bool rightSide = character.side != Side::LEFT;
    const eng::Vec2 from = character.LocalPosition();

    std::optional<std::size_t> chosen;
    float chosenDistance = 0.0f;
    for (std::size_t i = 0; i < points->size(); ++i) {
        const TrajectoryPoint& p = (*points)[i];
        if (!(p.positon.y > lower && p.positon.y < upper)) continue;
        if (rightSide ? p.positon.x <= 0.0f : p.positon.x >= 0.0f) continue;
        if (character.TimeMoveToPosition(p.positon.x) * MS + BYCICLE_KICK_ANIMATION_DURATION >= p.time * MS)
            continue;
        const float d = eng::Vec2::Distance(p.positon, from);
        if (!chosen || d < chosenDistance) {
            chosen = i;
            chosenDistance = d;
        }
    }
    if (!chosen) return std::nullopt;
    return ApplyFailDelay(*points, *chosen);
}

std::optional<TrajectoryPoint> BotAI::GetBlockPoint() {
    std::vector<TrajectoryPoint>* points = MutableTrajectory();
    if (!bot || !points || points->empty()) return std::nullopt;
    float lower = 0.0f;
    float upper = 0.0f;
    bot->GetBlockColliderPosition(lower, upper);
    const float height = bot->GetHeightBlock();
    lower += height;
    upper += height;

    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < points->size(); ++i) {
        const TrajectoryPoint& p = (*points)[i];
        if (!(p.positon.y > lower && p.positon.y < upper) || p.positon.x <= 0.0f) continue;
        if (bot->TimeMoveToPosition(p.positon.x) * MS + BLOCK_ANIMATION_DURATION >= p.time * MS) continue;
        if (!chosen || p.positon.x < (*points)[*chosen].positon.x) chosen = i;
    }
    if (!chosen) return std::nullopt;

    // A block is only worth it when the ball it sends back crosses the net.
    BallPredictionManager* prediction = ball->Prediction();
    if (!prediction) return std::nullopt;
    const float speed = bot->GetVelocityByPower(BLOCK_POWER, CharacterAction::BLOCK) * ScreenVelocityFactor();
    const eng::Vec2 velocity = ball->GetVectorVelocity(speed, 0.0f, Side::RIGHT);
    std::vector<TrajectoryPoint>& blocked = blockFlight_;
    prediction->GetTrajectoryPoints(GravityScale(), (*points)[*chosen].positon, velocity,
                                    BallPredictionManager::ITERATION_COUNT, {}, blocked);
    bool crosses = false;
    for (const TrajectoryPoint& p : blocked) {
        if (p.positon.x < 0.0f) {
            crosses = true;
            break;
        }
    }
    if (!crosses) return std::nullopt;
    return ApplyFailDelay(*points, *chosen);
}

std::optional<TrajectoryPoint> BotAI::GetJumpKickFailPoint() const {
    const std::vector<TrajectoryPoint>* points = CurrentTrajectory();
    if (!points) return std::nullopt;
    for (const TrajectoryPoint& p : *points) {
        if (p.positon.x > 0.0f && p.time > FAIL_JUMP_KICK_MIN_TIME) return p;
    }
    return std::nullopt;
}

std::optional<TrajectoryPoint> BotAI::GetSimpleKickFailPoint() const {
    const std::vector<TrajectoryPoint>* points = CurrentTrajectory();
    if (!bot || !points || points->empty()) return std::nullopt;
    eng::Vec2 colliderCentre;
    float radius = 0.0f;
    bot->GetSimpleKickColliderPosition(colliderCentre, radius);
    const float centre = bot->GetHeightSimpleKick() + colliderCentre.y;
    const float halfWidth = 2.0f * radius;
    const eng::Vec2 from = bot->LocalPosition();

    const TrajectoryPoint* chosen = nullptr;
    float chosenDistance = 0.0f;
    for (const TrajectoryPoint& p : *points) {
        if (std::fabs(p.positon.y - centre) > halfWidth || p.positon.x <= 0.0f) continue;
        if (bot->TimeMoveToPosition(p.positon.x) * MS + KICK_ANIMATION_DURATION >= p.time * MS) continue;
        const float d = eng::Vec2::Distance(p.positon, from);
        if (!chosen || d < chosenDistance) {
            chosen = &p;
            chosenDistance = d;
        }
    }
    // Nothing in reach: go where the ball comes down.
    return chosen ? *chosen : points->back();
}

// --- power and position ----------------------------------------------------------------------

std::optional<float> BotAI::GetBallFallPosition(float power, eng::Vec2 position, float angle,
                                                CharacterAction action) {
    if (!bot || !ball) return std::nullopt;
    // The same speed the kick itself will give the ball met at `position`, the bonus of a low
    // ground kick and the screen factor included.
    const float speed = bot->GetVelocityByPower(power, action, position.y) * ScreenVelocityFactor();
    return ball->PredictFallX(position, ball->GetVectorVelocity(speed, angle, Side::RIGHT), Side::RIGHT);
}

float BotAI::GetDeepPower(CharacterAction action, eng::Vec2 position, float angle) {
    // The strongest power whose ball comes down inside the player's end with a margin; failing
    // that, the strongest that comes down inside at all. Every power is tried: a steep ball that
    // meets the top wall at full power may fall back on the bot's own side and land deep with less.
    std::optional<float> inside;
    for (int k = DEEP_POWER_STEPS; k >= 1; --k) {
        const float candidate = DEEP_POWER_STEP * static_cast<float>(k);
        const std::optional<float> fall = GetBallFallPosition(candidate, position, angle, action);
        if (!fall) break;
        if (*fall >= 0.0f || *fall < -court::COURT_END_X) continue;
        if (*fall >= DEEP_BALL_MARGIN - court::COURT_END_X) return candidate;
        if (!inside) inside = candidate;
    }
    return inside.value_or(10.0f);
}

float BotAI::GetServePower(float drawn, float angle) {
    // As for a deep ball: the strongest power up to the drawn one whose serve, struck where the
    // serve meets its toss, comes down a ball's width inside the player's end. A powerful serve
    // (over 9) tosses the ball higher, so it is met elsewhere.
    if (!bot) return drawn;
    std::optional<float> inside;
    for (int k = static_cast<int>(drawn / DEEP_POWER_STEP); k >= 1; --k) {
        const float candidate = DEEP_POWER_STEP * static_cast<float>(k);
        const std::optional<TrajectoryPoint> contact =
            bot->PredictServeContact(candidate > BotActionManager::SERVE_POWEFUL_VALUE);
        if (!contact) return drawn;
        const std::optional<float> fall =
            GetBallFallPosition(candidate, contact->positon, angle, CharacterAction::SERVE);
        if (!fall) return drawn;
        if (*fall >= 0.0f || *fall < -court::COURT_END_X) continue;
        if (*fall >= DEEP_BALL_MARGIN - court::COURT_END_X) return candidate;
        if (!inside) inside = candidate;
    }
    return inside.value_or(drawn);
}

std::optional<TrajectoryPoint> BotAI::GetStrikeContact(CharacterAction action) const {
    if (!bot || !ball) return std::nullopt;
    BallPredictionManager* prediction = ball->Prediction();
    if (!prediction) return std::nullopt;
    prediction->GetTrajectoryPoints(GravityScale(), ball->LocalPosition(), ball->Velocity(),
                                    STRIKE_CONTACT_STEPS, {}, strikeFlight_);
    return bot->PredictKickContact(action, strikeFlight_);
}

float BotAI::GetPower(CharacterAction action, eng::Vec2 position, float angle) {
    if (action == CharacterAction::BLOCK) return BLOCK_POWER;
    if (action == CharacterAction::SERVE) {
        return static_cast<float>(eng::Rng().RangeInclusive(SERVE_POWER_MIN, SERVE_POWER_MAX));
    }
    float power = 10.0f;
    if (PlayerDistance() <= KICK_POWER_POSITION) {
        power = GetDeepPower(action, position, angle);
    } else {
        // A player far back gets the shortest ball that still comes down on the player's side.
        std::optional<float> bestPower;
        float bestFall = 0.0f;
        for (float candidate : AIM_POWERS) {
            const std::optional<float> fall = GetBallFallPosition(candidate, position, angle, action);
            if (!fall || *fall >= 0.0f || *fall < -court::COURT_END_X) continue;
            if (!bestPower || *fall > bestFall) {
                bestPower = candidate;
                bestFall = *fall;
            }
        }
        power = bestPower.value_or(10.0f);
    }
    const int failKick = botLevelManager ? botLevelManager->GetProbabilityFailKick() : 0;
    if (failKick < Draw100()) return power;
    return power * FAIL_KICK_VALUE;
}

float BotAI::GetMovePositionAfterAction() {
    const int draw = Draw100();
    const float x = BotX();
    if (x < POSITION_NEAR_BACK_LINE && !IsLowEnergy() && draw <= PROBABILITY_MOVE_TO_NET)
        return POSITION_NEAR_NET;
    if (x < POSITION_OPTIMAL_MIN) return POSITION_OPTIMAL_MIN;
    return std::min(x, POSITION_OPTIMAL_MAX);
}

// --- triggers --------------------------------------------------------------------------------

void BotAI::KickActionTrigger(CharacterAction) {
    if (!active_ || !bot || !ball || !playerCharacter) return;
    const float delay = botLevelManager ? botLevelManager->GetTriggerDelay() / MS : 0.0f;
    eng::Sched().After(this, delay, [this]() { PlanReception(); });
}

void BotAI::PlanReception() {
    if (!active_ || !bot || !ball || !playerCharacter) return;
    // The jitter stops, but where it began stays recorded.
    eng::Sched().Stop(chaoticMovement_);
    chaoticMovementRunning_ = false;

    const std::vector<TrajectoryPoint>* points = CurrentTrajectory();
    if (!points || points->empty()) return;

    const std::optional<TrajectoryPoint> kick = GetSimpleKickPoint();
    const int jumpOrBlock = botLevelManager ? botLevelManager->GetProbabilityJumpKickOrBlock() : 0;
    if (jumpOrBlock >= Draw100()) {
        const std::optional<TrajectoryPoint> jump = IsLowEnergy() ? std::nullopt : GetJumpKickPoint(*bot);
        if (PlayerDistance() > PLAYER_CHARACTER_POSITION_FOR_BLOCK) {
            if (const std::optional<TrajectoryPoint> block = GetBlockPoint()) {
                SetPending(BotAction::BLOCK, block->positon, block);
                Move(block->positon.x, [this]() {
                    StartChaoticMovement(CHAOTIC_MOVEMENT_AFTER_RUN_MIN, CHAOTIC_MOVEMENT_AFTER_RUN_MAX);
                });
                return;
            }
        }
        if (jump) {
            SetPending(BotAction::JUMP_KICK, jump->positon, jump);
            Move(jump->positon.x, [this]() {
                StartChaoticMovement(CHAOTIC_MOVEMENT_AFTER_RUN_MIN, CHAOTIC_MOVEMENT_AFTER_RUN_MAX);
            });
            return;
        }
    }
    if (kick) {
        SetPending(BotAction::KICK, kick->positon, kick);
        Move(kick->positon.x, [this]() {
            StartChaoticMovement(CHAOTIC_MOVEMENT_AFTER_RUN_MIN, CHAOTIC_MOVEMENT_AFTER_RUN_MAX);
        });
        return;
    }

    // Nothing can be reached: the bot still tries, where it cannot succeed.
    const std::optional<TrajectoryPoint> failJump = GetJumpKickFailPoint();
    const std::optional<TrajectoryPoint> failKick = GetSimpleKickFailPoint();
    const int draw = Draw100();
    if (failJump && draw < FAIL_JUMP_KICK_PROBABILITY && BotX() < POSITION_OPTIMAL_MIN) {
        SetPending(BotAction::JUMP_KICK, bot->LocalPosition(), failJump);
        return;
    }
    if (failKick) {
        SetPending(BotAction::KICK, failKick->positon, failKick);
        Move(failKick->positon.x, {});
    }
}

void BotAI::PrepareKickActionTrigger(CharacterAction action) {
    if (!active_ || !bot || !ball || !playerCharacter) return;
    const int draw = Draw100();
    const int probability = botLevelManager ? botLevelManager->GetProbabilityPrediction() : 0;
    if (action != CharacterAction::BASE_JUMP_KICK || probability < draw) return;
    if (PlayerDistance() >= PREDICTION_POSITION || BotX() >= PREDICTION_POSITION) return;
    eng::Sched().Stop(chaoticMovement_);
    chaoticMovementRunning_ = false;
    const eng::Vec2 playerPosition = playerCharacter->LocalPosition();
    eng::Sched().After(this, PREDICTION_KICK_DELAY, [this, playerPosition]() {
        SetPending(BotAction::PREDICTION, playerPosition, std::nullopt);
    });
}

void BotAI::StartServeAction(float delay) {
    if (!active_) return;
    eng::Sched().After(this, delay, [this]() {
        SetPending(BotAction::SERVE, eng::Vec2{0.0f, 0.0f}, std::nullopt);
    });
}

// --- per frame -------------------------------------------------------------------------------

void BotAI::Update() {
    if (!active_ || !ball || !bot || !playerCharacter || !waitingActon) return;
    switch (waitingActon->Action) {
        case BotAction::KICK:
        case BotAction::JUMP_KICK:
        case BotAction::BLOCK: {
            const std::optional<TrajectoryPoint> now = GetBallPoint();
            if (!now || !waitingActon->Point) return;
            float x = BotX();
            CharacterAction action = CharacterAction::BASE_KICK;
            if (waitingActon->Action == BotAction::JUMP_KICK) {
                x = std::fabs(x);
                action = CharacterAction::BASE_JUMP_KICK;
            } else if (waitingActon->Action == BotAction::BLOCK) {
                action = CharacterAction::BLOCK;
            }
            // The strike fires as long before the ball reaches the point as the character takes to
            // meet it there. The fixed animation durations (150, 300, 250 ms) assumed a slower
            // jump than this court's: a 120-unit block jump tops out 0.14 s after the order and
            // its window has closed at 0.2 s, before a ball 250 ms away arrives. They stay the
            // margins that decide whether a point can be reached at all.
            const float lead = bot->GetKickContactTime(action) * MS;
            const float px = waitingActon->position.x;
            if ((waitingActon->Point->time - now->time) * MS <= lead && x - FIRE_WINDOW_X < px &&
                px < x + FIRE_WINDOW_X) {
                Strike(action);
            }
            return;
        }
        case BotAction::PREDICTION:
            FirePrediction();
            return;
        case BotAction::SERVE:
            FireServeIfInReach();
            return;
        default:
            return;
    }
}

void BotAI::Strike(CharacterAction action) {
    const WaitingAction pending = *waitingActon;
    waitingActon.reset();
    StopChaoticMovement();
    const float angle = GetAngle(action);
    // The ball is aimed from where the strike will meet it: the kick zone touches it before it
    // reaches the planned point (higher, nearer the net, and for a ground kick with the speed
    // bonus of that height). A strike that will miss keeps the planned point.
    const std::optional<TrajectoryPoint> contact = GetStrikeContact(action);
    const float power = GetPower(action, contact ? contact->positon : pending.position, angle);
    const StrikeDelegate& order = action == CharacterAction::BASE_KICK        ? delegateSimpleKick
                                  : action == CharacterAction::BASE_JUMP_KICK ? delegateJumpKick
                                                                              : delegateBlockKick;
    if (order) order(angle, power);
    Move(GetMovePositionAfterAction(),
         [this]() { StartChaoticMovement(CHAOTIC_MOVEMENT_MIN, CHAOTIC_MOVEMENT_MAX); });
}

void BotAI::FirePrediction() {
    const WaitingAction pending = *waitingActon;
    waitingActon.reset();
    StopChaoticMovement();
    if (Draw100() > PREDICTION_PROBABILITY_JUMP_KICK) {
        if (delegateBlockKick) delegateBlockKick(GetAngle(CharacterAction::BLOCK), BLOCK_POWER);
    } else {
        // The player's jump kick has not met the ball yet, so there is no flight to meet: the
        // ball is aimed from where the bot's jump kick strikes, its zone at the top of the jump.
        const float angle = GetAngle(CharacterAction::BASE_JUMP_KICK);
        eng::Vec2 from = pending.position;
        eng::Vec2 half;
        if (bot->GetKickZone(CharacterAction::BASE_JUMP_KICK, from, half)) from.y += bot->GetHeightJumpKick();
        const float power = GetPower(CharacterAction::BASE_JUMP_KICK, from, angle);
        if (delegateJumpKick) delegateJumpKick(angle, power);
    }
    Move(GetMovePositionAfterAction(),
         [this]() { StartChaoticMovement(CHAOTIC_MOVEMENT_MIN, CHAOTIC_MOVEMENT_MAX); });
}

void BotAI::FireServeIfInReach() {
    StopChaoticMovement();
    // The ball hangs in front of the server, 80 ahead and below the character's origin: within
    // reach means close in both directions.
    const eng::Vec2 d = ball->LocalPosition() - bot->LocalPosition();
    if (std::fabs(d.x) >= MAX_SERVE_DISTANCE || std::fabs(d.y) >= MAX_SERVE_DISTANCE) return;
    waitingActon.reset();
    const float angle = eng::Rng().Range(SERVE_ANGLE_MIN, SERVE_ANGLE_MAX);
    const float drawn = static_cast<float>(eng::Rng().RangeInclusive(SERVE_POWER_MIN, SERVE_POWER_MAX));
    const float power = GetServePower(drawn, angle);
    if (delegateServe) delegateServe(angle, power);
    StartChaoticMovement(CHAOTIC_MOVEMENT_MIN, CHAOTIC_MOVEMENT_MAX);
}

// --- idle jitter -----------------------------------------------------------------------------

void BotAI::StartChaoticMovement(float minDistance, float maxDistance) {
    StopChaoticMovement();
    if (!active_ || !bot) return;
    startPositionChaoticMovement = bot->LocalPosition();
    chaoticMovementRunning_ = true;
    ChaoticMovementStep(minDistance, maxDistance);
}

void BotAI::StopChaoticMovement() {
    startPositionChaoticMovement.reset();
    eng::Sched().Stop(chaoticMovement_);
    chaoticMovement_ = {};
    chaoticMovementRunning_ = false;
}

void BotAI::ChaoticMovementStep(float minDistance, float maxDistance) {
    if (!bot || IsLowEnergy() || !startPositionChaoticMovement) return;
    const float x = BotX();
    const bool chance = Draw100() < CHAOTIC_MOVEMENT_PROBABILITY;
    const bool move =
        chance && std::fabs(startPositionChaoticMovement->x - x) < DISTANCE_CHAOTIC_MOVEMENT_MAX;
    const float distance = eng::Rng().Range(minDistance, maxDistance);
    const bool towardNet = eng::Rng().RangeInclusive(0, 1) == 0;
    const float target = towardNet ? x - distance : x + distance;
    const float wait = eng::Rng().Range(CHAOTIC_MOVEMENT_WAIT_MIN, CHAOTIC_MOVEMENT_WAIT_MAX);
    chaoticMovement_ = eng::Sched().After(this, wait, [this, move, target, minDistance, maxDistance]() {
        if (move) {
            Move(target,
                 [this, minDistance, maxDistance]() { ContinueChaoticMovement(minDistance, maxDistance); });
        } else {
            ContinueChaoticMovement(minDistance, maxDistance);
        }
    });
}

void BotAI::ContinueChaoticMovement(float minDistance, float maxDistance) {
    if (chaoticMovementRunning_) ChaoticMovementStep(minDistance, maxDistance);
}

}  // namespace sky
