/*
 * Feeds hand-made SDL events to the input pump and checks what the game then reads from Input. The
 * pump turns window points and finger fractions into pixels of the game's view, measured from its
 * bottom left, and its return value tells whether it took the event. Input is static and keeps
 * state for each frame, so tests call beginFrame between steps to clear the one-frame presses,
 * releases and wheel turns. Presses, drags and finger numbers also depend on earlier events, so
 * the order of the feeds matters.
 */
#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/SdlInputPump.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// A high-DPI window: 270 × 480 points over a 540 × 960 drawable.
const SdlInputPump::Geometry RETINA{{270, 480}, {540, 960}};

// The which field names the mouse. SDL puts SDL_TOUCH_MOUSEID there for mouse events it makes from
// touches.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window from the top left, not in points as for
// the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The key code and the scan code are set apart, since some back keys arrive with only the scan
// code known.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode scan = SDL_SCANCODE_UNKNOWN)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    return e;
}

class SdlInputPumpTest : public WorldFixture {
protected:
    // A new pump for each test, so held presses and finger numbers do not carry over.
    SdlInputPump pump;
};

TEST_F(SdlInputPumpTest, MousePointsBecomePixelsFromTheBottomLeft)
{
    struct Case {
        int x, y;
        glm::vec2 pixels;
    };
    // The scale is 2 and y is turned round: (135, 120) becomes x 270 and y 960 - 240 = 720.
    for (const Case& c : {Case{0, 0, {0, 960}}, Case{270, 480, {540, 0}}, Case{135, 120, {270, 720}}}) {
        Input::beginFrame();
        pump.feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y), RETINA);
        EXPECT_TRUE(Input::getMouseButtonDown(0));
        EXPECT_EQ(glm::vec2(Input::mousePosition()), c.pixels) << c.x << "," << c.y;
        Input::beginFrame();
        pump.feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.x, c.y), RETINA);
        EXPECT_TRUE(Input::getMouseButtonUp(0));
    }
}

SDL_Event mouseMotion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Windows of other shapes than the game: the view sits inside the drawable with bars round it.
const SdlInputPump::Geometry LANDSCAPE{{900, 600}, {900, 600}, {281, 0, 338, 600}};
// The same drawable and view as LANDSCAPE with half as many window points, so the points must be
// scaled before they are compared with the view.
const SdlInputPump::Geometry LANDSCAPE_RETINA{{450, 300}, {900, 600}, {281, 0, 338, 600}};
// Bars above and below: 120 + 960 + 120 = 1200.
const SdlInputPump::Geometry TALL{{540, 1200}, {540, 1200}, {0, 120, 540, 960}};

TEST_F(SdlInputPumpTest, PressesInTheBarsAreIgnoredAndInsideTheViewMapToItsFractions)
{
    // The rows sit on and around the view's edges. In LANDSCAPE the view ends at 281 + 338 = 619,
    // which still counts as inside, while 620 is in the bar. In TALL, y 360 is 240 of 960 pixels
    // below the view's top, which is 0.75 from the bottom.
    struct Case {
        const SdlInputPump::Geometry* g;
        int x, y; // window points
        bool pressed;
        glm::vec2 fraction; // of the view, from its bottom left
    };
    for (const Case& c : {
             Case{&LANDSCAPE, 450, 300, true, {0.5f, 0.5f}}, Case{&LANDSCAPE, 281, 0, true, {0.0f, 1.0f}},
             Case{&LANDSCAPE, 619, 600, true, {1.0f, 0.0f}}, Case{&LANDSCAPE, 100, 300, false, {}},
             Case{&LANDSCAPE, 620, 300, false, {}}, Case{&LANDSCAPE_RETINA, 225, 150, true, {0.5f, 0.5f}},
             Case{&LANDSCAPE_RETINA, 60, 150, false, {}}, Case{&TALL, 270, 600, true, {0.5f, 0.5f}},
             Case{&TALL, 135, 360, true, {0.25f, 0.75f}}, Case{&TALL, 270, 50, false, {}},
             Case{&TALL, 270, 1150, false, {}},
         }) {
        Input::beginFrame();
        EXPECT_EQ(pump.feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y), *c.g), c.pressed);
        EXPECT_EQ(Input::getMouseButtonDown(0), c.pressed) << c.x << "," << c.y;
        if (c.pressed) {
            // The mouse position is in pixels of the view, so dividing by the view's size gives
            // the fraction.
            const glm::vec2 size(static_cast<float>(c.g->view.width), static_cast<float>(c.g->view.height));
            const glm::vec2 got = glm::vec2(Input::mousePosition()) / size;
            EXPECT_NEAR(got.x, c.fraction.x, 1e-4f) << c.x << "," << c.y;
            EXPECT_NEAR(got.y, c.fraction.y, 1e-4f) << c.x << "," << c.y;
        }
        // A release follows only a press the game saw.
        Input::beginFrame();
        EXPECT_EQ(pump.feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.x, c.y), *c.g), c.pressed);
        EXPECT_EQ(Input::getMouseButtonUp(0), c.pressed);
    }
}

