/*
 * Builds a waiting overlay once and then only switches it on and off. Create makes the backdrop,
 * ring and label under one root, hands the label and ring to the view and leaves the root inactive
 * until Show. The view holds plain pointers to those two parts, which belong to the scene, and
 * Update sets the ring's angle from the real clock.
 */
#include "game/core/ProgressView.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {
// Above the screens and dialogs of its canvas.
constexpr int SORTING_ORDER = 200;
constexpr int DOTS = 8;
}  // namespace

ProgressView& ProgressView::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject(OBJECT_NAME, parent);
    // Takes the parent's sorting layer if it names one, so the overlay is ordered on the same
    // layer as the screen it covers.
    if (parent && !parent->sortingLayer.empty()) root.sortingLayer = parent->sortingLayer;
    root.sortingOrder = SORTING_ORDER;
    // Larger than the canvas, which is 1920 wide and about 3413 tall on a 9:16 window, so no edge
    // is left open to touches.
    root.AddComponent<eng::UiRect>(eng::Vec2{4000.0f, 4000.0f}).raycastTarget = true;
    root.AddComponent<eng::Sprite>("UI/Common/Panel", eng::Vec2{4000.0f, 4000.0f},
                                   eng::Color::Hex(0x000000, 0.6f));
    // A ring of dots fading round the circle: turned in steps, it reads as a spinner.
    eng::SceneObject& ring = scene.CreateObject("Ring", &root);
    ring.SetLocalPosition({0.0f, 50.0f});
    for (int i = 0; i < DOTS; ++i) {
        // The dots stand 45 degrees apart on a circle of radius 50: dot 0 at (50, 0), dot 2 at
        // about (0, 50).
        const float angle = 6.2831853f * static_cast<float>(i) / DOTS;
        eng::SceneObject& dot = scene.CreateObject("Dot", &ring);
        dot.SetLocalPosition({50.0f * std::cos(angle), 50.0f * std::sin(angle)});
        // Fades from 1.0 at dot 0 to 0.3 at dot 7, so even the last dot stays visible.
        const float alpha = 1.0f - 0.8f * static_cast<float>(i) / DOTS;
        dot.AddComponent<eng::Sprite>("UI/Common/Circle", eng::Vec2{22.0f, 22.0f},
                                      eng::Color::Hex(0xFFC83D, alpha));
    }
    eng::SceneObject& label = scene.CreateObject("Text", &root);
    label.SetLocalPosition({0.0f, -70.0f});
    auto& text = label.AddComponent<eng::Text>("", 48.0f, eng::Color::White());
    text.bold = true;
    text.shadow = true;
    auto& view = root.AddComponent<ProgressView>(&text, &ring);
    root.SetActive(false);
    return view;
}

ProgressView::ProgressView(eng::SceneObject& owner, eng::Text* label, eng::SceneObject* ring)
    : eng::Component(owner), label_(label), ring_(ring) {}

void ProgressView::Show(const std::string& text) {
    if (label_) label_->text = text;
    gameObject().SetActive(true);
}

void ProgressView::Hide() {
    gameObject().SetActive(false);
}

bool ProgressView::IsShown() const {
    // Asks about the whole hierarchy: after Show the answer is still false while a parent is
    // inactive.
    return gameObject().ActiveInHierarchy();
}

std::string ProgressView::Text() const {
    return label_ ? label_->text : std::string();
}

void ProgressView::Update() {
    if (!ring_) return;
    const double turns = eng::Engine::Instance().Time().RealTime() * TURNS_PER_SECOND;
    // Dropping the whole turns leaves a fraction below 1, so the step runs from 0 to 7. At 1
    // second there are 0.8 turns, 0.8 * 8 = 6.4 gives step 6, and the ring stands at -270 degrees.
    // Taking the angle from the clock and not adding to it keeps the speed independent of the
    // frame rate.
    const int step = static_cast<int>((turns - std::floor(turns)) * DOTS);
    ring_->SetLocalRotation(-360.0f * static_cast<float>(step) / DOTS);
}

}  // namespace sky
