#pragma once
// Small pieces shared by the screens and dialogs of the daily systems: the builders of every screen
// (children on their parent's layer, labels, pictures), buttons, the pulse of a thing to press, the
// hours and minutes of a countdown, and the balances strip that rewards fly to.

#include <functional>
#include <map>
#include <string>

#include "game/core/SharedTypes.h"
#include "game/core/UiBuilders.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class SceneObject;
class Sprite;
class Text;
}  // namespace eng

namespace sky::dailyui {

// Colours of the daily screens.
inline constexpr eng::Color PANEL = eng::Color::Hex(0x1B2436);
inline constexpr eng::Color CARD = eng::Color::Hex(0x27344D);
inline constexpr eng::Color CARD_DONE = eng::Color::Hex(0x1F3A33);
inline constexpr eng::Color GOLD = eng::Color::Hex(0xFFCA00);
inline constexpr eng::Color TEXT_DIM = eng::Color::Hex(0xB8C2D9);
inline constexpr eng::Color GREEN = eng::Color::Hex(0x34C759);
inline constexpr eng::Color BLUE = eng::Color::Hex(0x3D8BFF);
inline constexpr eng::Color ORANGE = eng::Color::Hex(0xFF9F1C);
inline constexpr eng::Color PURPLE = eng::Color::Hex(0x8E5CF0);
inline constexpr eng::Color GREY = eng::Color::Hex(0x4A5568);

using ui::Child;
using ui::Label;
using ui::Picture;

/// A button at `position` that draws on its parent's layer, with a label when `text` is given.
eng::Button& MakeButton(eng::Scene& scene, eng::SceneObject* parent, const std::string& name,
                        eng::Vec2 position, eng::Vec2 size, const std::string& text, eng::Color tint,
                        float fontSize = 40.0f, const std::string& picture = "UI/Common/Button");
/// The button's label and icon side by side (icon on the right), centred together.
void SetButtonTextWithIcon(eng::Button& button, const std::string& text, const std::string& icon,
                           float iconSize = 56.0f);

/// The localized text of a key.
std::string Localize(const std::string& key);
/// A countdown as whole hours and minutes, the minutes rounded up: "2h 46m" (the letters are the
/// first ones of "string_hours" and "string_minutes"). A full hour rounded up shows as the next
/// hour ("4h 0m", never "3h 60m").
std::string FormatHoursMinutes(double seconds);

/// Makes its object throb gently while `pulse` is on (the thing the player should press); real
/// time, so it throbs under a frozen game too.
class UiPulse : public eng::Component {
public:
    explicit UiPulse(eng::SceneObject& owner);
    void SetPulse(bool on);
    bool IsPulsing() const { return pulse_; }
    float amplitude = 0.06f;
    float periodSeconds = 0.9f;
    void Update() override;

private:
    bool pulse_ = false;
    double phase_ = 0.0;
    eng::Vec2 rest_{1, 1};
};

/// The player's coins, crystals and energy drinks as a strip of icons and amounts. The amounts
/// shown can run behind the stored ones while reward icons are flying to them.
class BalancesView : public eng::Component {
public:
    explicit BalancesView(eng::SceneObject& owner);

    /// Shows the stored balances.
    void Refresh();
    /// The amount shown for COINS, CRYSTALS or ENERGETIC.
    void SetShown(RewardType type, long long amount);
    long long Shown(RewardType type) const;
    /// Where icons of that reward fly to (world); the strip's centre for a type it lacks.
    eng::Vec2 TargetWorld(RewardType type) const;

    /// Builds the strip under `parent`, centred on `position`.
    static BalancesView& Create(eng::Scene& scene, eng::SceneObject* parent, eng::Vec2 position);

private:
    struct Entry {
        eng::SceneObject* icon = nullptr;
        eng::Text* amount = nullptr;
        long long shown = 0;
    };
    std::map<RewardType, Entry> entries_;
};

}  // namespace sky::dailyui
