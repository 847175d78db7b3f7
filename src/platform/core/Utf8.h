#pragma once
// UTF-8 as names and messages from other players arrive: anything may be in the bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

/// Decodes the sequence that starts at `i` and moves `i` past it. A byte that starts no
/// well-formed sequence (a stray continuation, one cut short, an overlong form, a surrogate, a
/// value past U+10FFFF) answers nullopt and leaves `i` where it was: the caller decides whether
/// to drop that byte, replace it or refuse the whole text.
inline std::optional<std::uint32_t> DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return std::nullopt;
    }
    if (i + len > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr std::uint32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN_FOR_LENGTH[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += len;
    return cp;
}

/// C0 and C1 controls, DEL, and the line and paragraph separators: code points that would break
/// a row of text.
inline bool IsControlCodePoint(std::uint32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace eng
