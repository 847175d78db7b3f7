// The clocks: device and protected time, the calendar read off the protected clock, and the
// world-time client with its strict date pattern and its fallbacks.
#include <gtest/gtest.h>

#include "game/time/ApiManager.h"
#include "game/time/TimeUtils.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "support/TinyHttpServer.h"

namespace {

using sky::ApiManager;
using sky::CalendarDateTime;
using sky::TimeUtils;

/// Milliseconds since 1970-01-01 UTC of a UTC date and time.
std::int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    // Works from days down to milliseconds. For 1970-01-02 01:00 that is 1 day, 25 hours, 1500
    // minutes and so 90,000,000 ms.
    return ((CalendarDateTime::DaysFromCivil(y, mo, d) * 24 + h) * 60 + mi) * 60'000 + s * 1000 + ms;
}

class TimeUtilsTest : public test::EngineFixture {
protected:
    // Writes the raw text under the key, past the setter, which takes a number and so could not
    // store junk.
    void StoreDifference(const std::string& text) {
        Engine().Store().SetString(std::string(TimeUtils::KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP), text);
    }
};

TEST_F(TimeUtilsTest, ProtectedClockIsDeviceClockMinusStoredDifference) {
    // Nothing is stored yet, so the difference counts as 0 and both clocks agree.
    DeviceClock().Set(Utc(2026, 3, 10, 12));
    EXPECT_EQ(TimeUtils::GetCurrentTimeInMillis(), Utc(2026, 3, 10, 12));
    EXPECT_EQ(TimeUtils::GetProtectedCurrentTimeInMillis(), TimeUtils::GetCurrentTimeInMillis());

    // A positive difference means the device runs ahead: with 5000 stored, the protected clock is
    // five seconds behind it.
    TimeUtils::SetDifferenceLocalAndServerTimestamp(5000);
    EXPECT_EQ(Engine().Store().GetString(std::string(TimeUtils::KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP)),
              "5000");
    EXPECT_EQ(TimeUtils::GetProtectedCurrentTimeInMillis(), Utc(2026, 3, 10, 12) - 5000);

    // 400 days are 34,560,000,000 ms. The minus sign must survive the way through the stored text
    // as well.
    TimeUtils::SetDifferenceLocalAndServerTimestamp(-86'400'000LL * 400);  // wider than 32 bits
    EXPECT_EQ(TimeUtils::GetDifferenceLocalAndServerTimestamp(), -86'400'000LL * 400);

    // The whole text has to be a whole number, so "12abc" is not read as 12. The last two are the
    // largest and smallest 64-bit values: they fit the type but still count as junk, and
    // subtracting the smallest from the current time would overflow.
    for (const char* junk :
         {"abc", "", "12abc", "1.5", "99999999999999999999", "9223372036854775807", "-9223372036854775808"}) {
        StoreDifference(junk);
        EXPECT_EQ(TimeUtils::GetDifferenceLocalAndServerTimestamp(), 0) << junk;
        EXPECT_EQ(TimeUtils::GetProtectedCurrentTimeInMillis(), TimeUtils::GetCurrentTimeInMillis()) << junk;
    }
}

// Milliseconds are cut off, not rounded: 1999 ms is still second 1.
TEST_F(TimeUtilsTest, ProtectedSecondsTruncate) {
    DeviceClock().Set(1999);
    EXPECT_EQ(TimeUtils::GetProtectedCurrentTimeInSec(), 1);
    DeviceClock().Set(2000);
    EXPECT_EQ(TimeUtils::GetProtectedCurrentTimeInSec(), 2);
}

// The inputs are the device time, the zone's offset (positive to the east) and the stored
// difference. The days run from 1 for Monday to 7 for Sunday.
struct CalendarCase {
    const char* name;
    std::int64_t utcMillis;
    std::int64_t offsetSeconds;
    std::int64_t difference;
    int dayOfWeek;
    float secondsToNewDay;
};
// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// bytes.
void PrintTo(const CalendarCase& c, std::ostream* os) {
    *os << c.name;
}

