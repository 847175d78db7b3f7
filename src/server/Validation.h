#pragma once
// Input checks shared by every handler of the server. A failed check throws ApiError, which the
// HTTP layer answers with its status and {"error": message}; nothing has been stored by then.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

using Json = nlohmann::json;

struct ApiError : std::runtime_error {
    ApiError(int httpStatus, const std::string& message) : std::runtime_error(message), status(httpStatus) {}
    int status;
};

[[noreturn]] inline void BadRequest(const std::string& message) {
    throw ApiError(400, message);
}
[[noreturn]] inline void Forbidden(const std::string& message) {
    throw ApiError(403, message);
}

inline constexpr std::size_t MAX_NAME_CHARACTERS = 32;
inline constexpr std::size_t MAX_SEGMENT_BYTES = 128;
inline constexpr std::size_t MAX_PATH_SEGMENTS = 16;
inline constexpr std::size_t MAX_SHORT_TEXT_BYTES = 256;

/// Splits a '/' path into segments; refuses empty, "." and ".." segments, over-long ones and
/// characters outside letters, digits and "_-.:@".
std::vector<std::string> ParsePath(const Json& path);
/// Splits a dotted field path; every part must be a valid field name.
std::vector<std::string> ParseFieldPath(std::string_view dotted);
/// A field name: 1 to 128 bytes of letters, digits and "_-".
bool IsFieldName(std::string_view name);

/// A display name: 1 to 32 printable characters of valid UTF-8, no markup ('<' or '>').
bool IsName(const Json& v);
/// A non-negative integer that fits in 32 bits.
bool IsCounter(const Json& v);
/// Any integer that fits in 32 bits.
bool IsInt32(const Json& v);
/// A non-negative integer that fits in 64 bits (times in milliseconds).
bool IsTime(const Json& v);
/// Printable text of at most `maxBytes` bytes.
bool IsShortText(const Json& v, std::size_t maxBytes = MAX_SHORT_TEXT_BYTES);

/// Appends `text` as a JSON string, the same text as Json(text).dump() (which throws for text
/// that is not UTF-8), without making a JSON value of it first: answers quote every path and id
/// they hold.
void AppendQuoted(std::string& out, std::string_view text);

/// Parses a request body: at most `maxDepth` deep, an object. Throws ApiError(400).
Json ParseBody(const std::string& body);
/// The member `name` of `body`, which must be there (ApiError 400 otherwise).
const Json& Member(const Json& body, const char* name);
/// Refuses a document whose text is larger than the limit (ApiError 413) or whose keys are not
/// field names (400); answers its text.
std::string CheckDocument(const Json& fields);

}  // namespace srv
