/*
 * Checks how the interface fits screens of different shapes: the canvas takes the screen's aspect,
 * a device scale moves content in and backgrounds out, and a user's UI scale makes views grow as
 * far as the safe area allows. The sizes start from an authored 720 x 1280. UISafearea keeps
 * settings in static state, and the screen size and insets are global as well, so the fixtures
 * restore them around each test. Where a test changes the screen under living components, it steps
 * the world before reading the result.
 */
#include <gtest/gtest.h>

#include "engine/ui/UI.h"
#include "support/WorldFixture.h"
#include "ui/kit/BGScaler.h"
#include "ui/kit/UISafearea.h"

using namespace engine;

namespace {

class UISafeareaTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Shared values outlive the objects that used them, so they are cleared before and after
        // each test.
        UISafearea::resetShared();
    }
    void TearDown() override
    {
        UISafearea::resetShared();
        Screen::setSize(720, 1280);
        WorldFixture::TearDown();
    }
};

TEST_F(UISafeareaTest, ReferenceResolutionTakesTheScreenAspect)
{
    // One side of 720 x 1280 is kept and the other lengthened. 1080 x 2340 is taller, so the width
    // stays and the height becomes 720 x 2340 / 1080 = 1560, with a factor of 1080 / 720 = 1.5.
    // 1536 x 2048 is wider, so the height stays and the width becomes 1280 x 1536 / 2048 = 960,
    // with a factor of 1.6.
    struct Case {
        int w, h;
        glm::vec2 scaled;
        float factor;
    } cases[] = {
        {1080, 2340, {720, 1560}, 1.5f},
        {1536, 2048, {960, 1280}, 1.6f},
        {720, 1280, {720, 1280}, 1.0f},
        {1080, 1920, {720, 1280}, 1.5f},
    };
    for (const auto& c : cases) {
        UISafearea::resetShared();
        Screen::setSize(c.w, c.h);
        Canvas* canvas = ui::createCanvas("Canvas");
        canvas->gameObject().addComponent<UISafearea>();
        auto* scaler = canvas->getComponent<CanvasScaler>();
        EXPECT_NEAR(scaler->referenceResolution().x, c.scaled.x, 0.05f) << c.w << "x" << c.h;
        EXPECT_NEAR(scaler->referenceResolution().y, c.scaled.y, 0.05f) << c.w << "x" << c.h;
        // The authored size must stay as it was while the canvas takes its own.
        EXPECT_EQ(UISafearea::defaultReferenceResolution(), glm::vec2(720, 1280));
        canvas->layout();
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
        destroy(&canvas->gameObject());
        step();
    }
}

TEST_F(UISafeareaTest, ScreenScaleTextParsesWithOnesForMissingOrZeroParts)
{
    // A part that is zero or no number becomes 1 by itself, so "0|0.5" keeps its 0.5. Text without
    // the separator counts for nothing: "0.5" gives 1 and 1.
    struct Case {
        const char* text;
        glm::vec2 scale;
    } cases[] = {{"1.0|1.0", {1, 1}}, {"0.9|0.8", {0.9f, 0.8f}}, {"0|0.5", {1, 0.5f}}, {"0.5", {1, 1}}, {"abc|def", {1, 1}}, {"", {1, 1}}};
    for (const auto& c : cases)
        EXPECT_EQ(UISafearea::parseScreenScale(c.text), c.scale) << c.text;
    // Nothing has been set since the reset, so this is the text for an unscaled device.
    EXPECT_EQ(UISafearea::getScreenScale(), "1.0|1.0");
    EXPECT_EQ(UISafearea::screenScale(), glm::vec2(1, 1));
}

