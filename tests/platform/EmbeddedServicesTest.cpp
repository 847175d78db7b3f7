// The embedded online services: databases that keep their data between runs, a stable local
// user, the simulated ads, answers that always come on a later frame, and all of them out of
// reach while the services are offline.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/services/OnlineServices.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/Pump.h"
#include "support/TempDir.h"
#include "support/TinyHttpServer.h"

namespace {

using eng::Json;

// Gives each test its own temporary directory for the service data. ResetEngine stands for the end
// of one run and the start of the next: whatever is read afterwards must have come from files,
// because the new engine has to be configured again.
class EmbeddedServicesTest : public test::EngineFixture {
protected:
    // Call this again after each ResetEngine and before using a database, or the new engine will
    // not look at the files of the previous run.
    void UseDataDir() {
        eng::OnlineServicesConfig config;
        config.dataDir = dir_.Path();
        Engine().Services().Configure(config);
    }
    // Held by the fixture and not by the engine, so the files are still there after ResetEngine.
    test::TempDir dir_;
};

TEST_F(EmbeddedServicesTest, TheRealtimeTreeKeepsItsNodesBetweenRuns) {
    UseDataDir();
    auto& db = Engine().Services().Realtime();
    int answers = 0;
    // Adding the bool counts successes only, so a refused write would leave the total below 3.
    db.Set("leaderboard/u1", Json{{"name", "Ann"}, {"score", 10}}, [&](bool ok) { answers += ok; });
    db.Set("leaderboard/u2", Json{{"name", "Bob"}, {"score", 7}}, [&](bool ok) { answers += ok; });
    // Update changes only the keys it is given, so Bob keeps his name while his score goes from 7
    // to 12. A key may itself be a path: "stats/wins" creates the stats node with wins inside it.
    db.Update("leaderboard/u2", Json{{"score", 12}, {"stats/wins", 3}}, [&](bool ok) { answers += ok; });
    EXPECT_EQ(answers, 0);  // never inside the call
    Frames(1);
    EXPECT_EQ(answers, 3);

    bool committed = false;
    Json after;
    db.RunTransaction(
        "last_top_score",
        [](Json& v) {
            // A node that does not exist yet reaches the function as null, counted here as 0, so
            // the committed value is 0 + 5 = 5. Returning true commits the change.
            v = (v.is_null() ? 0 : v.get<int>()) + 5;
            return true;
        },
        [&](bool c, const Json& v) {
            committed = c;
            after = v;
        });
    // Returning false abandons the transaction. The read after the restart still finds Ann with a
    // score of 10. The completion callback may be null.
    db.RunTransaction(
        "leaderboard/u1", [](Json&) { return false; }, nullptr);  // aborted: no change
    Frames(1);
    EXPECT_TRUE(committed);
    EXPECT_EQ(after, 5);

    ResetEngine();
    UseDataDir();
    Json got;
    Engine().Services().Realtime().Get("leaderboard", [&](bool ok, const Json& v) {
        EXPECT_TRUE(ok);
        got = v;
    });
    Frames(1);
    EXPECT_EQ(got, (Json{{"u1", {{"name", "Ann"}, {"score", 10}}},
                         {"u2", {{"name", "Bob"}, {"score", 12}, {"stats", {{"wins", 3}}}}}}));

    // Setting null removes a node, and parents it leaves empty go with it.
    Engine().Services().Realtime().Set("leaderboard/u2/stats/wins", nullptr, nullptr);
    // With u1 gone and stats removed along with its only child, the leaderboard is left with u2,
    // holding just name and score.
    Engine().Services().Realtime().Set("leaderboard/u1", nullptr, nullptr);
    Frames(1);
    // As gives access to the concrete service, whose Tree can be inspected directly without
    // waiting a frame for an answer.
    auto* realtime = Engine().Services().As<eng::EmbeddedRealtimeDatabase>();
    ASSERT_NE(realtime, nullptr);
    EXPECT_EQ(realtime->Tree().at("leaderboard"), (Json{{"u2", {{"name", "Bob"}, {"score", 12}}}}));
}

TEST_F(EmbeddedServicesTest, DocumentsMergeUpdateByPathAndListByCollection) {
    UseDataDir();
    auto& db = Engine().Services().Documents();
    std::vector<bool> results;
    // Results are stored in the order the answers arrive, and the expected list below relies on
    // that being the order of the calls.
    auto record = [&](bool ok) { results.push_back(ok); };
    db.Set("users/p1", Json{{"coins", 10}, {"skin", {{"skin_type_id", "1"}, {"skin_head_id", "1"}}}}, false,
           record);
    // The true flag merges instead of replacing, and it does so inside nested objects: coins and
    // skin_type_id survive, skin_head_id becomes "2" and crystals is added.
    db.Set("users/p1", Json{{"crystals", 3}, {"skin", {{"skin_head_id", "2"}}}}, true, record);
    // Document updates separate path steps with dots, unlike the slashes of the realtime tree.
    // Only skin_type_id inside skin changes, and statistics is created to hold wins.
    db.Update("users/p1", Json{{"skin.skin_type_id", "4"}, {"statistics.wins", 1}}, record);
    db.Update("users/nobody", Json{{"coins", 1}}, record);  // no such document
    db.Set("league/s1/league12/t1/players/b", Json{{"points", 2}}, false, record);
    db.Set("league/s1/league12/t1/players/a", Json{{"points", 5}}, false, record);
    // Paths alternate between collection and document, so a document has an even number of
    // segments. This one has three and is refused, while the player paths above have six.
    db.Set("league/s1/league12", Json{{"x", 1}}, false, record);  // a collection, not a document
    Frames(1);
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false, true, true, false}));

    ResetEngine();
    UseDataDir();
    auto* docs = Engine().Services().As<eng::EmbeddedDocumentDatabase>();
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->Read("users/p1"), (Json{{"coins", 10},
                                            {"crystals", 3},
                                            {"skin", {{"skin_type_id", "4"}, {"skin_head_id", "2"}}},
                                            {"statistics", {{"wins", 1}}}}));
    std::vector<std::string> ids;
    // The players were written as b and then a, but the listing is expected in order of id.
    docs->List("league/s1/league12/t1/players",
               [&](bool ok, const std::vector<eng::DocumentDatabase::Document>& d) {
                   EXPECT_TRUE(ok);
                   for (const auto& [id, fields] : d) ids.push_back(id);
               });
    // Starts as true so that an answer that never came would fail the check. A missing document is
    // reported through the second flag, apart from whether the call succeeded.
    bool exists = true;
    docs->Get("users/p2", [&](bool ok, bool e, const Json&) { exists = ok && e; });
    Frames(1);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(exists);
}

