// The game's HTTP-backed services against a real skyrally-server: games that each keep their own
// account in their own local store, running the game's leaderboard transaction and league join
// at the same time, and the engine's services switched over by servicesEndpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "game/league/DBManagerDocumentsLeague.h"
#include "game/league/LeagueManager.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "platform/services/HttpServices.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"
#include "server/ServerHarness.h"
#include "server/Sql.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/Pump.h"
#include "support/TinyHttpServer.h"

namespace test {
namespace {

using eng::Json;

// Results as running totals, not one match's. A win gives 3 points, a draw 1 and a loss none, so
// Stats{2, 1, 5} has 3 * 2 + 1 = 7 points. The leaderboard functions below work out the same sum
// again from the stored "wins" and "draws".
struct Stats {
    int wins = 0;
    int draws = 0;
    int loses = 0;
    int Points() const { return 3 * wins + draws; }
};

/// One game's services: its own local store, so its own account.
struct Game {
    // The connection gets the store through a lambda that holds `this`, so a Game has to stay at
    // the address where it was built; the fixture keeps each one behind a unique_ptr for that.
    explicit Game(const std::string& url)
        : server(std::make_shared<eng::ServerConnection>(url, eng::Engine::Instance().Services().Http(),
                                                         [this]() -> eng::KeyValueStore& { return store; })),
          auth(server),
          realtime(server),
          documents(server) {}

    // Empty while the connection has no user id. The id becomes a document path segment and a
    // leaderboard key, so sign in before calling anything that uses it.
    std::string Id() const { return server->UserId().value_or(""); }

