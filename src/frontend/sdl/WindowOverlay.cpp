#include "frontend/sdl/WindowOverlay.h"

#include "game/core/LocalizationManager.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky::sdl {

namespace {
constexpr float kMargin = 16.0f;  // canvas units from the edges
constexpr float kCounterSize = 26.0f;
}  // namespace

WindowOverlay::WindowOverlay() : scene_(std::make_unique<eng::Scene>("WindowOverlay")) {
    canvas_ = &scene_->CreateObject("OverlayCanvas");
    canvas_->AddComponent<eng::Canvas>();

    counterBack_ = &scene_->CreateObject("CounterBack", canvas_);
    counterBack_->AddComponent<eng::Sprite>("UI/Common/Panel", eng::Vec2{330.0f, 44.0f},
                                            eng::Color::Hex(0x0B0D1A, 0.6f));
    counterBack_->SetActive(false);
    eng::SceneObject& counter = scene_->CreateObject("Counter", counterBack_);
    counter_ = &counter.AddComponent<eng::Text>("", kCounterSize, eng::Color::Hex(0xE8F0FF));
    counter_->align = eng::Text::Align::Center;

    paused_ = &scene_->CreateObject("Paused", canvas_);
    paused_->AddComponent<eng::Sprite>("UI/Common/Panel", eng::Vec2{520.0f, 150.0f},
                                       eng::Color::Hex(0x0B0D1A, 0.75f));
    auto& word = scene_->CreateObject("Word", paused_)
                     .AddComponent<eng::Text>(
                         eng::UpperCase(sky::LocalizationManager::GetLocalizeString("string_paused")), 84.0f);
    word.bold = true;
    word.shadow = true;
    paused_->SetActive(false);
}

WindowOverlay::~WindowOverlay() = default;

void WindowOverlay::SetCounter(const std::string& text) {
    counter_->text = text;
    counterBack_->SetActive(!text.empty());
}

void WindowOverlay::SetPaused(bool paused) {
    paused_->SetActive(paused);
}

bool WindowOverlay::Empty() const {
    return !counterBack_->ActiveSelf() && !paused_->ActiveSelf();
}

std::string WindowOverlay::Signature() const {
    return (counterBack_->ActiveSelf() ? counter_->text : std::string()) +
           (paused_->ActiveSelf() ? "|P" : "");
}

void WindowOverlay::Layout() {
    const float halfHeight = 0.5f * canvas_->GetComponent<eng::Canvas>()->CanvasHeight();
    // Bottom centre: the top right holds the DEMO label in the demo and the settings gear in the
    // menus, while the floor under the net and the gap between the main menu's Team and Play
    // buttons (a little left of the middle) stay free.
    counterBack_->SetLocalPosition({-40.0f, -halfHeight + kMargin + 22.0f});
    paused_->SetLocalPosition({0.0f, 0.0f});
}

std::vector<eng::Scene*> WindowOverlay::Scenes() {
    if (Empty()) return {};
    Layout();
    return {scene_.get()};
}

}  // namespace sky::sdl
