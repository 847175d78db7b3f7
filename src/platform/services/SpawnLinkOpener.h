#pragma once
// Opens links and new mails with the desktop's opener (xdg-open), started as its own process with
// an argument vector: the address is one argument, never part of a command line a shell reads, so
// nothing in it (a player's name in a mail subject) can run anything. A missing or failing opener
// is logged; the game goes on.

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/services/SmallServices.h"

namespace eng {

/// `text` with every byte other than the unreserved ones (letters, digits, "-._~") written as %XX,
/// so a space is "%20" and "&", "?", "=" and "#" cannot end the value they stand in.
std::string UrlEncode(std::string_view text);
/// "mailto:<to>?subject=<encoded>&body=<encoded>" (each part only when not empty).
std::string MailtoUrl(const std::string& to, const std::string& subject, const std::string& body);

class SpawnLinkOpener final : public LinkOpener {
public:
    /// `program`: found on the PATH unless it holds a '/'.
    explicit SpawnLinkOpener(std::string program = "xdg-open");
    ~SpawnLinkOpener() override;
    SpawnLinkOpener(const SpawnLinkOpener&) = delete;
    SpawnLinkOpener& operator=(const SpawnLinkOpener&) = delete;

    void OpenUrl(const std::string& url) override;
    void OpenMail(const std::string& to, const std::string& subject, const std::string& body) override;

    /// Whether the last request started the opener.
    bool LastStarted() const { return lastStarted_; }

private:
    void Spawn(const std::string& address);
    /// Collects openers that have finished, without waiting for the others.
    void Reap();

    std::string program_;
    std::vector<pid_t> running_;
    bool lastStarted_ = false;
};

}  // namespace eng
