/*
 * Turns a link or a mail into a single address string and starts the opener program with it as a
 * child process. Both public calls end in Spawn, which first collects children that have finished,
 * then checks the address and starts a new one. Process ids stay in running_ until Reap has
 * collected them, because a finished child remains in the process table until its parent waits for
 * it.
 */
#include "platform/services/SpawnLinkOpener.h"

#include <spdlog/spdlog.h>

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace eng {

std::string UrlEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so the string does not grow again while it is
    // filled.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Where char is signed, bytes above 127 would be negative and give a wrong table index. As
        // unsigned, the UTF-8 bytes C3 A9 become "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

std::string MailtoUrl(const std::string& to, const std::string& subject, const std::string& body) {
    // The address keeps its "@"; anything that could start another header is encoded.
    std::string url = "mailto:" + UrlEncode(to);
    // Only the first encoded "@" is turned back; further ones stay as "%40".
    const auto at = url.find("%40");
    if (at != std::string::npos) url.replace(at, 3, "@");
    // The first part present takes '?' and a second takes '&'. To "a@b" with subject "Hi" and body
    // "A&B" this gives "mailto:a@b?subject=Hi&body=A%26B"; without a subject the body follows the
    // '?'.
    char sep = '?';
    if (!subject.empty()) {
        url += sep + std::string("subject=") + UrlEncode(subject);
        sep = '&';
    }
    if (!body.empty()) url += sep + std::string("body=") + UrlEncode(body);
    return url;
}

SpawnLinkOpener::SpawnLinkOpener(std::string program) : program_(std::move(program)) {}

SpawnLinkOpener::~SpawnLinkOpener() {
    Reap();
}

void SpawnLinkOpener::OpenUrl(const std::string& url) {
    Spawn(url);
}

void SpawnLinkOpener::OpenMail(const std::string& to, const std::string& subject, const std::string& body) {
    Spawn(MailtoUrl(to, subject, body));
}

void SpawnLinkOpener::Spawn(const std::string& address) {
    Reap();
    lastStarted_ = false;
    // An address that begins with '-' would read as an option of the opener.
    if (address.empty() || address.front() == '-') {
        spdlog::warn("Open link: refused '{}'", address);
        return;
    }
    // The argument vector takes pointers to non-const characters, hence the writable copies, each
    // ended with its own null.
    std::vector<char> program(program_.begin(), program_.end());
    program.push_back('\0');
    std::vector<char> argument(address.begin(), address.end());
    argument.push_back('\0');
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = program_.find('/') == std::string::npos
                          ? posix_spawnp(&pid, program.data(), nullptr, nullptr, argv, environ)
                          : posix_spawn(&pid, program.data(), nullptr, nullptr, argv, environ);
    // The spawn functions return the error number itself and do not report through errno.
    if (error != 0) {
        spdlog::warn("Open link: cannot start {} ({}); the link was {}", program_, std::strerror(error),
                     address);
        return;
    }
    running_.push_back(pid);
    // Says only that the process was started. A failure inside the opener shows up later, when
    // Reap reads its exit code.
    lastStarted_ = true;
    spdlog::info("Open link: {} {}", program_, address);
}

void SpawnLinkOpener::Reap() {
    std::erase_if(running_, [this](pid_t pid) {
        int status = 0;
        // WNOHANG makes the call return 0 for a child still running, which stays in the list. A
        // collected child is dropped, and so is one for which waitpid reports an error, since
        // there is nothing left to wait for.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == 0) return false;
        if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            spdlog::warn("Open link: {} ended with code {}", program_, WEXITSTATUS(status));
        return true;
    });
}

}  // namespace eng
