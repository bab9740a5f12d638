#include "engine/input/Input.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {
constexpr int MOUSE_BUTTONS = 3;
constexpr int KEYS = static_cast<int>(Key::COUNT);

struct State {
    std::vector<Touch> touches;
    glm::vec2 mouse{0.0f};
    glm::vec2 wheel{0.0f};
    std::array<bool, MOUSE_BUTTONS> held{}, down{}, up{};
    std::array<glm::vec2, MOUSE_BUTTONS> downAt{};
    std::array<bool, KEYS> keyHeld{}, keyDown{}, keyUp{};
    std::string typed;
};
State& st()
{
    static State s;
    return s;
}
bool validButton(int b) { return b >= 0 && b < MOUSE_BUTTONS; }
} // namespace

int Input::touchCount() { return static_cast<int>(st().touches.size()); }

Touch Input::getTouch(int index)
{
    const auto& t = st().touches;
    return (index >= 0 && index < static_cast<int>(t.size())) ? t[static_cast<std::size_t>(index)] : Touch{};
}

bool Input::getMouseButtonDown(int b) { return validButton(b) && st().down[static_cast<std::size_t>(b)]; }
bool Input::getMouseButton(int b) { return validButton(b) && st().held[static_cast<std::size_t>(b)]; }
bool Input::getMouseButtonUp(int b) { return validButton(b) && st().up[static_cast<std::size_t>(b)]; }
glm::vec3 Input::mousePosition() { return {st().mouse, 0.0f}; }
glm::vec2 Input::mouseDownPosition(int b)
{
    return getMouseButtonDown(b) ? st().downAt[static_cast<std::size_t>(b)] : st().mouse;
}
glm::vec2 Input::mouseScrollDelta() { return st().wheel; }
void Input::feedMouseWheel(glm::vec2 notches) { st().wheel += notches; }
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
    if (it == touches.end())
        return;
    it->deltaPosition += position - it->position;
    it->position = position;
    if (phase == TouchPhase::MOVED) {
        if (it->phase != TouchPhase::BEGAN)
            it->phase = TouchPhase::MOVED;
    } else if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELED) {
        it->phase = phase;
    }
}

void Input::feedKey(Key key, bool isDown)
{
    const auto k = static_cast<std::size_t>(key);
    State& s = st();
    if (isDown && !s.keyHeld[k]) {
        s.keyHeld[k] = true;
        s.keyDown[k] = true;
    } else if (!isDown && s.keyHeld[k]) {
        s.keyHeld[k] = false;
        s.keyUp[k] = true;
    }
}

void Input::beginFrame()
{
    State& s = st();
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED; });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::STATIONARY;
        t.deltaPosition = glm::vec2(0.0f);
    }
    s.wheel = glm::vec2(0.0f);
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.typed.clear();
}

const std::string& Input::typedText() { return st().typed; }
void Input::feedText(const std::string& utf8) { st().typed += utf8; }

void Input::reset() { st() = State{}; }

} // namespace engine
