// The HTTP client: answers arrive on the main thread through the frame loop, statuses and
// transport failures are told apart, cancelled requests never answer, and an engine that goes
// away with a request in flight does so cleanly.
#include <gtest/gtest.h>

#include <thread>

#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/Pump.h"
#include "support/TinyHttpServer.h"

namespace {

// Drives the engine's HTTP client against small servers in the same process. A test sends a
// request with a callback that writes into its own locals, then pumps frames until the callback
// has run, and checks what it received. Pumping is what delivers answers, so a test that wants an
// answer to stay queued has to wait without running frames. The callbacks capture by reference, so
// the locals they write to have to stay alive until the request has answered, been cancelled or
// gone with its engine.
class HttpClientTest : public test::EngineFixture {
protected:
    eng::HttpClient& Http() { return Engine().Services().Http(); }
};

TEST_F(HttpClientTest, AnswersRunOnTheMainThreadDuringAFrame) {
    test::TinyHttpServer server(200, R"({"hello":"world"})");
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    eng::HttpResponse got;
    std::thread::id ranOn;
    eng::HttpRequest request;
    request.url = server.Url("/probe");
    Http().Send(request, [&](const eng::HttpResponse& r) {
        ++calls;
        got = r;
        ranOn = std::this_thread::get_id();
    });
    // No frame has run since Send, so the request still counts as in flight even if the server has
    // already replied. The count is expected back at zero once the callback has run.
    EXPECT_EQ(Http().InFlight(), 1u);

    // Nothing is delivered outside the loop, however long the transfer has been done.
    ASSERT_TRUE(test::PumpFramesUntil([&] { return !Engine().MainThread().Empty() || calls > 0; }));
    // The first wait may end with the answer merely queued; this one goes on until a frame has
    // delivered it.
    ASSERT_TRUE(test::PumpFramesUntil([&] { return calls > 0; }));
    // Extra frames give a second delivery the chance to show up before the count is checked.
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_TRUE(got.Ok());
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, R"({"hello":"world"})");
    EXPECT_EQ(Http().InFlight(), 0u);
    EXPECT_EQ(server.RequestLines().at(0), "GET /probe HTTP/1.1");
}

// One row pairs a server's behaviour with the response it must produce. An HTTP error is still an
// answer: 404 gives ok false, status 404 and an empty error text. A closed port gives status 0 and
// a filled error text.
struct OutcomeCase {
    const char* name;
    int serverStatus;  // 0: nobody listening
    bool ok;
    int status;
    bool transportError;
};
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the same namespace as
// the type.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpOutcomeTest : public HttpClientTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(HttpOutcomeTest, StatusAndTransportFailuresAreToldApart) {
    const auto& c = GetParam();
    // Declared outside the branch so that the server outlives the request; it stays empty for the
    // closed-port row.
    std::unique_ptr<test::TinyHttpServer> server;
    std::string url = "http://127.0.0.1:" + std::to_string(test::TinyHttpServer::ClosedPort()) + "/";
    if (c.serverStatus) {
        server = std::make_unique<test::TinyHttpServer>(c.serverStatus, "body");
        url = server->Url();
    }
    // An empty optional means no answer yet, which a response with status 0 could not be told from
    // otherwise.
    std::optional<eng::HttpResponse> got;
    eng::HttpRequest request;
    request.url = url;
    request.timeoutMs = 2000;
    Http().Send(request, [&](const eng::HttpResponse& r) { got = r; });
    ASSERT_TRUE(test::PumpFramesUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->Ok(), c.ok);
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(!got->error.empty(), c.transportError) << got->error;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, HttpOutcomeTest,
                         ::testing::Values(OutcomeCase{"ok", 200, true, 200, false},
                                           OutcomeCase{"server_error", 500, false, 500, false},
                                           OutcomeCase{"not_found", 404, false, 404, false},
                                           OutcomeCase{"closed_port", 0, false, 0, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(HttpClientTest, ATimedOutRequestAnswersWithATransportError) {
    test::TinyHttpServer server;
    server.silent = true;
    std::optional<eng::HttpResponse> got;
    eng::HttpRequest request;
    request.url = server.Url();
    request.timeoutMs = 150;
    Http().Send(request, [&](const eng::HttpResponse& r) { got = r; });
    ASSERT_TRUE(test::PumpFramesUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->Ok());
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
}

TEST_F(HttpClientTest, ACancelledRequestNeverAnswers) {
    test::TinyHttpServer server;
    int calls = 0;
    eng::HttpRequest request;
    request.url = server.Url();
    const auto id = Http().Send(request, [&](const eng::HttpResponse&) { ++calls; });
    int otherCalls = 0;
    // The second request is the yardstick: once it has answered, the cancelled one has had its
    // chance too.
    Http().Send(request, [&](const eng::HttpResponse&) { ++otherCalls; });
    // Cancelled before any frame is pumped, so the callback cannot have run already.
    Http().Cancel(id);
    Http().Cancel(id);      // twice is harmless
    Http().Cancel(987654);  // so is an unknown id
    ASSERT_TRUE(test::PumpFramesUntil([&] { return otherCalls > 0; }));
    Frames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(otherCalls, 1);
}

TEST_F(HttpClientTest, AnEngineDestroyedWithRequestsInFlightGoesQuietly) {
    test::TinyHttpServer server;
    server.silent = true;
    test::TinyHttpServer quick(200, "done");
    bool called = false;
    eng::HttpRequest slow;
    slow.url = server.Url();
    // Far longer than the wait below, so this request is still open when the engine shuts down.
    slow.timeoutMs = 10000;
    Http().Send(slow, [&](const eng::HttpResponse&) { called = true; });
    // One answer already queued for a frame that never comes.
    eng::HttpRequest fast;
    fast.url = quick.Url();
    Http().Send(fast, [&](const eng::HttpResponse&) { called = true; });
    // Sleeps instead of pumping, because a frame would deliver the answer. It gives up after 500
    // sleeps of 2 ms, about a second.
    for (int i = 0; i < 500 && Engine().MainThread().Empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    eng::Engine::Shutdown();  // joins the worker; the queued answer is dropped with the engine
    EXPECT_FALSE(called);
    // The frames below need an engine again; running them shows that the old answer was not
    // carried over.
    ResetEngine();
    Frames(2);
    EXPECT_FALSE(called);
}

}  // namespace
