/*
 * Drives the input manager with scripted touches, mouse, keys and pad buttons and checks what it
 * raises. A test queues frames on ScriptedInput, and nothing is delivered until step() runs them.
 * The fixture's subscriber then records each touchEvent, and the test compares the recorded
 * phases, ids and positions. Throws and back keys arrive by other routes: aimThrow,
 * ScreenRequests::backKey and the screen manager. The UI hooks, the game mode and the play-open
 * hook are shared by all tests, so whoever changes them has to put them back.
 */
#include "core/GameManager.h"
#include "core/InputManager.h"
#include "core/KeyBindings.h"
#include "core/ScreenRequests.h"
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

// One raised touchEvent as the subscriber got it. Positions and deltas are fractions of the
// screen, not pixels.
struct Event {
    TouchPhase phase;
    float x, y, dx, dy;
    int id = 0;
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
        // With both hooks empty nothing is held back as a UI touch; the plain swipes in these
        // tests rely on that.
        InputManager::isPointerOverUI = nullptr;
        InputManager::isUISelected = nullptr;
        InputManager::Instance().touchEvent.subscribe([this](TouchPhase p, int id, float x, float y, float dx, float dy) {
            events.push_back({p, x, y, dx, dy, id});
        });
    }
    void TearDown() override
    {
        InputManager::isPointerOverUI = _overUI;
        InputManager::isUISelected = _selected;
        // The two-finger tests switch to TWO_PLAYER. Left in place, that mode would make the
        // single-finger tests follow a second finger.
        GameManager::Instance().gameMode = GameManager::STAGE;
        WorldFixture::TearDown();
    }
    // Reduces the record to its phases, so that one assertion checks both number and order before
    // a test indexes into events.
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

// Two moves split the way from (0.5, 0.1) to (0.25, 0.6) in halves: the first reaches (0.375,
// 0.35), so each move has a delta of (-0.125, 0.25). Touch and mouse must give the same four
// events.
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
    // Press and travel are fed inside one queued frame; spread over two frames they would no
    // longer test the flick.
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
    // The release comes far from the last move, 0.6 against 0.16. No extra move is expected for
    // that jump; the end event itself carries the new position.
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
    // The delta counts from the landing point: 0.16 - 0.1 = 0.06.
    EXPECT_NEAR(events[1].dy, 0.06f, 1e-4f);
    EXPECT_NEAR(events[2].y, 0.6f, 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(InputManagerTest, AFlickWithinOneFrameBeginsWhereItLanded, ::testing::Values(false, true));

TEST_F(InputManagerTest, FractionsFollowTheScreenSize)
{
    engine::Screen::setSize(1080, 1920);
    ScriptedInput::get().touchSwipe({0.2f, 0.3f}, {0.2f, 0.3f}, 1);
    step(4);
    // The size changes to 720 x 1280 ahead of the checks, because a failing ASSERT returns at once
    // and would leave the larger screen to later tests.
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
    // Finger 0 never lifts, so a lone BEGAN shows two things: the second finger's press is
    // ignored, and its release doesn't end the first finger's gesture.
    ASSERT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::BEGAN});
    EXPECT_NEAR(events[0].x, 0.5f, 1e-4f);
}

struct TouchesOverTheUIAndASelectedElementRaiseNothingCase {
    bool overUI, selected;
    // Expected number of events: 3 for an unhindered swipe (began, moved, ended), 0 if either hook
    // answers true.
    std::size_t events;
};
class TouchesOverTheUIAndASelectedElementRaiseNothing : public InputManagerTest,
    public ::testing::WithParamInterface<TouchesOverTheUIAndASelectedElementRaiseNothingCase> {};

TEST_P(TouchesOverTheUIAndASelectedElementRaiseNothing, Case)
{
    const TouchesOverTheUIAndASelectedElementRaiseNothingCase& c = GetParam();
    // The hooks refer to the case by reference, which is enough for the test body; TearDown
    // replaces them afterwards.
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
    // A subscriber can't count on an ENDED for every BEGAN: after a cancel the gesture just stops.
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::BEGAN, TouchPhase::MOVED}));
}

