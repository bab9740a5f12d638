#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include <glm/glm.hpp>

union SDL_Event;

namespace engine {

// Turns SDL events into engine input: mouse buttons and motion, fingers as touches, keys, and
// Escape or the phone's back button as the back key. Positions become drawable pixels with the
// origin at the bottom left. It runs in the engine's input phase, so a frame sees every event that
// arrived before it.
class SdlInputPump {
public:
    // Window coordinates come in points; drawables can be larger on high-DPI screens.
    struct Geometry {
        glm::ivec2 windowPoints{0};
        glm::ivec2 drawablePixels{0};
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

private:
    int fingerIndex(std::int64_t touchId, std::int64_t fingerId, bool create);
    std::map<std::pair<std::int64_t, std::int64_t>, int> _fingers;
    std::uint64_t _subscription = 0;
};

} // namespace engine
