#include "platform/ui/Text.h"

#include <cctype>
#include <cstdlib>

namespace eng {
namespace {
struct Style {
    bool bold = false;
    float size = 0;
    Color color;
    bool hasColor = false;
};

bool ParseHexColor(const std::string& hex, Color& out) {
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    for (std::size_t i = 1; i < hex.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return false;
    const unsigned long v = std::strtoul(hex.c_str() + 1, nullptr, 16);
    if (hex.size() == 7) {
        out = Color::Hex(static_cast<unsigned>(v));
    } else {
        out = Color::Hex(static_cast<unsigned>(v >> 8), static_cast<float>(v & 0xFF) / 255.0f);
    }
    return true;
}
}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text) {
    std::vector<TextRun> runs;
    std::vector<std::pair<std::string, Style>> stack;  // open tag name, style before it
    Style style;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        runs.push_back({current, style.bold, style.size, style.color, style.hasColor});
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '\n') {
            flush();
            runs.push_back({"\n", style.bold, style.size, style.color, style.hasColor});
            ++i;
            continue;
        }
        if (ch == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                bool handled = false;
                if (!tag.empty() && tag[0] == '/') {
                    const std::string name = tag.substr(1);
                    if (!stack.empty() && stack.back().first == name) {
                        flush();
                        style = stack.back().second;
                        stack.pop_back();
                        handled = true;
                    }
                } else if (tag == "b") {
                    flush();
                    stack.emplace_back("b", style);
                    style.bold = true;
                    handled = true;
                } else if (tag.rfind("size=", 0) == 0) {
                    char* end = nullptr;
                    const float size = std::strtof(tag.c_str() + 5, &end);
                    if (end && *end == '\0' && size > 0) {
                        flush();
                        stack.emplace_back("size", style);
                        style.size = size;
                        handled = true;
                    }
                } else if (tag.rfind("color=", 0) == 0) {
                    Color c;
                    if (ParseHexColor(tag.substr(6), c)) {
                        flush();
                        stack.emplace_back("color", style);
                        style.color = c;
                        style.hasColor = true;
                        handled = true;
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        current.push_back(ch);
        ++i;
    }
    flush();
    return runs;
}

std::string StripRichText(const std::string& text) {
    std::string out;
    for (const auto& r : ParseRichText(text)) out += r.text;
    return out;
}

std::vector<TextRun> Text::Runs() const {
    std::vector<TextRun> runs;
    if (richText) runs = ParseRichText(text);
    else runs.push_back(TextRun{text, false, 0, color, false});
    for (auto& r : runs) {
        if (bold) r.bold = true;
        if (!r.hasColor) r.color = color;
        if (r.size == 0) r.size = fontSize;
        if (uppercase)
            for (char& ch : r.text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return runs;
}

}  // namespace eng
