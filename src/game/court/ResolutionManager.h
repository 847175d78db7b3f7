#pragma once
// Fits court objects to screens of other shapes: one frame after it starts it moves its object
// down by a quarter of the extra canvas height, and it offers the adapted court heights.

#include "platform/scene/Component.h"

namespace sky {

class ResolutionManager final : public eng::Component {
public:
    static constexpr float GROUND_POSITION_Y = -295.0f;
    static constexpr float THE_MOST_MAGIC_NUMBER = 4.0f;

    explicit ResolutionManager(eng::SceneObject& owner);

    /// The downward shift; 0 until computed.
    float adaptedValueY = 0.0f;
    /// Whether the adaptation moves the object. Court pieces move; objects that code places on
    /// the adapted heights themselves (the ball, its ground mark) only take the numbers.
    bool moveObject = true;

    float GetGroundPositionY() const { return GROUND_POSITION_Y - adaptedValueY; }
    float GetAdaptedValueY(float value) const { return value - adaptedValueY; }
    float GetOriginalValueY(float value) const { return value + adaptedValueY; }
    /// A length in reference pixels as screen pixels.
    float GetAdaptedValueX(float value) const;
    /// Canvas scale factor k.
    float GetScaleFactor() const;
    /// r(H_ref / W_ref) / r(H_px / W_px), r rounding to 5 decimals, ties to even.
    float GetScaleFactorForVelocity() const;
    /// The shift this screen needs: (H_px / k - H_ref) x 0.25.
    static float ComputeAdaptedValueY();
    /// Computes the shift now (and moves the object once) instead of waiting for the frame after
    /// Start; harmless when already done. Objects built in code that need the numbers at once
    /// use it.
    void Adapt();
    bool IsAdapted() const { return adapted_; }

    void Start() override;
    void Update() override;

private:
    bool adapted_ = false;
    int framesSinceStart_ = -1;
};

}  // namespace sky
