// The colour-vision palettes: what must be told apart differs in lightness, not only in hue, in
// each safe palette as it is and as the colour vision it is made for sees it.
#include "core/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

using glm::vec3;
using glm::vec4;

float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float toSrgb(float c)
{
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Dichromat vision in linear RGB (Machado, Oliveira and Fernandes 2009, full severity); rows
// are the output channels.
using Matrix = std::array<vec3, 3>;
const Matrix PROTAN{{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}};
const Matrix DEUTAN{{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}};
const Matrix TRITAN{{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}};

vec4 seenAs(const Matrix& m, vec4 c)
{
    const vec3 lin{toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    return {toSrgb(glm::dot(m[0], lin)), toSrgb(glm::dot(m[1], lin)), toSrgb(glm::dot(m[2], lin)), 1.0f};
}

struct Vision {
    const char* name;
    const Matrix* sees; // null: as drawn
};

struct Case {
    AccessSettings::ColorVision palette;
    std::vector<Vision> visions;
};

} // namespace

TEST(PaletteTest, LightnessOfKnownColours)
{
    EXPECT_NEAR(Palette::lightness({0.0f, 0.0f, 0.0f, 1.0f}), 0.0f, 0.01f);
    EXPECT_NEAR(Palette::lightness({1.0f, 1.0f, 1.0f, 1.0f}), 100.0f, 0.01f);
    // Reference values of sRGB primaries and mid grey.
    EXPECT_NEAR(Palette::lightness({1.0f, 0.0f, 0.0f, 1.0f}), 53.24f, 0.05f);
    EXPECT_NEAR(Palette::lightness({0.0f, 1.0f, 0.0f, 1.0f}), 87.74f, 0.05f);
    EXPECT_NEAR(Palette::lightness({0.0f, 0.0f, 1.0f, 1.0f}), 32.30f, 0.05f);
    EXPECT_NEAR(Palette::lightness({0.5f, 0.5f, 0.5f, 1.0f}), 53.39f, 0.05f);
}

TEST(PaletteTest, EverySafePaletteKeepsItsPairsApartInLightnessAsItsViewersSeeIt)
{
    const Case cases[] = {
        {AccessSettings::RED_GREEN, {{"as drawn", nullptr}, {"protan", &PROTAN}, {"deutan", &DEUTAN}}},
        {AccessSettings::BLUE_YELLOW, {{"as drawn", nullptr}, {"tritan", &TRITAN}}},
        // Every dichromacy, and low vision, which is what it is for.
        {AccessSettings::HIGH_CONTRAST, {{"as drawn", nullptr}, {"protan", &PROTAN}, {"deutan", &DEUTAN}, {"tritan", &TRITAN}}},
    };
    for (const Case& c : cases) {
        const Palette& p = Palette::of(c.palette);
        EXPECT_TRUE(p.marks) << c.palette;
        // High contrast asks for half as much again.
        const float scale = c.palette == AccessSettings::HIGH_CONTRAST ? 1.5f : 1.0f;
        for (const Vision& v : c.visions) {
            for (const Palette::Pair& pair : Palette::pairs()) {
                vec4 a = p.*pair.a, b = pair.second(p);
                if (v.sees) {
                    a = seenAs(*v.sees, a);
                    b = seenAs(*v.sees, b);
                }
                const float apart = std::abs(Palette::lightness(a) - Palette::lightness(b));
                EXPECT_GE(apart, std::min(pair.minLightness * scale, 60.0f))
                    << "palette " << c.palette << ", " << v.name << ": " << pair.name;
            }
        }
    }
}

// The game's own look is not held to the pairs (its open and locked levels differ by the lock
// alone), and it adds no marks; a stored choice out of range falls back to it.
TEST(PaletteTest, TheOwnLookHasNoMarksAndOutOfRangeChoicesReadAsIt)
{
    EXPECT_FALSE(Palette::of(AccessSettings::COLOR_OFF).marks);
    EXPECT_EQ(&Palette::of(static_cast<AccessSettings::ColorVision>(17)), &Palette::of(AccessSettings::COLOR_OFF));
    EXPECT_EQ(&Palette::of(static_cast<AccessSettings::ColorVision>(-1)), &Palette::of(AccessSettings::COLOR_OFF));
}
