/*
 * Merges registered defaults with the last activated server values into one lookup table, and
 * refreshes the server half on request. FetchAndActivate first checks the throttle window and the
 * minimum interval, then takes values from a recording, a URL or a file. Those answers end in
 * Complete, which stores and publishes the new values, or in Fail, which leaves the active ones
 * alone. Activated values are written to the engine's store as JSON and read back through the same
 * Parse that reads server answers. The engine and its store must therefore exist before a service
 * is constructed.
 */
#include "platform/services/RemoteSettings.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedInput.h"
#include "platform/core/Engine.h"
#include "platform/services/HttpClient.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"

namespace eng {
namespace {

constexpr int DEFAULT_THROTTLE_SECONDS = 60;

std::int64_t Now() {
    return Engine::Instance().Clock().NowMillis();
}

}  // namespace

EmbeddedRemoteSettings::EmbeddedRemoteSettings(RemoteSettingsSource source, HttpClient& http)
    : source_(std::move(source)), http_(http) {
    LoadActivated();
}

// The HTTP callback captures this without the weak alive_ check that posted answers use, so the
// request still in flight is cancelled here. Zero means there is none.
EmbeddedRemoteSettings::~EmbeddedRemoteSettings() {
    if (request_) http_.Cancel(request_);
}

// Flattens each member to text: {"a":"hi","b":true,"c":[1,2],"d":null} gives hi, true, [1,2] and
// null. Strings are taken with get because dump would keep their quotes.
std::optional<RemoteValueMap> EmbeddedRemoteSettings::Parse(std::string_view json, std::string& error) {
    auto parsed = ParseJsonLimited(json, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        error = "not a JSON object of settings";
        return std::nullopt;
    }
    RemoteValueMap out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_string()) {
            out.emplace(it.key(), v.get<std::string>());
        } else if (v.is_boolean() || v.is_number()) {
            out.emplace(it.key(), v.dump());
        } else {
            // Nested values are kept as their JSON text, as a settings console would send them.
            out.emplace(it.key(), v.dump());
        }
    }
    return out;
}

void EmbeddedRemoteSettings::LoadActivated() {
    KeyValueStore& store = Engine::Instance().Store();
    // Remembered by address so that SetDefaults and FetchAndActivate can tell when the engine has
    // switched stores, and reload before going on. Clearing activated_ next keeps values of the
    // previous store from leaking into the new one when it has none.
    loadedFrom_ = &store;
    activated_.clear();
    if (auto text = store.GetString(KEY_ACTIVATED); text && !text->empty()) {
        std::string error;
        if (auto values = Parse(*text, error)) {
            activated_ = std::move(*values);
        } else {
            spdlog::warn(
                "Remote settings: the values kept from an earlier run do not parse ({}); ignoring them",
                error);
        }
    }
    Rebuild();
}

// Order matters: activated values are written second and overwrite defaults of the same key. With
// default speed=5 and activated speed=7, the entry becomes 7 with source Remote. Clearing active_
// invalidates pointers handed out by GetValue, and the generation rises even if the values come
// out the same.
void EmbeddedRemoteSettings::Rebuild() {
    active_.clear();
    for (const auto& [key, text] : defaults_) active_[key] = RemoteValue{text, ValueSource::Default};
    for (const auto& [key, text] : activated_) active_[key] = RemoteValue{text, ValueSource::Remote};
    ++generation_;
}

void EmbeddedRemoteSettings::SetDefaults(RemoteValueMap defaults, std::function<void()> done) {
    // A reload here rebuilds with the old defaults, so the Rebuild below is still needed to bring
    // in the new ones.
    if (loadedFrom_ != &Engine::Instance().Store()) LoadActivated();
    defaults_ = std::move(defaults);
    Rebuild();
    Engine::Instance().MainThread().Post([done = std::move(done)] {
        if (done) done();
    });
}

const RemoteValue* EmbeddedRemoteSettings::GetValue(std::string_view key) const {
    // The map's transparent comparator accepts the string_view directly, without building a
    // std::string.
    auto it = active_.find(key);
    return it == active_.end() ? nullptr : &it->second;
}

