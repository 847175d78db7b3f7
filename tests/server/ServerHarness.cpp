/*
 * Runs a real server for tests: it makes a throwaway database, forks the server on it and talks to
 * it over HTTP. The database's URL goes to the server's command line, the port comes back through
 * a pipe on the server's standard output, and the client connects to that port. The fixture ties
 * these together in that order and takes them apart in reverse, since the client depends on the
 * process and the process on the database. Failed requests and unreadable bodies come back as
 * plain values, so tests can check them like other replies.
 */
#include "server/ServerHarness.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <pqxx/pqxx>
#include <random>
#include <thread>

namespace test {
namespace {

// Lower-case letters, digits and underscores can stand unquoted in SQL, which CREATE and DROP
// DATABASE rely on. The result has 14 + 12 = 26 characters.
std::string RandomName() {
    std::random_device device;
    std::mt19937_64 gen((std::uint64_t{device()} << 32) ^ device());
    static constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s = "skyrally_test_";
    // The -1 leaves out the terminating NUL, so the index runs from 0 to 35.
    for (int i = 0; i < 12; ++i) s += ALPHABET[gen() % (sizeof(ALPHABET) - 1)];
    return s;
}

/// The admin URL with its database name replaced.
std::string WithDatabase(const std::string& url, const std::string& db) {
    const auto scheme = url.find("://");
    const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const auto query = url.find('?');
    std::string base = slash == std::string::npos ? url : url.substr(0, slash);
    std::string rest = query == std::string::npos ? "" : url.substr(query);
    return base + "/" + db + rest;
}

}  // namespace

// An empty url_ afterwards means unavailable; an empty name_ means there is nothing to drop.
TestDatabase::TestDatabase(const std::string& backend) {
    if (backend == "sqlite") {
        url_ = "sqlite:" + (dir_.Path() / "server.db").string();
        return;
    }
    const char* admin = std::getenv("SKYRALLY_TEST_POSTGRES");
    if (!admin || !*admin) return;
    adminUrl_ = admin;
    name_ = RandomName();
    pqxx::connection conn(adminUrl_);
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence nontransaction.
    pqxx::nontransaction txn(conn);
    txn.exec("CREATE DATABASE " + name_);
    url_ = WithDatabase(adminUrl_, name_);
}

TestDatabase::~TestDatabase() {
    if (name_.empty()) return;
    // An exception leaving a destructor would end the whole test program, so a failed drop becomes
    // a test failure instead.
    try {
        pqxx::connection conn(adminUrl_);
        pqxx::nontransaction txn(conn);
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail.
        txn.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot drop the test database: " << e.what();
    }
}

// --- process ---------------------------------------------------------------------------------

ServerProcess::ServerProcess(std::string dbUrl, std::vector<std::string> extraArgs)
    : dbUrl_(std::move(dbUrl)), extraArgs_(std::move(extraArgs)) {}

ServerProcess::~ServerProcess() {
    Stop();
}

// If fork fails, pid_ is -1, the read meets end of file at once, Kill() does nothing and the
// result is false.
bool ServerProcess::Start() {
    int out[2];
    if (::pipe(out) != 0) return false;
    // Port 0 lets the system choose a free port, so servers can run side by side.
    std::vector<std::string> args = {SKYRALLY_SERVER_EXE, "--listen", "127.0.0.1:0", "--db", dbUrl_,
                                     "--db-pool",         "8",        "--log-level", "warn"};
    args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // The pointers lead into the strings of args, which must outlive execv; the list ends with
        // a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The first line names the port; give the server 20 s (a fresh PostgreSQL database is slow).
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // The short wait lets the loop check its deadline even while the server stays silent.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        // Zero is end of file: the child has exited, for example with 127 after a failed execv.
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const auto colon = line.rfind(':');
    if (line.find("listening") == std::string::npos || colon == std::string::npos) {
        Kill();
        return false;
    }
    // atoi stops at the first character that is no digit, so ":40123" and a newline give 40123.
    port_ = std::atoi(line.c_str() + colon + 1);
    return port_ > 0;
}

// waitpid has no time limit and also reaps the child. Setting pid_ to -1 makes a later Stop() or
// Kill() do nothing.
void ServerProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

void ServerProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

// --- client ----------------------------------------------------------------------------------

Api::Api(int port) : client_("127.0.0.1", port) {
    client_.set_connection_timeout(5, 0);
    client_.set_read_timeout(20, 0);
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
}

namespace {
// No response gives status 0. A body that is not JSON gives null, as parse is told not to throw.
Reply ToReply(const httplib::Result& r) {
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.body = Json::parse(r->body, nullptr, false);
    if (out.body.is_discarded()) out.body = Json();
    return out;
}
// An empty token sends no header at all, which is how tests make an unauthenticated call.
httplib::Headers Auth(const std::string& token) {
    if (token.empty()) return {};
    return {{"Authorization", "Bearer " + token}};
}
}  // namespace

Reply Api::PostRaw(const std::string& route, const std::string& body, const std::string& token) {
    return ToReply(client_.Post(route.c_str(), Auth(token), body, "application/json"));
}

Reply Api::Post(const std::string& route, const Json& body, const std::string& token) {
    return PostRaw(route, body.dump(), token);
}

Reply Api::Get(const std::string& route, const std::string& token) {
    return ToReply(client_.Get(route.c_str(), Auth(token)));
}

Player Api::SignUp() {
    const Reply r = Post("/v1/auth/signup", Json::object());
    Player p;
    if (r.status == 200) {
        p.id = r.body.value("userId", "");
        p.token = r.body.value("token", "");
    }
    return p;
}

Reply Api::DocSet(const Player& p, const std::string& path, const Json& fields, bool merge) {
    return Post("/v1/doc/set", {{"path", path}, {"fields", fields}, {"merge", merge}}, p.token);
}
Reply Api::DocUpdate(const Player& p, const std::string& path, const Json& fields) {
    return Post("/v1/doc/update", {{"path", path}, {"fields", fields}}, p.token);
}
Reply Api::DocGet(const Player& p, const std::string& path) {
    return Post("/v1/doc/get", {{"path", path}}, p.token);
}
Reply Api::DocAdd(const Player& p, const std::string& path, const Json& fields) {
    return Post("/v1/doc/add", {{"path", path}, {"fields", fields}}, p.token);
}
Reply Api::DocList(const Player& p, const std::string& path) {
    return Post("/v1/doc/list", {{"path", path}}, p.token);
}
Reply Api::DocQuery(const Player& p, const std::string& path, const std::string& field, const Json& equals) {
    return Post("/v1/doc/query", {{"path", path}, {"field", field}, {"equals", equals}}, p.token);
}
Reply Api::RtSet(const Player& p, const std::string& path, const Json& value) {
    return Post("/v1/rt/set", {{"path", path}, {"value", value}}, p.token);
}
Reply Api::RtGet(const Player& p, const std::string& path) {
    return Post("/v1/rt/get", {{"path", path}}, p.token);
}
Reply Api::RtCommit(const Player& p, const Json& body) {
    return Post("/v1/rt/commit", body, p.token);
}

Json UserDoc(const std::string& name, int wins, int draws, int loses) {
    return {{"username", name},
            {"coins", 10},
            {"statistics", {{"wins", wins}, {"draws", draws}, {"loses", loses}}}};
}

Json Entry(const std::string& name, int wins, int draws, int loses) {
    return {
        {"username", name}, {"user_character", "1-1"}, {"wins", wins}, {"draws", draws}, {"loses", loses}};
}

// --- fixture ---------------------------------------------------------------------------------

void ServerTest::SetUp() {
    // GTEST_SKIP returns from this function alone; a derived SetUp has to ask IsSkipped() before
    // it goes on.
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (db_->Unavailable()) GTEST_SKIP() << "PostgreSQL is not available here (scripts/test starts one)";
}

void ServerTest::StartServer(std::vector<std::string> extraArgs) {
    // The old client goes first. Assigning server_ then stops the old process before the new one
    // starts, on the same database, so stored data carries over.
    api_.reset();
    server_ = std::make_unique<ServerProcess>(db_->Url(), std::move(extraArgs));
    ASSERT_TRUE(server_->Start()) << "skyrally-server did not start";
    api_ = std::make_unique<Api>(server_->Port());
}

// The server must be gone before its database is dropped.
void ServerTest::TearDown() {
    api_.reset();
    server_.reset();
    db_.reset();
}

// Test names may hold only letters and digits here, so the names are spelled without punctuation.
std::string BackendName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param == "sqlite" ? "SQLite" : "PostgreSQL";
}

}  // namespace test
