#include "game/ball/Ball.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/ball/BallMark.h"
#include "game/ball/BallPrediction.h"
#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SortingLayers.h"
#include "game/core/SoundSettings.h"
#include "game/core/VibratorController.h"
#include "game/court/CourtLayout.h"
#include "game/court/Net.h"
#include "game/court/ResolutionManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/loop/GameTime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"

namespace sky {

namespace {

constexpr const char* KICK_SOUND = "Audio/kick2";
constexpr float KICK_SOUND_VOLUME = 0.6f;

// Strings made once: every kick reports one, and the names are too long to be kept inline.
const std::string EVENT_ADAPTIVE_KICK_SUCCESS = "event_adaptive_kick_success";
const std::string EVENT_KICK_SUCCESS = "event_kick_success";
const std::string EVENT_ADAPTIVE_KICK_FAIL = "event_adaptive_kick_fail";
const std::string EVENT_KICK_FAIL = "event_kick_fail";

constexpr eng::Vec2 SHADOW_SIZE{88.0f, 22.0f};
/// Height above the ground (court units) at which the shadow has shrunk and faded the most.
constexpr float SHADOW_FADE_HEIGHT = 700.0f;

bool SoundSettingOn() {
    return PlayerPrefExtension::GetBool(KEY_SETTINGS_SOUND, true);
}

bool AdaptivePowerEnabled() {
    return RemoteConfigManger::Instance().IsAdaptivePowerEnabled();
}

void SendEvent(const std::string& name) {
    Analytics::Instance().Event(name);
}

/// Keeps the ball's soft shadow on the ground line under it: the shadow is a child of the ball,
/// so it cancels the ball's spin and height, and shrinks and fades as the ball climbs.
class BallShadow : public eng::Component {
public:
    BallShadow(eng::SceneObject& owner, Ball& ball, eng::Sprite& sprite)
        : eng::Component(owner), ball_(ball), sprite_(sprite) {}

