#pragma once
// The remote settings service: text values by key, with registered defaults, fetched from a
// server and activated.
//
// The active value of a key is, in this order, the last activated server value, the registered
// default, or nothing. Every completion runs on the main thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class HttpClient;

/// Where an active value came from.
enum class ValueSource { Static = 0, Default = 1, Remote = 2 };

struct RemoteValue {
    std::string text;
    ValueSource source = ValueSource::Static;
};

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
/// How an asynchronous operation of a service ended.
enum class TaskOutcome { Completed = 0, Canceled = 1, Faulted = 2 };

struct FetchInfo {
    LastFetchStatus status = LastFetchStatus::Success;
    FetchFailureReason reason = FetchFailureReason::Invalid;
    /// With reason Throttled: when fetching may start again, milliseconds since 1970-01-01 UTC.
    std::int64_t throttledEndTimeMillis = 0;
    /// Start of the last fetch that succeeded; 0 when none did in this run.
    std::int64_t lastSuccessMillis = 0;
    /// Why the last fetch failed, for the log.
    std::string message;
    /// Whether the service has answered any fetch yet in this run.
    bool anyFetchFinished = false;
};

struct RemoteSettingsOptions {
    int fetchTimeoutMs = 3000;
    /// A fetch sooner than this after the last successful one is answered from the cached values.
    std::int64_t minimumFetchIntervalMs = 0;
};

using RemoteValueMap = std::map<std::string, std::string, std::less<>>;

class RemoteSettingsService {
public:
    virtual ~RemoteSettingsService() = default;

    /// Registers the defaults (replacing earlier ones); `done` runs on the main thread afterwards.
    virtual void SetDefaults(RemoteValueMap defaults, std::function<void()> done) = 0;
    virtual void SetOptions(const RemoteSettingsOptions& options) = 0;
    virtual const RemoteSettingsOptions& Options() const = 0;
    /// Fetches the server values and activates them; `done` runs on the main thread.
    virtual void FetchAndActivate(std::function<void(TaskOutcome)> done) = 0;
    /// The active value of `key`, or null. The pointer stays valid until the next activation or
    /// SetDefaults. Main thread only; cheap (one lookup, no allocation).
    virtual const RemoteValue* GetValue(std::string_view key) const = 0;
    virtual const FetchInfo& Info() const = 0;
    /// Bumped whenever the active values change.
    virtual std::uint64_t Generation() const = 0;
    /// Names this object among all made in the run (never 0, never reused): with Generation(), the
    /// key of a cache that must not take a new service at an old one's address for the old one.
    std::uint64_t Serial() const { return serial_; }

private:
    static std::uint64_t NextSerial() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    std::uint64_t serial_ = NextSerial();
};

/// Where the embedded service finds its server values.
struct RemoteSettingsSource {
    /// A JSON file of { "key": value, ... }; used when no URL is set.
    std::filesystem::path file;
    /// When set, the same JSON is fetched from here with the HTTP client.
    std::string url;
    /// When set, these are the server values and neither file nor address is read: a replay
    /// brings the values it was recorded with, and nothing on disk may change them.
    std::optional<RemoteValueMap> values;
    using Headers = std::vector<std::pair<std::string, std::string>>;
    /// When set, runs before each fetch from the URL and hands its continuation the headers to
    /// add (a server's token), or nullopt when no request can be made (the fetch then fails).
    std::function<void(std::function<void(std::optional<Headers>)>)> prepare;
};

/// The embedded service. Server values are one flat JSON object of keys to strings, numbers or
/// booleans (read from a file, or from a URL through the HTTP client); activated values are kept
/// in the engine's key-value store under KEY_ACTIVATED and come back on the next run.
///
/// A fetch fails (status Failure, reason Error) when there is no file and no URL, the file or
/// answer is not such an object, holds more than 1 MB or is nested deeper than 64 levels, or the
/// request fails; an HTTP 429 fails with reason Throttled
/// until its Retry-After (60 s when absent), and fetches in that window fail at once.
class EmbeddedRemoteSettings final : public RemoteSettingsService {
public:
    static constexpr const char* KEY_ACTIVATED = "REMOTE_SETTINGS_ACTIVATED_VALUES";

    /// `http` must outlive the service; it is only used when the source has a URL.
    EmbeddedRemoteSettings(RemoteSettingsSource source, HttpClient& http);
    ~EmbeddedRemoteSettings() override;
    EmbeddedRemoteSettings(const EmbeddedRemoteSettings&) = delete;
    EmbeddedRemoteSettings& operator=(const EmbeddedRemoteSettings&) = delete;

    void SetDefaults(RemoteValueMap defaults, std::function<void()> done) override;
    void SetOptions(const RemoteSettingsOptions& options) override { options_ = options; }
    const RemoteSettingsOptions& Options() const override { return options_; }
    void FetchAndActivate(std::function<void(TaskOutcome)> done) override;
    const RemoteValue* GetValue(std::string_view key) const override;
    const FetchInfo& Info() const override { return info_; }
    std::uint64_t Generation() const override { return generation_; }

    /// Parses server values; nullopt with `error` set when the text is not a flat JSON object or
    /// is nested too deeply to be read safely.
    static std::optional<RemoteValueMap> Parse(std::string_view json, std::string& error);

private:
    void LoadActivated();
    void Rebuild();
    void SendFetch(RemoteSettingsSource::Headers headers, std::function<void(TaskOutcome)> done);
    /// `unusable`: the values came (a file, an answer) but could not be used; logged as a warning.
    void Complete(std::optional<RemoteValueMap> values, std::string error,
                  std::function<void(TaskOutcome)> done, bool unusable = false);
    void Fail(FetchFailureReason reason, std::string message, std::function<void(TaskOutcome)> done);

    RemoteSettingsSource source_;
    HttpClient& http_;
    RemoteSettingsOptions options_;
    RemoteValueMap defaults_;
    RemoteValueMap activated_;
    std::map<std::string, RemoteValue, std::less<>> active_;
    FetchInfo info_;
    std::int64_t fetchStartMillis_ = 0;
    std::uint64_t generation_ = 1;
    const void* loadedFrom_ = nullptr;  // the store the activated values were read from
    std::uint64_t request_ = 0;         // the HTTP fetch in flight, if any
    // Answers queued for a later frame hold this weakly, so none reaches a destroyed service.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng
