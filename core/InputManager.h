#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/object/Component.h"
#include "engine/object/Delegate.h"

// Turns the engine's touches and mouse buttons into one stream of touch events in screen
// fractions ((0, 0) bottom left), the throwing keys and a game controller into an aimed throw,
// and the back key (Escape, a pad's B) into a call of the screen manager. Touches aimed at the UI
// never reach the game.
class InputManager : public engine::Component {
public:
    using TouchHandler = engine::Delegate<engine::TouchPhase, int, float, float, float, float>;
    // (x, y, power): the aim in screen fractions and the power 1..5 the hold reached.
    using AimHandler = engine::Delegate<float, float, int>;

    // Where the aim may go: the play area above the rack's ready line.
    static constexpr float AIM_MIN_Y = 0.25f;
    static constexpr float AIM_MAX_Y = 0.95f;
    static constexpr float AIM_MARGIN_X = 0.05f;
    static constexpr glm::vec2 AIM_START{0.5f, 0.6f};
    // Screen fractions a second the aim moves with a key held or the stick pushed all the way.
    static constexpr float AIM_SPEED = 0.5f;
    // A held throw climbs one power step in this time, from 1 to 5.
    static constexpr float POWER_STEP_SECONDS = 0.25f;
    static constexpr float STICK_DEAD_ZONE = 0.25f;
    static constexpr float TRIGGER_PRESSED = 0.5f;

    static InputManager& Instance();

    // The UI event system's answers; tests may replace them.
    static std::function<bool()> isUISelected;
    static std::function<bool(int fingerId)> isPointerOverUI;
    // Whether a level is on the screen to be thrown at (no popup over it); the screens answer
    // (a hook of its own, set from another file's start-up).
    static std::function<bool()>& isPlayOpen();
    static bool playOpen();

    // The power a throw held for `seconds` has reached: 1 at once, 5 after four steps.
    static int powerForHold(float seconds);

    void update() override;

    // (phase, id, x, y, dx, dy); the id is the finger's (0 for the mouse).
    TouchHandler touchEvent;
    AimHandler aimThrow;

    // The aim of the keys and the pad: shown once one of them was used, until a finger or the
    // mouse takes over.
    struct Aim {
        bool shown = false;
        glm::vec2 at = AIM_START;
        bool charging = false;
        float held = 0.0f; // seconds the throw has been held
        int power = 0;     // 0 while not charging
    };
    const Aim& aim() const { return _aim; }
    void resetAim() { _aim = Aim{}; }

    glm::vec3 _preMousePosition{0.0f};
    bool _isClick = false;
    float screenWidth = 720.0f;
    float screenHeight = 1280.0f;

private:
    // A finger being followed, from the frame it landed until it lifts.
    struct Gesture {
        int finger = 0;
        bool onUI = false; // it went down on the UI: its whole gesture is the UI's
        glm::vec2 pre{0.0f};
    };
    void touchProcess();
    void mouseProcess();
    void aimProcess();
    void keyProcess();
    void raise(engine::TouchPhase phase, int id, glm::vec2 pixels, glm::vec2 movedPixels);
    std::vector<Gesture> _gestures;
    Aim _aim;
};
