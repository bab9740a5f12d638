#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace engine {
class Image;
class Transform;
} // namespace engine

// Moving through the buttons without a pointer: Tab (Shift+Tab back), the arrows or a pad's
// cross move a focus ring over every button a press would reach now (so never one behind a
// popup's dim); Enter, Space or the pad's A press the one in focus through the same hit test as a
// finger (with nothing in focus, the first press only shows the ring). The back key is the screen
// manager's, as ever. While a level is played the arrows and Space aim and throw; on the stage
// ladder the arrows and Enter move its own cursor. Tab reaches the buttons everywhere.
class KeyFocus : public engine::Component {
public:
    // Its own canvas, drawn over every view.
    static KeyFocus* build();
    static constexpr int SORTING_ORDER = 900;
    // Canvas units: the ring's bars and their gap from the button.
    static constexpr float RING_WIDTH = 6.0f;
    static constexpr float RING_GAP = 4.0f;
    static inline const glm::vec4 RING_COLOUR{1.0f, 0.85f, 0.2f, 1.0f};

    // A view that reads the keys itself for a moment (the settings waiting for the key to bind).
    static inline bool suspended = false;

    void lateUpdate() override;

    engine::GameObject* focused() const { return _focus.get(); }

    engine::Ref<engine::GameObject> _focus;
    engine::Ref<engine::GameObject> _ring;

private:
    void placeRing();
};
