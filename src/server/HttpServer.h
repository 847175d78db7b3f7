#pragma once
// The server's HTTP/1.1 side: a small, fixed set of threads, each running an event loop
// (Boost.Asio; requests read and answers written by Boost.Beast) for its share of the
// connections, and running their handlers too. A thread per keep-alive connection, as before,
// meant hundreds of threads for hundreds of players, and much of the machine went on switching
// between them.
//
// A connection stays open between requests (keep-alive) for up to `idleSeconds`; a request must
// arrive whole, and an answer leave, within `ioSeconds`. Stop() ends the waiting for new requests;
// a request being handled is finished and its answer sent, so no acknowledged write is lost.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace srv {

struct HttpRequest {
    std::string_view method;
    /// The target without its query string.
    std::string_view path;
    std::string_view authorization;
    std::string body;
};

struct HttpReply {
    int status = 200;
    /// JSON text.
    std::string body;
};

struct HttpLimits {
    std::size_t maxBodyBytes = 1u << 20;
    int idleSeconds = 10;
    int ioSeconds = 10;
};

class HttpServer {
public:
    /// Answers a whole request; runs on one of the loop's threads, and may block (the database).
    using Handler = std::function<HttpReply(HttpRequest&)>;
    /// Answers the body of an answer of `status` that the HTTP layer gives by itself (a request it
    /// cannot read, or one too large).
    using ErrorBody = std::function<std::string(int status)>;

    /// Binds and listens (SO_REUSEPORT, so a second process can share the port while the first
    /// drains); port 0 picks a free one. Throws std::runtime_error when that fails.
    HttpServer(const std::string& host, int port, int threads, HttpLimits limits, Handler handler,
               ErrorBody errorBody);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int Port() const;
    /// Serves on the loop's threads (this one among them) until Stop() and every answer underway
    /// has been sent.
    void Run();
    /// Safe from any thread, also before Run().
    void Stop();

private:
    struct Impl;
    class Session;
    static void Accept(const std::shared_ptr<Impl>& server);
    std::shared_ptr<Impl> impl_;
};

}  // namespace srv
