/*
 * Checks the easing curves against worked values, and checks that loading a picture file either
 * gives a UI image a new sprite or reports failure and leaves the old one in place.
 */
#include "ui/kit/TextureFile.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/Files.h"
#include "engine/ui/UI.h"
#include "support/WorldFixture.h"
#include "ui/kit/Ease.h"

TEST(EaseTest, Curves)
{
    // Outside 0 to 1, In and Out hold at their ends but InOut runs on along its curve: 2 x (-1) x
    // (-1) = 2 at -1, and 1 - 2 x (1 - 2) x (1 - 2) = -1 at 2.
    const struct {
        float p, in, out, inOut;
    } eases[] = {{-1, 0, 0, -1 * -1 * 2}, {0.25f, 0.0625f, 0.4375f, 0.125f}, {0.5f, 0.25f, 0.75f, 0.5f}, {2, 1, 1, -1}};
    for (const auto& e : eases) {
        EXPECT_FLOAT_EQ(Ease::In(e.p), e.in) << e.p;
        EXPECT_FLOAT_EQ(Ease::Out(e.p), e.out) << e.p;
        EXPECT_FLOAT_EQ(Ease::InOut(e.p), e.inOut) << e.p;
    }
}

namespace {

class LoadTextureTest : public WorldFixture {};

TEST_F(LoadTextureTest, DecodesAPictureAndLeavesTheImageAloneOtherwise)
{
    engine::Image* image = engine::ui::createImage("Flag", nullptr);
    const auto before = engine::Sprite::fromTexture(engine::UITexture::create(4, 4));
    image->setSprite(before);

    const std::string dir = dataDir().string();
    const std::string empty = dir + "/empty.png", junk = dir + "/junk.png", good = dir + "/flag.png";
    engine::Files::writeAtomic(empty, std::string_view());
    engine::Files::writeAtomic(junk, std::string_view("not a picture"));
    // Neither side is 4 and the two differ, so the old sprite or a swapped width and height would
    // show in the size check.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, good.c_str()), 0);
    SDL_FreeSurface(s);

    // No file, no bytes, and bytes that are no picture.
    for (const std::string& bad : {dir + "/missing.png", empty, junk}) {
        EXPECT_FALSE(Vk::TextureFile::load(*image, bad)) << bad;
        EXPECT_EQ(image->sprite(), before) << bad;
    }
    ASSERT_TRUE(Vk::TextureFile::load(*image, good));
    ASSERT_NE(image->sprite(), before);
    EXPECT_EQ(image->sprite()->size(), glm::vec2(24, 16));
}

} // namespace
