#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {

// The wall clock the game reads for calendar rules (the daily gift, timed events). Tests and
// scripts set a fixed moment; the game clock (Time) is for play and is never this one.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint now();
    // A fixed moment every now() returns until cleared (nullopt); for tests and scripts.
    static void setFixed(std::optional<TimePoint> at);
    static bool isFixed();

    // The local calendar day as year * 1000 + day of the year (1 February 2025 is 2025032).
    static int localDay(TimePoint at);
    static int localDay() { return localDay(now()); }
    // 100-nanosecond ticks since 1 January 0001 in local time, the phone's counter of event ends.
    static std::int64_t localTicks(TimePoint at);
    static std::int64_t localTicks() { return localTicks(now()); }
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;

    // A local date and time as a moment (month 1-12); for tests and scripts.
    static TimePoint fromLocal(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
};

} // namespace engine
