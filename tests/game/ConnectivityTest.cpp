// The connectivity probe: the embedded services answer online; a configured endpoint is asked
// afresh each time and only a 2xx answer counts as online; offline nothing is asked and the answer
// is no.
#include <gtest/gtest.h>

#include "game/time/InternetConnectionChecker.h"
#include "platform/loop/GameTime.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "support/TinyHttpServer.h"

namespace {

using sky::InternetConnectionChecker;

// Each test asks through one shared checker and collects the answers in locals captured by
// reference. Answers come on later frames, so a test has to run frames before it looks at them.
class ConnectivityTest : public test::EngineFixture {
protected:
    InternetConnectionChecker& Checker() {
        // The checker is created on first use and its pointer kept, so repeated questions in a
        // test go to the same component. Nothing clears the pointer when its object is destroyed:
        // a test that does so must null it before calling Checker() again.
        if (!checker_)
            checker_ = &ActiveScene().CreateObject("Checker").AddComponent<InternetConnectionChecker>();
        return *checker_;
    }
    void UseEndpoint(const std::string& url) {
        // The config is built anew on each call, so every field other than the endpoint and the
        // timeout goes in with its default.
        eng::OnlineServicesConfig config;
        config.servicesEndpoint = url;
        config.probeTimeoutMs = 2000;
        Engine().Services().Configure(config);
    }
    InternetConnectionChecker* checker_ = nullptr;
};

TEST_F(ConnectivityTest, EmbeddedServicesAreOnlineEvenWithTimeStopped) {
    test::LogCapture log;
    Engine().Time().SetTimeScale(0.0f);  // an interstitial is showing
    std::vector<bool> answers;
    Checker().CheckInternetConnection([&](bool connected) { answers.push_back(connected); });
    EXPECT_TRUE(answers.empty());  // never inside the call
    Frames(3);
    // Comparing the whole list catches a repeated answer as well as a wrong one.
    ASSERT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(log.CountEqual("Internet Available!"), 1);
}

TEST_F(ConnectivityTest, OfflineTheAnswerIsNoWithOrWithoutAnEndpoint) {
    test::TinyHttpServer server(200, "ok");
    std::vector<bool> answers;
    Engine().Services().SetOffline(true);
    Checker().CheckInternetConnection([&](bool connected) { answers.push_back(connected); });
    UseEndpoint(server.Url());
    // Set again after Configure, so the second question is asked offline whatever configuring does
    // to the switch.
    Engine().Services().SetOffline(true);
    Checker().CheckInternetConnection([&](bool connected) { answers.push_back(connected); });
    ASSERT_TRUE(test::PumpFramesUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    // This server would have answered 200, so two refusals with no request show that the endpoint
    // was not consulted at all.
    EXPECT_EQ(server.Requests(), 0);

    Engine().Services().SetOffline(false);
    Checker().CheckInternetConnection([&](bool connected) { answers.push_back(connected); });
    ASSERT_TRUE(test::PumpFramesUntil([&] { return answers.size() == 3; }));
    EXPECT_TRUE(answers.back());
}

struct ProbeCase {
    const char* name;
    int status;  // 0: nobody listening
    bool connected;
    const char* line;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeTest : public ConnectivityTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, AnswersFromTheEndpoint) {
    const auto& c = GetParam();
    // Declared outside the branch so that the server outlives it and is still listening while
    // frames are pumped. With status 0 it stays null and the probe fails on the connection rather
    // than on a status.
    std::unique_ptr<test::TinyHttpServer> server;
    if (c.status) {
        server = std::make_unique<test::TinyHttpServer>(c.status, "{}");
        UseEndpoint(server->Url("/generate_204"));
    } else {
        UseEndpoint("http://127.0.0.1:" + std::to_string(test::TinyHttpServer::ClosedPort()) + "/");
    }
    test::LogCapture log;
    std::vector<bool> answers;
    Checker().CheckInternetConnection([&](bool connected) { answers.push_back(connected); });
    ASSERT_TRUE(test::PumpFramesUntil([&] { return !answers.empty(); }));
    // The wait above ends at the first answer. Three more frames give a second one time to show
    // up, and the exact comparison would then fail.
    Frames(3);
    EXPECT_EQ(answers, std::vector<bool>{c.connected});
    EXPECT_EQ(log.CountEqual(c.line), 1);
}

INSTANTIATE_TEST_SUITE_P(Endpoints, ProbeTest,
                         ::testing::Values(ProbeCase{"ok", 200, true, "Internet Available!"},
                                           ProbeCase{"server_error", 500, false, "Internet Not Available"},
                                           ProbeCase{"captive_portal_error", 503, false,
                                                     "Internet Not Available"},
                                           ProbeCase{"closed_port", 0, false, "Internet Not Available"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ConnectivityTest, EveryQuestionMakesAFreshProbe) {
    test::TinyHttpServer server(200, "{}");
    UseEndpoint(server.Url());
    int answers = 0;
    Checker().CheckInternetConnection([&](bool) { ++answers; });
    // Asked before any frame is pumped, so the first question is still open. Two requests at the
    // server show that the questions are neither merged nor served from a remembered answer.
    Checker().CheckInternetConnection([&](bool) { ++answers; });
    ASSERT_TRUE(test::PumpFramesUntil([&] { return answers == 2; }));
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(ConnectivityTest, ACheckerThatGoesWithItsSceneGivesNoAnswer) {
    test::TinyHttpServer server;
    server.silent = true;
    UseEndpoint(server.Url());
    bool answered = false;
    Checker().CheckInternetConnection([&](bool) { answered = true; });
    Checker().CheckInternetConnection([&](bool) { answered = true; });
    // Both requests must have reached the server before the checker goes, otherwise an empty
    // in-flight count would prove nothing about cancelling.
    ASSERT_TRUE(test::PumpFramesUntil([&] { return server.Requests() == 2; }));
    ActiveScene().Destroy(checker_->gameObject());
    // Destroy gets one frame to take effect. After it the requests themselves must be gone, not
    // just their callbacks.
    Frames(1);
    EXPECT_EQ(Engine().Services().Http().InFlight(), 0u);
    Frames(5);
    EXPECT_FALSE(answered);

    // The same with the embedded services, whose answer would come on the very next frame.
    Engine().Services().Configure({});
    // The kept pointer refers to the destroyed checker; null makes Checker() build a new one.
    checker_ = nullptr;
    Checker().CheckInternetConnection([&](bool) { answered = true; });
    // Removed at once, with no frame in between, so the checker is gone before the frame that
    // would deliver its answer.
    ActiveScene().DestroyImmediate(checker_->gameObject());
    Frames(3);
    EXPECT_FALSE(answered);
}

}  // namespace
