#include "game/ball/BallMark.h"

#include "game/court/CourtLayout.h"
#include "game/court/ResolutionManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {
constexpr const char* MARK_PICTURE = "Ball/Mark";
constexpr eng::Vec2 MARK_SIZE{96.0f, 26.0f};
constexpr eng::Color DUST_COLOR{0.86f, 0.78f, 0.62f, 0.85f};
}  // namespace

BallMark::BallMark(eng::SceneObject& owner) : eng::Component(owner) {
    sprite_ = owner.GetComponent<eng::Sprite>();
    if (!sprite_) sprite_ = &owner.AddComponent<eng::Sprite>(MARK_PICTURE, MARK_SIZE);
    dustPS_ = owner.GetComponent<eng::Particles>();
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

eng::RoutineHandle BallMark::Hide(float delay) {
    eng::Sched().Stop(hide_);
    hide_ = eng::Sched().After(this, delay, [this] { sprite_->tint.a = 0.0f; });
    return hide_;
}

}  // namespace sky
