/*
 * Reads the system's time and zone, and steps the simulated clock.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace eng {

std::int64_t SystemDeviceClock::NowMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemDeviceClock::UtcOffsetSeconds(std::int64_t utcMillis) const {
    std::time_t t = static_cast<std::time_t>(utcMillis / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

void SimulatedDeviceClock::AdvanceSeconds(double seconds) {
    carry_ += seconds * 1000.0;
    // At 1/60 s per call, now_ moves by 16, 17 and 17 ms, 50 in all; the tiny addend stops
    // rounding from losing a millisecond.
    double whole = std::floor(carry_ + 1e-6);
    now_ += static_cast<std::int64_t>(whole);
    carry_ -= whole;
}

}  // namespace eng
