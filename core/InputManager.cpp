#include "core/InputManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/KeyBindings.h"
#include "core/ReplayPlayer.h"
#include "core/ScreenRequests.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

using engine::Input;
using engine::PadAxis;
using engine::PadButton;
using engine::TouchPhase;

std::function<bool()> InputManager::isUISelected = [] {
    return engine::EventSystem::current().currentSelectedGameObject() != nullptr;
};
std::function<bool(int)> InputManager::isPointerOverUI = [](int fingerId) {
    return engine::EventSystem::current().isPointerOverGameObject(fingerId);
};
std::function<bool()>& InputManager::isPlayOpen()
{
    static std::function<bool()> hook;
    return hook;
}

bool InputManager::playOpen() { return isPlayOpen() && isPlayOpen()(); }

InputManager& InputManager::Instance() { return engine::singleton<InputManager>(); }

int InputManager::powerForHold(float seconds)
{
    if (!(seconds > 0.0f))
        return 1;
    return std::clamp(1 + static_cast<int>(std::floor(seconds / POWER_STEP_SECONDS)), 1, 5);
}

void InputManager::update()
{
    screenWidth = static_cast<float>(engine::Screen::width());
    screenHeight = static_cast<float>(engine::Screen::height());
    touchProcess();
    aimProcess();
    keyProcess();
    // A replay's inputs reach the game where a finger's would, after them.
    ReplayPlayer::Instance().frame();
}

void InputManager::raise(TouchPhase phase, int id, glm::vec2 pixels, glm::vec2 movedPixels)
{
    // While a replay plays, the game is the file's: a finger on the field changes nothing.
    if (ReplayPlayer::Instance().inGame())
        return;
    touchEvent.invoke(phase, id, pixels.x / screenWidth, pixels.y / screenHeight, movedPixels.x / screenWidth,
                      movedPixels.y / screenHeight);
}

void InputManager::touchProcess()
{
    // Fingers the platform forgot (a reset) end their gestures without a word.
    std::erase_if(_gestures, [](const Gesture& g) {
        for (int i = 0; i < Input::touchCount(); ++i) {
            if (Input::getTouch(i).fingerId == g.finger)
                return false;
        }
        return true;
    });
    if (touchEvent.empty() || (isUISelected && isUISelected()))
        return;
    if (Input::touchCount() == 0) {
        mouseProcess();
        return;
    }
    _aim.shown = false;

    // One finger plays; in a game of two on one device each player has one, and neither finger
    // reaches the other's gesture (the rack keeps a held ball to the finger that took it).
    const std::size_t fingers = GameManager::Instance().gameMode == GameManager::TWO_PLAYER ? 2 : 1;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const engine::Touch touch = Input::getTouch(i);
        auto g = std::find_if(_gestures.begin(), _gestures.end(), [&](const Gesture& x) { return x.finger == touch.fingerId; });
        if (touch.phase == TouchPhase::BEGAN) {
            if (g != _gestures.end())
                _gestures.erase(g); // a lost lift: this is a new gesture
            if (_gestures.size() >= fingers)
                continue;
            // A finger that lands on the UI belongs to it until it lifts; one that picked up a
            // ball keeps it while it crosses the counters at the top on its way up.
            _gestures.push_back({touch.fingerId, isPointerOverUI && isPointerOverUI(touch.fingerId), touch.position});
            g = std::prev(_gestures.end());
        }
        if (g == _gestures.end())
            continue;
        const bool over = touch.phase == TouchPhase::ENDED || touch.phase == TouchPhase::CANCELED;
        if (!g->onUI) {
            switch (touch.phase) {
            case TouchPhase::BEGAN:
                // A flick can land and travel within one frame: it picks up what is under the
                // finger where it landed, then moves.
                raise(TouchPhase::BEGAN, touch.fingerId, touch.pressPosition, glm::vec2(0.0f));
                if (touch.position != touch.pressPosition)
                    raise(TouchPhase::MOVED, touch.fingerId, touch.position, touch.position - touch.pressPosition);
                break;
            case TouchPhase::MOVED: raise(TouchPhase::MOVED, touch.fingerId, touch.position, touch.position - g->pre); break;
            case TouchPhase::ENDED:
                raise(TouchPhase::ENDED, touch.fingerId, touch.position, touch.position - g->pre);
                _isClick = false;
                break;
            default: // stationary and cancelled raise nothing
                break;
            }
        }
        g->pre = touch.position;
        if (over)
            _gestures.erase(g);
    }
}

