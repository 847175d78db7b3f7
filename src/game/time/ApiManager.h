#pragma once
// The world-time web client: asks a public time service for the current instant.
//
// The service's address is the run setting eng::OnlineServicesConfig::timeUrl (the base address;
// the path "/api/timezone/Europe/Minsk" is appended). With no address configured the device
// clock answers. Every failure (transport, HTTP status, a body that is not a DateResponse, a
// "utc_datetime" not in the exact pattern) is logged and answered with the device clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

/// The service's JSON answer (only "utc_datetime" is used).
struct DateResponse {
    std::string utc_datetime;
    int day_of_week = 0;

    std::string ToJson() const;
    /// Nullopt when `json` is not an object or a present field has the wrong type; missing
    /// fields take their defaults.
    static std::optional<DateResponse> FromJson(std::string_view json);
};

class ApiManager {
public:
    static constexpr std::string_view TIME_PATH = "/api/timezone/Europe/Minsk";
    static constexpr int REQUEST_TIMEOUT_MS = 5000;

    /// The process-wide client (it keeps no state).
    static ApiManager& Instance();

    /// Starts one request; `result` later runs exactly once, on the main thread, with the
    /// server's time in milliseconds since 1970-01-01 UTC, or the device clock on any failure.
    void GetCurrentTimeInMillis(std::function<void(std::int64_t)> result);

    /// Milliseconds since 1970-01-01 UTC of a "yyyy-MM-dd'T'HH:mm:ss.ffffffK" text (exactly six
    /// fractional digits; "Z" or ±hh:mm), or the device clock when it does not match.
    static std::int64_t GetServerTimeInMillis(std::string_view date);
    /// The same parse without the fallback: nullopt when `date` does not match.
    static std::optional<std::int64_t> ParseUtcDateTime(std::string_view date);
};

}  // namespace sky
