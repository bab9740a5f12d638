/*
 * Turns fed mouse, touch, key, pad and text events into a per-frame state that the game polls. All
 * of it sits in one static State: held flags and positions last across frames, while the down and
 * up edges, wheel and typed text last for one. beginFrame clears those, so events must be fed
 * after it; Engine::frame calls it just before the input hook and the scripted input. An edge fed
 * earlier is wiped before the game can read it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace engine {
namespace {
constexpr int MOUSE_BUTTONS = 3;
constexpr int KEYS = static_cast<int>(Key::COUNT);
constexpr int PAD_BUTTONS = static_cast<int>(PadButton::COUNT);
constexpr int PAD_AXES = static_cast<int>(PadAxis::COUNT);

struct State {
    std::vector<Touch> touches;
    glm::vec2 mouse{0.0f};
    glm::vec2 wheel{0.0f};
    std::array<bool, MOUSE_BUTTONS> held{}, down{}, up{};
    // Where each button last went down, kept apart from mouse because the pointer may move on
    // within the same frame.
    std::array<glm::vec2, MOUSE_BUTTONS> downAt{};
    std::array<bool, KEYS> keyHeld{}, keyDown{}, keyUp{};
    std::string typed;
    std::array<bool, PAD_BUTTONS> padHeld{}, padDown{}, padUp{};
    std::array<float, PAD_AXES> axes{};
};

// Indexed by the enum's value, so the order must follow Key. The assertion below catches a
// differing count, but not two swapped names.
constexpr const char* KEY_NAMES[] = {
    "back", "enter", "space", "f11", "p", "left", "right", "up", "down", "pageup", "pagedown", "backspace",
    "tab", "shift", "ctrl",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
static_assert(std::size(KEY_NAMES) == static_cast<std::size_t>(Key::COUNT));
constexpr const char* PAD_BUTTON_NAMES[] = {"a", "b", "x", "y", "back", "start", "lb", "rb", "up", "down", "left", "right"};
static_assert(std::size(PAD_BUTTON_NAMES) == static_cast<std::size_t>(PadButton::COUNT));
constexpr const char* PAD_AXIS_NAMES[] = {"leftx", "lefty", "trigger"};
static_assert(std::size(PAD_AXIS_NAMES) == static_cast<std::size_t>(PadAxis::COUNT));

// Linear search for an exact, case-sensitive match; the index found becomes the enum value.
// Without a match, out keeps what it held.
template <class E, std::size_t N>
bool named(const char* const (&names)[N], std::string_view name, E& out)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}
State& st()
{
    static State s;
    return s;
}
bool validButton(int b) { return b >= 0 && b < MOUSE_BUTTONS; }
} // namespace

const char* keyName(Key key)
{
    const auto i = static_cast<std::size_t>(key);
    // Key::COUNT and anything beyond it yield an empty name instead of reading past the table.
    return i < std::size(KEY_NAMES) ? KEY_NAMES[i] : "";
}
bool keyNamed(std::string_view name, Key& key) { return named(KEY_NAMES, name, key); }
const char* padButtonName(PadButton b)
{
    const auto i = static_cast<std::size_t>(b);
    return i < std::size(PAD_BUTTON_NAMES) ? PAD_BUTTON_NAMES[i] : "";
}
bool padButtonNamed(std::string_view name, PadButton& b) { return named(PAD_BUTTON_NAMES, name, b); }
const char* padAxisName(PadAxis a)
{
    const auto i = static_cast<std::size_t>(a);
    return i < std::size(PAD_AXIS_NAMES) ? PAD_AXIS_NAMES[i] : "";
}
bool padAxisNamed(std::string_view name, PadAxis& a) { return named(PAD_AXIS_NAMES, name, a); }

int Input::touchCount() { return static_cast<int>(st().touches.size()); }

Touch Input::getTouch(int index)
{
    const auto& t = st().touches;
    // An index out of range gives a default Touch, so a stale index from an earlier frame does no
    // harm.
    return (index >= 0 && index < static_cast<int>(t.size())) ? t[static_cast<std::size_t>(index)] : Touch{};
}

bool Input::getMouseButtonDown(int b) { return validButton(b) && st().down[static_cast<std::size_t>(b)]; }
bool Input::getMouseButton(int b) { return validButton(b) && st().held[static_cast<std::size_t>(b)]; }
bool Input::getMouseButtonUp(int b) { return validButton(b) && st().up[static_cast<std::size_t>(b)]; }
glm::vec3 Input::mousePosition() { return {st().mouse, 0.0f}; }
glm::vec2 Input::mouseDownPosition(int b)
{
    // In the frame of the press this is where the button went down, even if the pointer has moved
    // since; in other frames it is the current position.
    return getMouseButtonDown(b) ? st().downAt[static_cast<std::size_t>(b)] : st().mouse;
}
glm::vec2 Input::mouseScrollDelta() { return st().wheel; }
void Input::feedMouseWheel(glm::vec2 notches) { st().wheel += notches; }
// The key indexes the array directly, so it must be below Key::COUNT; the same holds for the pad's
// buttons and axes.
bool Input::getKeyDown(Key k) { return st().keyDown[static_cast<std::size_t>(k)]; }
bool Input::getKey(Key k) { return st().keyHeld[static_cast<std::size_t>(k)]; }
bool Input::getKeyUp(Key k) { return st().keyUp[static_cast<std::size_t>(k)]; }

void Input::feedMouseMove(glm::vec2 position) { st().mouse = position; }

void Input::feedMouseButton(int button, bool isDown, glm::vec2 position)
{
    if (!validButton(button))
        return;
    const auto b = static_cast<std::size_t>(button);
    State& s = st();
    s.mouse = position;
    // Only a change of state makes an edge, so a repeated down is ignored. A press and release fed
    // in one frame leave down and up both set and held false, so a quick click is not lost.
    if (isDown && !s.held[b]) {
        s.held[b] = true;
        s.down[b] = true;
        s.downAt[b] = position;
    } else if (!isDown && s.held[b]) {
        s.held[b] = false;
        s.up[b] = true;
    }
}

void Input::feedTouch(int fingerId, TouchPhase phase, glm::vec2 position)
{
    auto& touches = st().touches;
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (phase == TouchPhase::BEGAN) {
        if (it != touches.end())
            touches.erase(it); // a lost "up" from the platform: start afresh
        touches.push_back({fingerId, position, glm::vec2(0.0f), position, TouchPhase::BEGAN});
        return;
    }
    // A move or end for a finger that never began is dropped.
    if (it == touches.end())
        return;
    // Summed, since several moves may arrive in one frame: from x 10 to 13 and then 18 gives a
    // delta of 8.
    it->deltaPosition += position - it->position;
    it->position = position;
    if (phase == TouchPhase::MOVED) {
        // A finger that begins and moves in the same frame stays BEGAN, so the game still sees the
        // start.
        if (it->phase != TouchPhase::BEGAN)
            it->phase = TouchPhase::MOVED;
    } else if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELED) {
        // The touch stays listed so the game can read its end; the next beginFrame removes it.
        it->phase = phase;
    }
}

void Input::feedKey(Key key, bool isDown)
{
    const auto k = static_cast<std::size_t>(key);
    State& s = st();
    // Key repeats from the platform arrive as further downs and make no new edge while the key is
    // held.
    if (isDown && !s.keyHeld[k]) {
        s.keyHeld[k] = true;
        s.keyDown[k] = true;
    } else if (!isDown && s.keyHeld[k]) {
        s.keyHeld[k] = false;
        s.keyUp[k] = true;
    }
}

bool Input::getPadButtonDown(PadButton b) { return st().padDown[static_cast<std::size_t>(b)]; }
bool Input::getPadButton(PadButton b) { return st().padHeld[static_cast<std::size_t>(b)]; }
bool Input::getPadButtonUp(PadButton b) { return st().padUp[static_cast<std::size_t>(b)]; }
float Input::padAxis(PadAxis a) { return st().axes[static_cast<std::size_t>(a)]; }

void Input::feedPadButton(PadButton button, bool isDown)
{
    const auto b = static_cast<std::size_t>(button);
    State& s = st();
    if (isDown && !s.padHeld[b]) {
        s.padHeld[b] = true;
        s.padDown[b] = true;
    } else if (!isDown && s.padHeld[b]) {
        s.padHeld[b] = false;
        s.padUp[b] = true;
    }
}

void Input::feedPadAxis(PadAxis axis, float value)
{
    // The trigger runs from 0 to 1, the other axes from -1 to 1.
    const float low = axis == PadAxis::RIGHT_TRIGGER ? 0.0f : -1.0f;
    st().axes[static_cast<std::size_t>(axis)] = std::clamp(value, low, 1.0f);
}

void Input::beginFrame()
{
    State& s = st();
    // Ended touches must go before the loop below, which would otherwise turn them STATIONARY and
    // keep them for good.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED; });
    for (Touch& t : s.touches) {
        // A finger that sends nothing this frame stays STATIONARY with no delta; feedTouch
        // overwrites both when it moves.
        t.phase = TouchPhase::STATIONARY;
        t.deltaPosition = glm::vec2(0.0f);
    }
    s.wheel = glm::vec2(0.0f);
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.padDown.fill(false);
    s.padUp.fill(false);
    s.typed.clear();
}

const std::string& Input::typedText() { return st().typed; }
// Appends, so several pieces of text fed in one frame are read as one string.
void Input::feedText(const std::string& utf8) { st().typed += utf8; }

// Drops held buttons and keys without an up edge; one still physically down counts as a new press
// if another down is fed.
void Input::reset() { st() = State{}; }

} // namespace engine