TEST_F(EmbeddedServicesTest, ASeededRunAddsTheSameIdsAndNeverReusesOne) {
    // Starts the services on the fixture's directory with a fixed seed, adds two documents and
    // returns their ids. The frame must run before the return, because the callbacks fill the
    // local vector.
    auto addTwo = [&](const std::function<void()>& before) {
        eng::OnlineServicesConfig config;
        config.dataDir = dir_.Path();
        config.userIdSeed = 42;
        Engine().Services().Configure(config);
        if (before) before();
        std::vector<std::string> ids;
        for (int i = 0; i < 2; ++i)
            Engine().Services().Documents().Add("league/1/league12", Json{{"n", i}},
                                                [&](bool ok, const std::string& id) {
                                                    EXPECT_TRUE(ok);
                                                    ids.push_back(id);
                                                });
        Frames(1);
        return ids;
    };
    const auto first = addTwo({});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].size(), 20u);
    EXPECT_NE(first[0], first[1]);
    // The same seed on another database gives the same ids; on this one, which holds them, new ones.
    test::TempDir other;
    ResetEngine();
    eng::OnlineServicesConfig elsewhere;
    elsewhere.dataDir = other.Path();
    elsewhere.userIdSeed = 42;
    Engine().Services().Configure(elsewhere);
    std::vector<std::string> same;
    for (int i = 0; i < 2; ++i)
        Engine().Services().Documents().Add("league/1/league12", Json{{"n", i}},
                                            [&](bool, const std::string& id) { same.push_back(id); });
    Frames(1);
    EXPECT_EQ(same, first);
    // Back on the first directory, the seed would lead to the two ids already stored there, so new
    // ones have to be found.
    ResetEngine();
    const auto again = addTwo({});
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0], first[0]);
    // Compared with both old ids, since skipping only the first could still land on the second.
    EXPECT_NE(again[0], first[1]);
    auto* docs = Engine().Services().As<eng::EmbeddedDocumentDatabase>();
    EXPECT_EQ(docs->Read("league/1/league12/" + first[0]), (Json{{"n", 0}})) << "kept, not overwritten";
}