    // Declared first, so it is built before the connection that reaches into it and destroyed
    // after the members below.
    eng::MemoryKeyValueStore store;
    std::shared_ptr<eng::ServerConnection> server;
    eng::HttpAuthService auth;
    eng::HttpRealtimeDatabase realtime;
    eng::HttpDocumentDatabase documents;
};

/// The leaderboard update after a match, as the game runs it.
void TryToUpdateLeaderboard(Game& g, const std::string& name, Stats s, std::size_t capacity,
                            std::function<void(bool committed)> done) {
    const int points = s.Points();
    // A cheap check before the transaction. A score below the stored threshold ends here with
    // done(false); an equal one goes on, and so does every score while the value is not an
    // integer, as before any threshold was written. `g` is held by reference through all the
    // callbacks, so the game must outlive them.
    g.realtime.Get("last_top_score", [&g, name, s, capacity, points, done](bool ok, const Json& top) {
        if (!ok || (top.is_number_integer() && points < top.get<int>())) return done(false);
        const std::string id = g.Id();
        // The function captures copies and changes only `m`, so running it again on a newer board
        // would give a result that fits that board. It returns false to give up without writing.
        g.realtime.RunTransaction(
            "leaderboard",
            [=](Json& m) {
                // Before the first entry the value need not be an object, and the calls below need
                // one.
                if (!m.is_object()) m = Json::object();
                // Room is made only for a newcomer. A player already on a full board just has the
                // row replaced, which leaves the size as it was.
                if (m.size() >= capacity && !m.contains(id)) {
                    std::string weakest;
                    int fewest = 0;
                    for (auto it = m.begin(); it != m.end(); ++it) {
                        const int p = 3 * it.value().value("wins", 0) + it.value().value("draws", 0);
                        // An empty `weakest` means no row was looked at yet, so the first one is
                        // taken whatever its points. The strict comparison keeps the earlier row
                        // when two are equally weak.
                        if (weakest.empty() || p < fewest) {
                            weakest = it.key();
                            fewest = p;
                        }
                    }
                    // A newcomer level with the weakest row still takes its place: with 12 points
                    // as the fewest, 12 gets in and 11 is turned away.
                    if (points < fewest) return false;
                    m.erase(weakest);
                }
                m[id] = {{"username", name},
                         {"user_character", "1-1"},
                         {"wins", s.wins},
                         {"draws", s.draws},
                         {"loses", s.loses}};
                return true;
            },
            [&g, capacity, done](bool committed, const Json& board) {
                // The threshold is stored only once the board is full. While places are free it
                // stays unwritten by this function, so low scores are not stopped by the check at
                // the top.
                if (committed && board.is_object() && board.size() >= capacity) {
                    // -1 stands for "none yet"; it cannot be mistaken for a score, as points made
                    // of wins and draws are not negative.
                    int fewest = -1;
                    for (const auto& e : board) {
                        const int p = 3 * e.value("wins", 0) + e.value("draws", 0);
                        if (fewest < 0 || p < fewest) fewest = p;
                    }
                    // Overwrites the threshold whatever it was, with the fewest points on the
                    // board just committed. The outcome of this second transaction is not passed
                    // on: the player's row is already in, so the caller hears true either way.
                    g.realtime.RunTransaction(
                        "last_top_score",
                        [fewest](Json& v) {
                            v = fewest;
                            return true;
                        },
                        [done](bool, const Json&) { done(true); });
                    // Without this return `done` would be called here as well as after the second
                    // transaction, and PlayRounds would start the next round twice.
                    return;
                }
                done(committed);
            });
    });
}

/// The league join: the first open table of the season and league, or a new one; then the entry.
void JoinLeague(Game& g, const std::string& season, const std::string& name,
                std::function<void(std::string)> done) {
    // Tables are documents in this collection, and each has its own "players" collection below it.
    const std::string tables = "league/" + season + "/league12";
    g.documents.Query(
        tables, "isCompleted", false, [&g, tables, season, name, done](bool ok, const auto& docs) {
            // Kept as a copyable lambda because it is used in two places: at once for a table that
            // was found, and later, from the callback of Add, for a new one.
            auto add = [&g, tables, season, name, done](const std::string& tableId) {
                const std::string id = g.Id();
                Json entry = {{"id", id},           {"seasonId", season},  {"leagueId", "league12"},
                              {"tableId", tableId}, {"name", name},        {"wins", 0},
                              {"draws", 0},         {"loses", 0},          {"goalDifference", 0},
                              {"bonusPoints", 0},   {"characterId", "1-1"}};
                // The entry is stored under the account's id, so an account has at most one entry
                // in a table.
                g.documents.Set(
                    tables + "/" + tableId + "/players/" + id, entry, false,
                    [&g, tables, tableId, done](bool) {
                        g.documents.List(tables + "/" + tableId + "/players", [&g, tables, tableId, done](
                                                                                  bool, const auto& players) {
                            // The players are counted after the own entry was written, so the one
                            // who brings the count to 50 closes the table and the next join has to
                            // look elsewhere. The update is sent without a callback, and `done`
                            // does not wait for it.
                            if (players.size() >= 50)
                                g.documents.Update(tables + "/" + tableId, {{"isCompleted", true}}, nullptr);
                            done(tableId);
                        });
                    });
            };
            // The first open table wins. One without the field counts as completed and is passed
            // over. A failed query ends like an empty one, with a new table.
            for (const auto& [id, fields] : docs)
                if (ok && fields.value("isCompleted", true) == false) return add(id);
            g.documents.Add(
                tables,
                {{"isCompleted", false}, {"leagueId", "league12"}, {"createdAt", 1}, {"seasonId", season}},
                [add, done](bool added, const std::string& id) {
                    // An empty table id tells the caller that there is no table; a real id is
                    // passed on only through `add`.
                    if (!added) return done("");
                    add(id);
                });
        });
}

// Runs each test once for each backend name. Service calls answer through callbacks, so the
// helpers start their calls first and then pump frames until the answers have been counted.
class ServerClientTest : public EngineFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // The server is not started here because tests pass it different arguments. Each test calls
    // StartServer itself, and must do so before NewGame, which needs the server's address.
    void SetUp() override {
        EngineFixture::SetUp();
        db_ = std::make_unique<TestDatabase>(GetParam());
        if (db_->Unavailable()) GTEST_SKIP() << "PostgreSQL is not available here (scripts/test starts one)";
    }
    // The order matters: the games use the engine's HTTP client, so they go before the engine, and
    // the server process goes before the database it works on. This also runs after a skip in
    // SetUp, when there are no games and no server yet.
    void TearDown() override {
        games_.clear();
        EngineFixture::TearDown();
        server_.reset();
        db_.reset();
    }
    void StartServer(std::vector<std::string> args = {}) {
        server_ = std::make_unique<ServerProcess>(db_->Url(), std::move(args));
        ASSERT_TRUE(server_->Start());
    }
    // The reference stays good while more games are added, since the vector moves only the
    // pointers. It ends when TearDown clears the list.
    Game& NewGame() {
        games_.push_back(std::make_unique<Game>(server_->Url()));
        return *games_.back();
    }
    /// Signs every game in and writes its "users" document.
    void SignInAll(const std::vector<Game*>& games) {
        int ready = 0;
        for (Game* g : games) {
            // A failed sign-in leaves only this callback. `ready` then never reaches the number of
            // games, and the wait below fails after its 20 seconds.
            g->auth.SignInAnonymously([g, &ready](const eng::SignInResult& r) {
                ASSERT_TRUE(r.ok) << r.error;
                g->documents.Set("users/" + r.userId,
                                 {{"id", r.userId},
                                  {"username", "P" + r.userId.substr(0, 6)},
                                  {"statistics", {{"wins", 0}, {"draws", 0}, {"loses", 0}}}},
                                 false, [&ready](bool ok) {
                                     EXPECT_TRUE(ok);
                                     ++ready;
                                 });
            });
        }
        ASSERT_TRUE(PumpFramesUntil([&] { return ready == static_cast<int>(games.size()); }, 20000));
    }
    /// Each game plays `rounds` matches: its statistics grow, then it updates the leaderboard;
    /// all games at once. `resultOf(i, round)` gives game i's results after that round.
    void PlayRounds(const std::vector<Game*>& games, int rounds, std::size_t capacity,
                    const std::function<Stats(std::size_t, int)>& resultOf) {
        int finished = 0;
        // Each round is started from the callback of the one before, so a game's own rounds run
        // strictly in order while those of different games mix freely. Rounds count from 1, and
        // the call with rounds + 1 marks the game as finished.
        std::function<void(std::size_t, int)> play = [&](std::size_t i, int round) {
            if (round > rounds) {
                ++finished;
                return;
            }
            Game& g = *games[i];
            const Stats s = resultOf(i, round);
            g.documents.Update(
                "users/" + g.Id(),
                {{"statistics.wins", s.wins}, {"statistics.draws", s.draws}, {"statistics.loses", s.loses}},
                [&, i, round, s](bool ok) {
                    EXPECT_TRUE(ok);
                    // Whether the update was committed is ignored on purpose here: on a full board
                    // a weak score is rightly turned away, and the game must still play its next
                    // round.
                    TryToUpdateLeaderboard(*games[i], "P" + games[i]->Id().substr(0, 6), s, capacity,
                                           [&, i, round](bool) { play(i, round + 1); });
                });
        };
        for (std::size_t i = 0; i < games.size(); ++i) play(i, 1);
        // `play` and `finished` are locals that the callbacks use by reference, so the function
        // waits for every chain to reach its end.
        ASSERT_TRUE(PumpFramesUntil([&] { return finished == static_cast<int>(games.size()); }, 60000));
    }
    // Turns the asynchronous read into a plain call by pumping frames until the answer is in.
    Json ReadBoard(Game& g) {
        Json board;
        bool done = false;
        g.realtime.Get("leaderboard", [&](bool ok, const Json& v) {
            EXPECT_TRUE(ok);
            board = v;
            done = true;
        });
        EXPECT_TRUE(PumpFramesUntil([&] { return done; }, 10000));
        return board;
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ServerProcess> server_;
    std::vector<std::unique_ptr<Game>> games_;
};

TEST_P(ServerClientTest, ConcurrentLeaderboardTransactionsFromManyClientsLoseNoEntry) {
    StartServer();
    std::vector<Game*> games;
    for (int i = 0; i < 24; ++i) games.push_back(&NewGame());
    SignInAll(games);
    // The capacity of 1000 is far above 24 players, so no row is evicted and no score is refused.
    // All games write the same value, so a lost update would show as a missing row or as totals
    // from an earlier round.
    PlayRounds(games, 4, 1000, [](std::size_t i, int round) {
        return Stats{round * static_cast<int>(i % 5 + 1), round, static_cast<int>(i % 3)};
    });
    const Json board = ReadBoard(*games[0]);
    ASSERT_EQ(board.size(), games.size()) << board.dump();
    for (std::size_t i = 0; i < games.size(); ++i) {
        const Json& e = board.at(games[i]->Id());
        // The totals of round 4. Game 7, for one, has 7 % 5 + 1 = 3 wins a round, so 12 wins and 4
        // draws.
        EXPECT_EQ(e["wins"], 4 * static_cast<int>(i % 5 + 1));
        EXPECT_EQ(e["draws"], 4);
    }
}

TEST_P(ServerClientTest, AFullBoardEndsWithTheBestPlayersWhateverTheOrderOfTheirTransactions) {
    constexpr std::size_t CAPACITY = 6;
    // The server is given the same capacity that the games use in their transactions.
    StartServer({"--leaderboard-capacity", std::to_string(CAPACITY)});
    std::vector<Game*> games;
    for (int i = 0; i < 14; ++i) games.push_back(&NewGame());
    SignInAll(games);
    // Distinct points at the end: game i has 3 x (i + 1) x round + round.
    PlayRounds(games, 3, CAPACITY, [](std::size_t i, int round) {
        return Stats{static_cast<int>(i + 1) * round, round, 0};
    });
    const Json board = ReadBoard(*games[0]);
    ASSERT_EQ(board.size(), CAPACITY) << board.dump();
    // Points rise with the index, so the best six of 14 are games 8 to 13. A game evicted in an
    // early round can come back with its higher score later.
    for (std::size_t i = games.size() - CAPACITY; i < games.size(); ++i)
        EXPECT_TRUE(board.contains(games[i]->Id())) << "game " << i << " is missing: " << board.dump();

    Json top;
    bool done = false;
    games[0]->realtime.Get("last_top_score", [&](bool, const Json& v) {
        top = v;
        done = true;
    });
    ASSERT_TRUE(PumpFramesUntil([&] { return done; }));
    // The weakest survivor is game 8 after round 3: 9 wins a round make 27 wins, or 81 points, and
    // 3 draws bring it to 84. The best game left out, number 7, ends with 75.
    const int weakest = 3 * static_cast<int>(games.size() - CAPACITY + 1) * 3 + 3;
    EXPECT_EQ(top, weakest);
}

TEST_P(ServerClientTest, TwoGamesOnOneServerSeeEachOtherOnTheLeaderboardAndInOneLeagueTable) {
    StartServer();
    Game& ann = NewGame();
    Game& bob = NewGame();
    SignInAll({&ann, &bob});
    ASSERT_NE(ann.Id(), bob.Id());

    std::string annTable;
    std::string bobTable;
    JoinLeague(ann, "1717632000000", "Ann", [&](std::string t) { annTable = std::move(t); });
    // Bob joins only after Ann's table exists. Started together, both could find no open table and
    // each add one.
    ASSERT_TRUE(PumpFramesUntil([&] { return !annTable.empty(); }, 10000));
    JoinLeague(bob, "1717632000000", "Bob", [&](std::string t) { bobTable = std::move(t); });
    ASSERT_TRUE(PumpFramesUntil([&] { return !bobTable.empty(); }, 10000));
    EXPECT_EQ(annTable, bobTable);

    PlayRounds({&ann, &bob}, 1, 1000, [](std::size_t i, int) {
        return Stats{static_cast<int>(i) + 1, 0, 1};
    });
    for (Game* g : {&ann, &bob}) {
        const Json board = ReadBoard(*g);
        EXPECT_TRUE(board.contains(ann.Id()) && board.contains(bob.Id())) << board.dump();
        std::vector<std::string> names;
        bool done = false;
        g->documents.List("league/1717632000000/league12/" + annTable + "/players",
                          [&](bool ok, const auto& docs) {
                              EXPECT_TRUE(ok);
                              for (const auto& [id, fields] : docs) names.push_back(fields.value("name", ""));
                              done = true;
                          });
        ASSERT_TRUE(PumpFramesUntil([&] { return done; }));
        // The names are sorted so that the check does not depend on the order in which the players
        // are listed.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob"}));
    }
}

TEST_P(ServerClientTest, TheServicesEndpointSwitchesEveryServiceToTheServer) {
    TempDir dir;
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the server is started with its path.
    std::ofstream(dir / "settings.json") << R"({"match_duration": 77})";
    StartServer({"--remote-settings", (dir / "settings.json").string()});
    auto& services = Engine().Services();
    eng::OnlineServicesConfig config;
    config.servicesEndpoint = server_->Url();
    services.Configure(config);
    ASSERT_NE(services.As<eng::HttpAuthService>(), nullptr);
    ASSERT_NE(services.As<eng::HttpRealtimeDatabase>(), nullptr);
    ASSERT_NE(services.As<eng::HttpDocumentDatabase>(), nullptr);
    ASSERT_NE(services.As<eng::HttpCrashReports>(), nullptr);
    ASSERT_NE(dynamic_cast<eng::HttpAnalytics*>(&services.Analytics()), nullptr);

    // Remote settings come from the operator's file (signing up on the way).
    std::optional<eng::TaskOutcome> fetched;
    services.RemoteSettings().FetchAndActivate([&](eng::TaskOutcome o) { fetched = o; });
    ASSERT_TRUE(PumpFramesUntil([&] { return fetched.has_value(); }, 10000));
    EXPECT_EQ(*fetched, eng::TaskOutcome::Completed);
    ASSERT_NE(services.RemoteSettings().GetValue("match_duration"), nullptr);
    EXPECT_EQ(services.RemoteSettings().GetValue("match_duration")->text, "77");

    // The account is the current user, kept in the local store, the same at the next sign-in.
    const auto first = services.Auth().CurrentUserId();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(Engine().Store().GetString(eng::ServerConnection::KEY_TOKEN).has_value());
    std::optional<eng::SignInResult> signedIn;
    services.Auth().SignInAnonymously([&](const eng::SignInResult& r) { signedIn = r; });
    ASSERT_TRUE(PumpFramesUntil([&] { return signedIn.has_value(); }, 10000));
    EXPECT_TRUE(signedIn->ok);
    // The settings fetch had already made the account, so an explicit sign-in must find that one
    // and not create a second.
    EXPECT_EQ(signedIn->userId, *first);

    // Analytics arrive in the server's table; the crash-report id is recorded.
    services.Analytics().LogEvent("g_match_end", {{"result", "WIN"}});
    services.Analytics().LogEvent("screen_main", {});
    services.Crash().SetUserId(*first);
    auto* analytics = dynamic_cast<eng::HttpAnalytics*>(&services.Analytics());
    ASSERT_TRUE(PumpFramesUntil([&] { return analytics->Pending() == 0; }, 10000));
    Frames(5);
    auto db = srv::OpenDatabase(db_->Url(), 1);
    bool crashRecorded = false;
    // SetUserId gives no callback to wait for, so the table itself is asked, up to 100 times with
    // two frames between tries.
    for (int i = 0; i < 100 && !crashRecorded; ++i) {
        db->Read(
            [&](srv::SqlSession& s) { crashRecorded = !s.Exec("SELECT 1 FROM crash_users").rows.empty(); });
        if (!crashRecorded) Frames(2);
    }
    EXPECT_TRUE(crashRecorded);
    db->Read([&](srv::SqlSession& s) {
        const auto r = s.Exec("SELECT name, user_id FROM analytics_events ORDER BY seq");
        ASSERT_EQ(r.rows.size(), 2u);
        EXPECT_EQ(r.Text(0, 0), "g_match_end");
        EXPECT_EQ(r.Text(0, 1), *first);
    });

    // A server that does not know the kept account (a fresh database) gives a new one.
    server_.reset();
    db_ = std::make_unique<TestDatabase>(GetParam());
    StartServer();
    config.servicesEndpoint = server_->Url();
    services.Configure(config);
    // Cleared because the wait below would otherwise be satisfied at once by the result of the
    // earlier sign-in.
    signedIn.reset();
    services.Auth().SignInAnonymously([&](const eng::SignInResult& r) { signedIn = r; });
    ASSERT_TRUE(PumpFramesUntil([&] { return signedIn.has_value(); }, 10000));
    EXPECT_TRUE(signedIn->ok);
    EXPECT_NE(signedIn->userId, *first);
}

TEST_P(ServerClientTest, TheLeagueJoinsPlaysAndChangesSeasonOnTheServer) {
    StartServer();
    auto& services = Engine().Services();
    eng::OnlineServicesConfig config;
    config.servicesEndpoint = server_->Url();
    services.Configure(config);
    services.SetRemoteSettings(std::make_unique<FixedRemoteSettings>());
    sky::CopyShippedCatalogues();
    sky::ProfileManager::Instance().hooks = {};
    std::optional<eng::SignInResult> signedIn;
    services.Auth().SignInAnonymously([&](const eng::SignInResult& r) { signedIn = r; });
    ASSERT_TRUE(PumpFramesUntil([&] { return signedIn.has_value(); }, 10000));
    ASSERT_TRUE(signedIn->ok) << signedIn->error;
    const std::string uid = signedIn->userId;
    constexpr std::int64_t WEEK = 604'800'000;
    // An hour past a whole number of weeks. The later jump to week 2946 keeps the same hour, so
    // exactly one week passes.
    DeviceClock().Set(2945 * WEEK + 3'600'000);
    sky::ProfileManager::Instance().CreateProfile(uid);
    bool written = false;
    services.Documents().Set("users/" + uid, {{"id", uid}, {"username", "Ann"}}, false, [&](bool ok) {
        EXPECT_TRUE(ok);
        written = true;
    });
    ASSERT_TRUE(PumpFramesUntil([&] { return written; }, 10000));

    auto& league = sky::LeagueManager::Instance();
    // Waits only for the league's own check to end. Document writes may still be under way after
    // that, which is why the results below are polled.
    auto settle = [&] { return PumpFramesUntil([&] { return !league.IsCheckRunning(); }, 20000); };
    auto read = [&](const std::string& path) {
        Json fields;
        bool done = false;
        services.Documents().Get(path, [&](bool ok, bool, const Json& f) {
            EXPECT_TRUE(ok) << path;
            fields = f;
            done = true;
        });
        EXPECT_TRUE(PumpFramesUntil([&] { return done; }, 10000));
        return fields;
    };
    league.InitLeague();
    ASSERT_TRUE(settle());
    auto entry = sky::ProfileManager::Instance().GetProfile()->league;
    ASSERT_TRUE(entry) << "the server took the table and the entry";
    const std::string table =
        sky::DBManagerDocumentsLeague::TablesPath(entry->seasonId, entry->leagueId) + "/" + entry->tableId;
    EXPECT_EQ(read(table)["isCompleted"], false);

    league.AddMatchResultToLeague(sky::MatchResultStatus::WIN);
    league.UpdateGoalDifference(4);
    ASSERT_TRUE(settle());
    Frames(30);
    // Each try is a full read that pumps frames itself, so the entry is fetched again until the
    // goal difference has arrived. The wins are checked after that.
    ASSERT_TRUE(
        PumpFramesUntil([&] { return read(table + "/players/" + uid)["goalDifference"] == 4; }, 10000));
    EXPECT_EQ(read(table + "/players/" + uid)["wins"], 1);
    EXPECT_EQ(read("users/" + uid)["league"]["wins"], 1);

    // A week later: alone in its table with weak bots, the player wins it and moves up.
    DeviceClock().Set(2946 * WEEK + 3'600'000);
    bool isNew = false;
    league.CheckSeasonLeague([&](bool n) { isNew = n; });
    ASSERT_TRUE(settle());
    EXPECT_TRUE(isNew);
    // Fetched again because the entry taken above belongs to last season. A lower number is a
    // higher league, so moving up from league12 gives league11.
    entry = sky::ProfileManager::Instance().GetProfile()->league;
    EXPECT_EQ(entry->leagueId, "league11");
    ASSERT_TRUE(entry->rewards);
    EXPECT_EQ(entry->rewards->position, "1");
    // The entry in the new season's table names the league that was won, not the one the player is
    // in now.
    EXPECT_EQ(read(sky::DBManagerDocumentsLeague::PlayersPath(*entry) + "/" + uid)["leagueWinner"],
              "league12");
}

TEST_P(ServerClientTest, TimeOutsAreFailuresAndWithoutAnAccountNothingIsSent) {
    TinyHttpServer silent;
    silent.silent = true;
    Game g(silent.Url(""));
    // Far below the 5 seconds of the wait further down, so all three calls can time out within it.
    g.server->timeoutMs = 300;
    // A token and a user id are put in the store by hand, so this game counts as having an account
    // and its calls really go out to the silent server.
    g.store.SetString(eng::ServerConnection::KEY_TOKEN, std::string(64, 'a'));
    g.store.SetString(eng::ServerConnection::KEY_USER_ID, "someone");

    std::optional<bool> got;
    std::optional<bool> committed;
    std::optional<eng::SignInResult> signedIn;
    g.realtime.Get("leaderboard", [&](bool ok, const Json&) { got = ok; });
    g.realtime.RunTransaction(
        "leaderboard", [](Json&) { return true; }, [&](bool c, const Json&) { committed = c; });
    g.auth.SignInAnonymously([&](const eng::SignInResult& r) { signedIn = r; });
    ASSERT_TRUE(PumpFramesUntil([&] { return got && committed && signedIn; }, 5000));
    EXPECT_FALSE(*got);
    EXPECT_FALSE(*committed);
    EXPECT_FALSE(signedIn->ok);
    EXPECT_EQ(g.auth.CurrentUserId(), "someone");  // a failed check keeps the account

    // Without an account a call fails at once, on a later frame, and no request leaves.
    Game none(silent.Url(""));
    const int before = silent.Requests();
    std::optional<bool> written;
    none.documents.Set("users/x", {{"coins", 1}}, false, [&](bool ok) { written = ok; });
    // Checked before any frame is pumped: the failure must not be reported from inside Set itself.
    EXPECT_FALSE(written.has_value());
    ASSERT_TRUE(PumpFramesUntil([&] { return written.has_value(); }));
    EXPECT_FALSE(*written);
    EXPECT_EQ(silent.Requests(), before);
}

// The "postgresql" runs are skipped in SetUp where that database is not available; the "sqlite"
// runs go through the same tests.
INSTANTIATE_TEST_SUITE_P(Backends, ServerClientTest, ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace test
