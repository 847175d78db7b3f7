#include "server/HttpServer.h"

#include <spdlog/spdlog.h>
#include <sys/socket.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace srv {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

constexpr int LISTEN_BACKLOG = 4096;
/// Request line and headers together; the largest the game sends is well under 1 KB.
constexpr std::uint32_t HEADER_LIMIT = 16u << 10;
constexpr std::size_t READ_BUFFER_BYTES = 64u << 10;
/// After refusing a request it did not read, the connection takes in what the client still sends
/// for this long before closing, so that the client reads the refusal instead of a reset.
constexpr auto LINGER = std::chrono::seconds(2);

std::string_view View(beast::string_view s) {
    return {s.data(), s.size()};
}

/// The client went away or took too long: nothing to answer.
bool IsGone(const beast::error_code& ec) {
    return ec == http::error::end_of_stream || ec == http::error::partial_message ||
           ec == beast::error::timeout || ec == net::error::operation_aborted || ec == net::error::eof ||
           ec == net::error::connection_reset || ec == net::error::broken_pipe ||
           ec.category() != http::make_error_code(http::error::bad_target).category();
}

}  // namespace

struct HttpServer::Impl {
    Impl(int threadCount, HttpLimits l, Handler h, ErrorBody e)
        : contexts(MakeContexts(threadCount)),
          acceptor(*contexts.front()),
          threads(threadCount),
          limits(l),
          handler(std::move(h)),
          errorBody(std::move(e)) {
        for (auto& c : contexts) keepRunning.push_back(net::make_work_guard(*c));
    }

    static std::vector<std::unique_ptr<net::io_context>> MakeContexts(int n) {
        std::vector<std::unique_ptr<net::io_context>> out;
        for (int i = 0; i < n; ++i) out.push_back(std::make_unique<net::io_context>(1));
        return out;
    }

    /// One loop per thread, each with its share of the connections: a connection's steps never
    /// hand over between threads, and no thread wakes another.
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::size_t nextContext = 0;
    /// Until Stop(), a loop runs while it has no connection.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
    tcp::acceptor acceptor;
    const int threads;
    const HttpLimits limits;
    const Handler handler;
    const ErrorBody errorBody;
    std::atomic<bool> stopping{false};
    std::mutex sessionsMutex;
    std::unordered_map<std::uint64_t, std::weak_ptr<Session>> sessions;
    std::uint64_t nextSession = 0;
    int port = 0;
};

/// One connection: reads a request, answers it on the same thread, and waits for the next. Every
/// step runs on the loop of the connection's thread, one at a time.
class HttpServer::Session : public std::enable_shared_from_this<Session> {
public:
    Session(std::shared_ptr<Impl> server, tcp::socket socket)
        : server_(std::move(server)), stream_(std::move(socket)) {
        // Whole requests in one read: an empty buffer reads 512 bytes at a time at first.
        buffer_.reserve(READ_BUFFER_BYTES);
        std::lock_guard lock(server_->sessionsMutex);
        id_ = server_->nextSession++;
    }

    ~Session() {
        std::lock_guard lock(server_->sessionsMutex);
        server_->sessions.erase(id_);
    }

    /// Registers first, then looks at `stopping`: a Stop() that missed this session in its list
    /// has set it by then.
    static void Start(const std::shared_ptr<Impl>& server, tcp::socket socket) {
        auto session = std::make_shared<Session>(server, std::move(socket));
        {
            std::lock_guard lock(server->sessionsMutex);
            server->sessions.emplace(session->id_, session);
        }
        net::dispatch(session->stream_.get_executor(), [session] { session->ReadHeader(); });
    }

    /// On the connection's thread: a connection waiting for a request is closed; one whose request is being
    /// answered closes after the answer.
    void StopIfIdle() {
        if (reading_) Close();
    }

    net::any_io_executor Executor() { return stream_.get_executor(); }

private:
    std::chrono::seconds Idle() const { return std::chrono::seconds(server_->limits.idleSeconds); }
    std::chrono::seconds Io() const { return std::chrono::seconds(server_->limits.ioSeconds); }

