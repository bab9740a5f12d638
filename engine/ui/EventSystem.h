#pragma once
#include <map>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/GameObject.h"
#include "engine/ui/PointerEvents.h"

union SDL_Event;

namespace engine {

// Turns pointer input (mouse, touches, scripted presses) into UI events and keeps the selected
// element. Positions are screen pixels with the origin at the top left, y down.
class EventSystem {
public:
    static EventSystem& current();

    // Pointer ids: touches are numbered from 0 in the order the fingers went down (as long as a
    // finger stays, it keeps its number); the mouse has its own id.
    static constexpr int ANY_POINTER = -1;
    static constexpr int MOUSE_POINTER = 900;

    // Feeds a window event (left mouse button, finger down/motion/up); other events are ignored.
    // True when the event was a pointer event.
    bool handleSdlEvent(const SDL_Event& event);

    void pointerDown(int pointerId, glm::vec2 position);
    void pointerMove(int pointerId, glm::vec2 position);
    void pointerUp(int pointerId, glm::vec2 position);
    // A touch the platform took away (an incoming call): no click, drags end where they are.
    void pointerCancel(int pointerId);
    // Engine input phase: turns this frame's mouse (left button) and touches of Input into the
    // pointer events above, so the window, scripted input and bots press the UI alike.
    void pumpInput();

    // Whether the pointer's last position is over an element that takes hits. With -1: any
    // pointer known to the system (the mouse when there are no touches).
    bool isPointerOverGameObject(int pointerId = ANY_POINTER) const;
    GameObject* raycast(glm::vec2 position) const;

    GameObject* currentSelectedGameObject() const { return _selected.get(); }
    void setSelectedGameObject(GameObject* object) { _selected = object; }

    // Presses the active control named `name` the way a finger would: down and up at the centre
    // of its box, so a popup lying over it takes the press instead. True when the control itself
    // got the click. For tests and bots.
    bool pressControl(std::string_view name);
    // The active object with a click handler and this name, inside some canvas, or null.
    static GameObject* findControl(std::string_view name);
    // Presses `control` as pressControl does; false unless it got the click.
    bool pressObject(GameObject* control);
    // Every active, interactable control a press at its centre would reach now (no popup over
    // it), in the order of the world's objects: what the keys can move between.
    std::vector<GameObject*> reachableControls() const;

    // Pixels a pointer must move before a press becomes a drag.
    float dragThreshold() const { return _dragThreshold; }
    void setDragThreshold(float px) { _dragThreshold = px; }

    // Forgets pointers and selection (tests between cases).
    void reset();

private:
    EventSystem() = default;
    PointerEventData& pointer(int id);

    int fingerIndex(long long fingerId, bool create);

    std::map<int, PointerEventData> _pointers;
    std::map<long long, int> _fingers; // SDL finger id -> pointer id
    Ref<GameObject> _selected;
    glm::vec2 _lastMouse{-1.0f};
    float _dragThreshold = 10.0f;
};

// The nearest handler of type H from `object` up through its parents, or null.
template <class H>
H* findHandler(GameObject* object, GameObject** owner = nullptr)
{
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (!c->isActiveAndEnabled())
                continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                if (owner)
                    *owner = &t->gameObject();
                return h;
            }
        }
    }
    return nullptr;
}

} // namespace engine
