/*
 * Makes each online service on first use and keeps it until it is replaced or its options change.
 * A getter keeps the member it has, else builds the server-backed kind when an endpoint is set,
 * else the local one; ads, notifications and links have only a local kind. HTTP traffic passes
 * through one gate, which checks the offline flag per request before it reaches the real client. A
 * bit mask remembers which members came from a setter, so that Configure and SetHttp drop only
 * those made here. Services hold references to the gate and the server link, so they are torn down
 * first.
 */
#include "platform/services/OnlineServices.h"

#include <spdlog/spdlog.h>

#include <map>

#include "platform/core/Engine.h"
#include "platform/services/HttpServices.h"
#include "platform/services/ServerProtocol.h"
#include "platform/services/StoredNotifications.h"

namespace eng {

/// Stands in front of the HTTP client in use: while the services are offline a request fails on a
/// later frame with a transport error, as it would with the network gone. It makes no client of
/// its own, so an engine that only ever asks offline starts no thread.
class OnlineServices::OfflineGate final : public HttpClient {
public:
    explicit OfflineGate(OnlineServices& services) : services_(services) {}

    HttpRequestId Send(HttpRequest request, Callback done) override {
        // The flag is read only here: a request already handed to the client still gets its real
        // answer, and one accepted offline still fails after the services go online again.
        if (!services_.IsOffline()) return services_.Transport().Send(std::move(request), std::move(done));
        const HttpRequestId id = nextId_++;
        failing_.emplace(id, std::move(done));
        Engine::Instance().MainThread().Post([this, alive = std::weak_ptr<int>(alive_), id] {
            // The queue can outlive the gate; the expired token keeps this task from touching a
            // destroyed `this`.
            if (!alive.lock()) return;
            auto it = failing_.find(id);
            if (it == failing_.end()) return;  // cancelled meanwhile
            // The entry leaves the map before the callback runs, so the callback may send or
            // cancel through the gate again and InFlight no longer counts this request.
            Callback callback = std::move(it->second);
            failing_.erase(it);
            HttpResponse response;
            response.error = OFFLINE_ERROR;
            if (callback) callback(response);
        });
        return id;
    }

    void Cancel(HttpRequestId id) override {
        // An id not found among the failing requests is passed to the client, if there is one;
        // cancelling never makes a client.
        if (failing_.erase(id) == 0 && services_.http_) services_.http_->Cancel(id);
    }

    std::size_t InFlight() const override {
        return failing_.size() + (services_.http_ ? services_.http_->InFlight() : 0);
    }

private:
    // Far above any id a client hands out, so Cancel knows whose request it is.
    static constexpr HttpRequestId FIRST_ID = HttpRequestId{1} << 62;

