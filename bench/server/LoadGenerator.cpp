// skyrally-loadgen: N simulated players against a running skyrally-server for a bounded time.
//
// Each player signs up, writes its profile, joins a league table and then plays
// matches until the time is up: profile writes, the match result in its "users" document and its
// table entry, the game's leaderboard transaction (retried on conflicts), a read of its
// table, and now and then a write the server must refuse. At the end it reports requests per
// second and latency percentiles, and checks that nothing was lost: every player on the board
// with its last committed results, every table holding exactly the players that joined it, and
// no refused write stored. Exit status 1 when a check fails.
//
// The players run as coroutines on a few event-loop threads (--threads), each with its own
// keep-alive connection: a thread per player made the generator itself a large part of what the
// machine did, and its threads' wake-ups part of the latencies it measured.
//
// Only for local servers: it refuses any address but the loopback.
#include <httplib.h>
#include <sys/resource.h>
#include <CLI/CLI.hpp>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int LEAGUE_PLAYERS_COUNT = 50;
constexpr int MAX_TX_ATTEMPTS = 50;
constexpr std::int64_t REFUSED_SENTINEL = 777777;

struct Options {
    std::string host = "127.0.0.1";
    int port = 8787;
    int players = 50;
    double seconds = 20;
    std::size_t capacity = 1000;
    std::string season;
    int badEvery = 10;
    int threads = 4;
    bool byRoute = false;
};

struct Stats {
    int wins = 0, draws = 0, loses = 0;
    int Points() const { return 3 * wins + draws; }
};

struct PlayerResult {
    std::string id;
    std::string token;
    std::string tableId;
    Stats played;   // results written to its documents (acknowledged)
    Stats onBoard;  // results of its last committed leaderboard transaction
    bool everCommitted = false;
    std::vector<double> latenciesMs;
    /// With --by-route: the latencies again, by route.
    std::map<std::string, std::vector<double>> routeLatenciesMs;
    std::map<int, int> statuses;
    int conflicts = 0;
    int unexpected = 0;  // answers that were not what the player expected
    int refusedAsExpected = 0;
    bool setupFailed = false;
};

/// A player's connection: one request at a time, as the game makes them, on the event loop of
/// the thread that runs the player.
class Client {
public:
    Client(const net::any_io_executor& executor, const Options& o, PlayerResult& r)
        : stream_(executor),
          endpoint_(net::ip::make_address(o.host == "localhost" ? "127.0.0.1" : o.host),
                    static_cast<unsigned short>(o.port)),
          host_(o.host + ":" + std::to_string(o.port)),
          byRoute_(o.byRoute),
          r_(r) {
        // A whole answer (the leaderboard, a table) in one read: an empty buffer reads 512 bytes
        // at a time at first, each read a turn of the loop behind the thread's other players.
        buffer_.reserve(64u << 10);
    }

    /// One request; `timed` false for the set-up, which is not measured.
    /// Its arguments are copies: the caller's temporaries are not to be trusted across a suspension.
    net::awaitable<Json> Call(std::string route, Json body, int& status, bool timed = true) {
        co_return Parse(co_await Exchange(std::move(route), body.dump(), status, timed));
    }
    net::awaitable<Json> Call(std::string route, Json body, bool timed = true) {
        int status = 0;
        Json out = Parse(co_await Exchange(std::move(route), body.dump(), status, timed));
        if (status != 200) ++r_.unexpected;
        co_return out;
    }
    /// A timed request whose answer is read but not looked at: not worth parsing.
    net::awaitable<void> Send(std::string route, Json body) {
        int status = 0;
        co_await Exchange(std::move(route), body.dump(), status, true);
        if (status != 200) ++r_.unexpected;
    }
    /// A timed request of JSON text whose answer's text the caller looks into itself ("" when
    /// the server could not be reached).
    net::awaitable<std::string> CallText(std::string route, std::string body, int& status) {
        co_return co_await Exchange(std::move(route), std::move(body), status, true);
    }

private:
    static Json Parse(const std::string& text) {
        Json parsed = Json::parse(text, nullptr, false);
        return parsed.is_discarded() ? Json() : parsed;
    }

