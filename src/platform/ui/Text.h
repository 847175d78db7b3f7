#pragma once
// A text label with the rich-text tags <b>...</b>, <size=N>...</size> and
// <color=#RRGGBB>...</color> (also #RRGGBBAA). The front-end draws it through SDL2_ttf; the
// engine parses the tags into runs so that every renderer and test reads them the same way.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {

/// A piece of text with one style.
struct TextRun {
    std::string text;
    bool bold = false;
    float size = 0;  ///< 0: the label's size
    Color color;
    bool hasColor = false;
    bool operator==(const TextRun&) const = default;
};

/// Splits rich text into runs. Unknown or unbalanced tags are kept as plain text; a newline
/// starts a new run with the same style.
std::vector<TextRun> ParseRichText(const std::string& text);
/// The text without its tags.
std::string StripRichText(const std::string& text);
/// The UTF-8 text in capitals: ASCII and the Latin-1 letters our languages use ("Día" -> "DÍA",
/// "Straße" -> "STRASSE"); every other character is kept as it is.
std::string UpperCase(std::string_view utf8);

class Text final : public Component {
public:
    enum class Align { Left, Center, Right };

    Text(SceneObject& owner, std::string content = {}, float fontSize = 36, Color color = Color::White())
        : Component(owner), text(std::move(content)), fontSize(fontSize), color(color) {
        SkipFramePasses();
    }

    std::string text;
    float fontSize;  ///< in the object's local units (canvas units under a canvas)
    Color color;
    Align align = Align::Center;
    bool bold = false;
    bool uppercase = false;
    bool richText = true;
    /// Soft shadow under the glyphs (readability over the court).
    bool shadow = false;
    /// Wrap width in local units; 0 = no wrapping.
    float wrapWidth = 0;

    /// The runs to draw (tags parsed unless richText is off; upper-cased when asked).
    std::vector<TextRun> Runs() const;
};

}  // namespace eng
