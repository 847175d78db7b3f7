#include "frontend/headless/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/ball/Ball.h"
#include "game/ball/BallPrediction.h"
#include "game/character/Character.h"
#include "game/character/CharacterPhysics.h"
#include "game/control/ControlUtils.h"
#include "game/court/CourtLayout.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialScene.h"
#include "platform/core/Engine.h"
#include "platform/loop/GameTime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"

namespace sky::headless {

namespace {
using eng::InputEvent;
using eng::Vec2;

constexpr float kFrame = eng::GameTime::kFrameSeconds;
constexpr float kGroundY = -295.0f;
constexpr float kBallRadius = 36.0f;
constexpr float kNetTopY = -20.0f;
/// The ground-kick zone stands this far in front of the character's origin (court units).
constexpr float kKickZoneAhead = 70.0f;
/// Frames from the kick order to the middle of its contact window (hop, window lead, length).
constexpr int kOrderToContactFrames = 5;
/// Where the swipes start on the interface canvas: the open middle of the player's half.
constexpr Vec2 kSwipeStart{-380.0f, -220.0f};
/// Closest the character can come to the net, and farthest back.
constexpr float kNearNetX = -175.0f;
constexpr float kBackX = -800.0f;
/// A block is a soft ball: only worth it this near the net.
constexpr float kBlockFarthestX = -330.0f;
/// A ball this far inside a zone's height at the top of the jump is met squarely.
constexpr float kZoneHeightShare = 0.5f;
/// A swipe longer than this orders while dragging, a shorter one on release.
constexpr float kOrderWhileDraggingLength = 350.0f;
/// Frames from a slow swipe's touch to its order: more than the 140 ms that make a swipe powerful.
constexpr int kSlowSwipeFrames = 10;
/// The fewest frames between planning a jump kick or block and its order.
constexpr int kLeastNotice = 4;
/// A jump kick or block is taken over the ground kick when it meets the ball this much sooner.
constexpr int kSoonerFrames = 6;
/// From this power a jump kick is a bicycle kick (a flick); softer it is a header.
constexpr float kBicyclePower = 8.0f;
/// Height above the net's top (and the ball's radius) that a flight should clear.
constexpr float kNetClearance = 25.0f;

int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds / kFrame));
}

/// Whether the ball has come down on the ground by `p`, the point after `previous`: it lies on
/// the ground, or a step bounced it off the ground before it was seen there.
bool Landed(const TrajectoryPoint& previous, const TrajectoryPoint& p) {
    const float ground = kGroundY + kBallRadius;
    if (p.positon.y < ground + 5.0f) return true;
    return previous.velocity.y < 0.0f && p.velocity.y > 0.0f && p.positon.y < ground + 60.0f;
}

/// A low ball is kicked a little harder by the character itself (up to 20 %).
float LowBallBonus(float ballY) {
    const float a = ballY - 10.0f;
    const float b = kGroundY;
    if (a < 0.0f && a > 1.05f * b) return 1.0f + std::abs(a * 20.0f / (10.0f - b)) / 100.0f;
    return 1.0f;
}

/// The index of the first point on the ground, or the size when the flight stays up.
std::size_t Landing(const std::vector<TrajectoryPoint>& points) {
    for (std::size_t k = 0; k < points.size(); ++k)
        if (Landed(points[k > 0 ? k - 1 : 0], points[k])) return k;
    return points.size();
}

/// Whether the flight passes the player's end of the court before it comes down.
bool FliesOut(const std::vector<TrajectoryPoint>& points) {
    const std::size_t landing = Landing(points);
    for (std::size_t k = 0; k < landing; ++k)
        if (points[k].positon.x < -court::COURT_END_X) return true;
    return false;
}

int ActionSlot(CharacterAction action) {
    switch (action) {
        case CharacterAction::SERVE:
            return 0;
        case CharacterAction::BASE_JUMP_KICK:
            return 2;
        case CharacterAction::BLOCK:
            return 3;
        default:
            return 1;
    }
}