    OnlineServices& services_;
    HttpRequestId nextId_ = FIRST_ID;
    // Requests taken while offline whose failure has not been delivered yet.
    std::map<HttpRequestId, Callback> failing_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

namespace {
// Bits of `replaced_`. A set bit means the member was handed in through its setter; a clear bit
// means it is made here and may be dropped and rebuilt.
enum Bit : unsigned {
    HTTP = 1u << 0,
    REMOTE = 1u << 1,
    ANALYTICS = 1u << 2,
    AUTH = 1u << 3,
    REALTIME = 1u << 4,
    DOCUMENTS = 1u << 5,
    CRASH = 1u << 6,
    ADS = 1u << 7,
    NOTIFICATIONS = 1u << 8,
    LINKS = 1u << 9,
};
}  // namespace

// The engine builds this inside its own constructor, before Engine::Instance() can answer, so
// nothing here may reach the engine yet: every service is made on first use.
OnlineServices::OnlineServices() = default;

OnlineServices::~OnlineServices() {
    // Services that may wait on the HTTP client go before it.
    remoteSettings_.reset();
    analytics_.reset();
    auth_.reset();
    realtime_.reset();
    documents_.reset();
    crash_.reset();
    ads_.reset();
    notifications_.reset();
    links_.reset();
    server_.reset();
    // The gate goes after the services and the link that were given a reference to it, and before
    // the client it forwards to.
    gate_.reset();
    http_.reset();
}

// Takes effect at the next request without remaking any service. A later Configure overwrites the
// flag with its own `offline` value.
void OnlineServices::SetOffline(bool offline) {
    Config();
    if (config_.offline != offline) spdlog::info("Online services: {}", offline ? "offline" : "online");
    config_.offline = offline;
}

void OnlineServices::Configure(const OnlineServicesConfig& config) {
    // Compared before `config_` is overwritten, otherwise nothing would ever look changed.
    const bool serverChanged = config.servicesEndpoint != config_.servicesEndpoint ||
                               config.serverTimeoutMs != config_.serverTimeoutMs;
    config_ = config;
    configured_ = true;
    // Dropping a service ends the references its getter returned, so callers must ask for it again
    // after Configure.
    if (!(replaced_ & REMOTE)) remoteSettings_.reset();
    if (!(replaced_ & ANALYTICS)) analytics_.reset();
    if (!(replaced_ & REALTIME)) realtime_.reset();
    if (!(replaced_ & DOCUMENTS)) documents_.reset();
    // The schedule is in the store; only who opened the game changes.
    if (!(replaced_ & NOTIFICATIONS)) notifications_.reset();
    // Address and time limit are given to the connection only when it is made, so a change of
    // either needs a new one. Account and crash services share ownership of the old connection and
    // would go on using it if they stayed.
    if (serverChanged) {
        // Embedded and server-backed accounts are different accounts.
        if (!(replaced_ & AUTH)) auth_.reset();
        if (!(replaced_ & CRASH)) crash_.reset();
        server_.reset();
    }
}

// Null is what sends the getters to their local kinds. All server-backed services share this one
// connection, and it is given the gate, so going offline cuts it off too.
std::shared_ptr<ServerConnection> OnlineServices::Server() {
    if (Config().servicesEndpoint.empty()) return nullptr;
    if (!server_) {
        server_ = std::make_shared<ServerConnection>(config_.servicesEndpoint, Http());
        server_->timeoutMs = config_.serverTimeoutMs;
    }
    return server_;
}

const OnlineServicesConfig& OnlineServices::Config() {
    // Asks the engine only when Configure has not run. An empty `dataDir` passed to Configure
    // therefore stays empty and is not filled from the engine.
    if (!configured_) {
        config_.dataDir = Engine::Instance().Config().dataDir;
        configured_ = true;
    }
    return config_;
}

// Without a data directory the path is empty rather than a bare file name, which would land in the
// working directory.
std::filesystem::path OnlineServices::DataFile(const char* name) {
    const auto& dir = Config().dataDir;
    return dir.empty() ? std::filesystem::path() : dir / name;
}

std::filesystem::path OnlineServices::RemoteSettingsFile() {
    if (!Config().remoteSettingsFile.empty()) return config_.remoteSettingsFile;
    return DataFile("remote_settings.json");
}

// Hands out the gate, never the client behind it. The gate looks the client up on each call, so
// this reference stays good when SetHttp swaps the client.
HttpClient& OnlineServices::Http() {
    if (!gate_) gate_ = std::make_unique<OfflineGate>(*this);
    return *gate_;
}

// Reached from the gate's Send when online, so a run that stays offline never gets here.
HttpClient& OnlineServices::Transport() {
    if (!http_) http_ = std::make_unique<CurlHttpClient>(Engine::Instance().MainThread());
    return *http_;
}

RemoteSettingsService& OnlineServices::RemoteSettings() {
    // Server() fills `server_` as it answers, which is why the member can be used directly below;
    // the other getters rely on the same.
    if (!remoteSettings_ && Server()) {
        // The operator's values for every player, fetched with the player's token.
        RemoteSettingsSource source;
        source.url = server_->BaseUrl() + protocol::SETTINGS;
        // The settings service holds the link weakly, so it does not keep a dropped connection
        // alive. Headers are sent only after an account is ensured, since they carry its token.
        source.prepare = [server = std::weak_ptr<ServerConnection>(server_)](
                             std::function<void(std::optional<RemoteSettingsSource::Headers>)> send) {
            auto link = server.lock();
            if (!link) return send(std::nullopt);
            link->EnsureAccount([server, send = std::move(send)](bool ok) {
                // The account may be answered later, when the link may already be gone, so it is
                // locked a second time.
                auto again = server.lock();
                if (!ok || !again) return send(std::nullopt);
                send(again->AuthHeaders());
            });
        };
        remoteSettings_ = std::make_unique<EmbeddedRemoteSettings>(std::move(source), Http());
    }
    // Reached only when no endpoint is set; file and address both go in the source.
    if (!remoteSettings_) {
        RemoteSettingsSource source;
        source.file = RemoteSettingsFile();
        source.url = Config().remoteSettingsUrl;
        remoteSettings_ = std::make_unique<EmbeddedRemoteSettings>(std::move(source), Http());
    }
    return *remoteSettings_;
}

AnalyticsService& OnlineServices::Analytics() {
    if (!analytics_ && Server())
        analytics_ =
            std::make_unique<HttpAnalytics>(server_, [] { return Engine::Instance().Clock().NowMillis(); });
    if (!analytics_) analytics_ = std::make_unique<JsonLinesAnalytics>(DataFile("analytics.jsonl"));
    return *analytics_;
}

AuthService& OnlineServices::Auth() {
    if (!auth_ && Server()) auth_ = std::make_unique<HttpAuthService>(server_);
    if (!auth_) auth_ = std::make_unique<LocalAuthService>();
    return *auth_;
}

RealtimeDatabase& OnlineServices::Realtime() {
    if (!realtime_ && Server()) realtime_ = std::make_unique<HttpRealtimeDatabase>(server_);
    if (!realtime_) realtime_ = std::make_unique<EmbeddedRealtimeDatabase>(DataFile("realtime.db"));
    return *realtime_;
}

DocumentDatabase& OnlineServices::Documents() {
    if (!documents_ && Server()) documents_ = std::make_unique<HttpDocumentDatabase>(server_);
    if (!documents_) documents_ = std::make_unique<EmbeddedDocumentDatabase>(DataFile("documents.db"));
    return *documents_;
}

CrashReports& OnlineServices::Crash() {
    if (!crash_ && Server()) crash_ = std::make_unique<HttpCrashReports>(server_);
    if (!crash_) crash_ = std::make_unique<LoggedCrashReports>();
    return *crash_;
}

AdMediation& OnlineServices::Ads() {
    if (!ads_) ads_ = std::make_unique<SimulatedAdMediation>();
    return *ads_;
}

LocalNotifications& OnlineServices::Notifications() {
    // The opening reminder is read only when the service is made, which is why Configure drops it.
    if (!notifications_)
        notifications_ = std::make_unique<StoredNotifications>(Config().openedFromNotification);
    return *notifications_;
}

void OnlineServices::DeliverDueNotifications(std::int64_t nowMillis) {
    // Uses the member, not the getter, so the per-frame call does not create the service.
    if (notifications_) notifications_->DeliverDue(nowMillis);
}

LinkOpener& OnlineServices::Links() {
    if (!links_) links_ = std::make_unique<LoggedLinkOpener>();
    return *links_;
}

// Passing null clears the bit, and the closing getter call at once builds the default for the
// options in force. Passing a service sets the bit, and the getter returns that same service. The
// previous one is destroyed in either case.
#define ENG_SERVICE_SETTER(Name, Type, member, bit, Getter) \
    Type& OnlineServices::Name(std::unique_ptr<Type> s) {   \
        member = std::move(s);                              \
        if (member)                                         \
            replaced_ |= bit;                               \
        else                                                \
            replaced_ &= ~unsigned{bit};                    \
        return Getter();                                    \
    }

ENG_SERVICE_SETTER(SetRemoteSettings, RemoteSettingsService, remoteSettings_, REMOTE, RemoteSettings)
ENG_SERVICE_SETTER(SetAnalytics, AnalyticsService, analytics_, ANALYTICS, Analytics)
ENG_SERVICE_SETTER(SetAuth, AuthService, auth_, AUTH, Auth)
ENG_SERVICE_SETTER(SetRealtime, RealtimeDatabase, realtime_, REALTIME, Realtime)
ENG_SERVICE_SETTER(SetDocuments, DocumentDatabase, documents_, DOCUMENTS, Documents)
ENG_SERVICE_SETTER(SetCrash, CrashReports, crash_, CRASH, Crash)
ENG_SERVICE_SETTER(SetAds, AdMediation, ads_, ADS, Ads)
ENG_SERVICE_SETTER(SetNotifications, LocalNotifications, notifications_, NOTIFICATIONS, Notifications)
ENG_SERVICE_SETTER(SetLinks, LinkOpener, links_, LINKS, Links)
#undef ENG_SERVICE_SETTER

std::unique_ptr<RealtimeDatabase> OnlineServices::TakeRealtime() {
    // Clearing the bit matters after a replaced database is taken: the one made next is a default
    // again, and Configure must be free to drop it. Moving out leaves the member null, which makes
    // the next getter call build anew.
    replaced_ &= ~unsigned{REALTIME};
    return std::move(realtime_);
}

std::unique_ptr<DocumentDatabase> OnlineServices::TakeDocuments() {
    replaced_ &= ~unsigned{DOCUMENTS};
    return std::move(documents_);
}

HttpClient& OnlineServices::SetHttp(std::unique_ptr<HttpClient> s) {
    // The remote settings and the server link hold the old client: make them afresh with the
    // new one, and the server-backed services with them.
    if (!(replaced_ & REMOTE)) remoteSettings_.reset();
    // Without a link no service made here depends on the client except the remote settings, so
    // local databases and their contents are kept.
    if (server_) {
        if (!(replaced_ & ANALYTICS)) analytics_.reset();
        if (!(replaced_ & AUTH)) auth_.reset();
        if (!(replaced_ & REALTIME)) realtime_.reset();
        if (!(replaced_ & DOCUMENTS)) documents_.reset();
        if (!(replaced_ & CRASH)) crash_.reset();
        server_.reset();
    }
    // The old client is destroyed here, once the services made on it are gone. Null leaves the
    // member empty, and the next online request makes the default client.
    http_ = std::move(s);
    if (http_)
        replaced_ |= HTTP;
    else
        replaced_ &= ~unsigned{HTTP};
    // Returns the gate, not the object passed in, so callers of the result obey the offline flag
    // as well.
    return Http();
}

}  // namespace eng