TEST_F(UISafeareaTest, AScaledDeviceMovesContentInAndBackgroundsOut)
{
    UISafearea::setScreenScale({0.9f, 0.9f});
    Canvas* canvas = ui::createCanvas("Canvas");
    GameObject* panel = ui::createObject("Panel", &canvas->transform());
    ui::stretch(*panel);
    GameObject* bg = ui::createObject("Bg", &canvas->transform());
    ui::stretch(*bg);
    GameObject* holder = GameObject::create("Holder");
    holder->setActive(false); // authored first, woken once wired
    auto* area = holder->addComponent<UISafearea>();
    area->setPanel(panel->getComponent<RectTransform>());
    area->addBackground(bg->getComponent<RectTransform>());
    holder->setActive(true);

    // s = 1 / 0.9 widens the reference to 800 x 1280; the shift is a tenth of half of it.
    EXPECT_NEAR(UISafearea::scaledResolution().x, 800.0f, 0.01f);
    // 800 x 0.1 / 2 = 40 across and 1280 x 0.1 / 2 = 64 down.
    glm::vec2 shift = UISafearea::shiftValue();
    EXPECT_NEAR(shift.x, 40.0f, 0.01f);
    EXPECT_NEAR(shift.y, 64.0f, 0.01f);
    // On a stretched rect, a positive minimum with a negative maximum pulls all four edges in. The
    // background gets the opposite signs and reaches out by the same amount.
    EXPECT_EQ(panel->getComponent<RectTransform>()->offsetMin(), shift);
    EXPECT_EQ(panel->getComponent<RectTransform>()->offsetMax(), -shift);
    EXPECT_EQ(bg->getComponent<RectTransform>()->offsetMin(), -shift);
    EXPECT_EQ(bg->getComponent<RectTransform>()->offsetMax(), shift);
}

TEST_F(UISafeareaTest, AResolutionChangeRescalesTheCanvas)
{
    Canvas* canvas = ui::createCanvas("Canvas");
    canvas->gameObject().addComponent<UISafearea>();
    step();
    Screen::setSize(1080, 2340);
    step();
    EXPECT_NEAR(canvas->getComponent<CanvasScaler>()->referenceResolution().y, 1560, 0.05f);
    // Chosen to tell the two bases apart: starting from 720 x 1560, this aspect of 0.75 would give
    // a width of 1170.
    Screen::setSize(1536, 2048);
    step();
    // Computed from the authored 720 x 1280, not from the 720 x 1560 it was set to.
    EXPECT_NEAR(canvas->getComponent<CanvasScaler>()->referenceResolution().x, 960, 0.05f);
}

TEST_F(UISafeareaTest, BackgroundStretchesToTheScreenAspect)
{
    struct Case {
        int w, h;
        // The screen's aspect divided by that of 720 x 1280, which is 0.5625: 1080 / 2340 gives
        // 0.4615 and so 0.8205, and 1536 / 2048 gives 0.75 and so 1.3333.
        float scaleX;
    } cases[] = {{1080, 1920, 1.0f}, {1080, 2340, 0.8205f}, {1536, 2048, 1.3333f}};
    GameObject* bg = GameObject::create("Background");
    // One object goes through all the sizes, so the scale has to be worked out afresh each time.
    // Multiplied onto the last one, the third case would come to about 1.094.
    bg->addComponent<BGScaler>();
    for (const auto& c : cases) {
        Screen::setSize(c.w, c.h);
        step();
        EXPECT_NEAR(bg->transform().localScale().x, c.scaleX, 1e-4f) << c.w << "x" << c.h;
        EXPECT_EQ(bg->transform().localScale().y, 1.0f);
    }
}

} // namespace

