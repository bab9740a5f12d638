/*
 * Checks the quads that images add to the UI draw list: their number, order, rectangles, texture
 * coordinates, colour and clip. The fixture places one 100 x 40 image in the top left corner of a
 * 720 x 1280 canvas, so expected rectangles can be read directly as pixels. A test changes the
 * image or its surroundings, calls draw to build a new list, and inspects the commands by index,
 * which makes the drawing order part of what is checked.
 */
#include <gtest/gtest.h>

#include "engine/ui/UI.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class ImageTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Screen::setSize(720, 1280);
        canvas = ui::createCanvas("Canvas");
        image = ui::createImage("Image", &canvas->transform());
        ui::place(image->gameObject(), {0, 1}, {0, 0}, {100, 40});
    }

    // Starts from an empty list on every call, so the result shows the current state and nothing
    // from an earlier draw.
    UIDrawList draw()
    {
        UIDrawList list;
        Canvas::buildAll(list);
        return list;
    }

    Canvas* canvas = nullptr;
    Image* image = nullptr;
};

TEST_F(ImageTest, NativeSizeTakesTheSpritePixels)
{
    image->setSprite(Sprite::fromTexture(UITexture::create(64, 32)));
    image->setNativeSize();
    EXPECT_EQ(image->getComponent<RectTransform>()->sizeDelta(), glm::vec2(64, 32));
}

TEST_F(ImageTest, NineSliceKeepsCornersAndStretchesTheMiddle)
{
    // Borders of 10 on a 30 x 30 sprite cut it into three by three cells, listed from the top
    // left, so index 4 is the middle. In the 100 x 40 image the middle gets 100 - 20 = 80 by 40 -
    // 20 = 20, and the first cell's texture ends at 10 / 30.
    image->setSprite(Sprite::fromTexture(UITexture::create(30, 30), "frame", {10, 10, 10, 10}));
    image->setType(Image::Type::SLICED);
    UIDrawList list = draw();
    ASSERT_EQ(list.commands.size(), 9u);
    const auto& topLeft = list.commands[0];
    EXPECT_FLOAT_EQ(topLeft.rect.w, 10);
    EXPECT_FLOAT_EQ(topLeft.rect.h, 10);
    EXPECT_NEAR(topLeft.uv1.x, 1.0f / 3, 1e-5f);
    const auto& centre = list.commands[4];
    EXPECT_FLOAT_EQ(centre.rect.w, 80);
    EXPECT_FLOAT_EQ(centre.rect.h, 20);

    // Smaller than its borders: the borders shrink to fit, nothing turns negative.
    image->getComponent<RectTransform>()->setSizeDelta({10, 10});
    list = draw();
    for (const auto& c : list.commands)
        EXPECT_GE(c.rect.w, 0) << "no inverted cell";
    // The left and right borders want 20 in a width of 10, so both are halved to 5.
    EXPECT_FLOAT_EQ(list.commands.front().rect.w, 5);
}

TEST_F(ImageTest, FillAmountCropsFromTheChosenOrigin)
{
    struct Case {
        Image::FillMethod method;
        // Origin 0 fills from the left or the bottom, 1 from the right or the top. A quarter from
        // the right of 100 x 40 starts at x 75 and shows the texture from 0.75 to 1. Half from the
        // bottom starts at y 20 with v from 0.5, as v grows downwards.
        int origin;
        float amount;
        PixelRect rect;
        glm::vec2 uv0, uv1;
    } cases[] = {
        {Image::FillMethod::HORIZONTAL, 0, 0.25f, {0, 0, 25, 40}, {0, 0}, {0.25f, 1}},
        {Image::FillMethod::HORIZONTAL, 1, 0.25f, {75, 0, 25, 40}, {0.75f, 0}, {1, 1}},
        {Image::FillMethod::VERTICAL, 0, 0.5f, {0, 20, 100, 20}, {0, 0.5f}, {1, 1}},
        {Image::FillMethod::VERTICAL, 1, 0.5f, {0, 0, 100, 20}, {0, 0}, {1, 0.5f}},
    };
    image->setSprite(Sprite::fromTexture(UITexture::create(100, 40)));
    image->setType(Image::Type::FILLED);
    for (const auto& c : cases) {
        image->setFillMethod(c.method);
        image->setFillOrigin(c.origin);
        image->setFillAmount(c.amount);
        UIDrawList list = draw();
        ASSERT_EQ(list.commands.size(), 1u);
        const auto& q = list.commands[0];
        EXPECT_FLOAT_EQ(q.rect.x, c.rect.x);
        EXPECT_FLOAT_EQ(q.rect.y, c.rect.y);
        EXPECT_FLOAT_EQ(q.rect.w, c.rect.w);
        EXPECT_FLOAT_EQ(q.rect.h, c.rect.h);
        EXPECT_NEAR(q.uv0.x, c.uv0.x, 1e-5f);
        EXPECT_NEAR(q.uv0.y, c.uv0.y, 1e-5f);
        EXPECT_NEAR(q.uv1.x, c.uv1.x, 1e-5f);
        EXPECT_NEAR(q.uv1.y, c.uv1.y, 1e-5f);
    }
    // An empty fill adds no command at all, rather than one of zero width.
    image->setFillAmount(0);
    EXPECT_TRUE(draw().commands.empty());
}

TEST_F(ImageTest, LaterSiblingsDrawInFrontAndInactiveOnesNotAtAll)
{
    Image* back = image;
    Image* front = ui::createImage("Front", &canvas->transform(), {1, 0, 0, 1});
    UIDrawList list = draw();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[1].color, glm::vec4(1, 0, 0, 1));

    // Sibling order alone decides the drawing order, so the red image moves from the second
    // command to the first.
    front->transform().setAsFirstSibling();
    list = draw();
    EXPECT_EQ(list.commands[0].color, glm::vec4(1, 0, 0, 1));

    back->gameObject().setActive(false);
    EXPECT_EQ(draw().commands.size(), 1u);
}

TEST_F(ImageTest, CanvasGroupAlphaAndMaskReachTheDrawList)
{
    auto* group = canvas->gameObject().addComponent<CanvasGroup>();
    group->setAlpha(0.5f);
    // The viewport has no image and so adds no command; index 1 below is therefore the inner
    // image.
    GameObject* viewport = ui::createObject("Viewport", &canvas->transform());
    ui::place(*viewport, {0, 1}, {0, 0}, {50, 50});
    viewport->addComponent<RectMask>();
    Image* inside = ui::createImage("Inside", &viewport->transform());
    ui::place(inside->gameObject(), {0, 1}, {0, 0}, {200, 200});
    UIDrawList list = draw();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_FLOAT_EQ(list.commands[0].color.a, 0.5f);
    // The image is 200 x 200 but its clip is the 50 x 50 of the mask above it.
    EXPECT_FLOAT_EQ(list.commands[1].clip.w, 50);
    EXPECT_FLOAT_EQ(list.commands[1].clip.h, 50);
}

} // namespace
