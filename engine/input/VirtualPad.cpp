/*
 * Creates a virtual SDL joystick and drives it, so that values set here return as controller
 * events through the pad's own pump. attach starts the controller API, creates and opens the
 * device, puts its triggers at rest and only then installs the pump. setButton and setAxis write
 * to the SDL device and leave Input alone; the pump feeds Input when it polls.
 */
#include "engine/input/VirtualPad.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/platform/Application.h"

namespace engine {
namespace {

// The reverse of padButtonOf in the pump; COUNT gives -1, which setButton ignores.
int sdlButton(PadButton b)
{
    switch (b) {
    case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
    case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
    case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::BACK: return SDL_CONTROLLER_BUTTON_BACK;
    case PadButton::START: return SDL_CONTROLLER_BUTTON_START;
    case PadButton::LEFT_SHOULDER: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RIGHT_SHOULDER: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::DPAD_UP: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DPAD_DOWN: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DPAD_LEFT: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DPAD_RIGHT: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    default: return -1;
    }
}

// The reverse of the pump's axisValue, with a separate factor for each side of zero: 1 gives
// 32767, -1 gives -32768, -0.5 gives -16384. The clamp keeps the result within a Sint16.
Sint16 raw(float v)
{
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<Sint16>(v >= 0.0f ? std::lround(v * 32767.0f) : std::lround(v * 32768.0f));
}

} // namespace

std::unique_ptr<VirtualPad> VirtualPad::attach(std::string* error)
{
    // Called in the return statement, so SDL_GetError is read before the half-made pad is
    // destroyed.
    const auto fail = [&](const char* what) -> std::unique_ptr<VirtualPad> {
        if (error)
            *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    std::unique_ptr<VirtualPad> pad(new VirtualPad());
    pad->_pump.openPads();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Lob Toss virtual pad";
    pad->_device = SDL_JoystickAttachVirtualEx(&desc);
    if (pad->_device < 0)
        return fail("virtual joystick");
    pad->_joystick = SDL_JoystickOpen(pad->_device);
    if (!pad->_joystick) {
        SDL_JoystickDetachVirtual(pad->_device);
        // Keeps the destructor from detaching a second time.
        pad->_device = -1;
        return fail("opening the virtual joystick");
    }
    // The triggers rest at 0 of their 0..1, which is the middle of a raw axis.
    SDL_JoystickSetVirtualAxis(pad->_joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(pad->_joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    pad->_pump.install(
        [] {
            // Window and drawable get the same size, so points scale by 1, and the empty view
            // stands for the whole drawable.
            const glm::ivec2 size(Screen::width(), Screen::height());
            return SdlInputPump::Geometry{size, size, {}};
        },
        nullptr);
    return pad;
}

VirtualPad::~VirtualPad()
{
    if (_joystick)
        SDL_JoystickClose(_joystick);
    if (_device >= 0) {
        // Its index is that of the device list now, which may have moved; detach by instance.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickIsVirtual(i)) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }
}

void VirtualPad::setButton(PadButton button, bool down)
{
    const int b = sdlButton(button);
    if (_joystick && b >= 0)
        SDL_JoystickSetVirtualButton(_joystick, b, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::setAxis(PadAxis axis, float value)
{
    if (!_joystick)
        return;
    switch (axis) {
    case PadAxis::LEFT_X: SDL_JoystickSetVirtualAxis(_joystick, SDL_CONTROLLER_AXIS_LEFTX, raw(value)); break;
    // Negated since SDL's y points down; the pump negates it again on the way back.
    case PadAxis::LEFT_Y: SDL_JoystickSetVirtualAxis(_joystick, SDL_CONTROLLER_AXIS_LEFTY, raw(-value)); break;
    // A trigger's raw axis runs the whole range; the controller API reports its upper half.
    case PadAxis::RIGHT_TRIGGER:
        // Stretches 0..1 over -1..1 before the conversion: 0 gives -32768, 0.5 gives 0 and 1 gives
        // 32767.
        SDL_JoystickSetVirtualAxis(_joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, raw(std::clamp(value, 0.0f, 1.0f) * 2.0f - 1.0f));
        break;
    default: break;
    }
}

} // namespace engine
