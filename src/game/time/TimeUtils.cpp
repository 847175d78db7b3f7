/*
 * Derives a protected clock from the device clock by subtracting a stored difference, and converts
 * instants to calendar fields and back to day numbers. The protected getters all rest on
 * GetProtectedCurrentTimeInMillis, which reads both the clock and the stored text on every call,
 * so a newly stored difference counts from the next read. For calendar questions the instant is
 * shifted by the device's UTC offset and split by FromWallMillis, and the day-of-week and
 * time-to-midnight getters take their answers from that one record.
 */
#include "game/time/TimeUtils.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace sky {
namespace {

constexpr std::int64_t MS_PER_DAY = 86'400'000;

// Rounds down where C++ division truncates toward zero: FloorDiv(-1, 86400000) is -1, not 0, so an
// instant just before 1970 belongs to the day before it.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Civil-date arithmetic after H. Hinnant's days_from_civil / civil_from_days.
int CalendarDateTime::DaysInMonth(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 has not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

bool CalendarDateTime::ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    // Written only after the whole field has passed, which is what keeps `out` untouched on
    // failure.
    out = v;
    return true;
}

std::int64_t CalendarDateTime::DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    // Day of the March-based year: 1 March gives 0 and 1 January, with mp 10, gives 306.
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 moves day zero to 1970-01-01. For that date era is 4,
    // yoe 369 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

CalendarDateTime CalendarDateTime::FromWallMillis(std::int64_t wallMillis) {
    CalendarDateTime out;
    out.wallMillis = wallMillis;
    // Rounding down keeps msOfDay within 0..86399999 for negative input too: -1 becomes day -1 at
    // 23:59:59.999.
    const std::int64_t days = FloorDiv(wallMillis, MS_PER_DAY);
    std::int64_t msOfDay = wallMillis - days * MS_PER_DAY;

    const std::int64_t z = days + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out of the day count before dividing by 365, so the last day of a leap
    // year does not spill into the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2 ? 1 : 0));

    out.hour = static_cast<int>(msOfDay / 3'600'000);
    msOfDay %= 3'600'000;
    out.minute = static_cast<int>(msOfDay / 60'000);
    msOfDay %= 60'000;
    out.second = static_cast<int>(msOfDay / 1000);
    out.millisecond = static_cast<int>(msOfDay % 1000);
    // 1970-01-01 was a Thursday (4).
    out.dayOfWeek = static_cast<int>((days % 7 + 7 + 3) % 7) + 1;
    return out;
}

double CalendarDateTime::SecondsOfDay() const {
    return hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0;
}

std::string CalendarDateTime::ToString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute,
                  second, millisecond);
    return buf;
}

std::int64_t TimeUtils::GetCurrentTimeInMillis() {
    return eng::Engine::Instance().Clock().NowMillis() - epochStartDateTime;
}

std::int64_t TimeUtils::GetDifferenceLocalAndServerTimestamp() {
    const std::string key(KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP);
    const auto text = eng::Engine::Instance().Store().GetString(key);
    if (!text) return 0;
    std::string_view s = Trim(*text);
    // std::from_chars accepts a minus sign but no plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must use up the whole text, so "12x" counts as damaged and gives 0 rather than
    // 12.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return 0;
    // No real clock is a century off; a damaged value that large would overflow the protected
    // clock's arithmetic.
    constexpr std::int64_t kMaxDifferenceMillis = 100LL * 366 * 86'400'000;
    if (value > kMaxDifferenceMillis || value < -kMaxDifferenceMillis) {
        spdlog::warn("TimeUtils: stored clock difference {} is impossible; using 0", value);
        return 0;
    }
    return value;
}

void TimeUtils::SetDifferenceLocalAndServerTimestamp(std::int64_t difference) {
    eng::Engine::Instance().Store().SetString(std::string(KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP),
                                              std::to_string(difference));
}

std::int64_t TimeUtils::GetProtectedCurrentTimeInMillis() {
    // With a device 5000 ms ahead of the server the stored difference is 5000, and subtracting it
    // gives the server's time.
    return GetCurrentTimeInMillis() - GetDifferenceLocalAndServerTimestamp();
}

std::int64_t TimeUtils::GetProtectedCurrentTimeInSec() {
    return GetProtectedCurrentTimeInMillis() / 1000;
}

CalendarDateTime TimeUtils::GetProtectedDateTime() {
    const eng::DeviceClock& clock = eng::Engine::Instance().Clock();
    const std::int64_t offsetMillis = clock.UtcOffsetSeconds(clock.NowMillis()) * 1000;
    return CalendarDateTime::FromWallMillis(epochStartDateTime + GetProtectedCurrentTimeInMillis() +
                                            offsetMillis);
}

int TimeUtils::GetProtectedCurrentDayOfWeek() {
    return GetProtectedDateTime().dayOfWeek;
}

float TimeUtils::GetProtectedTimeToNewDayInSec() {
    // Close to 86400 a float moves in steps of about 8 ms, so early in the day the result is no
    // finer than that.
    return static_cast<float>(86400.0 - GetProtectedDateTime().SecondsOfDay());
}

}  // namespace sky