    void LateUpdate() override {
        eng::SceneObject& ballObject = ball_.gameObject();
        const eng::Vec2 p = ballObject.LocalPosition();
        const float groundY = ball_.GroundY();
        const float height = std::max(0.0f, p.y - court::BALL_RADIUS - groundY);
        const float t = std::min(1.0f, height / SHADOW_FADE_HEIGHT);
        const eng::Vec2 onGround{p.x, groundY};
        const eng::SceneObject* space = ballObject.Parent();
        gameObject().SetWorldPosition(space ? space->TransformPoint(onGround) : onGround);
        gameObject().SetLocalRotation(-ballObject.LocalRotation());
        sprite_.size = SHADOW_SIZE * (1.0f - 0.55f * t);
        sprite_.tint.a = 0.55f * (1.0f - 0.7f * t);
    }

private:
    Ball& ball_;
    eng::Sprite& sprite_;
};

template <typename T>
T* FindComponent(eng::Scene& scene, const char* objectName) {
    eng::SceneObject* object = scene.Find(objectName);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace

Ball::Ball(eng::SceneObject& owner) : eng::Component(owner) {
    body_ = owner.GetComponent<eng::RigidBody>();
    if (!body_) body_ = &AddBallBody(owner);
    sprite_ = owner.GetComponent<eng::Sprite>();
    if (!sprite_) {
        sprite_ = &owner.AddComponent<eng::Sprite>(
            "Ball/Ball", eng::Vec2{2.0f * court::BALL_RADIUS, 2.0f * court::BALL_RADIUS});
    }
    if (!owner.GetComponent<eng::Palette>()) {
        auto& palette = owner.AddComponent<eng::Palette>();
        palette.Set("ball", eng::Color::White());
        palette.Set("ballSecondary", eng::Color::Hex(0x1d2433));
    }
    trail_ = owner.GetComponent<eng::Trail>();
    if (!trail_) trail_ = &owner.AddComponent<eng::Trail>(0.22f, 0.5f, eng::Color{1.0f, 1.0f, 1.0f, 0.35f});
    trail_->emitting = false;
    resolution_ = owner.GetComponent<ResolutionManager>();
    if (!resolution_) {
        // The ball is placed on adapted heights by code (the serve height), so it never moves
        // itself; it needs the numbers from the first frame on.
        resolution_ = &owner.AddComponent<ResolutionManager>();
        resolution_->moveObject = false;
        resolution_->Adapt();
    }
    physics.Bind(resolution_);
    physics.BindWorld(&owner.GetScene().Physics());

    auto& shadow = owner.GetScene().CreateObject("BallShadow", &owner);
    shadow.sortingLayer = layers::SHADOWS;
    auto& shadowSprite = shadow.AddComponent<eng::Sprite>("Ball/Shadow", SHADOW_SIZE);
    shadow.AddComponent<BallShadow>(*this, shadowSprite);
}

Ball::~Ball() = default;

void Ball::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    eng::Scene& scene = gameObject().GetScene();
    if (eng::SceneObject* canvas = scene.Find("BallCanvas"); canvas && gameObject().Parent() != canvas)
        gameObject().SetParent(canvas);

    kickSound_ = &gameObject().AddComponent<eng::AudioSource>(KICK_SOUND, KICK_SOUND_VOLUME, false, false);
    if (!SoundSettingOn()) kickSound_->enabled = false;

    field_ = scene.Find("Field");
    leftPoint_ = scene.Find("LeftPoint");
    rightPoint_ = scene.Find("RightPoint");
    leftWall_ = scene.Find("LeftWall");
    rightWall_ = scene.Find("RightWall");

    net_ = FindComponent<Net>(scene, "NetPrefab");
    if (net_) {
        net_->SetBall(this);
        net_->delegateCollision = [this](float distance) { OnNetCollision(distance); };
    }
    prediction_ = FindComponent<BallPredictionManager>(scene, "BallPredictionManager");
    fallFlight_.reserve(BallPredictionManager::ITERATION_COUNT);
    trajectory_ = FindComponent<BallTrajectory>(scene, "Trajectory");
    if (trajectory_) trajectory_->Init(this, prediction_);

    if (eng::SceneObject* markCanvas = scene.Find("BallMarkCanvas")) {
        auto& markObject = scene.CreateObject("BallMark", markCanvas);
        markObject.sortingLayer = layers::SHADOWS;
        mark_ = &markObject.AddComponent<BallMark>();
        mark_->Hide();
    }
    if (!net_ || !prediction_ || !trajectory_ || !mark_) {
        spdlog::debug("Ball: playing without{}{}{}{}", net_ ? "" : " the net",
                      prediction_ ? "" : " the prediction", trajectory_ ? "" : " the trajectory display",
                      mark_ ? "" : " the ground mark");
    }
    isInPlay = true;
}

void Ball::Start() {
    SetUp();
}

void Ball::OnDestroy() {
    // Explicit destruction only (a scene torn down as a whole destroys everything together).
    if (net_ && net_->ball == this) {
        net_->SetBall(nullptr);
        net_->delegateCollision = nullptr;
    }
    if (trajectory_) {
        trajectory_->Hide();
        trajectory_->Init(nullptr, prediction_);
    }
    if (mark_) gameObject().GetScene().Destroy(mark_->gameObject());
    net_ = nullptr;
    trajectory_ = nullptr;
    mark_ = nullptr;
}

// --- state ---------------------------------------------------------------------------------------

void Ball::SetShown(bool shown) {
    gameObject().SetActive(shown);
}

bool Ball::IsShown() const {
    return gameObject().ActiveSelf();
}

void Ball::UpdateState(State newState) {
    state = newState;
    switch (newState) {
        case State::INVISIBLE:
            moveState.reset();
            SetShown(false);
            trail_->emitting = false;
            trail_->Clear();
            if (trajectory_) trajectory_->Hide();
            break;
        case State::VISIBLE:
            SetShown(true);
            // A ball frozen by PAUSE in the last round must fall again in this one.
            body_->SetKinematic(false);
            body_->SetVelocity({});
            body_->SetAngularVelocity(0.0f);
            body_->SetGravityScale(0.0f);
            break;
        case State::ACTIVE:
            SetShown(true);
            body_->SetKinematic(false);
            body_->SetGravityScale(physics.GetGravityScale());
            // A torque acting for one frame: a slow spin that shows the ball is in play.
            body_->AddTorque(BALL_TORQUE * eng::GameTime::kFrameSeconds);
            trail_->emitting = true;
            break;
        case State::PAUSE:
            pausedVelocity = body_->Velocity();
            pausedAngularVelocity = body_->AngularVelocity();
            body_->SetKinematic(true);
            body_->SetVelocity({});
            body_->SetAngularVelocity(0.0f);
            body_->SetGravityScale(0.0f);
            break;
        case State::RESUME:
            body_->SetKinematic(false);
            body_->SetVelocity(pausedVelocity);
            body_->SetAngularVelocity(pausedAngularVelocity);
            body_->SetGravityScale(physics.GetGravityScale());
            break;
        case State::UNPLAYABLE:
            break;
    }
}

eng::RoutineHandle Ball::UpdateState(State newState, float delay) {
    return eng::Sched().After(this, delay, [this, newState] { UpdateState(newState); });
}

// --- kicks ---------------------------------------------------------------------------------------

eng::Vec2 Ball::GetVectorVelocity(float velocity, float angle, Side side) const {
    return BallPhysics::VelocityInVector(velocity, angle, side);
}

void Ball::KickWithVelocity(float velocity, float angle, Side side, bool showTrajecory,
                            CharacterAction action, std::optional<bool> isPowerfullKick) {
    if (state == State::UNPLAYABLE) return;
    PlayKickSound();
    VibratorController::Vibrate(VibratorController::KICK_MILLISECONDS);

    const eng::Vec2 velocityVector = GetVectorVelocity(velocity, angle, side);
    body_->SetAngularVelocity(0.0f);
    body_->SetVelocity(velocityVector);

    if (trajectory_) {
        trajectory_->Hide();
        trajectory_->PredictFlight(side);
        if (showTrajecory) trajectory_->Show();
    }

    // The player's previous kick made it over and was played back: it worked.
    if (moveState && moveState->LastTouch == Side::LEFT)
        SendEvent(AdaptivePowerEnabled() ? EVENT_ADAPTIVE_KICK_SUCCESS : EVENT_KICK_SUCCESS);

    MoveState kick;
    kick.Action = action;
    kick.isPowerfullKick = isPowerfullKick;
    kick.StartPosition = WorldPosition();
    kick.Velocity = velocity;
    kick.VelocityVector = velocityVector;
    kick.Angle = angle;
    kick.LastTouch = side;
    moveState = kick;

    if (delegateKick) delegateKick(side, angle);
}

void Ball::Throw(float force) {
    body_->SetVelocity({0.0f, force * physics.ScaleFactorForVelocity()});
}

void Ball::MoveToStartRoundPosition(Side side, float position) {
    const float x = side == Side::LEFT ? 80.0f - position : position - 80.0f;
    gameObject().SetLocalPosition({x, resolution_->GetAdaptedValueY(startPositionY)});
}

Side Ball::GetLastTouch() const {
    return moveState ? moveState->LastTouch : Side::UNKNOWN;
}

float Ball::GetPower(float targetX, float angle, float maxVelocity) const {
    // The flight's length in court units, measured as world units on the ball's canvas.
    const float courtDistance = std::abs(LocalPosition().x) + targetX;
    const eng::SceneObject* space = gameObject().Parent();
    const float s = space ? space->TransformPoint({courtDistance, 0.0f}).x - space->TransformPoint({}).x
                          : eng::CourtToWorld(courtDistance);
    return physics.GetPower(s, angle, maxVelocity);
}

std::optional<float> Ball::PredictFallX(eng::Vec2 position, eng::Vec2 velocity, Side kicker) const {
    if (!prediction_) return std::nullopt;
    // Mirrored so that the far end lies at +COURT_END_X whoever kicks.
    const float toFar = kicker == Side::RIGHT ? -1.0f : 1.0f;
    // The wall's face stands only a few units beyond the end for the ball's centre, so the steps
    // seldom show the ball beyond it: the wall shows in the bounce, the only thing on the far
    // half that turns a ball back toward the net.
    const float ground = GroundY() + court::BALL_RADIUS;
    const float atWall = court::SIDE_WALL_X - court::BALL_RADIUS;
    // A ball that turns upward this low (court units above its resting height) bounced off the
    // ground.
    constexpr float LOW_BOUNCE = 60.0f;
    std::optional<float> fall;
    std::optional<TrajectoryPoint> previous;
    auto decided = [&](const TrajectoryPoint& p) {
        const float x = toFar * p.positon.x;
        const float vx = toFar * p.velocity.x;
        if (x > court::COURT_END_X) {
            fall = x;
        } else if (previous && x > 0.0f && toFar * previous->velocity.x > 0.0f && vx <= 0.0f) {
            fall = atWall;
        } else if (p.positon.y <= ground + GROUND_TOUCH_TOLERANCE) {
            fall = x;
        } else if (previous && previous->velocity.y < 0.0f && p.velocity.y > 0.0f &&
                   p.positon.y < ground + LOW_BOUNCE) {
            // Bounced off the ground within the step before it was seen there.
            fall = x;
        }
        previous = p;
        return fall.has_value();
    };
    // By reference, so that the stop test is no closure of its own on the heap.
    std::vector<TrajectoryPoint>& flight = fallFlight_;
    prediction_->GetTrajectoryPoints(physics.GetGravityScale(), position, velocity,
                                     BallPredictionManager::ITERATION_COUNT, std::ref(decided), flight);
    if (flight.empty()) return std::nullopt;
    return toFar * fall.value_or(toFar * flight.back().positon.x);
}

std::optional<TrajectoryPoint> Ball::GetTargetPoint(float targetY) const {
    if (!prediction_ || !moveState) return std::nullopt;
    return prediction_->GetPositionByY(moveState->LastTouch, physics.GetGravityScale(), LocalPosition(),
                                       moveState->VelocityVector, GroundY() + targetY);
}

const std::vector<TrajectoryPoint>& Ball::GetTrajectoryPoints() const {
    static const std::vector<TrajectoryPoint> kNone;
    return trajectory_ ? trajectory_->GetTrajectoryPoints() : kNone;
}

// --- landing ---------------------------------------------------------------------------------------

Side Ball::GetSideScore() const {
    if (!moveState) return Side::UNKNOWN;
    const eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    const eng::SceneObject* space = gameObject().Parent();
    auto screenX = [&](const eng::SceneObject* marker, float fallbackCourtX) {
        if (marker) return screen.WorldToScreen(marker->WorldPosition()).x;
        const eng::Vec2 world = space ? space->TransformPoint({fallbackCourtX, 0.0f})
                                      : eng::Vec2{eng::CourtToWorld(fallbackCourtX), 0.0f};
        return screen.WorldToScreen(world).x;
    };
    const float m = screen.WorldToScreen(WorldPosition()).x;
    const auto* canvas = gameObject().GetComponentInParent<eng::Canvas>();
    const float middle = 0.5f * (canvas ? canvas->PixelWidth() : static_cast<float>(screen.Width()));
    const float leftEnd = screenX(leftPoint_, -court::COURT_END_X);
    const float rightEnd = screenX(rightPoint_, court::COURT_END_X);

    if (moveState->LastTouch == Side::LEFT) {
        if (m <= middle) return Side::RIGHT;
        return m <= rightEnd ? Side::LEFT : Side::RIGHT;
    }
    if (m >= middle) return Side::LEFT;
    return m >= leftEnd ? Side::RIGHT : Side::LEFT;
}

bool Ball::CanScore() const {
    return IsShown() && (state == State::ACTIVE || state == State::RESUME) && moveState;
}

void Ball::HandleBallFall(float positionX) {
    if (!CanScore()) return;
    Score(GetSideScore(), positionX);
}

void Ball::HandleBallOut(float positionX) {
    if (!CanScore()) return;
    Score(moveState->LastTouch == Side::LEFT ? Side::RIGHT : Side::LEFT, positionX);
}

void Ball::Score(Side winner, float positionX) {
    if (mark_) mark_->Show(positionX);
    const MoveState kick = *moveState;
    const std::optional<float> netFail = netFailDistance;
    // The flight is over before anyone hears of it, so a second landing report in the same frame
    // (the ground contact and the per-frame check) or one raised from a handler scores nothing.
    netFailDistance.reset();
    moveState.reset();
    state = State::UNPLAYABLE;

    if (delegateScoring) delegateScoring(winner, positionX, netFail, kick.Action, kick.isPowerfullKick);

    if (kick.LastTouch == Side::LEFT) {
        const bool adaptive = AdaptivePowerEnabled();
        if (winner == Side::LEFT)
            SendEvent(adaptive ? EVENT_ADAPTIVE_KICK_SUCCESS : EVENT_KICK_SUCCESS);
        else
            SendEvent(adaptive ? EVENT_ADAPTIVE_KICK_FAIL : EVENT_KICK_FAIL);
    }
}

void Ball::Update() {
    if (!isInPlay) return;
    const eng::Vec2 p = LocalPosition();
    const bool touching = p.y - court::BALL_RADIUS <= GroundY() + GROUND_TOUCH_TOLERANCE;
    if (touching && body_->Velocity().y < LANDING_MAX_RISE_SPEED) HandleBallFall(p.x);
}

void Ball::OnCollisionEnter(const eng::Collision& collision) {
    if (!collision.other) return;
    const std::string& tag = collision.other->tag;
    if (tag == court::TAG_GROUND) {
        // The velocity before the contact (other minus ours, the ground standing still): a ball
        // struck upward from the ground touches it on the way out, which is no landing.
        const float riseSpeed = -collision.relativeVelocity.y;
        if (riseSpeed < LANDING_MAX_RISE_SPEED) HandleBallFall(LocalPosition().x);
        PlayKickSound();
    } else if (tag == court::TAG_NET || tag == court::TAG_WALL) {
        // The end walls stand just beyond the court's ends: a ball that reaches the one behind the
        // kicker's opponent before it lands has flown beyond the far end, even if the bounce
        // would bring it back onto the court.
        if (moveState) {
            const eng::SceneObject* farWall = moveState->LastTouch == Side::LEFT    ? rightWall_
                                              : moveState->LastTouch == Side::RIGHT ? leftWall_
                                                                                    : nullptr;
            if (farWall && collision.other == farWall) {
                // Reported where the ball met the wall: the step has already sent it back.
                const eng::SceneObject* space = gameObject().Parent();
                const float wallX = space ? space->InverseTransformPoint(collision.point).x
                                          : eng::WorldToCourt(collision.point.x);
                HandleBallOut(wallX - std::copysign(court::BALL_RADIUS, wallX));
            }
        }
        PlayKickSound();
    }
}

void Ball::OnNetCollision(float distance) {
    if (state == State::UNPLAYABLE) return;
    netFailDistance = distance;
}

// --- the rest --------------------------------------------------------------------------------------

void Ball::Hide() {
    if (mark_) mark_->Hide();
    if (trajectory_) trajectory_->Hide();
    trail_->emitting = false;
    trail_->Clear();
    SetShown(false);
}

void Ball::EnableSound(bool enable) {
    if (kickSound_) kickSound_->enabled = enable;
}

void Ball::SetGravity() {
    body_->SetGravityScale(physics.GetGravityScale());
}

void Ball::PlayKickSound() {
    if (kickSound_) kickSound_->Play();
}

eng::Vec2 Ball::LocalPosition() const {
    return gameObject().LocalPosition();
}

const eng::SceneObject* Ball::PositionSpace() const {
    return gameObject().Parent();
}

eng::Vec2 Ball::WorldPosition() const {
    return gameObject().WorldPosition();
}

eng::Vec2 Ball::Velocity() const {
    return body_->Velocity();
}

float Ball::GroundY() const {
    return resolution_ ? resolution_->GetGroundPositionY() : court::GROUND_Y;
}

// --- template ------------------------------------------------------------------------------------

void RegisterBallTemplate() {
    eng::Engine::Instance().Res().RegisterTemplate(
        Ball::PREFAB, [](eng::Scene& scene, eng::SceneObject* parent) -> eng::SceneObject& {
            if (!parent) parent = scene.Find("BallCanvas");
            auto& object = scene.CreateObject(Ball::NAME, parent);
            object.tag = court::TAG_BALL;
            object.sortingLayer = layers::BALL;
            object.SetLocalPosition({-court::SERVE_BALL_X, court::SERVE_BALL_Y});
            auto& ball = object.AddComponent<Ball>();
            ball.SetUp();
            return object;
        });
}

}  // namespace sky
