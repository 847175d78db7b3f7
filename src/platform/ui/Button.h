#pragma once
// A push button: a click runs `onClick`.
//
// The button lives on an object with a UiRect (added, as a raycast target, when missing). It
// clicks when a touch that began on it also ends on it. While a finger holds it and is over it,
// it shows its pressed look: the object shrinks to 95 % and its Sprite darkens; a finger that
// slides off drops the look, and lifting it there does not click. A button that is not
// interactable neither clicks nor presses and is drawn dimmed. Inside a ScrollList a touch that
// turned into a drag does not click, and a part of the button clipped away by the list's
// viewport does not take touches.

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiSystem.h"

namespace eng {

class Sprite;
class Text;
class Scene;

class Button : public Component, public PointerHandler {
public:
    explicit Button(SceneObject& owner, std::function<void()> onClick = {});

    std::function<void()> onClick;
    bool interactable = true;
    /// Whether pressing changes the look at all (off for invisible click areas).
    bool pressedLook = true;
    float pressedScale = 0.95f;
    /// Colour factor of the Sprite while pressed.
    float pressedTint = 0.8f;
    /// Colour factor of the Sprite while not interactable.
    float disabledTint = 0.55f;

    /// A finger holds the button and is over it.
    bool IsPressed() const { return pressFinger_ >= 0 && hover_; }

    /// Runs the click as if tapped (ignored when not interactable).
    void Click();

    /// The child label "Label", made on first use (centred, bold).
    Text& Label(float fontSize = 40);
    void SetText(const std::string& text);
    /// The child icon "Icon", made on first use.
    Sprite& Icon(const std::string& picture, Vec2 size);

    /// A ready-made button object under `parent`: a UiRect of `size`, a Sprite `picture` tinted
    /// `tint`, and a label when `text` is not empty.
    static Button& Create(Scene& scene, SceneObject* parent, const std::string& name, Vec2 size,
                          const std::string& text = {}, Color tint = Color::Hex(0x3D8BFF),
                          const std::string& picture = "UI/Common/Button");

    void Update() override;
    void OnDestroy() override;

    void OnPointerEnter(int finger) override;
    void OnPointerExit(int finger) override;
    void OnPointerDown(int finger) override;
    void OnPointerUp(int finger) override;
    void OnPointerClick(int finger) override;
    bool IsInteractable() const override { return interactable; }

private:
    enum class Look { Normal, Pressed, Disabled };
    void ApplyLook();
    int pressFinger_ = -1;
    bool hover_ = false;
    Look look_ = Look::Normal;
    Vec2 restScale_{1, 1};
    Color restTint_;
};

/// Whether a tap of `finger` on `object` must be ignored: its touch has turned into a drag of an
/// enclosing ScrollList, or it lies outside a clipping viewport (ClipChildren with a UiRect)
/// above the object. Shared by every control that clicks.
bool ClickBlocked(const SceneObject& object, int finger);

}  // namespace eng