TEST_F(EmbeddedServicesTest, TheLocalUserIdIsStableUntilSignOut) {
    const auto storeFile = dir_ / "store.db";
    // The user id is kept in the key-value store, not in the services' data directory, so
    // reopening the same store file is what carries it into the next run.
    Engine().SetStore(std::make_unique<eng::SqliteKeyValueStore>(storeFile));
    std::string first;
    Engine().Services().Auth().SignInAnonymously([&](const eng::SignInResult& r) { first = r.userId; });
    EXPECT_FALSE(Engine().Services().Auth().CurrentUserId());
    Frames(1);
    ASSERT_EQ(first.size(), 28u);
    EXPECT_EQ(Engine().Services().Auth().CurrentUserId(), first);

    ResetEngine();
    Engine().SetStore(std::make_unique<eng::SqliteKeyValueStore>(storeFile));
    std::string again;
    Engine().Services().Auth().SignInAnonymously([&](const eng::SignInResult& r) { again = r.userId; });
    Frames(1);
    EXPECT_EQ(again, first);

    // Signing out takes effect at once, without a frame, and also forgets the stored id, so the
    // next sign-in creates a different user.
    Engine().Services().Auth().SignOut();
    EXPECT_FALSE(Engine().Services().Auth().CurrentUserId());
    std::string fresh;
    Engine().Services().Auth().SignInAnonymously([&](const eng::SignInResult& r) { fresh = r.userId; });
    Frames(1);
    EXPECT_NE(fresh, first);

    Engine().Services().As<eng::LocalAuthService>()->offline = true;
    // Starts as a success with no error text, so both checks below can pass only if the callback
    // really ran.
    eng::SignInResult failed{true, "", ""};
    Engine().Services().Auth().SignInAnonymously([&](const eng::SignInResult& r) { failed = r; });
    Frames(1);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.empty());
}

TEST_F(EmbeddedServicesTest, SimulatedAdsReportFillCompletionAndFailureCodes) {
    auto& ads = *Engine().Services().As<eng::SimulatedAdMediation>();
    std::vector<std::string> events;
    // Makes a new set of callbacks for each show, all writing to the one events list, so the list
    // records the order across shows.
    auto callbacks = [&] {
        eng::AdCallbacks cb;
        cb.opened = [&] { events.push_back("opened"); };
        cb.rewarded = [&] { events.push_back("rewarded"); };
        cb.closed = [&] { events.push_back("closed"); };
        cb.failed = [&](const std::string& code, const std::string&) { events.push_back("failed " + code); };
        return cb;
    };
    ads.ShowRewardedVideo("main", callbacks());  // not initialised yet
    Frames(1);
    ads.Init("");
    ads.ShowRewardedVideo("main", callbacks());
    Frames(1);
    // An ad that is not watched to the end still opens and closes, but gives no reward.
    ads.complete = false;
    ads.ShowRewardedVideo("main", callbacks());
    Frames(1);
    // Without fill nothing opens, and the failure carries the code set on the next line.
    ads.fill = false;
    ads.failureCode = "530";
    ads.ShowRewardedVideo("main", callbacks());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed 509", "opened", "rewarded", "closed", "opened",
                                                "closed", "failed 530"}));

    events.clear();
    ads.fill = true;
    EXPECT_FALSE(ads.IsInterstitialReady());
    // Loading makes the interstitial ready at once, with no frame in between.
    ads.LoadInterstitial();
    EXPECT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial("match_end", callbacks());
    // One load covers one show. The second call fails with the code still set from the rewarded
    // video part, and interstitialsShown stays at 1.
    ads.ShowInterstitial("match_end", callbacks());  // used up until loaded again
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed", "failed 530"}));
    EXPECT_EQ(ads.interstitialsShown, 1);
}

TEST_F(EmbeddedServicesTest, AnswersQueuedForAServiceThatWasReplacedAreDropped) {
    bool called = false;
    Engine().Services().Realtime().Set("a", 1, [&](bool) { called = true; });
    // The replacement happens before any frame has run, while the answer to Set is still queued.
    // Dropping it keeps callbacks of a destroyed service from firing.
    Engine().Services().SetRealtime(std::make_unique<eng::EmbeddedRealtimeDatabase>(std::filesystem::path()));
    Frames(2);
    EXPECT_FALSE(called);
}