    net::awaitable<std::string> Exchange(std::string route, std::string body, int& status, bool timed) {
        http::request<http::string_body> req{http::verb::post, route, 11};
        req.set(http::field::host, host_);
        if (!r_.token.empty()) req.set(http::field::authorization, "Bearer " + r_.token);
        req.set(http::field::content_type, "application/json");
        req.keep_alive(true);
        req.body() = std::move(body);
        req.prepare_payload();
        http::response<http::string_body> res;
        beast::error_code ec;
        const auto start = Clock::now();
        if (!connected_) {
            stream_.expires_after(std::chrono::seconds(10));
            co_await stream_.async_connect(endpoint_, net::redirect_error(net::use_awaitable, ec));
            if (!ec) stream_.socket().set_option(tcp::no_delay(true), ec);
            connected_ = !ec;
        }
        if (!ec) {
            stream_.expires_after(std::chrono::seconds(30));
            co_await http::async_write(stream_, req, net::redirect_error(net::use_awaitable, ec));
        }
        if (!ec)
            co_await http::async_read(stream_, buffer_, res, net::redirect_error(net::use_awaitable, ec));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (ec || !res.keep_alive()) Disconnect();
        status = ec ? 0 : static_cast<int>(res.result_int());
        if (timed) {
            r_.latenciesMs.push_back(ms);
            if (byRoute_) r_.routeLatenciesMs[route].push_back(ms);
            ++r_.statuses[status];
        }
        if (ec) co_return std::string();
        co_return std::move(res.body());
    }
    void Disconnect() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
        buffer_.clear();
        connected_ = false;
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    tcp::endpoint endpoint_;
    std::string host_;
    bool byRoute_;
    PlayerResult& r_;
    bool connected_ = false;
};

/// The end-of-run checks' client: plain blocking calls.
class CheckClient {
public:
    CheckClient(const Options& o, PlayerResult& r) : http_(o.host, o.port), r_(r) {
        http_.set_keep_alive(true);
        http_.set_tcp_nodelay(true);
        http_.set_connection_timeout(10, 0);
        http_.set_read_timeout(30, 0);
        http_.set_write_timeout(30, 0);
    }

    /// One request; `timed` false for the set-up and the checks, which are not measured.
    Json Call(const std::string& route, const Json& body, int& status, bool timed = true) {
        httplib::Headers headers;
        if (!r_.token.empty()) headers.emplace("Authorization", "Bearer " + r_.token);
        const auto start = Clock::now();
        auto res = http_.Post(route.c_str(), headers, body.dump(), "application/json");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        status = res ? res->status : 0;
        if (timed) {
            r_.latenciesMs.push_back(ms);
            ++r_.statuses[status];
        }
        if (!res) return Json();
        Json parsed = Json::parse(res->body, nullptr, false);
        return parsed.is_discarded() ? Json() : parsed;
    }
    Json Call(const std::string& route, const Json& body, bool timed = true) {
        int status = 0;
        Json out = Call(route, body, status, timed);
        if (status != 200) ++r_.unexpected;
        return out;
    }

private:
    httplib::Client http_;
    PlayerResult& r_;
};

Json LeagueEntry(const PlayerResult& p, const std::string& season, const std::string& name) {
    return {{"id", p.id},           {"seasonId", season},   {"leagueId", "league12"},
            {"tableId", p.tableId}, {"name", name},         {"wins", 0},
            {"draws", 0},           {"loses", 0},           {"goalDifference", 0},
            {"bonusPoints", 0},     {"characterId", "1-1"}, {"leagueWinner", ""}};
}

/// One player at a time joins a table (as a mutex did when each player had its thread); the
/// others wait on the event loop. Released when it goes out of scope.
class JoinTurn {
public:
    explicit JoinTurn(const net::any_io_executor& executor) : timer_(executor) {}
    ~JoinTurn() { unlock(); }
    JoinTurn(const JoinTurn&) = delete;
    JoinTurn& operator=(const JoinTurn&) = delete;

