#pragma once
// skyrally-server: the online services of the game for many players, over HTTP/JSON (the wire
// protocol is in platform/services/ServerProtocol.h). A process keeps nothing between requests
// but its database connections, caches of facts that never change and the documents it stored
// last, which a write only starts from (its compare-and-set finds them stale when another process
// wrote since): several processes can serve one PostgreSQL database behind a load balancer.

#include <cstdint>
#include <memory>
#include <string>

namespace srv {

struct ServerOptions {
    /// HOST:PORT; port 0 picks a free one (printed at start).
    std::string listen = "127.0.0.1:8787";
    /// "sqlite:PATH" or "postgresql://...".
    std::string db = "sqlite:skyrally-server.db";
    /// JSON object of remote setting values served to every player; re-read when it changes.
    std::string remoteSettingsFile;
    /// Threads that serve every connection and run the requests (0: as many as database connections).
    int threads = 0;
    /// Database connections (0: 16; for SQLite, readers beside its one writer).
    int dbPool = 0;
    std::int64_t leaderboardCapacity = 1000;
};

class ServerApp {
public:
    /// Opens and migrates the database and binds the address; throws std::runtime_error when
    /// either fails.
    explicit ServerApp(const ServerOptions& options);
    ~ServerApp();
    ServerApp(const ServerApp&) = delete;
    ServerApp& operator=(const ServerApp&) = delete;

    /// The bound port.
    int Port() const;
    /// Serves until Stop(); answers false when the server failed.
    bool Run();
    /// Safe from any thread.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace srv
