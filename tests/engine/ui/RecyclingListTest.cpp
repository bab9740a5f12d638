#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/UI.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// A 1000-row list of 100-unit rows in a 450-unit box on a 720 x 1280 canvas (one unit a pixel),
// each bind recorded.
class RecyclingListTest : public WorldFixture {
protected:
    static constexpr float ROW = 100.0f;
    static constexpr int ROWS = 1000;

    void SetUp() override
    {
        WorldFixture::SetUp();
        Screen::setSize(720, 1280);
        Canvas* canvas = ui::createCanvas("Canvas");
        Image* box = ui::createImage("List", &canvas->transform(), {1, 1, 1, 0});
        ui::place(box->gameObject(), {0.5f, 0.5f}, {0, 0}, {600, 450});
        box->gameObject().addComponent<RectMask>();
        list = box->gameObject().addComponent<RecyclingList>();
        list->setRows(
            ROWS, ROW,
            [this](Transform* content) {
                ++made;
                return &ui::createImage("Row", content)->gameObject();
            },
            [this](int slot, int row) {
                ++binds;
                shown[slot] = row;
            });
    }

    // The rows the slots show, in order.
    std::vector<int> rowsShown() const
    {
        std::vector<int> out;
        for (const auto& [slot, row] : shown)
            if (list->slot(slot)->activeSelf())
                out.push_back(row);
        std::sort(out.begin(), out.end());
        return out;
    }

    RecyclingList* list = nullptr;
    int made = 0, binds = 0;
    std::map<int, int> shown;
};

TEST_F(RecyclingListTest, AFewRowObjectsShowAnyPartAndOnlyTheRowComingInIsBound)
{
    EXPECT_EQ(made, 6) << "450 units of 100-unit rows: five, and one more for the row half in";
    EXPECT_EQ(list->slotCount(), 6);
    EXPECT_EQ(rowsShown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(list->endPosition(), ROWS * ROW - 450.0f);

    binds = 0;
    list->setPosition(150.0f); // one row and a half up
    EXPECT_EQ(list->firstRow(), 1);
    EXPECT_EQ(rowsShown(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(binds, 1) << "rows 1 to 5 kept their objects";
    binds = 0;
    list->setPosition(160.0f);
    EXPECT_EQ(binds, 0) << "within a row nothing is bound";

    // A jump binds every row anew, and the rows stand where their numbers say.
    list->showRow(500, 20.0f);
    EXPECT_FLOAT_EQ(list->position(), 500 * ROW - 20.0f);
    EXPECT_EQ(rowsShown(), (std::vector<int>{499, 500, 501, 502, 503, 504}));
    EXPECT_EQ(list->lowestVisibleRow(), 499);
    EXPECT_EQ(list->highestVisibleRow(), 504);
    list->showRow(5000);
    EXPECT_FLOAT_EQ(list->position(), list->endPosition()) << "held at the far end";
    EXPECT_EQ(rowsShown().back(), ROWS - 1);
    list->revealRow(10);
    EXPECT_FLOAT_EQ(list->position(), 10 * ROW);
    list->revealRow(20);
    EXPECT_FLOAT_EQ(list->position(), 21 * ROW - 450.0f) << "the least move that shows the row whole";
    EXPECT_EQ(made, 6);
}

TEST_F(RecyclingListTest, AFlingSlowsByTwoPercentAFrameAndAnEndSpringsBack)
{
    HeadlessRunner runner;
    list->setPosition(5000.0f);
    // A drag down the screen of 30 pixels a frame for ten frames, then let go.
    PointerEventData e;
    list->onBeginDrag(e);
    for (int i = 0; i < 10; ++i) {
        e.delta = {0.0f, 30.0f};
        list->onDrag(e);
        runner.step();
    }
    list->onEndDrag(e);
    EXPECT_FLOAT_EQ(list->position(), 5300.0f) << "the finger moved the rows";
    const float speed = list->velocity();
    EXPECT_GT(speed, 0.0f);
    runner.step(100);
    EXPECT_NEAR(list->velocity() / speed, std::pow(0.98f, 100.0f), 0.01f) << "about 13 % after 100 frames";

    // Pulled past the start, the rows spring back at a steady speed and stop at 0.
    list->setPosition(0.0f);
    list->onBeginDrag(e);
    e.delta = {0.0f, -120.0f};
    list->onDrag(e);
    list->onEndDrag(e);
    EXPECT_FLOAT_EQ(list->position(), -120.0f);
    runner.step();
    EXPECT_FLOAT_EQ(list->position(), -120.0f + list->_springValue);
    runner.step(5);
    EXPECT_FLOAT_EQ(list->position(), 0.0f);
    EXPECT_FALSE(list->isSpringing());

    // Without the spring an end stops the rows hard.
    list->_isSpring = false;
    list->setPosition(list->endPosition());
    list->onBeginDrag(e);
    e.delta = {0.0f, 80.0f};
    list->onDrag(e);
    list->onEndDrag(e);
    runner.step();
    EXPECT_FLOAT_EQ(list->position(), list->endPosition());
}

TEST_F(RecyclingListTest, TheWheelMovesByItsStepWithinTheEnds)
{
    list->_wheelStep = 40.0f;
    PointerEventData e;
    e.scrollDelta = {0.0f, 3.0f};
    list->onScroll(e);
    EXPECT_FLOAT_EQ(list->position(), 120.0f) << "turned up: the list climbs";
    e.scrollDelta = {0.0f, -10.0f};
    list->onScroll(e);
    EXPECT_FLOAT_EQ(list->position(), 0.0f) << "no further than the start";

    // Through the event system: the wheel goes to the list under the mouse.
    Input::feedMouseMove({360.0f, 640.0f});
    Input::feedMouseWheel({0.0f, 2.0f});
    EventSystem::current().pumpInput();
    EXPECT_FLOAT_EQ(list->position(), 80.0f);
    Input::beginFrame();
    Input::feedMouseMove({360.0f, 1200.0f}); // below the list
    Input::feedMouseWheel({0.0f, 2.0f});
    EventSystem::current().pumpInput();
    EXPECT_FLOAT_EQ(list->position(), 80.0f);
}

} // namespace
