#pragma once
// Fitting a menu screen to the window's shape. The interface canvas is always 1920 units wide and
// as tall as the window makes it (1080 on a 16:9 window, 3413 on a 9:16 one), so a screen laid out
// for 1080 units of height would sit as a small band in the middle of a tall window. A screen
// instead lays itself out in a design space: landscape, 1920 wide and at least 1080 tall, or,
// once the window is taller than it is wide, portrait, at least 1080 wide and 1920 tall, scaled
// up to fill the width.
//
//   auto& fitter = root.AddComponent<sky::ScreenFitter>();
//   fitter.onFit = [](const sky::ScreenFit& fit) { /* place the blocks within fit.size */ };
//
// The fitter scales its object and calls onFit at the first frame (unless Refit already did for
// this window) and again whenever the window changes shape.

#include <functional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace sky {

struct ScreenFit {
    static constexpr float LANDSCAPE_WIDTH = 1920.0f;
    static constexpr float LANDSCAPE_HEIGHT = 1080.0f;
    static constexpr float PORTRAIT_WIDTH = 1080.0f;
    static constexpr float PORTRAIT_HEIGHT = 1920.0f;

    bool portrait = false;
    /// Canvas units per design unit.
    float scale = 1.0f;
    /// The design space: width and height in design units, centred on the origin.
    eng::Vec2 size{LANDSCAPE_WIDTH, LANDSCAPE_HEIGHT};

    /// The fit for a canvas `canvasHeight` units tall (and 1920 wide).
    static ScreenFit For(float canvasHeight);
    /// The fit for the engine's screen now.
    static ScreenFit ForScreen();

    float Top() const { return 0.5f * size.y; }
    float Bottom() const { return -0.5f * size.y; }
    float Left() const { return -0.5f * size.x; }
    float Right() const { return 0.5f * size.x; }
};

class ScreenFitter : public eng::Component {
public:
    explicit ScreenFitter(eng::SceneObject& owner);

    std::function<void(const ScreenFit&)> onFit;
    const ScreenFit& Fit() const { return fit_; }
    /// Fits now (a screen built in code that wants its blocks placed before the first frame).
    void Refit();

    void Start() override;
    void Update() override;

private:
    ScreenFit fit_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace sky
