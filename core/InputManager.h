#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/object/Component.h"
#include "engine/object/Delegate.h"

// Turns the engine's touches and mouse buttons into one stream of touch events in screen
// fractions ((0, 0) bottom left), and the back key into a call of the screen manager. Touches
// aimed at the UI never reach the game.
class InputManager : public engine::Component {
public:
    using TouchHandler = engine::Delegate<engine::TouchPhase, int, float, float, float, float>;

    static InputManager& Instance();

    // The UI event system's answers; tests may replace them.
    static std::function<bool()> isUISelected;
    static std::function<bool(int fingerId)> isPointerOverUI;

    void update() override;

    // (phase, id, x, y, dx, dy); the id is always 0.
    TouchHandler touchEvent;

    glm::vec3 _preMousePosition{0.0f};
    glm::vec2 _preTouchPosition{0.0f};
    bool _isClick = false;
    bool _touchOnUI = false; // the finger went down on the UI: its whole gesture is the UI's
    float screenWidth = 720.0f;
    float screenHeight = 1280.0f;

private:
    void touchProcess();
    void keyProcess();
    void raise(engine::TouchPhase phase, glm::vec2 pixels, glm::vec2 movedPixels);
};