TEST_F(SdlInputPumpTest, APressInsideIsFollowedIntoTheBarsAtTheViewsEdge)
{
    pump.feed(mouseMotion(450, 300), LANDSCAPE);
    EXPECT_FALSE(pump.feed(mouseMotion(100, 300), LANDSCAPE)) << "hovering over a bar";
    // The position stays where the last motion inside left it: x 450 - 281 = 169, y 600 - 300 =
    // 300.
    EXPECT_EQ(glm::vec2(Input::mousePosition()), glm::vec2(169, 300));

    pump.feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 450, 300), LANDSCAPE);
    // With the button held, the same bar is followed, and the point is held to the view: x 100
    // becomes 0, and y -20 becomes the top, 600.
    EXPECT_TRUE(pump.feed(mouseMotion(100, -20), LANDSCAPE));
    EXPECT_EQ(glm::vec2(Input::mousePosition()), glm::vec2(0, 600));
    Input::beginFrame();
    EXPECT_TRUE(pump.feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 800, 300), LANDSCAPE));
    EXPECT_TRUE(Input::getMouseButtonUp(0)) << "a drag let go over a bar still ends";
    // x 800 lies beyond the right edge, so it is held to the view's width of 338.
    EXPECT_EQ(glm::vec2(Input::mousePosition()), glm::vec2(338, 300));

    // Fingers the same way: one put down on a bar is no touch, one inside is followed out.
    EXPECT_FALSE(pump.feed(finger(SDL_FINGERDOWN, 5, 0.1f, 0.5f), LANDSCAPE));
    EXPECT_EQ(Input::touchCount(), 0);
    pump.feed(finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f), LANDSCAPE);
    ASSERT_EQ(Input::touchCount(), 1);
    // Half of 900 is 450, less the 281 of the bar gives 169, the same point as the mouse above.
    EXPECT_EQ(Input::getTouch(0).position, glm::vec2(169, 300));
    pump.feed(finger(SDL_FINGERUP, 6, 0.95f, 0.5f), LANDSCAPE);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::ENDED);
    // 0.95 of 900 is 855, past the view, so the lift is reported at its right edge.
    EXPECT_EQ(Input::getTouch(0).position, glm::vec2(338, 300));
}

TEST_F(SdlInputPumpTest, MouseEventsMadeFromFingersAreLeftToTheTouchPath)
{
    // Taking this event as well would report one touch twice, as a finger and as a mouse press.
    EXPECT_FALSE(pump.feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID), RETINA));
    EXPECT_FALSE(Input::getMouseButton(0));
}

TEST_F(SdlInputPumpTest, FingersBecomeTouchesInPixelsNumberedFromZero)
{
    pump.feed(finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f), RETINA);
    pump.feed(finger(SDL_FINGERDOWN, 91, 0.5f, 1.0f), RETINA);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    // 0.25 × 540 = 135, and 960 - 0.25 × 960 = 720.
    EXPECT_EQ(Input::getTouch(0).position, glm::vec2(135, 720));
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    // A finger at 1.0 is at the bottom of the window, which is y 0 for the game.
    EXPECT_EQ(Input::getTouch(1).position, glm::vec2(270, 0));

    Input::beginFrame();
    pump.feed(finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f), RETINA);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::MOVED);
    // From x 135 to 270 in this frame; y did not change.
    EXPECT_EQ(Input::getTouch(0).deltaPosition, glm::vec2(135, 0));
    pump.feed(finger(SDL_FINGERUP, 77, 0.5f, 0.25f), RETINA);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::ENDED);

    // The freed number goes to the next finger down.
    Input::beginFrame();
    pump.feed(finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f), RETINA);
    // The index in the list is not the finger's number. Finger 91 keeps number 1 and now stands
    // first, so the new finger is second with number 0.
    EXPECT_EQ(Input::getTouch(1).fingerId, 0);
}

