#pragma once
// A real skyrally-server process for tests, on a free port of 127.0.0.1, over SQLite in a
// temporary folder or over a fresh database of the PostgreSQL that scripts/test starts
// (SKYRALLY_TEST_POSTGRES names its maintenance database; without it the PostgreSQL cases skip).
// Plus a small synchronous client for the wire protocol.

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace test {

using Json = nlohmann::json;

/// One database for one test: made at construction, dropped at destruction.
class TestDatabase {
public:
    /// "sqlite" or "postgresql". Unavailable() tells when the second cannot be had.
    explicit TestDatabase(const std::string& backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool Unavailable() const { return url_.empty(); }
    const std::string& Url() const { return url_; }

private:
    TempDir dir_;
    std::string url_;
    std::string adminUrl_;
    std::string name_;
};

class ServerProcess {
public:
    ServerProcess(std::string dbUrl, std::vector<std::string> extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Starts the process and waits for its "listening" line; false when it did not come.
    bool Start();
    /// SIGTERM and wait.
    void Stop();
    /// SIGKILL and wait: no chance to finish anything.
    void Kill();
    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool Running() const { return pid_ > 0; }

private:
    std::string dbUrl_;
    std::vector<std::string> extraArgs_;
    int pid_ = -1;
    int port_ = 0;
};

struct Reply {
    int status = 0;
    Json body;
};

struct Player {
    std::string id;
    std::string token;
};

/// Blocking calls to one server, one connection per client object.
class Api {
public:
    explicit Api(int port);
    Reply Post(const std::string& route, const Json& body, const std::string& token = {});
    Reply PostRaw(const std::string& route, const std::string& body, const std::string& token = {});
    Reply Get(const std::string& route, const std::string& token = {});
    Player SignUp();

    // Short forms of the routes, with the player's token.
    Reply DocSet(const Player& p, const std::string& path, const Json& fields, bool merge = false);
    Reply DocUpdate(const Player& p, const std::string& path, const Json& fields);
    Reply DocGet(const Player& p, const std::string& path);
    Reply DocAdd(const Player& p, const std::string& path, const Json& fields);
    Reply DocList(const Player& p, const std::string& path);
    Reply DocQuery(const Player& p, const std::string& path, const std::string& field, const Json& equals);
    Reply RtSet(const Player& p, const std::string& path, const Json& value);
    Reply RtGet(const Player& p, const std::string& path);
    Reply RtCommit(const Player& p, const Json& body);

private:
    httplib::Client client_;
};

/// A "users" document with these results.
Json UserDoc(const std::string& name, int wins, int draws, int loses);
/// A leaderboard entry with these results.
Json Entry(const std::string& name, int wins, int draws, int loses);

/// Parameterised over the backend: every case runs on SQLite and on PostgreSQL.
class ServerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Starts (or restarts) the server with these extra options.
    void StartServer(std::vector<std::string> extraArgs = {});

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<Api> api_;
};

std::string BackendName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace test
