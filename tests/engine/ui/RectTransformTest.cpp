/*
 * Checks where UI boxes land in screen pixels once a canvas is laid out. Each test sets a box's
 * anchors, pivot, offsets, scale or bleed, calls layout() on the canvas and only then compares
 * screenRect() with numbers worked out by hand. Box settings measure y upwards from the bottom,
 * while the resulting PixelRect measures it downwards from the top, so expected y values are
 * flipped. The screen size is state shared by all canvases, so the fixture sets it around each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/ui/UI.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class RectTransformTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Screen::setSize(720, 1280);
    }
    void TearDown() override
    {
        // The scaling test leaves another screen size behind, so the common one is put back here.
        Screen::setSize(720, 1280);
        WorldFixture::TearDown();
    }
};

// One box and the rectangle it must get. With equal anchors size is the box's own size; with
// anchors apart it is added to the span between them, so a negative size makes margins.
struct BoxCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, pos, size;
    PixelRect expected; // at 720 x 1280, scale 1
};

TEST_F(RectTransformTest, BoxesFollowAnchorsPivotAndOffsets)
{
    // Stretched: 720 - 40 = 680 wide and 1280 - 80 = 1200 high, centred at 20, 40. Bottom band: a
    // quarter of 1280 is 320 high, so its top lies at 1280 - 320 = 960.
    const BoxCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {310, 615, 100, 50}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 20, 100, 50}},
        {"bottom right, pivot there", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {200, 100}, {520, 1180, 200, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80}, {20, 40, 680, 1200}},
        {"bottom band", {0, 0}, {1, 0.25f}, {0.5f, 0}, {0, 0}, {0, 0}, {0, 960, 720, 320}},
    };
    for (const auto& c : cases) {
        Canvas* canvas = ui::createCanvas("Canvas");
        GameObject* box = ui::createObject("Box", &canvas->transform());
        auto* rt = box->getComponent<RectTransform>();
        rt->setAnchors(c.anchorMin, c.anchorMax);
        rt->setPivot(c.pivot);
        rt->setAnchoredPosition(c.pos);
        rt->setSizeDelta(c.size);
        canvas->layout();
        const PixelRect& r = rt->screenRect();
        EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.what;
        EXPECT_NEAR(r.w, c.expected.w, 0.01f) << c.what;
        EXPECT_NEAR(r.h, c.expected.h, 0.01f) << c.what;
        destroy(&canvas->gameObject());
        step();
    }
}

TEST_F(RectTransformTest, OffsetsRoundTripThroughPositionAndSize)
{
    Canvas* canvas = ui::createCanvas("Canvas");
    auto* rt = ui::createObject("Box", &canvas->transform())->getComponent<RectTransform>();
    rt->setAnchors({0, 0}, {1, 1});
    // Off centre on purpose: offsets are distances from the anchors to the box's edges, so the
    // pivot must not show in the results.
    rt->setPivot({0.25f, 0.75f});
    rt->setOffsetMin({10, 20});
    rt->setOffsetMax({-30, -40});
    EXPECT_EQ(rt->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-30, -40));
    canvas->layout();
    EXPECT_NEAR(rt->screenRect().x, 10, 0.01f);
    EXPECT_NEAR(rt->screenRect().y, 40, 0.01f); // 40 below the top
    // 720 - 10 - 30 = 680 here, and 1280 - 20 - 40 = 1220 for the height.
    EXPECT_NEAR(rt->screenRect().w, 680, 0.01f);
    EXPECT_NEAR(rt->screenRect().h, 1220, 0.01f);
}

TEST_F(RectTransformTest, LocalScaleShrinksAboutThePivotAndCarriesToChildren)
{
    Canvas* canvas = ui::createCanvas("Canvas");
    GameObject* panel = ui::createObject("Panel", &canvas->transform());
    ui::place(*panel, {0.5f, 0.5f}, {0, 0}, {400, 400});
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    GameObject* child = ui::createObject("Child", &panel->transform());
    ui::stretch(*child);
    canvas->layout();
    // The 400-unit panel shrinks to 200 about its centre, so the child filling it starts at (720 -
    // 200) / 2 = 260 and (1280 - 200) / 2 = 540.
    const PixelRect& r = child->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.x, 260, 0.01f);
    EXPECT_NEAR(r.y, 540, 0.01f);
    EXPECT_NEAR(r.w, 200, 0.01f);
    EXPECT_NEAR(r.h, 200, 0.01f);
}

TEST_F(RectTransformTest, CanvasScalesTheReferenceResolutionToTheScreen)
{
    // Match 0 takes the width ratio, 1 the height ratio, against 720 x 1280: 1536 x 2048 gives
    // 2.1333 or 1.6. Halfway is the geometric mean: ratios 2 and 1 give the root of 2, not 1.5.
    struct Case {
        int w, h;
        float match;
        float factor;
    } cases[] = {
        {720, 1280, 0, 1.0f}, {1080, 1920, 0, 1.5f}, {1080, 2340, 0, 1.5f}, {1536, 2048, 1, 1.6f},
        {1536, 2048, 0, 2.1333f}, {1440, 1280, 0.5f, 1.41421f},
    };
    for (const auto& c : cases) {
        Screen::setSize(c.w, c.h);
        Canvas* canvas = ui::createCanvas("Canvas");
        canvas->getComponent<CanvasScaler>()->setMatchWidthOrHeight(c.match);
        canvas->layout();
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-3f) << c.w << "x" << c.h;
        // The canvas size is in units, so at 1.6 a 1536-pixel screen is 960 units wide.
        EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), c.w, 0.01f);
        destroy(&canvas->gameObject());
        step();
    }
}

} // namespace

namespace {

// A view kept inside a safe area: its own boxes follow it, a bleeding box (a dim, a backdrop)
// reaches the screen's edges whatever the insets above it, and its children follow the bleed.
TEST_F(RectTransformTest, ABleedingBoxReachesTheScreenEdgesThroughAnInsetParent)
{
    Canvas* canvas = ui::createCanvas("Canvas");
    GameObject* safe = ui::createObject("Safe", &canvas->transform());
    auto* safeRt = safe->getComponent<RectTransform>();
    safeRt->stretchToParent();
    safeRt->setOffsetMin({0, 60});   // a home bar
    safeRt->setOffsetMax({-20, -90}); // a notch and a rounded corner
    GameObject* view = ui::createObject("View", &safe->transform());
    view->getComponent<RectTransform>()->stretchToParent();
    GameObject* dim = ui::createObject("Dim", &view->transform());
    auto* dimRt = dim->getComponent<RectTransform>();
    dimRt->stretchToParent();
    dimRt->setBleeds(true);
    GameObject* mark = ui::createObject("Mark", &dim->transform());
    ui::place(*mark, {0, 1}, {0, 0}, {10, 10});
    canvas->layout();
    const PixelRect& v = view->getComponent<RectTransform>()->screenRect();
    // The top inset of 90 becomes y; the height is 1280 - 60 - 90 = 1130.
    EXPECT_NEAR(v.y, 90, 0.01f);
    EXPECT_NEAR(v.w, 700, 0.01f);
    EXPECT_NEAR(v.h, 1130, 0.01f);
    const PixelRect& d = dimRt->screenRect();
    EXPECT_NEAR(d.x, 0, 0.01f);
    EXPECT_NEAR(d.y, 0, 0.01f);
    EXPECT_NEAR(d.w, 720, 0.01f);
    EXPECT_NEAR(d.h, 1280, 0.01f);
    const PixelRect& m = mark->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(m.x, 0, 0.01f);
    // Only y tells the two parents apart: placed by the view, the mark would be at 90, while x is
    // 0 either way because the left inset is 0.
    EXPECT_NEAR(m.y, 0, 0.01f);
}

} // namespace