TEST_F(SdlInputPumpTest, KeysIncludingBothBackKeys)
{
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scan;
        Key key;
    };
    // The third row has no key code, so only the scan code can tell that it is the back key.
    for (const Case& c : {Case{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::ESCAPE}, Case{SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, Key::ESCAPE},
                          Case{SDLK_UNKNOWN, SDL_SCANCODE_AC_BACK, Key::ESCAPE}, Case{SDLK_RETURN, SDL_SCANCODE_RETURN, Key::RETURN},
                          Case{SDLK_F11, SDL_SCANCODE_F11, Key::F11}, Case{SDLK_p, SDL_SCANCODE_P, Key::P},
                          Case{SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, Key::PAGE_UP},
                          Case{SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, Key::PAGE_DOWN},
                          // The keys a player may bind to the throw: letters, Tab, the modifiers.
                          Case{SDLK_q, SDL_SCANCODE_Q, Key::Q}, Case{SDLK_a, SDL_SCANCODE_A, Key::A},
                          Case{SDLK_z, SDL_SCANCODE_Z, Key::Z}, Case{SDLK_TAB, SDL_SCANCODE_TAB, Key::TAB},
                          Case{SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, Key::SHIFT}, Case{SDLK_LCTRL, SDL_SCANCODE_LCTRL, Key::CTRL}}) {
        Input::beginFrame();
        EXPECT_TRUE(pump.feed(key(SDL_KEYDOWN, c.sym, c.scan), RETINA));
        EXPECT_TRUE(Input::getKeyDown(c.key));
        Input::beginFrame();
        pump.feed(key(SDL_KEYUP, c.sym, c.scan), RETINA);
        EXPECT_TRUE(Input::getKeyUp(c.key));
    }
    // A key the game has no use for is refused, not passed on as some other key.
    EXPECT_FALSE(pump.feed(key(SDL_KEYDOWN, SDLK_F5), RETINA));
}

// A pad's buttons and axes as the game reads them: the stick's y turned up, the trigger 0..1.
TEST_F(SdlInputPumpTest, PadButtonsAndAxes)
{
    auto button = [](Uint32 type, Uint8 b) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = b;
        return e;
    };
    auto axis = [](Uint8 a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = a;
        e.caxis.value = v;
        return e;
    };
    Input::beginFrame();
    EXPECT_TRUE(pump.feed(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), RETINA));
    EXPECT_TRUE(Input::getPadButtonDown(engine::PadButton::B));
    Input::beginFrame();
    EXPECT_TRUE(Input::getPadButton(engine::PadButton::B));
    // The down state lasts a single frame, while the held state lasts until the release.
    EXPECT_FALSE(Input::getPadButtonDown(engine::PadButton::B));
    pump.feed(button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B), RETINA);
    EXPECT_TRUE(Input::getPadButtonUp(engine::PadButton::B));
    // A button with no counterpart in the game is refused, like the unused key above.
    EXPECT_FALSE(pump.feed(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE), RETINA));

    // SDL's stick y grows downwards, so -32768 reads as 1 and 32767 as -1. The raw range is one
    // longer on the negative side, and 16384 is not exactly half of it, which the tolerance allows
    // for.
    const struct {
        Uint8 axis;
        Sint16 raw;
        engine::PadAxis as;
        float value;
    } cases[] = {{SDL_CONTROLLER_AXIS_LEFTY, -32768, engine::PadAxis::LEFT_Y, 1.0f},
                 {SDL_CONTROLLER_AXIS_LEFTY, 32767, engine::PadAxis::LEFT_Y, -1.0f},
                 {SDL_CONTROLLER_AXIS_LEFTX, 16384, engine::PadAxis::LEFT_X, 0.5f},
                 {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, engine::PadAxis::RIGHT_TRIGGER, 1.0f},
                 {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, engine::PadAxis::RIGHT_TRIGGER, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_TRUE(pump.feed(axis(c.axis, c.raw), RETINA));
        EXPECT_NEAR(Input::padAxis(c.as), c.value, 1e-3f) << int(c.axis) << " " << c.raw;
    }
    // Axis values are held, not cleared by the next frame's start as presses are, and the rows
    // leave the stick off centre.
    Input::reset();
}

TEST_F(SdlInputPumpTest, TheWheelTurnsUpOrDownInNotchesForOneFrame)
{
    auto wheel = [](int y, Uint32 direction, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = direction;
        e.wheel.which = which;
        return e;
    };
    Input::beginFrame();
    EXPECT_TRUE(pump.feed(wheel(1, SDL_MOUSEWHEEL_NORMAL), RETINA));
    EXPECT_TRUE(pump.feed(wheel(2, SDL_MOUSEWHEEL_NORMAL), RETINA));
    // 1 + 2 = 3 within one frame: a later event adds to the earlier one and does not replace it.
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f, 3.0f)) << "the frame's notches add up";
    Input::beginFrame();
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f));
    // A desktop that turns the sense round reports it flipped; the game still sees the hand's way.
    EXPECT_TRUE(pump.feed(wheel(-1, SDL_MOUSEWHEEL_FLIPPED), RETINA));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f, 1.0f));
    Input::beginFrame();
    EXPECT_FALSE(pump.feed(wheel(1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID), RETINA)) << "a touchpad's fingers are touches";
    // A wheel event with no vertical turn is not taken.
    EXPECT_FALSE(pump.feed(wheel(0, SDL_MOUSEWHEEL_NORMAL), RETINA));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f));
}

} // namespace
