#pragma once
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/SdlInputPump.h"

struct _SDL_Joystick;

namespace engine {

// A game controller that exists only in software: SDL's virtual joystick with the standard pad
// layout, read back through SDL's game controller API and the same event pump as a real pad. A
// script or a test presses its buttons; the game cannot tell it from one in a USB port. Its
// buttons reach the game one frame after they are set, as a real pad's would.
class VirtualPad {
public:
    // Null with `error` when SDL cannot make one.
    static std::unique_ptr<VirtualPad> attach(std::string* error);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void setButton(PadButton button, bool down);
    // Sticks -1..1 with y up; the trigger 0..1.
    void setAxis(PadAxis axis, float value);

private:
    VirtualPad() = default;
    int _device = -1;
    _SDL_Joystick* _joystick = nullptr;
    SdlInputPump _pump;
};

} // namespace engine
