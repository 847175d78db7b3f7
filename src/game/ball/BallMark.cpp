/*
 * Shows where the ball has landed and where the flight in progress will land, both by switching a
 * sprite's tint alpha between 0 and 1. The landed mark works on demand: a landing shows it and a
 * scheduled routine hides it. The ring polls the ball in LateUpdate, extends the last predicted
 * point to the ground and reuses that result until the prediction or the ground height changes.
 */
#include "game/ball/BallMark.h"

#include <cmath>
#include <vector>

#include "game/ball/Ball.h"
#include "game/ball/BallPrediction.h"

#include "game/court/CourtLayout.h"
#include "game/court/ResolutionManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Units.h"

namespace sky {

namespace {
constexpr const char* MARK_PICTURE = "Ball/Mark";
constexpr eng::Vec2 MARK_SIZE{96.0f, 26.0f};
constexpr eng::Vec2 TARGET_SIZE{170.0f, 40.0f};
constexpr eng::Color DUST_COLOR{0.86f, 0.78f, 0.62f, 0.85f};
}  // namespace

BallMark::BallMark(eng::SceneObject& owner) : eng::Component(owner) {
    sprite_ = owner.GetComponent<eng::Sprite>();
    if (!sprite_) sprite_ = &owner.AddComponent<eng::Sprite>(MARK_PICTURE, MARK_SIZE);
    // The mark lies on the sand just below the ground line, not half over the boards behind it.
    sprite_->pivot = {0.5f, 1.0f};
    dustPS_ = owner.GetComponent<eng::Particles>();
    // The dust settings apply only to particles added here; a component already on the object
    // keeps its own.
    if (!dustPS_) {
        dustPS_ = &owner.AddComponent<eng::Particles>(DUST_COLOR);
        dustPS_->burstCount = 16;
        dustPS_->spreadDegrees = 80.0f;
        dustPS_->speedMin = 0.3f;
        dustPS_->speedMax = 1.3f;
    }
    if (!owner.GetComponent<ResolutionManager>()) {
        // The mark is placed on the adapted ground line by Show, so it only takes the numbers.
        auto& resolution = owner.AddComponent<ResolutionManager>();
        resolution.moveObject = false;
        resolution.Adapt();
    }
}

// If the sprite starts out visible, Show ignores landings until this timer clears it.
void BallMark::Start() {
    Hide(HIDE_DELAY);
}

float BallMark::Opacity() const {
    return sprite_->tint.a;
}

void BallMark::Show(float positionX) {
    // A second landing while the mark still shows neither moves it nor keeps it longer.
    if (Opacity() != 0.0f) return;
    const auto* resolution = gameObject().GetComponent<ResolutionManager>();
    const float groundY = resolution ? resolution->GetGroundPositionY() : court::GROUND_Y;
    sprite_->tint.a = 1.0f;
    gameObject().SetLocalPosition({positionX, groundY});
    dustPS_->Play();
    Hide(HIDE_DELAY);
}

void BallMark::Hide() {
    eng::Sched().Stop(hide_);
    hide_ = {};
    sprite_->tint.a = 0.0f;
}

// Replaces a pending hide, so only the latest delay counts and an older timer cannot cut a new
// showing short.
eng::RoutineHandle BallMark::Hide(float delay) {
    eng::Sched().Stop(hide_);
    hide_ = eng::Sched().After(this, delay, [this] { sprite_->tint.a = 0.0f; });
    return hide_;
}

float BallLandingTarget::LandingX(const TrajectoryPoint& last, float landY) const {
    // The prediction is kept until the ball is a little above the ground: the rest of the fall is
    // a plain throw, worked out here (court units; the prediction's speeds are world units).
    const float g = std::abs(gameObject().GetScene().Physics().Gravity().y) * ball->GravityScale() *
                    eng::kCourtUnitsPerWorldUnit;
    const float vx = last.velocity.x * eng::kCourtUnitsPerWorldUnit;
    const float vy = last.velocity.y * eng::kCourtUnitsPerWorldUnit;
    const float drop = last.positon.y - landY;
    // A point already at landing height needs no extension, and without gravity the division below
    // has no answer.
    if (drop <= 0.0f || g <= 0.0f) return last.positon.x;
    // Positive root of drop + vy*t - g*t*t/2 = 0, which also covers a point that is still rising.
    // With drop 100, g 200 and vy -150 the square root is 250 and t is 0.5, so vx 80 lands 40
    // units further on.
    const float t = (vy + std::sqrt(vy * vy + 2.0f * g * drop)) / g;
    return last.positon.x + vx * t;
}

BallLandingTarget::BallLandingTarget(eng::SceneObject& owner) : eng::Component(owner) {
    sprite_ = &owner.AddComponent<eng::Sprite>(PICTURE, TARGET_SIZE);
    sprite_->pivot = {0.5f, 1.0f};
    sprite_->tint.a = 0.0f;
    resolution_ = owner.GetComponent<ResolutionManager>();
    if (!resolution_) {
        auto& resolution = owner.AddComponent<ResolutionManager>();
        resolution.moveObject = false;
        resolution.Adapt();
        resolution_ = &resolution;
    }
}

bool BallLandingTarget::IsShown() const {
    return sprite_->tint.a > 0.0f;
}

// The ring shows only in frames where every condition holds, so a pause, a hidden ball or a
// finished flight clears it on the next call.
void BallLandingTarget::LateUpdate() {
    if (!ball)
        if (eng::SceneObject* found = gameObject().GetScene().Find(Ball::NAME))
            ball = found->GetComponent<Ball>();
    const float groundY = resolution_ ? resolution_->GetGroundPositionY() : court::GROUND_Y;
    bool show = false;
    if (ball && ball->IsShown() && ball->moveState &&
        (ball->state == Ball::State::ACTIVE || ball->state == Ball::State::RESUME)) {
        const std::vector<TrajectoryPoint>& points = ball->GetTrajectoryPoints();
        // Positions are those of the ball's centre, which is one radius above the ground line at
        // touchdown.
        const float landY = groundY + court::BALL_RADIUS;
        if (!points.empty() && ball->LocalPosition().y > landY + HIDE_ABOVE_GROUND) {
            const TrajectoryPoint& last = points.back();
            // landY is part of the key because a changed ground line moves the landing even when
            // the flight is the same.
            const bool same = landingFrom_ && landingY_ == landY && landingFrom_->positon == last.positon &&
                              landingFrom_->velocity == last.velocity;
            if (!same) {
                landingFrom_ = last;
                landingY_ = landY;
                landingX_ = LandingX(last, landY);
                gameObject().SetLocalPosition({landingX_, groundY});
            }
            show = true;
        }
    }
    sprite_->tint.a = show ? 1.0f : 0.0f;
}

}  // namespace sky
