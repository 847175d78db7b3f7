#pragma once
// The game's clocks.
//
// - The device clock (GetCurrentTimeInMillis) is for short intervals: gestures, movement timing,
//   "last online" stamps.
// - The protected clock is the device clock minus a stored difference between local and server
//   time ("KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP", a decimal int64 text in the engine's
//   store, read afresh on every call). Every calendar feature (new day, day of week, seasons,
//   energy regeneration) reads this one.
//
// The device clock and its time zone come from eng::Engine::Instance().Clock(), so tests and
// headless runs control both through a SimulatedDeviceClock.

#include <cstdint>
#include <string>
#include <string_view>

namespace sky {

/// A wall-clock date and time (proleptic Gregorian calendar), as a person reads it off a clock.
struct CalendarDateTime {
    int year = 1970;
    int month = 1;   ///< 1..12
    int day = 1;     ///< 1..31
    int hour = 0;    ///< 0..23
    int minute = 0;  ///< 0..59
    int second = 0;  ///< 0..59
    int millisecond = 0;
    /// Monday = 1 ... Saturday = 6, Sunday = 7.
    int dayOfWeek = 4;
    /// Milliseconds since 1970-01-01 00:00 of this wall clock (the UTC offset already added).
    std::int64_t wallMillis = 0;

    /// Seconds since the start (00:00) of this day, with the milliseconds as a fraction.
    double SecondsOfDay() const;
    /// "yyyy-MM-dd HH:mm:ss.fff", for logs.
    std::string ToString() const;

    /// The wall-clock record of `wallMillis` (milliseconds since 1970-01-01 00:00 of that clock).
    static CalendarDateTime FromWallMillis(std::int64_t wallMillis);
    /// Days since 1970-01-01 of a civil date (negative before it).
    static std::int64_t DaysFromCivil(int year, int month, int day);
    /// 28..31; `month` 1..12.
    static int DaysInMonth(int year, int month);
    /// The fixed-width decimal field of a date text at `at` (e.g. the 4 digits of a year) into
    /// `out`; false, leaving `out` alone, when the text is shorter or holds anything but digits.
    static bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& out);

    bool operator==(const CalendarDateTime&) const = default;
};

class TimeUtils {
public:
    static constexpr std::string_view KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP =
        "KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP";

    /// 1970-01-01 00:00:00 UTC, the zero of every millisecond count here.
    static constexpr std::int64_t epochStartDateTime = 0;

    /// Device clock: milliseconds since 1970-01-01 UTC.
    static std::int64_t GetCurrentTimeInMillis();

    /// The stored device-minus-server difference in milliseconds; 0 when absent or not an int64.
    static std::int64_t GetDifferenceLocalAndServerTimestamp();
    /// Stores `difference` (device minus server, milliseconds) as decimal text.
    static void SetDifferenceLocalAndServerTimestamp(std::int64_t difference);

    /// Device clock minus the stored difference, milliseconds since 1970-01-01 UTC.
    static std::int64_t GetProtectedCurrentTimeInMillis();
    /// The protected clock in whole seconds (truncated).
    static std::int64_t GetProtectedCurrentTimeInSec();
    /// The protected instant as local wall-clock time, using the device's UTC offset of the
    /// present real instant.
    static CalendarDateTime GetProtectedDateTime();
    /// Day of week of GetProtectedDateTime(): Monday = 1 ... Sunday = 7.
    static int GetProtectedCurrentDayOfWeek();
    /// Seconds from GetProtectedDateTime() to the next local midnight: 86400 at 00:00:00.000,
    /// 1 at 23:59:59.000.
    static float GetProtectedTimeToNewDayInSec();
};

}  // namespace sky
