/*
 * Turns amounts into display text through unit tables read from the largest row down, groups
 * digits with commas, and wraps a float into a half-open range, with no result depending on an
 * earlier call.
 */
#include "profile/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace Vk {

std::string NumberFormat::getNumberUnit(std::int64_t number)
{
    static const std::vector<NumberUnit> units = {
        {1000000000, 1000000000, "B"}, {1000000, 1000000, "M"}, {1000, 1000, "K"}, {0, 0, ""}};
    // The first row whose threshold is not above the number wins, so the rows must stay in falling
    // order: 1500 passes over B and M, takes K and becomes "1.5K".
    for (const auto& u : units) {
        if (u._number > number)
            continue;
        float value = static_cast<float>(number);
        if (u._number > 0)
            value /= static_cast<float>(u._divideNumber);
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
        std::string s = text;
        // "0.##": no trailing zeros, no bare point.
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s + u._unit;
    }
    // A negative number fits no row, not even the last one, and is written plainly.
    return std::to_string(number);
}

std::string NumberFormat::getLongNumberUnit(std::int64_t number)
{
    static const std::vector<NumberUnit> units = {{100000000000000LL, 1000000000, "B"},
                                                  {100000000000LL, 1000000, "M"},
                                                  {1000000000LL, 1000, "K"},
                                                  {0, 0, ""}};
    for (const auto& u : units) {
        if (u._number > number)
            continue;
        const std::int64_t value = u._number > 0 ? number / u._divideNumber : number;
        return getCommaNum(value) + u._unit;
    }
    return "";
}

std::string NumberFormat::getCommaNum(std::int64_t number)
{
    std::string digits = std::to_string(number);
    std::string sign;
    if (!digits.empty() && digits.front() == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    // Measured before any comma goes in: 1234567 gets one at position 4, then one at position 1,
    // giving "1,234,567".
    const int length = static_cast<int>(digits.size());
    // Insert from the right so earlier positions stay valid.
    for (int i = 3; i < length; i += 3)
        digits.insert(static_cast<std::size_t>(length - i), ",");
    return sign + digits;
}

float NumberFormat::wrapInRange(float min, float max, float num)
{
    const float range = max - min;
    // Repeated subtraction never ends on an empty range or a huge or infinite number.
    if (!(range > 0.0f) || !std::isfinite(num))
        return num;
    if (num >= min && num < max)
        return num;
    float r = std::fmod(num - min, range);
    // fmod keeps the sign of its first argument: -30 in [0, 360) leaves -30, which becomes 330.
    if (r < 0.0f)
        r += range;
    float out = min + r;
    // Rounding can lift a tiny negative remainder plus the range to max itself, which the
    // half-open range excludes.
    if (out >= max)
        out = min;
    return out;
}

} // namespace Vk
