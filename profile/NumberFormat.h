#pragma once
#include <cstdint>
#include <string>

namespace Vk {

// How the screens write amounts: shortened with a unit, or with thousands commas.
class NumberFormat {
public:
    struct NumberUnit {
        std::int64_t _number;
        std::int64_t _divideNumber;
        std::string _unit;
    };

    // 1500 -> "1.5K": at most two decimals.
    static std::string getNumberUnit(std::int64_t number);
    // Whole numbers with commas, shortened only from ten digits on: 1234567890 -> "1,234,567K".
    static std::string getLongNumberUnit(std::int64_t number);
    static std::string getCommaNum(std::int64_t number);
    // Wraps num into [min, max), as an angle into a turn; an empty range or a non-finite num
    // comes back as it is.
    static float wrapInRange(float min, float max, float num);
};

} // namespace Vk
