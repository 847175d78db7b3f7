#include "game/control/TouchView.h"

#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"

namespace sky {

TouchView::TouchView(eng::SceneObject& owner) : eng::Component(owner) {}

eng::Sprite* TouchView::Image() const {
    const auto& children = gameObject().Children();
    if (children.empty()) return nullptr;
    return children.front()->GetComponent<eng::Sprite>();
}

void TouchView::IsEnable(bool value) {
    // A disabled control hears no exit, so a finger lifted while it is off would leave it held
    // for good (a move button would walk the character on its own once re-enabled): let go now.
    if (!value && isTouch) Release();
    isEnable = value;
    UpdateBackground();
}

void TouchView::OnPointerEnter(int /*finger*/) {
    if (!isEnable) return;
    isTouch = true;
    if (touchStartDelegate) touchStartDelegate();
    SetLook(BUTTON_PRESSED_SCALE, BUTTON_PRESSED_COLOR);
}

void TouchView::OnPointerExit(int /*finger*/) {
    if (!isEnable) return;
    Release();
}

void TouchView::Release() {
    if (!isTouch) return;
    isTouch = false;
    if (touchEndDelegate) touchEndDelegate();
    SetLook(BUTTON_INIT_SCALE, BUTTON_INIT_COLOR);
}

void TouchView::SetLook(eng::Vec2 scale, eng::Color color) {
    eng::Sprite* image = Image();
    if (!image) return;
    image->gameObject().SetLocalScale(scale);
    // The enabled state owns the alpha; the press only darkens.
    image->tint = {color.r, color.g, color.b, image->tint.a};
}

void TouchView::UpdateBackground() {
    eng::Sprite* image = Image();
    if (!image) return;
    image->tint.a = isEnable ? 1.0f : DISABLED_ALPHA;
}

}  // namespace sky
