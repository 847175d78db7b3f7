/*
 * Runs HTTP transfers on one worker thread with a libcurl multi handle and hands the outcomes back
 * to the main thread. Send registers a Ticket and puts it in `incoming`; Run turns it into a
 * Transfer, drives it and passes the result to Finish, whose posted closure calls the callback.
 * The mutex guards only `incoming` and `stop`, while the registry, the ids and the callbacks
 * belong to the main thread. Cancelling crosses threads through the ticket's atomic flag. `multi`
 * has to exist before the worker starts and may be freed only after the join.
 */
#include "platform/services/HttpClient.h"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/loop/MainThread.h"

namespace eng {
namespace {

// 16 times 2^20, or 16,777,216 bytes. OnBody checks it before appending, so a body of exactly this
// size still passes and one byte more fails the request.
constexpr std::size_t MAX_BODY_BYTES = 16u << 20;

/// One request as both threads see it. `done` is only touched on the main thread.
struct Ticket {
    HttpRequestId id = 0;
    HttpRequest request;
    HttpClient::Callback done;
    // Set by Cancel and the destructor, and by the answer itself on delivery, so it marks a ticket
    // that is settled either way. The worker reads it without a lock.
    std::atomic<bool> cancelled{false};
};

/// What the worker keeps per running transfer.
struct Transfer {
    // curl holds raw pointers to this struct and its errorBuffer, so a Transfer must keep its
    // address while its handle lives. Run therefore moves the unique_ptr and not the object.
    std::shared_ptr<Ticket> ticket;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

/// Requests the main thread knows as unanswered; shared with queued answers so that an answer
/// arriving after the client is gone finds nothing to call.
struct Registry {
    std::unordered_map<HttpRequestId, std::shared_ptr<Ticket>> live;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->response.body.size() + n > MAX_BODY_BYTES) return 0;  // aborts the transfer
    t->response.body.append(data, n);
    return n;
}

// curl calls this per header line and takes a return other than the full length as an error, hence
// `n` on every path. For "Retry-After: 120" the name and the space are cut off, and from_chars
// reads 120 and stops at the line end. The date form of the header does not parse and leaves -1.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    constexpr std::string_view name = "retry-after:";
    if (line.size() > name.size()) {
        bool match = true;
        for (std::size_t i = 0; i < name.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
        if (match) {
            auto v = line.substr(name.size());
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            int seconds = -1;
            if (std::from_chars(v.data(), v.data() + v.size(), seconds).ec == std::errc()) {
                t->response.retryAfterSeconds = seconds;
            }
        }
    }
    return n;
}

// A non-zero return makes curl abort the transfer; Finish then sees the same flag and posts
// nothing.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->ticket->cancelled.load() ? 1 : 0;
}

}  // namespace

struct CurlHttpClient::Impl {
    explicit Impl(MainThreadQueue& q) : queue(q) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    // Must run on the main thread, because the captures of the callbacks die here, before the
    // worker is asked to stop. Answers already queued share the registry and find their tickets
    // cancelled.
    ~Impl() {
        for (auto& [id, ticket] : registry->live) {
            ticket->cancelled = true;
            ticket->done = nullptr;
        }
        registry->live.clear();
        if (worker.joinable()) {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            curl_multi_wakeup(multi);
            worker.join();
        }
        if (multi) curl_multi_cleanup(multi);
    }

    void Start() {
        if (worker.joinable()) return;
        multi = curl_multi_init();
        worker = std::thread([this] { Run(); });
    }

