/*
 * Keeps an editable string and mirrors it into two child labels. Typing and SetText both end in
 * ChangeText, which stores the text, redraws and then reports the change. Focus and EndEdit switch
 * editing on and off, and Update does the per-frame work while focused: typed text first, then
 * Backspace, Enter and touches elsewhere. Refresh derives what the labels show from the text, the
 * focus and the caret's blink.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace eng {

namespace {
constexpr float kPadding = 20.0f;
constexpr const char* kCaret = "|";

bool IsContinuation(unsigned char c) {
    // Bytes after the first of a multi-byte UTF-8 character have the form 10xxxxxx; the helpers
    // below count characters by skipping them.
    return (c & 0xC0) == 0x80;
}
}  // namespace

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

std::string Utf8Truncate(std::string_view s, std::size_t maxChars) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(s[i]))) continue;
        // The cut falls where the next character starts, so trailing bytes stay with their
        // character: "aéb" cut to 2 keeps 3 bytes.
        if (n == maxChars) return std::string(s.substr(0, i));
        ++n;
    }
    return std::string(s);
}

std::string Utf8DropLast(std::string_view s) {
    // Steps back over the continuation bytes, then over the lead byte; an empty string stays
    // empty.
    std::size_t end = s.size();
    while (end > 0 && IsContinuation(static_cast<unsigned char>(s[end - 1]))) --end;
    if (end > 0) --end;
    return std::string(s.substr(0, end));
}

TextField::TextField(SceneObject& owner, std::string placeholder, int limit, Vec2 size)
    : Component(owner), characterLimit(limit), placeholder_(std::move(placeholder)) {
    UiRect* rect = owner.GetComponent<UiRect>();
    if (!rect) rect = &owner.AddComponent<UiRect>(size);
    rect->raycastTarget = true;
    if (!owner.GetComponent<ClipChildren>()) owner.AddComponent<ClipChildren>();
    if (!owner.GetComponent<Sprite>()) owner.AddComponent<Sprite>("UI/Common/Panel", Vec2{}, Color::White());

    const Rect r = rect->LocalRect();
    // Half the field's height but at least 20: a height of 90 gives 45. It applies only to labels
    // created here; an existing Text keeps its own size.
    const float fontSize = std::max(20.0f, 0.5f * r.h);
    auto makeLabel = [&](const char* name, Color color) -> Text& {
        SceneObject* o = owner.FindChild(name);
        if (!o) o = &owner.GetScene().CreateObject(name, &owner);
        o->SetLocalPosition({r.x + kPadding, r.y + 0.5f * r.h});
        Text* t = o->GetComponent<Text>();
        if (!t) t = &o->AddComponent<Text>(std::string{}, fontSize, color);
        t->align = Text::Align::Left;
        t->richText = false;
        return *t;
    };
    label_ = &makeLabel("Text", Color::Hex(0x1E2233));
    placeholderLabel_ = &makeLabel("Placeholder", Color::Hex(0x1E2233, 0.45f));
    Refresh();
}

void TextField::SetText(const std::string& text) {
    ChangeText(characterLimit > 0 ? Utf8Truncate(text, static_cast<std::size_t>(characterLimit)) : text);
}

void TextField::SetPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    Refresh();
}

void TextField::ChangeText(std::string text) {
    // An unchanged text returns early, so onValueChanged does not fire for it.
    if (text == text_) return;
    text_ = std::move(text);
    Refresh();
    if (onValueChanged) {
        auto callback = onValueChanged;
        callback(text_);
    }
}

void TextField::Focus() {
    if (readOnly || !interactable || focused_) return;
    focused_ = true;
    // Blinking is counted from this moment, so the caret shows as soon as the field gets focus.
    focusTime_ = Engine::Instance().Time().RealTime();
    Refresh();
}

void TextField::EndEdit(bool notify) {
    if (!focused_) return;
    // Cleared before the callback, so a nested EndEdit does nothing and the callback may call
    // Focus again.
    focused_ = false;
    Refresh();
    if (notify && onEndEdit) {
        auto callback = onEndEdit;
        callback(text_);
    }
}

bool TextField::CaretVisible() const {
    if (!focused_) return false;
    const double since = Engine::Instance().Time().RealTime() - focusTime_;
    const double period = caretBlinkSeconds > 0.0f ? caretBlinkSeconds : 0.5;
    // Even half-periods show the caret, odd ones hide it: with 0.5, at 0.7 seconds 0.7 / 0.5
    // floors to 1, so it is hidden.
    return static_cast<long long>(std::floor(since / period)) % 2 == 0;
}

void TextField::Refresh() {
    // The caret is added only to the label, never to text_, so callbacks and GetText do not see
    // it.
    label_->text = CaretVisible() ? text_ + kCaret : text_;
    placeholderLabel_->gameObject().SetActive(text_.empty() && !focused_);
    placeholderLabel_->text = placeholder_;
}

void TextField::OnPointerClick(int finger) {
    if (ClickBlocked(gameObject(), finger)) return;
    Focus();
}

void TextField::Update() {
    // A field made read-only or non-interactable during editing loses focus here, and onEndEdit
    // still fires.
    if (focused_ && (readOnly || !interactable)) EndEdit();
    if (!focused_) {
        Refresh();
        return;
    }
    Engine& engine = Engine::Instance();
    const Input& input = engine.InputState();

    // The frame's edits collect in a copy, so several typed characters cause a single
    // onValueChanged.
    std::string text = text_;
    std::size_t length = Utf8Length(text);
    const std::string& typed = input.TypedText();
    for (std::size_t i = 0; i < typed.size();) {
        // One code point at a time, so the limit never splits a character.
        std::size_t j = i + 1;
        while (j < typed.size() && IsContinuation(static_cast<unsigned char>(typed[j]))) ++j;
        const auto lead = static_cast<unsigned char>(typed[i]);
        const bool control = lead < 0x20 || lead == 0x7F;
        if (!control && !IsContinuation(lead) &&
            (characterLimit <= 0 || length < static_cast<std::size_t>(characterLimit))) {
            text.append(typed, i, j - i);
            ++length;
        }
        i = j;
    }
    if (input.KeyPressed(Key::Backspace)) text = Utf8DropLast(text);
    // Stored before Enter and touches are handled, so onEndEdit receives what was typed in this
    // same frame.
    ChangeText(std::move(text));

    if (input.KeyPressed(Key::Enter)) {
        EndEdit();
        return;
    }
    // A touch that begins anywhere but on the field ends editing, as tapping away does on a phone.
    for (const Touch& t : input.Touches()) {
        if (t.phase != TouchPhase::Began) continue;
        if (engine.Ui().Hit(engine.Scenes(), t.position) != &gameObject()) {
            EndEdit();
            return;
        }
    }
    // Needed even when the text is unchanged, because the caret's blink depends on time.
    Refresh();
}

}  // namespace eng
