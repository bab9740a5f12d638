#include "core/Palette.h"

#include <cmath>

namespace {

constexpr glm::vec4 rgb(unsigned hex)
{
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

// In the order of AccessSettings::ColorVision. The safe ones lean on blue against orange and
// yellow (red-green), red against cyan (blue-yellow) and black against white and yellow (high
// contrast), and on lightness first, which every kind of colour vision keeps.
const std::array<Palette, AccessSettings::COLOR_VISION_COUNT> PALETTES = {{
    // The game's own look.
    {.plateA = rgb(0xFFD54A), .plateB = rgb(0xF4F1E8), .plateNumber = rgb(0x1B2A49), .board = rgb(0x2F4F7F),
     .sideOne = rgb(0x2F6FD0), .sideTwo = rgb(0xF2A33A),
     .ringA = rgb(0xD62828), .ringB = rgb(0xF7F5EF),
     .fruitBig = rgb(0x3FA34D), .fruitMiddle = rgb(0xF28C28), .fruitSmall = rgb(0xD7263D), .bomb = rgb(0x1E1E24),
     .windSign = rgb(0xFFFFFF),
     .itemFree = rgb(0x3A8A3A),
     .levelOpen = rgb(0xD96B57), .levelLocked = rgb(0x9C8F8C),
     .marks = false},
    // Red-green.
    {.plateA = rgb(0xF0E442), .plateB = rgb(0xF4F1E8), .plateNumber = rgb(0x10203F), .board = rgb(0x0B3C66),
     .sideOne = rgb(0x003C78), .sideTwo = rgb(0xCC7A00),
     .ringA = rgb(0x0060A0), .ringB = rgb(0xF7F5EF),
     .fruitBig = rgb(0x56B4E9), .fruitMiddle = rgb(0xE69F00), .fruitSmall = rgb(0xF0E442), .bomb = rgb(0x1E1E24),
     .windSign = rgb(0xFFFFFF),
     .itemFree = rgb(0x0060A0),
     .levelOpen = rgb(0x1B2A49), .levelLocked = rgb(0xB4ADA9),
     .marks = true},
    // Blue-yellow.
    {.plateA = rgb(0xF6B8C0), .plateB = rgb(0xF4F1E8), .plateNumber = rgb(0x1A1A1A), .board = rgb(0x3A3A3A),
     .sideOne = rgb(0x9A1A10), .sideTwo = rgb(0x2AA5B5),
     .ringA = rgb(0xB8241C), .ringB = rgb(0xF7F5EF),
     .fruitBig = rgb(0xEE7733), .fruitMiddle = rgb(0xEE3377), .fruitSmall = rgb(0x66CCEE), .bomb = rgb(0x1E1E24),
     .windSign = rgb(0xF4F1E8),
     .itemFree = rgb(0xB8241C),
     .levelOpen = rgb(0x1A1A1A), .levelLocked = rgb(0xB4ADA9),
     .marks = true},
    // High contrast.
    {.plateA = rgb(0xFFE600), .plateB = rgb(0xFFFFFF), .plateNumber = rgb(0x000000), .board = rgb(0x000000),
     .sideOne = rgb(0x000000), .sideTwo = rgb(0x0050D0),
     .ringA = rgb(0x000000), .ringB = rgb(0xFFFFFF),
     .fruitBig = rgb(0xFFE600), .fruitMiddle = rgb(0xFF9A1F), .fruitSmall = rgb(0xFFFFFF), .bomb = rgb(0x000000),
     .windSign = rgb(0x000000),
     .itemFree = rgb(0x000000),
     .levelOpen = rgb(0x000000), .levelLocked = rgb(0xB0B0B0),
     .marks = true},
}};

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

} // namespace

const Palette& Palette::of(AccessSettings::ColorVision v)
{
    const int i = v >= 0 && v < AccessSettings::COLOR_VISION_COUNT ? v : AccessSettings::COLOR_OFF;
    return PALETTES[static_cast<std::size_t>(i)];
}

const Palette& Palette::current() { return of(AccessSettings::colorVision()); }

float Palette::lightness(glm::vec4 c)
{
    const float y = 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    const float f = y > 216.0f / 24389.0f ? std::cbrt(y) : (24389.0f / 27.0f * y + 16.0f) / 116.0f;
    return 116.0f * f - 16.0f;
}

const std::vector<Palette::Pair>& Palette::pairs()
{
    // Numbers are read on their plate; sides, rings, fruit and bomb, open and locked levels are
    // told apart at a glance; a side's mark stands on its white badge, the wind sign on the
    // grass, the item badge's label on the badge.
    static const std::vector<Pair> list = {
        {"number on plate A", &Palette::plateNumber, &Palette::plateA, {}, 50.0f},
        {"number on plate B", &Palette::plateNumber, &Palette::plateB, {}, 50.0f},
        {"side one, side two", &Palette::sideOne, &Palette::sideTwo, {}, 25.0f},
        {"side one on its badge", &Palette::sideOne, nullptr, LABEL, 35.0f},
        {"side two on its badge", &Palette::sideTwo, nullptr, LABEL, 35.0f},
        {"ring, ring", &Palette::ringA, &Palette::ringB, {}, 35.0f},
        {"bomb, big fruit", &Palette::bomb, &Palette::fruitBig, {}, 30.0f},
        {"bomb, middle fruit", &Palette::bomb, &Palette::fruitMiddle, {}, 30.0f},
        {"bomb, small fruit", &Palette::bomb, &Palette::fruitSmall, {}, 30.0f},
        {"wind sign on grass", &Palette::windSign, nullptr, GROUND, 25.0f},
        {"label on item badge", &Palette::itemFree, nullptr, LABEL, 35.0f},
        {"open level, locked level", &Palette::levelOpen, &Palette::levelLocked, {}, 20.0f},
    };
    return list;
}