    void Run() {
        std::map<CURL*, std::unique_ptr<Transfer>> transfers;
        for (;;) {
            std::vector<std::shared_ptr<Ticket>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stop) break;
                fresh.swap(incoming);
            }
            for (auto& ticket : fresh) {
                if (ticket->cancelled) continue;
                auto t = std::make_unique<Transfer>();
                t->ticket = std::move(ticket);
                if (Configure(*t)) {
                    CURL* easy = t->easy;
                    curl_multi_add_handle(multi, easy);
                    transfers.emplace(easy, std::move(t));
                } else {
                    Finish(*t, CURLE_FAILED_INIT);
                    Cleanup(*t);
                }
            }
            for (auto it = transfers.begin(); it != transfers.end();) {
                if (it->second->ticket->cancelled) {
                    curl_multi_remove_handle(multi, it->first);
                    Cleanup(*it->second);
                    it = transfers.erase(it);
                } else {
                    ++it;
                }
            }

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = transfers.find(msg->easy_handle);
                if (it == transfers.end()) continue;
                curl_multi_remove_handle(multi, it->first);
                Finish(*it->second, msg->data.result);
                Cleanup(*it->second);
                transfers.erase(it);
            }
            // Sleeps until there is network activity, a wakeup comes or a second has passed. A
            // wakeup sent before the poll begins makes it return at once, so a request queued
            // after the swap above is not left waiting.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, t] : transfers) {
            curl_multi_remove_handle(multi, easy);
            Cleanup(*t);
        }
    }

    bool Configure(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy) return false;
        const HttpRequest& r = t.ticket->request;
        // Zero would mean no limit to curl, so a timeoutMs of 0 or less becomes 1 ms.
        const long timeout = std::max(1, r.timeoutMs);
        curl_easy_setopt(t.easy, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, timeout);
        curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, timeout);
        curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // A local address must never go through a proxy from the environment.
        curl_easy_setopt(t.easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(t.easy, CURLOPT_USERAGENT, "Skyrally");
        curl_easy_setopt(t.easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(t.easy, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(t.easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(t.easy, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(t.easy, CURLOPT_NOPROGRESS, 0L);
        // curl copies each string into the list but not the list into the handle, so the list has
        // to live until Cleanup.
        for (const auto& [name, value] : r.headers)
            t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
        if (t.headers) curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
        if (r.method == "POST") {
            // The size must come before COPYPOSTFIELDS, which copies that many bytes at once;
            // without it curl would stop at the first zero byte.
            curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
            curl_easy_setopt(t.easy, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
        } else if (r.method != "GET") {
            curl_easy_setopt(t.easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            if (!r.body.empty()) {
                curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
                curl_easy_setopt(t.easy, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
            }
        }
        return true;
    }

    // Runs on the worker. A 404 is a completed transfer and arrives as status 404 without an
    // error; a time-out halfway through a body arrives as status 0 with the partial body
    // discarded.
    void Finish(Transfer& t, CURLcode code) {
        if (t.ticket->cancelled) return;
        HttpResponse& resp = t.response;
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            resp.status = static_cast<int>(status);
        } else {
            resp.status = 0;
            resp.body.clear();
            resp.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        }
        // Captures the ticket and the registry by shared pointer and not `this`, so the closure
        // may run after Impl is gone.
        queue.Post([ticket = t.ticket, response = std::move(resp), reg = registry]() {
            // Cancelled meanwhile, or the client is gone: nobody is waiting any more.
            if (ticket->cancelled.exchange(true)) return;
            // Erased before the call, so inside the callback InFlight no longer counts this
            // request and Cancel with its id does nothing.
            reg->live.erase(ticket->id);
            // Taken out first: the worker may drop the last reference to the ticket, and the
            // callback's captures must die on this thread.
            HttpClient::Callback done = std::move(ticket->done);
            ticket->done = nullptr;
            if (done) done(response);
        });
    }

    static void Cleanup(Transfer& t) {
        if (t.easy) curl_easy_cleanup(t.easy);
        if (t.headers) curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    MainThreadQueue& queue;
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    HttpRequestId nextId = 1;

    std::mutex mutex;
    std::vector<std::shared_ptr<Ticket>> incoming;  // guarded by mutex
    bool stop = false;                              // guarded by mutex
    CURLM* multi = nullptr;
    std::thread worker;
};

CurlHttpClient::CurlHttpClient(MainThreadQueue& mainThread) : impl_(std::make_unique<Impl>(mainThread)) {}

CurlHttpClient::~CurlHttpClient() = default;

HttpRequestId CurlHttpClient::Send(HttpRequest request, Callback done) {
    auto ticket = std::make_shared<Ticket>();
    ticket->id = impl_->nextId++;
    ticket->request = std::move(request);
    ticket->done = std::move(done);
    impl_->registry->live.emplace(ticket->id, ticket);
    impl_->Start();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(ticket);
    }
    curl_multi_wakeup(impl_->multi);
    return ticket->id;
}

// A live ticket implies an earlier Send, so `multi` exists by the time of the wakeup. The worker
// then notices the flag and frees the transfer without an answer.
void CurlHttpClient::Cancel(HttpRequestId id) {
    auto& live = impl_->registry->live;
    auto it = live.find(id);
    if (it == live.end()) return;
    it->second->cancelled = true;
    it->second->done = nullptr;  // its captures die here, on the main thread
    live.erase(it);
    curl_multi_wakeup(impl_->multi);
}

// Also counts requests whose transfer has ended but whose answer still waits in the queue.
std::size_t CurlHttpClient::InFlight() const {
    return impl_->registry->live.size();
}

}  // namespace eng
