/*
 * Takes a dialog one way from Created to Hidden, with the tweens' end callbacks making the last
 * step of the show and of the hide. Bound buttons and backdrop taps both end in Hide, which parks
 * their action in then_ until FinishHide has asked for the object's destruction.
 */
#include "platform/ui/Dialog.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Tween.h"

namespace eng {

namespace {
// Larger than any screen in canvas units, whatever its shape.
constexpr Vec2 kBackdropSize{6000.0f, 6000.0f};
constexpr float kBackdropAlpha = 0.6f;
}  // namespace

Dialog::Dialog(SceneObject& owner) : Component(owner) {
    // An object that brings its own UiRect is left as it is, without an added Sprite.
    if (!owner.GetComponent<UiRect>()) {
        owner.AddComponent<UiRect>(kBackdropSize).raycastTarget = true;
        if (!owner.GetComponent<Sprite>())
            owner.AddComponent<Sprite>("UI/Common/Panel", Vec2{}, Color::Hex(0x05070D, kBackdropAlpha));
    }
}

SceneObject* Dialog::Panel() const {
    return gameObject().FindChild("Panel");
}

void Dialog::Start() {
    if (state_ == State::Created) Show();
}

void Dialog::Show() {
    // A dialog shown or hidden before Start runs is not shown a second time.
    if (state_ != State::Created) return;
    state_ = State::Showing;
    SceneObject& root = gameObject();
    if (!root.GetComponent<AlphaGroup>()) root.AddComponent<AlphaGroup>();
    root.GetComponent<AlphaGroup>()->SetAlpha(0.0f);
    if (SceneObject* panel = Panel()) {
        panel->SetLocalScale({poppedScale, poppedScale});
        TweenScale(*panel, {1.0f, 1.0f}, showSeconds, TweenOptions().Eased(Ease::BackOut));
    }
    TweenAlpha(root, 1.0f, showSeconds, TweenOptions().Eased(Ease::QuadOut).Then([this] {
        // Keeps a fade-in that ends late from turning a hiding dialog back to Shown.
        if (state_ == State::Showing) state_ = State::Shown;
    }));
}

bool Dialog::Hide(std::function<void()> then) {
    if (state_ == State::Hiding || state_ == State::Hidden) return false;
    // Set before onHide runs, so a Hide called from inside it returns false and cannot replace
    // then_.
    state_ = State::Hiding;
    then_ = std::move(then);
    if (onHide) onHide();
    if (auto* animator = gameObject().GetComponent<Animator>();
        animator && animator->HasParameter(HIDE_TRIGGER))
        animator->SetTrigger(HIDE_TRIGGER);

    SceneObject& root = gameObject();
    // A show tween still running would pull alpha or scale back up against the hide.
    Tweens(root).StopAll();
    if (SceneObject* panel = Panel()) {
        Tweens(*panel).StopAll();
        TweenScale(*panel, {poppedScale, poppedScale}, hideSeconds, TweenOptions().Eased(Ease::QuadIn));
    }
    TweenAlpha(root, 0.0f, hideSeconds, TweenOptions().Eased(Ease::QuadIn).Then([this] { FinishHide(); }));
    return true;
}

void Dialog::FinishHide() {
    state_ = State::Hidden;
    // Taken out first: this component goes with its object at the end of the frame, and the
    // action may well open the next dialog.
    auto hidden = onHidden;
    auto then = std::move(then_);
    scene().Destroy(gameObject());
    if (hidden) hidden();
    if (then) then();
}

void Dialog::BindButton(Button& button, std::function<void()> action) {
    // Replaces any earlier onClick. The callback holds a bare `this`, so the button must not be
    // clicked once the dialog is gone.
    button.onClick = [this, act = std::move(action)] { Hide(act); };
}

void Dialog::OnOutsideClick() {
    if (hideOnOutsideClick) Hide(outsideClickAction);
}

void Dialog::OnPointerClick(int /*finger*/) {
    OnOutsideClick();
}

}  // namespace eng