namespace {

// Adds two views inside a container that the safe area controls: one with room to grow around its
// content, and one whose content already reaches the edges.
class UISafeareaLayoutTest : public UISafeareaTest {
protected:
    void SetUp() override
    {
        UISafeareaTest::SetUp();
        Screen::setSize(720, 1280);
        canvas = ui::createCanvas("Canvas");
        container = ui::createObject("UIPopup", &canvas->transform());
        ui::stretch(*container);
        auto* area = canvas->gameObject().addComponent<UISafearea>();
        area->setPanel(container->getComponent<RectTransform>());
        // A small popup: a 400 x 300 panel in the middle of a view over the whole screen, and a
        // screen whose buttons sit in its corners.
        popup = ui::createObject("Popup", &container->transform());
        ui::stretch(*popup);
        ui::place(ui::createImage("Panel", &popup->transform(), glm::vec4(1.0f))->gameObject(), {0.5f, 0.5f}, {0, 0},
                  {400, 300});
        screen = ui::createObject("Screen", &container->transform());
        ui::stretch(*screen);
        // Two opposite corners are enough to make the content touch all four sides, which leaves
        // this view no room to grow.
        for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 1)})
            ui::place(ui::createImage("Corner", &screen->transform(), glm::vec4(1.0f))->gameObject(), corner, {0, 0},
                      {100, 100});
    }
    void TearDown() override
    {
        // The insets are global and resetShared() is not relied on to clear them, so they go back
        // here.
        Screen::setSafeInsets({});
        UISafeareaTest::TearDown();
    }
    // Reads x alone, as a view's growth is given as one number.
    float scaleOf(GameObject* view) const { return view->transform().localScale().x; }

    Canvas* canvas = nullptr;
    GameObject *container = nullptr, *popup = nullptr, *screen = nullptr;
};

TEST_F(UISafeareaLayoutTest, ViewsGrowWithTheUiScaleAsFarAsTheSafeAreaHoldsThem)
{
    // Above 1 the canvas keeps its 720 units and the views grow: at 1.5 the 400 x 300 panel
    // becomes 600 x 450 and still fits. Below 1 the views stay at 1 and the canvas widens instead,
    // 720 / 0.8 = 900.
    const struct {
        float scale;
        float popup, screen; // the views' growth
        float canvasWidth;   // canvas units across the screen
    } cases[] = {
        {1.0f, 1.0f, 1.0f, 720.0f},
        {1.2f, 1.2f, 1.0f, 720.0f},
        {1.5f, 1.5f, 1.0f, 720.0f},
        {0.8f, 1.0f, 1.0f, 900.0f}, // more room, everything smaller
    };
    for (const auto& c : cases) {
        UISafearea::setUiScale(c.scale);
        step();
        step();
        canvas->layout();
        EXPECT_FLOAT_EQ(scaleOf(popup), c.popup) << c.scale;
        EXPECT_FLOAT_EQ(scaleOf(screen), c.screen) << c.scale;
        EXPECT_NEAR(canvas->size().x, c.canvasWidth, 0.5f) << c.scale;
    }
    // A wide panel grows only until it meets the screen's sides: 720 / 600 = 1.2.
    UISafearea::setUiScale(1.5f);
    // The first child is the panel. At the full 1.5 it would be 900 wide on a canvas of 720.
    popup->transform().children()[0]->gameObject().getComponent<RectTransform>()->setSizeDelta({600, 300});
    step();
    step();
    EXPECT_FLOAT_EQ(scaleOf(popup), 1.2f);
}

// The notch and the home bar push the views in; a growing view keeps inside what is left.
TEST_F(UISafeareaLayoutTest, TheSafeAreaHoldsTheViewsInAndLimitsTheirGrowth)
{
    Screen::setSafeInsets({200, 0, 100, 0});
    UISafearea::setUiScale(1.5f);
    // The height is the limit here: 1.5 would make it 1200, while the width of 600 would still
    // fit.
    popup->transform().children()[0]->gameObject().getComponent<RectTransform>()->setSizeDelta({400, 800});
    step();
    step();
    canvas->layout();
    // The insets take 200 and 100 from the height: 1280 - 200 - 100 = 980, starting at 200. At 720
    // x 1280 a canvas unit is one pixel, so both can be compared directly.
    const PixelRect& room = container->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(room.y, 200.0f, 0.01f);
    EXPECT_NEAR(room.h, 980.0f, 0.01f);
    // 980 / 800, in steps of 0.05.
    EXPECT_FLOAT_EQ(scaleOf(popup), 1.2f);
    // At 1.2 the panel is 960 high, which fits into the 980. The next step, 1.25, would need 1000.
    const PixelRect& panel = popup->transform().children()[0]->gameObject().getComponent<RectTransform>()->screenRect();
    EXPECT_GE(panel.y, room.y - 0.01f);
    EXPECT_LE(panel.bottom(), room.bottom() + 0.01f);
}

} // namespace