/// The speed that carries a ball from `contact` at `angle` to land at `targetX`, and whether it
/// clears the net on the way; 0 when no speed does.
float SpeedToLand(eng::Vec2 contact, float targetX, float angle, float g, bool& clearsNet) {
    const float dx = (targetX - contact.x) / 100.0f;
    const float dy = (kGroundY + kBallRadius - contact.y) / 100.0f;
    const float th = angle * eng::kDegToRad;
    const float c = std::cos(th);
    const float denom = 2.0f * c * c * (dx * std::tan(th) - dy);
    clearsNet = false;
    if (denom <= 0.0f || dx <= 0.0f) return 0.0f;
    const float speed = std::sqrt(g * dx * dx / denom);
    const float x0 = -contact.x / 100.0f;
    const float t0 = x0 / std::max(speed * c, 0.1f);
    const float y0 = contact.y / 100.0f + speed * std::sin(th) * t0 - 0.5f * g * t0 * t0;
    clearsNet = y0 * 100.0f > kNetTopY + kBallRadius + kNetClearance;
    return speed;
}
}  // namespace

int Autopilot::Strikes(CharacterAction action) const {
    return strikesByAction_[ActionSlot(action)];
}

Autopilot::Autopilot(const Config& config) : config_(config), rng_(config.seed ^ 0xA070'7110'75EEDULL) {
    config_.skill = std::clamp(config_.skill, 0.0f, 1.0f);
}

Gameplay* Autopilot::FindGame() const {
    return FindGameplay(eng::Engine::Instance().Scenes().Active());
}

Vec2 Autopilot::CanvasToScreen(Vec2 canvas) const {
    return eng::Engine::Instance().ScreenInfo().WorldToScreen(canvas / eng::kCourtUnitsPerWorldUnit);
}

void Autopilot::Schedule(std::int64_t frame, const InputEvent& e) {
    queue_.push_back({frame, e});
}

void Autopilot::FeedDue() {
    auto& input = eng::Engine::Instance().InputState();
    // Events for the next frame are fed now; keep the order in which they were scheduled.
    std::vector<Scheduled> later;
    for (const auto& s : queue_) {
        if (s.frame <= frame_ + 1)
            input.Feed(s.event);
        else
            later.push_back(s);
    }
    queue_.swap(later);
}

void Autopilot::ReleaseAll() {
    auto& input = eng::Engine::Instance().InputState();
    if (holdingLeft_) input.FeedKey(eng::Key::Left, false);
    if (holdingRight_) input.FeedKey(eng::Key::Right, false);
    holdingLeft_ = holdingRight_ = false;
}

void Autopilot::Release() {
    ReleaseAll();
    // A gesture under way ends as a finger or key lifted now; what had not started is dropped.
    auto& input = eng::Engine::Instance().InputState();
    for (const auto& s : queue_)
        if (s.event.kind == InputEvent::Kind::FingerUp || s.event.kind == InputEvent::Kind::KeyUp)
            input.Feed(s.event);
    queue_.clear();
    plan_.reset();
    serveFrame_ = -1;
    busyUntil_ = 0;
}

void Autopilot::Walk(float targetX, float x) {
    auto& input = eng::Engine::Instance().InputState();
    const float tolerance = 12.0f;
    const bool wantLeft = x > targetX + tolerance;
    const bool wantRight = x < targetX - tolerance;
    if (wantLeft != holdingLeft_) input.FeedKey(eng::Key::Left, wantLeft);
    if (wantRight != holdingRight_) input.FeedKey(eng::Key::Right, wantRight);
    holdingLeft_ = wantLeft;
    holdingRight_ = wantRight;
}

std::uint64_t Autopilot::FlightId(const Ball& ball) const {
    if (!ball.moveState) return 0;
    const auto& m = *ball.moveState;
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
    };
    mix(&m.StartPosition, sizeof m.StartPosition);
    mix(&m.VelocityVector, sizeof m.VelocityVector);
    const int side = static_cast<int>(m.LastTouch);
    mix(&side, sizeof side);
    return h | 1;  // never 0
}

