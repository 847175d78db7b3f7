#pragma once
// The online services the game talks to, each behind an interface of this folder. The engine
// holds one set (Engine::Services()); the default members are the embedded local implementations,
// and a run may replace any of them before the game starts.
//
//   auto& services = eng::Engine::Instance().Services();
//   services.Configure(config);                       // the command line's options
//   services.RemoteSettings().FetchAndActivate(...);  // made on first use
//
// Each service is made on first use, so an engine that never goes online starts no thread and
// opens no file. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/services/AnalyticsService.h"
#include "platform/services/AuthService.h"
#include "platform/services/Databases.h"
#include "platform/services/HttpClient.h"
#include "platform/services/RemoteSettings.h"
#include "platform/services/ServerConnection.h"
#include "platform/services/SmallServices.h"

namespace eng {

/// What an online service answers while the services are offline.
inline constexpr const char* OFFLINE_ERROR = "network unavailable";

/// The options a run gives the services.
struct OnlineServicesConfig {
    /// Where the embedded services keep their files (analytics.jsonl, realtime.db, documents.db)
    /// and look for remote_settings.json. Empty: everything in memory, nothing written.
    std::filesystem::path dataDir;
    /// Server values of the remote settings; empty: <dataDir>/remote_settings.json.
    std::filesystem::path remoteSettingsFile;
    /// When set, the remote settings are fetched from this address instead of a file.
    std::string remoteSettingsUrl;
    /// Base address of the world-time service (the game appends its path); empty: the device
    /// clock answers.
    std::string timeUrl;
    /// Base address of skyrally-server ("http://HOST:PORT"): authentication, both databases,
    /// remote settings, analytics and crash reports go to it, and it is the address probed for
    /// connectivity. Empty: the embedded local services answer and the probe always answers
    /// online.
    std::string servicesEndpoint;
    /// Time limit of each request to the server; one that takes longer fails.
    int serverTimeoutMs = 8000;
    /// Time limit of the connectivity probe.
    int probeTimeoutMs = 3000;
    /// Whether analytics events are sent (a debug run may switch them off; the user id is always
    /// sent).
    bool sendAnalytics = true;
    /// Start offline (see OnlineServices::SetOffline).
    bool offline = false;
    /// When set, the embedded sign-in draws a new user id from this seed instead of the device's
    /// entropy, so that a seeded headless run names its player the same way every time; the
    /// embedded document database draws the ids of added documents (league tables) from it too.
    std::optional<std::uint64_t> userIdSeed;
    /// The reminder the game was opened from (`--from-notification ID`); unset: opened the
    /// regular way.
    std::optional<std::string> openedFromNotification;
};

struct OnlineServices {
    OnlineServices();
    ~OnlineServices();
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

    /// Sets the options. Embedded services made earlier are dropped and made afresh on next use
    /// with the new options (a replaced service stays).
    void Configure(const OnlineServicesConfig& config);
    /// The options in force. Until Configure is called: the engine's data directory, no addresses.
    const OnlineServicesConfig& Config();

    /// Offline, every online service answers as on a phone without a network: HTTP requests fail
    /// with a transport error on a later frame, sign-in fails, the databases answer not ok, a remote
    /// settings fetch fails, and so the connectivity probe answers false and the world-time request
    /// falls back to the device clock; the ad simulation loads and shows nothing (code "530").
    /// What is local goes on (the analytics file, notifications, the link opener), and answers
    /// already on their way still arrive.
    void SetOffline(bool offline);
    bool IsOffline() const { return config_.offline; }

    /// The file of the remote settings' server values in use (may not exist).
    std::filesystem::path RemoteSettingsFile();
    /// The link to skyrally-server when servicesEndpoint is set, else null.
    std::shared_ptr<ServerConnection> Server();

