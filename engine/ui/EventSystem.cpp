/*
 * Turns mouse and touch input into presses, moves, drags, clicks and scrolls for the handlers of
 * the front-most UI element under the pointer. Input comes in as SDL events through handleSdlEvent
 * or once a frame through pumpInput, and both lead to pointerDown, pointerMove and pointerUp.
 * These share one record per pointer id: the press stores who owns the click and the drag, and
 * later calls act on what it stored. Positions here are pixels with y down. The functions at the
 * end look up controls and press them from code along the same path.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

EventSystem& EventSystem::current()
{
    static EventSystem system;
    return system;
}

// Forgets presses and drags in progress without telling their handlers. The position (-1, -1)
// marks a mouse not seen yet, which pumpInput tests for.
void EventSystem::reset()
{
    _pointers.clear();
    _fingers.clear();
    _selected = nullptr;
    _lastMouse = glm::vec2(-1.0f);
}

PointerEventData& EventSystem::pointer(int id)
{
    // The lookup creates a missing record, so moves and releases work for a pointer that was never
    // pressed.
    PointerEventData& p = _pointers[id];
    p.pointerId = id;
    return p;
}

// Gives SDL's finger ids small numbers that serve as pointer ids, or -1 for an unknown finger when
// `create` is false. With fingers 0 and 1 down, lifting the first frees 0 for the next touch while
// the second stays 1.
int EventSystem::fingerIndex(long long fingerId, bool create)
{
    if (auto it = _fingers.find(fingerId); it != _fingers.end())
        return it->second;
    if (!create)
        return -1;
    // The lowest number no finger on the screen holds.
    int index = 0;
    auto taken = [this](int i) {
        for (const auto& [id, used] : _fingers) {
            if (used == i)
                return true;
        }
        return false;
    };
    while (taken(index))
        ++index;
    _fingers[fingerId] = index;
    return index;
}

// The result says whether the event was passed to a pointer, not whether any UI was under it.
bool EventSystem::handleSdlEvent(const SDL_Event& e)
{
    auto fingerPixel = [](const SDL_TouchFingerEvent& f) {
        // SDL reports fingers as fractions of the window, so 0.5 on a 720 pixel wide screen
        // becomes 360.
        return glm::vec2(f.x * Screen::width(), f.y * Screen::height());
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events too; their mouse copies would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            return false;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            pointerDown(MOUSE_POINTER, {e.button.x, e.button.y});
        else
            pointerUp(MOUSE_POINTER, {e.button.x, e.button.y});
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        pointerMove(MOUSE_POINTER, {e.motion.x, e.motion.y});
        return true;
    case SDL_FINGERDOWN:
        pointerDown(fingerIndex(e.tfinger.fingerId, true), fingerPixel(e.tfinger));
        return true;
    case SDL_FINGERMOTION: {
        // Looked up without creating, so a finger whose press was not seen here is ignored instead
        // of starting halfway.
        int id = fingerIndex(e.tfinger.fingerId, false);
        if (id >= 0)
            pointerMove(id, fingerPixel(e.tfinger));
        return id >= 0;
    }
    case SDL_FINGERUP: {
        int id = fingerIndex(e.tfinger.fingerId, false);
        if (id < 0)
            return false;
        pointerUp(id, fingerPixel(e.tfinger));
        // The pointer's data stays for this frame: input read later in the frame still asks
        // whether the lifted finger was over the UI.
        _fingers.erase(e.tfinger.fingerId);
        return true;
    }
    default:
        return false;
    }
}

GameObject* EventSystem::raycast(glm::vec2 position) const { return Canvas::raycastAll(position); }

void EventSystem::pumpInput()
{
    const float h = static_cast<float>(Screen::height());
    // Input counts y from the bottom and the canvases from the top: on a 1280 pixel high screen,
    // 1200 becomes 80.
    auto topDown = [h](glm::vec2 p) { return glm::vec2(p.x, h - p.y); };

    // The mouse joins only once it has done something, so a mouse that never moved hovers nothing.
    const glm::vec3 raw = Input::mousePosition();
    const glm::vec2 mouse(raw.x, raw.y);
    const bool down = Input::getMouseButtonDown(0), up = Input::getMouseButtonUp(0);
    if (down || up || mouse != _lastMouse) {
        // A press lands where the button went down, even if the pointer moved on in the frame.
        const glm::vec2 pressed = down ? Input::mouseDownPosition(0) : mouse;
        // While the last position is still the (-1, -1) marker, a first position is only recorded,
        // unless a button changed too.
        if (_lastMouse != glm::vec2(-1.0f) || down || up)
            pointerMove(MOUSE_POINTER, topDown(pressed));
        _lastMouse = mouse;
        // Pressed and released within one frame: both, in that order.
        if (down) {
            pointerDown(MOUSE_POINTER, topDown(pressed));
            // Brings the pointer from the press point to where it is now, so a quick swipe within
            // one frame can still pass the drag threshold before the release below.
            if (mouse != pressed)
                pointerMove(MOUSE_POINTER, topDown(mouse));
        }
        if (up)
            pointerUp(MOUSE_POINTER, topDown(mouse));
    }
    if (const glm::vec2 wheel = Input::mouseScrollDelta(); wheel != glm::vec2(0.0f)) {
        PointerEventData& p = pointer(MOUSE_POINTER);
        p.position = topDown(mouse);
        p.scrollDelta = wheel;
        if (auto* h = findHandler<IScrollHandler>(raycast(p.position)))
            h->onScroll(p);
        // The record outlives this call, so the wheel amount is cleared or later mouse events
        // would carry it again.
        p.scrollDelta = glm::vec2(0.0f);
    }

    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::getTouch(i);
        const glm::vec2 at = topDown(t.position);
        auto it = _pointers.find(t.fingerId);
        // A finger counts as known only while pressed; the record of an earlier, lifted touch with
        // the same id does not.
        const bool known = it != _pointers.end() && it->second.pressed;
        switch (t.phase) {
        case TouchPhase::BEGAN:
            pointerDown(t.fingerId, topDown(t.pressPosition));
            if (t.position != t.pressPosition)
                pointerMove(t.fingerId, at);
            break;
        case TouchPhase::MOVED:
            if (known)
                pointerMove(t.fingerId, at);
            break;
        case TouchPhase::ENDED:
            if (!known)
                pointerDown(t.fingerId, topDown(t.pressPosition)); // began and ended within one frame
            pointerUp(t.fingerId, at);
            break;
        case TouchPhase::CANCELED:
            pointerCancel(t.fingerId);
            break;
        case TouchPhase::STATIONARY:
            break;
        }
    }
}

// Starts a press and settles its owners for the whole gesture: later moves and the release use the
// objects stored here, whatever lies under the pointer by then.
void EventSystem::pointerDown(int pointerId, glm::vec2 position)
{
    PointerEventData& p = pointer(pointerId);
    p.delta = glm::vec2(0.0f);
    p.position = p.pressPosition = position;
    p.dragging = false;
    p.pressed = true;
    GameObject* hit = raycast(position);
    p.hovered = hit;

    GameObject* downOwner = nullptr;
    if (auto* h = findHandler<IPointerDownHandler>(hit, &downOwner))
        h->onPointerDown(p);
    // The press belongs to whoever will take the click, else to the down handler.
    GameObject* clickOwner = nullptr;
    findHandler<IPointerClickHandler>(hit, &clickOwner);
    p.pointerPress = clickOwner ? clickOwner : downOwner;
    // With only a down handler found, the press still has an owner to receive the release, but no
    // click can follow.
    p.eligibleForClick = clickOwner != nullptr;
    GameObject* dragOwner = nullptr;
    // Only noted for now; the drag handler hears nothing until the pointer has moved far enough.
    findHandler<IDragHandler>(hit, &dragOwner);
    p.pointerDrag = dragOwner;

    // Pressing anything but a selectable clears the selection, as does pressing empty space.
    GameObject* selOwner = nullptr;
    findHandler<Selectable>(hit, &selOwner);
    _selected = selOwner;
}

// Hover follows each move, but the rest matters only if the press found something that can be
// dragged.
void EventSystem::pointerMove(int pointerId, glm::vec2 position)
{
    PointerEventData& p = pointer(pointerId);
    p.delta = position - p.position;
    p.position = position;
    p.hovered = raycast(position);
    GameObject* drag = p.pointerDrag.get();
    if (!drag)
        return;
    // Measured from the press point, not from the last position, so slow movement adds up: with a
    // threshold of 10, three steps of 4 in one direction start the drag at the third.
    if (!p.dragging && glm::length(position - p.pressPosition) >= _dragThreshold) {
        p.dragging = true;
        if (auto* h = findHandler<IBeginDragHandler>(drag))
            h->onBeginDrag(p);
        // A press that turned into a drag releases its control and will not click.
        if (GameObject* press = p.pointerPress.get(); press && press != drag) {
            if (auto* up = findHandler<IPointerUpHandler>(press))
                up->onPointerUp(p);
            p.pointerPress = nullptr;
        }
        p.eligibleForClick = false;
    }
    // Not an else branch: the move that starts a drag also delivers its first onDrag.
    if (p.dragging) {
        if (auto* h = findHandler<IDragHandler>(drag))
            h->onDrag(p);
    }
}

// Ends the gesture in a fixed order: release, then click, then end of drag. The stored owners are
// cleared only afterwards, so the handlers can still read them from the event.
void EventSystem::pointerUp(int pointerId, glm::vec2 position)
{
    PointerEventData& p = pointer(pointerId);
    p.delta = position - p.position;
    p.position = position;
    GameObject* hit = raycast(position);
    p.hovered = hit;
    GameObject* press = p.pointerPress.get();
    if (press) {
        if (auto* up = findHandler<IPointerUpHandler>(press))
            up->onPointerUp(p);
        GameObject* clickOwner = nullptr;
        auto* click = findHandler<IPointerClickHandler>(hit, &clickOwner);
        // The click needs the release to land on the owner of the press; letting go elsewhere
        // sends only the release.
        if (click && clickOwner == press && p.eligibleForClick)
            click->onPointerClick(p);
    }
    if (p.dragging) {
        if (auto* h = findHandler<IEndDragHandler>(p.pointerDrag.get()))
            h->onEndDrag(p);
    }
    p.pointerPress = nullptr;
    p.pointerDrag = nullptr;
    p.dragging = false;
    p.eligibleForClick = false;
    p.pressed = false;
    // Lets isPointerOverGameObject count a lifted finger until the frame number changes.
    p.releasedFrame = Time::frameCount();
}

// Ends a gesture the system took away. Release and end of drag are still sent so that no control
// stays pressed, but never a click. The record is removed, so unlike a lifted finger this one
// stops counting as over the UI at once.
void EventSystem::pointerCancel(int pointerId)
{
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end())
        return;
    PointerEventData& p = it->second;
    if (GameObject* press = p.pointerPress.get()) {
        if (auto* up = findHandler<IPointerUpHandler>(press))
            up->onPointerUp(p);
    }
    if (p.dragging) {
        if (auto* h = findHandler<IEndDragHandler>(p.pointerDrag.get()))
            h->onEndDrag(p);
    }
    _pointers.erase(it);
}

bool EventSystem::isPointerOverGameObject(int pointerId) const
{
    for (const auto& [id, p] : _pointers) {
        if (pointerId != ANY_POINTER && id != pointerId)
            continue;
        // The mouse hovers; a finger counts while down and in the frame it lifted.
        bool live = id == MOUSE_POINTER || p.pressed || p.releasedFrame == Time::frameCount();
        // Casts again instead of reading `hovered`, so UI that appeared or vanished under a
        // resting pointer is taken into account.
        if (live && raycast(p.position))
            return true;
    }
    return false;
}

// If several controls share the name, the first in the world's object order is returned. Being
// covered is not checked here; pressObject does that.
GameObject* EventSystem::findControl(std::string_view name)
{
    for (const auto& o : World::get().objects()) {
        if (o->name() != name || !o->activeInHierarchy() || o->isDestroyPending())
            continue;
        if (findHandler<IPointerClickHandler>(o.get()) && o->getComponent<RectTransform>() &&
            o->getComponent<RectTransform>()->canvas())
            return o.get();
    }
    return nullptr;
}

bool EventSystem::pressControl(std::string_view name)
{
    GameObject* control = findControl(name);
    if (!control) {
        Log::warn("no active control named '", name, "'");
        return false;
    }
    return pressObject(control);
}

// Lists the controls that a press at their centre would really reach.
std::vector<GameObject*> EventSystem::reachableControls() const
{
    std::vector<GameObject*> out;
    for (const auto& o : World::get().objects()) {
        if (!o->activeInHierarchy() || o->isDestroyPending())
            continue;
        auto* rt = o->getComponent<RectTransform>();
        GameObject* owner = nullptr;
        // The handler must sit on the object itself, otherwise a part of a button could be listed
        // beside the button.
        if (!rt || !rt->canvas() || !findHandler<IPointerClickHandler>(o.get(), &owner) || owner != o.get())
            continue;
        if (auto* selectable = o->getComponent<Selectable>(); selectable && !selectable->isInteractable())
            continue;
        // Laid out before the rectangle is read, since objects may have moved or changed since the
        // last layout.
        rt->canvas()->layout();
        const PixelRect& r = rt->screenRect();
        if (r.w <= 0.0f || r.h <= 0.0f)
            continue;
        GameObject* taker = nullptr;
        // Only the centre is probed: a box at x 100 with width 200 is tested at x 200, and is left
        // out if something covers that point, even with its edges free.
        findHandler<IPointerClickHandler>(raycast({r.x + r.w * 0.5f, r.y + r.h * 0.5f}), &taker);
        if (taker == o.get())
            out.push_back(o.get());
    }
    return out;
}

// Sends a real press and release through the normal pointer path at the control's centre, so its
// handlers and the selection react as they would to a finger.
bool EventSystem::pressObject(GameObject* control)
{
    if (!control || !control->getComponent<RectTransform>() || !control->getComponent<RectTransform>()->canvas())
        return false;
    const std::string name = control->name();
    Canvas* canvas = control->getComponent<RectTransform>()->canvas();
    canvas->layout();
    const PixelRect& r = control->getComponent<RectTransform>()->screenRect();
    glm::vec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    // An id of its own keeps this press from disturbing the records of the mouse and of fingers,
    // which are numbered from 0 up.
    constexpr int BOT_POINTER = 1000;
    GameObject* hit = raycast(centre);
    GameObject* owner = nullptr;
    findHandler<IPointerClickHandler>(hit, &owner);
    if (owner != control) {
        Log::warn("control '", name, "' is covered by '", hit ? hit->name() : std::string("nothing"), "'");
        return false;
    }
    pointerDown(BOT_POINTER, centre);
    pointerUp(BOT_POINTER, centre);
    _pointers.erase(BOT_POINTER);
    auto* selectable = control->getComponent<Selectable>();
    // The press has been sent in either case; false here means that the control is a Selectable
    // that is not interactable.
    return !selectable || selectable->isInteractable();
}

} // namespace engine
