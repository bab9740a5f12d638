#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { BEGAN, MOVED, STATIONARY, ENDED, CANCELED };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};      // pixels, (0, 0) bottom left
    glm::vec2 deltaPosition{0.0f}; // since the previous frame
    // Where the finger went down. A quick flick lands and travels within one frame, so by the
    // frame's end `position` is already on its way.
    glm::vec2 pressPosition{0.0f};
    TouchPhase phase = TouchPhase::BEGAN;
};

// The keys the game asks about; the back key of a phone arrives as ESCAPE. The letters and the
// modifiers are there for the throwing keys a player binds.
enum class Key {
    ESCAPE, RETURN, SPACE, F11, P, LEFT, RIGHT, UP, DOWN, PAGE_UP, PAGE_DOWN, BACKSPACE,
    TAB, SHIFT, CTRL,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, Q, R, S, T, U, V, W, X, Y, Z,
    COUNT
};

// A key's name as scripts and the settings file write it ("back", "space", "left", "a"), and back.
const char* keyName(Key key);
bool keyNamed(std::string_view name, Key& key);

// A game controller's buttons and axes, laid out as SDL's game controller API names them.
enum class PadButton { A, B, X, Y, BACK, START, LEFT_SHOULDER, RIGHT_SHOULDER, DPAD_UP, DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT, COUNT };
// Sticks from -1 to 1 with y up; the trigger from 0 to 1.
enum class PadAxis { LEFT_X, LEFT_Y, RIGHT_TRIGGER, COUNT };
const char* padButtonName(PadButton button);
bool padButtonNamed(std::string_view name, PadButton& button);
const char* padAxisName(PadAxis axis);
bool padAxisNamed(std::string_view name, PadAxis& axis);

// Raw input state of the current frame, fed by one or more sources (the SDL event pump, a
// scripted source) during the engine's input phase and read by game code afterwards.
class Input {
public:
    static int touchCount();
    static Touch getTouch(int index); // in the order the fingers went down
    static bool getMouseButtonDown(int button); // pressed in this frame
    static bool getMouseButton(int button);     // held
    static bool getMouseButtonUp(int button);   // released in this frame
    static glm::vec3 mousePosition();           // pixels, (0, 0) bottom left, z = 0
    // Where `button` went down, in the frame it did (a flick's press may lie well behind the
    // pointer by the frame's end); the pointer otherwise.
    static glm::vec2 mouseDownPosition(int button);
    static bool getKeyDown(Key key);
    static bool getKey(Key key);
    static bool getKeyUp(Key key);
    // The wheel's turn in this frame, in notches: y > 0 turned away from the player (up).
    static glm::vec2 mouseScrollDelta();
    // Text typed in this frame (UTF-8, as the keyboard layout and input method made it).
    static const std::string& typedText();
    // Game controllers, all of them together (any pad's A is the A).
    static bool getPadButtonDown(PadButton button);
    static bool getPadButton(PadButton button);
    static bool getPadButtonUp(PadButton button);
    static float padAxis(PadAxis axis);

    // Feeding, for input sources. Positions are pixels, bottom-left origin.
    static void feedMouseMove(glm::vec2 position);
    static void feedMouseButton(int button, bool down, glm::vec2 position);
    static void feedTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void feedKey(Key key, bool down);
    static void feedMouseWheel(glm::vec2 notches);
    static void feedText(const std::string& utf8);
    static void feedPadButton(PadButton button, bool down);
    static void feedPadAxis(PadAxis axis, float value);

    // Engine loop: ages the state before this frame's events are fed.
    static void beginFrame();
    static void reset();
};

} // namespace engine
