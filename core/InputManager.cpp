#include "core/InputManager.h"

#include "core/ReplayPlayer.h"
#include "core/ScreenRequests.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"

using engine::Input;
using engine::TouchPhase;

std::function<bool()> InputManager::isUISelected = [] {
    return engine::EventSystem::current().currentSelectedGameObject() != nullptr;
};
std::function<bool(int)> InputManager::isPointerOverUI = [](int fingerId) {
    return engine::EventSystem::current().isPointerOverGameObject(fingerId);
};

InputManager& InputManager::Instance() { return engine::singleton<InputManager>(); }

void InputManager::update()
{
    screenWidth = static_cast<float>(engine::Screen::width());
    screenHeight = static_cast<float>(engine::Screen::height());
    touchProcess();
    keyProcess();
    // A replay's inputs reach the game where a finger's would, after them.
    ReplayPlayer::Instance().frame();
}

void InputManager::raise(TouchPhase phase, glm::vec2 pixels, glm::vec2 movedPixels)
{
    // While a replay plays, the game is the file's: a finger on the field changes nothing.
    if (ReplayPlayer::Instance().inGame())
        return;
    touchEvent.invoke(phase, 0, pixels.x / screenWidth, pixels.y / screenHeight, movedPixels.x / screenWidth,
                      movedPixels.y / screenHeight);
}

void InputManager::touchProcess()
{
    if (touchEvent.empty() || (isUISelected && isUISelected()))
        return;

    if (Input::touchCount() > 0) {
        const engine::Touch touch = Input::getTouch(0);
        // A finger that lands on the UI belongs to it until it lifts; one that picked up a ball
        // keeps it while it crosses the counters at the top on its way up.
        if (touch.phase == TouchPhase::BEGAN)
            _touchOnUI = isPointerOverUI && isPointerOverUI(touch.fingerId);
        if (_touchOnUI) {
            _preTouchPosition = touch.position;
            return;
        }
        switch (touch.phase) {
        case TouchPhase::BEGAN:
            // A flick can land and travel within one frame: it picks up what is under the
            // finger where it landed, then moves.
            raise(TouchPhase::BEGAN, touch.pressPosition, glm::vec2(0.0f));
            if (touch.position != touch.pressPosition)
                raise(TouchPhase::MOVED, touch.position, touch.position - touch.pressPosition);
            _preTouchPosition = touch.position;
            break;
        case TouchPhase::MOVED:
            raise(TouchPhase::MOVED, touch.position, touch.position - _preTouchPosition);
            _preTouchPosition = touch.position;
            break;
        case TouchPhase::ENDED:
            raise(TouchPhase::ENDED, touch.position, touch.position - _preTouchPosition);
            _isClick = false;
            break;
        default: // stationary and cancelled raise nothing
            break;
        }
        return;
    }

    // On the desktop the mouse is the player's only finger. A press that lands on the UI belongs
    // to the UI for its whole gesture, so neither its drag nor its release reaches the rack; a
    // press and release within one frame is a began and an ended, so no ball stays held.
    for (int button = 0; button < 2; ++button) {
        const glm::vec3 mouse = Input::mousePosition();
        const glm::vec2 at(mouse.x, mouse.y);
        const glm::vec2 moved = at - glm::vec2(_preMousePosition);
        if (Input::getMouseButtonDown(button)) {
            _isClick = !(isPointerOverUI && isPointerOverUI(engine::EventSystem::MOUSE_POINTER));
            if (_isClick) {
                // Where the button went down: a quick flick is well on its way by the frame's end.
                const glm::vec2 pressed = Input::mouseDownPosition(button);
                raise(TouchPhase::BEGAN, pressed, glm::vec2(0.0f));
                if (pressed != at && Input::getMouseButton(button))
                    raise(TouchPhase::MOVED, at, at - pressed);
                _preMousePosition = mouse;
            }
        }
        if (Input::getMouseButtonUp(button)) {
            if (_isClick)
                raise(TouchPhase::ENDED, at, at - glm::vec2(_preMousePosition));
            _isClick = false;
        } else if (!Input::getMouseButtonDown(button) && Input::getMouseButton(button) && _isClick) {
            raise(TouchPhase::MOVED, at, moved);
            _preMousePosition = mouse;
        }
    }
}

void InputManager::keyProcess()
{
    if (Input::getKeyDown(engine::Key::ESCAPE))
        ScreenRequests::backKey().invoke();
}