    void ReadHeader() {
        if (server_->stopping) return Close();
        parser_.emplace();
        parser_->header_limit(HEADER_LIMIT);
        parser_->body_limit(server_->limits.maxBodyBytes);
        reading_ = true;
        stream_.expires_after(Idle());
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::OnHeader, shared_from_this()));
    }

    void OnHeader(beast::error_code ec, std::size_t) {
        if (ec) return OnReadError(ec);
        const auto& req = parser_->get();
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            // libcurl asks before sending a larger body, and waits a second for the go-ahead.
            continue_.emplace(http::status::continue_, req.version());
            stream_.expires_after(Io());
            http::async_write(stream_, *continue_,
                              [self = shared_from_this()](beast::error_code e, std::size_t) {
                                  self->continue_.reset();
                                  if (e) return self->Close();
                                  self->ReadBody();
                              });
            return;
        }
        // The body mostly came with the header: parsed here, it costs no trip round the loop,
        // where it would wait behind every other connection of this thread.
        parser_->eager(true);
        beast::error_code put;
        buffer_.consume(parser_->put(buffer_.data(), put));
        if (put && put != http::error::need_more) return OnReadError(put);
        if (parser_->is_done()) return OnRequest({}, 0);
        ReadBody();
    }

    void ReadBody() {
        stream_.expires_after(Io());
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::OnRequest, shared_from_this()));
    }

    void OnReadError(const beast::error_code& ec) {
        reading_ = false;
        if (ec == http::error::body_limit) return Refuse(413);
        if (IsGone(ec)) return Close();
        Refuse(400);  // not HTTP we can read
    }

    void OnRequest(beast::error_code ec, std::size_t) {
        if (ec) return OnReadError(ec);
        reading_ = false;
        auto& req = parser_->get();
        HttpRequest in;
        in.method = View(req.method_string());
        in.path = View(req.target());
        if (const auto query = in.path.find('?'); query != std::string_view::npos)
            in.path = in.path.substr(0, query);
        in.authorization = View(req[http::field::authorization]);
        in.body = std::move(req.body());
        HttpReply out;
        try {
            out = server_->handler(in);
        } catch (const std::exception& e) {
            spdlog::error("Request {} failed: {}", in.path, e.what());
            out = HttpReply{500, server_->errorBody(500)};
        }
        Respond(out.status, std::move(out.body), req.keep_alive(), req.version());
    }

    void Respond(int status, std::string body, bool keepAlive, unsigned version) {
        response_.emplace(static_cast<http::status>(status), version);
        response_->set(http::field::content_type, "application/json");
        response_->keep_alive(keepAlive && !server_->stopping);
        response_->body() = std::move(body);
        response_->prepare_payload();
        stream_.expires_after(Io());
        http::async_write(stream_, *response_,
                          beast::bind_front_handler(&Session::OnWritten, shared_from_this()));
    }

    void OnWritten(beast::error_code ec, std::size_t) {
        const bool again = !ec && response_->keep_alive() && !linger_;
        response_.reset();
        if (ec) return Close();
        if (linger_) return Linger();
        if (!again) return Close();
        ReadHeader();
    }

    /// Answers a request that was not read whole, and closes.
    void Refuse(int status) {
        linger_ = true;
        Respond(status, server_->errorBody(status), false,
                parser_ && parser_->get().version() ? parser_->get().version() : 11);
    }

    void Linger() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(LINGER);
        Drain();
    }

    void Drain() {
        drain_.resize(64u << 10);
        stream_.async_read_some(net::buffer(drain_),
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (ec) return self->Close();
                                    self->Drain();
                                });
    }

    void Close() {
        reading_ = false;
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    std::shared_ptr<Impl> server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    std::optional<http::response<http::string_body>> response_;
    std::vector<char> drain_;
    std::uint64_t id_ = 0;
    bool reading_ = false;
    bool linger_ = false;
};

HttpServer::HttpServer(const std::string& host, int port, int threads, HttpLimits limits, Handler handler,
                       ErrorBody errorBody)
    : impl_(std::make_shared<Impl>(std::max(1, threads), limits, std::move(handler), std::move(errorBody))) {
    beast::error_code ec;
    tcp::resolver resolver(*impl_->contexts.front());
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || found.empty()) throw std::runtime_error("cannot resolve " + host + ": " + ec.message());
    const tcp::endpoint endpoint = found.begin()->endpoint();
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.set_option(net::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(LISTEN_BACKLOG, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 ec.message());
    impl_->port = acceptor.local_endpoint().port();
}

HttpServer::~HttpServer() = default;

int HttpServer::Port() const {
    return impl_->port;
}

void HttpServer::Accept(const std::shared_ptr<Impl>& server) {
    auto& context = *server->contexts[server->nextContext++ % server->contexts.size()];
    server->acceptor.async_accept(context, [server](beast::error_code ec, tcp::socket socket) {
        if (server->stopping || !server->acceptor.is_open()) return;
        if (!ec) {
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            Session::Start(server, std::move(socket));
        } else {
            spdlog::warn("Cannot accept a connection: {}", ec.message());
            if (ec == net::error::no_descriptors) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Accept(server);
    });
}

void HttpServer::Run() {
    if (impl_->stopping) return;
    net::post(impl_->acceptor.get_executor(), [server = impl_] { Accept(server); });
    auto serve = [this](net::io_context& context) {
        for (;;) {
            try {
                context.run();
                return;
            } catch (const std::exception& e) {
                spdlog::error("The connection loop failed: {}", e.what());
            }
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < impl_->contexts.size(); ++i)
        pool.emplace_back(serve, std::ref(*impl_->contexts[i]));
    serve(*impl_->contexts.front());
    for (auto& t : pool) t.join();
}

void HttpServer::Stop() {
    impl_->stopping = true;
    {
        // A loop ends once its connections have.
        std::lock_guard lock(impl_->sessionsMutex);
        impl_->keepRunning.clear();
    }
    net::post(impl_->acceptor.get_executor(), [server = impl_] {
        beast::error_code ignored;
        server->acceptor.close(ignored);
    });
    std::vector<std::shared_ptr<Session>> live;
    {
        std::lock_guard lock(impl_->sessionsMutex);
        for (auto& [id, weak] : impl_->sessions)
            if (auto s = weak.lock()) live.push_back(std::move(s));
    }
    for (auto& s : live) net::post(s->Executor(), [s] { s->StopIfIdle(); });
}

}  // namespace srv
