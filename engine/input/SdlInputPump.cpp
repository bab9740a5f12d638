/*
 * Translates SDL events into calls on Input. The handler that install subscribes polls SDL's queue
 * until it is empty, offers each event to the filter and passes the rest to feed. There, window
 * points or touch fractions become view pixels, and keys and buttons are mapped or refused. Held
 * buttons, finger numbers and open pads are remembered between events, so that a release can be
 * matched with the press that was accepted.
 */
#include "engine/input/SdlInputPump.h"

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

bool keyOf(SDL_Keycode sym, SDL_Scancode scan, Key& key)
{
    // The scancode is tested first, so the back key counts as ESCAPE whatever keycode comes with
    // it.
    if (scan == SDL_SCANCODE_AC_BACK) {
        key = Key::ESCAPE;
        return true;
    }
    switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: key = Key::ESCAPE; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = Key::RETURN; return true;
    case SDLK_SPACE: key = Key::SPACE; return true;
    case SDLK_F11: key = Key::F11; return true;
    case SDLK_p: key = Key::P; return true;
    case SDLK_LEFT: key = Key::LEFT; return true;
    case SDLK_RIGHT: key = Key::RIGHT; return true;
    case SDLK_UP: key = Key::UP; return true;
    case SDLK_DOWN: key = Key::DOWN; return true;
    case SDLK_PAGEUP: key = Key::PAGE_UP; return true;
    case SDLK_PAGEDOWN: key = Key::PAGE_DOWN; return true;
    case SDLK_BACKSPACE: key = Key::BACKSPACE; return true;
    case SDLK_TAB: key = Key::TAB; return true;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: key = Key::SHIFT; return true;
    case SDLK_LCTRL:
    case SDLK_RCTRL: key = Key::CTRL; return true;
    default: break;
    }
    // SDL's letter keycodes are the lower-case ASCII codes, so the cast gives the one-letter name
    // that keyNamed looks up. P was dealt with in the switch.
    if (sym >= SDLK_a && sym <= SDLK_z && sym != SDLK_p) {
        const char name[2] = {static_cast<char>(sym), '\0'};
        return keyNamed(name, key);
    }
    return false;
}

bool padButtonOf(Uint8 sdlButton, PadButton& b)
{
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: b = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: b = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: b = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: b = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: b = PadButton::BACK; return true;
    case SDL_CONTROLLER_BUTTON_START: b = PadButton::START; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: b = PadButton::LEFT_SHOULDER; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: b = PadButton::RIGHT_SHOULDER; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: b = PadButton::DPAD_UP; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: b = PadButton::DPAD_DOWN; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: b = PadButton::DPAD_LEFT; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: b = PadButton::DPAD_RIGHT; return true;
    default: return false;
    }
}

// A Sint16 reaches one further below zero than above, so each side has its own divisor: 32767
// gives exactly 1 and -32768 exactly -1.
float axisValue(Sint16 raw) { return raw >= 0 ? static_cast<float>(raw) / 32767.0f : static_cast<float>(raw) / 32768.0f; }

// Buttons count from 0 = left, 1 = right, 2 = middle, as the game asks for them.
int buttonOf(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// A position in the view's pixels, and whether it lies inside the view (edges included).
struct ViewPoint {
    glm::vec2 pixels;
    bool inside;
};

// Shifts a drawable position to the view's corner and holds it to the view's edge; it was inside
// if the hold changed nothing. With a view at (100, 0) of 800 by 600, drawable (50, 300) becomes
// (-50, 300), is held to (0, 300) and counts as outside.
ViewPoint toView(glm::vec2 drawable, const SdlInputPump::Geometry& g)
{
    const Viewport v = g.view.width > 0 && g.view.height > 0 ? g.view
                                                              : Viewport{0, 0, g.drawablePixels.x, g.drawablePixels.y};
    const glm::vec2 size(static_cast<float>(v.width), static_cast<float>(v.height));
    const glm::vec2 p = drawable - glm::vec2(static_cast<float>(v.x), static_cast<float>(v.y));
    const glm::vec2 held = glm::clamp(p, glm::vec2(0.0f), size);
    return {held, held == p};
}

// SDL's window y runs down from the top, so it is scaled to drawable pixels and then taken from
// the drawable's height. With a 400 by 300 point window and an 800 by 600 drawable, point (100,
// 50) lands at (200, 500). A window size of zero leaves the scale at 1, avoiding a division by
// zero.
ViewPoint fromPoints(int x, int y, const SdlInputPump::Geometry& g)
{
    const glm::vec2 scale = g.windowPoints.x > 0 && g.windowPoints.y > 0
                                ? glm::vec2(g.drawablePixels) / glm::vec2(g.windowPoints)
                                : glm::vec2(1.0f);
    const glm::vec2 drawable(static_cast<float>(x) * scale.x,
                             static_cast<float>(g.drawablePixels.y) - static_cast<float>(y) * scale.y);
    return toView(drawable, g);
}

ViewPoint fromFraction(float x, float y, const SdlInputPump::Geometry& g)
{
    return toView({x * static_cast<float>(g.drawablePixels.x), (1.0f - y) * static_cast<float>(g.drawablePixels.y)}, g);
}

} // namespace