float Autopilot::TargetX() {
    // A strong player plays away from the bot: short when it stands back, deep when it comes to the
    // net; a clumsy one puts the ball anywhere on the other half.
    float targetX = rng_.Range(200.0f, 820.0f);
    if (rng_.Value() < config_.skill) {
        const float botX = botX_;
        targetX = botX > 480.0f ? rng_.Range(230.0f, 360.0f) : rng_.Range(680.0f, 840.0f);
    }
    return targetX;
}

void Autopilot::AimAt(const Character& me, Vec2 contact, float speedBonus, Plan& plan) {
    const float skill = config_.skill;
    const float g = 9.81f * me.ball->physics.GetGravityScale();
    const float scale = me.ball->physics.ScaleFactorForVelocity();
    const float maxVelocity = me.GetMaxVelocity();

    const float targetX = TargetX();
    // The button scheme takes its angle from where the character stands; a swipe chooses one.
    const bool buttons = config_.scheme == Scheme::Buttons;
    float angle = contact.x < -520.0f ? 45.0f : (contact.x < -260.0f ? 55.0f : 65.0f);
    if (buttons)
        angle = ControlUtils::GetAngle(plan.standX, CharacterAction::BASE_KICK);
    else
        angle += rng_.Range(-12.0f, 12.0f) * (1.0f - skill);

    const float dx = (targetX - contact.x) / 100.0f;
    const float dy = (kGroundY + kBallRadius - contact.y) / 100.0f;
    float speed = 0.0f;
    for (int tries = 0; tries < 8; ++tries) {
        const float th = angle * eng::kDegToRad;
        const float c = std::cos(th);
        const float denom = 2.0f * c * c * (dx * std::tan(th) - dy);
        speed = denom > 0.0f ? std::sqrt(g * dx * dx / denom) : maxVelocity;
        // Over the net? Height of the flight at x = 0.
        const float x0 = -contact.x / 100.0f;
        const float t0 = x0 / std::max(speed * c, 0.1f);
        const float y0 = contact.y / 100.0f + speed * std::sin(th) * t0 - 0.5f * g * t0 * t0;
        if (buttons || y0 * 100.0f > kNetTopY + kBallRadius + 25.0f || angle >= 75.0f) break;
        angle = std::min(angle + 5.0f, 75.0f);
    }
    // The kick adds its own bonus for low balls and multiplies by the screen factor.
    const float base = speed / std::max(speedBonus, 0.01f) / std::max(scale, 0.01f);
    float power = (base - 5.0f) * 10.0f / std::max(maxVelocity - 5.0f, 0.1f);
    power += rng_.Range(-1.5f, 1.5f) * (1.0f - skill);
    plan.angle = std::clamp(angle, 5.0f, 75.0f);
    plan.power = std::clamp(power, 2.0f, 10.0f);
}