    net::awaitable<void> Take() {
        while (taken_.exchange(true)) {
            timer_.expires_after(std::chrono::microseconds(200));
            co_await timer_.async_wait(net::use_awaitable);
        }
        held_ = true;
    }
    void unlock() {
        if (held_) taken_ = false;
        held_ = false;
    }

private:
    static inline std::atomic<bool> taken_{false};
    net::steady_timer timer_;
    bool held_ = false;
};

/// The end of the JSON value that starts at `i` of `text` (the server's text: well-formed).
std::size_t SkipValue(std::string_view text, std::size_t i) {
    int depth = 0;
    bool inString = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (depth == 0) return i + 1;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return i;  // the end of the object around a number or literal
            if (--depth == 0) return i + 1;
        } else if (depth == 0 && c == ',') {
            return i;
        }
    }
    return i;
}

/// Calls `member(key, value text)` for each member of the JSON object whose text is `object`
/// (nothing when it is not an object), without building a value of it.
template <typename F>
void ForEachMember(std::string_view object, F&& member) {
    auto blank = [&](std::size_t& i) {
        while (i < object.size() &&
               (object[i] == ' ' || object[i] == '\n' || object[i] == '\t' || object[i] == '\r'))
            ++i;
    };
    std::size_t i = 0;
    blank(i);
    if (i >= object.size() || object[i] != '{') return;
    for (++i;;) {
        blank(i);
        if (i >= object.size() || object[i] != '"') return;
        const std::size_t keyStart = ++i;
        while (i < object.size() && object[i] != '"') i += object[i] == '\\' ? 2 : 1;
        const std::string_view key = object.substr(keyStart, i - keyStart);
        ++i;
        blank(i);
        if (i >= object.size() || object[i] != ':') return;
        ++i;
        blank(i);
        const std::size_t valueStart = i;
        i = SkipValue(object, i);
        member(key, object.substr(valueStart, i - valueStart));
        blank(i);
        if (i >= object.size() || object[i] != ',') return;
        ++i;
    }
}

/// The fewest points on a board and whose entry has them.
std::pair<std::string, int> Weakest(const Json& board) {
    std::string weakest;
    int fewest = 0;
    for (auto it = board.begin(); it != board.end(); ++it) {
        const int pts = 3 * it.value().value("wins", 0) + it.value().value("draws", 0);
        if (weakest.empty() || pts < fewest) {
            weakest = it.key();
            fewest = pts;
        }
    }
    return {weakest, fewest};
}