// The local time is the device time minus the difference plus the offset. Five hours west, Sunday
// 20:00 leaves 4 hours, or 14400 s. Exactly at midnight a full day is left, not 0. Times before
// 1970 are negative, so the day must be rounded down, not toward zero, to get Wednesday with one
// hour left.
const CalendarCase CALENDAR[] = {
    // 2026-01-04 is a Sunday, 2026-01-05 a Monday.
    {"sunday_noon", Utc(2026, 1, 4, 12), 0, 0, 7, 43200.0f},
    {"monday_midnight", Utc(2026, 1, 5), 0, 0, 1, 86400.0f},
    {"one_second_before_midnight", Utc(2026, 1, 4, 23, 59, 59), 0, 0, 7, 1.0f},
    {"half_a_second_before_midnight", Utc(2026, 1, 4, 23, 59, 59, 500), 0, 0, 7, 0.5f},
    // Sunday 23:30 UTC is already Monday 00:30 an hour east of UTC.
    {"east_of_utc", Utc(2026, 1, 4, 23, 30), 3600, 0, 1, 84600.0f},
    // Monday 01:00 UTC is still Sunday 20:00 five hours west.
    {"west_of_utc", Utc(2026, 1, 5, 1), -5 * 3600, 0, 7, 14400.0f},
    // The protected clock, not the device clock, decides: 10 s behind the device.
    {"difference_moves_the_day_back", Utc(2026, 1, 5, 0, 0, 5), 0, 10'000, 7, 5.0f},
    {"leap_day", Utc(2024, 2, 29, 6), 0, 0, 4, 64800.0f},
    {"before_1970", Utc(1969, 12, 31, 23), 0, 0, 3, 3600.0f},
};

class CalendarTest : public TimeUtilsTest, public ::testing::WithParamInterface<CalendarCase> {};

TEST_P(CalendarTest, DayAndTimeToNextDayFollowLocalClock) {
    const auto& c = GetParam();
    // The clock, the zone and the difference are all set before the first reading, since both
    // results depend on all three.
    DeviceClock().Set(c.utcMillis);
    DeviceClock().SetUtcOffset(c.offsetSeconds);
    TimeUtils::SetDifferenceLocalAndServerTimestamp(c.difference);
    EXPECT_EQ(TimeUtils::GetProtectedCurrentDayOfWeek(), c.dayOfWeek);
    EXPECT_FLOAT_EQ(TimeUtils::GetProtectedTimeToNewDayInSec(), c.secondsToNewDay);
}

// GoogleTest builds the test names from these texts, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CalendarTest, ::testing::ValuesIn(CALENDAR),
                         [](const auto& param) { return std::string(param.param.name); });

// Two hours east of UTC, 22:15 on 31 December is 00:15 on 1 January, so the day, the month and the
// year all have to carry over. The milliseconds stay.
TEST_F(TimeUtilsTest, TheProtectedDateTimeIsTheLocalWallClock) {
    DeviceClock().Set(Utc(2026, 12, 31, 22, 15, 30, 250));
    DeviceClock().SetUtcOffset(2 * 3600);
    const CalendarDateTime t = TimeUtils::GetProtectedDateTime();
    EXPECT_EQ(t.ToString(), "2027-01-01 00:15:30.250");
    EXPECT_EQ(t.dayOfWeek, 5);  // a Friday
}

// The span covers 1900, 2100 and 2200, which have no 29 February, and 2000, which has one. ASSERT
// stops at the first bad day instead of reporting every day after it.
TEST(CalendarDateTimeTest, DaysAndDatesAgreeOverFourCenturies) {
    // Walk day by day from 1900 to 2300: each date follows the previous one by the calendar.
    CalendarDateTime prev =
        CalendarDateTime::FromWallMillis(CalendarDateTime::DaysFromCivil(1900, 1, 1) * 86'400'000);
    ASSERT_EQ(prev.ToString(), "1900-01-01 00:00:00.000");
    ASSERT_EQ(prev.dayOfWeek, 1);  // a Monday
    for (std::int64_t day = CalendarDateTime::DaysFromCivil(1900, 1, 2);
         day < CalendarDateTime::DaysFromCivil(2300, 1, 1); ++day) {
        // Noon is used so that a time within the day is shown not to shift the date. Converting
        // the date back must give the same day number.
        const CalendarDateTime t = CalendarDateTime::FromWallMillis(day * 86'400'000 + 43'200'000);
        ASSERT_EQ(CalendarDateTime::DaysFromCivil(t.year, t.month, t.day), day);
        // Sunday is 7, and 7 % 7 + 1 gives Monday. The month check below wraps from December to
        // January in the same way.
        ASSERT_EQ(t.dayOfWeek, prev.dayOfWeek % 7 + 1);
        const bool newMonth = t.day == 1;
        ASSERT_TRUE(newMonth ? (t.month == prev.month % 12 + 1)
                             : (t.month == prev.month && t.day == prev.day + 1));
        prev = t;
    }
}