std::optional<std::size_t> Autopilot::PlanKick(const Character& me,
                                               const std::vector<TrajectoryPoint>& points, Plan& plan) {
    const float skill = config_.skill;
    // Where the ball meets the foot: a swipe's fixed power does not care when in the window the
    // contact comes, so it aims at the middle of the hop; a charged button wants the ball to meet
    // the zone's top edge, the moment the contact really happens.
    const float meetY = config_.scheme == Scheme::Buttons ? -85.0f : -165.0f;
    const float strikeY = meetY + rng_.Range(-35.0f, 35.0f) * (1.0f - skill);
    const float speed = std::max(me.GetResultMoveForwardSpeed(), 1.0f) * eng::kCourtUnitsPerWorldUnit;
    const float x = me.X();

    std::optional<std::size_t> chosen;
    std::optional<std::size_t> fallback;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const auto& p = points[k];
        if (p.positon.x >= -30.0f) continue;                     // the ball must be on the player's half
        if (p.positon.y < kGroundY + kBallRadius + 5.0f) break;  // it has landed
        if (p.velocity.y >= 0.0f || p.positon.y > strikeY) continue;
        const float stand = std::clamp(p.positon.x - kKickZoneAhead, kBackX, kNearNetX);
        const float walk = std::abs(stand - x) / speed;
        const int framesAvailable = static_cast<int>(k) + 1 - kOrderToContactFrames;
        if (!fallback) fallback = k;
        if (framesAvailable > 0 && walk <= framesAvailable * kFrame) {
            chosen = k;
            break;
        }
    }
    plan.reachable = chosen.has_value();
    if (!chosen) chosen = fallback;
    if (!chosen) return std::nullopt;

    const auto& p = points[*chosen];
    const float placeError = rng_.Range(-70.0f, 70.0f) * (1.0f - skill) * (1.0f - skill);
    plan.standX = std::clamp(p.positon.x - kKickZoneAhead + placeError, kBackX, kNearNetX);
    plan.action = CharacterAction::BASE_KICK;
    plan.powerful = true;
    AimAt(me, p.positon, LowBallBonus(p.positon.y), plan);
    // A charged button kicks with the power held until the foot meets the ball (10 per 100 ms),
    // so it is pressed earlier for a harder kick; the contact window spans frames 3..8 after it.
    int toContact = kOrderToContactFrames;
    if (config_.scheme == Scheme::Buttons)
        toContact = std::clamp(static_cast<int>(std::ceil(plan.power * 10.0f / 1000.0f / kFrame)), 3, 7);
    const int timingError = static_cast<int>(std::lround(rng_.Range(-5.0f, 5.0f) * (1.0f - skill)));
    plan.orderFrame = frame_ + static_cast<std::int64_t>(*chosen) + 1 - toContact + timingError;
    plan.orderFrame = std::max(plan.orderFrame, frame_ + 2);
    return chosen;
}

std::optional<Autopilot::Contact> Autopilot::FindHighContact(const Character& me,
                                                             const std::vector<TrajectoryPoint>& points,
                                                             CharacterAction action) const {
    Vec2 zone, half;
    if (!me.GetKickZone(action, zone, half)) return std::nullopt;
    // Where the zone stands at the top of the jump, and how far ahead of the character.
    const float ahead = zone.x - me.X();
    const float rise = action == CharacterAction::BLOCK ? me.GetHeightBlock() : me.GetHeightJumpKick();
    const float centreY = zone.y + rise;
    const float tolerance = kZoneHeightShare * half.y;
    const int toContact = Frames(me.GetKickContactTime(action));
    const float nearest = action == CharacterAction::BLOCK ? kBlockFarthestX : kBackX;
    const std::size_t landing = Landing(points);
    for (std::size_t k = 0; k < landing; ++k) {
        const auto& p = points[k];
        if (p.positon.x >= -30.0f || std::abs(p.positon.y - centreY) > tolerance) continue;
        const float stand = p.positon.x - ahead;
        if (stand < nearest || stand > kNearNetX) continue;
        const int framesToOrder = static_cast<int>(k) + 1 - toContact;
        if (framesToOrder < kLeastNotice) continue;
        if (me.TimeMoveToPosition(stand) > static_cast<float>(framesToOrder - 1) * kFrame) continue;
        return Contact{k, stand};
    }
    return std::nullopt;
}

bool Autopilot::AimJumpKick(const Character& me, Vec2 contact, Plan& plan) {
    const float g = 9.81f * me.ball->physics.GetGravityScale();
    const float scale = std::max(me.ball->physics.ScaleFactorForVelocity(), 0.01f);
    const float maxVelocity = me.GetMaxVelocity();
    const float targetX = TargetX();
    // The buttons take their angle from where the character stands; a swipe under 12 degrees is a
    // jump kick, and near the net, high up, a good player smashes it down.
    std::vector<float> angles;
    if (config_.scheme == Scheme::Buttons)
        angles = {ControlUtils::GetAngle(plan.standX, CharacterAction::BASE_JUMP_KICK)};
    else if (contact.x > -320.0f && contact.y > 60.0f)
        angles = {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f, 11.0f};
    else
        angles = {8.0f, 11.0f, 4.0f, 0.0f};
    const float maxPower = config_.scheme == Scheme::Buttons ? 10.0f : 11.0f;
    for (float angle : angles) {
        bool clears = false;
        const float speed = SpeedToLand(contact, targetX, angle, g, clears);
        if (speed <= 0.0f || !clears) continue;
        const float power = (speed / scale - 5.0f) * 10.0f / std::max(maxVelocity - 5.0f, 0.1f);
        if (power < 2.0f || power > maxPower) continue;
        plan.angle = angle;
        plan.power = power + rng_.Range(-1.5f, 1.5f) * (1.0f - config_.skill);
        plan.power = std::clamp(plan.power, 2.0f, maxPower);
        return true;
    }
    return false;
}