// A popup that counts the back keys the screen manager hands it.
class BackKeyProbe : public UIScreen {
public:
    // Static because the popup is built inside the template's factory and the test holds no
    // pointer to it. It outlives the popup, so it must be zeroed before use.
    static inline int presses = 0;
    bool backkey() override { return ++presses, true; }
};

TEST_F(InputManagerTest, BackKeyReachesTheScreenManagerWithoutSubscribers)
{
    // The registered path is "UI/Popup/" plus the name given to showPopup, so the two names have
    // to stay in step.
    engine::Templates::registerTemplate("UI/Popup/BackKeyProbe", [] {
        auto* go = engine::GameObject::create("BackKeyProbe");
        go->addComponent<BackKeyProbe>()->setIsPopup(true);
        return go;
    });
    UIManager::Instance().showPopup("BackKeyProbe");
    // This drops the fixture's own recorder too, leaving touchEvent with no subscriber when the
    // key is tapped.
    InputManager::Instance().touchEvent.clear();
    BackKeyProbe::presses = 0;
    ScriptedInput::get().tapKey(engine::Key::ESCAPE);
    step(3);
    EXPECT_EQ(BackKeyProbe::presses, 1);
}

// Fingers of a game of two on one device: each is followed on its own and raised with its own id;
// a finger on the UI keeps its whole gesture there while the other plays; a third is not followed.
struct FingersOfAGameOfTwoCase {
    const char* what;
    int onUI; // the finger that landed on the UI, -1 for none
    int fingers;
    std::vector<int> raisedIds; // the ids of the began events, in order
};
class FingersOfAGameOfTwo : public InputManagerTest, public ::testing::WithParamInterface<FingersOfAGameOfTwoCase> {};

TEST_P(FingersOfAGameOfTwo, Case)
{
    const FingersOfAGameOfTwoCase& c = GetParam();
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    // The answer depends on the finger id, so one finger can be on the UI while the other plays.
    // With -1 no finger matches.
    InputManager::isPointerOverUI = [&](int id) { return id == c.onUI; };
    const int n = c.fingers;
    // Fingers start 0.3 apart, at 0.2, 0.5 and 0.8, and move only upwards. A finger's x therefore
    // identifies it through the whole gesture, which the last loop uses to catch mixed-up ids.
    ScriptedInput::get().queueFrame([n] {
        for (int f = 0; f < n; ++f)
            Input::feedTouch(f, TouchPhase::BEGAN, ScriptedInput::toPixels({0.2f + 0.3f * static_cast<float>(f), 0.1f}));
    });
    ScriptedInput::get().queueFrame([n] {
        for (int f = 0; f < n; ++f)
            Input::feedTouch(f, TouchPhase::MOVED, ScriptedInput::toPixels({0.2f + 0.3f * static_cast<float>(f), 0.5f}));
    });
    ScriptedInput::get().queueFrame([n] {
        for (int f = 0; f < n; ++f)
            Input::feedTouch(f, TouchPhase::ENDED, ScriptedInput::toPixels({0.2f + 0.3f * static_cast<float>(f), 0.5f}));
    });
    step(4);
    std::vector<int> began, ended;
    for (const Event& e : events) {
        if (e.phase == TouchPhase::BEGAN)
            began.push_back(e.id);
        if (e.phase == TouchPhase::ENDED)
            ended.push_back(e.id);
    }
    EXPECT_EQ(began, c.raisedIds) << c.what;
    // The same list again: a finger that began must also end, and one that was held back must not
    // raise a stray end.
    EXPECT_EQ(ended, c.raisedIds) << c.what;
    for (const Event& e : events)
        EXPECT_NEAR(e.x, 0.2f + 0.3f * static_cast<float>(e.id), 1e-4f) << c.what; // each its own position
}

