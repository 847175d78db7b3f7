#pragma once
// The behaviour of a modal dialog.
//
// The dialog's own object is the backdrop: a dimmed rectangle over the whole screen that takes
// every touch, so nothing below the dialog can be pressed. Its child "Panel" is the dialog box
// (build it, with a UiRect that is a raycast target, so taps on it do not count as outside).
// A tap on the backdrop is an outside click.
//
// Show() fades the dialog in and pops the panel up. Hide(action) raises the trigger "Hide" on
// the dialog's Animator when it has one (for any state machine that dresses the dialog), fades
// out and shrinks the panel, then destroys the dialog object and runs `onHidden` and the action
// (`onHide` runs as the hide begins).
// Buttons wired with BindButton, and the outside click, all hide first and then run their
// action; while the dialog hides further taps do nothing, so every action runs at most once.
// The animations run in real time: dialogs work while the game time is frozen.

#include <functional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiSystem.h"

namespace eng {

class Button;

class Dialog : public Component, public PointerHandler {
public:
    static constexpr const char* HIDE_TRIGGER = "Hide";
    enum class State { Created, Showing, Shown, Hiding, Hidden };

    /// Gives the object a full-screen backdrop (UiRect, raycast target, dark Sprite) when it has
    /// no UiRect yet.
    explicit Dialog(SceneObject& owner);

    float showSeconds = 0.25f;
    float hideSeconds = 0.2f;
    /// Panel scale at the start of the show and the end of the hide.
    float poppedScale = 0.85f;
    /// Whether a tap outside the panel hides the dialog.
    bool hideOnOutsideClick = true;
    /// Runs after an outside click has hidden the dialog.
    std::function<void()> outsideClickAction;
    /// Runs once, the moment the dialog starts to hide, however it was asked to (a button, an
    /// outside tap, Hide): for what must be kept even if the scene goes before the hide ends.
    std::function<void()> onHide;
    /// Runs whenever the dialog has hidden, before the action that hid it.
    std::function<void()> onHidden;

    State GetState() const { return state_; }
    bool IsHiding() const { return state_ == State::Hiding; }
    /// The child "Panel", or null.
    SceneObject* Panel() const;

    /// Plays the show animation (once; Start calls it if nobody did).
    void Show();
    /// Hides, destroys the dialog and then runs `then`. False (and nothing happens) when the
    /// dialog is already hiding or hidden.
    bool Hide(std::function<void()> then = {});
    /// Makes the button hide the dialog and then run `action` (which may be empty).
    void BindButton(Button& button, std::function<void()> action);
    /// What a tap on the backdrop does.
    void OnOutsideClick();

    void Start() override;
    void OnPointerClick(int finger) override;
    /// A dialog that is going away, or keeps its backdrop shut, ignores taps outside its panel.
    bool IsInteractable() const override {
        return hideOnOutsideClick && state_ != State::Hiding && state_ != State::Hidden;
    }

private:
    void FinishHide();

    State state_ = State::Created;
    std::function<void()> then_;
};

}  // namespace eng
