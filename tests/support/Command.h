#pragma once
// Runs the real `skyrally` command as a child process, the way a player or an attacker would:
//
//   test::Command run({"--headless", "--matches", "1", "--no-data"});
//   run.Start();                    // or run.Run() to wait for it
//   const test::CommandResult r = run.Wait();
//   EXPECT_EQ(r.code, 0) << r.err;
//   EXPECT_TRUE(r.SanitizerSilent()) << r.err;
//
// The binary is the one CMake built (SKYRALLY_BIN), or $SKYRALLY_TEST_BINARY to try another. Its standard
// output and error go to files in a private folder, so a chatty child never blocks on a full pipe. The child
// gets sanitizer options that turn any report into a failing exit, whatever the caller's environment says,
// and a HOME of its own, so no run ever touches the user's data. `unprivileged` runs it as "nobody" when the
// tests run as root, for checks of read-only files that root would simply write.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

#ifndef SKYRALLY_BIN
#error "SKYRALLY_BIN must name the skyrally binary"
#endif

namespace test {

struct CommandResult {
    /// The exit code, or 128 + the signal when the child was killed (an abort is 134).
    int code = -1;
    bool signaled = false;
    std::string out;
    std::string err;

    /// No AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report on standard error.
    bool SanitizerSilent() const {
        for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehavior"})
            if (err.find(mark) != std::string::npos) return false;
        return true;
    }
    /// How many times `text` occurs on standard error.
    int CountInErr(const std::string& text) const {
        int n = 0;
        for (auto at = err.find(text); at != std::string::npos; at = err.find(text, at + text.size())) ++n;
        return n;
    }
};

/// The uid and gid of "nobody", for running a child without root's power over file modes.
inline bool NobodyIds(uid_t& uid, gid_t& gid) {
    const passwd* pw = ::getpwnam("nobody");
    if (!pw) return false;
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    return true;
}

class Command {
public:
    explicit Command(std::vector<std::string> args) : args_(std::move(args)) {
        std::filesystem::create_directories(io_.Path() / "home");
        std::filesystem::create_directories(io_.Path() / "tmp");
        // Readable and writable for an unprivileged child too.
        std::filesystem::permissions(io_.Path(), std::filesystem::perms::all);
        std::filesystem::permissions(io_.Path() / "home", std::filesystem::perms::all);
        std::filesystem::permissions(io_.Path() / "tmp", std::filesystem::perms::all);
    }
    ~Command() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    /// Environment for the child; replaces the private HOME and TMPDIR when it names them.
    Command& Env(const std::string& name, const std::string& value) {
        env_[name] = value;
        return *this;
    }
    Command& Unprivileged(bool value = true) {
        unprivileged_ = value;
        return *this;
    }
    /// The child's own temporary folder (TMPDIR, unless Env gives another).
    std::filesystem::path TempFolder() const { return io_.Path() / "tmp"; }

    void Start() {
        const std::string outFile = (io_.Path() / "out").string();
        const std::string errFile = (io_.Path() / "err").string();
        std::map<std::string, std::string> env;
        env["HOME"] = (io_.Path() / "home").string();
        env["TMPDIR"] = TempFolder().string();
        env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=1";
        env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1";
        for (const auto& [name, value] : env_) env[name] = value;
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (!env.count(name) && name != "XDG_DATA_HOME") envText.push_back(entry);
        }
        for (const auto& [name, value] : env) envText.push_back(name + "=" + value);

        const char* other = std::getenv("SKYRALLY_TEST_BINARY");
        std::string binary = other && *other ? other : SKYRALLY_BIN;
        std::vector<char*> argv;
        argv.push_back(binary.data());
        for (auto& a : args_) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);

        uid_t uid = 0;
        gid_t gid = 0;
        const bool drop = unprivileged_ && ::geteuid() == 0 && NobodyIds(uid, gid);
        pid_ = ::fork();
        if (pid_ != 0) return;
        // The child: only async-signal-safe calls from here on, then exec.
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(121);
        ::execve(binary.c_str(), argv.data(), envp.data());
        ::_exit(122);
    }

    pid_t Pid() const { return pid_; }

    /// Standard output so far (the child may still be writing).
    std::string OutSoFar() const { return Read(io_.Path() / "out"); }

    void Kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }

    /// Waits for the child (killing it after `limit`, a guard against hangs, not a measurement).
    CommandResult Wait(std::chrono::seconds limit = std::chrono::seconds(240)) {
        CommandResult r;
        if (pid_ <= 0) return r;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                r.err = "(the command was still running after " + std::to_string(limit.count()) +
                        " s and was killed)\n";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        r.signaled = WIFSIGNALED(status);
        r.code = r.signaled ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        r.out = Read(io_.Path() / "out");
        r.err += Read(io_.Path() / "err");
        return r;
    }

    CommandResult Run() {
        Start();
        return Wait();
    }

private:
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::vector<std::string> args_;
    std::map<std::string, std::string> env_;
    bool unprivileged_ = false;
    TempDir io_;
    pid_t pid_ = -1;
};

}  // namespace test