const FingersOfAGameOfTwoCase CASES_FingersOfAGameOfTwo[] = {
    {"two fingers", -1, 2, {0, 1}},
    {"the first on the UI", 0, 2, {1}},
    {"a third finger", -1, 3, {0, 1}},
};
INSTANTIATE_TEST_SUITE_P(InputManagerTest, FingersOfAGameOfTwo, ::testing::ValuesIn(CASES_FingersOfAGameOfTwo),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The power of a held throwing key: 1 at once, a step a quarter second, 5 at most.
TEST_F(InputManagerTest, AHeldThrowClimbsAPowerStepAQuarterSecond)
{
    // Power is 1 plus the whole quarter seconds held, kept within 1 to 5: 0.6 s holds two quarters
    // and gives 3, 0.99 s holds three and gives 4. A negative time counts as 1.
    const std::pair<float, int> cases[] = {{0.0f, 1}, {0.24f, 1}, {0.25f, 2}, {0.6f, 3}, {0.99f, 4}, {1.0f, 5}, {30.0f, 5}, {-1.0f, 1}};
    for (auto [seconds, power] : cases)
        EXPECT_EQ(InputManager::powerForHold(seconds), power) << seconds;
}

// The throwing keys and a pad's A aim and throw only while a level is open to them; B is the back key.
class KeysThrowOnlyWhileTheLevelIsOpen : public InputManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeysThrowOnlyWhileTheLevelIsOpen, Case)
{
    const bool open = GetParam();
    // A copy of the current hook, since the next line assigns through what isPlayOpen() returns.
    const auto saved = InputManager::isPlayOpen();
    InputManager::isPlayOpen() = [open] { return open; };
    // The aim lives on the shared instance, so it's reset here to make the comparison with
    // AIM_START meaningful.
    InputManager::Instance().resetAim();
    std::vector<std::tuple<float, float, int>> throws;
    const auto handle = InputManager::Instance().aimThrow.subscribe([&](float x, float y, int p) { throws.emplace_back(x, y, p); });
    int backs = 0;
    const auto back = ScreenRequests::backKey().subscribe([&] { ++backs; });
    // Keys are looked up in the bindings, so the test still presses the right ones if a binding
    // changes.
    const engine::Key right = KeyBindings::key(KeyBindings::AIM_RIGHT), hold = KeyBindings::key(KeyBindings::THROW);
    ScriptedInput::get().queueFrame([=] {
        Input::feedKey(right, true);
        Input::feedKey(hold, true);
    });
    // Both keys stay down through these idle frames, which is what moves the aim and builds up the
    // power.
    ScriptedInput::get().idle(30);
    ScriptedInput::get().queueFrame([=] {
        Input::feedKey(right, false);
        Input::feedKey(hold, false);
    });
    ScriptedInput::get().queueFrame([] { Input::feedPadButton(engine::PadButton::B, true); });
    ScriptedInput::get().queueFrame([] { Input::feedPadButton(engine::PadButton::B, false); });
    // The script takes 1 + 30 + 1 + 1 + 1 = 34 frames; 35 steps play it out with one to spare.
    step(35);
    // The handlers capture locals by reference, so they're removed before any check below can
    // return from the test.
    InputManager::Instance().aimThrow.unsubscribe(handle);
    ScreenRequests::backKey().unsubscribe(back);
    InputManager::isPlayOpen() = saved;
    // Expected in both cases: the back key works whether or not the level is open, and press plus
    // release count once.
    EXPECT_EQ(backs, 1);
    if (!open) {
        EXPECT_TRUE(throws.empty());
        EXPECT_FALSE(InputManager::Instance().aim().shown);
        return;
    }
    ASSERT_EQ(throws.size(), 1u);
    const auto [x, y, power] = throws[0];
    EXPECT_GT(x, InputManager::AIM_START.x + 0.2f); // half a second to the right
    EXPECT_FLOAT_EQ(y, InputManager::AIM_START.y);
    // Half a second holds two quarters, so the power is 1 + 2 = 3.
    EXPECT_EQ(power, 3);
    InputManager::Instance().resetAim();
}
INSTANTIATE_TEST_SUITE_P(InputManagerTest, KeysThrowOnlyWhileTheLevelIsOpen, ::testing::Values(true, false));

} // namespace
