/*
 * Reads files and parses JSON under fixed limits, reporting failure as nullopt plus a message.
 * ReadFileLimited bounds the bytes held in memory, and ParseJsonLimited has JsonNestingDepth scan
 * the text before any tree is built.
 */
#include "platform/core/BoundedInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

// Uses a unit only when it divides evenly: 2048 gives "2 KB", while 1536 stays "1536 bytes".
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t MB = std::size_t{1} << 20;
    constexpr std::size_t KB = std::size_t{1} << 10;
    if (bytes >= MB && bytes % MB == 0) return std::to_string(bytes / MB) + " MB";
    if (bytes >= KB && bytes % KB == 0) return std::to_string(bytes / KB) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadFileLimited(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& error) {
    const std::string name = path.string();
    // O_NONBLOCK only so that opening a FIFO nobody writes to does not hang; it is cleared below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, since building the message could change errno.
        const int why = errno;
        if (why == ENOENT)
            error = name + " does not exist";
        else
            error = "cannot read " + name + ": " + std::strerror(why);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = name + " is a directory, not a file";
        return std::nullopt;
    }
    // With the flag cleared, reads from a pipe wait for data instead of failing with EAGAIN.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Refuses an oversized regular file before reading it. If fstat failed, info is still zeroed,
    // so this test is skipped and the loop below enforces the limit.
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        error = name + " is larger than " + SizeText(maxBytes) + ", the most this file may hold";
        return std::nullopt;
    }

    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            const int why = errno;
            ::close(fd);
            error = "cannot read " + name + ": " + std::strerror(why);
            return std::nullopt;
        }
        // Devices and pipes have no size to check up front: stop as soon as they pass the limit.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            error = name + " holds more than " + SizeText(maxBytes) + ", the most this file may hold";
            return std::nullopt;
        }
        // Reached only when the sum fits, so text never exceeds maxBytes; a file of exactly
        // maxBytes is accepted.
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// Bracket kinds are not matched against each other: "[[]]" and "[{]}" both give 2.
int JsonNestingDepth(std::string_view json, int stopAbove) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;  // whatever is escaped cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '{':
            case '[':
                if (++depth > deepest) {
                    deepest = depth;
                    // With a limit of 64 the scan ends at the 65th open bracket and returns 65,
                    // which is enough for the caller to refuse.
                    if (deepest > stopAbove) return deepest;
                }
                break;
            case '}':
            case ']':
                // Stray closing brackets must not push the depth below zero, or later nesting
                // would be undercounted.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> ParseJsonLimited(std::string_view json, std::string& error, int maxDepth) {
    if (JsonNestingDepth(json, maxDepth) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    // The false argument turns parse exceptions off; a syntax error comes back as a discarded
    // value instead.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return doc;
}

}  // namespace eng