bool Autopilot::BlockCrosses(const Character& me, const Ball& ball, Vec2 contact) const {
    BallPredictionManager* prediction = ball.Prediction();
    if (!prediction) return false;
    const float speed =
        me.GetVelocityByPower(2.0f, CharacterAction::BLOCK) * ball.physics.ScaleFactorForVelocity();
    const auto points = prediction->GetTrajectoryPoints(ball.physics.GetGravityScale(), contact,
                                                        ball.GetVectorVelocity(speed, 0.0f, Side::LEFT));
    const std::size_t landing = Landing(points);
    if (landing >= points.size()) return false;
    for (std::size_t k = 0; k < landing; ++k)
        if (points[k].positon.x > court::COURT_END_X) return false;
    const float x = points[landing].positon.x;
    return x > 0.0f && x <= court::COURT_END_X;
}

void Autopilot::PlanReception(const Character& me, const Ball& ball) {
    BallPredictionManager* prediction = ball.Prediction();
    if (!prediction) return;
    const auto points = prediction->GetTrajectoryPoints(ball.physics.GetGravityScale(), ball.LocalPosition(),
                                                        ball.Velocity());
    if (points.empty()) return;
    const float skill = config_.skill;

    Plan plan;
    plan.flight = FlightId(ball);
    // The draws come in the same order whatever is chosen, so one choice never shifts another.
    const bool readsOut = rng_.Value() < skill;
    const bool triesJump = rng_.Value() < std::clamp((skill - 0.3f) / 0.5f, 0.0f, 1.0f);
    const bool triesBlock = rng_.Value() < std::clamp((skill - 0.5f) / 0.4f, 0.0f, 1.0f);
    if (readsOut && FliesOut(points)) {
        plan.leave = true;
        ++leftToGoOut_;
        plan_ = plan;
        return;
    }

    const std::optional<std::size_t> kick = PlanKick(me, points, plan);
    const int kickAt = kick && plan.reachable ? static_cast<int>(*kick) : std::numeric_limits<int>::max();

    // A jump kick or a block that meets the ball sooner gives the bot less time.
    std::optional<Contact> high;
    CharacterAction highAction = CharacterAction::BASE_JUMP_KICK;
    if (triesBlock) {
        if (auto block = FindHighContact(me, points, CharacterAction::BLOCK)) {
            const Vec2 at = points[block->index].positon;
            if (BlockCrosses(me, ball, at)) {
                high = block;
                highAction = CharacterAction::BLOCK;
            }
        }
    }
    Plan jumpAim = plan;
    if (triesJump) {
        if (auto jump = FindHighContact(me, points, CharacterAction::BASE_JUMP_KICK)) {
            if (!high || jump->index < high->index) {
                jumpAim.standX = jump->standX;
                if (AimJumpKick(me, points[jump->index].positon, jumpAim)) {
                    high = jump;
                    highAction = CharacterAction::BASE_JUMP_KICK;
                }
            }
        }
    }
    if (high && static_cast<int>(high->index) + kSoonerFrames <= kickAt) {
        const float placeError = rng_.Range(-40.0f, 40.0f) * (1.0f - skill) * (1.0f - skill);
        plan.standX = std::clamp(high->standX + placeError, kBackX, kNearNetX);
        plan.action = highAction;
        if (highAction == CharacterAction::BLOCK) {
            plan.angle = 0.0f;
            plan.power = 2.0f;
            plan.powerful = false;
        } else {
            plan.angle = jumpAim.angle;
            plan.power = jumpAim.power;
            plan.powerful = plan.power >= kBicyclePower;
        }
        const int toContact = Frames(me.GetKickContactTime(highAction));
        const int timingError = static_cast<int>(std::lround(rng_.Range(-4.0f, 4.0f) * (1.0f - skill)));
        plan.orderFrame = frame_ + static_cast<std::int64_t>(high->index) + 1 - toContact + timingError;
        plan.orderFrame = std::max(plan.orderFrame, frame_ + 2);
        plan.reachable = true;
        plan_ = plan;
        return;
    }
    if (!kick) return;
    plan.reachable = true;
    plan_ = plan;
}

