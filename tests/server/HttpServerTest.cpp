// The server's HTTP side on the wire, below any client library: many more keep-alive connections
// than threads, libcurl's "Expect: 100-continue", and the answers to requests it cannot take.
// The HTTP side does not depend on the database, so these run on SQLite only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "server/ServerHarness.h"

namespace test {
namespace {

/// A plain TCP connection to the server, with reads that give up after a few seconds.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }

    bool Send(const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    /// Reads until `text` has arrived (answers what came, empty when it did not come in time).
    std::string ReadUntil(const std::string& text, int timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (pending_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return {};
            pending_.append(buf, static_cast<std::size_t>(n));
        }
        const auto end = pending_.find(text) + text.size();
        std::string out = pending_.substr(0, end);
        pending_.erase(0, end);
        return out;
    }

    /// One whole answer: its head, then a body of its Content-Length.
    std::string ReadAnswer() {
        std::string head = ReadUntil("\r\n\r\n");
        const auto at = head.find("Content-Length: ");
        if (head.empty() || at == std::string::npos) return head;
        const std::size_t length = std::stoul(head.substr(at + 16));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pending_.size() < length && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            pending_.append(buf, static_cast<std::size_t>(n));
        }
        head += pending_.substr(0, length);
        pending_.erase(0, std::min(length, pending_.size()));
        return head;
    }

    /// True when the server closed the connection (within a few seconds).
    bool ClosedByServer() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            if (::recv(fd_, buf, sizeof buf, 0) <= 0) return true;
        }
        return false;
    }

private:
    int fd_;
    bool connected_ = false;
    std::string pending_;
};

std::string Request(const std::string& body, const std::string& extraHeaders = {}) {
    return "POST /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>("sqlite");
        // Two threads for every connection below.
        server_ = std::make_unique<ServerProcess>(db_->Url(), std::vector<std::string>{"--threads", "2"});
        ASSERT_TRUE(server_->Start());
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_F(HttpServerTest, ManyMoreKeptAliveConnectionsThanThreadsAreAllServed) {
    constexpr int CONNECTIONS = 40;
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < CONNECTIONS; ++i) {
            if (round == 0) open.push_back(std::make_unique<RawConnection>(server_->Port()));
            RawConnection& c = *open[static_cast<std::size_t>(i)];
            ASSERT_TRUE(c.Connected());
            ASSERT_TRUE(c.Send(Request("{}")));
            const std::string answer = c.ReadAnswer();
            ASSERT_NE(answer.find("HTTP/1.1 200"), std::string::npos) << "connection " << i << ": " << answer;
            EXPECT_NE(answer.find(R"("ok":true)"), std::string::npos);
            EXPECT_EQ(answer.find("Connection: close"), std::string::npos);  // kept for the next request
        }
    }
    // Two requests sent at once on one connection are answered in order.
    RawConnection& first = *open.front();
    ASSERT_TRUE(first.Send(Request("{}") + "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_NE(first.ReadAnswer().find(R"("schema")"), std::string::npos);
    EXPECT_NE(first.ReadAnswer().find(R"("service":"skyrally-server")"), std::string::npos);
}

TEST_F(HttpServerTest, ABodyAnnouncedWithExpectContinueIsAskedFor) {
    RawConnection c(server_->Port());
    ASSERT_TRUE(c.Connected());
    const std::string body = "{\"pad\":\"" + std::string(4000, 'x') + "\"}";
    const std::string request = Request(body, "Expect: 100-continue\r\n");
    ASSERT_TRUE(c.Send(request.substr(0, request.size() - body.size())));
    // libcurl waits for this before it sends the body (a second, when it does not come).
    EXPECT_EQ(c.ReadUntil("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(c.Send(body));
    EXPECT_NE(c.ReadAnswer().find("HTTP/1.1 200"), std::string::npos);
}

TEST_F(HttpServerTest, RequestsItCannotTakeGetAJsonErrorAndTheConnectionCloses) {
    struct Case {
        const char* what;
        std::string request;
        const char* status;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"not HTTP", "HELLO THERE\r\n\r\n", "HTTP/1.1 400", "bad request"},
        {"a body over the limit",
         "POST /v1/health HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000\r\n\r\n" + std::string(100000, 'a'),
         "HTTP/1.1 413", "request too large"},
        {"headers over the limit", "GET / HTTP/1.1\r\nX-Pad: " + std::string(40000, 'a') + "\r\n\r\n",
         "HTTP/1.1 400", "bad request"},
        {"an unknown route", "GET /v2/nothing HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 404", "no such route"},
    };
    for (const auto& c : cases) {
        RawConnection conn(server_->Port());
        ASSERT_TRUE(conn.Connected());
        conn.Send(c.request);  // the server may stop reading part-way
        const std::string answer = conn.ReadAnswer();
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << c.what << ": " << answer.substr(0, 200);
        EXPECT_NE(answer.find("Content-Type: application/json"), std::string::npos) << c.what;
        EXPECT_NE(answer.find(std::string(R"({"error":")") + c.error), std::string::npos) << c.what;
        EXPECT_TRUE(conn.ClosedByServer()) << c.what;
    }
    // The server serves on.
    RawConnection after(server_->Port());
    ASSERT_TRUE(after.Send(Request("{}")));
    EXPECT_NE(after.ReadAnswer().find("HTTP/1.1 200"), std::string::npos);
}

}  // namespace
}  // namespace test
