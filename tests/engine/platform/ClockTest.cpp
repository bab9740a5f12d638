/*
 * Pins the clock's calendar arithmetic to known local dates and checks that time can be held
 * still. The fixed moment is shared by the whole process, so a test that sets it must also clear
 * it.
 */
#include <gtest/gtest.h>

#include "engine/platform/Clock.h"

using engine::Clock;

namespace {

TEST(ClockTest, LocalDaysAndTicksOfKnownDates)
{
    // localDay is year * 1000 + day of the year: 1 February 2025 is day 31 + 1 = 32, hence
    // 2025032.
    const struct {
        int year, month, day, hour, minute;
        int localDay;
        std::int64_t days; // since 1 January 0001
    } cases[] = {
        {1970, 1, 1, 0, 0, 1970001, 719162},
        {2025, 2, 1, 12, 0, 2025032, 739282},
        {2024, 12, 31, 23, 59, 2024366, 739250}, // a leap year's last day
        {2025, 3, 1, 0, 0, 2025060, 739310},
    };
    for (const auto& c : cases) {
        const Clock::TimePoint at = Clock::fromLocal(c.year, c.month, c.day, c.hour, c.minute);
        EXPECT_EQ(Clock::localDay(at), c.localDay) << c.year << "-" << c.month << "-" << c.day;
        const std::int64_t seconds = c.days * 86400 + c.hour * 3600 + c.minute * 60;
        EXPECT_EQ(Clock::localTicks(at), seconds * Clock::TICKS_PER_SECOND) << c.year << "-" << c.month << "-" << c.day;
    }
    // Ten minutes on are ten minutes of ticks.
    const Clock::TimePoint at = Clock::fromLocal(2025, 2, 1, 9, 55);
    EXPECT_EQ(Clock::localTicks(at + std::chrono::minutes(10)) - Clock::localTicks(at), 600 * Clock::TICKS_PER_SECOND);
    EXPECT_EQ(Clock::localTicks(at + std::chrono::milliseconds(500)) - Clock::localTicks(at), Clock::TICKS_PER_SECOND / 2);
}

TEST(ClockTest, AFixedMomentHoldsUntilCleared)
{
    const Clock::TimePoint at = Clock::fromLocal(2030, 6, 15, 8, 30);
    Clock::setFixed(at);
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(Clock::now(), at);
    // Without an argument localDay follows the fixed moment: 151 days up to the end of May plus 15
    // make 166.
    EXPECT_EQ(Clock::localDay(), 2030166);
    // Left set, this would freeze the time for later tests in the same run.
    Clock::setFixed(std::nullopt);
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_NE(Clock::now(), at);
}

} // namespace
