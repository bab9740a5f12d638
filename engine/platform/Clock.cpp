/*
 * Supplies the wall clock, which a fixed moment can replace, and turns moments into local calendar
 * values. now() prefers the fixed moment; localDay and localTicks break a moment down in the
 * system's time zone, and fromLocal goes the other way.
 */
#include "engine/platform/Clock.h"

#include <ctime>

namespace engine {
namespace {

std::optional<Clock::TimePoint>& fixedAt()
{
    static std::optional<Clock::TimePoint> at;
    return at;
}

std::tm localOf(Clock::TimePoint at)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm out{};
    // Fills the caller's struct instead of the shared one localtime uses.
    localtime_r(&t, &out);
    return out;
}

// Days from 1 January 0001 to the civil date (proleptic Gregorian), month 1-12.
std::int64_t daysFromYearOne(std::int64_t y, int m, int d)
{
    // January and February count as the end of the year before, which puts the leap day last.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1 January 1970 gives 4 * 146097 + 135080 - 719468 = 0, so the function returns 719162.
    const std::int64_t fromEpoch = era * 146097 + doe - 719468; // days since 1970-01-01
    return fromEpoch + 719162;                                   // 0001-01-01 to 1970-01-01
}

} // namespace

Clock::TimePoint Clock::now() { return fixedAt() ? *fixedAt() : std::chrono::system_clock::now(); }
void Clock::setFixed(std::optional<TimePoint> at) { fixedAt() = at; }
bool Clock::isFixed() { return fixedAt().has_value(); }

int Clock::localDay(TimePoint at)
{
    const std::tm t = localOf(at);
    return (t.tm_year + 1900) * 1000 + t.tm_yday + 1;
}

std::int64_t Clock::localTicks(TimePoint at)
{
    const std::tm t = localOf(at);
    const std::int64_t days = daysFromYearOne(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    const std::int64_t seconds = days * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
    const auto sub = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()) % std::chrono::seconds(1);
    return seconds * TICKS_PER_SECOND + (sub.count() + 1'000'000'000) % 1'000'000'000 / 100;
}

Clock::TimePoint Clock::fromLocal(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Negative lets mktime work out whether daylight saving time applies.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

} // namespace engine
