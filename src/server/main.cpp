// The skyrally-server command.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "server/ServerApp.h"

#ifndef SKYRALLY_VERSION
#error "SKYRALLY_VERSION comes from the project version in CMakeLists.txt"
#endif

int main(int argc, char** argv) {
    srv::ServerOptions o;
    std::string logLevel = "info";
    CLI::App app{"skyrally-server: the online services of Skyrally for many players"};
    app.add_option("--listen", o.listen, "HOST:PORT to serve on (port 0: any free port)")
        ->capture_default_str();
    app.add_option("--db", o.db, "sqlite:PATH, or postgresql://USER@HOST:PORT/DB for a shared PostgreSQL")
        ->capture_default_str();
    app.add_option("--remote-settings", o.remoteSettingsFile,
                   "JSON object of remote setting values for every player (re-read when it changes)");
    app.add_option(
           "--threads", o.threads,
           "threads that serve all connections and run the requests (0: as many as database connections)")
        ->capture_default_str();
    app.add_option("--db-pool", o.dbPool,
                   "database connections (default 16; SQLite: readers beside its one writer)");
    // A value outside the range fails during parsing, before any server exists.
    app.add_option("--leaderboard-capacity", o.leaderboardCapacity, "entries the leaderboard holds")
        ->capture_default_str()
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1000000}));
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")->capture_default_str();
    app.set_version_flag("--version", std::string("skyrally-server ") + SKYRALLY_VERSION);
    // Returns from main on a bad option, and also after --help or --version, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);
    // Standard output carries only the "listening" line, for scripts that start the server.
    spdlog::set_default_logger(spdlog::stderr_color_mt("skyrally-server"));
    spdlog::set_level(spdlog::level::from_str(logLevel));

    // SIGINT and SIGTERM stop the server cleanly; they are taken by one thread that waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before ServerApp is built: threads inherit the mask of the thread that creates
    // them, and one with these signals unblocked could take the signal and end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<srv::ServerApp> server;
    try {
        server = std::make_unique<srv::ServerApp>(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyrally-server: %s\n", e.what());
        return 1;
    }
    // Cuts at the last colon, so an IPv6 host keeps its own: "[::1]:0" gives "[::1]". The port
    // comes from the server, since the option may have said 0.
    std::string host = o.listen.substr(0, o.listen.rfind(':'));
    std::printf("skyrally-server listening on http://%s:%d\n", host.c_str(), server->Port());
    // Output to a pipe is buffered, and a script waiting for this line would otherwise not see it
    // while the server runs.
    std::fflush(stdout);

    // Holds `server` and `stopSignals` by reference, so both must live until the join.
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (signal != 0) spdlog::info("Stopping on signal {}", signal);
        server->Stop();
    });
    const bool ok = server->Run();
    // Run ended by itself (not by a signal): wake the waiter.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The SIGTERM is blocked in the waiter too, so it only ends sigwait; if a signal had already
    // woken the waiter, it changes nothing.
    waiter.join();
    // Only after the join, as the waiter may still be inside Stop().
    server.reset();
    return ok ? 0 : 1;
}