void InputManager::mouseProcess()
{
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
                _aim.shown = false;
                // Where the button went down: a quick flick is well on its way by the frame's end.
                const glm::vec2 pressed = Input::mouseDownPosition(button);
                raise(TouchPhase::BEGAN, 0, pressed, glm::vec2(0.0f));
                if (pressed != at && Input::getMouseButton(button))
                    raise(TouchPhase::MOVED, 0, at, at - pressed);
                _preMousePosition = mouse;
            }
        }
        if (Input::getMouseButtonUp(button)) {
            if (_isClick)
                raise(TouchPhase::ENDED, 0, at, at - glm::vec2(_preMousePosition));
            _isClick = false;
        } else if (!Input::getMouseButtonDown(button) && Input::getMouseButton(button) && _isClick) {
            raise(TouchPhase::MOVED, 0, at, moved);
            _preMousePosition = mouse;
        }
    }
}

void InputManager::aimProcess()
{
    // The UI's selection is no reason to hold back: a button the mouse pressed stays selected
    // until the next press, and a text field is only ever typed into on a popup.
    if (!playOpen()) {
        // A hold the game was taken from (a popup, the end of the level) throws nothing.
        _aim.charging = false;
        _aim.held = 0.0f;
        _aim.power = 0;
        return;
    }
    glm::vec2 dir(0.0f);
    if (KeyBindings::held(KeyBindings::AIM_LEFT) || Input::getPadButton(PadButton::DPAD_LEFT))
        dir.x -= 1.0f;
    if (KeyBindings::held(KeyBindings::AIM_RIGHT) || Input::getPadButton(PadButton::DPAD_RIGHT))
        dir.x += 1.0f;
    if (KeyBindings::held(KeyBindings::AIM_FAR) || Input::getPadButton(PadButton::DPAD_UP))
        dir.y += 1.0f;
    if (KeyBindings::held(KeyBindings::AIM_NEAR) || Input::getPadButton(PadButton::DPAD_DOWN))
        dir.y -= 1.0f;
    const glm::vec2 stick(Input::padAxis(PadAxis::LEFT_X), Input::padAxis(PadAxis::LEFT_Y));
    if (glm::length(stick) > STICK_DEAD_ZONE)
        dir += stick;
    dir = glm::clamp(dir, glm::vec2(-1.0f), glm::vec2(1.0f));
    const bool pressed = KeyBindings::held(KeyBindings::THROW) || Input::getPadButton(PadButton::A) ||
                         Input::padAxis(PadAxis::RIGHT_TRIGGER) >= TRIGGER_PRESSED;
    if (dir != glm::vec2(0.0f) || pressed)
        _aim.shown = true;
    const float dt = engine::Time::deltaTime();
    _aim.at += dir * AIM_SPEED * dt;
    _aim.at.x = std::clamp(_aim.at.x, AIM_MARGIN_X, 1.0f - AIM_MARGIN_X);
    _aim.at.y = std::clamp(_aim.at.y, AIM_MIN_Y, AIM_MAX_Y);

    if (pressed) {
        if (_aim.charging)
            _aim.held += dt;
        _aim.charging = true;
        _aim.power = powerForHold(_aim.held);
        return;
    }
    if (_aim.charging) {
        const int power = powerForHold(_aim.held);
        _aim.charging = false;
        _aim.held = 0.0f;
        _aim.power = 0;
        aimThrow.invoke(_aim.at.x, _aim.at.y, power);
    }
}

void InputManager::keyProcess()
{
    if (Input::getKeyDown(engine::Key::ESCAPE) || Input::getPadButtonDown(PadButton::B))
        ScreenRequests::backKey().invoke();
}