TEST_F(EmbeddedServicesTest, OfflineEveryServiceIsUnreachableAndTheDataWaits) {
    // The settings file exists and is valid, so the failed fetch further down can only come from
    // being offline.
    std::ofstream(dir_ / "remote.json") << R"({"match_duration": 60})";
    test::TinyHttpServer server(200, "pong");
    eng::OnlineServicesConfig config;
    config.remoteSettingsFile = dir_ / "remote.json";
    config.offline = true;
    auto& services = Engine().Services();
    services.Configure(config);
    // Being offline from the start refuses this write for good: it is not queued for later, and u1
    // is absent from the tree read at the end.
    services.Realtime().Set("leaderboard/u1", Json{{"score", 10}}, nullptr);  // refused: offline
    services.SetOffline(false);
    services.Realtime().Set("leaderboard/u2", Json{{"score", 7}}, nullptr);
    Frames(1);
    services.SetOffline(true);

    // Everything asked while offline: each call answers once, on a later frame, and fails.
    std::vector<std::string> answers;
    services.Auth().SignInAnonymously(
        [&](const eng::SignInResult& r) { answers.push_back("auth " + std::string(r.ok ? "ok" : r.error)); });
    services.Realtime().Get("leaderboard", [&](bool ok, const Json&) {
        answers.push_back(std::string("realtime ") + (ok ? "ok" : "failed"));
    });
    services.Realtime().RunTransaction(
        "leaderboard/u2",
        [](Json& v) {
            // Would replace u2 with 1 if it were committed. The last read still finds a score of
            // 7.
            v = 1;
            return true;
        },
        [&](bool committed, const Json&) {
            answers.push_back(committed ? "transaction" : "no transaction");
        });
    services.Documents().Set("users/u1", Json{{"a", 1}}, false, [&](bool ok) {
        answers.push_back(std::string("documents ") + (ok ? "ok" : "failed"));
    });
    services.Documents().List("users", [&](bool ok, const std::vector<eng::DocumentDatabase::Document>&) {
        answers.push_back(std::string("list ") + (ok ? "ok" : "failed"));
    });
    // The outcome argument is ignored, and the result is taken from the fetch status that the
    // settings service records.
    services.RemoteSettings().FetchAndActivate([&](eng::TaskOutcome) {
        answers.push_back(std::string("settings ") +
                          (services.RemoteSettings().Info().status == eng::LastFetchStatus::Failure
                               ? "failed"
                               : "fetched"));
    });
    std::string httpError;
    services.Http().Send({"GET", server.Url("/ping"), {}, {}, 2000},
                         [&](const eng::HttpResponse& r) { httpError = r.error; });
    bool cancelledCalled = false;
    // Even offline, a request counts as in flight until its answer is delivered on a later frame.
    // That leaves time to cancel it, after which its callback must not run.
    const auto cancelled = services.Http().Send({"GET", server.Url("/ping"), {}, {}, 2000},
                                                [&](const eng::HttpResponse&) { cancelledCalled = true; });
    EXPECT_EQ(services.Http().InFlight(), 2u);
    services.Http().Cancel(cancelled);
    EXPECT_TRUE(answers.empty());
    Frames(1);
    // The order matches the order of the calls above, although the answers come from different
    // services.
    EXPECT_EQ(answers,
              (std::vector<std::string>{"auth network unavailable", "realtime failed", "no transaction",
                                        "documents failed", "list failed", "settings failed"}));
    EXPECT_EQ(httpError, eng::OFFLINE_ERROR);
    EXPECT_FALSE(cancelledCalled);
    EXPECT_EQ(services.Http().InFlight(), 0u);
    EXPECT_EQ(server.Requests(), 0) << "nothing left the machine";

    // Online again: the stored data is as it was before going offline, and requests get through.
    services.SetOffline(false);
    Json tree;
    services.Realtime().Get("leaderboard", [&](bool, const Json& v) { tree = v; });
    int status = 0;
    services.Http().Send({"GET", server.Url("/ping"), {}, {}, 2000},
                         [&](const eng::HttpResponse& r) { status = r.status; });
    // A real request takes an unknown number of frames, so this pumps until the status is set. At
    // least one frame runs, which also delivers the tree.
    ASSERT_TRUE(test::PumpFramesUntil([&] { return status != 0; }));
    EXPECT_EQ(tree, (Json{{"u2", {{"score", 7}}}}));
    EXPECT_EQ(status, 200);
}

}  // namespace