bool Autopilot::SlowSwipe(const Plan& plan) const {
    return config_.scheme == Scheme::Swipe && plan.action == CharacterAction::BASE_JUMP_KICK &&
           !plan.powerful;
}

float Autopilot::SwipeLength(const Plan& plan) {
    const float power = std::clamp(std::round(plan.power), 2.0f, 11.0f);
    return std::clamp((power + 0.5f) / 0.02f, 110.0f, 560.0f);
}

int Autopilot::GestureFrames(const Plan& plan) const {
    if (config_.scheme == Scheme::Buttons) return 0;  // the key goes down in the order frame
    if (plan.action == CharacterAction::BLOCK) return 1;
    if (SlowSwipe(plan)) return kSlowSwipeFrames;
    return SwipeLength(plan) > kOrderWhileDraggingLength ? 2 : 3;
}

void Autopilot::StartStrike(const Character& me, const Plan& plan) {
    ++strikes_;
    ++strikesByAction_[ActionSlot(me.IsServing() ? CharacterAction::SERVE : plan.action)];
    const std::int64_t order = std::max(plan.orderFrame, frame_ + 1);
    if (config_.scheme == Scheme::Buttons)
        StartButtonPress(order, plan);
    else
        StartSwipe(order, plan);
}

void Autopilot::StartButtonPress(std::int64_t order, const Plan& plan) {
    // A serve takes any action key; the kick key is the one for it.
    const eng::Key key = plan.action == CharacterAction::BLOCK            ? eng::Key::L
                         : plan.action == CharacterAction::BASE_JUMP_KICK ? eng::Key::K
                                                                          : eng::Key::J;
    // Press in the order frame. The kick is held past the contact (the power grows while held);
    // a jump kick is let go once it has the power asked for (10 per 100 ms, counted up to the
    // frame before the release), a block at once.
    int holdFrames = 10;
    if (plan.action == CharacterAction::BASE_JUMP_KICK ||
        (plan.action == CharacterAction::BASE_KICK && plan.releaseAtPower))
        holdFrames = 1 + static_cast<int>(std::ceil(std::round(plan.power) * 10.0f / 1000.0f / kFrame));
    else if (plan.action == CharacterAction::BLOCK)
        holdFrames = 2;
    Schedule(order, {InputEvent::Kind::KeyDown, static_cast<int>(key), {}, {}});
    Schedule(order + holdFrames, {InputEvent::Kind::KeyUp, static_cast<int>(key), {}, {}});
    busyUntil_ = order + holdFrames + 1;
}

