#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Pictures come from a content folder of the test's own.
class TextureTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        _previousRoot = Application::contentRoot();
        Application::setContentRoot(dataDir().string());
    }
    void TearDown() override
    {
        Application::setContentRoot(_previousRoot);
        WorldFixture::TearDown();
    }
    std::string _previousRoot;
};

// What the screenshot writer stores is what the image decoder reads: same size, same pixels,
// rows the same way up.
TEST_F(TextureTest, PngRoundTripKeepsPixelsAndOrientation)
{
    const int w = 5, h = 3;
    std::vector<std::uint8_t> rgba(w * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::filesystem::create_directories(dataDir() / "Sprite");
    ASSERT_TRUE(Renderer::writePng((dataDir() / "Sprite" / "probe.png").string(), w, h, rgba));
    const TexturePtr t = Texture::load("Sprite/probe");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), w);
    EXPECT_EQ(t->height(), h);
    EXPECT_EQ(t->pixels(), rgba);
}

TEST_F(TextureTest, MissingOrBrokenPicturesLoadAsNothing)
{
    LogCapture quiet;
    EXPECT_FALSE(Texture::load("Sprite/none"));
    const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(Texture::decode(junk, sizeof junk, "junk"));
}

} // namespace