// A missing value means that the text must be refused.
struct PatternCase {
    const char* text;
    std::optional<std::int64_t> millis;
};

// Exactly six fractional digits and a zone, Z or an offset with a colon, are needed. Digits past
// the milliseconds are cut, so .123999 gives 123. The offset is subtracted: 13:00 at +03:00 and
// 05:30 at -04:30 are both 10:00 UTC. Dates the calendar does not have, such as 29 February 2025,
// are refused too.
const PatternCase PATTERNS[] = {
    {"2026-03-10T10:00:00.123456+00:00", Utc(2026, 3, 10, 10, 0, 0, 123)},
    {"2026-03-10T10:00:00.123999Z", Utc(2026, 3, 10, 10, 0, 0, 123)},
    {"2026-03-10T13:00:00.000000+03:00", Utc(2026, 3, 10, 10)},
    {"2026-03-10T05:30:00.000000-04:30", Utc(2026, 3, 10, 10)},
    {"2024-02-29T00:00:00.000000Z", Utc(2024, 2, 29)},
    {"2026-03-10T10:00:00.123+00:00", std::nullopt},  // three fractional digits
    {"2026-03-10T10:00:00.1234567+00:00", std::nullopt},
    {"2026-03-10T10:00:00+00:00", std::nullopt},
    {"2026-03-10 10:00:00.123456+00:00", std::nullopt},
    {"2026-03-10T10:00:00.123456", std::nullopt},  // no zone
    {"2026-03-10T10:00:00.123456+0000", std::nullopt},
    {"2026-13-10T10:00:00.123456Z", std::nullopt},
    {"2025-02-29T10:00:00.123456Z", std::nullopt},
    {"2026-03-10T24:00:00.123456Z", std::nullopt},
    {"2026-03-10T10:00:00.12345xZ", std::nullopt},
    {"", std::nullopt},
};

TEST(ApiManagerPatternTest, OnlyTheExactPatternIsAccepted) {
    for (const auto& c : PATTERNS) EXPECT_EQ(ApiManager::ParseUtcDateTime(c.text), c.millis) << c.text;
}

// The device clock is set more than two months before the date in the text, so the result shows
// clearly which of the two was used.
TEST_F(TimeUtilsTest, AnUnreadableDateFallsBackToTheDeviceClock) {
    DeviceClock().Set(Utc(2026, 1, 1, 8));
    test::LogCapture log;
    EXPECT_EQ(ApiManager::GetServerTimeInMillis("2026-03-10T10:00:00.123+00:00"), Utc(2026, 1, 1, 8));
    EXPECT_TRUE(log.Contains("using the device clock"));
    EXPECT_EQ(ApiManager::GetServerTimeInMillis("2026-03-10T10:00:00.123456+00:00"),
              Utc(2026, 3, 10, 10, 0, 0, 123));
}

TEST(DateResponseTest, ReadsAndWritesItsJson) {
    const auto r = sky::DateResponse::FromJson(R"({"utc_datetime":"2026-03-10T10:00:00.123456+00:00",
        "day_of_week":2,"timezone":"Europe/Minsk"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->utc_datetime, "2026-03-10T10:00:00.123456+00:00");
    EXPECT_EQ(r->day_of_week, 2);
    // Writing the object out and reading it again must keep the date text unchanged, including its
    // fraction and zone.
    EXPECT_EQ(sky::DateResponse::FromJson(r->ToJson())->utc_datetime, r->utc_datetime);
    // Three ways to fail: text that is not JSON, JSON that is not an object, and a date field that
    // is not a string.
    EXPECT_FALSE(sky::DateResponse::FromJson("not json"));
    EXPECT_FALSE(sky::DateResponse::FromJson(R"(["a"])"));
    EXPECT_FALSE(sky::DateResponse::FromJson(R"({"utc_datetime": 5})"));
}

