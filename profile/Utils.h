#pragma once
#include <cstdint>
#include <string>

namespace engine {
class Image;
}

namespace Vk {

// Number forms, a wrap-around and easing curves shared by every screen.
class Utils {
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
    // Wraps num into [min, max); not a clamp.
    static float CLAMP_NUM(float min, float max, float num);
    static float EaseIn(float percent);
    static float EaseOut(float percent);
    static float EaseInOut(float percent);
    // Decodes the picture file at `path` (any format the image loader reads) and gives `image` a
    // sprite of the whole of it; false, with the image untouched, for a missing, empty or
    // undecodable file.
    static bool loadTextureFromFile(engine::Image& image, const std::string& path);
};

} // namespace Vk
