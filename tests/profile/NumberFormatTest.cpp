/*
 * Tables of inputs and expected texts fix how NumberFormat shortens, groups and rounds numbers,
 * and how it wraps a value into a range.
 */
#include "profile/NumberFormat.h"

#include <gtest/gtest.h>

using Vk::NumberFormat;

TEST(NumberFormatTest, Forms)
{
    // The short form rounds after picking its unit, so 999999999 gives 1000M, not 1B; the long
    // form cuts digits off.
    const struct {
        std::int64_t n;
        const char* unit;
        const char* longUnit;
    } cases[] = {
        {999, "999", "999"},
        {1000, "1K", "1,000"},
        {1500, "1.5K", "1,500"},
        {1234567, "1.23M", "1,234,567"},
        {2500000000LL, "2.5B", "2,500,000K"},
        {999999999, "1000M", "999,999,999"},
        {1234567890LL, "1.23B", "1,234,567K"},
        {123456789012LL, "123.46B", "123,456M"},
        {0, "0", "0"},
        {-5, "-5", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::getNumberUnit(c.n), c.unit) << c.n;
        EXPECT_EQ(NumberFormat::getLongNumberUnit(c.n), c.longUnit) << c.n;
    }
    EXPECT_EQ(NumberFormat::getCommaNum(1234567), "1,234,567");
    EXPECT_EQ(NumberFormat::getCommaNum(123), "123");
}

TEST(NumberFormatTest, WrapInRange)
{
    // The upper end wraps to the lower one, and an empty range returns the number unchanged.
    const struct {
        float min, max, num, out;
    } wraps[] = {{0, 360, 725, 5}, {0, 360, -30, 330}, {0, 360, 360, 0}, {0, 360, 12, 12}, {-180, 180, 190, -170}, {5, 5, 9, 9}};
    for (const auto& w : wraps)
        EXPECT_FLOAT_EQ(NumberFormat::wrapInRange(w.min, w.max, w.num), w.out) << w.num;
}
