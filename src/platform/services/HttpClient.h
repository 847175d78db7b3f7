#pragma once
// HTTP requests that run off the main thread and answer on it.
//
// Send() returns at once; the transfer runs on the client's worker thread and its completion is
// posted to the main-thread queue, so `done` always runs on the main thread, exactly once,
// unless the request was cancelled first (then never). Destroying the client aborts the
// transfers still running and joins its worker; answers already queued but not yet delivered are
// dropped, so nothing ever calls back into a destroyed owner through the client.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class MainThreadQueue;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// Whole-transfer time limit, connection included.
    int timeoutMs = 10000;
};

struct HttpResponse {
    /// HTTP status; 0 when no answer came (see error).
    int status = 0;
    std::string body;
    /// Transport failure (no network, DNS, TLS, time-out, bad URL); empty when an answer came.
    std::string error;
    /// Value of the Retry-After header in seconds, when the server sent one.
    int retryAfterSeconds = -1;

    /// An answer came and its status is 2xx.
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

using HttpRequestId = std::uint64_t;

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;

    /// Starts a request; `done` later runs on the main thread. Returns an id for Cancel.
    virtual HttpRequestId Send(HttpRequest request, Callback done) = 0;
    /// Aborts a request; its callback will not run. Harmless for finished or unknown ids.
    virtual void Cancel(HttpRequestId id) = 0;
    /// Requests started and not yet answered or cancelled.
    virtual std::size_t InFlight() const = 0;
};

/// libcurl behind one worker thread (started on the first request) and a multi handle.
class CurlHttpClient final : public HttpClient {
public:
    /// Answers go to `mainThread`, which must outlive the client.
    explicit CurlHttpClient(MainThreadQueue& mainThread);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequestId Send(HttpRequest request, Callback done) override;
    void Cancel(HttpRequestId id) override;
    std::size_t InFlight() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
