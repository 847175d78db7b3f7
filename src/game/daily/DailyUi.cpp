/*
 * Holds the small widgets and text helpers of the daily screens: buttons, a label with an icon
 * beside it, the countdown format, a pulsing scale and the row of balances. BalancesView keeps its
 * own shown amount for each currency, apart from the profile, so a caller can hold a number back
 * and raise it step by step. Refresh copies the profile's amounts over the shown ones, and nothing
 * here does so by itself after Create. The text helpers go through Localize, so the unit letters
 * follow the player's language.
 */
#include "game/daily/DailyUi.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/core/LocalizationManager.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky::dailyui {

namespace {

/// Rough width of a bold label, enough to centre an icon beside it.
float TextWidth(const std::string& text, float fontSize) {
    // Letters, not bytes: "Energía" is as wide as "Energia".
    const std::string plain = eng::StripRichText(text);
    // In UTF-8 each byte after the first of a letter has the form 10xxxxxx, and these are skipped.
    // "Energía" has 8 bytes but counts as 7 letters, so at font size 40 its width comes to 0.62 x
    // 40 x 7 = 173.6.
    const auto letters = std::count_if(plain.begin(), plain.end(),
                                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return 0.62f * fontSize * static_cast<float>(letters);
}

std::string FirstLetter(const std::string& key) {
    std::string word = Localize(key);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold for non-ASCII bytes.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word.empty() ? std::string() : word.substr(0, 1);
}

}  // namespace

eng::Button& MakeButton(eng::Scene& scene, eng::SceneObject* parent, const std::string& name,
                        eng::Vec2 position, eng::Vec2 size, const std::string& text, eng::Color tint,
                        float fontSize, const std::string& picture) {
    eng::Button& button = eng::Button::Create(scene, parent, name, size, {}, tint, picture);
    button.gameObject().sortingLayer.clear();
    button.gameObject().SetLocalPosition(position);
    // The label is requested only when there is text, so a button with just a picture gets none
    // from here.
    if (!text.empty()) {
        eng::Text& label = button.Label(fontSize);
        label.text = text;
        label.gameObject().sortingLayer.clear();
    }
    return button;
}

void SetButtonTextWithIcon(eng::Button& button, const std::string& text, const std::string& icon,
                           float iconSize) {
    eng::Text& label = button.Label();
    label.text = text;
    label.gameObject().sortingLayer.clear();
    eng::Sprite& sprite = button.Icon(icon, {iconSize, iconSize});
    sprite.gameObject().sortingLayer.clear();
    const float gap = 14.0f;
    const float textWidth = text.empty() ? 0.0f : TextWidth(text, label.fontSize);
    // Text, gap and icon are centred as one block. With a text width of 100 and an icon of 40 the
    // total is 154: the text is centred at -27 and the icon at 57, which leaves the 14 between
    // them. With empty text the gap drops out and the icon sits at 0.
    const float total = textWidth + (text.empty() ? 0.0f : gap) + iconSize;
    label.gameObject().SetLocalPosition({-total / 2 + textWidth / 2, 0.0f});
    sprite.gameObject().SetLocalPosition({total / 2 - iconSize / 2, 0.0f});
}

std::string Localize(const std::string& key) {
    return LocalizationManager::GetLocalizeString(key);
}

std::string FormatHoursMinutes(double seconds) {
    // Negative time counts as 0, and fractions of a second are cut off before the split.
    const long long t = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    long long hours = t / 3600;
    // The started minute counts as a full one, so 59 seconds show as 1 minute, and so does 0. At
    // 14370 seconds (3 h 59 min 30 s) this gives 239 - 180 + 1 = 60, which the next step turns
    // into 4 hours and 0 minutes.
    long long minutes = t / 60 - 60 * hours + 1;
    // Rounding the minutes up must not show "3h 60m" in the last minute of an hour.
    if (minutes == 60) {
        ++hours;
        minutes = 0;
    }
    return std::to_string(hours) + FirstLetter("string_hours") + " " + std::to_string(minutes) +
           FirstLetter("string_minutes");
}

// --- UiPulse -------------------------------------------------------------------------------------

UiPulse::UiPulse(eng::SceneObject& owner) : eng::Component(owner), rest_(owner.LocalScale()) {}

void UiPulse::SetPulse(bool on) {
    // Asking for the current state again changes nothing, so callers may repeat it without
    // restarting the pulse in mid-swing.
    if (on == pulse_) return;
    pulse_ = on;
    phase_ = 0.0;
    // Switching off in mid-swing would otherwise leave the object enlarged, as Update stops
    // touching the scale.
    if (!on) gameObject().SetLocalScale(rest_);
}

void UiPulse::Update() {
    if (!pulse_) return;
    // The phase counts whole pulses, not seconds, and periodSeconds must not be 0.
    phase_ += eng::Engine::Instance().Time().UnscaledDeltaTime() / periodSeconds;
    // The factor starts at 1 at phase 0, peaks at 1 + amplitude at phase 0.5 and is back at 1 at
    // phase 1. It multiplies the scale held since construction, so a scale set from outside is
    // overwritten while the pulse runs.
    const float k =
        1.0f + amplitude * static_cast<float>(0.5 - 0.5 * std::cos(phase_ * 2.0 * 3.14159265358979));
    gameObject().SetLocalScale(rest_ * k);
}

// --- BalancesView --------------------------------------------------------------------------------

BalancesView::BalancesView(eng::SceneObject& owner) : eng::Component(owner) {}

void BalancesView::Refresh() {
    const ProfileManager& profiles = ProfileManager::Instance();
    SetShown(RewardType::COINS, profiles.GetCoins());
    SetShown(RewardType::CRYSTALS, profiles.GetCrystals());
    SetShown(RewardType::ENERGETIC, profiles.GetEnergyDrinks());
}

void BalancesView::SetShown(RewardType type, long long amount) {
    const auto it = entries_.find(type);
    // Types without an entry, such as fans, are ignored here and read as 0 in Shown.
    if (it == entries_.end()) return;
    // The number is kept beside the label because the label holds formatted text, and animations
    // need the plain amount to count on from.
    it->second.shown = amount;
    if (it->second.amount) it->second.amount->text = CurrencyManager::GetFormattedCurrency(amount, true);
}

long long BalancesView::Shown(RewardType type) const {
    const auto it = entries_.find(type);
    return it == entries_.end() ? 0 : it->second.shown;
}

eng::Vec2 BalancesView::TargetWorld(RewardType type) const {
    const auto it = entries_.find(type);
    // With no icon to aim at, the target is the position of the view itself.
    if (it == entries_.end() || !it->second.icon) return gameObject().WorldPosition();
    return it->second.icon->WorldPosition();
}

BalancesView& BalancesView::Create(eng::Scene& scene, eng::SceneObject* parent, eng::Vec2 position) {
    eng::SceneObject& root = Child(scene, parent, "Balances", position);
    auto& view = root.AddComponent<BalancesView>();
    constexpr float PITCH = 250.0f;
    const struct {
        RewardType type;
        const char* name;
        const char* icon;
    } kinds[] = {{RewardType::COINS, "Coins", "UI/Common/ic_coin"},
                 {RewardType::CRYSTALS, "Crystals", "UI/Common/ic_crystall"},
                 {RewardType::ENERGETIC, "EnergyDrinks", "UI/Common/ic_energy_drink"}};
    // The three groups are centred on the root, at x = -250, 0 and 250.
    float x = -PITCH;
    for (const auto& kind : kinds) {
        eng::SceneObject& item = Child(scene, &root, kind.name, {x, 0.0f});
        Picture(scene, &item, "Back", {20.0f, 0.0f}, "UI/Common/Panel", {210.0f, 60.0f},
                eng::Color::Hex(0x0E1422, 0.75f));
        eng::Sprite& icon = Picture(scene, &item, "Icon", {-70.0f, 0.0f}, kind.icon, {64.0f, 64.0f});
        eng::Text& amount = Label(scene, &item, "Amount", {30.0f, 0.0f}, 34.0f, "0");
        view.entries_[kind.type] = {&icon.gameObject(), &amount, 0};
        x += PITCH;
    }
    // Has to follow the loop: SetShown skips types that have no entry yet, so an earlier refresh
    // would leave the labels at "0".
    view.Refresh();
    return view;
}

}  // namespace sky::dailyui
