#pragma once
// The smaller online services: crash reports, ad mediation, local notifications, and the opener
// of links and mail. The embedded versions log what a device would do; the ad mediation is a
// simulation whose fill, completion and failure code a run or a test can set, and which shows
// its ads as a placeholder card on the screen once a presenter is given (SimulatedAdCard.h).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// --- crash reports ---------------------------------------------------------------------------

class CrashReports {
public:
    virtual ~CrashReports() = default;
    virtual void SetUserId(const std::string& userId) = 0;
};

class LoggedCrashReports final : public CrashReports {
public:
    void SetUserId(const std::string& id) override;
    std::string userId;
};

// --- ad mediation ----------------------------------------------------------------------------

/// What a shown ad reports, each on the main thread; unset callbacks are skipped.
struct AdCallbacks {
    std::function<void()> opened;
    /// Rewarded videos only: watched to the end, the reward is due.
    std::function<void()> rewarded;
    std::function<void()> closed;
    /// Could not show; `code` as the mediation reports it (e.g. "509": no fill).
    std::function<void(const std::string& code, const std::string& description)> failed;
};

class AdMediation {
public:
    virtual ~AdMediation() = default;
    virtual void Init(const std::string& appKey) = 0;
    /// Application pause and resume, as the mediation wants to hear of them.
    virtual void OnApplicationPause(bool paused) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placement, AdCallbacks callbacks) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    /// Whether the mediation's own pacing holds this placement back for now.
    virtual bool IsInterstitialPlacementCapped(const std::string& /*placement*/) const { return false; }
    virtual void ShowInterstitial(const std::string& placement, AdCallbacks callbacks) = 0;
};

/// One ad as the simulation hands it to its presenter: `opened` once it is on the screen,
/// `finished(watched)` once when it has gone (`watched`: it ran to its end). Both may be called
/// after the mediation itself has gone; they then do nothing.
struct SimulatedAdShowing {
    bool rewarded = false;
    std::string placement;
    /// Whether a presenter that closes by itself lets it run to its end.
    bool complete = true;
    std::function<void()> opened;
    std::function<void(bool watched)> finished;
};

class SimulatedAdMediation final : public AdMediation {
public:
    static constexpr const char* NO_FILL_CODE = "509";
    /// What a real mediation reports while the device has no network (the services offline):
    /// nothing loads and nothing shows.
    static constexpr const char* OFFLINE_CODE = "530";

    SimulatedAdMediation();
    ~SimulatedAdMediation() override;
    SimulatedAdMediation(const SimulatedAdMediation&) = delete;
    SimulatedAdMediation& operator=(const SimulatedAdMediation&) = delete;

    void Init(const std::string& appKey) override;
    void OnApplicationPause(bool paused) override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(const std::string& placement, AdCallbacks callbacks) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialLoaded_; }
    void ShowInterstitial(const std::string& placement, AdCallbacks callbacks) override;

    /// Whether an ad is there to show.
    bool fill = true;
    /// Whether a rewarded video is watched to the end (else it is closed early, no reward). With a
    /// presenter, the presenter decides (this only tells one that closes by itself).
    bool complete = true;
    /// Puts each ad on the screen; unset, every ad is watched at once and its answers come on the
    /// next frame.
    std::function<void(SimulatedAdShowing)> presenter;
    /// The code reported when there is no fill.
    std::string failureCode = NO_FILL_CODE;

    bool initialized = false;
    bool paused = false;
    int rewardedShown = 0;
    int interstitialsShown = 0;

private:
    void Show(bool rewarded, const std::string& placement, AdCallbacks callbacks);
    bool interstitialLoaded_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// --- local notifications ---------------------------------------------------------------------

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

struct LocalNotification {
    std::string channelId;
    std::string title;
    std::string text;
    /// When it fires, milliseconds since 1970-01-01 UTC.
    std::int64_t fireTimeMillis = 0;
    std::string smallIcon;
    std::string largeIcon;
    /// Handed back by OpenedFromNotification when the player opens the game from it.
    std::string intentData;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void RequestPermission(std::function<void(bool granted)> done) = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Returns the id of the scheduled notification.
    virtual int Schedule(const LocalNotification& notification) = 0;
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;
    /// The intent data of the notification that opened the game, if it was opened from one.
    virtual std::optional<std::string> OpenedFromNotification() const = 0;
    /// Shows what has fallen due by `nowMillis`. A phone does that by itself; on the desktop the
    /// frame loop calls it once a frame while the game runs.
    virtual void DeliverDue(std::int64_t /*nowMillis*/) {}
};

class LoggedNotifications final : public LocalNotifications {
public:
    LoggedNotifications();
    ~LoggedNotifications() override;
    LoggedNotifications(const LoggedNotifications&) = delete;
    LoggedNotifications& operator=(const LoggedNotifications&) = delete;

    void RequestPermission(std::function<void(bool)> done) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const LocalNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;
    std::optional<std::string> OpenedFromNotification() const override { return openedFrom; }

    bool permission = true;
    std::optional<std::string> openedFrom;
    std::map<std::string, NotificationChannel> channels;
    std::map<int, LocalNotification> scheduled;

private:
    int nextId_ = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// --- links and mail --------------------------------------------------------------------------

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void OpenMail(const std::string& to, const std::string& subject, const std::string& body) = 0;
};

class LoggedLinkOpener final : public LinkOpener {
public:
    void OpenUrl(const std::string& url) override;
    void OpenMail(const std::string& to, const std::string& subject, const std::string& body) override;
    std::vector<std::string> opened;  ///< urls, and "mailto:<to>" for mail
};

}  // namespace eng
