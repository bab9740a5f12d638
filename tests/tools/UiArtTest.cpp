#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/ui/UITexture.h"
#include "support/WorldFixture.h"
#include "tools/UiArt.h"

using namespace engine;

namespace {

class UiArtTest : public WorldFixture {};

TEST_F(UiArtTest, DrawsTheSameBytesEveryTime)
{
    auto a = dataDir() / "a", b = dataDir() / "b";
    ASSERT_EQ(tools::writeUiArt(a.string()), 0);
    ASSERT_EQ(tools::writeUiArt(b.string()), 0);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(a / "UI")) {
        ++files;
        EXPECT_EQ(Files::read(entry.path().string()), Files::read((b / "UI" / entry.path().filename()).string()))
            << entry.path().filename();
    }
    // Without this an empty folder would pass, since the loop would compare nothing.
    EXPECT_GT(files, 0);
}

TEST_F(UiArtTest, ShippedPicturesLoadAsSprites)
{
    struct Case {
        const char* path;
        int size;
    } cases[] = {{"UI/panel", 96}, {"UI/button", 64}, {"UI/icon_gold", 128}, {"UI/icon_diamond", 128}, {"UI/star_on", 96}};
    for (const auto& c : cases) {
        auto sprite = Sprite::load(c.path);
        ASSERT_TRUE(sprite) << c.path;
        EXPECT_EQ(sprite->rect.z, c.size) << c.path;
        // Something is drawn in the middle, the corners of the rounded frames stay clear.
        SDL_Surface* s = sprite->texture->surface();
        // Four bytes a pixel with alpha as the last. Rows are stepped by pitch, which counts bytes
        // and may be larger than width times four.
        auto alpha = [s](int x, int y) { return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
        EXPECT_GT(alpha(s->w / 2, s->h / 2), 0) << c.path;
        EXPECT_EQ(alpha(0, 0), 0) << c.path;
    }
}

// The freeze overlay is stretched over the screen: drawn small, or in hard-edged cells, it shows
// as blocks. Its texture is about a screen's size and no neighbouring pixels differ sharply.
TEST_F(UiArtTest, FrostIsSmoothWhenStretched)
{
    auto sprite = Sprite::load("UI/frost");
    ASSERT_TRUE(sprite);
    SDL_Surface* s = sprite->texture->surface();
    ASSERT_GE(s->w, tools::FROST_SIZE);
    ASSERT_GE(s->h, tools::FROST_SIZE);
    auto alpha = [s](int x, int y) { return int(static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3]); };
    int steepest = 0;
    for (int y = 0; y + 1 < s->h; ++y)
        for (int x = 0; x + 1 < s->w; ++x)
            steepest = std::max({steepest, std::abs(alpha(x + 1, y) - alpha(x, y)), std::abs(alpha(x, y + 1) - alpha(x, y))});
    EXPECT_LE(steepest, 40);
    // Still frost: the edges are covered, the middle clear.
    EXPECT_GT(alpha(2, s->h / 2), 100);
    EXPECT_EQ(alpha(s->w / 2, s->h / 2), 0);
}

} // namespace
