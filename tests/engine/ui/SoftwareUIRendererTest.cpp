/*
 * Checks the software UI renderer by reading single pixels of the surface it draws into. One test
 * renders a draw list made by hand, the other a list that Canvas::buildAll collects from a canvas
 * with a label, and then saves the surface as a PNG. The fixture sets the screen to 100 by 100 for
 * both tests, frees the surface left in target and puts the screen size back to 720 by 1280.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "engine/ui/UI.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class SoftwareUIRendererTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Screen::setSize(100, 100);
    }
    void TearDown() override
    {
        if (target)
            SDL_FreeSurface(target);
        Screen::setSize(720, 1280);
        WorldFixture::TearDown();
    }
    glm::ivec4 pixel(int x, int y) const
    {
        // Rows are pitch bytes apart, which can be more than width * 4, so y steps by pitch and x
        // by the 4 bytes of a pixel.
        const Uint8* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    SDL_Surface* target = nullptr;
};

TEST_F(SoftwareUIRendererTest, BlendsQuadsBackToFrontInsideTheirClip)
{
    UIDrawList list;
    list.screenWidth = list.screenHeight = 100;
    PixelRect all{0, 0, 100, 100};
    list.commands.push_back({{0, 0, 50, 100}, {0, 0}, {1, 1}, {1, 0, 0, 1}, all, UITexture::white()});
    // At x = 10 half of the red stays and half blue is added, 127.5 each, rounded to 128. Drawn
    // before the red quad, this one would be hidden there.
    list.commands.push_back({{0, 0, 100, 100}, {0, 0}, {1, 1}, {0, 0, 1, 0.5f}, all, UITexture::white()});
    // The clip covers 90 to 99 on both axes, so (85, 95) misses it by x alone.
    list.commands.push_back({{0, 0, 100, 100}, {0, 0}, {1, 1}, {0, 1, 0, 1}, {90, 90, 10, 10}, UITexture::white()});
    target = SoftwareUIRenderer::createTarget(100, 100, {0, 0, 0, 1});
    SoftwareUIRenderer::render(list, target);
    EXPECT_EQ(pixel(10, 10), glm::ivec4(128, 0, 128, 255)) << "half blue over red";
    EXPECT_EQ(pixel(70, 10), glm::ivec4(0, 0, 128, 255)) << "half blue over black";
    EXPECT_EQ(pixel(95, 95), glm::ivec4(0, 255, 0, 255)) << "inside the clip";
    EXPECT_EQ(pixel(85, 95), glm::ivec4(0, 0, 128, 255)) << "outside the clip";
}

TEST_F(SoftwareUIRendererTest, DrawsACanvasAndSavesItAsPng)
{
    Canvas* canvas = ui::createCanvas("Canvas");
    canvas->getComponent<CanvasScaler>()->setReferenceResolution({100, 100});
    Text* t = ui::createText("Label", &canvas->transform(), "<b>HI</b>", 40);
    ui::stretch(t->gameObject());
    t->setColor({1, 1, 0, 1});
    UIDrawList list;
    Canvas::buildAll(list);
    target = SoftwareUIRenderer::createTarget(100, 100);
    SoftwareUIRenderer::render(list, target);
    int yellow = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            yellow += pixel(x, y) == glm::ivec4(255, 255, 0, 255);
    EXPECT_GT(yellow, 100) << "glyphs drawn in the label colour";

    auto path = dataDir() / "shot.png";
    std::filesystem::create_directories(dataDir());
    ASSERT_TRUE(SoftwareUIRenderer::savePng(target, path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
