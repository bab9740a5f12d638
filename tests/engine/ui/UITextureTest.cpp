#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/ui/UITexture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class UITextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        wasHeadless = Application::isHeadless();
        dir = fs::temp_directory_path() / ("lobtoss-uitexture-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        Application::setHeadless(wasHeadless);
        fs::remove_all(dir);
    }
    // A 3 x 2 picture whose every pixel differs, so decoded pixels can be compared.
    std::string writePng(const std::string& name)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int i = 0; i < 6; ++i)
            px[i] = SDL_MapRGBA(s->format, static_cast<Uint8>(40 * i), static_cast<Uint8>(255 - 30 * i), 7, 255);
        const std::string path = (dir / name).string();
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }
    static std::string pixels(const UITexture& t)
    {
        SDL_Surface* s = t.surface();
        return s ? std::string(static_cast<const char*>(s->pixels), static_cast<std::size_t>(s->pitch * s->h)) : "";
    }
    fs::path dir;
    bool wasHeadless = true;
};

// Headless, a PNG is sized from its header and decoded at its first read, to the same pixels a
// drawn game decodes at once; a file whose header is not a PNG's is read whole, as before.
TEST_F(UITextureTest, HeadlessPicturesDecodeOnFirstReadToTheSamePixels)
{
    const std::string png = writePng("p.png");
    Application::setHeadless(false);
    const auto drawn = UITexture::load(png);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->hasPixels());

    Application::setHeadless(true);
    const auto headless = UITexture::load(png);
    ASSERT_TRUE(headless);
    EXPECT_EQ(headless->width(), 3);
    EXPECT_EQ(headless->height(), 2);
    EXPECT_FALSE(headless->hasPixels());
    EXPECT_EQ(pixels(*headless), pixels(*drawn));
    EXPECT_TRUE(headless->hasPixels());

    // Not a PNG by its header (a short file, a text file): the whole read decides, so they fail.
    std::ofstream(dir / "short.png", std::ios::binary).write("\x89PNG\r\n\x1a\n", 8);
    std::ofstream(dir / "text.png") << "not a picture at all, but long enough for a header";
    EXPECT_FALSE(UITexture::load((dir / "short.png").string()));
    EXPECT_FALSE(UITexture::load((dir / "text.png").string()));
    EXPECT_FALSE(UITexture::load((dir / "absent.png").string()));
}

} // namespace
