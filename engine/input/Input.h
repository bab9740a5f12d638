#pragma once
#include <cstdint>
#include <string>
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

// The keys the game asks about; the back key of a phone arrives as ESCAPE.
enum class Key { ESCAPE, RETURN, SPACE, F11, P, LEFT, RIGHT, UP, DOWN, PAGE_UP, PAGE_DOWN, BACKSPACE, COUNT };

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

    // Feeding, for input sources. Positions are pixels, bottom-left origin.
    static void feedMouseMove(glm::vec2 position);
    static void feedMouseButton(int button, bool down, glm::vec2 position);
    static void feedTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void feedKey(Key key, bool down);
    static void feedMouseWheel(glm::vec2 notches);
    static void feedText(const std::string& utf8);

    // Engine loop: ages the state before this frame's events are fed.
    static void beginFrame();
    static void reset();
};

} // namespace engine
