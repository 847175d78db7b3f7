/*
 * Draws a charge value as a horizontally filled sprite and keeps it over a character.
 * BuildPowerBar creates the picture objects first and adds the component last, because the
 * constructor looks its parts up by name. Visibility and value are separate: UpdateValue changes
 * the fill whether or not the bar is shown. Show, Hide and HideNow share one timer handle and stop
 * it before anything else, so the latest call decides.
 */
#include "game/control/PowerBar.h"

#include <algorithm>

#include "game/core/LocalizationManager.h"
#include "game/core/SortingLayers.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Units.h"
#include "platform/ui/Text.h"

namespace sky {

PowerBar::PowerBar(eng::SceneObject& owner) : eng::Component(owner) {
    back = owner.FindChild("PowerBarBack");
    if (eng::SceneObject* f = owner.FindDescendant("PowerBarFill")) fill = f->GetComponent<eng::Sprite>();
}

void PowerBar::Show() {
    // Without this stop, a hide left over from the previous kick would blank the bar in the middle
    // of the new charge.
    eng::Sched().Stop(hide_);
    hide_ = {};
    SetVisible(true);
}

void PowerBar::UpdateValue(float value) {
    value_ = value;
    if (fill) fill->fillAmount = FillAmount();
}

void PowerBar::Hide() {
    // Restarts the wait: a second call 0.6 seconds after the first hides the bar 1.6 seconds after
    // the first.
    eng::Sched().Stop(hide_);
    hide_ = eng::Sched().After(this, HIDE_DELAY, [this] {
        hide_ = {};
        SetVisible(false);
    });
}

void PowerBar::HideNow() {
    eng::Sched().Stop(hide_);
    hide_ = {};
    SetVisible(false);
}

void PowerBar::LateUpdate() {
    if (!follow || !IsVisible()) return;
    // The character and the bar hang under canvases that share their units: the character's
    // place in the world is the bar's place in its parent.
    const eng::SceneObject* parent = gameObject().Parent();
    const eng::Vec2 at =
        parent ? parent->InverseTransformPoint(follow->WorldPosition()) : follow->WorldPosition();
    // Kept whole on the screen when the character stands at its very edge.
    const auto* backSprite = back ? back->GetComponent<eng::Sprite>() : nullptr;
    // A back 200 units wide gives 0.5 x 200 + 20 = 120, the closest the bar's centre may come to
    // either side of the reference width. The back must be no wider than that width less 40, since
    // std::clamp needs a lower bound that is not above the upper one.
    const float half = backSprite ? 0.5f * backSprite->size.x + 20.0f : 0.0f;
    const float edge = 0.5f * eng::kReferenceWidth - half;
    gameObject().SetLocalPosition({std::clamp(at.x + followOffset.x, -edge, edge), at.y + followOffset.y});
}

bool PowerBar::IsVisible() const {
    return back ? back->ActiveSelf() : gameObject().visible;
}

float PowerBar::FillAmount() const {
    // An empty range would divide by zero and a reversed one would fill backwards, so both show
    // just full or empty.
    if (maxValue <= minValue) return value_ >= maxValue ? 1.0f : 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void PowerBar::SetVisible(bool visible) {
    if (back)
        back->SetActive(visible);
    else
        gameObject().visible = visible;
}

PowerBar& BuildPowerBar(eng::Scene& scene, eng::SceneObject& parent, eng::Vec2 position, eng::Vec2 size,
                        float minValue, float maxValue) {
    eng::SceneObject& root = scene.CreateObject("PowerBar", &parent);
    root.SetLocalPosition(position);

    eng::SceneObject& backObject = scene.CreateObject("PowerBarBack", &root);
    backObject.sortingLayer = layers::HUD;
    backObject.sortingOrder = 10;
    backObject.AddComponent<eng::Sprite>("UI/Gameplay/PowerBarBack", size);

    // The fill sits a little inside the frame of the back picture.
    eng::SceneObject& fillObject = scene.CreateObject("PowerBarFill", &backObject);
    fillObject.sortingLayer = layers::HUD;
    fillObject.sortingOrder = 11;
    // Taken from the shorter side so the frame is equally thick all round: a 200 by 30 bar gets an
    // inset of 4.5 and a fill of 191 by 21.
    const float inset = std::min(size.x, size.y) * 0.15f;
    auto& fillSprite = fillObject.AddComponent<eng::Sprite>(
        "UI/Gameplay/PowerBarFill", eng::Vec2{size.x - 2 * inset, size.y - 2 * inset});
    fillSprite.fill = eng::Sprite::Fill::Horizontal;
    fillSprite.fillAmount = 0.0f;

    // The word sits on the bar's left, outside it.
    eng::SceneObject& word = scene.CreateObject("PowerLabel", &backObject);
    word.sortingLayer = layers::HUD;
    word.sortingOrder = 12;
    word.SetLocalPosition({-0.5f * size.x - 12.0f, 0.0f});
    auto& label = word.AddComponent<eng::Text>(
        eng::UpperCase(LocalizationManager::GetLocalizeString(PowerBar::POWER_TEXT_KEY)), size.y * 0.95f,
        eng::Color::Hex(0xFFE27A));
    label.bold = true;
    label.shadow = true;
    label.align = eng::Text::Align::Right;

    auto& bar = root.AddComponent<PowerBar>();
    bar.minValue = minValue;
    bar.maxValue = maxValue;
    bar.HideNow();
    return bar;
}

}  // namespace sky