void Autopilot::StartSwipe(std::int64_t order, const Plan& plan) {
    const Vec2 start = kSwipeStart;
    if (plan.action == CharacterAction::BLOCK) {
        // A tap.
        const std::int64_t down = std::max(order - 1, frame_ + 1);
        Schedule(down, {InputEvent::Kind::FingerDown, 0, CanvasToScreen(start), {}});
        Schedule(down + 1, {InputEvent::Kind::FingerUp, 0, CanvasToScreen(start), {}});
        busyUntil_ = down + 2;
        return;
    }
    // The control sends the order while dragging once the swipe is longer than 350 units, or on
    // release for a shorter one. Lay the gesture out so the order lands in the order frame.
    const float length = SwipeLength(plan);
    const float th = plan.angle * eng::kDegToRad;
    const Vec2 dir{std::cos(th), std::sin(th)};
    const Vec2 end = start + dir * length;
    const bool orderWhileDragging = length > kOrderWhileDraggingLength;
    if (SlowSwipe(plan) && order - kSlowSwipeFrames > frame_) {
        // A slow swipe: its order comes more than 140 ms after the touch, so it is not powerful.
        // A long one stays short of the order length until the order frame, a short one is
        // ordered on release.
        const std::int64_t down = order - kSlowSwipeFrames;
        const float approach = orderWhileDragging ? kOrderWhileDraggingLength - 10.0f : length;
        Schedule(down, {InputEvent::Kind::FingerDown, 0, CanvasToScreen(start), {}});
        for (int i = 1; i < kSlowSwipeFrames; ++i) {
            const float along = approach * static_cast<float>(i) / static_cast<float>(kSlowSwipeFrames - 1);
            Schedule(down + i, {InputEvent::Kind::FingerMove, 0, CanvasToScreen(start + dir * along), {}});
        }
        if (orderWhileDragging) {
            Schedule(order, {InputEvent::Kind::FingerMove, 0, CanvasToScreen(end), {}});
            Schedule(order + 1, {InputEvent::Kind::FingerUp, 0, CanvasToScreen(end), {}});
            busyUntil_ = order + 2;
        } else {
            Schedule(order, {InputEvent::Kind::FingerUp, 0, CanvasToScreen(end), {}});
            busyUntil_ = order + 1;
        }
        return;
    }
    const std::int64_t first = std::max(order - (orderWhileDragging ? 2 : 3), frame_ + 1);
    Schedule(first, {InputEvent::Kind::FingerDown, 0, CanvasToScreen(start), {}});
    Schedule(first + 1, {InputEvent::Kind::FingerMove, 0, CanvasToScreen(start + dir * (length * 0.5f)), {}});
    Schedule(first + 2, {InputEvent::Kind::FingerMove, 0, CanvasToScreen(end), {}});
    Schedule(first + 3, {InputEvent::Kind::FingerUp, 0, CanvasToScreen(end), {}});
    busyUntil_ = first + 4;
}

void Autopilot::Tick() {
    frame_ = eng::Engine::Instance().Time().FrameCount();
    Gameplay* game = FindGame();
    Tutorial* tutorial = game ? nullptr : FindTutorial(eng::Engine::Instance().Scenes().Active());
    Character* me = game ? game->playerCharacter : tutorial ? tutorial->userCharacter : nullptr;
    Ball* ball = game ? game->ball : tutorial ? tutorial->ball : nullptr;
    const Character* bot = game ? game->botCharacter : tutorial ? tutorial->coach : nullptr;
    botX_ = bot ? bot->X() : 600.0f;
    bool playing =
        game && me && ball &&
        (game->status == GameplayStatus::ROUND_START || game->status == GameplayStatus::ROUND_IN_PROGRESS ||
         game->status == GameplayStatus::PRE_ROUND);
    if (tutorial && me && ball) {
        const TutorialStage* stage = tutorial->CurrentStage();
        playing = stage && stage->Status == TutorialStage::StageStatus::IN_PROGRESS;
        if (playing && TutorialStrike(*me, *ball, stage->Id)) return;
    }
    if (!playing) {
        ReleaseAll();
        plan_.reset();
        serveFrame_ = -1;
        FeedDue();
        return;
    }

    const float skill = config_.skill;
    const int reaction = Frames(0.45f - 0.35f * skill);

    if (frame_ < busyUntil_) {
        ReleaseAll();
        FeedDue();
        return;
    }

    // Serve: wait a moment at the spot, then strike.
    if (me->IsServing()) {
        ReleaseAll();
        if (serveFrame_ < 0) serveFrame_ = frame_ + reaction + Frames(rng_.Range(0.2f, 0.8f));
        if (frame_ + 3 >= serveFrame_) {
            Plan serve;
            serve.orderFrame = frame_ + 3;
            serve.angle = rng_.Range(50.0f, 60.0f) + rng_.Range(-8.0f, 8.0f) * (1.0f - skill);
            serve.power = skill > 0.3f ? 10.0f : rng_.Range(8.0f, 10.0f);
            StartStrike(*me, serve);
            serveFrame_ = -1;
        }
        FeedDue();
        return;
    }
    serveFrame_ = -1;

    const bool ballInPlay = ball->state == Ball::State::ACTIVE || ball->state == Ball::State::RESUME;
    const bool incoming = ballInPlay && ball->GetLastTouch() == Side::RIGHT;
    if (!incoming) {
        plan_.reset();
        // Between strikes drift back to a good waiting spot.
        const float home = -520.0f + (1.0f - skill) * 120.0f;
        if (ballInPlay && ball->GetLastTouch() == Side::LEFT && me->CanMove())
            Walk(home, me->X());
        else
            ReleaseAll();
        FeedDue();
        return;
    }

    const std::uint64_t flight = FlightId(*ball);
    if (flight != seenFlight_) {
        seenFlight_ = flight;
        seenFlightFrame_ = frame_;
    }
    if (!plan_ || plan_->flight != flight) {
        if (frame_ - seenFlightFrame_ >= reaction) PlanReception(*me, *ball);
    }
    if (!plan_ || plan_->flight != flight) {
        ReleaseAll();
        FeedDue();
        return;
    }

    if (plan_->leave) {
        // It flies out: stand clear and let it go.
        ReleaseAll();
        FeedDue();
        return;
    }
    if (me->CanMove()) Walk(plan_->standX, me->X());
    // The gesture's first input goes into the coming frame.
    if (frame_ + 1 + GestureFrames(*plan_) >= plan_->orderFrame && plannedFlight_ != flight) {
        plannedFlight_ = flight;
        ReleaseAll();
        StartStrike(*me, *plan_);
    }
    FeedDue();
}

