/*
 * Tracks one pressing finger for a clickable scene object, runs its callback and shows its state
 * through scale and tint. The pointer handlers record pressFinger_ and hover_, and ApplyLook
 * derives the look from these and the public flags. Update calls ApplyLook too, so a change of
 * `interactable` shows without a pointer event. ClickBlocked is asked at the press, while the
 * finger is held and again at the click, because a touch can turn into a list drag in between.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"

namespace eng {

bool ClickBlocked(const SceneObject& object, int finger) {
    if (const auto* list = object.GetComponentInParent<ScrollList>(); list && list->SwallowsClick(finger))
        return true;
    const Touch* touch = nullptr;
    for (const Touch& t : Engine::Instance().InputState().Touches())
        if (t.fingerId == finger) touch = &t;
    // Without a live touch for this finger there is no position to test against the viewports, so
    // the tap passes.
    if (!touch) return false;
    // Starts at the parent, so a ClipChildren on the object itself does not count. Nested
    // viewports are tested in turn until one misses the touch.
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) {
        if (!p->GetComponent<ClipChildren>()) continue;
        const auto* rect = p->GetComponent<UiRect>();
        if (rect && !rect->ContainsScreenPoint(touch->position)) return true;
    }
    return false;
}

Button::Button(SceneObject& owner, std::function<void()> onClickAction)
    : Component(owner), onClick(std::move(onClickAction)) {
    UiRect* rect = owner.GetComponent<UiRect>();
    if (!rect) rect = &owner.AddComponent<UiRect>();
    rect->raycastTarget = true;
}

Button& Button::Create(Scene& scene, SceneObject* parent, const std::string& name, Vec2 size,
                       const std::string& text, Color tint, const std::string& picture) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.AddComponent<UiRect>(size).raycastTarget = true;
    // With an empty picture there is no Sprite, so ApplyLook can show a press by scale alone and
    // has nothing to dim when disabled.
    if (!picture.empty()) o.AddComponent<Sprite>(picture, Vec2{}, tint);
    Button& b = o.AddComponent<Button>();
    if (!text.empty()) b.SetText(text);
    return b;
}

// `fontSize` counts only when the Text is made; later calls return the existing one unchanged.
Text& Button::Label(float fontSize) {
    SceneObject* child = gameObject().FindChild("Label");
    if (!child) child = &scene().CreateObject("Label", &gameObject());
    if (Text* t = child->GetComponent<Text>()) return *t;
    Text& t = child->AddComponent<Text>(std::string{}, fontSize);
    t.bold = true;
    t.shadow = true;
    return t;
}

void Button::SetText(const std::string& text) {
    Label().text = text;
}

Sprite& Button::Icon(const std::string& picture, Vec2 size) {
    SceneObject* child = gameObject().FindChild("Icon");
    if (!child) child = &scene().CreateObject("Icon", &gameObject());
    Sprite* s = child->GetComponent<Sprite>();
    if (!s) s = &child->AddComponent<Sprite>();
    s->picture = picture;
    s->size = size;
    return *s;
}

void Button::Click() {
    if (!interactable) return;
    // Copied: the action may replace or destroy this button's callback.
    if (auto action = onClick) action();
}

void Button::OnPointerEnter(int finger) {
    // While one finger holds the button, other fingers cannot change its hover state.
    if (finger == pressFinger_ || pressFinger_ < 0) hover_ = true;
    ApplyLook();
}

void Button::OnPointerExit(int finger) {
    if (finger == pressFinger_ || pressFinger_ < 0) hover_ = false;
    ApplyLook();
}

void Button::OnPointerDown(int finger) {
    if (pressFinger_ >= 0 || !interactable || ClickBlocked(gameObject(), finger)) return;
    pressFinger_ = finger;
    // Set here as well, so the press shows even if no enter event came first.
    hover_ = true;
    ApplyLook();
}

void Button::OnPointerUp(int finger) {
    if (finger != pressFinger_) return;
    pressFinger_ = -1;
    ApplyLook();
}

void Button::OnPointerClick(int finger) {
    if (ClickBlocked(gameObject(), finger)) return;
    Click();
}

void Button::Update() {
    // A drag that starts on a button inside a list scrolls the list instead of pressing.
    if (pressFinger_ >= 0 && ClickBlocked(gameObject(), pressFinger_)) pressFinger_ = -1;
    ApplyLook();
}

void Button::OnDestroy() {
    // Ending the press lets ApplyLook give the object its resting scale back.
    pressFinger_ = -1;
    ApplyLook();
}

void Button::ApplyLook() {
    Look want = Look::Normal;
    if (!interactable)
        want = Look::Disabled;
    else if (IsPressed())
        want = Look::Pressed;
    if (!pressedLook && want == Look::Pressed) want = Look::Normal;
    if (want == look_) return;

    Sprite* sprite = gameObject().GetComponent<Sprite>();
    // Back to the resting look first, then into the new one; only colour is touched, never
    // alpha, so fades of a whole dialog keep working.
    if (look_ != Look::Normal) {
        if (look_ == Look::Pressed) gameObject().SetLocalScale(restScale_);
        if (sprite) sprite->tint = {restTint_.r, restTint_.g, restTint_.b, sprite->tint.a};
    }
    if (want != Look::Normal) {
        if (sprite) {
            // The resting values are read only after the old look was undone, so factors never
            // pile up: a red of 1.0 goes to 0.8 when pressed, and if the button is then disabled
            // it returns to 1.0 and drops to 0.55, not to 0.8 * 0.55 = 0.44.
            restTint_ = sprite->tint;
            const float k = want == Look::Pressed ? pressedTint : disabledTint;
            sprite->tint = sprite->tint.Scaled(k);
        }
        if (want == Look::Pressed) {
            restScale_ = gameObject().LocalScale();
            gameObject().SetLocalScale(restScale_ * pressedScale);
        }
    }
    look_ = want;
}

}  // namespace eng
