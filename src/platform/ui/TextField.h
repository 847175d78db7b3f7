#pragma once
// A one-line text field.
//
// A tap focuses it (unless it is read-only or not interactable). While focused it takes the
// text typed on the keyboard (Input::TypedText), Backspace deletes the last character, and
// Enter ends editing: onEndEdit gets the text and the field loses focus, as it does when a touch
// begins anywhere else. The character limit counts characters (UTF-8 code points), not bytes;
// typing past it is dropped, and SetText cuts a longer text down to it. Control characters are
// never inserted. A blinking caret follows the text while focused; an empty, unfocused field
// shows its placeholder.
//
// The object gets a UiRect (a raycast target), ClipChildren, a white "UI/Common/Panel" Sprite
// unless it has a Sprite, and two children: "Text" (the left-aligned label, rich text off so
// that a typed '<' stays a character) and "Placeholder".

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiSystem.h"

namespace eng {

class Text;

/// Number of UTF-8 code points in `s` (a stray continuation byte counts as none).
std::size_t Utf8Length(std::string_view s);
/// The first `maxChars` code points of `s`.
std::string Utf8Truncate(std::string_view s, std::size_t maxChars);
/// `s` without its last code point.
std::string Utf8DropLast(std::string_view s);

class TextField : public Component, public PointerHandler {
public:
    TextField(SceneObject& owner, std::string placeholder = {}, int characterLimit = 0,
              Vec2 size = {600, 90});

    /// Maximum characters; 0 = no limit. Lowering it does not cut the current text until the
    /// next SetText.
    int characterLimit;
    bool readOnly = false;
    bool interactable = true;
    /// Every change of the text, by typing or by SetText.
    std::function<void(const std::string&)> onValueChanged;
    /// Editing ended (Enter, or a touch elsewhere) with this text.
    std::function<void(const std::string&)> onEndEdit;
    /// Caret half-period in real seconds.
    float caretBlinkSeconds = 0.5f;

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text);
    const std::string& Placeholder() const { return placeholder_; }
    void SetPlaceholder(const std::string& placeholder);

    bool IsFocused() const { return focused_; }
    /// Starts editing (ignored while read-only or not interactable).
    void Focus();
    /// Stops editing; `notify` calls onEndEdit.
    void EndEdit(bool notify = true);
    /// The caret is drawn this frame.
    bool CaretVisible() const;

    Text& Label() const { return *label_; }
    Text& PlaceholderLabel() const { return *placeholderLabel_; }

    void Update() override;
    void OnPointerClick(int finger) override;
    bool IsInteractable() const override { return interactable && !readOnly; }

private:
    void Refresh();
    void ChangeText(std::string text);

    std::string text_;
    std::string placeholder_;
    bool focused_ = false;
    double focusTime_ = 0.0;
    Text* label_;
    Text* placeholderLabel_;
};

}  // namespace eng