/// The game's leaderboard update after a match; answers whether it committed. The board's
/// answers are looked into as text, as far as the game looks at them, and parsed whole only when
/// the board is full: a board of hundreds of entries, read and answered twice a match for every
/// player, took most of the generator's CPU as JSON values. (GCC 12 cannot keep a braced JSON list
/// with string literals across a co_await, so each request body is built in a statement of its own
/// before it is sent.)
net::awaitable<bool> UpdateLeaderboard(Client& c, PlayerResult& p, const std::string& name,
                                       std::size_t capacity) {
    const int points = p.played.Points();
    const Json topQuery = {{"path", "last_top_score"}};
    const Json top = co_await c.Call("/v1/rt/get", topQuery);
    if (top["value"].is_number_integer() && points < top["value"].get<int>()) co_return false;
    const std::string ownKey = Json(p.id).dump();
    for (int attempt = 0; attempt < MAX_TX_ATTEMPTS; ++attempt) {
        int status = 0;
        const std::string read = co_await c.CallText("/v1/rt/get", R"({"path":"leaderboard"})", status);
        if (status != 200) ++p.unexpected;
        std::string_view board, versions;
        bool isObject = false;
        ForEachMember(read, [&](std::string_view key, std::string_view value) {
            isObject = true;
            if (key == "value") board = value;
            if (key == "versions") versions = value;
        });
        if (!isObject) co_return false;
        std::size_t entries = 0;
        bool own = false;
        ForEachMember(board, [&](std::string_view key, std::string_view) {
            ++entries;
            own = own || key == p.id;
        });
        std::string remove = "[]";
        if (entries >= capacity && !own) {
            const auto [weakest, fewest] = Weakest(Json::parse(board));
            if (points < fewest) co_return false;
            remove = Json::array({weakest}).dump();
        }
        const Json entry = {{"username", name},
                            {"user_character", "1-1"},
                            {"wins", p.played.wins},
                            {"draws", p.played.draws},
                            {"loses", p.played.loses}};
        std::string commit = R"({"path":"leaderboard","set":{)";
        commit += ownKey;
        commit += ':';
        commit += entry.dump();
        commit += R"(},"remove":)";
        commit += remove;
        commit += R"(,"versions":)";
        commit += versions.empty() ? std::string_view("null") : versions;
        commit += R"(,"children":)";
        commit += std::to_string(entries);
        commit += '}';
        const std::string committed = co_await c.CallText("/v1/rt/commit", std::move(commit), status);
        if (status == 409) {
            ++p.conflicts;
            continue;
        }
        if (status != 200) {
            ++p.unexpected;
            co_return false;
        }
        p.onBoard = p.played;
        p.everCommitted = true;
        std::string_view now;
        ForEachMember(committed, [&](std::string_view key, std::string_view value) {
            if (key == "value") now = value;
        });
        std::size_t nowEntries = 0;
        ForEachMember(now, [&](std::string_view, std::string_view) { ++nowEntries; });
        if (nowEntries >= capacity) {
            const int fewest = Weakest(Json::parse(now)).second;
            int s = 0;
            const Json topScore = {{"path", "last_top_score"}, {"value", fewest}};
            co_await c.Call("/v1/rt/set", topScore, s);  // 403 when stale: fine
        }
        co_return true;
    }
    co_return false;
}

