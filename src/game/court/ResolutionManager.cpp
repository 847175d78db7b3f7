#include "game/court/ResolutionManager.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/scene/Units.h"

namespace sky {

namespace {

/// Rounds to 5 decimal places, halves to the even neighbour. The value is scaled in double
/// precision and rounded there, whatever the FPU rounding mode, so a screen whose ratio scales to
/// exactly a half (1110 / 1920 = 0.578125) always gives 0.57812.
double Round5(double value) {
    constexpr double kPower = 100000.0;
    const double scaled = value * kPower;
    double whole = std::floor(scaled);
    const double rest = scaled - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole / kPower;
}

eng::Vec2 ReferenceOf(const eng::SceneObject& object) {
    if (const auto* canvas = object.GetComponentInParent<eng::Canvas>()) return canvas->ReferenceResolution();
    return {eng::kReferenceWidth, eng::kReferenceHeight};
}

eng::Vec2 ScreenPixels() {
    const eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    return {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}

}  // namespace

ResolutionManager::ResolutionManager(eng::SceneObject& owner) : eng::Component(owner) {}

float ResolutionManager::GetAdaptedValueX(float value) const {
    return ScreenPixels().x / ReferenceOf(gameObject()).x * value;
}

float ResolutionManager::GetScaleFactor() const {
    return ScreenPixels().x / ReferenceOf(gameObject()).x;
}

float ResolutionManager::GetScaleFactorForVelocity() const {
    const eng::Vec2 reference = ReferenceOf(gameObject());
    const eng::Vec2 pixels = ScreenPixels();
    const double referenceRatio = Round5(static_cast<double>(reference.y / reference.x));
    const double screenRatio = Round5(static_cast<double>(pixels.y / pixels.x));
    if (screenRatio <= 0.0) return 1.0f;
    return static_cast<float>(referenceRatio / screenRatio);
}

float ResolutionManager::ComputeAdaptedValueY() {
    const eng::Vec2 pixels = ScreenPixels();
    const float k = pixels.x / eng::kReferenceWidth;
    if (k <= 0.0f) return 0.0f;
    return (pixels.y / k - eng::kReferenceHeight) / THE_MOST_MAGIC_NUMBER;
}

void ResolutionManager::Adapt() {
    if (adapted_) return;
    adapted_ = true;
    adaptedValueY = ComputeAdaptedValueY();
    if (moveObject && adaptedValueY != 0.0f) {
        const eng::Vec2 p = gameObject().LocalPosition();
        gameObject().SetLocalPosition({p.x, p.y - adaptedValueY});
    }
}

void ResolutionManager::Start() {
    framesSinceStart_ = 0;
}

void ResolutionManager::Update() {
    if (adapted_) return;
    // The frame after Start: by then every canvas of the scene has its final size.
    if (framesSinceStart_ < 1) {
        ++framesSinceStart_;
        return;
    }
    Adapt();
}

}  // namespace sky