bool Autopilot::TutorialStrike(const Character& me, const Ball& ball, TutorialStage::Stage stage) {
    // The coach's ball stops in the air just before the strike the stage teaches: make that
    // strike, once per stop; until the ball stops there is nothing to do (kicking is off).
    CharacterAction action = CharacterAction::BASE_KICK;
    switch (stage) {
        case TutorialStage::Stage::STAGE_KICK:
            break;
        case TutorialStage::Stage::STAGE_JUMP_KICK:
            action = CharacterAction::BASE_JUMP_KICK;
            break;
        case TutorialStage::Stage::STAGE_BLOCK:
            action = CharacterAction::BLOCK;
            break;
        default:
            return false;
    }
    ReleaseAll();
    if (ball.state != Ball::State::PAUSE) {
        frozenStruck_ = false;
    } else if (!frozenStruck_ && frame_ >= busyUntil_) {
        frozenStruck_ = true;
        Plan plan;
        plan.action = action;
        plan.angle = action == CharacterAction::BASE_KICK ? 55.0f
                     : action == CharacterAction::BLOCK   ? 0.0f
                                                          : 5.0f;
        plan.power = action == CharacterAction::BLOCK ? 2.0f : 8.0f;
        plan.powerful = true;
        plan.standX = me.X();
        AimTutorialStrike(me, ball, plan);
        plan.orderFrame = frame_ + 1 + GestureFrames(plan);
        StartStrike(me, plan);
    }
    FeedDue();
    return true;
}

void Autopilot::AimTutorialStrike(const Character& me, const Ball& ball, Plan& plan) {
    if (plan.action == CharacterAction::BLOCK) return;
    BallPredictionManager* prediction = ball.Prediction();
    if (!prediction) return;
    // The ball waits for the order and flies on with the speed it stopped with. A kick held past
    // the contact would come at full power whatever it was aimed at: from the player's spot that
    // sends the ball beyond the coach's end.
    const auto flight = prediction->GetTrajectoryPoints(ball.physics.GetGravityScale(), ball.LocalPosition(),
                                                        ball.pausedVelocity);
    const std::optional<TrajectoryPoint> contact = me.PredictKickContact(plan.action, flight);
    if (!contact) return;
    if (plan.action == CharacterAction::BASE_KICK) {
        AimAt(me, contact->positon, LowBallBonus(contact->positon.y), plan);
        plan.releaseAtPower = true;
    } else if (AimJumpKick(me, contact->positon, plan)) {
        plan.powerful = plan.power >= kBicyclePower;
    }
}

}  // namespace sky::headless