/// Sets up, waits for `go` (every player set up), then plays until `deadline` (read after go).
net::awaitable<void> RunPlayer(const Options& o, int index, PlayerResult& p, std::atomic<int>& ready,
                               const std::atomic<bool>& go, const Clock::time_point& deadlineRef) {
    const auto executor = co_await net::this_coro::executor;
    Client c(executor, o, p);
    std::mt19937 rng(static_cast<unsigned>(index) * 7919u + 17u);
    const std::string name = "Bench" + std::to_string(index);
    const std::string tables = "league/" + o.season + "/league12";
    // Set-up (not measured): account, profile, league join.
    const Json account = co_await c.Call("/v1/auth/signup", Json::object(), false);
    p.id = account.value("userId", "");
    p.token = account.value("token", "");
    const std::string users = "users/" + p.id;
    Json profile = {{"id", p.id},
                    {"username", name},
                    {"coins", 100},
                    {"crystals", 5},
                    {"level", 1},
                    {"experience", 0},
                    {"fans", 10},
                    {"created_at", 1717632000000},
                    {"last_online", 0},
                    {"statistics", {{"wins", 0}, {"draws", 0}, {"loses", 0}}},
                    {"skin", {{"skin_type_id", "1"}, {"skin_head_id", "1"}}}};
    int status = 0;
    const Json profileWrite = {{"path", users}, {"fields", profile}};
    co_await c.Call("/v1/doc/set", profileWrite, status, false);
    if (p.id.empty() || status != 200) {
        p.setupFailed = true;
        ++ready;
        co_return;
    }
    // Join: the first open table, or a new one, as the game joins. Joins take turns here, so tables
    // fill up to 50 as they would over a season rather than all at the first second.
    JoinTurn turn(executor);
    co_await turn.Take();
    const Json openQuery = {{"path", tables}, {"field", "isCompleted"}, {"equals", false}};
    const Json open = co_await c.Call("/v1/doc/query", openQuery, false);
    if (open.contains("documents") && !open["documents"].empty()) {
        p.tableId = open["documents"][0]["id"];
    } else {
        const Json newTable = {{"path", tables},
                               {"fields",
                                {{"isCompleted", false},
                                 {"leagueId", "league12"},
                                 {"createdAt", 1717632000000},
                                 {"seasonId", o.season}}}};
        const Json added = co_await c.Call("/v1/doc/add", newTable, false);
        p.tableId = added.value("id", "");
    }
    const std::string entryPath = tables + "/" + p.tableId + "/players/" + p.id;
    const Json entryWrite = {{"path", entryPath}, {"fields", LeagueEntry(p, o.season, name)}};
    co_await c.Call("/v1/doc/set", entryWrite, status, false);
    if (status != 200) {
        p.setupFailed = true;
        ++ready;
        co_return;
    }
    const Json leagueWrite = {{"path", users}, {"fields", {{"league", LeagueEntry(p, o.season, name)}}}};
    co_await c.Call("/v1/doc/update", leagueWrite, false);
    const Json tableRead = {{"path", tables + "/" + p.tableId + "/players"}};
    const Json joined = co_await c.Call("/v1/doc/list", tableRead, false);
    if (joined.contains("documents") && joined["documents"].size() >= LEAGUE_PLAYERS_COUNT) {
        const Json complete = {{"path", tables + "/" + p.tableId}, {"fields", {{"isCompleted", true}}}};
        co_await c.Call("/v1/doc/update", complete, false);
    }

    turn.unlock();
    ++ready;
    for (net::steady_timer wait(executor); !go;) {
        wait.expires_after(std::chrono::microseconds(200));
        co_await wait.async_wait(net::use_awaitable);
    }
    const Clock::time_point deadline = deadlineRef;

    for (int match = 1; Clock::now() < deadline; ++match) {
        // Profile writes of a match's end (the game's player-document writes).
        const Json online = {{"path", users}, {"fields", {{"last_online", 1717632000000 + match}}}};
        co_await c.Call("/v1/doc/update", online);
        const Json coins = {{"path", users},
                            {"fields", {{"coins", 100 + match * 10}, {"experience", match * 7}}}};
        co_await c.Call("/v1/doc/update", coins);
        // The result: statistics, then the league entry in the table and in the player's document.
        const int r = static_cast<int>(rng() % 3);
        Stats next = p.played;
        const char* field = r == 0 ? "wins" : r == 1 ? "draws" : "loses";
        (r == 0 ? next.wins : r == 1 ? next.draws : next.loses) += 1;
        const int count = r == 0 ? next.wins : r == 1 ? next.draws : next.loses;
        const Json statistics = {{"path", users}, {"fields", {{std::string("statistics.") + field, count}}}};
        co_await c.Call("/v1/doc/update", statistics, status);
        if (status != 200) {
            ++p.unexpected;
            continue;
        }
        p.played = next;
        const Json tableEntry = {{"path", entryPath}, {"fields", {{field, count}}}};
        co_await c.Call("/v1/doc/update", tableEntry);
        const Json ownEntry = {{"path", users}, {"fields", {{std::string("league.") + field, count}}}};
        co_await c.Call("/v1/doc/update", ownEntry);
        co_await UpdateLeaderboard(c, p, name, o.capacity);
        // The league screen's read of the table.
        co_await c.Send("/v1/doc/list", tableRead);
        if (o.badEvery > 0 && match % o.badEvery == 0) {
            // Writes the server must refuse, and must not store.
            const Json negative = {{"path", users}, {"fields", {{"coins", -REFUSED_SENTINEL}}}};
            co_await c.Call("/v1/doc/update", negative, status);
            p.refusedAsExpected += status == 400;
            p.unexpected += status != 400;
            const Json forged = {{"path", "leaderboard/" + p.id + "/wins"}, {"value", REFUSED_SENTINEL}};
            co_await c.Call("/v1/rt/set", forged, status);
            p.refusedAsExpected += status == 403 || status == 400;
            p.unexpected += status != 403 && status != 400;
        }
    }
}

double Percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string url = "http://127.0.0.1:8787";
    CLI::App app{"skyrally-loadgen: simulated players against a local skyrally-server"};
    app.add_option("--url", url, "the server (loopback only)")->capture_default_str();
    app.add_option("--players", o.players, "simulated players")
        ->capture_default_str()
        ->check(CLI::Range(1, 2000));
    app.add_option("--seconds", o.seconds, "how long they play")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 600.0));
    app.add_option("--capacity", o.capacity, "the server's leaderboard capacity")->capture_default_str();
    app.add_option("--season", o.season, "season id of the league tables (default: from the clock)");
    app.add_option("--bad-every", o.badEvery,
                   "every Nth match also tries writes the server must refuse (0: none)")
        ->capture_default_str();
    app.add_option("--threads", o.threads, "threads that run the players (each its share of them)")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    app.add_flag("--by-route", o.byRoute, "also the latencies of each route");
    CLI11_PARSE(app, argc, argv);

    const std::string prefix = "http://";
    const auto colon = url.rfind(':');
    if (url.rfind(prefix, 0) != 0 || colon == std::string::npos || colon < prefix.size()) {
        std::fprintf(stderr, "--url must be http://127.x.x.x:PORT\n");
        return 2;
    }
    o.host = url.substr(prefix.size(), colon - prefix.size());
    o.port = std::atoi(url.c_str() + colon + 1);
    if (o.host != "localhost" && o.host.rfind("127.", 0) != 0) {
        std::fprintf(stderr, "skyrally-loadgen only drives a server on this machine (127.0.0.0/8)\n");
        return 2;
    }
    if (o.season.empty())
        o.season = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());

    std::vector<PlayerResult> results(static_cast<std::size_t>(o.players));
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::unique_ptr<net::io_context>> loops;
    for (int t = 0; t < o.threads; ++t) loops.push_back(std::make_unique<net::io_context>(1));
    for (int i = 0; i < o.players; ++i)
        net::co_spawn(*loops[static_cast<std::size_t>(i % o.threads)],
                      RunPlayer(o, i, results[static_cast<std::size_t>(i)], ready, go, deadline),
                      [](std::exception_ptr e) {
                          if (e) std::rethrow_exception(e);
                      });
    std::vector<std::thread> threads;
    for (auto& loop : loops) threads.emplace_back([&loop] { loop->run(); });
    // Everyone signs up and joins first; the measured time starts when all have.
    while (ready < o.players) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = Clock::now();
    deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    go = true;
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Its own CPU (set-up included), to tell how much of the machine the generator took.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0);

    // --- the figures ---
    std::vector<double> all;
    std::map<int, int> statuses;
    int conflicts = 0, unexpected = 0, refused = 0, failedSetups = 0;
    for (auto& p : results) {
        all.insert(all.end(), p.latenciesMs.begin(), p.latenciesMs.end());
        for (auto [s, n] : p.statuses) statuses[s] += n;
        conflicts += p.conflicts;
        unexpected += p.unexpected;
        refused += p.refusedAsExpected;
        failedSetups += p.setupFailed;
    }
    const double p50 = Percentile(all, 0.50), p99 = Percentile(all, 0.99), p999 = Percentile(all, 0.999);
    const double worst = all.empty() ? 0 : *std::max_element(all.begin(), all.end());

    // --- the checks (not measured) ---
    int failures = 0;
    auto fail = [&](const std::string& what) {
        if (++failures <= 20) std::fprintf(stderr, "CHECK FAILED: %s\n", what.c_str());
    };
    PlayerResult checker = results.front();
    checker.latenciesMs.clear();
    CheckClient c(o, checker);
    const Json board = c.Call("/v1/rt/get", {{"path", "leaderboard"}}, false)["value"];
    std::size_t committedPlayers = 0;
    for (const auto& p : results) {
        if (p.setupFailed) {
            fail("player set-up failed");
            continue;
        }
        if (!p.everCommitted) continue;
        ++committedPlayers;
        if (!board.contains(p.id)) {
            if (board.size() < o.capacity) fail("player " + p.id + " is missing from a board with room");
            continue;
        }
        const Json& e = board[p.id];
        if (e.value("wins", -1) != p.onBoard.wins || e.value("draws", -1) != p.onBoard.draws ||
            e.value("loses", -1) != p.onBoard.loses)
            fail("player " + p.id + "'s entry differs from its last committed transaction: " + e.dump());
        if (e.value("wins", 0) == REFUSED_SENTINEL) fail("a refused leaderboard write was stored");
    }
    std::map<std::string, std::set<std::string>> joinedTables;
    for (const auto& p : results)
        if (!p.setupFailed) joinedTables[p.tableId].insert(p.id);
    for (const auto& [table, ids] : joinedTables) {
        const Json list =
            c.Call("/v1/doc/list", {{"path", "league/" + o.season + "/league12/" + table + "/players"}},
                   false)["documents"];
        if (!list.is_array() || list.size() != ids.size())
            fail("table " + table + " holds " + std::to_string(list.is_array() ? list.size() : 0) +
                 " players, " + std::to_string(ids.size()) + " joined it");
        for (const auto& d : list) {
            const auto found =
                std::find_if(results.begin(), results.end(), [&](auto& r) { return r.id == d["id"]; });
            if (found == results.end()) {
                fail("table " + table + " holds a player nobody added");
                continue;
            }
            const auto& p = *found;
            const Json& f = d["fields"];
            if (f.value("wins", -1) != p.played.wins || f.value("draws", -1) != p.played.draws ||
                f.value("loses", -1) != p.played.loses)
                fail("table entry of " + p.id + " differs from its results: " + f.dump());
        }
    }
    for (const auto& p : results) {
        if (p.setupFailed) continue;
        PlayerResult self = p;
        CheckClient own(o, self);
        const Json doc = own.Call("/v1/doc/get", {{"path", "users/" + p.id}}, false)["fields"];
        if (doc.value("coins", 0) < 0) fail("a refused write of negative coins was stored for " + p.id);
        const Json& st = doc["statistics"];
        if (st.value("wins", -1) != p.played.wins || st.value("draws", -1) != p.played.draws ||
            st.value("loses", -1) != p.played.loses)
            fail("the statistics of " + p.id + " differ from its acknowledged results");
    }

    std::string statusText;
    for (auto [s, n] : statuses)
        statusText += (statusText.empty() ? "" : ", ") + std::to_string(s) + ": " + std::to_string(n);
    std::printf(
        "players %d, %.1f s: %zu requests, %.0f requests/s; latency p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, "
        "max %.1f ms\n",
        o.players, elapsed, all.size(), static_cast<double>(all.size()) / elapsed, p50, p99, p999, worst);
    if (o.byRoute) {
        std::map<std::string, std::vector<double>> byRoute;
        for (auto& p : results)
            for (auto& [route, ms] : p.routeLatenciesMs)
                byRoute[route].insert(byRoute[route].end(), ms.begin(), ms.end());
        for (auto& [route, ms] : byRoute) {
            double sum = 0;
            for (double m : ms) sum += m;
            std::printf("route %-16s %7zu requests, mean %.2f ms, p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms\n",
                        route.c_str(), ms.size(), sum / static_cast<double>(ms.size()), Percentile(ms, 0.5),
                        Percentile(ms, 0.99), Percentile(ms, 0.999));
        }
    }
    std::printf("load generator CPU %.3f ms per request (%d threads)\n",
                all.empty() ? 0.0 : cpuMs / static_cast<double>(all.size()), o.threads);
    std::printf(
        "statuses {%s}; transaction conflicts retried %d; refused as expected %d; unexpected answers %d\n",
        statusText.c_str(), conflicts, refused, unexpected);
    std::printf("checks: %zu players on the board (%zu entries), %zu tables, %s\n", committedPlayers,
                board.size(), joinedTables.size(),
                failures == 0 ? "nothing lost, nothing refused stored" : "FAILED");
    return failures == 0 && unexpected == 0 && failedSetups == 0 ? 0 : 1;
}