    HttpClient& Http();
    RemoteSettingsService& RemoteSettings();
    AnalyticsService& Analytics();
    AuthService& Auth();
    RealtimeDatabase& Realtime();
    DocumentDatabase& Documents();
    CrashReports& Crash();
    AdMediation& Ads();
    /// Embedded: StoredNotifications (the schedule in the local store, due reminders logged).
    LocalNotifications& Notifications();
    /// Embedded: LoggedLinkOpener (links are only logged; the window sets a real opener).
    LinkOpener& Links();
    /// Hands the device clock to the notifications, once a frame (the frame loop); nothing when
    /// no one has used them yet.
    void DeliverDueNotifications(std::int64_t nowMillis);

    // Replacements (tests, other backends). Each returns the service now in use.
    HttpClient& SetHttp(std::unique_ptr<HttpClient> s);
    RemoteSettingsService& SetRemoteSettings(std::unique_ptr<RemoteSettingsService> s);
    AnalyticsService& SetAnalytics(std::unique_ptr<AnalyticsService> s);
    AuthService& SetAuth(std::unique_ptr<AuthService> s);
    RealtimeDatabase& SetRealtime(std::unique_ptr<RealtimeDatabase> s);
    DocumentDatabase& SetDocuments(std::unique_ptr<DocumentDatabase> s);
    CrashReports& SetCrash(std::unique_ptr<CrashReports> s);
    AdMediation& SetAds(std::unique_ptr<AdMediation> s);
    LocalNotifications& SetNotifications(std::unique_ptr<LocalNotifications> s);
    LinkOpener& SetLinks(std::unique_ptr<LinkOpener> s);

    /// Hand over the database in use, or null when none was made, so that a run playing one match
    /// after another on engines of their own can keep an in-memory database as it keeps the local
    /// store. The next use here makes a new one.
    std::unique_ptr<RealtimeDatabase> TakeRealtime();
    std::unique_ptr<DocumentDatabase> TakeDocuments();

    /// Typed access to a service known to be of type T (null otherwise), e.g. the simulated ads.
    template <typename T>
    T* As() {
        if constexpr (std::is_base_of_v<AdMediation, T>) return dynamic_cast<T*>(&Ads());
        if constexpr (std::is_base_of_v<AnalyticsService, T>) return dynamic_cast<T*>(&Analytics());
        if constexpr (std::is_base_of_v<AuthService, T>) return dynamic_cast<T*>(&Auth());
        if constexpr (std::is_base_of_v<LocalNotifications, T>) return dynamic_cast<T*>(&Notifications());
        if constexpr (std::is_base_of_v<LinkOpener, T>) return dynamic_cast<T*>(&Links());
        if constexpr (std::is_base_of_v<CrashReports, T>) return dynamic_cast<T*>(&Crash());
        if constexpr (std::is_base_of_v<RealtimeDatabase, T>) return dynamic_cast<T*>(&Realtime());
        if constexpr (std::is_base_of_v<DocumentDatabase, T>) return dynamic_cast<T*>(&Documents());
        if constexpr (std::is_base_of_v<RemoteSettingsService, T>) return dynamic_cast<T*>(&RemoteSettings());
        return nullptr;
    }

private:
    class OfflineGate;
    std::filesystem::path DataFile(const char* name);
    /// The client behind the offline gate, made on first use.
    HttpClient& Transport();

    OnlineServicesConfig config_;
    bool configured_ = false;
    // The HTTP client first: it is destroyed last, after every service that may be waiting on it.
    std::unique_ptr<HttpClient> http_;
    // Every service and caller reaches HTTP through this gate, so going offline reaches them all.
    std::unique_ptr<OfflineGate> gate_;
    std::shared_ptr<ServerConnection> server_;
    std::unique_ptr<RemoteSettingsService> remoteSettings_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<RealtimeDatabase> realtime_;
    std::unique_ptr<DocumentDatabase> documents_;
    std::unique_ptr<CrashReports> crash_;
    std::unique_ptr<AdMediation> ads_;
    std::unique_ptr<LocalNotifications> notifications_;
    std::unique_ptr<LinkOpener> links_;
    // Which members are embedded defaults (dropped by Configure), one bit per service.
    unsigned replaced_ = 0;
};

}  // namespace eng
