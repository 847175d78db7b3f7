#pragma once
// The charge display of a kick: a short bar labelled POWER over the head of the player's
// character, where the eye is while kicking, and drawn unlike the stamina bars (gold frame,
// yellow to red) so the two are not mistaken for each other.
//
// It is shown when a swipe or an action button starts, follows the running power, and lingers
// one second of game time after the input ends so the player can read the power the kick got.
//
// The object holds the bar's back picture as its child "PowerBarBack", with the fill
// ("PowerBarFill") under it; Show and Hide switch the back (and so the fill) on and off.

#include "platform/core/Math.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

namespace sky {

class PowerBar : public eng::Component {
public:
    static constexpr float HIDE_DELAY = 1.0f;  ///< seconds of game time
    /// The word on the bar ("Power"), shown in capitals.
    static constexpr const char* POWER_TEXT_KEY = "string_power_bar";

    explicit PowerBar(eng::SceneObject& owner);

    /// The values that map onto an empty and a full bar.
    float minValue = 0.0f;
    float maxValue = 100.0f;
    /// The back picture object and the fill sprite; found by name at construction if present.
    eng::SceneObject* back = nullptr;
    eng::Sprite* fill = nullptr;
    /// The character it floats over (null: it stays where it was built); `followOffset` is where
    /// it sits from the character's origin, in the bar's parent's units.
    eng::SceneObject* follow = nullptr;
    eng::Vec2 followOffset{0.0f, 150.0f};

    /// Makes the bar visible and cancels a pending delayed hide.
    void Show();
    /// Sets the bar's value (clamped to minValue..maxValue on the display).
    void UpdateValue(float value);
    /// Hides the bar after HIDE_DELAY seconds of game time.
    void Hide();
    /// Hides the bar at once (scheme switched off).
    void HideNow();

    bool IsVisible() const;
    float Value() const { return value_; }
    /// The fill amount 0..1 shown for the current value.
    float FillAmount() const;

    void LateUpdate() override;

private:
    void SetVisible(bool visible);

    float value_ = 0.0f;
    eng::RoutineHandle hide_;
};

/// Builds a power bar object under `parent`: the back and fill pictures and the POWER label,
/// `size` in the parent's units, centred on `position`, hidden.
PowerBar& BuildPowerBar(eng::Scene& scene, eng::SceneObject& parent, eng::Vec2 position, eng::Vec2 size,
                        float minValue, float maxValue);

}  // namespace sky
