/*
 * Compares number formatting, wrap-around and easing with tables of expected values, then tests
 * loading a picture file into a UI image. The table tests are pure calculations and need no
 * fixture. The picture test uses the world fixture for its UI objects and its data folder, where
 * it writes the good and bad files itself.
 */
#include "profile/Utils.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/Files.h"
#include "engine/ui/UI.h"
#include "support/WorldFixture.h"

using Vk::Utils;

TEST(UtilsTest, NumberForms)
{
    // The short form rounds to two decimals, and 999,999,999 becomes 1000M instead of moving up to
    // B. The long form cuts digits without rounding: 1234567890 gives 1,234,567K. It is empty for
    // a negative number.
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
        EXPECT_EQ(Utils::getNumberUnit(c.n), c.unit) << c.n;
        EXPECT_EQ(Utils::getLongNumberUnit(c.n), c.longUnit) << c.n;
    }
    EXPECT_EQ(Utils::getCommaNum(1234567), "1,234,567");
    EXPECT_EQ(Utils::getCommaNum(123), "123");
}

TEST(UtilsTest, WrapAroundAndEasing)
{
    // The upper end is outside the range, so 360 becomes 0; 725 loses two turns and gives 5. A
    // range of width zero returns the number unchanged.
    const struct {
        float min, max, num, out;
    } wraps[] = {{0, 360, 725, 5}, {0, 360, -30, 330}, {0, 360, 360, 0}, {0, 360, 12, 12}, {-180, 180, 190, -170}, {5, 5, 9, 9}};
    for (const auto& w : wraps)
        EXPECT_FLOAT_EQ(Utils::CLAMP_NUM(w.min, w.max, w.num), w.out) << w.num;

    // EaseIn and EaseOut hold p within 0 to 1, but EaseInOut does not: -1 gives 2 * p * p = 2, and
    // 2 gives 1 - 2 * (1 - p)^2 = -1.
    const struct {
        float p, in, out, inOut;
    } eases[] = {{-1, 0, 0, -1 * -1 * 2}, {0.25f, 0.0625f, 0.4375f, 0.125f}, {0.5f, 0.25f, 0.75f, 0.5f}, {2, 1, 1, -1}};
    for (const auto& e : eases) {
        EXPECT_FLOAT_EQ(Utils::EaseIn(e.p), e.in) << e.p;
        EXPECT_FLOAT_EQ(Utils::EaseOut(e.p), e.out) << e.p;
        EXPECT_FLOAT_EQ(Utils::EaseInOut(e.p), e.inOut) << e.p;
    }
}

namespace {

class LoadTextureTest : public WorldFixture {};

TEST_F(LoadTextureTest, DecodesAPictureAndLeavesTheImageAloneOtherwise)
{
    engine::Image* image = engine::ui::createImage("Flag", nullptr);
    // The 4 by 4 starting sprite differs in size from the 24 by 16 picture, so the last check can
    // tell them apart.
    const auto before = engine::Sprite::fromTexture(engine::UITexture::create(4, 4));
    image->setSprite(before);

    const std::string dir = dataDir().string();
    const std::string empty = dir + "/empty.png", junk = dir + "/junk.png", good = dir + "/flag.png";
    engine::Files::writeAtomic(empty, std::string_view());
    engine::Files::writeAtomic(junk, std::string_view("not a picture"));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, good.c_str()), 0);
    SDL_FreeSurface(s);

    for (const std::string& bad : {dir + "/missing.png", empty, junk}) {
        EXPECT_FALSE(Utils::loadTextureFromFile(*image, bad)) << bad;
        EXPECT_EQ(image->sprite(), before) << bad;
    }
    ASSERT_TRUE(Utils::loadTextureFromFile(*image, good));
    ASSERT_NE(image->sprite(), before);
    EXPECT_EQ(image->sprite()->size(), glm::vec2(24, 16));
}

} // namespace
