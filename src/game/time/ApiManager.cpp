/*
 * Asks a time service for the current time and hands it to a callback as milliseconds. The answer
 * goes from JSON to a DateResponse, then through a strict date parser. A failed request, an
 * unreadable body or a malformed date falls back to the device clock with a warning, so the
 * callback gets a time, but cannot tell which clock it came from.
 */
#include "game/time/ApiManager.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"

namespace sky {
namespace {

constexpr auto Digits = &CalendarDateTime::ReadDigits;
constexpr auto DaysInMonth = &CalendarDateTime::DaysInMonth;

// Callers may pass an empty callback; calling an empty std::function would throw.
void Answer(const std::function<void(std::int64_t)>& result, std::int64_t millis) {
    if (result) result(millis);
}

}  // namespace

std::string DateResponse::ToJson() const {
    // The ordered type writes the fields in the order they are set here; the plain json type would
    // sort them by key.
    nlohmann::ordered_json j;
    j["utc_datetime"] = utc_datetime;
    j["day_of_week"] = day_of_week;
    return j.dump();
}

// Parsing runs with exceptions off, so bad text comes back as a discarded value. A missing or null
// field keeps the struct's default, while one of the wrong type rejects the whole answer; a
// day_of_week of 3.0 is rejected too, as it is not an integer.
std::optional<DateResponse> DateResponse::FromJson(std::string_view json) {
    const auto j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    DateResponse out;
    if (auto it = j.find("utc_datetime"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) return std::nullopt;
        out.utc_datetime = it->get<std::string>();
    }
    if (auto it = j.find("day_of_week"); it != j.end() && !it->is_null()) {
        if (!it->is_number_integer()) return std::nullopt;
        out.day_of_week = it->get<int>();
    }
    return out;
}

ApiManager& ApiManager::Instance() {
    static ApiManager instance;
    return instance;
}

// Gives milliseconds counted from TimeUtils::epochStartDateTime, or nothing if any part is off.
std::optional<std::int64_t> ApiManager::ParseUtcDateTime(std::string_view s) {
    // yyyy-MM-ddTHH:mm:ss.ffffff then Z or +hh:mm / -hh:mm
    int year, month, day, hour, minute, second, micros;
    // The date and time take 26 characters and the shortest zone, Z, one more. This check is what
    // allows the fixed positions below to be read without further tests of the length.
    if (s.size() < 27) return std::nullopt;
    if (!Digits(s, 0, 4, year) || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
        !Digits(s, 8, 2, day) || s[10] != 'T' || !Digits(s, 11, 2, hour) || s[13] != ':' ||
        !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second) || s[19] != '.' ||
        !Digits(s, 20, 6, micros))
        return std::nullopt;
    // The month is tested before DaysInMonth is asked about it. A leap second, written as 60, is
    // refused.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;

    const std::string_view zone = s.substr(26);
    std::int64_t offsetMinutes = 0;
    if (zone == "Z") {
        offsetMinutes = 0;
    } else {
        int oh, om;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !Digits(zone, 1, 2, oh) ||
            zone[3] != ':' || !Digits(zone, 4, 2, om) || oh > 14 || om > 59)
            return std::nullopt;
        // The sign covers hours and minutes together: -05:30 gives -330, not -270.
        offsetMinutes = (oh * 60 + om) * (zone[0] == '-' ? -1 : 1);
    }

    const std::int64_t days = CalendarDateTime::DaysFromCivil(year, month, day);
    // days is 64 bits wide, which keeps the whole product from overflowing an int. Microseconds
    // are cut, not rounded: 999999 becomes 999 ms.
    const std::int64_t localMillis =
        ((days * 24 + hour) * 60 + minute) * 60'000 + std::int64_t{second} * 1000 + micros / 1000;
    // The offset is subtracted to reach UTC: 01:30 on 1 March at +02:00 becomes 23:30 on the last
    // day of February.
    return localMillis - offsetMinutes * 60'000 - TimeUtils::epochStartDateTime;
}

std::int64_t ApiManager::GetServerTimeInMillis(std::string_view date) {
    if (auto millis = ParseUtcDateTime(date)) return *millis;
    spdlog::warn(
        "ApiManager: '{}' is not a time in the form yyyy-MM-ddTHH:mm:ss.ffffffK; using the device clock",
        date);
    return TimeUtils::GetCurrentTimeInMillis();
}

// The result does not come back before this function returns on the path without a service, so
// callers must not count on having it straight after the call.
void ApiManager::GetCurrentTimeInMillis(std::function<void(std::int64_t)> result) {
    auto& services = eng::Engine::Instance().Services();
    const std::string& base = services.Config().timeUrl;
    // The offline state is noted when the time is asked for, not when the posted task runs.
    if (base.empty()) {
        // No time service configured: the device clock answers, on a later frame as a request would.
        const bool offline = services.IsOffline();
        eng::Engine::Instance().MainThread().Post([offline, result = std::move(result)] {
            if (offline)
                spdlog::warn("ApiManager: GetCurrentTimeInMillis(): request failed: {}", eng::OFFLINE_ERROR);
            Answer(result, TimeUtils::GetCurrentTimeInMillis());
        });
        return;
    }
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += TIME_PATH;

    eng::HttpRequest request;
    request.url = url;
    request.timeoutMs = REQUEST_TIMEOUT_MS;
    // The handler holds its own copies of the callback and the address, because the locals are
    // gone by the time the response arrives.
    services.Http().Send(std::move(request), [result = std::move(result), url](const eng::HttpResponse& r) {
        if (!r.Ok()) {
            spdlog::warn("ApiManager: GetCurrentTimeInMillis(): request to {} failed: {}", url,
                         r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error);
            Answer(result, TimeUtils::GetCurrentTimeInMillis());
            return;
        }
        const auto response = DateResponse::FromJson(r.body);
        if (!response) {
            spdlog::warn("ApiManager: GetCurrentTimeInMillis(): the answer of {} is not a DateResponse", url);
            Answer(result, TimeUtils::GetCurrentTimeInMillis());
            return;
        }
        // A well-formed object can still carry a bad date; GetServerTimeInMillis then supplies the
        // device time itself. day_of_week is not used for the result.
        Answer(result, GetServerTimeInMillis(response->utc_datetime));
    });
}

}  // namespace sky
