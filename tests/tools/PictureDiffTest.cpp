#include "tools/PictureDiff.h"

#include <gtest/gtest.h>

namespace {

// A 2 × 2 picture of one grey, its alpha opaque.
std::vector<std::uint8_t> grey(std::uint8_t v)
{
    std::vector<std::uint8_t> p;
    for (int i = 0; i < 4; ++i)
        p.insert(p.end(), {v, v, v, 255});
    return p;
}

} // namespace

TEST(PictureDiffTest, MeasuresTheWorstChannelTheMeanAndThePixelsPastTheThreshold)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> b;
        int max;
        double mean;
        long long over;
    };
    std::vector<std::uint8_t> oneRed = grey(100);
    oneRed[4] = 110; // the second pixel's red, 10 up
    std::vector<std::uint8_t> clear = grey(100);
    clear[15] = 0; // the last pixel's alpha: transparency counts as much as colour
    const Case cases[] = {
        {"the same", grey(100), 0, 0.0, 0},
        {"each colour channel 3 up, under the threshold", grey(103), 3, 3 * 12 / 16.0, 0},
        {"one channel of one pixel", oneRed, 10, 10.0 / 16, 1},
        {"one alpha", clear, 255, 255.0 / 16, 1},
    };
    for (const Case& c : cases) {
        const tools::PictureDifference d = tools::comparePictures(grey(100), c.b, 2, 2, 8);
        EXPECT_TRUE(d.sameSize) << c.what;
        EXPECT_EQ(d.max, c.max) << c.what;
        EXPECT_NEAR(d.mean, c.mean, 1e-9) << c.what;
        EXPECT_EQ(d.over, c.over) << c.what;
        EXPECT_EQ(d.pixels, 4) << c.what;
    }
}

TEST(PictureDiffTest, PicturesOfAnotherSizeThanSaidAreNotCompared)
{
    // A picture cut short (a truncated file read) must not pass as a match of its first rows.
    std::vector<std::uint8_t> shorter = grey(100);
    shorter.resize(8);
    for (const auto& b : {shorter, std::vector<std::uint8_t>{}}) {
        const tools::PictureDifference d = tools::comparePictures(grey(100), b, 2, 2, 8);
        EXPECT_FALSE(d.sameSize);
        EXPECT_EQ(d.pixels, 0);
    }
    EXPECT_FALSE(tools::comparePictures(grey(100), grey(100), 3, 2, 8).sameSize);
}
