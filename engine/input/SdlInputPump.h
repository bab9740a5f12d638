#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include <glm/glm.hpp>

#include "engine/platform/Application.h"

union SDL_Event;

namespace engine {

// Turns SDL events into engine input: mouse buttons and motion, fingers as touches, keys, game
// controllers (opened as SDL announces them), and Escape or the phone's back button as the back key. Positions become pixels of the game's view
// with the origin at its bottom left. A press in the bars round the view is no press; a button or
// finger pressed inside is followed outside, held to the view's edge, until it is let go. It runs
// in the engine's input phase, so a frame sees every event that arrived before it.
class SdlInputPump {
public:
    // Window coordinates come in points; drawables can be larger on high-DPI screens.
    struct Geometry {
        glm::ivec2 windowPoints{0};
        glm::ivec2 drawablePixels{0};
        Viewport view{}; // in drawable pixels; empty means the whole drawable
    };
    using GeometrySource = std::function<Geometry()>;
    // Gets each event first; returning true keeps it from the game (window events).
    using Filter = std::function<bool(const SDL_Event&)>;

    SdlInputPump() = default;
    SdlInputPump(const SdlInputPump&) = delete;
    SdlInputPump& operator=(const SdlInputPump&) = delete;
    ~SdlInputPump();

    // Polls SDL every engine input phase until the pump is destroyed.
    void install(GeometrySource geometry, Filter filter);
    // Feeds one event; false when it meant nothing to the game.
    bool feed(const SDL_Event& event, const Geometry& geometry);
    // Starts SDL's game controller API, so that pads are announced (`install` does it).
    void openPads();

private:
    int fingerIndex(std::int64_t touchId, std::int64_t fingerId, bool create);
    std::map<std::pair<std::int64_t, std::int64_t>, int> _fingers;
    std::map<int, void*> _pads; // joystick instance id -> SDL_GameController
    bool _padsInit = false;
    unsigned _buttonsHeld = 0; // bit per button pressed inside the view and not yet let go
    std::uint64_t _subscription = 0;
};

} // namespace engine
