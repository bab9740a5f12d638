/*
 * Feeds scripted touches, mouse drags and keys through whole frames and checks what the input
 * manager hands on. A test queues input on ScriptedInput, lets step run the frames, then compares
 * the events the fixture's subscriber has recorded. Positions and deltas are expected as fractions
 * of the screen, with y growing upwards. The two UI hooks are static and outlive a test, so the
 * fixture clears them at both ends.
 */
#include "core/InputManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "support/WorldFixture.h"
#include "ui/UIManager.h"

namespace {

using engine::Input;
using engine::ScriptedInput;
using engine::TouchPhase;

struct Event {
    TouchPhase phase;
    float x, y, dx, dy;
};

class InputManagerTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        events.clear();
        InputManager::isPointerOverUI = nullptr;
        InputManager::isUISelected = nullptr;
        InputManager::Instance().touchEvent.subscribe([this](TouchPhase p, int, float x, float y, float dx, float dy) {
            events.push_back({p, x, y, dx, dy});
        });
    }
    void TearDown() override
    {
        InputManager::isPointerOverUI = nullptr;
        InputManager::isUISelected = nullptr;
        WorldFixture::TearDown();
    }
    // The phases alone, so that a test can compare the order of events in one go and leave the
    // coordinates to separate checks.
    std::vector<TouchPhase> phases() const
    {
        std::vector<TouchPhase> out;
        for (const Event& e : events)
            out.push_back(e.phase);
        return out;
    }
    std::vector<Event> events;
};

TEST_F(InputManagerTest, TouchesAndMouseBothArriveInScreenFractions)
{
    for (bool mouse : {false, true}) {
        // SetUp empties the event list, so the mouse pass does not count the events of the touch
        // pass.
        SetUp();
        if (mouse)
            ScriptedInput::get().mouseSwipe({0.5f, 0.1f}, {0.25f, 0.6f}, 2);
        else
            ScriptedInput::get().touchSwipe({0.5f, 0.1f}, {0.25f, 0.6f}, 2);
        step(5);
        ASSERT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::BEGAN, TouchPhase::MOVED, TouchPhase::MOVED,
                                                     TouchPhase::ENDED}))
            << mouse;
        EXPECT_NEAR(events[0].x, 0.5f, 1e-4f);
        EXPECT_NEAR(events[0].y, 0.1f, 1e-4f);
        EXPECT_FLOAT_EQ(events[0].dx, 0.0f);
        // Two moves cover (-0.25, 0.5), so each is (-0.125, 0.25): the first lands at y 0.1 + 0.25
        // = 0.35.
        EXPECT_NEAR(events[1].y, 0.35f, 1e-4f);
        EXPECT_NEAR(events[1].dy, 0.25f, 1e-4f);
        EXPECT_NEAR(events[2].dx, -0.125f, 1e-4f);
        EXPECT_NEAR(events[3].x, 0.25f, 1e-4f);
        EXPECT_NEAR(events[3].y, 0.6f, 1e-4f);
        TearDown();
    }
}

TEST_F(InputManagerTest, FractionsFollowTheScreenSize)
{
    engine::Screen::setSize(1080, 1920);
    ScriptedInput::get().touchSwipe({0.2f, 0.3f}, {0.2f, 0.3f}, 1);
    step(4);
    // Set before the ASSERT, because a failing ASSERT returns from the test and would skip it.
    engine::Screen::setSize(720, 1280);
    ASSERT_FALSE(events.empty());
    EXPECT_NEAR(events[0].x, 0.2f, 1e-4f);
    EXPECT_NEAR(events[0].y, 0.3f, 1e-4f);
}

TEST_F(InputManagerTest, OnlyTheFirstFingerCounts)
{
    ScriptedInput::get().queueFrame([] {
        Input::feedTouch(0, TouchPhase::BEGAN, ScriptedInput::toPixels({0.5f, 0.1f}));
        Input::feedTouch(1, TouchPhase::BEGAN, ScriptedInput::toPixels({0.9f, 0.9f}));
    });
    ScriptedInput::get().queueFrame([] {
        Input::feedTouch(1, TouchPhase::ENDED, ScriptedInput::toPixels({0.9f, 0.9f}));
    });
    step(3);
    // The second finger's release must not end the first finger's touch either, so the one BEGAN
    // is all that arrives.
    ASSERT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::BEGAN});
    EXPECT_NEAR(events[0].x, 0.5f, 1e-4f);
}

TEST_F(InputManagerTest, TouchesOverTheUIAndASelectedElementRaiseNothing)
{
    // A swipe with one move gives three events when nothing blocks it: BEGAN, MOVED, ENDED.
    const struct {
        bool overUI, selected;
        std::size_t events;
    } cases[] = {{false, false, 3}, {true, false, 0}, {false, true, 0}};
    for (const auto& c : cases) {
        SetUp();
        // The hooks hold references to the loop's row; TearDown drops them before that row is
        // gone.
        InputManager::isPointerOverUI = [&](int) { return c.overUI; };
        InputManager::isUISelected = [&] { return c.selected; };
        ScriptedInput::get().touchSwipe({0.5f, 0.1f}, {0.5f, 0.6f}, 1);
        step(4);
        EXPECT_EQ(events.size(), c.events) << c.overUI << c.selected;
        TearDown();
    }
}

TEST_F(InputManagerTest, CancelledTouchRaisesNoEnd)
{
    ScriptedInput::get().touchSwipe({0.5f, 0.1f}, {0.5f, 0.6f}, 1, ScriptedInput::Release::CANCEL);
    step(4);
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::BEGAN, TouchPhase::MOVED}));
}

TEST_F(InputManagerTest, BackKeyReachesTheScreenManagerWithoutSubscribers)
{
    // This also removes the fixture's own subscriber, so the back key cannot depend on anyone
    // listening for touches.
    InputManager::Instance().touchEvent.clear();
    const int before = UIManager::Instance()._backKeyCount;
    ScriptedInput::get().tapKey(engine::Key::ESCAPE);
    step(3);
    EXPECT_EQ(UIManager::Instance()._backKeyCount, before + 1);
}

} // namespace