// One reply of the time service. The last field says whether the answer must be the server's time
// or fall back to the device clock.
struct ServerTimeCase {
    const char* name;
    int status;  // 0: nobody listening
    const char* body;
    bool serverTime;
};
void PrintTo(const ServerTimeCase& c, std::ostream* os) {
    *os << c.name;
}

// The server error carries a perfectly readable date, so the status alone must cause the fallback.
// In the two cases before it the status is fine and the body is at fault.
const ServerTimeCase SERVER_TIMES[] = {
    {"ok", 200, R"({"utc_datetime":"2026-03-10T10:00:00.123456+00:00","day_of_week":2})", true},
    {"three_digit_fraction", 200, R"({"utc_datetime":"2026-03-10T10:00:00.123+00:00"})", false},
    {"not_json", 200, "<html>portal</html>", false},
    {"server_error", 500, R"({"utc_datetime":"2026-03-10T10:00:00.123456+00:00"})", false},
    {"closed_port", 0, "", false},
};

class ServerTimeTest : public TimeUtilsTest, public ::testing::WithParamInterface<ServerTimeCase> {};

TEST_P(ServerTimeTest, AnswersOnceWithServerOrDeviceTime) {
    const auto& c = GetParam();
    // Declared outside the branch so that the server keeps running while the frames below wait for
    // the answer.
    std::unique_ptr<test::TinyHttpServer> server;
    eng::OnlineServicesConfig config;
    // Starts out with a port where nobody listens. Cases with a status replace it with the test
    // server's address.
    config.timeUrl = "http://127.0.0.1:" + std::to_string(test::TinyHttpServer::ClosedPort());
    if (c.status) {
        server = std::make_unique<test::TinyHttpServer>(c.status, c.body);
        config.timeUrl = server->Url("/");
    }
    Engine().Services().Configure(config);
    const std::int64_t device = Utc(2026, 1, 1);
    DeviceClock().Set(device);

    // The callback must run on the thread that runs the frames, so game code can use the answer
    // without locking.
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::int64_t> answers;
    ApiManager::Instance().GetCurrentTimeInMillis([&](std::int64_t ms) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        answers.push_back(ms);
    });
    ASSERT_TRUE(test::PumpFramesUntil([&] { return !answers.empty(); }));
    // A few more frames after the first answer would bring out a second one, for example a
    // fallback sent on top of the server's time.
    Frames(5);
    ASSERT_EQ(answers.size(), 1u);
    if (c.serverTime) {
        EXPECT_EQ(answers[0], Utc(2026, 3, 10, 10, 0, 0, 123));
        // The path is joined to a base address that already ends in a slash, and the slash must
        // not be doubled.
        EXPECT_EQ(server->RequestLines().at(0), "GET /api/timezone/Europe/Minsk HTTP/1.1");
    } else {
        // The simulated device clock moves a frame at a time while the answer is awaited.
        EXPECT_GE(answers[0], device);
        // A minute leaves room for the frames spent waiting and is still far from the server's
        // date in March.
        EXPECT_LT(answers[0], device + 60'000);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ServerTimeTest, ::testing::ValuesIn(SERVER_TIMES),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TimeUtilsTest, WithNoTimeServiceTheDeviceClockAnswersOnALaterFrame) {
    DeviceClock().Set(Utc(2026, 5, 5));
    int calls = 0;
    std::int64_t got = 0;
    ApiManager::Instance().GetCurrentTimeInMillis([&](std::int64_t ms) {
        ++calls;
        got = ms;
    });
    // The callback must not run inside the call itself, even though no request has to be awaited.
    // Callers can rely on their own code after the call running first.
    EXPECT_EQ(calls, 0);
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(got, Utc(2026, 5, 5));
    // The few frames run here move the simulated clock by less than a second.
    EXPECT_LT(got, Utc(2026, 5, 5) + 1000);
}

}  // namespace