void EmbeddedRemoteSettings::FetchAndActivate(std::function<void(TaskOutcome)> done) {
    if (loadedFrom_ != &Engine::Instance().Store()) LoadActivated();
    const std::int64_t now = Now();

    // Refused calls leave throttledEndTimeMillis as it was, so asking repeatedly does not lengthen
    // the wait.
    if (info_.status == LastFetchStatus::Failure && info_.reason == FetchFailureReason::Throttled &&
        now < info_.throttledEndTimeMillis) {
        Engine::Instance().MainThread().Post(
            [this, alive = std::weak_ptr<int>(alive_), done = std::move(done)] {
                if (alive.lock()) Fail(FetchFailureReason::Throttled, "still throttled", done);
            });
        return;
    }
    // A lastSuccessMillis of 0 means no success yet, so the first fetch passes. With an interval
    // of 60000 and a success at 1000000, a call at 1030000 is answered here, while one at 1060000
    // fetches again. info_ stays unchanged on this path.
    if (options_.minimumFetchIntervalMs > 0 && info_.lastSuccessMillis > 0 &&
        now - info_.lastSuccessMillis < options_.minimumFetchIntervalMs) {
        // Fresh enough: answer from what is already active, as the real service does.
        Engine::Instance().MainThread().Post([done = std::move(done)] {
            if (done) done(TaskOutcome::Completed);
        });
        return;
    }

    info_.status = LastFetchStatus::Pending;
    // Kept until Complete, which uses it as the time of success, so the minimum interval counts
    // from the start of a fetch and not from its answer.
    fetchStartMillis_ = now;

    if (!source_.values && !source_.url.empty()) {
        if (!source_.prepare) {
            SendFetch({}, std::move(done));
            return;
        }
        source_.prepare([this, alive = std::weak_ptr<int>(alive_), done = std::move(done)](
                            std::optional<RemoteSettingsSource::Headers> headers) mutable {
            if (!alive.lock()) return;
            if (!headers) {
                Fail(FetchFailureReason::Error, "the settings server cannot be reached", std::move(done));
                return;
            }
            SendFetch(std::move(*headers), std::move(done));
        });
        return;
    }

    // The outcome is settled now but delivered later: a file is read during this call, so edits
    // made before the posted answer runs are not seen.
    std::optional<RemoteValueMap> values;
    std::string error;
    bool unusable = false;  // there is a file, but it cannot be used
    if (source_.values) {
        // A replay's recorded values are what the server said then, online or not.
        values = *source_.values;
    } else if (Engine::Instance().Services().IsOffline()) {
        // The file stands in for the server, so it is out of reach while the services are offline.
        error = OFFLINE_ERROR;
    } else if (source_.file.empty()) {
        error = "no settings file or address is configured";
    } else if (auto text = ReadFileLimited(source_.file, MAX_INPUT_FILE_BYTES, error)) {
        values = Parse(*text, error);
        if (!values) error = source_.file.string() + ": " + error;
        unusable = !values;
    } else {
        // Most runs have no settings file at all; only one that is there and unusable is news.
        std::error_code ec;
        // The error_code overload reports a failed check as false instead of throwing.
        unusable = std::filesystem::exists(source_.file, ec);
    }
    // Answer on a later frame, as a network fetch would.
    Engine::Instance().MainThread().Post([this, alive = std::weak_ptr<int>(alive_),
                                          values = std::move(values), error = std::move(error), unusable,
                                          done = std::move(done)]() mutable {
        if (alive.lock()) Complete(std::move(values), std::move(error), std::move(done), unusable);
    });
}

void EmbeddedRemoteSettings::SendFetch(RemoteSettingsSource::Headers headers,
                                       std::function<void(TaskOutcome)> done) {
    HttpRequest request;
    request.url = source_.url;
    request.headers = std::move(headers);
    request.timeoutMs = options_.fetchTimeoutMs;
    request_ = http_.Send(std::move(request), [this, done = std::move(done)](const HttpResponse& r) mutable {
        request_ = 0;
        if (r.status == 429) {
            // A negative retryAfterSeconds selects the default, while 0 is kept and ends the
            // window at once. Widening before the multiplication matters: 3000000 seconds is
            // 3000000000 ms, too large for a 32-bit int.
            const int wait = r.retryAfterSeconds >= 0 ? r.retryAfterSeconds : DEFAULT_THROTTLE_SECONDS;
            info_.throttledEndTimeMillis = Now() + std::int64_t{wait} * 1000;
            Fail(FetchFailureReason::Throttled, "the server asked to wait", std::move(done));
            return;
        }
        if (!r.Ok()) {
            Fail(FetchFailureReason::Error,
                 r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error, std::move(done));
            return;
        }
        std::string error;
        std::optional<RemoteValueMap> values;
        // Size is checked before parsing, so an oversized body costs no parse and leaves values
        // empty, which Complete treats as a failure.
        if (r.body.size() > MAX_INPUT_FILE_BYTES)
            error = "the answer is larger than " + SizeText(MAX_INPUT_FILE_BYTES);
        else
            values = Parse(r.body, error);
        // An answer that came but cannot be used is the server's mistake: say so at warning level.
        Complete(std::move(values), source_.url + ": " + error, std::move(done), true);
    });
}

void EmbeddedRemoteSettings::Complete(std::optional<RemoteValueMap> values, std::string error,
                                      std::function<void(TaskOutcome)> done, bool unusable) {
    if (!values) {
        if (unusable) spdlog::warn("Remote settings: {}; the game goes on without them", error);
        Fail(FetchFailureReason::Error, std::move(error), std::move(done));
        return;
    }
    // The new set replaces the old one whole. A key the server no longer sends falls back to its
    // default, or disappears if it has none.
    activated_ = std::move(*values);
    Rebuild();
    // Values are saved as JSON strings, so Parse returns the same text on the next load: a number
    // stored as "7" comes back as 7.
    nlohmann::json kept = nlohmann::json::object();
    for (const auto& [key, text] : activated_) kept[key] = text;
    Engine::Instance().Store().SetString(KEY_ACTIVATED, kept.dump());

    info_.status = LastFetchStatus::Success;
    info_.reason = FetchFailureReason::Invalid;
    info_.message.clear();
    info_.lastSuccessMillis = fetchStartMillis_;
    info_.anyFetchFinished = true;
    // Runs last, so the callback already sees the new values, the saved store and the Success
    // status.
    if (done) done(TaskOutcome::Completed);
}

void EmbeddedRemoteSettings::Fail(FetchFailureReason reason, std::string message,
                                  std::function<void(TaskOutcome)> done) {
    // Called on the frame that answers, so the status and the completion are seen together.
    spdlog::info("Remote settings: fetch failed: {}", message);
    info_.status = LastFetchStatus::Failure;
    info_.reason = reason;
    info_.message = std::move(message);
    info_.anyFetchFinished = true;
    if (done) done(TaskOutcome::Faulted);
}

}  // namespace eng
