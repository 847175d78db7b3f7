/*
 * Checks the values that arrive as JSON and turns them into plain C++ ones, and writes strings
 * back out as JSON text. ParseBody yields the object from which Member picks a field; the path,
 * name, number and document checks then work on such values. The yes-or-no checks leave the answer
 * to the caller, while the parsing functions, Member and CheckDocument throw ApiError at the first
 * broken rule. The functions share no state.
 */
#include "server/Validation.h"

#include <limits>

#include "platform/core/Utf8.h"
#include "platform/services/JsonTree.h"
#include "platform/services/ServerProtocol.h"

namespace srv {
namespace {

// Bytes from 0x80 up match no range, so non-ASCII text is refused. '.' is allowed, which is why
// ParsePath has to refuse "." and ".." as whole segments.
bool SegmentChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':' || c == '@';
}

/// Number of code points when `s` is valid UTF-8 without control characters; -1 otherwise.
long PrintableLength(std::string_view s) {
    long count = 0;
    for (std::size_t i = 0; i < s.size();) {
        // DecodeUtf8 moves i past what it read, so the loop has no step of its own. Empty text
        // counts 0, which IsShortText accepts and IsName does not.
        const std::optional<std::uint32_t> cp = eng::DecodeUtf8(s, i);
        if (!cp || eng::IsControlCodePoint(*cp)) return -1;
        ++count;
    }
    return count;
}

// Walks objects and arrays recursively, since an array may hold objects with keys of their own.
// For a body from ParseBody, the depth limit there bounds this recursion.
void CheckKeys(const Json& v, int depth) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!IsFieldName(it.key())) BadRequest("field names are letters, digits, '_' and '-'");
            CheckKeys(it.value(), depth + 1);
        }
    } else if (v.is_array()) {
        for (const auto& e : v) CheckKeys(e, depth + 1);
    }
}

}  // namespace

std::vector<std::string> ParsePath(const Json& path) {
    if (!path.is_string()) BadRequest("path must be text");
    const auto& text = path.get_ref<const std::string&>();
    if (text.empty()) BadRequest("path is empty");
    std::vector<std::string> segments;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = text.find('/', start);
        // "a/b" gives "a", then "b" with no slash left, which ends the loop. A leading, doubled or
        // trailing slash leaves an empty piece here, so "/a", "a//b" and "a/" are all refused.
        std::string_view seg = std::string_view(text).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty()) BadRequest("path has an empty segment");
        if (seg == "." || seg == "..") BadRequest("path has a '.' or '..' segment");
        if (seg.size() > MAX_SEGMENT_BYTES) BadRequest("path segment too long");
        for (unsigned char c : seg)
            if (!SegmentChar(c)) BadRequest("path segments are letters, digits and '_-.:@'");
        segments.emplace_back(seg);
        if (segments.size() > MAX_PATH_SEGMENTS) BadRequest("path too deep");
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return segments;
}

// Narrower than a path segment: '.' must stay out because it separates the parts of a dotted field
// path, so a key containing one could not be addressed.
bool IsFieldName(std::string_view name) {
    if (name.empty() || name.size() > MAX_SEGMENT_BYTES) return false;
    for (unsigned char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

std::vector<std::string> ParseFieldPath(std::string_view dotted) {
    auto parts = eng::tree::SplitFieldPath(dotted);
    if (parts.size() > MAX_PATH_SEGMENTS) BadRequest("field path too deep");
    for (const auto& p : parts)
        if (!IsFieldName(p)) BadRequest("field paths are dotted field names");
    return parts;
}

bool IsName(const Json& v) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    if (s.find_first_of("<>") != std::string::npos) return false;
    // Counts code points, not bytes: 32 characters of four bytes each still pass at 128 bytes.
    // Invalid or control text gives -1 and fails the lower bound.
    const long n = PrintableLength(s);
    return n >= 1 && static_cast<std::size_t>(n) <= MAX_NAME_CHARACTERS;
}

bool IsCounter(const Json& v) {
    // The parser stores non-negative integers as unsigned and negative ones as signed, so both
    // kinds are tested. Reading an unsigned value as int64 first could turn a huge one negative.
    // Fractional forms such as 1.0 are floats and are refused.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= 0 && n <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

bool IsInt32(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

bool IsTime(const Json& v) {
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int64_t>::max()};
    return v.is_number_integer() && v.get<std::int64_t>() >= 0;
}

bool IsShortText(const Json& v, std::size_t maxBytes) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    return s.size() <= maxBytes && PrintableLength(s) >= 0;
}

// Copies runs of ordinary characters in one go and breaks them only at a character that needs an
// escape. `text` must not point into `out`, because the reserve may move that buffer.
void AppendQuoted(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    const std::size_t start = out.size();
    out.reserve(start + text.size() + 2);
    out += '"';
    std::size_t plain = 0;  // start of the run of characters copied as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Rare in what is stored (paths and ids are ASCII): the library checks the UTF-8.
            out.resize(start);
            out += Json(std::string(text)).dump();
            return;
        }
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // For a"b the quote is at i = 1: "a" is copied, plain becomes 2, the escape follows, and
        // "b" is copied after the loop.
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += HEX[c >> 4];
                out += HEX[c & 0xF];
        }
    }
    // When the last character was escaped, plain equals text.size() and this adds nothing.
    out.append(text, plain);
    out += '"';
}

Json ParseBody(const std::string& body) {
    if (body.size() > eng::protocol::MAX_REQUEST_BYTES) throw ApiError(413, "request too large");
    // Measured on the raw text, before any tree is built, so that code recursing over the result,
    // like CheckKeys, meets bounded depth.
    if (eng::tree::NestingDepth(body) > eng::protocol::MAX_JSON_DEPTH) BadRequest("JSON nested too deeply");
    // With exceptions off, a syntax error comes back as a discarded value, which the next line
    // turns into a 400.
    Json parsed = Json::parse(body, nullptr, false);
    if (parsed.is_discarded()) BadRequest("body is not JSON");
    if (!parsed.is_object()) BadRequest("body must be a JSON object");
    return parsed;
}

// The reference points into `body`, which must outlive it; do not pass a temporary.
const Json& Member(const Json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end()) BadRequest(std::string("missing \"") + name + "\"");
    return *it;
}

std::string CheckDocument(const Json& fields) {
    if (!fields.is_object()) BadRequest("fields must be an object");
    CheckKeys(fields, 0);
    // The limit applies to this compact text, not to the spacing the client sent.
    std::string text = fields.dump();
    if (text.size() > eng::protocol::MAX_DOCUMENT_BYTES) throw ApiError(413, "document larger than 64 KB");
    return text;
}

}  // namespace srv
