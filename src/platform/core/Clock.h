#pragma once
// Clocks the game reads. Every clock is injected through the Engine, so a headless run or a
// test can replace the device clock with a simulated one and get the same results each time.

#include <cstdint>

namespace eng {

/// Wall clock of the device: milliseconds since 1970-01-01 UTC, and the local time zone.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    /// Milliseconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t NowMillis() const = 0;
    /// Offset of the device's time zone from UTC at the given instant, in seconds (east positive).
    virtual std::int64_t UtcOffsetSeconds(std::int64_t utcMillis) const = 0;
};

/// The real device clock and the system's time zone.
class SystemDeviceClock final : public DeviceClock {
public:
    std::int64_t NowMillis() const override;
    std::int64_t UtcOffsetSeconds(std::int64_t utcMillis) const override;
};

/// A clock that only moves when told to. The frame loop advances it by one frame of real time
/// per frame in headless runs, so input gestures timed by the device clock behave as on a device.
class SimulatedDeviceClock final : public DeviceClock {
public:
    explicit SimulatedDeviceClock(std::int64_t startMillis = 1'767'225'600'000LL /* 2026-01-01 */,
                                  std::int64_t utcOffsetSeconds = 0)
        : now_(startMillis), offset_(utcOffsetSeconds) {}

    std::int64_t NowMillis() const override { return now_; }
    std::int64_t UtcOffsetSeconds(std::int64_t) const override { return offset_; }

    void Set(std::int64_t millis) { now_ = millis; }
    void Advance(std::int64_t millis) { now_ += millis; }
    /// Advances by fractional milliseconds, carrying the remainder so 60 frames make exactly 1000 ms.
    void AdvanceSeconds(double seconds);
    void SetUtcOffset(std::int64_t seconds) { offset_ = seconds; }

private:
    std::int64_t now_;
    std::int64_t offset_;
    double carry_ = 0.0;
};

}  // namespace eng
