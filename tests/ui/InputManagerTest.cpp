#include "core/InputManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "support/WorldFixture.h"
#include "engine/object/Templates.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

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
        // The event system's own answers, kept from before any test replaced them.
        static const auto overUI = InputManager::isPointerOverUI;
        static const auto selected = InputManager::isUISelected;
        _overUI = overUI;
        _selected = selected;
        InputManager::isPointerOverUI = nullptr;
        InputManager::isUISelected = nullptr;
        InputManager::Instance().touchEvent.subscribe([this](TouchPhase p, int, float x, float y, float dx, float dy) {
            events.push_back({p, x, y, dx, dy});
        });
    }
    void TearDown() override
    {
        InputManager::isPointerOverUI = _overUI;
        InputManager::isUISelected = _selected;
        WorldFixture::TearDown();
    }
    std::vector<TouchPhase> phases() const
    {
        std::vector<TouchPhase> out;
        for (const Event& e : events)
            out.push_back(e.phase);
        return out;
    }
    std::vector<Event> events;
    std::function<bool(int)> _overUI;
    std::function<bool()> _selected;
};

class TouchesAndMouseBothArriveInScreenFractions : public InputManagerTest,
    public ::testing::WithParamInterface<bool> {};

TEST_P(TouchesAndMouseBothArriveInScreenFractions, Case)
{
    const bool mouse = GetParam();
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
    EXPECT_NEAR(events[1].y, 0.35f, 1e-4f);
    EXPECT_NEAR(events[1].dy, 0.25f, 1e-4f);
    EXPECT_NEAR(events[2].dx, -0.125f, 1e-4f);
    EXPECT_NEAR(events[3].x, 0.25f, 1e-4f);
    EXPECT_NEAR(events[3].y, 0.6f, 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(InputManagerTest, TouchesAndMouseBothArriveInScreenFractions, ::testing::Values(false, true));

// A quick flick lands and travels within one frame: the press is raised where it landed (on the
// ball), then the move to where the pointer is by the frame's end. Before, the press was raised at
// the frame's end, a ball's width up the screen, and picked up nothing.
class AFlickWithinOneFrameBeginsWhereItLanded : public InputManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AFlickWithinOneFrameBeginsWhereItLanded, Case)
{
    const bool mouse = GetParam();
    ScriptedInput::get().queueFrame([mouse] {
        const glm::vec2 landed = ScriptedInput::toPixels({0.5f, 0.1f}), on = ScriptedInput::toPixels({0.5f, 0.16f});
        if (mouse) {
            Input::feedMouseButton(0, true, landed);
            Input::feedMouseMove(on);
        } else {
            Input::feedTouch(0, TouchPhase::BEGAN, landed);
            Input::feedTouch(0, TouchPhase::MOVED, on);
        }
    });
    ScriptedInput::get().queueFrame([mouse] {
        const glm::vec2 up = ScriptedInput::toPixels({0.5f, 0.6f});
        if (mouse)
            Input::feedMouseButton(0, false, up);
        else
            Input::feedTouch(0, TouchPhase::ENDED, up);
    });
    step(3);
    ASSERT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::BEGAN, TouchPhase::MOVED, TouchPhase::ENDED})) << mouse;
    EXPECT_NEAR(events[0].y, 0.1f, 1e-4f);
    EXPECT_NEAR(events[1].y, 0.16f, 1e-4f);
    EXPECT_NEAR(events[1].dy, 0.06f, 1e-4f);
    EXPECT_NEAR(events[2].y, 0.6f, 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(InputManagerTest, AFlickWithinOneFrameBeginsWhereItLanded, ::testing::Values(false, true));

TEST_F(InputManagerTest, FractionsFollowTheScreenSize)
{
    engine::Screen::setSize(1080, 1920);
    ScriptedInput::get().touchSwipe({0.2f, 0.3f}, {0.2f, 0.3f}, 1);
    step(4);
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
    ASSERT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::BEGAN});
    EXPECT_NEAR(events[0].x, 0.5f, 1e-4f);
}

struct TouchesOverTheUIAndASelectedElementRaiseNothingCase {
    bool overUI, selected;
    std::size_t events;
};
class TouchesOverTheUIAndASelectedElementRaiseNothing : public InputManagerTest,
    public ::testing::WithParamInterface<TouchesOverTheUIAndASelectedElementRaiseNothingCase> {};

TEST_P(TouchesOverTheUIAndASelectedElementRaiseNothing, Case)
{
    const TouchesOverTheUIAndASelectedElementRaiseNothingCase& c = GetParam();
    InputManager::isPointerOverUI = [&](int) { return c.overUI; };
    InputManager::isUISelected = [&] { return c.selected; };
    ScriptedInput::get().touchSwipe({0.5f, 0.1f}, {0.5f, 0.6f}, 1);
    step(4);
    EXPECT_EQ(events.size(), c.events) << c.overUI << c.selected;
}

const TouchesOverTheUIAndASelectedElementRaiseNothingCase CASES_TouchesOverTheUIAndASelectedElementRaiseNothing[] = {
    {false, false, 3}, {true, false, 0}, {false, true, 0}};
INSTANTIATE_TEST_SUITE_P(InputManagerTest, TouchesOverTheUIAndASelectedElementRaiseNothing,
                         ::testing::ValuesIn(CASES_TouchesOverTheUIAndASelectedElementRaiseNothing));

TEST_F(InputManagerTest, CancelledTouchRaisesNoEnd)
{
    ScriptedInput::get().touchSwipe({0.5f, 0.1f}, {0.5f, 0.6f}, 1, ScriptedInput::Release::CANCEL);
    step(4);
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::BEGAN, TouchPhase::MOVED}));
}

// A popup that counts the back keys the screen manager hands it.
class BackKeyProbe : public UIScreen {
public:
    static inline int presses = 0;
    bool backkey() override { return ++presses, true; }
};

TEST_F(InputManagerTest, BackKeyReachesTheScreenManagerWithoutSubscribers)
{
    engine::Templates::registerTemplate("UI/Popup/BackKeyProbe", [] {
        auto* go = engine::GameObject::create("BackKeyProbe");
        go->addComponent<BackKeyProbe>()->setIsPopup(true);
        return go;
    });
    UIManager::Instance().showPopup("BackKeyProbe");
    InputManager::Instance().touchEvent.clear();
    BackKeyProbe::presses = 0;
    ScriptedInput::get().tapKey(engine::Key::ESCAPE);
    step(3);
    EXPECT_EQ(BackKeyProbe::presses, 1);
}

} // namespace