// Looks up the game's number for an SDL finger, which is identified by its device and finger id
// together. Unless `create` is set, an unknown finger gives -1 and leaves no entry.
int SdlInputPump::fingerIndex(std::int64_t touchId, std::int64_t fingerId, bool create)
{
    const auto key = std::make_pair(touchId, fingerId);
    if (auto it = _fingers.find(key); it != _fingers.end())
        return it->second;
    if (!create)
        return -1;
    // The smallest number no finger down holds, as phones number their touches.
    int id = 0;
    // Each clash raises id and starts the scan over, because the map is ordered by SDL's ids and
    // not by these numbers. With 0 and 2 taken, id goes from 0 to 1, the second scan finds no
    // clash, and 1 is given out.
    for (bool taken = true; taken; ) {
        taken = false;
        for (const auto& [k, v] : _fingers)
            if (v == id) {
                taken = true;
                ++id;
                break;
            }
    }
    _fingers[key] = id;
    return id;
}

bool SdlInputPump::feed(const SDL_Event& e, const Geometry& g)
{
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return false; // a finger already reported as a touch
        const ViewPoint p = fromPoints(e.motion.x, e.motion.y, g);
        // Motion over the bars is dropped unless an accepted button is held; then the drag goes
        // on, pinned to the view's edge.
        if (!p.inside && _buttonsHeld == 0)
            return false;
        Input::feedMouseMove(p.pixels);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int b = buttonOf(e.button.button);
        if (e.button.which == SDL_TOUCH_MOUSEID || b < 0)
            return false;
        const ViewPoint p = fromPoints(e.button.x, e.button.y, g);
        const unsigned bit = 1u << b;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // A press must land in the view; a release needs only its bit, wherever the pointer is. So
        // a press refused in the bars has its release refused too, and the game gets no release
        // without a press.
        if (down ? !p.inside : !(_buttonsHeld & bit))
            return false;
        _buttonsHeld = down ? _buttonsHeld | bit : _buttonsHeld & ~bit;
        Input::feedMouseButton(b, down, p.pixels);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID || (e.wheel.x == 0 && e.wheel.y == 0))
            return false;
        // Some desktops turn the wheel's sense round ("natural" scrolling); the game wants the
        // hand's motion as the platform reports it before that.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::feedMouseWheel(glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const ViewPoint at = fromFraction(e.tfinger.x, e.tfinger.y, g);
        if (e.type == SDL_FINGERDOWN && !at.inside)
            return false;
        // Only a press creates an entry. A finger refused in the bars has none, so its later
        // motion and lift give -1 and are dropped.
        const int id = fingerIndex(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0)
            return false;
        const glm::vec2 p = at.pixels;
        const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::BEGAN
                                 : e.type == SDL_FINGERUP ? TouchPhase::ENDED
                                                          : TouchPhase::MOVED;
        Input::feedTouch(id, phase, p);
        // Erased after the lift is fed, which frees the number for the next finger.
        if (phase == TouchPhase::ENDED)
            _fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
        return true;
    }
    case SDL_TEXTINPUT:
        Input::feedText(e.text.text);
        return true;
    case SDL_CONTROLLERDEVICEADDED: {
        // Here `which` is a device index, but removal reports an instance id, so the map is keyed
        // by instance id.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            _pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        if (auto it = _pads.find(e.cdevice.which); it != _pads.end()) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
            _pads.erase(it);
        }
        // A pad pulled out with a button held lets it go.
        for (int b = 0; b < static_cast<int>(PadButton::COUNT); ++b)
            Input::feedPadButton(static_cast<PadButton>(b), false);
        for (int a = 0; a < static_cast<int>(PadAxis::COUNT); ++a)
            Input::feedPadAxis(static_cast<PadAxis>(a), 0.0f);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton b;
        if (!padButtonOf(e.cbutton.button, b))
            return false;
        Input::feedPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const float v = axisValue(e.caxis.value);
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: Input::feedPadAxis(PadAxis::LEFT_X, v); return true;
        case SDL_CONTROLLER_AXIS_LEFTY: Input::feedPadAxis(PadAxis::LEFT_Y, -v); return true; // SDL's y points down
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Input::feedPadAxis(PadAxis::RIGHT_TRIGGER, v); return true;
        default: return false;
        }
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Key k;
        if (!keyOf(e.key.keysym.sym, e.key.keysym.scancode, k))
            return false;
        // A held backspace goes on erasing, as in any text field.
        if (e.type == SDL_KEYDOWN && e.key.repeat && k != Key::BACKSPACE)
            return true;
        if (e.type == SDL_KEYDOWN && e.key.repeat) {
            // The release first makes the repeat a fresh press instead of a second down on a held
            // key.
            Input::feedKey(k, false);
            Input::feedKey(k, true);
            return true;
        }
        Input::feedKey(k, e.type == SDL_KEYDOWN);
        return true;
    }
    default: return false;
    }
}

SdlInputPump::~SdlInputPump()
{
    // Unsubscribed first, as the handler holds `this`. The pads are closed while SDL's controller
    // subsystem is still up, and the quit runs only if this pump started it.
    if (_subscription)
        Engine::get().onInput().unsubscribe(_subscription);
    for (auto& [id, pad] : _pads)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (_padsInit)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputPump::openPads()
{
    // Does nothing once it has succeeded, and a failed start is tried again on the next call. SDL
    // counts subsystem starts, so the flag keeps this one paired with the single quit in the
    // destructor.
    if (!_padsInit)
        _padsInit = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlInputPump::install(GeometrySource geometry, Filter filter)
{
    if (_subscription)
        Engine::get().onInput().unsubscribe(_subscription);
    // Pads plugged in before the start arrive as "added" events on the first poll.
    openPads();
    _subscription = Engine::get().onInput().subscribe([this, geometry = std::move(geometry), filter = std::move(filter)] {
        // Asked once per phase, so the events polled in it are all converted with the same
        // geometry.
        const Geometry g = geometry();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (filter && filter(e))
                continue;
            feed(e, g);
        }
    });
}

} // namespace engine
