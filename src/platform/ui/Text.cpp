/*
 * Turns tagged text into styled runs and fills in a label's defaults. ParseRichText works in three
 * passes: it cuts the text into tokens with ReadTag, pairs opening with closing tags, then walks
 * the tokens with a stack of styles and emits runs. Text::Runs takes those runs, or a single run
 * when tags are off, and applies the label's own bold, colour, size and capitals on top.
 */
#include "platform/ui/Text.h"

#include <cctype>
#include <cstdlib>

namespace eng {
namespace {
// The style in force at one point of the text. A size of 0 and hasColor false mean "not set by a
// tag", which Text::Runs later replaces with the label's values.
struct Style {
    bool bold = false;
    float size = 0;
    Color color;
    bool hasColor = false;
};

bool ParseHexColor(const std::string& hex, Color& out) {
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    // The digits are checked first because strtoul would accept a sign or leading spaces and would
    // stop quietly at a bad character.
    for (std::size_t i = 1; i < hex.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return false;
    const unsigned long v = std::strtoul(hex.c_str() + 1, nullptr, 16);
    if (hex.size() == 7) {
        out = Color::Hex(static_cast<unsigned>(v));
    } else {
        // With eight digits the last two are alpha: #FF000080 gives colour FF0000 and alpha 128 /
        // 255, about 0.5.
        out = Color::Hex(static_cast<unsigned>(v >> 8), static_cast<float>(v & 0xFF) / 255.0f);
    }
    return true;
}
}  // namespace

namespace {
struct Token {
    enum class Kind { Text, Open, Close } kind = Kind::Text;
    std::string text;  // the literal text of the token (the whole tag for tags)
    std::string name;  // tag name for Open and Close
    Style style;       // what an Open tag sets (applied on top of the current style)
    // Set by the pairing pass in ParseRichText; a tag token left false is output as literal text.
    bool matched = false;
};

// Reads the tag at text[i] == '<'; false if it is not a tag we know.
bool ReadTag(const std::string& text, std::size_t i, Token& out, std::size_t& end) {
    const std::size_t close = text.find('>', i);
    if (close == std::string::npos) return false;
    const std::string tag = text.substr(i + 1, close - i - 1);
    out.text = text.substr(i, close - i + 1);
    end = close + 1;
    if (!tag.empty() && tag[0] == '/') {
        out.kind = Token::Kind::Close;
        out.name = tag.substr(1);
        return out.name == "b" || out.name == "size" || out.name == "color";
    }
    out.kind = Token::Kind::Open;
    if (tag == "b") {
        out.name = "b";
        out.style.bold = true;
        return true;
    }
    if (tag.rfind("size=", 0) == 0) {
        char* endp = nullptr;
        const float size = std::strtof(tag.c_str() + 5, &endp);
        // The number must run to the end of the tag, so "size=12px" is refused. "size=" parses as
        // 0 and is refused too, which keeps 0 free to mean "not set".
        if (!endp || *endp != '\0' || size <= 0) return false;
        out.name = "size";
        out.style.size = size;
        return true;
    }
    if (tag.rfind("color=", 0) == 0) {
        if (!ParseHexColor(tag.substr(6), out.style.color)) return false;
        out.name = "color";
        out.style.hasColor = true;
        return true;
    }
    return false;
}
}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text) {
    // Tokenise, then pair opening and closing tags; a tag without its partner stays plain text.
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < text.size();) {
        Token t;
        std::size_t end = 0;
        if (text[i] == '<' && ReadTag(text, i, t, end)) {
            tokens.push_back(std::move(t));
            i = end;
            continue;
        }
        // Neighbouring plain characters share one Text token; a new one starts only at the
        // beginning or after a tag.
        if (tokens.empty() || tokens.back().kind != Token::Kind::Text) tokens.push_back(Token{});
        tokens.back().text.push_back(text[i]);
        ++i;
    }
    // Indices of opening tags still waiting for a partner. A closing tag pairs only with the
    // innermost one, so in "<b><size=20>x</b>" the </b> meets size, nothing matches and all three
    // tags stay as text. Matched pairs are therefore properly nested.
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind == Token::Kind::Open) {
            open.push_back(k);
        } else if (tokens[k].kind == Token::Kind::Close && !open.empty() &&
                   tokens[open.back()].name == tokens[k].name) {
            tokens[open.back()].matched = true;
            tokens[k].matched = true;
            open.pop_back();
        }
    }

    std::vector<TextRun> runs;
    std::vector<Style> stack;
    Style style;
    std::string current;
    // Ends the current run with the style in force, so it has to be called before the style
    // changes. Empty runs are not emitted.
    auto flush = [&] {
        if (current.empty()) return;
        runs.push_back({current, style.bold, style.size, style.color, style.hasColor});
        current.clear();
    };
    for (const Token& t : tokens) {
        if (t.kind == Token::Kind::Open && t.matched) {
            flush();
            // Saves the whole outer style, so the closing tag restores it even where the inner tag
            // overrode a size or colour.
            stack.push_back(style);
            if (t.style.bold) style.bold = true;
            if (t.style.size > 0) style.size = t.style.size;
            if (t.style.hasColor) {
                style.color = t.style.color;
                style.hasColor = true;
            }
        } else if (t.kind == Token::Kind::Close && t.matched) {
            flush();
            // The stack cannot be empty here, because each matched closing tag follows its own
            // matched opening tag.
            style = stack.back();
            stack.pop_back();
        } else {
            for (char ch : t.text) {
                if (ch == '\n') {
                    flush();
                    // The newline is a run of its own: "a\nb" gives "a", "\n" and "b".
                    runs.push_back({"\n", style.bold, style.size, style.color, style.hasColor});
                } else {
                    current.push_back(ch);
                }
            }
        }
    }
    flush();
    return runs;
}

// Joins the parsed runs, so newlines and tags without a partner remain in the result.
std::string StripRichText(const std::string& text) {
    std::string out;
    for (const auto& r : ParseRichText(text)) out += r.text;
    return out;
}

std::string UpperCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out += static_cast<char>(std::toupper(byte));
            continue;
        }
        // U+00C0..U+00FF are two bytes, C3 80..C3 BF; their small letters (but the sign U+00F7) sit
        // 0x20 above the capitals. U+00FF has its capital outside Latin-1 and stays as it is.
        if (byte == 0xC3 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next == 0x9F) {  // sharp s has no capital in common use
                out += "SS";
                ++i;
                continue;
            }
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
                out += static_cast<char>(byte);
                // For example C3 AD (í) becomes C3 8D (Í).
                out += static_cast<char>(next - 0x20);
                ++i;
                continue;
            }
        }
        // Bytes of other characters are copied one at a time, which leaves their sequences intact.
        out += static_cast<char>(byte);
    }
    return out;
}

std::vector<TextRun> Text::Runs() const {
    std::vector<TextRun> runs;
    if (richText)
        runs = ParseRichText(text);
    else
        runs.push_back(TextRun{text, false, 0, color, false});
    for (auto& r : runs) {
        if (bold) r.bold = true;
        if (!r.hasColor) r.color = color;
        if (r.size == 0) r.size = fontSize;
        // Capitals come after parsing, since ReadTag knows only lower-case names and would take
        // "<B>" for plain text.
        if (uppercase) r.text = UpperCase(r.text);
    }
    return runs;
}

}  // namespace eng
