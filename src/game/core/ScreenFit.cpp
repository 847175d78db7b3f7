/*
 * Works out a scale and design size from the window's shape and applies them to an object.
 * ScreenFitter remembers the window size it last fitted and compares it on each update, so the
 * layout callback runs only after a change or a direct Refit.
 */
#include "game/core/ScreenFit.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/scene/Units.h"

namespace sky {

ScreenFit ScreenFit::For(float canvasHeight) {
    // At least 1, so a zero or negative height cannot lead to a division by a zero scale.
    const float height = std::max(canvasHeight, 1.0f);
    ScreenFit fit;
    fit.portrait = height > eng::kReferenceWidth;
    // The smaller ratio keeps both minimum sizes: for a height of 2400 the ratios are 1.78 and
    // 1.25, so the scale is 1.25 and the design space 1536 by 1920.
    fit.scale =
        fit.portrait ? std::min(eng::kReferenceWidth / PORTRAIT_WIDTH, height / PORTRAIT_HEIGHT) : 1.0f;
    // A window wider than 16:9 is drawn pillar-boxed to 16:9, so the landscape height never falls
    // below 1080; the guard keeps a caller with another canvas from laying out in less.
    if (!fit.portrait && height < LANDSCAPE_HEIGHT) fit.scale = height / LANDSCAPE_HEIGHT;
    fit.size = {eng::kReferenceWidth / fit.scale, height / fit.scale};
    return fit;
}

ScreenFit ScreenFit::ForScreen() {
    const eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    return For(static_cast<float>(screen.Height()) * eng::kReferenceWidth /
               static_cast<float>(screen.Width()));
}

ScreenFitter::ScreenFitter(eng::SceneObject& owner) : eng::Component(owner) {}

void ScreenFitter::Refit() {
    const eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    width_ = screen.Width();
    height_ = screen.Height();
    fit_ = ScreenFit::ForScreen();
    // The size is recorded and the scale set before onFit runs, so the callback sees the object
    // already scaled.
    gameObject().SetLocalScale({fit_.scale, fit_.scale});
    if (onFit) onFit(fit_);
}

void ScreenFitter::Start() {
    // Goes through the size check, so a Refit made earlier for this window is not repeated;
    // without one the recorded 0 by 0 differs and triggers the fit.
    Update();
}

void ScreenFitter::Update() {
    const eng::Screen& screen = eng::Engine::Instance().ScreenInfo();
    if (screen.Width() != width_ || screen.Height() != height_) Refit();
}

}  // namespace sky
