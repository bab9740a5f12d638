#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/SdlInputPump.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// A high-DPI window: 270 × 480 points over a 540 × 960 drawable.
const SdlInputPump::Geometry RETINA{{270, 480}, {540, 960}};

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
    SdlInputPump pump;
};

TEST_F(SdlInputPumpTest, MousePointsBecomePixelsFromTheBottomLeft)
{
    struct Case {
        int x, y;
        glm::vec2 pixels;
    };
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

TEST_F(SdlInputPumpTest, MouseEventsMadeFromFingersAreLeftToTheTouchPath)
{
    EXPECT_FALSE(pump.feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID), RETINA));
    EXPECT_FALSE(Input::getMouseButton(0));
}

TEST_F(SdlInputPumpTest, FingersBecomeTouchesInPixelsNumberedFromZero)
{
    pump.feed(finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f), RETINA);
    pump.feed(finger(SDL_FINGERDOWN, 91, 0.5f, 1.0f), RETINA);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).position, glm::vec2(135, 720));
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).position, glm::vec2(270, 0));

    Input::beginFrame();
    pump.feed(finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f), RETINA);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::MOVED);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, glm::vec2(135, 0));
    pump.feed(finger(SDL_FINGERUP, 77, 0.5f, 0.25f), RETINA);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::ENDED);

    // The freed number goes to the next finger down.
    Input::beginFrame();
    pump.feed(finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f), RETINA);
    EXPECT_EQ(Input::getTouch(1).fingerId, 0);
}

TEST_F(SdlInputPumpTest, KeysIncludingBothBackKeys)
{
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scan;
        Key key;
    };
    for (const Case& c : {Case{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::ESCAPE}, Case{SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, Key::ESCAPE},
                          Case{SDLK_UNKNOWN, SDL_SCANCODE_AC_BACK, Key::ESCAPE}, Case{SDLK_RETURN, SDL_SCANCODE_RETURN, Key::RETURN},
                          Case{SDLK_F11, SDL_SCANCODE_F11, Key::F11}, Case{SDLK_p, SDL_SCANCODE_P, Key::P}}) {
        Input::beginFrame();
        EXPECT_TRUE(pump.feed(key(SDL_KEYDOWN, c.sym, c.scan), RETINA));
        EXPECT_TRUE(Input::getKeyDown(c.key));
        Input::beginFrame();
        pump.feed(key(SDL_KEYUP, c.sym, c.scan), RETINA);
        EXPECT_TRUE(Input::getKeyUp(c.key));
    }
    EXPECT_FALSE(pump.feed(key(SDL_KEYDOWN, SDLK_q), RETINA));
}

} // namespace
