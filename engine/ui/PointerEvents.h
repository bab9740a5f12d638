#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/object/Object.h"

namespace engine {

class GameObject;

// One pointer's state as handed to the handlers. Positions are screen pixels, y down.
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f}; // since the previous event of this pointer
    glm::vec2 scrollDelta{0.0f}; // wheel notches of a scroll event, y > 0 up
    Ref<GameObject> pointerPress;   // object that got the down event
    Ref<GameObject> pointerDrag;    // object receiving drag events
    Ref<GameObject> hovered;        // front-most UI element under the pointer
    bool dragging = false;
    bool eligibleForClick = false;
    bool pressed = false;                  // between down and up
    std::uint64_t releasedFrame = ~0ull;   // frame of the last up
};

// Components implement the events they care about. A pointer event goes to the nearest object,
// from the hit element up through its parents, with an enabled component that implements it.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
// The mouse wheel turned over the object (the wheel goes to what the mouse points at).
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void onScroll(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};

} // namespace engine
